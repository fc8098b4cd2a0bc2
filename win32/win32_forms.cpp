#include "win32/win32_forms.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include <stdexcept>
#include <string>

#include "platform/forms/application.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/frame_controls.h"

namespace win32 {

forms::ScreenInfo Win32FormsBackend::screen() {
  forms::ScreenInfo info;
  info.width = GetSystemMetrics(SM_CXSCREEN);
  info.height = GetSystemMetrics(SM_CYSCREEN);
  HDC dc = GetDC(nullptr);
  if (dc) {
    info.pixelsPerInch = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(nullptr, dc);
  }
  info.frameWidth = GetSystemMetrics(SM_CXFIXEDFRAME);
  info.frameHeight = GetSystemMetrics(SM_CYFIXEDFRAME);
  info.captionHeight = GetSystemMetrics(SM_CYCAPTION);
  return info;
}

namespace {

HFONT createFont(const forms::Font& font) {
  return CreateFontA(font.height, 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, font.italic ? TRUE : FALSE, FALSE, FALSE,
                     DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     DEFAULT_PITCH | FF_DONTCARE, font.name.c_str());
}

}  // namespace

forms::TextSize Win32FormsBackend::textExtent(const forms::Font& font, std::string_view text) {
  forms::TextSize size{0, font.height};
  HDC dc = GetDC(nullptr);
  if (!dc) return size;
  HFONT handle = createFont(font);
  HGDIOBJ old = handle ? SelectObject(dc, handle) : nullptr;
  SIZE extent{};
  if (GetTextExtentPoint32A(dc, text.data(), int(text.size()), &extent)) size = {int(extent.cx), int(extent.cy)};
  if (old) SelectObject(dc, old);
  if (handle) DeleteObject(handle);
  ReleaseDC(nullptr, dc);
  return size;
}

// One form's window and what the window procedure needs about it. Kept alive by
// a shared pointer while a handler of its window runs, so the form (and this
// window) may go from inside that handler.
struct FormWindow {
  forms::Form* form = nullptr;         // null once the form is gone
  forms::Application* app = nullptr;   // the form's application, for freeing released forms
  HWND window = nullptr;               // null before it is made and after it is destroyed
  HFONT font = nullptr;
  bool modeless = false;
  std::vector<std::pair<HWND, forms::Control*>> windows;
  // For each page control: its tab index -> page index.
  std::map<forms::Control*, std::vector<int>> tabs;
  std::exception_ptr failure;  // a modal loop's failure, thrown out of runModal
  bool building = false;
  FailureReport report;        // a modeless form's failures
  bool failureReported = false;

  FormWindow() = default;
  FormWindow(const FormWindow&) = delete;
  FormWindow& operator=(const FormWindow&) = delete;
  ~FormWindow() {
    if (font) DeleteObject(font);
  }
};

namespace {

constexpr int kFirstControlId = 100;
constexpr int kIdsPerControl = 32;  // a radio group's items take the ids after its own
constexpr UINT kRebuild = WM_APP + 1;       // the window follows the model
constexpr UINT kFreeReleased = WM_APP + 2;  // frees the forms released meanwhile
// A tab sheet's contents start below the tabs.
constexpr int kTabSheetLeft = 4, kTabSheetTop = 24;

int idOf(const forms::Control& control, int item = 0) {
  return kFirstControlId + control.index() * kIdsPerControl + item;
}

forms::Control* controlOfId(forms::Form& form, int id, int& item) {
  if (id < kFirstControlId) return nullptr;
  const int index = (id - kFirstControlId) / kIdsPerControl;
  item = (id - kFirstControlId) % kIdsPerControl;
  if (index >= form.componentCount()) return nullptr;
  return dynamic_cast<forms::Control*>(&form.component(index));
}

// The control's position in the form's client area.
POINT originOf(const forms::Control& control) {
  POINT at{control.left(), control.top()};
  for (const forms::Control* parent = control.parent(); parent; parent = parent->parent()) {
    at.x += parent->left();
    at.y += parent->top();
    if (dynamic_cast<const forms::TabSheet*>(parent) && parent->left() == 0 && parent->top() == 0) {
      at.x += kTabSheetLeft;
      at.y += kTabSheetTop;
    }
  }
  return at;
}

HMODULE thisModule() {
  HMODULE module = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&thisModule), &module);
  return module;
}

