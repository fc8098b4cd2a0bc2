/*
 * Builds and runs the keyboard settings dialog. The constructor creates the controls, wires their
 * handlers, then fills them from the stored form state and the host's loaded settings.
 * `assignments_` is a working copy of the records: `fillList` rebuilds the list lines and tick
 * marks from it, and the user's ticks are copied back into `enabled` before each edit, removal and
 * OK. `runEditor` hides the form while `editing_` blocks the buttons and closing. `finish` runs
 * once per form, reloading the host's settings from the store and reporting the close.
 */
#include "keyboard/options_form.h"

#include <cctype>

#include "framework/msgbox.h"

namespace keyboard {
namespace {

// Each label text comes in an English and a German form; the constructor sets the English one and
// `FormShow` swaps in the German one.
const char* const kLabel3English =
    "The new Browser for Text Expressions is a replacement for Finale's own selection list. Use the hotkey specified "
    "below for quicker access.";
const char* const kLabel3German =
    "Der neuer Browser f\xFCr Vortragsbezeichnungen ersetzt Finales eigenes Auswahlfenster. Benutzen Sie den unten "
    "angegebenen Hotkey, um ihn zu starten.";
const char* const kLabel2English =
    "After selecting an expression from the Browser, you can use it as often as you wish using the metatool key "
    "assignment below. (With the Expression Tool, press the key and then click a note or measure.)";
const char* const kLabel2German =
    "Nach Auswahl einer Vortragsbezeichnung im Browser k\xF6nnen Sie sie beliebig oft verwenden, indem Sie das unten "
    "angegebene Tastaturk\xFCrzel verwenden.";
const char* const kInaccessibleQuestionEnglish =
    "The menu assigned to this keyboard shortcut is currently inaccessible. You should choose the appropriate tool "
    "before editing this assignment. Continue anyway?";
const char* const kInaccessibleQuestionGerman =
    "Das Men\xFC, aus dem der zugeordnete Befehl stammt, steht z.Zt. nicht zur Verf\xFCgung. Sie sollten zun\xE4" "chst "
    "das entsprechende Werkzeug anw\xE4hlen. Trotzdem weiter?";

// The empty strings give the blank lines between the memo's paragraphs.
const std::vector<std::string> kMemoEnglish{
    "You can reassign any key so that it triggers either another key or a menu command.",
    "",
    "Click 'Add...' to define a new key reassignment.",
    "",
    "If you want to put a menu command on a key combination, the menu must be available at that moment.",
    "Example: if you want to define a command from the 'Mass Edit' menu, you must choose the Mass Edit tool and "
    "select a measure before you open this dialog.",
    "",
    "By the way, all keyboard commands of Speedy Entry can also be reached through the menu system and can "
    "therefore be put on new keys.",
    "",
    "To create a keyboard shortcut for one of Finale's tools, turn on Program Options/More Options/Show Tools Menu "
    "in Finale.",
    "",
    "To give a key a confirmation request, assign it to itself and tick 'Ask for confirmation'."};
const std::vector<std::string> kMemoGerman{
    "Sie k\xF6nnen jede Taste umbelegen, so da\xDF sie entweder eine andere Taste oder einen Men\xFC" "befehl "
    "ausl\xF6st.",
    "",
    "Klicken Sie auf 'Neu...', um eine neue Tastaturumbelegung zu definieren.",
    "",
    "Wenn Sie einen Men\xFC" "befehl auf eine Tastenkombination legen wollen, mu\xDF das Men\xFC gerade verf\xFC" "gbar "
    "sein.",
    "Beispiel: wenn Sie einen Befehl aus dem '\xC4ndern'-Men\xFC definieren m\xF6" "chten, m\xFCssen Sie das "
    "Bewegungswerkezeug w\xE4hlen und einen Takt markieren, bevor Sie dieses Dialogfenster aufrufen.",
    "",
    "\xDC" "brigens sind auch alle Tastaturbefehle der 'Schnellen Eingabe' \xFC" "ber das Men\xFCsystem erreichbar und "
    "k\xF6nnen deshalb auf neue Tasten gelegt werden.",
    "",
    "Um ein Tastaturk\xFCrzel f\xFCr ein Werkzeug von Finale zu erstellen, aktivieren Sie in Finale "
    "Programm-Optionen/Weitere Optionen/Werkzeugmen\xFC zeigen.",
    "",
    "Um eine Taste mit einer Sicherheitsabfrage zu versehen, k\xF6nnen Sie sie mit sich selbst belegen, und "
    "'Sicherheitsabfrage' ankreuzen."};

// A single '&' is dropped and "&&" becomes one '&': "A&&B" gives "A&B". Example:
// "&Edit...\tCtrl+E" loses its '&' and everything from the tab on, giving "Edit...".
std::string withoutAccelerators(const std::string& caption) {
  std::string text;
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size() && caption[i + 1] != '&') continue;
    if (caption[i] == '&') ++i;
    text += caption[i];
  }
  // A tab starts the shortcut text of a menu item.
  return text.substr(0, text.find('\t'));
}

