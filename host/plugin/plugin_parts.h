#pragma once
// The pieces of other subsystems that the entry points call at fixed moments.
// Each may be absent; the entry points then skip that step.
#include <cstdint>
#include <functional>

#include "framework/options/program_options.h"

namespace host::plugin {

// A modeless options dialog that waits for the user's next click on any product
// menu item to confirm it (a multi-step command's next step).
class PendingOptionsDialog {
 public:
  virtual ~PendingOptionsDialog() = default;
  // Does what the dialog's OK button does: runs the command with the dialog's values.
  virtual void pressOk() = 0;
};

// The keyboard features: key reassignment, command shortcuts and their hooks.
class KeyboardFeatures {
 public:
  virtual ~KeyboardFeatures() = default;
  // Reads the settings of the settings dialog.
  virtual void loadSettings() = 0;
  // Installs (or reinstalls) the keyboard hooks.
  virtual void installHooks(bool systemWideHookAllowed) = 0;
  // Removes the hooks and closes what they hold.
  virtual void removeHooks() = 0;
  // Whether the hooks are installed now; commands that need them ask first.
  virtual bool hooksInstalled() const = 0;
  // Tells the user that the hooks are not installed.
  virtual void showHookMessage() = 0;
};

// A run that continues with each click on a product menu item, one step at a
// time (the smart explosion of multi-part staves).
class ContinuedRun {
 public:
  virtual ~ContinuedRun() = default;
  virtual bool active() const = 0;
  // One step inside the host edit block the entry point opened; true when the
  // run has finished.
  virtual bool advance() = 0;
  // After the last step: tells the user (status text, refilled dialog, the
  // host's message for hosts before 2004), ends the run and closes its dialog
  // when the user asked for that.
  virtual void finish(int32_t versionYear) = 0;
};

// The print and audio jobs, which take their steps on the plug-in's timer.
class TimerJobs {
 public:
  virtual ~TimerJobs() = default;
  virtual bool running() const = 0;
  virtual void tick() = 0;
};

struct PluginParts {
  // The program options, read silently; empty: the built-in defaults.
  std::function<options::ProgramOptions()> readProgramOptions;
  // Initialises the form framework (hints on, 1000 ms pause, 10000 ms hide pause);
  // called once, at the first invocation, not at load.
  std::function<void()> initialiseForms;
  // Writes the message routines' remembered state ("ShowMessagesV2", "LastAnswersV2").
  std::function<void()> saveMessageState;
  // Opens the staff list manager modally with a start parameter; returns its modal result.
  std::function<int32_t(int32_t startParameter)> staffListManager;
  KeyboardFeatures* keyboard = nullptr;
  ContinuedRun* partDistribution = nullptr;
  TimerJobs* timerJobs = nullptr;
};

}  // namespace host::plugin