HWND child(FormWindow& state, HWND dialog, forms::Control& control, const char* windowClass, DWORD style,
           const std::string& text, int id, RECT bounds, DWORD exStyle = 0) {
  HWND window = CreateWindowExA(exStyle, windowClass, text.c_str(), WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style,
                                bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top,
                                dialog, reinterpret_cast<HMENU>(intptr_t(id)), thisModule(), nullptr);
  if (!window) return nullptr;
  SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(state.font), FALSE);
  EnableWindow(window, control.usable());
  state.windows.emplace_back(window, &control);
  return window;
}

void addControl(FormWindow& state, HWND dialog, forms::Control& control) {
  const POINT at = originOf(control);
  const RECT bounds{at.x, at.y, at.x + control.width(), at.y + control.height()};
  const int id = idOf(control);
  if (auto* button = dynamic_cast<forms::Button*>(&control)) {
    child(state, dialog, control, "BUTTON", WS_TABSTOP | (button->isDefault() ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON),
          control.caption(), id, bounds);
  } else if (auto* check = dynamic_cast<forms::CheckBox*>(&control)) {
    HWND window = child(state, dialog, control, "BUTTON", WS_TABSTOP | (check->allowGrayed() ? BS_3STATE : BS_CHECKBOX),
                        control.caption(), id, bounds);
    const WPARAM value = check->state() == forms::CheckState::Checked  ? BST_CHECKED
                         : check->state() == forms::CheckState::Grayed ? BST_INDETERMINATE
                                                                       : BST_UNCHECKED;
    if (window) SendMessageA(window, BM_SETCHECK, value, 0);
  } else if (auto* radio = dynamic_cast<forms::RadioGroup*>(&control)) {
    child(state, dialog, control, "BUTTON", BS_GROUPBOX, control.caption(), id, bounds);
    const int count = std::min(radio->itemCount(), kIdsPerControl - 1);
    const int columns = radio->columns();
    const int rows = count == 0 ? 1 : (count + columns - 1) / columns;
    const int cellWidth = (control.width() - 16) / columns;
    const int cellHeight = std::max(1, (control.height() - 20) / rows);
    for (int item = 0; item < count; ++item) {
      const int x = bounds.left + 8 + (item / rows) * cellWidth;
      const int y = bounds.top + 16 + (item % rows) * cellHeight;
      HWND window = child(state, dialog, control, "BUTTON", WS_TABSTOP | BS_RADIOBUTTON, radio->items()[size_t(item)],
                          id + 1 + item, RECT{x, y, x + cellWidth, y + std::min(cellHeight, 20)});
      if (window) SendMessageA(window, BM_SETCHECK, item == radio->itemIndex() ? BST_CHECKED : BST_UNCHECKED, 0);
    }
  } else if (auto* memo = dynamic_cast<forms::Memo*>(&control)) {
    child(state, dialog, control, "EDIT",
          WS_TABSTOP | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL |
              (memo->readOnly() ? ES_READONLY : 0),
          control.text(), id, bounds);
  } else if (auto* edit = dynamic_cast<forms::Edit*>(&control)) {
    child(state, dialog, control, "EDIT", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL | (edit->readOnly() ? ES_READONLY : 0),
          control.text(), id, bounds);
  } else if (auto* combo = dynamic_cast<forms::ComboBox*>(&control)) {
    const bool list = combo->style() == forms::ComboBox::Style::DropDownList;
    HWND window = child(state, dialog, control, "COMBOBOX",
                        WS_TABSTOP | WS_VSCROLL | (list ? CBS_DROPDOWNLIST : CBS_DROPDOWN), "", id,
                        RECT{bounds.left, bounds.top, bounds.right, bounds.bottom + 200});
    if (window) {
      for (const std::string& item : combo->items()) SendMessageA(window, CB_ADDSTRING, 0, LPARAM(item.c_str()));
      SendMessageA(window, CB_SETCURSEL, WPARAM(combo->itemIndex()), 0);
      if (!list) SetWindowTextA(window, control.text().c_str());
    }
  } else if (auto* checkList = dynamic_cast<forms::CheckListBox*>(&control)) {
    // A list view with a tick box on each line, one column as wide as the list.
    HWND window = child(state, dialog, control, WC_LISTVIEWA,
                        WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SHOWSELALWAYS |
                            (checkList->multiSelect() ? 0 : LVS_SINGLESEL),
                        "", id, bounds);
    if (window) {
      SendMessageA(window, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT,
                   LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
      LVCOLUMNA column{};
      column.mask = LVCF_WIDTH;
      column.cx = std::max(16, control.width() - GetSystemMetrics(SM_CXVSCROLL) - 4);
      SendMessageA(window, LVM_INSERTCOLUMNA, 0, LPARAM(&column));
      for (int line = 0; line < checkList->itemCount(); ++line) {
        std::string text = checkList->items()[size_t(line)];
        LVITEMA item{};
        item.mask = LVIF_TEXT;
        item.iItem = line;
        item.pszText = text.data();
        SendMessageA(window, LVM_INSERTITEMA, 0, LPARAM(&item));
        LVITEMA lineState{};
        lineState.stateMask = LVIS_STATEIMAGEMASK | LVIS_SELECTED | LVIS_FOCUSED;
        lineState.state = INDEXTOSTATEIMAGEMASK(checkList->checked(line) ? 2 : 1) |
                      (checkList->selected(line) || line == checkList->itemIndex() ? LVIS_SELECTED : 0) |
                      (line == checkList->itemIndex() ? LVIS_FOCUSED : 0);
        SendMessageA(window, LVM_SETITEMSTATE, WPARAM(line), LPARAM(&lineState));
      }
      if (checkList->topIndex() > 0) SendMessageA(window, LVM_ENSUREVISIBLE, WPARAM(checkList->topIndex()), FALSE);
    }
  } else if (auto* listBox = dynamic_cast<forms::ListBox*>(&control)) {
    HWND window = child(state, dialog, control, "LISTBOX",
                        WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT |
                            (listBox->multiSelect() ? (listBox->extendedSelect() ? LBS_EXTENDEDSEL : LBS_MULTIPLESEL) : 0),
                        "", id, bounds);
    if (window) {
      for (const std::string& item : listBox->items()) SendMessageA(window, LB_ADDSTRING, 0, LPARAM(item.c_str()));
      if (listBox->multiSelect()) {
        for (int item = 0; item < listBox->itemCount(); ++item)
          SendMessageA(window, LB_SETSEL, listBox->selected(item), LPARAM(item));
      } else {
        SendMessageA(window, LB_SETCURSEL, WPARAM(listBox->itemIndex()), 0);
      }
      SendMessageA(window, LB_SETTOPINDEX, WPARAM(listBox->topIndex()), 0);
    }
  } else if (auto* pages = dynamic_cast<forms::PageControl*>(&control)) {
    HWND window = child(state, dialog, control, WC_TABCONTROLA, WS_TABSTOP, "", id, bounds);
    std::vector<int>& tabs = state.tabs[&control];
    tabs.clear();
    for (int page = 0; window && page < pages->pageCount(); ++page) {
      if (!pages->page(page).tabVisible()) continue;
      std::string caption = pages->page(page).caption();
      TCITEMA item{};
      item.mask = TCIF_TEXT;
      item.pszText = caption.data();
      SendMessageA(window, TCM_INSERTITEMA, WPARAM(tabs.size()), LPARAM(&item));
      if (page == pages->activePageIndex()) SendMessageA(window, TCM_SETCURSEL, WPARAM(tabs.size()), 0);
      tabs.push_back(page);
    }
  } else if (dynamic_cast<forms::TabSheet*>(&control)) {
    // The page control draws the sheet.
  } else if (dynamic_cast<forms::Panel*>(&control)) {
    // A raised plain area; its caption (if any) in the middle, under its controls.
    child(state, dialog, control, "STATIC", SS_CENTER | SS_CENTERIMAGE, control.caption(), id, bounds,
          WS_EX_STATICEDGE);
  } else if (dynamic_cast<forms::GroupBox*>(&control)) {
    child(state, dialog, control, "BUTTON", BS_GROUPBOX, control.caption(), id, bounds);
  } else if (auto* label = dynamic_cast<forms::Label*>(&control)) {
    const DWORD align = label->alignment() == forms::Label::Alignment::Right    ? SS_RIGHT
                        : label->alignment() == forms::Label::Alignment::Center ? SS_CENTER
                        : label->wordWrap()                                     ? SS_LEFT
                                                                                : SS_LEFTNOWORDWRAP;
    child(state, dialog, control, "STATIC", align, control.caption(), id, bounds);
  } else if (auto* bevel = dynamic_cast<forms::Bevel*>(&control)) {
    using Shape = forms::Bevel::Shape;
    if (bevel->shape() == Shape::Spacer) return;
    const DWORD style = bevel->shape() == Shape::TopLine || bevel->shape() == Shape::BottomLine ? SS_ETCHEDHORZ
                        : bevel->shape() == Shape::LeftLine || bevel->shape() == Shape::RightLine ? SS_ETCHEDVERT
                                                                                                  : SS_ETCHEDFRAME;
    child(state, dialog, control, "STATIC", style, "", id, bounds);
  } else if (dynamic_cast<forms::UpDown*>(&control)) {
    HWND window = child(state, dialog, control, UPDOWN_CLASSA, 0, "", id, bounds);
    if (window) SendMessageA(window, UDM_SETRANGE32, 0, 100);
  } else {
    // Pictures and owner-drawn grids: their place, framed.
    child(state, dialog, control, "STATIC", SS_ETCHEDFRAME, "", id, bounds);
  }
}

void build(FormWindow& state, HWND dialog) {
  state.building = true;
  for (const auto& [window, control] : state.windows) DestroyWindow(window);
  state.windows.clear();
  forms::Form& form = *state.form;
  SetWindowTextA(dialog, form.caption().c_str());
  // The model's placement (it may have changed the size while handling an action).
  RECT now{};
  GetWindowRect(dialog, &now);
  if (now.left != form.left() || now.top != form.top() || now.right - now.left != form.width() ||
      now.bottom - now.top != form.height())
    SetWindowPos(dialog, nullptr, form.left(), form.top(), form.width(), form.height(), SWP_NOZORDER | SWP_NOACTIVATE);
  for (int index = 0; index < form.componentCount(); ++index)
    if (auto* control = dynamic_cast<forms::Control*>(&form.component(index)); control && control->showing())
      addControl(state, dialog, *control);
  // Controls made later lie on the ones made before them (a page's controls on the page control).
  for (const auto& [window, control] : state.windows)
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  for (const auto& [window, control] : state.windows)
    if (control == form.activeControl()) {
      SetFocus(window);
      break;
    }
  state.building = false;
}

// After typing: only whether controls can be used may have changed.
void refreshStates(FormWindow& state) {
  if (!state.form) return;  // a handler freed the form
  for (const auto& [window, control] : state.windows) EnableWindow(window, control->usable());
}

std::string windowText(HWND window) {
  const int length = GetWindowTextLengthA(window);
  std::string text(size_t(std::max(length, 0)) + 1, '\0');
  const int copied = GetWindowTextA(window, text.data(), length + 1);
  text.resize(size_t(std::max(copied, 0)));
  return text;
}

// Does to the model what the user did in the window; true when the window must follow.
bool command(FormWindow& state, HWND dialog, int id, int code, HWND sender) {
  forms::Form& form = *state.form;
  if (id == IDOK || id == IDCANCEL) {
    forms::Button* button = id == IDOK ? form.defaultButton() : form.cancelButton();
    if (button && button->usable()) button->click();
    else if (id == IDCANCEL) form.close();
    return true;
  }
  int item = 0;
  forms::Control* control = controlOfId(form, id, item);
  if (!control || state.building) return false;
  if (code == BN_CLICKED) {
    if (auto* radio = dynamic_cast<forms::RadioGroup*>(control)) {
      if (item > 0) radio->clickItem(item - 1);
    } else if (dynamic_cast<forms::Button*>(control) || dynamic_cast<forms::CheckBox*>(control)) {
      control->click();
    }
    return true;
  }
  if (code == EN_CHANGE) {
    const std::string text = windowText(sender);
    if (text == control->text()) return false;
    if (auto* edit = dynamic_cast<forms::Edit*>(control)) edit->type(text);
    else control->setText(text);
    refreshStates(state);
    return false;
  }
  if (auto* combo = dynamic_cast<forms::ComboBox*>(control)) {
    if (code == CBN_SELCHANGE) {
      combo->select(int(SendMessageA(sender, CB_GETCURSEL, 0, 0)));
      return true;
    }
    if (code == CBN_EDITCHANGE) {
      combo->type(windowText(sender));
      refreshStates(state);
    }
    return false;
  }
  if (auto* listBox = dynamic_cast<forms::ListBox*>(control)) {
    if (code == LBN_SELCHANGE) {
      if (listBox->multiSelect()) {
        for (int i = 0; i < listBox->itemCount(); ++i)
          listBox->setSelected(i, SendMessageA(sender, LB_GETSEL, WPARAM(i), 0) > 0);
        listBox->setItemIndex(int(SendMessageA(sender, LB_GETCARETINDEX, 0, 0)));
      } else {
        listBox->clickItem(int(SendMessageA(sender, LB_GETCURSEL, 0, 0)));
      }
      refreshStates(state);
    } else if (code == LBN_DBLCLK) {
      listBox->dblClick();
      return true;
    }
    (void)dialog;
  }
  return false;
}

// A tick or a line chosen in a check list, done to the model; true when the window must follow.
bool checkListNotice(forms::CheckListBox& list, const NMHDR* header) {
  if (header->code == NM_DBLCLK) {
    list.dblClick();
    return true;
  }
  if (header->code != LVN_ITEMCHANGED) return false;
  const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
  if (!(change->uChanged & LVIF_STATE) || change->iItem < 0 || change->iItem >= list.itemCount()) return false;
  const UINT oldTick = (change->uOldState & LVIS_STATEIMAGEMASK) >> 12;
  const UINT newTick = (change->uNewState & LVIS_STATEIMAGEMASK) >> 12;
  if (oldTick != 0 && newTick != 0 && oldTick != newTick) {
    // The list view toggled the tick itself; the model toggles it the same way.
    if (list.checked(change->iItem) != (newTick == 2)) list.toggleItem(change->iItem);
    return true;
  }
  const bool wasSelected = change->uOldState & LVIS_SELECTED, isSelected = change->uNewState & LVIS_SELECTED;
  if (wasSelected == isSelected) return false;
  if (list.multiSelect()) {
    list.setSelected(change->iItem, isSelected);
    if (isSelected) list.setItemIndex(change->iItem);
    return false;
  }
  if (isSelected && list.itemIndex() != change->iItem) {
    list.clickItem(change->iItem);
    return true;
  }
  return false;
}

// Form windows by handle; an entry holds its form window alive while it is listed.
std::map<HWND, std::shared_ptr<FormWindow>>& liveWindows() {
  static std::map<HWND, std::shared_ptr<FormWindow>> windows;
  return windows;
}

// How many form window procedures are running now (handlers may show further forms).
int g_handlerDepth = 0;
bool g_freeingForms = false;

std::string failureText(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "an unknown failure";
  }
}