// Searches depth-first in position order and returns the caption of the first command item with
// this id. It descends into popups down to depth 8 below the menu bar, and skips positions whose
// item cannot be read.
std::optional<std::string> findCaption(platform::MenuSystem& menus, platform::MenuHandle menu, int32_t id, int depth) {
  if (depth > 8) return std::nullopt;
  const int count = menus.itemCount(menu);
  for (int position = 0; position < count; ++position) {
    const std::optional<platform::MenuItem> item = menus.itemAt(menu, position);
    if (!item) continue;
    if (item->kind == platform::MenuItem::Kind::command && item->commandId == id) return item->caption;
    if (item->kind == platform::MenuItem::Kind::popup)
      if (std::optional<std::string> found = findCaption(menus, item->submenu, id, depth + 1)) return found;
  }
  return std::nullopt;
}

}  // namespace

// A null menu bar handle means there is nothing to search.
std::optional<std::string> menuCaption(platform::MenuSystem& menus, platform::WindowHandle mainWindow, int32_t id) {
  const platform::MenuHandle bar = menus.menuBar(mainWindow);
  if (bar == 0) return std::nullopt;
  const std::optional<std::string> caption = findCaption(menus, bar, id, 0);
  if (!caption) return std::nullopt;
  return withoutAccelerators(*caption);
}

// A menu command always gets an arrow, with "#id (menu currently inaccessible)" when its caption
// was not found. A key record gets an arrow only if it changes the key or sets a new modifier, so
// a key assigned to itself with confirmation shows just its name and " (ask)".
std::string assignmentLine(const TAssignment& record, bool german, const std::optional<std::string>& menuText) {
  std::string line = modifierPrefix(record.shift, record.ctrl, record.alt) + keyName(record.key);
  if (record.menuCommand()) {
    line += " -> " + menuText.value_or("#" + std::to_string(record.target) + " (menu currently inaccessible)");
  } else if (record.replacementKey() != record.key || record.newShift || record.newCtrl || record.newAlt) {
    line += " -> " + modifierPrefix(record.newShift, record.newCtrl, record.newAlt) + keyName(record.replacementKey());
  }
  if (record.ask()) line += german ? " (fragen)" : " (ask)";
  if (record.speedyOnly()) line += german ? " (Schn. Eing.)" : " (speedy)";
  return line;
}

