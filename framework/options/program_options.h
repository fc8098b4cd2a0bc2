#pragma once
// The program options (option block of variant 21 `Options`), read silently at
// start-up and again whenever the settings dialog stores new ones.
#include <cstdint>

#include "framework/options/option_types.h"

namespace options {

class OptionReader;

inline constexpr int kProgramOptionsVariant = 21;

class ProgramOptions {
 public:
  // The built-in defaults, in force until the stored options have been read.
  ProgramOptions();
  explicit ProgramOptions(const OptionValues& values) : values_(values) {}

  bool autoUpdateLayout() const { return on(0); }            // FX_UpdateLayout before the staff list manager
  int32_t alignHotkeyStep() const { return value(1); }       // EVPU per `AlignDynamics` hotkey
  int32_t spacingHotkeyStep() const { return value(2); }     // EVPU per spacing hotkey
  bool spacingHotkeysAddSpace() const { return on(3); }      // `MakeLonger` rather than `Expand`/`Compress`
  bool allowSecondMonitor() const { return on(4); }          // forms need not stay on the primary screen
  bool rehookEveryInvocation() const { return on(5); }       // reinstall the keyboard hooks after each invocation
  bool menuInMenuBar() const { return on(6); }               // product menu in the menu bar, not the plug-ins menu
  int32_t selectionListHeight() const;                       // pixels; 205 when outside 100..1000
  bool avoidSystemWideHook() const { return on(8); }         // no system-wide keyboard hook

  const OptionValues& values() const { return values_; }

 private:
  bool on(int index) const { return values_[static_cast<size_t>(index)].value != 0; }
  int32_t value(int index) const { return values_[static_cast<size_t>(index)].value; }

  OptionValues values_;
};

// Reads the program options silently (preset 1), storing their state as every silent
// read does.
ProgramOptions readProgramOptions(OptionReader& reader);

}  // namespace options