// A modeless form's failure, reported the first time only.
void reportOnce(FormWindow& state, const std::string& caption, const std::string& text) {
  if (state.failureReported) return;
  state.failureReported = true;
  const std::string message = "The window \"" + caption + "\" failed: " + text;
  if (!state.report) {
    OutputDebugStringA(message.c_str());
    return;
  }
  try {
    state.report(message);
  } catch (...) {
    OutputDebugStringA(message.c_str());
  }
}

// Whether the window still shows a form that is open.
bool stillOpen(const FormWindow& state) {
  if (!state.form) return false;
  return state.modeless ? state.form->visible() : state.form->modalResult() == forms::mrNone;
}

void followModel(FormWindow& state) {
  if (state.window) PostMessageA(state.window, kRebuild, 0, 0);
}

LRESULT handleMessage(FormWindow& state, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (command(state, window, LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam)) && stillOpen(state))
        followModel(state);
      return 0;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      int item = 0;
      forms::Control* control = controlOfId(*state.form, int(header->idFrom), item);
      if (auto* checkList = dynamic_cast<forms::CheckListBox*>(control)) {
        if (!state.building && checkListNotice(*checkList, header) && stillOpen(state)) followModel(state);
        return 0;
      }
      if (auto* pages = dynamic_cast<forms::PageControl*>(control); pages && header->code == TCN_SELCHANGE) {
        const int tab = int(SendMessageA(header->hwndFrom, TCM_GETCURSEL, 0, 0));
        const std::vector<int> tabs = state.tabs[control];
        if (tab >= 0 && size_t(tab) < tabs.size()) pages->selectTab(tabs[size_t(tab)]);
        followModel(state);
      } else if (auto* upDown = dynamic_cast<forms::UpDown*>(control); upDown && header->code == UDN_DELTAPOS) {
        const auto* change = reinterpret_cast<const NMUPDOWN*>(lParam);
        if (change->iDelta > 0) upDown->stepUp();
        else if (change->iDelta < 0) upDown->stepDown();
        followModel(state);
        return 1;  // the model holds the position
      }
      return 0;
    }
    case kRebuild:
      if (stillOpen(state)) build(state, window);
      return 0;
    case kFreeReleased:
      return 0;  // the released forms are freed when the procedure returns
    case WM_WINDOWPOSCHANGED: {
      // The user moved the window: the model keeps the new place (stored form states use it).
      const auto* place = reinterpret_cast<const WINDOWPOS*>(lParam);
      if (!state.building && !(place->flags & SWP_NOMOVE) && !IsIconic(window) &&
          (place->x != state.form->left() || place->y != state.form->top()))
        state.form->setBounds(place->x, place->y, state.form->width(), state.form->height());
      break;
    }
    case WM_CLOSE:
      // The close box closes the form as the model does (a modal form: Cancel).
      state.form->close();
      return 0;
    default:
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// Frees the forms released meanwhile, once no handler of a form window runs
// (a modal loop inside a handler keeps the depth above 0 until the handler ends).
void freeReleasedForms(forms::Application& app, FormWindow& state) {
  if (g_handlerDepth != 0 || g_freeingForms) return;
  g_freeingForms = true;
  try {
    app.processReleases();
  } catch (...) {
    reportOnce(state, "", failureText(std::current_exception()));
  }
  g_freeingForms = false;
}