// Each control is created with its parent, so the coordinates set below are relative to that panel
// or group box.
TOptionsForm::TOptionsForm(framework::FormContext& context, OptionsFormHost host)
    : NVForm(context, kName),
      Panel1(add<forms::Panel>("Panel1")),
      Label3(add<forms::Label>("Label3", &Panel1)),
      HotKeyBox(add<forms::GroupBox>("HotKeyBox", &Panel1)),
      HotKey(add<forms::ComboBox>("HotKey", &HotKeyBox)),
      _shift(add<forms::CheckBox>("_shift", &HotKeyBox)),
      _Ctrl(add<forms::CheckBox>("_Ctrl", &HotKeyBox)),
      _Alt(add<forms::CheckBox>("_Alt", &HotKeyBox)),
      Listen1(add<forms::Button>("Listen1", &HotKeyBox)),
      Panel2(add<forms::Panel>("Panel2")),
      Label2(add<forms::Label>("Label2", &Panel2)),
      GroupBox1(add<forms::GroupBox>("GroupBox1", &Panel2)),
      Metatool(add<forms::Edit>("Metatool", &GroupBox1)),
      GroupBox2(add<forms::GroupBox>("GroupBox2")),
      ShowAllMsgs(add<forms::Button>("ShowAllMsgs", &GroupBox2)),
      MoreBtn(add<forms::Button>("MoreBtn", &GroupBox2)),
      Panel3(add<forms::Panel>("Panel3")),
      AssignButton(add<forms::CheckBox>("AssignButton", &Panel3)),
      AssignBox(add<forms::CheckListBox>("AssignBox", &Panel3)),
      AddBtn(add<forms::Button>("AddBtn", &Panel3)),
      EditBtn(add<forms::Button>("EditBtn", &Panel3)),
      RemoveBtn(add<forms::Button>("RemoveBtn", &Panel3)),
      Memo1(add<forms::Memo>("Memo1", &Panel3)),
      OkButton(add<forms::Button>("OkButton")),
      Defaults(add<forms::Button>("Defaults")),
      BitBtn1(add<forms::Button>("BitBtn1")),
      host_(std::move(host)) {
  setCaption("Noctavo Options");
  setPosition(forms::FormPosition::ScreenCenter);
  setClientSize(632, 453);
  Panel1.setBounds(8, 8, 300, 150);
  Label3.setBounds(8, 8, 284, 56);
  Label3.setCaption(kLabel3English);
  HotKeyBox.setBounds(8, 68, 284, 74);
  HotKeyBox.setCaption("Hotkey for Browser for Text Expressions");
  HotKey.setBounds(8, 18, 120, 21);
  std::vector<std::string> names;
  for (const KeyNameEntry& entry : keyNameTable()) names.emplace_back(entry.name);
  HotKey.setItems(names);
  HotKey.setText("TAB");
  _shift.setBounds(8, 46, 60, 17);
  _shift.setCaption("Shift");
  _Ctrl.setBounds(72, 46, 60, 17);
  _Ctrl.setCaption("Ctrl");
  _Alt.setBounds(136, 46, 60, 17);
  _Alt.setCaption("Alt");
  Listen1.setBounds(200, 16, 75, 25);
  Listen1.setCaption("Listen");
  Panel2.setBounds(8, 164, 300, 130);
  Label2.setBounds(8, 8, 284, 64);
  Label2.setCaption(kLabel2English);
  GroupBox1.setBounds(8, 76, 284, 46);
  GroupBox1.setCaption("metatool key to be assigned by Browser");
  Metatool.setBounds(8, 18, 60, 21);
  GroupBox2.setBounds(8, 300, 300, 80);
  GroupBox2.setCaption("Miscellaneous");
  ShowAllMsgs.setBounds(8, 18, 284, 25);
  ShowAllMsgs.setCaption("Show all messages and questions");
  MoreBtn.setBounds(8, 48, 284, 25);
  MoreBtn.setCaption("More program options...");
  Panel3.setBounds(316, 8, 308, 372);
  AssignButton.setBounds(8, 8, 200, 17);
  AssignButton.setCaption("enable keyboard remapper:");
  AssignBox.setBounds(8, 30, 210, 180);
  AddBtn.setBounds(226, 30, 75, 25);
  AddBtn.setCaption("&Add...");
  EditBtn.setBounds(226, 60, 75, 25);
  EditBtn.setCaption("&Edit...");
  RemoveBtn.setBounds(226, 90, 75, 25);
  RemoveBtn.setCaption("&Remove");
  Memo1.setBounds(8, 218, 292, 146);
  Memo1.setReadOnly(true);
  Memo1.setWordWrap(true);
  Memo1.setLines(kMemoEnglish);
  OkButton.setBounds(388, 420, 75, 25);
  OkButton.setCaption("OK");
  OkButton.setDefault(true);
  Defaults.setBounds(468, 420, 75, 25);
  Defaults.setCaption("&Defaults");
  BitBtn1.setBounds(548, 420, 75, 25);
  BitBtn1.setCaption("Cancel");
  BitBtn1.setCancel(true);

  // Clicking Listen arms `listening_`. The next key pressed while the button has focus becomes the
  // hotkey, and zeroing `key` keeps that key from acting further.
  Listen1.onClick = [this](forms::Control&) { listening_ = true; };
  Listen1.onKeyDown = [this](forms::Control&, int& key, bool, bool, bool) {
    if (!listening_) return;
    ListenKey(key);
    key = 0;
  };
  AssignButton.onClick = [this](forms::Control&) { AssignButtonClick(); };
  AddBtn.onClick = [this](forms::Control&) { AddBtnClick(); };
  EditBtn.onClick = [this](forms::Control&) { EditBtnClick(); };
  RemoveBtn.onClick = [this](forms::Control&) { RemoveBtnClick(); };
  ShowAllMsgs.onClick = [this](forms::Control&) {
    if (host_.showAllMessages) host_.showAllMessages();
  };
  MoreBtn.onClick = [this](forms::Control&) {
    if (host_.moreProgramOptions) host_.moreProgramOptions();
  };
  Defaults.onClick = [this](forms::Control&) { restoreDefaults(); };
  OkButton.onClick = [this](forms::Control&) { OkButtonClick(); };
  BitBtn1.onClick = [this](forms::Control&) { BitBtn1Click(); };
  // The form cannot close while the assignment editor runs, because `runEditor` still has to show
  // it again.
  onCloseQuery = [this](bool& canClose) { canClose = !editing_; };
  // The close box ends the form the way Cancel does: unless OK or Cancel already ran `finish`, the
  // settings are reloaded and the host is told. The form is then freed.
  onClose = [this](forms::CloseAction& action) {
    // The close box is Cancel.
    if (!finished_) {
      finish();
    }
    action = forms::CloseAction::Free;
  };
  onShow = [this] { FormShow(); };
  designDone();

  // The stored form state, then the loaded settings.
  loadState(false);
  setCaption(caption() + context.versionText);
  const KeyboardSettings& settings = host_.settings;
  HotKey.setText(keyName(static_cast<uint16_t>(settings.hotkey)));
  // A metatool key of '\0' shows as an empty edit box, which OK turns back into '\0'.
  Metatool.setText(settings.metatool == '\0' ? std::string() : std::string(1, settings.metatool));
  _shift.setChecked(settings.hotkeyShift);
  _Ctrl.setChecked(settings.hotkeyCtrl);
  _Alt.setChecked(settings.hotkeyAlt);
  AssignButton.setChecked(settings.featuresOn);
  assignments_ = settings.assignments;
  fillList();
}

