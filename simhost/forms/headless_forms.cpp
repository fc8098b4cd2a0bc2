/*
 * Drives forms without a screen by acting as a scripted user. answer() queues scripts keyed by a
 * match string. runModal takes the first queued script that matches a dialog and records what the
 * dialog shows. It applies the actions through act() until the dialog gets a modal result, keeps
 * unused actions in pending_ for the next showing, and closes the dialog by default if the script
 * did not. act() checks each action against its target and throws ScriptError on anything a user
 * could not do; with cancelOnFault_, the first such error is stored as a fault and every later
 * dialog is cancelled.
 */
#include "simhost/forms/headless_forms.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "platform/forms/application.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/frame_controls.h"
#include "platform/keyboard.h"
#include "simhost/forms/recording_canvas.h"

namespace simhost {
namespace {

// Names a form in error messages by caption and name, so messages read like "dialog 'Save'
// (SaveDlg)".
std::string describe(const forms::Form& form) {
  return "dialog '" + form.caption() + "' (" + form.name() + ")";
}

// Looks the control up by name and throws ScriptError when it is missing or not usable, so act()
// never reaches a hidden or disabled control.
forms::Control& usableControl(forms::Form& form, const std::string& name) {
  auto* control = form.find<forms::Control>(name);
  if (!control) throw ScriptError("scripted user: " + describe(form) + " has no control '" + name + "'");
  if (!control->usable()) {
    throw ScriptError("scripted user: control '" + name + "' of " + describe(form) + " is hidden or disabled");
  }
  return *control;
}

// Never returns. Every check in act() that calls it can use the tested pointer afterwards without
// another null test.
[[noreturn]] void refuse(const forms::Form& form, const UserAction& action, const std::string& why) {
  throw ScriptError("scripted user: cannot act on '" + action.control + "' of " + describe(form) + ": " + why);
}

// The names a script can act on: buttons, boxes, fields, lists, groups and tabs.
std::vector<std::string> actionableControls(const forms::Form& form) {
  // Used only for a fault report, listing the names a script could have acted on. Unnamed
  // components are left out.
  std::vector<std::string> names;
  for (int i = 0; i < form.componentCount(); ++i) {
    const forms::Component* component = &form.component(i);
    const bool actionable = dynamic_cast<const forms::Button*>(component) ||
                            dynamic_cast<const forms::CheckBox*>(component) ||
                            dynamic_cast<const forms::Edit*>(component) ||
                            dynamic_cast<const forms::ComboBox*>(component) ||
                            dynamic_cast<const forms::Memo*>(component) ||
                            dynamic_cast<const forms::RadioGroup*>(component) ||
                            dynamic_cast<const forms::ListBox*>(component) ||
                            dynamic_cast<const forms::PageControl*>(component) ||
                            dynamic_cast<const forms::UpDown*>(component) ||
                            dynamic_cast<const forms::DrawGrid*>(component);
    if (actionable && !component->name().empty()) names.push_back(component->name());
  }
  return names;
}

ShownDialog snapshot(const forms::Form& form) {
  // result starts at 0 and is filled in by runModal once the dialog closes. Only showing controls
  // with a non-empty caption count: labels and memos as texts, buttons and check boxes as buttons.
  ShownDialog shown{form.name(), form.caption(), {}, {}, 0};
  for (int i = 0; i < form.componentCount(); ++i) {
    auto* control = dynamic_cast<forms::Control*>(&form.component(i));
    if (!control || !control->showing() || control->caption().empty()) continue;
    if (dynamic_cast<forms::Label*>(control) || dynamic_cast<forms::Memo*>(control)) {
      shown.texts.push_back(control->caption());
    } else if (dynamic_cast<forms::Button*>(control) || dynamic_cast<forms::CheckBox*>(control)) {
      shown.buttons.push_back(control->caption());
    }
  }
  return shown;
}

}  // namespace

// Scripts are kept in order, and runModal consumes the first one that matches. Two scripts with
// the same match therefore serve two successive showings of a dialog.
void HeadlessForms::answer(std::string match, std::vector<UserAction> actions) {
  scripts_.push_back({std::move(match), std::move(actions)});
}

forms::TextSize HeadlessForms::textExtent(const forms::Font& font, std::string_view text) {
  return headlessTextExtent(font, text);
}

// Paints the grid into a fresh recording canvas and returns the calls, so a caller can inspect
// what the grid would draw.
std::vector<CanvasCall> HeadlessForms::drawing(forms::DrawGrid& grid) {
  RecordingCanvas canvas;
  grid.paint(canvas);
  return canvas.calls();
}

// A dialog matches on its exact name or caption, or when the match text occurs inside the caption
// of a showing label or memo. For example, "Overwrite" matches a dialog whose label reads
// "Overwrite the file?". An empty match never matches through a label, only through an empty name
// or caption.
bool HeadlessForms::matches(const forms::Form& form, const std::string& match) {
  if (form.name() == match || form.caption() == match) return true;
  for (int i = 0; i < form.componentCount(); ++i) {
    auto* control = dynamic_cast<forms::Control*>(&form.component(i));
    if (!control || !control->showing()) continue;
    if (!dynamic_cast<forms::Label*>(control) && !dynamic_cast<forms::Memo*>(control)) continue;
    if (!match.empty() && control->caption().find(match) != std::string::npos) return true;
  }
  return false;
}

// Close, Wait and Resize act on the form itself and need no control. Every other kind first
// resolves action.control to a usable control.
void HeadlessForms::act(forms::Form& form, const UserAction& action) {
  using Kind = UserAction::Kind;
  if (action.kind == Kind::Close) {
    // For a modal form, value is the modal result to close with; a non-modal form is simply
    // closed.
    if (form.isModal()) form.setModalResult(action.value);
    else form.close();
    return;
  }
  if (action.kind == Kind::Wait) {
    // Waiting needs a waiter callback, and value is passed to it unchanged.
    if (!waiter_) throw ScriptError("scripted user: " + describe(form) + ": time cannot pass here");
    if (action.value < 0) throw ScriptError("scripted user: " + describe(form) + ": a wait is not negative");
    waiter_(action.value);
    return;
  }
  if (action.kind == Kind::Resize) {
    // value and value2 are handed to userResize as the two dimensions, and both must be positive.
    if (action.value <= 0 || action.value2 <= 0) throw ScriptError("scripted user: " + describe(form) + ": no such size");
    form.userResize(action.value, action.value2);
    return;
  }
  forms::Control& control = usableControl(form, action.control);
  switch (action.kind) {
    case Kind::Click:
      control.click();
      return;
    case Kind::Type:
      // Edits and combo boxes receive the text through type(); a memo has its whole text replaced
      // by setText.
      if (auto* edit = dynamic_cast<forms::Edit*>(&control)) {
        if (edit->readOnly()) refuse(form, action, "the field is read-only");
        edit->type(action.text);
      } else if (auto* combo = dynamic_cast<forms::ComboBox*>(&control)) {
        if (combo->style() == forms::ComboBox::Style::DropDownList) refuse(form, action, "the list takes no typing");
        combo->type(action.text);
      } else if (auto* memo = dynamic_cast<forms::Memo*>(&control)) {
        if (memo->readOnly()) refuse(form, action, "the memo is read-only");
        memo->setText(action.text);
      } else {
        refuse(form, action, "it takes no text");
      }
      return;
    case Kind::Check:
    case Kind::SetState: {
      // On a check list, Check sets the tick of the selected line to value (1 ticked, anything
      // else unticked), toggling only when the current tick differs. SetState on a check list
      // falls through to the check box test and is refused.
      if (auto* list = dynamic_cast<forms::CheckListBox*>(&control); list && action.kind == Kind::Check) {
        // The tick of the line selected before.
        if (list->itemIndex() < 0) refuse(form, action, "no line is selected");
        if (list->checked(list->itemIndex()) != (action.value == 1)) list->toggleItem(list->itemIndex());
        return;
      }
      auto* box = dynamic_cast<forms::CheckBox*>(&control);
      if (!box) refuse(form, action, "it is not a check box");
      // SetState allows values 0 to 2 and Check only 0 or 1. The number is then cast directly to
      // CheckState.
      if (action.value < 0 || action.value > 2 || (action.kind == Kind::Check && action.value > 1)) {
        refuse(form, action, "no such check box state");
      }
      const auto state = static_cast<forms::CheckState>(action.value);
      if (state == forms::CheckState::Grayed && !box->allowGrayed()) refuse(form, action, "it has no grayed state");
      box->setState(state);
      return;
    }
    case Kind::Select:
      // Radio groups, lists and combo boxes are tried in this order. value is the zero-based item
      // and must lie below the item count.
      if (auto* group = dynamic_cast<forms::RadioGroup*>(&control)) {
        if (action.value < 0 || action.value >= group->itemCount()) refuse(form, action, "no such choice");
        group->clickItem(action.value);
      } else if (auto* list = dynamic_cast<forms::ListBox*>(&control)) {
        if (action.value < 0 || action.value >= list->itemCount()) refuse(form, action, "no such line");
        list->clickItem(action.value);
      } else if (auto* combo = dynamic_cast<forms::ComboBox*>(&control)) {
        if (action.value < 0 || action.value >= static_cast<int>(combo->items().size())) refuse(form, action, "no such item");
        combo->select(action.value);
      } else {
        refuse(form, action, "it has no items to select");
      }
      return;
    case Kind::SelectTab: {
      auto* pages = dynamic_cast<forms::PageControl*>(&control);
      if (!pages) refuse(form, action, "it is not a page control");
      // A tab must exist and be visible before it can be selected.
      if (action.value < 0 || action.value >= pages->pageCount() || !pages->page(action.value).tabVisible()) {
        refuse(form, action, "no such visible tab");
      }
      pages->selectTab(action.value);
      return;
    }
    case Kind::CheckItem: {
      auto* list = dynamic_cast<forms::CheckListBox*>(&control);
      if (!list) refuse(form, action, "it is not a check list");
      if (action.value < 0 || action.value >= list->itemCount()) refuse(form, action, "no such line");
      // value is the line and value2 the wanted tick. Toggling only on a difference makes the
      // action repeatable: ticking an already ticked line does nothing.
      if (list->checked(action.value) != (action.value2 != 0)) list->toggleItem(action.value);
      return;
    }
    case Kind::Leave:
      // Leaving the active control clears the form's active control. For any other control, its
      // exit handler is called directly if one is set.
      if (form.activeControl() == &control) form.setActiveControl(nullptr);
      else if (control.onExit) control.onExit(control);
      return;
    case Kind::UpDown: {
      auto* arrows = dynamic_cast<forms::UpDown*>(&control);
      if (!arrows) refuse(form, action, "it is not an up-down button");
      // value counts steps: 3 steps up three times, -3 steps down three times, and 0 does nothing.
      for (int i = 0; i < action.value; ++i) arrows->stepUp();
      for (int i = 0; i > action.value; --i) arrows->stepDown();
      return;
    }
    case Kind::Scroll: {
      auto* list = dynamic_cast<forms::ListBox*>(&control);
      if (!list) refuse(form, action, "it is not a list");
      // max(1, count) lets an empty list accept top index 0, while any other index must name an
      // existing line.
      if (action.value < 0 || action.value >= std::max(1, list->itemCount())) refuse(form, action, "no such line");
      list->setTopIndex(action.value);
      return;
    }
    case Kind::Cell:
    case Kind::DblClickCell:
    case Kind::Drag:
    case Kind::Wheel:
    case Kind::TypeCell:
      actOnGrid(form, control, action);
      return;
    case Kind::Key:
      if (auto* grid = dynamic_cast<forms::DrawGrid*>(&control)) {
        // Grids take the key together with the flags value3 and value4. Other controls get their
        // key-down handler called with a copy of the key code, and nothing happens when no handler
        // is set.
        grid->pressKey(action.value, action.value3 != 0, action.value4 != 0);
      } else if (control.onKeyDown) {
        int key = action.value;
        control.onKeyDown(control, key, action.value3 != 0, action.value4 != 0, false);
      }
      return;
    // These kinds are already handled above and are listed so the switch names every kind.
    case Kind::Close:
    case Kind::Wait:
    case Kind::Resize:
      return;
  }
}

// Grid actions use value and value2 as the column and row of a cell; a drag also uses value3 and
// value4 as its second cell.
void HeadlessForms::actOnGrid(forms::Form& form, forms::Control& control, const UserAction& action) {
  using Kind = UserAction::Kind;
  auto* grid = dynamic_cast<forms::DrawGrid*>(&control);
  if (!grid) refuse(form, action, "it is not a grid");
  // Refuses with the grid's size, for example "no cell at column 5, row 0 (the grid has 4 columns
  // and 10 rows)".
  const auto inGrid = [&](int col, int row) {
    if (col < 0 || col >= grid->colCount() || row < 0 || row >= grid->rowCount())
      refuse(form, action, "no cell at column " + std::to_string(col) + ", row " + std::to_string(row) + " (the grid has " +
                               std::to_string(grid->colCount()) + " columns and " + std::to_string(grid->rowCount()) +
                               " rows)");
  };
  switch (action.kind) {
    case Kind::Cell:
      inGrid(action.value, action.value2);
      grid->clickCell(action.value, action.value2, action.value3 != 0);
      return;
    case Kind::DblClickCell:
      inGrid(action.value, action.value2);
      grid->dblClickCell(action.value, action.value2);
      return;
    case Kind::Drag:
      inGrid(action.value, action.value2);
      inGrid(action.value3, action.value4);
      grid->dragCells(action.value, action.value2, action.value3, action.value4);
      return;
    case Kind::Wheel:
      // Wheel and typed characters need no cell, so they skip the bounds check.
      grid->wheel(action.value);
      return;
    case Kind::TypeCell:
      for (char c : action.text) grid->typeChar(c);
      return;
    default:
      return;
  }
}

// Looks a key name up case-insensitively, so "PageUp" and "pageup" agree. "esc" and "escape" give
// the same code, f2 and the page keys use the grid's codes, and an unknown name gives -1.
int keyCodeNamed(std::string_view name) {
  namespace vk = platform::vk;
  static constexpr struct {
    const char* name;
    int code;
  } kKeys[] = {{"enter", vk::enter},   {"esc", vk::escape},     {"escape", vk::escape}, {"space", vk::space},
               {"f2", forms::grid_key::kF2},         {"up", vk::up},          {"down", vk::down},     {"left", vk::left},
               {"right", vk::right},   {"pageup", forms::grid_key::kPageUp},  {"pagedown", forms::grid_key::kPageDown},
               {"home", vk::home},     {"end", vk::end},        {"delete", vk::del},    {"tab", vk::tab},
               {"backspace", vk::backspace}};
  std::string lower;
  for (char c : name) lower += char(std::tolower(static_cast<unsigned char>(c)));
  for (const auto& key : kKeys)
    if (lower == key.name) return key.code;
  return -1;
}

// Applies actions starting at index from and returns the index of the first one not applied. It
// stops right after an action that gives a modal form a result. For example, with [type, click OK,
// click Help] where OK closes the dialog, it returns 2 and leaves the last action for a later
// showing.
size_t HeadlessForms::apply(forms::Form& form, const std::vector<UserAction>& actions, size_t from) {
  size_t i = from;
  while (i < actions.size()) {
    act(form, actions[i++]);
    if (form.isModal() && form.modalResult() != forms::mrNone) break;
  }
  return i;
}

// Dismisses a dialog the script left open. The default button is clicked first; if that sets no
// result, the cancel button is clicked; if there is still none, the result is forced to mrCancel,
// so the form always leaves here with a result.
void HeadlessForms::closeByDefault(forms::Form& form) {
  if (forms::Button* button = form.defaultButton()) button->click();
  if (form.modalResult() != forms::mrNone) return;
  if (forms::Button* button = form.cancelButton()) button->click();
  if (form.modalResult() == forms::mrNone) form.setModalResult(forms::mrCancel);
}

void HeadlessForms::runModal(forms::Form& form, int attempt) {
  std::vector<UserAction> actions;
  if (attempt == 0) {
    // A fresh showing drops leftovers from an earlier showing of the same form, records a
    // snapshot, and takes the first matching script out of the queue.
    pending_.erase(&form);
    transcript_.push_back(snapshot(form));
    for (auto it = scripts_.begin(); it != scripts_.end(); ++it) {
      if (matches(form, it->match)) {
        actions = std::move(it->actions);
        scripts_.erase(it);
        break;
      }
    }
  } else {
    // A repeat showing, after the form did not close, continues with the actions left over. With
    // none left, the script cannot go on and an error is thrown.
    auto it = pending_.find(&form);
    if (it == pending_.end()) {
      throw ScriptError("scripted user: " + describe(form) + " refuses to close and nothing more is scripted for it");
    }
    actions = std::move(it->second);
    pending_.erase(it);
  }
  // Once a fault has been recorded under cancelOnFault_, every dialog is cancelled at once and its
  // actions are dropped.
  if (fault_ && cancelOnFault_) {
    form.setModalResult(forms::mrCancel);
    actions.clear();
  }
  size_t used = 0;
  try {
    used = apply(form, actions, 0);
  } catch (const ScriptError& error) {
    // Without cancelOnFault_, the error propagates to the caller. Otherwise only the first fault
    // is kept, together with the controls that could have been named; all remaining scripts are
    // dropped and the dialog is cancelled.
    if (!cancelOnFault_) throw;
    if (!fault_) fault_ = ScriptFault{form.caption(), form.name(), error.what(), actionableControls(form)};
    scripts_.clear();
    actions.clear();
    used = 0;
    form.setModalResult(forms::mrCancel);
  }
  if (used < actions.size()) {
    // Unused actions are stored under the form's address for the next call with a non-zero
    // attempt.
    pending_[&form] = std::vector<UserAction>(actions.begin() + static_cast<std::ptrdiff_t>(used), actions.end());
  }
  if (form.modalResult() == forms::mrNone) closeByDefault(form);
  // The result goes to the newest transcript entry with this form's name. A repeat showing adds no
  // snapshot, so it updates the entry from its first showing.
  for (auto it = transcript_.rbegin(); it != transcript_.rend(); ++it) {
    if (it->form == form.name()) {
      it->result = form.modalResult();
      break;
    }
  }
}

// Runs actions on a form with no script matching and no stop on a modal result. Errors are not
// caught, and afterwards the application processes its pending releases.
void HeadlessForms::perform(forms::Form& form, const std::vector<UserAction>& actions) {
  forms::Application& app = form.app();
  for (const UserAction& action : actions) act(form, action);
  app.processReleases();
}

// Returns -1 when no alpha was set for the form.
int HeadlessForms::translucency(const forms::Form& form) const {
  auto it = alpha_.find(&form);
  return it == alpha_.end() ? -1 : it->second;
}

// Returns 0 for a form whose caption was never drawn inactive.
int HeadlessForms::inactiveCaptionDraws(const forms::Form& form) const {
  auto it = inactiveDraws_.find(&form);
  return it == inactiveDraws_.end() ? 0 : it->second;
}

// Records alpha only when translucency is available; otherwise it returns false and stores
// nothing, so translucency() keeps reporting -1.
bool HeadlessForms::setTranslucent(forms::Form& form, int alpha) {
  if (!translucencyAvailable_) return false;
  alpha_[&form] = alpha;
  return true;
}

void HeadlessForms::clearTranslucent(forms::Form& form) { alpha_.erase(&form); }

void HeadlessForms::drawCaptionInactive(forms::Form& form) { ++inactiveDraws_[&form]; }

// The maps here are keyed by form address, so this form's entries are dropped before another form
// could be created at the same address.
void HeadlessForms::formDestroyed(forms::Form& form) {
  pending_.erase(&form);
  alpha_.erase(&form);
  inactiveDraws_.erase(&form);
}

}  // namespace simhost