LRESULT CALLBACK formWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto found = liveWindows().find(window);
  if (found == liveWindows().end()) return DefWindowProcA(window, message, wParam, lParam);
  // A copy: the form, and with it this entry, may go while the message is handled.
  const std::shared_ptr<FormWindow> state = found->second;
  if (message == WM_NCDESTROY) {
    liveWindows().erase(window);
    state->window = nullptr;
    state->windows.clear();
    return DefWindowProcA(window, message, wParam, lParam);
  }
  if (!state->form) return DefWindowProcA(window, message, wParam, lParam);
  // Released forms are freed after what the user did (and after the backend's own
  // posted messages), never in the middle of a message the plug-in's code caused.
  const bool userAction = message == WM_COMMAND || message == WM_NOTIFY || message == WM_CLOSE ||
                          message == kRebuild || message == kFreeReleased;
  forms::Application* const app = state->modeless && userAction ? state->app : nullptr;
  const std::string caption = state->form->caption();
  LRESULT result = 0;
  ++g_handlerDepth;
  try {
    result = handleMessage(*state, window, message, wParam, lParam);
  } catch (...) {
    if (state->modeless) reportOnce(*state, caption, failureText(std::current_exception()));
    else state->failure = std::current_exception();  // runModal throws it to the form's caller
  }
  --g_handlerDepth;
  if (app) freeReleasedForms(*app, *state);
  return result;
}

