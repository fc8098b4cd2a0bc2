#pragma once
// The print and audio jobs: one document after another, driven through Finale's
// own menus and dialogs by typed keys, one step per tick of the plug-in's timer,
// watching which window is in front. At most one job of each kind runs; while
// one runs the keyboard features switch is off, and it is restored however the
// job ends (done, cancelled, stopped, or a file that cannot be typed).
//
// A job never works on a document it did not open: it counts Finale's document
// windows before each open and checks that one more is there before it prints,
// saves or closes anything. A file that does not open is skipped with a message.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/kernel/keystrokes.h"
#include "framework/msgbox.h"
#include "host/fx/finale_host.h"
#include "platform/file_system.h"
#include "platform/forms/form.h"
#include "platform/keyboard.h"
#include "platform/window_system.h"

namespace batch {

// What the jobs need from the loaded plug-in.
struct BatchEnvironment {
  host::FinaleHost& fx;
  platform::WindowSystem& windows;
  platform::Keyboard& keyboard;
  platform::FileSystem& files;
  framework::Messages& messages;
  std::function<platform::WindowHandle()> mainWindow;
  std::function<int32_t()> versionYear;
  std::function<int32_t()> language;  // 0 English, 1 German
  std::function<bool()> italianMenus;
  std::function<bool()> frenchMenus;
  // The plug-in's timer (shared with the menu building and continuations).
  std::function<void(uint32_t ms)> startTimer;
  std::function<void()> stopTimer;
  // The keyboard features switch.
  std::function<bool()> featuresSwitch;
  std::function<void(bool on)> setFeaturesSwitch;
};

enum class Pages { both, left, right };

struct PrintOrder {
  std::string folder;
  std::vector<std::pair<std::string, int>> files;  // name, copies
  int pause = 0;                                   // ask every n files; 0 never
  Pages pages = Pages::both;
  bool twoUp = false;
  bool leaveDialogOpenOnce = false;
};

struct AudioOrder {
  std::string folder;
  std::vector<std::string> files;
  bool xml = true;  // MusicXML files are imported; MUS files opened
};

class BatchJobs {
 public:
  // Audio step intervals.
  static constexpr uint32_t kStartMs = 500, kImportMs = 2000, kSaveMs = 1000, kCloseMs = 500;
  // The save-as-audio dialog is given up after this many step-backs.
  static constexpr int kMaxStepBacks = 3;

  explicit BatchJobs(BatchEnvironment environment);

  // Start a job; `dialog` shows the status in its caption. False when one of that kind runs.
  bool startPrint(PrintOrder order, forms::Form* dialog);
  bool startAudio(AudioOrder order, forms::Form* dialog);
  // The dialog goes away (Cancel, close, destroy): its job ends at the next tick.
  void dialogGone(forms::Form* dialog);

  bool printing() const { return print_.has_value(); }
  bool savingAudio() const { return audio_.has_value(); }
  bool running() const { return printing() || savingAudio(); }
  // One tick of the timer while a job runs.
  void tick();
  // What each step did, one line each (for the command-line program and tests).
  const std::vector<std::string>& report() const { return report_; }

 private:
  struct Job {
    forms::Form* dialog = nullptr;
    size_t next = 0;
    int done = 0;
    int step = 0;
    bool leftOpenOnce = false;
    std::string file;
    std::string path;
    bool savedSwitch = true;
    int32_t windowsBefore = 0;
    int stepBacks = 0;
    int askedAt = 0;  // the done-count the pause question was last asked at
    int finaleTicks = 0;  // ticks in a row with a window titled "Finale" in front
    uint32_t interval = kStartMs;
  };

  void openNextPrint();
  void openNextAudio();
  void printStep();
  void audioStep(platform::WindowHandle front);
  // Ends a job: timer off (unless the other job runs), switch restored, caption set.
  void finish(std::optional<Job>& job, const char* caption);
  void restartTimer(Job& job, uint32_t ms);
  bool ownDocumentOpen(const Job& job);
  void skipFile(const Job& job);
  bool refuseUntypeable(std::optional<Job>& job, const std::string& text);
  void note(const std::string& line) { report_.push_back(line); }
  void status(Job& job, const std::string& text);
  bool german() const { return env_.language() == 1; }

  BatchEnvironment env_;
  framework::kernel::Keystrokes keys_;
  std::optional<Job> print_;
  std::optional<Job> audio_;
  PrintOrder printOrder_;
  AudioOrder audioOrder_;
  platform::WindowHandle printDialog_ = 0;
  platform::WindowHandle finaleWindow_ = 0;
  std::vector<std::string> report_;
};

}  // namespace batch
