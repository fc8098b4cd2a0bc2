#pragma once
// The main keyboard handler: it sees every key message of Finale's user-interface
// thread before Finale does and decides whether the key passes or is swallowed.
// In this order: keys the plug-in typed itself pass (pass counter, synthesised
// NumLock); nothing happens during an invocation or before the plug-in has a menu
// command; only Finale's main window and six of its palettes count; a pending
// continuation takes keypad plus; then F1-F12 from the Playback Controls, the
// browser hotkey, the command shortcuts and the key reassignments.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "framework/options/program_options.h"
#include "keyboard/keyboard_settings.h"
#include "platform/handles.h"
#include "platform/keyboard.h"
#include "platform/keyboard_hook.h"
#include "platform/window_system.h"

namespace keyboard {

// Kernel codes the shortcuts prepare.
inline constexpr int32_t kMakeLongerCode = 104;
inline constexpr int32_t kExpandCode = 118;
inline constexpr int32_t kCompressCode = 119;
inline constexpr int32_t kAlignDynamicsCode = 129;
inline constexpr int32_t kCrossStaffCode = 185;
// Option slots the shortcuts set.
inline constexpr int kSpacingAmountSlot = 0;    // 104, 118, 119
inline constexpr int kMakeLongerModeSlot = 2;   // 104: 0 beginning, 1 selection, 2 end
inline constexpr int kAlignMoveSlot = 4;        // 129: move vertically
inline constexpr int kCrossStaffDirectionSlot = 0;  // 185: 1 down, 0 up

// Interval of the batch timer when a continuation key is pressed.
inline constexpr uint32_t kContinuationIntervalMs = 50;

// Titles of Finale's windows other than its main window whose keys count as Finale's.
inline constexpr std::array<const char*, 6> kFinalePaletteTitles{
    "Playback Controls", "Main Tool Palette", "Smart Shape Palette", "Special Tools Palette",
    "Simple Entry Palette", "Instrument List"};

// What the handler needs of the loaded plug-in.
class KeyboardHost {
 public:
  virtual ~KeyboardHost() = default;
  // An invocation of the plug-in is in progress.
  virtual bool invocationInProgress() = 0;
  // Builds the product menu unless it is built.
  virtual void insertMenuItems() = 0;
  // Finale's command identifier of the plug-in's first menu item; 0 before Finale gave one.
  virtual int32_t pluginCommandId() = 0;
  virtual platform::WindowHandle mainWindow() = 0;
  // The document has a selection now.
  virtual bool hasSelection() = 0;
  // Finale's front document window shows a Speedy Entry frame.
  virtual bool speedyEntryActive() = 0;
  // The part distribution waits for its continuation key.
  virtual bool continuationPending() = 0;
  // Starts the batch timer with this interval.
  virtual void startBatchTimer(uint32_t intervalMs) = 0;
  // Prepares `code` with its stored options, the given slots changed, for the next invocation.
  virtual void prepareCommand(int32_t code, const std::vector<std::pair<int, int32_t>>& slots) = 0;
  // Asks the user to confirm the key; true for OK.
  virtual bool confirmKey(const std::string& keyName) = 0;
  virtual const options::ProgramOptions& programOptions() = 0;
};

class TKeyHandler {
 public:
  TKeyHandler(KeyboardHost& host, platform::Keyboard& keys, platform::WindowSystem& windows,
              const KeyboardSettings& settings, bool ntPlatform)
      : host_(host), keys_(keys), windows_(windows), settings_(settings), nt_(ntPlatform) {}

  // True: swallow the key.
  bool handle(const platform::KeyMessage& key);

  int passCount() const { return passCount_; }
  bool numLockToggleBack() const { return toggleBack_; }
  const platform::KeyMessage& lastKey() const { return last_; }

 private:
  bool finaleWindowInFront(bool& playbackControls);
  bool shortcut(uint8_t key, bool shift, bool ctrl, bool alt);
  bool reassign(const platform::KeyMessage& key, bool shift, bool ctrl, bool alt);
  void typeReplacement(const TAssignment& record, bool shift, bool ctrl, bool alt);
  // Types a press and a release that this handler lets pass.
  void typeOwnKey(uint8_t key);
  void send(uint8_t key, platform::KeyDirection direction);
  // Swallows the key; after a press its release is swallowed too.
  bool swallow(const platform::KeyMessage& key);

  KeyboardHost& host_;
  platform::Keyboard& keys_;
  platform::WindowSystem& windows_;
  const KeyboardSettings& settings_;
  bool nt_;
  int passCount_ = 0;
  bool toggleBack_ = false;
  platform::KeyMessage last_;
  std::array<bool, 256> swallowRelease_{};  // a swallowed press whose release goes too
};

}  // namespace keyboard