HMODULE registerFormClass() {
  static bool registered = false;
  if (!registered) {
    INITCOMMONCONTROLSEX controls{sizeof(controls),
                                  ICC_TAB_CLASSES | ICC_UPDOWN_CLASS | ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = formWindowProc;
    windowClass.hInstance = thisModule();
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = Win32FormsBackend::kWindowClass;
    registered = RegisterClassA(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  }
  return thisModule();
}

// Makes the form's window (not shown yet) and lists it; false when Windows refuses.
bool createWindow(const std::shared_ptr<FormWindow>& state, DWORD exStyle, HWND owner) {
  forms::Form& form = *state->form;
  HWND window = CreateWindowExA(exStyle, Win32FormsBackend::kWindowClass, form.caption().c_str(),
                                WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN, form.left(), form.top(),
                                form.width(), form.height(), owner, nullptr, registerFormClass(), nullptr);
  if (!window) return false;
  state->window = window;
  liveWindows()[window] = state;
  return true;
}

std::string cannotMake(const forms::Form& form, DWORD error) {
  return "the window of \"" + form.caption() + "\" cannot be made (error " + std::to_string(error) + ")";
}

}  // namespace

Win32FormsBackend::Win32FormsBackend(FailureReport report) : report_(std::move(report)) {}

Win32FormsBackend::~Win32FormsBackend() {
  for (const auto& [form, state] : modeless_) {
    state->form = nullptr;
    if (state->window) DestroyWindow(state->window);
  }
}

void Win32FormsBackend::runModal(forms::Form& form, int) {
  auto state = std::make_shared<FormWindow>();
  state->form = &form;
  state->font = createFont(form.font());
  HWND owner = GetActiveWindow();
  if (!createWindow(state, WS_EX_DLGMODALFRAME, owner)) throw std::runtime_error(cannotMake(form, GetLastError()));
  HWND dialog = state->window;
  const bool ownerWasEnabled = owner && !EnableWindow(owner, FALSE);
  // As in Finale's own dialogs, the other windows wait while a modal form is open:
  // the modeless forms' windows too.
  std::vector<std::shared_ptr<FormWindow>> disabled;
  for (const auto& [modelessForm, other] : modeless_)
    if (other->window && IsWindowEnabled(other->window)) {
      EnableWindow(other->window, FALSE);
      disabled.push_back(other);
    }
  build(*state, dialog);
  ShowWindow(dialog, SW_SHOWNORMAL);
  SetForegroundWindow(dialog);
  bool quitting = false;
  WPARAM quitCode = 0;
  MSG message;
  while (state->form && form.modalResult() == forms::mrNone && !state->failure && state->window) {
    const BOOL got = GetMessageA(&message, nullptr, 0, 0);
    if (got <= 0) {
      quitting = true;
      quitCode = got == 0 ? message.wParam : 0;
      break;
    }
    if (!IsDialogMessageA(dialog, &message)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
  }
  for (const std::shared_ptr<FormWindow>& other : disabled)
    if (other->window) EnableWindow(other->window, TRUE);
  if (owner && ownerWasEnabled) EnableWindow(owner, TRUE);
  const bool destroyedElsewhere = state->window == nullptr;
  if (state->window) DestroyWindow(state->window);
  state->form = nullptr;
  if (owner) SetActiveWindow(owner);
  if (state->failure) std::rethrow_exception(state->failure);
  if (quitting) {
    PostQuitMessage(int(quitCode));  // the program's own loop sees the quit too
    throw std::runtime_error("the program closes while \"" + form.caption() + "\" is open");
  }
  // Its owner took the window with it: the form ends as by its close box.
  if (destroyedElsewhere && form.modalResult() == forms::mrNone) form.close();
}

void Win32FormsBackend::formShown(forms::Form& form) {
  std::shared_ptr<FormWindow>& state = modeless_[&form];
  if (!state) {
    state = std::make_shared<FormWindow>();
    state->form = &form;
    state->app = &form.app();
    state->modeless = true;
    state->report = report_;
    state->font = createFont(form.font());
  }
  if (!state->window) {
    // Owned by Finale's window (never by a dialog that closes before it), so it stays above it.
    HWND active = GetActiveWindow();
    HWND owner = active ? GetAncestor(active, GA_ROOTOWNER) : nullptr;
    if (!createWindow(state, 0, owner)) {
      reportOnce(*state, form.caption(), cannotMake(form, GetLastError()));
      return;  // the model keeps the form; a later showing tries again
    }
    build(*state, state->window);
  }
  ShowWindow(state->window, SW_SHOWNORMAL);
  SetForegroundWindow(state->window);
  // OnShow runs after this and may change the form: the window follows it then.
  followModel(*state);
}

void Win32FormsBackend::formHidden(forms::Form& form) {
  const auto found = modeless_.find(&form);
  if (found == modeless_.end() || !found->second->window) return;
  ShowWindow(found->second->window, SW_HIDE);
  // A form released outside its own window's handlers is freed once the message loop runs.
  PostMessageA(found->second->window, kFreeReleased, 0, 0);
}

void Win32FormsBackend::formDestroyed(forms::Form& form) {
  const auto found = modeless_.find(&form);
  if (found == modeless_.end()) return;
  const std::shared_ptr<FormWindow> state = found->second;
  modeless_.erase(found);
  state->form = nullptr;
  // From inside the window's own handler too: its procedure holds the state until it returns.
  if (state->window) DestroyWindow(state->window);
}

void* Win32FormsBackend::windowOf(const forms::Form& form) const {
  const auto found = modeless_.find(&form);
  return found == modeless_.end() ? nullptr : found->second->window;
}

}  // namespace win32
