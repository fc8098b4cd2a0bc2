/*
 * Simulates Finale's own user interface around the plug-in: document windows that follow the
 * host's open documents, a stack of modal dialogs (open, import, print, save audio, prompts,
 * message boxes and timed busy windows), and keyboard navigation of the menu bar. reactToKey
 * routes each key press to the dialog that owns the window, or else to the main window, where an
 * active menu loop, Alt accelerators or Ctrl shortcuts turn it into menu commands; handleCommand
 * then opens the matching dialog. The last dialog in dialogs_ is the modal one, and closing a
 * dialog stops its timer and makes the one below it modal again. Prints and audio saves are
 * recorded in printed_ and audio_.
 */
#include "simhost/session/finale_ui.h"

#include <algorithm>
#include <charconv>
#include <fstream>

#include "simhost/desktop/finale_menu_table.h"
#include "simhost/encoding/cp1252.h"
#include "simhost/files/document_file.h"

namespace simhost {

using platform::KeyMessage;
using platform::MenuHandle;
using platform::MenuItem;
using platform::WindowHandle;
namespace vk = platform::vk;

namespace {

// The print dialog's controls in the order Tab visits them (French and Italian
// dialogs are driven by Tab and Down).
constexpr int kPrintFocusRing = 10;
constexpr int kFocusTwoUpList = 2;
constexpr int kFocusCopies = 5;
constexpr int kFocusPagesList = 7;
// This position lies outside the 0..9 ring, so Tab from this button lands on position 1.
constexpr int kFocusBothPages = 100;  // English/German: the "both" button reached by Alt+G / Alt+U

// The letter after "&" in a caption, upper-cased; 0 without one.
char acceleratorOf(const std::string& caption) {
  const size_t at = caption.find('&');
  // "&File" gives 'F'; a trailing '&', or no '&' at all, gives 0.
  if (at == std::string::npos || at + 1 >= caption.size()) return 0;
  return cp1252::toUpper(caption.substr(at + 1, 1))[0];
}

// A small real WAV file: 0.1 s of silence, 8 kHz, 8 bits, mono.
std::string silentWave() {
  constexpr uint32_t kSamples = 800;
  std::string out;
  const auto put32 = [&out](uint32_t v) {
    // Little-endian, as RIFF requires.
    for (int i = 0; i < 4; ++i) out += char((v >> (8 * i)) & 0xFF);
  };
  const auto put16 = [&out](uint16_t v) {
    out += char(v & 0xFF);
    out += char(v >> 8);
  };
  out += "RIFF";
  // The RIFF size counts everything after its own field: the 36 header bytes that follow plus the
  // 800 data bytes, which makes 844 bytes in all with the first eight.
  put32(36 + kSamples);
  out += "WAVEfmt ";
  put32(16);
  put16(1);     // PCM
  put16(1);     // mono
  put32(8000);  // samples per second
  put32(8000);  // bytes per second
  put16(1);     // block align
  put16(8);     // bits per sample
  out += "data";
  put32(kSamples);
  out.append(kSamples, char(0x80));  // 8-bit silence
  return out;
}

std::string fileNameOf(const std::string& path) {
  // Either separator counts, so both backslash and forward-slash paths work.
  const size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string folderOf(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string withoutExtension(const std::string& name) {
  // Only the last dot goes: "a.b.mus" gives "a.b", and a name without a dot is returned whole.
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace

FinaleUi::FinaleUi(SimDesktop& desktop, VirtualClock& clock, SimHost& host, FinaleMenuBar& menuBar,
                   WindowHandle firstDocumentWindow)
    : desktop_(desktop), clock_(clock), host_(host), menuBar_(menuBar) {
  // The window Finale starts with belongs to the document the host already has in front.
  documentWindows_.emplace_back(host_.frontDocument().id, firstDocumentWindow);
  // The host asks the UI to open files, and the UI redraws its windows and titles whenever the
  // front document changes.
  host_.setDocumentOpener([this](const std::string& path) { return openDocumentFile(path, true); });
  host_.setFrontChanged([this] { frontChanged(); });
}

FinaleUi::~FinaleUi() {
  for (Dialog& dialog : dialogs_)
    if (dialog.timer != 0) clock_.stopTimer(dialog.timer);
  // Both callbacks capture this, so they are cleared before the UI goes.
  host_.setDocumentOpener({});
  host_.setFrontChanged({});
}

std::string FinaleUi::title(const char* english, const char* german, const char* italian, const char* french) const {
  switch (menuBar_.language()) {
    case MenuLanguage::english: return english;
    case MenuLanguage::german: return german;
    case MenuLanguage::italian: return italian;
    case MenuLanguage::french: return french;
  }
  // Reached only for a language value outside the four cases.
  return english;
}

void FinaleUi::pluginsLoaded() {
  pluginsLoaded_ = true;
  // Refreshes at once, so the Window menu can appear now that plug-ins are loaded.
  frontChanged();
}

// ------------------------------------------------------------------ documents

bool FinaleUi::openDocumentFile(const std::string& path, bool showBox) {
  const std::string name = fileNameOf(path);
  // Without a file system, or when readFile gives nothing, content stays empty and the failure box
  // follows.
  std::optional<std::string> content = files_ ? files_->readFile(path, kMaxDocumentBytes) : std::nullopt;
  std::optional<Document> document;
  if (content) {
    try {
      document = documentFromJson(*content, cp1252::toUtf8(name));
    } catch (const DocumentFileError&) {
      document.reset();
    }
  }
  if (!document) {
    if (showBox) showBox_("Finale cannot read the file \"" + name + "\".");
    return false;
  }
  // Finale names the window after the file as it is stored, whatever case was typed.
  return host_.openDocument(std::move(*document), files_->storedName(path).value_or(name), files_->absolute(path)) != 0;
}

void FinaleUi::frontChanged() {
  SimWindows& windows = desktop_.windows();
  const std::vector<SimHost::OpenDocumentInfo> open = host_.openDocuments();
  // Windows of closed documents go; new documents get one on top.
  std::erase_if(documentWindows_, [&](const auto& entry) {
    const bool gone = std::none_of(open.begin(), open.end(), [&](const auto& d) { return d.id == entry.first; });
    if (gone) windows.destroyChild(entry.second);
    return gone;
  });
  const WindowHandle client = windows.findChild(desktop_.mainWindow(), "MDIClient");
  // Walking the list backwards creates the window of the first listed document last.
  for (auto it = open.rbegin(); it != open.rend(); ++it) {
    if (documentWindowOf(it->id) != 0) continue;
    const WindowHandle window = windows.createChild(client, "FinDocument");
    windows.createChild(window, "FinView", menuBar_.versionYear() >= 2000 ? 0xE900 : 50);
    documentWindows_.emplace_back(it->id, window);
  }
  // The main window's title follows the first listed document.
  windows.setTitle(desktop_.mainWindow(), open.empty() ? "Finale" : "Finale - [" + open.front().title + "]");
  // From version year 2008 on, the document Window menu waits until plug-ins are loaded.
  menuBar_.setDocumentWindowMenu(!open.empty() && (menuBar_.versionYear() < 2008 || pluginsLoaded_));
}

WindowHandle FinaleUi::documentWindowOf(int32_t documentId) const {
  for (const auto& [id, window] : documentWindows_)
    if (id == documentId) return window;
  return 0;
}

void FinaleUi::closeFrontDocument(bool ask) {
  if (host_.documentCount() == 0) return;
  // With undo history present, the prompt takes over and the document stays open until the user
  // answers it in dialogKey.
  if (ask && !host_.undoHistory().empty()) {
    Dialog& prompt = pushDialog(Kind::saveChanges, "Finale");
    prompt.field = host_.frontDocument().title;
    return;
  }
  host_.closeFrontDocument();
}

// ------------------------------------------------------------------ dialogs

FinaleUi::Dialog& FinaleUi::pushDialog(Kind kind, std::string windowTitle) {
  // Opening a dialog ends any menu loop in progress.
  leaveMenu();
  Dialog dialog{kind};
  dialog.window = desktop_.windows().createWindow(std::move(windowTitle));
  // The newest dialog becomes the main window's modal one.
  desktop_.windows().setModalDialog(desktop_.mainWindow(), dialog.window);
  dialogs_.push_back(std::move(dialog));
  return dialogs_.back();
}

void FinaleUi::closeDialog(WindowHandle window) {
  auto it = std::find_if(dialogs_.begin(), dialogs_.end(), [&](const Dialog& d) { return d.window == window; });
  // Unknown windows are ignored, so closing twice does nothing.
  if (it == dialogs_.end()) return;
  if (it->timer != 0) clock_.stopTimer(it->timer);
  dialogs_.erase(it);
  desktop_.windows().destroyWindow(window);
  // The dialog below, if there is one, becomes modal and comes to the front; with none left, the
  // main window is free.
  desktop_.windows().setModalDialog(desktop_.mainWindow(), dialogs_.empty() ? 0 : dialogs_.back().window);
  if (!dialogs_.empty()) desktop_.windows().bringToForeground(dialogs_.back().window);
}

FinaleUi::Dialog* FinaleUi::dialogOf(WindowHandle window) {
  for (Dialog& dialog : dialogs_)
    if (dialog.window == window) return &dialog;
  return nullptr;
}

std::string FinaleUi::dialogTitle() const {
  return dialogs_.empty() ? std::string() : desktop_.windows().windowTitle(dialogs_.back().window);
}

void FinaleUi::showBox_(const std::string& text) {
  Dialog& box = pushDialog(Kind::messageBox, "Finale");
  box.field = text;
}

void FinaleUi::busyWindow(const std::string& windowTitle, uint32_t ms, std::function<void()> done) {
  Dialog& busy = pushDialog(Kind::busy, windowTitle);
  const WindowHandle window = busy.window;
  // The lambda captures the window handle rather than the Dialog and looks the dialog up again
  // when the timer fires. The timer is stopped and zeroed first so that closeDialog does not stop
  // it again, and done runs before the busy window closes.
  busy.timer = clock_.startTimer(ms, [this, window, done = std::move(done)] {
    if (Dialog* dialog = dialogOf(window)) {
      clock_.stopTimer(dialog->timer);
      dialog->timer = 0;
    }
    if (done) done();
    closeDialog(window);
  });
}

std::optional<char> FinaleUi::characterOf(uint8_t key, bool shift) {
  // A reverse lookup over printable ASCII through the keyboard layout: the result is the first
  // character that this key types with this shift state.
  for (int c = 32; c < 127; ++c) {
    const std::optional<platform::KeyStroke> stroke = desktop_.keyboard().keyForCharacter(char(c));
    if (stroke && stroke->key == key && stroke->shift == shift) return char(c);
  }
  return std::nullopt;
}

void FinaleUi::dialogKey(Dialog& dialog, const KeyMessage& key) {
  SimKeyboard& keyboard = desktop_.keyboard();
  const bool alt = keyboard.isKeyDown(vk::alt);
  const bool ctrl = keyboard.isKeyDown(vk::control);
  const uint8_t k = key.virtualKey;
  if (k == vk::shift || k == vk::control || k == vk::alt) return;
  // Busy windows ignore every key, Escape included, and close only when their timer fires.
  if (dialog.kind == Kind::busy) return;
  if (k == vk::escape) {
    closeDialog(dialog.window);
    return;
  }
  // With Alt or Ctrl held, a key types nothing.
  const std::optional<char> typed = alt || ctrl ? std::nullopt : characterOf(k, keyboard.isKeyDown(vk::shift));
  switch (dialog.kind) {
    case Kind::open:
    case Kind::importXml:
    case Kind::saveAudio: {
      if (k == vk::enter) {
        // Copied because closeDialog erases the Dialog this reference names.
        const std::string field = dialog.field;
        const Kind kind = dialog.kind;
        if (kind == Kind::saveAudio) {
          confirmAudioTarget(dialog);
          return;
        }
        closeDialog(dialog.window);
        // An empty field only closes the dialog.
        if (!field.empty()) openDocumentFile(field, true);
        (void)kind;
      } else if (k == vk::backspace) {
        // A selected field is replaced as a whole: Backspace clears it, and a typed character
        // starts it anew.
        if (dialog.fieldSelected) dialog.field.clear();
        else if (!dialog.field.empty()) dialog.field.pop_back();
        dialog.fieldSelected = false;
      } else if (typed) {
        if (dialog.fieldSelected) dialog.field.clear();
        dialog.fieldSelected = false;
        dialog.field += *typed;
      }
      return;
    }
    case Kind::print: printDialogKey(dialog, k, alt); return;
    case Kind::overwrite: {
      if (!typed) return;
      const char answer = char(std::tolower(static_cast<unsigned char>(*typed)));
      const std::string target = dialog.target;
      // Any of y, j, s or o confirms; n closes only this prompt and leaves the save dialog open,
      // and other keys do nothing.
      if (answer == 'y' || answer == 'j' || answer == 's' || answer == 'o') {
        closeDialog(dialog.window);
        // The save dialog under the prompt goes too.
        for (Dialog& other : dialogs_)
          if (other.kind == Kind::saveAudio) {
            // The loop stops right after closing, because closing erases from dialogs_.
            closeDialog(other.window);
            break;
          }
        writeAudio(target);
      } else if (answer == 'n') {
        closeDialog(dialog.window);
      }
      return;
    }
    case Kind::saveChanges: {
      if (!typed) return;
      const char answer = char(std::tolower(static_cast<unsigned char>(*typed)));
      // Any other key leaves the prompt open.
      if (answer != 'n' && answer != 'y' && answer != 'j') return;
      closeDialog(dialog.window);
      // Saving writes nothing the session keeps: the document closes either way.
      host_.closeFrontDocument();
      return;
    }
    case Kind::messageBox:
    case Kind::warning:
      // Message boxes and warnings close on Enter or Space, as well as on Escape.
      if (k == vk::enter || k == vk::space) closeDialog(dialog.window);
      return;
    case Kind::busy: return;
  }
}

void FinaleUi::printDialogKey(Dialog& dialog, uint8_t k, bool alt) {
  const bool german = menuBar_.language() == MenuLanguage::german;
  const bool ring = menuBar_.language() == MenuLanguage::italian || menuBar_.language() == MenuLanguage::french;
  PrintedJob& settings = dialog.settings;
  if (k == vk::enter) {
    startPrint(dialog);
    return;
  }
  if (alt) {
    // With Alt held, the virtual key code is the upper-case letter or the digit itself.
    const char letter = char(k);
    const auto is = [&](char english, char germanLetter) { return letter == (german ? germanLetter : english); };
    // Italian and French dialogs answer only Alt+C and Alt+1/2; English uses C, O, Y and G, and
    // German uses K, L, R and U.
    if (ring ? letter == 'C' : is('C', 'K')) {
      dialog.focus = kFocusCopies;
      dialog.fieldSelected = true;
    } else if (!ring && is('O', 'L')) {
      settings.pages = PrintedJob::Pages::left;
    } else if (!ring && is('Y', 'R')) {
      settings.pages = PrintedJob::Pages::right;
    } else if (!ring && is('G', 'U')) {
      // Alt+G or Alt+U only focuses the button; Space then picks both pages.
      dialog.focus = kFocusBothPages;
    } else if (letter == '2') {
      settings.twoUp = true;
    } else if (letter == '1') {
      settings.twoUp = false;
    }
    return;
  }
  if (k == vk::tab) {
    // Stops 0..9 cycle, with 9 wrapping to 0; from kFocusBothPages (100 % 10 = 0), Tab lands on 1.
    // Landing on the copies field selects its text.
    dialog.focus = (dialog.focus % kPrintFocusRing + 1) % kPrintFocusRing;
    dialog.fieldSelected = dialog.focus == kFocusCopies;
    return;
  }
  if (k == vk::space && dialog.focus == kFocusBothPages) {
    settings.pages = PrintedJob::Pages::both;
    return;
  }
  if (k == vk::down || k == vk::up) {
    const int step = k == vk::down ? 1 : -1;
    // The pages list is clamped to its three choices rather than wrapping; in the two-up list,
    // Down turns two-up on and Up turns it off.
    if (dialog.focus == kFocusPagesList) settings.pages = PrintedJob::Pages(std::clamp(int(settings.pages) + step, 0, 2));
    if (dialog.focus == kFocusTwoUpList) settings.twoUp = step > 0;
    return;
  }
  // All other keys type only into the copies field.
  if (dialog.focus != kFocusCopies) return;
  if (k == vk::backspace) {
    if (dialog.fieldSelected) dialog.field.clear();
    else if (!dialog.field.empty()) dialog.field.pop_back();
    dialog.fieldSelected = false;
  } else if (const std::optional<char> typed = characterOf(k, desktop_.keyboard().isKeyDown(vk::shift))) {
    if (dialog.fieldSelected) dialog.field.clear();
    dialog.fieldSelected = false;
    dialog.field += *typed;
  }
}

void FinaleUi::startPrint(Dialog& dialog) {
  PrintedJob job = dialog.settings;
  int copies = 0;
  const auto [end, error] = std::from_chars(dialog.field.data(), dialog.field.data() + dialog.field.size(), copies);
  // Only a whole, positive number counts: "3" gives 3, while "", "0" or "3x" print one copy.
  job.copies = error == std::errc() && end == dialog.field.data() + dialog.field.size() && copies > 0 ? copies : 1;
  job.document = host_.frontDocument().title;
  // Settings and copies are taken before the dialog is erased.
  closeDialog(dialog.window);
  printed_.push_back(job);
  // The failAtJob_-th recorded job is withdrawn, and a printer warning is shown instead of the
  // busy window.
  if (failAtJob_ > 0 && int(printed_.size()) == failAtJob_) {
    printed_.pop_back();
    Dialog& warning = pushDialog(Kind::warning, "Warning");
    warning.field = "The printer reported an error.";
    return;
  }
  // The busy time grows with the number of copies, capped at 100 copies.
  busyWindow("Printing", kPrintMsPerCopy * uint32_t(std::min(job.copies, 100)), {});
}

void FinaleUi::confirmAudioTarget(Dialog& dialog) {
  const std::string document = host_.frontDocument().path;
  // Without a document path, the folder is the current directory: appending a dummy \x file name
  // lets folderOf strip it back off.
  std::string folder = folderOf(document.empty() ? files_->currentDirectory() + "\\x" : document);
  dialog.target = folder + "\\" + dialog.field + ".wav";
  // With audioFolder_ set, both this check and the later write use that real folder; otherwise
  // they use the session's file system at the target path.
  const bool exists =
      (audioFolder_ && std::filesystem::exists(*audioFolder_ / std::filesystem::u8path(cp1252::toUtf8(dialog.field + ".wav")))) ||
      (!audioFolder_ && files_->fileExists(dialog.target));
  if (exists) {
    // The save dialog stays under the prompt, and dialogKey closes both when the user confirms.
    Dialog& prompt = pushDialog(Kind::overwrite, title("Confirm Save As", "Speichern unter best\xE4tigen",
                                                      "Conferma salvataggio", "Confirmer l'enregistrement"));
    prompt.target = dialog.target;
    return;
  }
  const std::string target = dialog.target;
  closeDialog(dialog.window);
  writeAudio(target);
}

void FinaleUi::writeAudio(const std::string& target) {
  const std::string document = host_.frontDocument().title;
  // The title is captured now, so the saved audio names the document that was in front when the
  // save began.
  busyWindow("Rendering", kRenderAudioMs, [this, target, document] {
    SavedAudio saved{document, target, std::nullopt};
    const std::string wave = silentWave();
    std::optional<std::filesystem::path> real =
        audioFolder_ ? std::optional(*audioFolder_ / std::filesystem::u8path(cp1252::toUtf8(fileNameOf(target))))
                     : (files_ ? files_->realPath(target) : std::nullopt);
    if (real) {
      std::ofstream out(*real, std::ios::binary | std::ios::trunc);
      out << wave;
      // written stays empty unless the real file was written without a stream error; the file
      // system copy is added either way when a file system exists.
      if (out.good()) saved.written = real;
    }
    if (files_) files_->addFile(target, wave);
    audio_.push_back(std::move(saved));
  });
}

// ------------------------------------------------------------------ the menu bar by keys

void FinaleUi::leaveMenu() { menu_ = MenuState{}; }

void FinaleUi::openPopup(MenuHandle popup) {
  SimMenus& menus = desktop_.menus();
  // The new popup highlights its first item that is not a separator, or -1 when it has none.
  menu_.open.push_back(popup);
  int first = -1;
  for (int i = 0; i < menus.itemCount(popup) && first < 0; ++i)
    if (menus.itemAt(popup, i)->kind != MenuItem::Kind::separator) first = i;
  menu_.highlighted.push_back(first);
}

void FinaleUi::moveInPopup(int step) {
  SimMenus& menus = desktop_.menus();
  const MenuHandle popup = menu_.open.back();
  const int count = menus.itemCount(popup);
  int& at = menu_.highlighted.back();
  for (int tries = 0; tries < count; ++tries) {
    // The index wraps both ways, with the double modulo keeping negatives in range: step 1 from
    // the last of five items gives 0. There are at most count tries, so an all-separator popup
    // leaves the loop and an empty one never enters it.
    at = ((at + step) % count + count) % count;
    if (menus.itemAt(popup, at)->kind != MenuItem::Kind::separator) return;
  }
}

void FinaleUi::chooseHighlighted() {
  SimMenus& menus = desktop_.menus();
  const int at = menu_.highlighted.back();
  // -1 means the popup has nothing to choose.
  if (at < 0) return;
  const MenuItem item = *menus.itemAt(menu_.open.back(), at);
  // Choosing a submenu item opens it as a cascade instead of ending the menu loop.
  if (item.kind == MenuItem::Kind::popup) {
    openPopup(item.submenu);
    return;
  }
  leaveMenu();
  // As on Windows: the menu loop ends, then the window gets the command.
  desktop_.windows().postCommand(desktop_.mainWindow(), item.commandId);
}

bool FinaleUi::chooseByLetter(char letter) {
  SimMenus& menus = desktop_.menus();
  const MenuHandle popup = menu_.open.back();
  for (int i = 0; i < menus.itemCount(popup); ++i) {
    // The first item whose accelerator matches is chosen, whether submenu or command; no match
    // leaves the highlight where it was.
    if (acceleratorOf(menus.itemAt(popup, i)->caption) != letter) continue;
    menu_.highlighted.back() = i;
    chooseHighlighted();
    return true;
  }
  return false;
}

void FinaleUi::menuKey(const KeyMessage& key) {
  SimMenus& menus = desktop_.menus();
  const MenuHandle bar = menus.menuBar(desktop_.mainWindow());
  const int topCount = menus.itemCount(bar);
  const auto openTop = [&](int top) {
    // The index wraps, so Left on the first menu opens the last one and Right on the last opens
    // the first.
    menu_.top = (top % topCount + topCount) % topCount;
    menu_.open.clear();
    menu_.highlighted.clear();
    const MenuItem item = *menus.itemAt(bar, menu_.top);
    if (item.kind == MenuItem::Kind::popup) openPopup(item.submenu);
  };
  const uint8_t k = key.virtualKey;
  if (k == vk::shift || k == vk::control || k == vk::alt) return;
  if (k == vk::escape || k == vk::f10) {
    // Escape closes one popup level; Escape with none open, or F10, ends the menu loop.
    if (k == vk::escape && !menu_.open.empty()) {
      menu_.open.pop_back();
      menu_.highlighted.pop_back();
    } else {
      leaveMenu();
    }
    return;
  }
  if (menu_.open.empty()) {
    // At bar level only the top index moves; Down or Enter opens that menu, and Up opens it with
    // its last choosable item highlighted.
    if (k == vk::left || k == vk::right) menu_.top = ((menu_.top + (k == vk::right ? 1 : -1)) % topCount + topCount) % topCount;
    else if (k == vk::down || k == vk::enter) openTop(menu_.top);
    else if (k == vk::up) {
      openTop(menu_.top);
      if (!menu_.open.empty()) moveInPopup(-1);
    } else if (k >= '0' && k <= 'Z') {
      for (int i = 0; i < topCount; ++i)
        if (acceleratorOf(menus.itemAt(bar, i)->caption) == char(k)) {
          openTop(i);
          return;
        }
    }
    return;
  }
  const int at = menu_.highlighted.back();
  const std::optional<MenuItem> item = at >= 0 ? menus.itemAt(menu_.open.back(), at) : std::nullopt;
  if (k == vk::down) moveInPopup(1);
  else if (k == vk::up) moveInPopup(-1);
  else if (k == vk::enter) chooseHighlighted();
  else if (k == vk::right) {
    // Right opens a highlighted submenu, or else moves to the next menu of the bar; Left closes a
    // cascade, or else moves to the previous menu.
    if (item && item->kind == MenuItem::Kind::popup) openPopup(item->submenu);
    else openTop(menu_.top + 1);
  } else if (k == vk::left) {
    if (menu_.open.size() > 1) {
      menu_.open.pop_back();
      menu_.highlighted.pop_back();
    } else {
      openTop(menu_.top - 1);
    }
  } else if (k >= '0' && k <= 'Z') {
    chooseByLetter(char(k));
  }
}

bool FinaleUi::mainWindowKey(const KeyMessage& key) {
  SimKeyboard& keyboard = desktop_.keyboard();
  const bool ctrl = keyboard.isKeyDown(vk::control);
  const bool alt = keyboard.isKeyDown(vk::alt);
  const bool shift = keyboard.isKeyDown(vk::shift);
  const uint8_t k = key.virtualKey;
  if (menu_.active) {
    menuKey(key);
    return true;
  }
  // F10 alone activates the bar at its first menu without opening it.
  if (k == vk::f10 && !ctrl && !alt && !shift) {
    menu_.active = true;
    menu_.top = 0;
    return true;
  }
  if (alt && !ctrl && k >= '0' && k <= 'Z') {
    SimMenus& menus = desktop_.menus();
    const MenuHandle bar = menus.menuBar(desktop_.mainWindow());
    for (int i = 0; i < menus.itemCount(bar); ++i) {
      if (acceleratorOf(menus.itemAt(bar, i)->caption) != char(k)) continue;
      menu_.active = true;
      menu_.top = i;
      // An Alt accelerator activates the bar and opens the matching menu through a synthetic Down;
      // with no match, the key is left unhandled.
      menuKey(KeyMessage{vk::down, 0});
      return true;
    }
    return false;
  }
  // Shortcuts need Ctrl alone: Ctrl+O, Ctrl+P and Ctrl+W run the Open, Print and Close commands.
  if (!ctrl || alt || shift) return false;
  switch (k) {
    case 'O': return handleCommand(finale_menus::kFileOpenCommand);
    case 'P': return handleCommand(finale_menus::kFilePrintCommand);
    case 'W': return handleCommand(finale_menus::kFileCloseCommand);
    default: return false;
  }
}

bool FinaleUi::reactToKey(WindowHandle window, const KeyMessage& key) {
  // Key releases are never handled, and a dialog takes every key pressed in its window.
  if (key.isRelease()) return false;
  if (Dialog* dialog = dialogOf(window)) {
    dialogKey(*dialog, key);
    return true;
  }
  if (window == desktop_.mainWindow()) return mainWindowKey(key);
  return false;
}

bool FinaleUi::handleCommand(int32_t commandId) {
  switch (commandId) {
    case finale_menus::kFileOpenCommand:
      pushDialog(Kind::open, title("Open", "\xD6" "ffnen", "Apri", "Ouvrir"));
      return true;
    case finale_menus::kImportMusicXmlCommand:
      pushDialog(Kind::importXml, title("Import MusicXML", "MusicXML importieren", "Importa MusicXML", "Importer MusicXML"));
      return true;
    case finale_menus::kFilePrintCommand: {
      // Print and Save As Audio do nothing without a document but still count as handled.
      if (host_.documentCount() == 0) return true;
      Dialog& dialog = pushDialog(Kind::print, title("Print Score", "Drucken", "Stampa la partitura", "Imprimer la partition"));
      // The copies field starts at one copy.
      dialog.field = "1";
      return true;
    }
    case finale_menus::kFileCloseCommand: closeFrontDocument(true); return true;
    case finale_menus::kSaveAsAudioCommand: {
      if (host_.documentCount() == 0) return true;
      Dialog& dialog = pushDialog(Kind::saveAudio, title("Save As Audio File", "Als Audiodatei speichern",
                                                         "Salva come file Audio", "Enregistrer comme fichier Audio"));
      // The field is prefilled with the document title minus its extension and selected, so typing
      // replaces it.
      dialog.field = withoutExtension(host_.frontDocument().title);
      dialog.fieldSelected = true;
      return true;
    }
    // Any other command is not handled here.
    default: return false;
  }
}

}  // namespace simhost
