#pragma once
// What Finale's own windows do with the keys and menu commands that reach them
// in the replacement host: several open documents (each a document window in
// the MDI client, the front one named in the main window's title), the menu bar
// driven by keys, and Finale's dialogs as titled windows taking keys: open,
// import MusicXML, print (with a printer that logs every job), save as audio
// (writing a small WAV file) with its overwrite prompt, "save changes?", and
// the message box titled "Finale" for a file that cannot be read. Printing and
// rendering audio take virtual time, shown by a window in front meanwhile.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "platform/keyboard_hook.h"
#include "simhost/desktop/finale_menu_bar.h"
#include "simhost/desktop/sim_desktop.h"
#include "simhost/fx/sim_host.h"
#include "simhost/system/fake_files.h"
#include "simhost/system/virtual_clock.h"

namespace simhost {

// One job the printer took.
struct PrintedJob {
  std::string document;  // the document window's title
  int copies = 1;
  enum class Pages { both, left, right } pages = Pages::both;
  bool twoUp = false;
  bool operator==(const PrintedJob&) const = default;
};

// One audio file Finale wrote.
struct SavedAudio {
  std::string document;
  std::string path;  // Windows-1252, in the session's file system
  std::optional<std::filesystem::path> written;  // the real file, when the folder is a real one
};

class FinaleUi {
 public:
  // Time Finale takes: per printed copy, and to render an audio file.
  static constexpr uint32_t kPrintMsPerCopy = 400;
  static constexpr uint32_t kRenderAudioMs = 1500;
  // The largest document file Finale reads.
  static constexpr size_t kMaxDocumentBytes = 64u << 20;

  FinaleUi(SimDesktop& desktop, VirtualClock& clock, SimHost& host, FinaleMenuBar& menuBar,
           platform::WindowHandle firstDocumentWindow);
  ~FinaleUi();
  FinaleUi(const FinaleUi&) = delete;
  FinaleUi& operator=(const FinaleUi&) = delete;

  // The file system documents are read from and audio files written to.
  void setFiles(FakeFileSystem* files) { files_ = files; }
  // Audio files go into this real folder instead of beside their document.
  void setAudioFolder(std::optional<std::filesystem::path> folder) { audioFolder_ = std::move(folder); }
  // The n-th print job from now (1 = the next) fails: a "Warning" window opens instead.
  void failPrintJob(int n) { failAtJob_ = int(printed_.size()) + n; }
  // Plug-ins are loaded: from 2008 on Finale now shows its first document maximised.
  void pluginsLoaded();

  // Reads the document file and opens it in front; false (nothing opens) when it
  // cannot be read, and then with `showBox` the message box titled "Finale".
  bool openDocumentFile(const std::string& path, bool showBox);

  // A key that reached one of Finale's windows; true when Finale used it.
  bool reactToKey(platform::WindowHandle window, const platform::KeyMessage& key);
  // Finale's own menu commands the UI handles; true when it did.
  bool handleCommand(int32_t commandId);

  const std::vector<PrintedJob>& printerLog() const { return printed_; }
  const std::vector<SavedAudio>& audioLog() const { return audio_; }
  bool menuActive() const { return menu_.active; }
  // The title of the dialog in front of Finale's main window, empty when none.
  std::string dialogTitle() const;
  // The document windows, front first (MDI children of class "FinDocument").
  platform::WindowHandle documentWindowOf(int32_t documentId) const;

 private:
  enum class Kind { open, importXml, print, saveAudio, overwrite, saveChanges, messageBox, warning, busy };
  struct Dialog {
    Kind kind;
    platform::WindowHandle window = 0;
    std::string field;
    bool fieldSelected = false;  // the next character replaces the field
    int focus = 0;               // print dialog: the control with the focus
    PrintedJob settings;
    std::string target;          // save as audio: the file to write
    platform::TimerId timer = 0; // busy windows close when it fires
  };
  struct MenuState {
    bool active = false;
    int top = 0;                    // highlighted top-level position
    std::vector<platform::MenuHandle> open;  // popups open, outermost first
    std::vector<int> highlighted;            // the highlighted item in each
  };

  Dialog& pushDialog(Kind kind, std::string title);
  void closeDialog(platform::WindowHandle window);
  Dialog* dialogOf(platform::WindowHandle window);
  void dialogKey(Dialog& dialog, const platform::KeyMessage& key);
  void printDialogKey(Dialog& dialog, uint8_t key, bool alt);
  void menuKey(const platform::KeyMessage& key);
  bool mainWindowKey(const platform::KeyMessage& key);
  void leaveMenu();
  void openPopup(platform::MenuHandle popup);
  void moveInPopup(int step);
  void chooseHighlighted();
  bool chooseByLetter(char letter);
  void startPrint(Dialog& dialog);
  void confirmAudioTarget(Dialog& dialog);
  void writeAudio(const std::string& target);
  void busyWindow(const std::string& title, uint32_t ms, std::function<void()> done);
  void closeFrontDocument(bool ask);
  void frontChanged();
  void showBox_(const std::string& text);
  std::optional<char> characterOf(uint8_t key, bool shift);
  std::string title(const char* english, const char* german, const char* italian, const char* french) const;

  SimDesktop& desktop_;
  VirtualClock& clock_;
  SimHost& host_;
  FinaleMenuBar& menuBar_;
  FakeFileSystem* files_ = nullptr;
  std::optional<std::filesystem::path> audioFolder_;
  std::vector<Dialog> dialogs_;  // back to front
  MenuState menu_;
  std::vector<PrintedJob> printed_;
  std::vector<SavedAudio> audio_;
  int failAtJob_ = 0;
  bool pluginsLoaded_ = false;
  std::vector<std::pair<int32_t, platform::WindowHandle>> documentWindows_;  // document id → window
};

}  // namespace simhost