// If the form is freed without `finish` having run, the host is still told it closed, but the
// settings are not reloaded.
TOptionsForm::~TOptionsForm() {
  if (!finished_ && host_.closed) host_.closed();
}

// In German, the list is rebuilt so its lines use the German suffixes. In both languages
// `AssignButtonClick` then matches the list's enabled state to the checkbox.
void TOptionsForm::FormShow() {
  setCollapseMode(0);
  if (german()) {
    setCaption("Noctavo Einstellungen");
    Label3.setCaption(kLabel3German);
    HotKeyBox.setCaption("Hotkey f\xFCr den Browser");
    _Ctrl.setCaption("Strg");
    Listen1.setCaption("H\xF6ren");
    Label2.setCaption(kLabel2German);
    GroupBox1.setCaption("vom Browser zugewiesenes K\xFCrzel");
    GroupBox2.setCaption("Verschiedenes");
    ShowAllMsgs.setCaption("Alle Fragen und Mitteilungen anzeigen");
    MoreBtn.setCaption("Weitere Programmoptionen...");
    AssignButton.setCaption("Tastaturumbelegung aktivieren:");
    AddBtn.setCaption("Neu...");
    EditBtn.setCaption("\xC4ndern...");
    RemoveBtn.setCaption("L\xF6schen");
    Memo1.setLines(kMemoGerman);
    Defaults.setCaption("Standard");
    BitBtn1.setCaption("Abbruch");
    fillList();
  }
  AssignButtonClick();
}

// Menu captions are looked up in the current menu bar on every fill, so a record's line can change
// between "inaccessible" and its caption as the menus change.
void TOptionsForm::fillList() {
  std::vector<std::string> lines;
  for (const TAssignment& record : assignments_) {
    const std::optional<std::string> caption =
        record.menuCommand()
            ? menuCaption(host_.editor.menus, host_.editor.mainWindow, static_cast<int32_t>(record.target))
            : std::nullopt;
    lines.push_back(assignmentLine(record, german(), caption));
  }
  // The selection is read before the items are replaced so it can be put back, but only if that
  // index still exists.
  const int selected = AssignBox.itemIndex();
  AssignBox.setItems(lines);
  for (size_t i = 0; i < assignments_.size(); ++i) AssignBox.setChecked(int(i), assignments_[i].enabled != 0);
  if (selected >= 0 && selected < AssignBox.itemCount()) AssignBox.setItemIndex(selected);
}

void TOptionsForm::AssignButtonClick() { AssignBox.setEnabled(AssignButton.checked()); }

// Keys outside 1..255 are ignored and leave listening on, so the next key is tried.
void TOptionsForm::ListenKey(int key) {
  if (key <= 0 || key > 255) return;
  listening_ = false;
  HotKey.setText(keyName(static_cast<uint16_t>(key)));
}

