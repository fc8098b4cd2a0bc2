/*
 * A modal dialog that edits one key reassignment record. FormShow loads the record into the
 * controls, and ActionClick switches between the replacement-key box and the four menu boxes.
 * fillLevel, selectCommand and MenuChange keep each menu box in step with its levels_ entry, so
 * that line i of a box is item i of that level. The Listen buttons capture the next key press into
 * one of the two key boxes. OkBtnClick builds a record from the controls and writes it over the
 * caller's record only when every check passes.
 */
#include "keyboard/add_key_ass_form.h"

#include <cctype>

#include "framework/msgbox.h"

namespace keyboard {
namespace {

const char* const kNoKeyEnglish = "Please choose a key to assign the menu item to";
const char* const kNoKeyGerman = "Bitte w\xE4hlen Sie eine Taste aus!";
const char* const kIncompleteEnglish =
    "The menu selection was not complete. Please make sure that you have made a selection in each level of the menu "
    "that is selectable. If the menu items offered seem to be incomplete, you may have to restart Finale and try "
    "again.";
const char* const kIncompleteGerman =
    "Die Men\xFC" "auswahl ist nicht vollst\xE4ndig. Bitte w\xE4hlen Sie auf jeder der angebotenen Ebenen einen "
    "Men\xFC" "eintrag aus. Falls die angebotenen Men\xFC" "s nicht vollst\xE4ndig zu sein scheinen, m\xFCssen Sie "
    "vermutlich Finale neu starten, um es dann erneut zu versuchen.";
// The only line Menu1 shows when the record's command is not in the menu, with the identifier
// appended.
const char* const kInaccessible = "ok, but currently inaccessible: #";

std::vector<std::string> keyNames() {
  std::vector<std::string> names;
  for (const KeyNameEntry& entry : keyNameTable()) names.emplace_back(entry.name);
  return names;
}

}  // namespace

// Members are bound in declaration order, so each group box exists before the controls added into
// it.
TAddKeyAssForm::TAddKeyAssForm(framework::FormContext& context, AssignmentEditorHost host, TAssignment& record)
    : NVForm(context, kName),
      HotKeyBox(add<forms::GroupBox>("HotKeyBox")),
      HotKeyLabel(add<forms::Label>("HotKeyLabel", &HotKeyBox)),
      HotKey(add<forms::ComboBox>("HotKey", &HotKeyBox)),
      _Shift(add<forms::CheckBox>("_Shift", &HotKeyBox)),
      _Ctrl(add<forms::CheckBox>("_Ctrl", &HotKeyBox)),
      _Alt(add<forms::CheckBox>("_Alt", &HotKeyBox)),
      Listen1(add<forms::Button>("Listen1", &HotKeyBox)),
      Action(add<forms::RadioGroup>("Action")),
      NewKeyBox(add<forms::GroupBox>("NewKeyBox")),
      NewKey(add<forms::ComboBox>("NewKey", &NewKeyBox)),
      nshift(add<forms::CheckBox>("nshift", &NewKeyBox)),
      nctrl(add<forms::CheckBox>("nctrl", &NewKeyBox)),
      nalt(add<forms::CheckBox>("nalt", &NewKeyBox)),
      Listen2(add<forms::Button>("Listen2", &NewKeyBox)),
      MenuLabel(add<forms::Label>("MenuLabel")),
      Menu1(add<forms::ComboBox>("Menu1")),
      Menu2(add<forms::ComboBox>("Menu2")),
      Menu3(add<forms::ComboBox>("Menu3")),
      Menu4(add<forms::ComboBox>("Menu4")),
      xAsk(add<forms::CheckBox>("xAsk")),
      xSpeedyOnly(add<forms::CheckBox>("xSpeedyOnly")),
      OkBtn(add<forms::Button>("OkBtn")),
      CancelBtn(add<forms::Button>("CancelBtn")),
      host_(host),
      record_(record) {
  setCaption("Key Assignment");
  setPosition(forms::FormPosition::ScreenCenter);
  HotKeyBox.setCaption("Key to remap");
  HotKeyLabel.setCaption("key:");
  _Shift.setCaption("Shift");
  _Ctrl.setCaption("Ctrl");
  _Alt.setCaption("Alt");
  Listen1.setCaption("Listen");
  Action.setCaption("replace with");
  Action.setItems({"other/same key", "menu command"});
  Action.setItemIndex(1);
  NewKeyBox.setCaption("replaced by");
  nshift.setCaption("Shift");
  nctrl.setCaption("Ctrl");
  nalt.setCaption("Alt");
  Listen2.setCaption("Listen");
  MenuLabel.setCaption("select menu command:");
  xAsk.setCaption("Ask for confirmation");
  xSpeedyOnly.setCaption("Within Speedy only");
  OkBtn.setCaption("Ok");
  OkBtn.setDefault(true);
  CancelBtn.setCaption("Cancel");
  CancelBtn.setCancel(true);
  CancelBtn.setModalResult(forms::mrCancel);
  HotKey.setItems(keyNames());
  NewKey.setItems(keyNames());
  // Each change handler passes its own level, so MenuChange knows which levels lie below it.
  for (int level = 0; level < kMenuLevels; ++level) {
    menuBox(level).setStyle(forms::ComboBox::Style::DropDownList);
    menuBox(level).onChange = [this, level](forms::Control&) { MenuChange(level); };
  }
  Action.onClick = [this](forms::Control&) { ActionClick(); };
  OkBtn.onClick = [this](forms::Control&) { OkBtnClick(); };
  // Arms capture by recording which key box, 1 or 2, receives the next key.
  Listen1.onClick = [this](forms::Control&) { listening_ = 1; };
  Listen2.onClick = [this](forms::Control&) { listening_ = 2; };
  // While capture is armed, the key is zeroed even when ListenKey rejects it and stays armed.
  const auto listen = [this](forms::Control&, int& key, bool shift, bool ctrl, bool alt) {
    if (listening_ == 0) return;
    ListenKey(listening_, key, shift, ctrl, alt);
    key = 0;
  };
  Listen1.onKeyDown = listen;
  Listen2.onKeyDown = listen;
  onShow = [this] { FormShow(); };
  layOut();
  designDone();
}

void TAddKeyAssForm::layOut() {
  HotKeyBox.setBounds(8, 8, 300, 80);
  HotKeyLabel.setBounds(8, 20, 40, 16);
  HotKey.setBounds(50, 18, 120, 21);
  _Shift.setBounds(8, 50, 60, 17);
  _Ctrl.setBounds(72, 50, 60, 17);
  _Alt.setBounds(136, 50, 60, 17);
  Listen1.setBounds(210, 18, 75, 25);
  Action.setBounds(316, 8, 180, 80);
  NewKeyBox.setBounds(8, 96, 300, 80);
  NewKey.setBounds(50, 18, 120, 21);
  nshift.setBounds(8, 50, 60, 17);
  nctrl.setBounds(72, 50, 60, 17);
  nalt.setBounds(136, 50, 60, 17);
  Listen2.setBounds(210, 18, 75, 25);
  // MenuLabel and the menu boxes share NewKeyBox's area; ActionClick shows only one of the two.
  MenuLabel.setBounds(8, 96, 200, 16);
  for (int level = 0; level < kMenuLevels; ++level) menuBox(level).setBounds(8 + level * 122, 116, 118, 21);
  xAsk.setBounds(8, 184, 200, 17);
  xSpeedyOnly.setBounds(8, 204, 200, 17);
  OkBtn.setBounds(340, 196, 75, 25);
  CancelBtn.setBounds(420, 196, 75, 25);
  // Wide and high enough for the lowest, rightmost button with 5 pixels to spare.
  int width = 400, height = 200;
  while (width < OkBtn.left() + 75 + 85 + 5 && width < 2000) width += 5;
  while (height < CancelBtn.top() + CancelBtn.height() + 5 && height < 2000) height += 5;
  // With OkBtn at left 340, the width grows from 400 in steps of 5 to 505. With CancelBtn ending
  // at 221, the height grows to 230, the first step not below 226.
  setClientSize(width, height);
}

// Any level other than 0, 1 or 2, including a negative one, gives Menu4.
forms::ComboBox& TAddKeyAssForm::menuBox(int level) {
  switch (level) {
    case 0: return Menu1;
    case 1: return Menu2;
    case 2: return Menu3;
    default: return Menu4;
  }
}

// record_ is written only in OkBtnClick, just before it sets mrOk.
bool TAddKeyAssForm::edit(framework::FormContext& context, AssignmentEditorHost host, TAssignment& record) {
  TAddKeyAssForm form(context, host, record);
  return form.showModal() == forms::mrOk;
}

void TAddKeyAssForm::FormShow() {
  // The German captions replace the constructor's English ones only when the form is shown.
  if (german()) {
    setCaption("Tastaturumbelegung");
    HotKeyBox.setCaption("umzubelegende Taste");
    _Ctrl.setCaption("Strg");
    Listen1.setCaption("H\xF6ren");
    Action.setCaption("ersetzen mit");
    Action.setItems({"anderer Taste", "Men\xFC" "befehl"});
    NewKeyBox.setCaption("ersetzt durch Taste:");
    nctrl.setCaption("Strg");
    Listen2.setCaption("H\xF6ren");
    MenuLabel.setCaption("Men\xFC" "befehl ausw\xE4hlen");
    xAsk.setCaption("Sicherheitsabfrage");
    xSpeedyOnly.setCaption("nur Schnelle Eingabe");
    CancelBtn.setCaption("Abbruch");
  }
  HotKey.setText(keyName(record_.key));
  _Shift.setChecked(record_.shift != 0);
  _Ctrl.setChecked(record_.ctrl != 0);
  _Alt.setChecked(record_.alt != 0);
  xAsk.setChecked(record_.ask());
  xSpeedyOnly.setChecked(record_.speedyOnly());
  if (record_.menuCommand()) {
    const platform::MenuHandle bar = host_.menus.menuBar(host_.mainWindow);
    // As in ActionClick, level 0 starts at position 1 of the bar, so the bar's item at position 0
    // is never offered.
    if (!selectCommand(bar, 0, 1, static_cast<int32_t>(record_.target))) {
      // The identifier is kept and Menu1 gets a placeholder line with no item behind it.
      // OkBtnClick writes the identifier back as the target.
      inaccessibleId_ = static_cast<int32_t>(record_.target);
      for (Level& level : levels_) level.items.clear();
      Menu1.setItems({kInaccessible + std::to_string(inaccessibleId_)});
      Menu1.setItemIndex(0);
      for (int level = 1; level < kMenuLevels; ++level) {
        menuBox(level).setItems({});
        menuBox(level).setEnabled(false);
      }
    }
  } else {
    NewKey.setText(keyName(record_.replacementKey()));
    nshift.setChecked(record_.newShift != 0);
    nctrl.setChecked(record_.newCtrl != 0);
    nalt.setChecked(record_.newAlt != 0);
  }
  // Fires ActionClick when the choice changes; call it in any case for the boxes.
  Action.setItemIndex(record_.menuCommand() ? 1 : 0);
  ActionClick();
}

// Index 1 means menu command. Level 0 is filled only while Menu1 is empty, so the placeholder line
// is left alone.
void TAddKeyAssForm::ActionClick() {
  const bool menu = Action.itemIndex() == 1;
  NewKeyBox.setVisible(!menu);
  MenuLabel.setVisible(menu);
  for (int level = 0; level < kMenuLevels; ++level) menuBox(level).setVisible(menu);
  if (menu && Menu1.items().empty()) {
    fillLevel(0, host_.menus.menuBar(host_.mainWindow), 1);
    // Trailing items without text are left out.
    std::vector<platform::MenuItem>& items = levels_[0].items;
    while (!items.empty() && items.back().caption.empty()) items.pop_back();
    // This cuts Menu1 to the remaining items, so its lines and levels_[0] stay the same length.
    // For example, 12 items whose last two have no caption leave 10 lines.
    std::vector<std::string> lines(Menu1.items().begin(), Menu1.items().begin() + long(items.size()));
    Menu1.setItems(lines);
  }
}

// Unreadable positions are skipped in both the box and levels_, which keeps line i matched to
// items[i]. An item without a caption is shown as kSeparatorText. All lower levels are emptied and
// disabled.
void TAddKeyAssForm::fillLevel(int level, platform::MenuHandle menu, int firstPosition) {
  Level& target = levels_[size_t(level)];
  target.items.clear();
  std::vector<std::string> lines;
  const int count = host_.menus.itemCount(menu);
  // For example, 150 readable items starting at position 0 give positions 0 to 99.
  for (int position = firstPosition; position < count && target.items.size() < kItemsPerLevel; ++position) {
    const std::optional<platform::MenuItem> item = host_.menus.itemAt(menu, position);
    if (!item) continue;
    target.items.push_back(*item);
    lines.push_back(item->caption.empty() ? kSeparatorText : item->caption);
  }
  menuBox(level).setItems(lines);
  menuBox(level).setEnabled(true);
  for (int below = level + 1; below < kMenuLevels; ++below) {
    levels_[size_t(below)].items.clear();
    menuBox(below).setItems({});
    menuBox(below).setEnabled(false);
  }
}

// A depth-first search. Each level is filled and its items are tried in order; a matching command
// is selected, and a popup is searched one level down from position 0. On success, every level
// along the path is filled and selected.
bool TAddKeyAssForm::selectCommand(platform::MenuHandle menu, int level, int firstPosition, int32_t id) {
  if (level >= kMenuLevels || menu == 0) return false;
  fillLevel(level, menu, firstPosition);
  // This is a copy, because the refill below replaces this level's vector while the loop still
  // walks it.
  const std::vector<platform::MenuItem> items = levels_[size_t(level)].items;
  for (size_t i = 0; i < items.size(); ++i) {
    const platform::MenuItem& item = items[i];
    if (item.kind == platform::MenuItem::Kind::command && item.commandId == id) {
      menuBox(level).setItemIndex(int(i));
      return true;
    }
    if (item.kind == platform::MenuItem::Kind::popup && selectCommand(item.submenu, level + 1, 0, id)) {
      // The lower level was filled on the way down; restore this level's choice.
      menuBox(level).setItemIndex(int(i));
      return true;
    }
    // After a failed descent, refilling this level empties and disables the lower boxes that the
    // descent filled.
    if (item.kind == platform::MenuItem::Kind::popup) fillLevel(level, menu, firstPosition);
  }
  return false;
}

// Choosing a popup fills the next level with its submenu. Any other choice, or a popup at the last
// level, empties and disables all lower levels. An index of -1 does nothing.
void TAddKeyAssForm::MenuChange(int level) {
  // The placeholder line has no item behind it.
  if (inaccessibleId_ != 0 && level == 0) return;
  const int index = menuBox(level).itemIndex();
  const std::vector<platform::MenuItem>& items = levels_[size_t(level)].items;
  if (index < 0 || size_t(index) >= items.size()) return;
  const platform::MenuItem& item = items[size_t(index)];
  if (item.kind == platform::MenuItem::Kind::popup && level + 1 < kMenuLevels) {
    fillLevel(level + 1, item.submenu, 0);
    return;
  }
  for (int below = level + 1; below < kMenuLevels; ++below) {
    levels_[size_t(below)].items.clear();
    menuBox(below).setItems({});
    menuBox(below).setEnabled(false);
  }
}

// An accepted key disarms capture and overwrites the chosen box's text and all three of its
// modifier checks.
void TAddKeyAssForm::ListenKey(int which, int key, bool shift, bool ctrl, bool alt) {
  if (key == platform::vk::f1 || key <= 0 || key > 255) return;
  listening_ = 0;
  forms::ComboBox& box = which == 1 ? HotKey : NewKey;
  box.setText(keyName(static_cast<uint16_t>(key)));
  (which == 1 ? _Shift : nshift).setChecked(shift);
  (which == 1 ? _Ctrl : nctrl).setChecked(ctrl);
  (which == 1 ? _Alt : nalt).setChecked(alt);
}

// A single character is looked up in the layout by its lower-case form. A hit can tick modifier
// checks but never clears one. Anything else goes through keyCodeOfName.
uint16_t TAddKeyAssForm::keyOf(const std::string& text, forms::CheckBox& shift, forms::CheckBox& ctrl,
                               forms::CheckBox& alt) {
  if (text.size() == 1) {
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    if (const std::optional<platform::KeyStroke> stroke = host_.keys.keyForCharacter(lower)) {
      if (stroke->shift) shift.setChecked(true);
      if (stroke->ctrl) ctrl.setChecked(true);
      if (stroke->alt) alt.setChecked(true);
      return stroke->key;
    }
  }
  return keyCodeOfName(text);
}

// Every failed check shows a message and returns with record_ unchanged and the form still open.
// The enabled field is carried over from the loaded record.
void TAddKeyAssForm::OkBtnClick() {
  framework::Messages messages(context());
  const uint16_t key = keyOf(HotKey.text(), _Shift, _Ctrl, _Alt);
  if (key == 0) {
    messages.plainMessage(kNoKeyEnglish, kNoKeyGerman);
    return;
  }
  TAssignment result = record_;
  result.key = key;
  result.shift = _Shift.checked() ? 1 : 0;
  result.ctrl = _Ctrl.checked() ? 1 : 0;
  result.alt = _Alt.checked() ? 1 : 0;
  // flags is rebuilt from the two checks alone, so any other bit of the loaded flags is dropped.
  result.flags = static_cast<uint8_t>((xAsk.checked() ? TAssignment::kAskFlag : 0) |
                                      (xSpeedyOnly.checked() ? TAssignment::kSpeedyOnlyFlag : 0));
  if (Action.itemIndex() == 1) {
    result.action = TAssignment::kMenuCommandAction;
    result.newShift = result.newCtrl = result.newAlt = 0;
    // deepest becomes the highest level whose box is enabled and has lines.
    int deepest = -1;
    for (int level = 0; level < kMenuLevels; ++level)
      if (menuBox(level).enabled() && !menuBox(level).items().empty()) deepest = level;
    if (deepest == 0 && inaccessibleId_ != 0) {
      result.target = static_cast<uint32_t>(inaccessibleId_);
    } else {
      const int index = deepest < 0 ? -1 : menuBox(deepest).itemIndex();
      // Short-circuiting keeps menuBox from being called with -1.
      if (index < 0 || menuBox(deepest).items()[size_t(index)] == kSeparatorText) {
        messages.plainMessage(kIncompleteEnglish, kIncompleteGerman);
        return;
      }
      const std::vector<platform::MenuItem>& items = levels_[size_t(deepest)].items;
      // This is reached when a popup is the final choice, for example one picked in Menu4, which
      // MenuChange never expands, or one whose submenu had no readable items.
      if (size_t(index) >= items.size() || items[size_t(index)].kind != platform::MenuItem::Kind::command) {
        const std::string level = std::to_string(deepest + 1);
        messages.plainMessage("Please report an error: index1=" + level, "Bitte melden Sie einen Fehler: index1=" + level);
        return;
      }
      result.target = static_cast<uint32_t>(items[size_t(index)].commandId);
    }
  } else {
    result.action = 0;
    // No replacement key: the key stands for itself (a confirmation only).
    const uint16_t replacement = keyOf(NewKey.text(), nshift, nctrl, nalt);
    result.target = replacement == 0 ? key : replacement;
    result.newShift = nshift.checked() ? 1 : 0;
    result.newCtrl = nctrl.checked() ? 1 : 0;
    result.newAlt = nalt.checked() ? 1 : 0;
  }
  record_ = result;
  setModalResult(forms::mrOk);
}

}  // namespace keyboard