bool TOptionsForm::runEditor(TAssignment& record) {
  // The ticks the user set so far go with the records.
  for (size_t i = 0; i < assignments_.size(); ++i) assignments_[i].enabled = AssignBox.checked(int(i)) ? 1 : 0;
  editing_ = true;
  hide();
  bool ok = false;
  // If the editor throws, the form is shown and unblocked before the exception goes on.
  try {
    ok = host_.editAssignment ? host_.editAssignment(record) : TAddKeyAssForm::edit(context(), host_.editor, record);
  } catch (...) {
    editing_ = false;
    show();
    throw;
  }
  editing_ = false;
  show();
  return ok;
}

// The new record, ticked, is appended while it is edited. On OK it is replaced by the edited copy,
// and on Cancel it is removed again.
void TOptionsForm::AddBtnClick() {
  if (editing_) return;
  TAssignment fresh;
  fresh.enabled = 1;
  assignments_.push_back(fresh);
  TAssignment record = fresh;
  if (runEditor(record))
    assignments_.back() = record;
  else
    assignments_.pop_back();
  fillList();
}

void TOptionsForm::EditBtnClick() {
  if (editing_) return;
  const int index = AssignBox.itemIndex();
  if (index < 0 || index >= int(assignments_.size())) return;
  // The record is edited as a copy, so a cancelled edit leaves the list entry unchanged.
  TAssignment record = assignments_[size_t(index)];
  // A menu command whose menu is not reachable now asks first; answering no ends the click without
  // editing.
  if (record.menuCommand() &&
      !menuCaption(host_.editor.menus, host_.editor.mainWindow, static_cast<int32_t>(record.target))) {
    framework::Messages messages(context());
    if (!messages.plainQuestion(kInaccessibleQuestionEnglish, kInaccessibleQuestionGerman)) return;
  }
  if (runEditor(record)) assignments_[size_t(index)] = record;
  fillList();
}

void TOptionsForm::RemoveBtnClick() {
  if (editing_) return;
  const int index = AssignBox.itemIndex();
  if (index < 0 || index >= int(assignments_.size())) return;
  // The ticks are saved before the erase, so every later record keeps its own tick when the list
  // shifts up.
  for (size_t i = 0; i < assignments_.size(); ++i) assignments_[i].enabled = AssignBox.checked(int(i)) ? 1 : 0;
  assignments_.erase(assignments_.begin() + index);
  // Clearing the selection keeps `fillList` from selecting the record that moved into the removed
  // one's place.
  AssignBox.setItemIndex(-1);
  fillList();
}

void TOptionsForm::OkButtonClick() {
  if (editing_) return;
  saveState();
  KeyboardSettings settings = host_.settings;
  settings.featuresOn = AssignButton.checked();
  std::string text = HotKey.text();
  // The typed name is upper-cased before the lookup and shown that way: "tab" becomes "TAB".
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  HotKey.setText(text);
  // An empty box or "(NONE)" stores hotkey 0 without a message. An unknown name also stores 0, but
  // shows "Key not found".
  const bool none = text.empty() || text == "(NONE)";
  settings.hotkey = none ? 0 : keyCodeOfName(text);
  if (!none && settings.hotkey == 0) framework::Messages(context()).plainMessage("Key not found", "Taste nicht gefunden");
  settings.hotkeyShift = _shift.checked();
  settings.hotkeyCtrl = _Ctrl.checked();
  settings.hotkeyAlt = _Alt.checked();
  const std::string metatool = Metatool.text();
  // Only the first character of the metatool box is kept; loading upper-cases it later.
  settings.metatool = metatool.empty() ? '\0' : metatool[0];
  for (size_t i = 0; i < assignments_.size(); ++i) assignments_[i].enabled = AssignBox.checked(int(i)) ? 1 : 0;
  settings.assignments = assignments_;
  // Values not in the dialog keep the host's current values, because `settings` starts as a copy
  // of them.
  storeKeyboardSettings(host_.store, host_.versionYear, settings);
  // `finish` reloads the host's settings from the store, so the host receives what was stored,
  // including the upper-cased metatool key.
  finish();
  release();
}

// Nothing is stored; `finish` still reloads the settings from the store.
void TOptionsForm::BitBtn1Click() {
  if (editing_) return;
  finish();
  release();
}

void TOptionsForm::finish() {
  // `finished_` stops a second reload and close report when OK or Cancel is followed by `onClose`
  // and by the destructor.
  if (finished_) return;
  finished_ = true;
  host_.settings = loadKeyboardSettings(host_.store, host_.versionYear);
  if (host_.closed) host_.closed();
}

}  // namespace keyboard
