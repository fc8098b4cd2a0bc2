#pragma once
// The keyboard settings the plug-in keeps from load to unload: the browser hotkey
// and metatool key, the keyboard features switch and the key reassignments, read
// from and written to "Software\OSTRALIN".
//
// "ExplorerHotkey": "S"/"s", "C"/"c", "A"/"a" for Shift, Ctrl, Alt, then the key
// code in decimal ("SCa9" is Shift+Ctrl+TAB). "ExplorerMetatool": the key the
// browser assigns. "Assignments2K" ("Assignments" for hosts before 2000): the
// assignment table of key_assignments.h.
#include <cstdint>
#include <string>
#include <vector>

#include "keyboard/key_assignments.h"
#include "platform/settings_store.h"

namespace keyboard {

struct KeyboardSettings {
  int32_t hotkey = 9;  // TAB
  bool hotkeyShift = false, hotkeyCtrl = false, hotkeyAlt = false;
  char metatool = '1';  // 0: none
  bool featuresOn = true;
  std::vector<TAssignment> assignments = defaultAssignments();
  bool missing = false;            // the key or a browser value was not stored
  bool numLockAssigned = false;    // a record remaps NumLock (144)
  bool numLockSpeedyOnly = false;  // ...only within Speedy Entry
  size_t droppedRecords = 0;       // stored records that were not readable
};

// Reads the settings; values that are missing or unreadable keep their defaults.
// Without a NumLock record and without "asknl2k" ("asknl") that value is written
// as "1".
KeyboardSettings loadKeyboardSettings(platform::SettingsStore& store, int32_t versionYear);
// Writes "ExplorerHotkey", "ExplorerMetatool" and the assignment table; false
// when the store refused a value.
bool storeKeyboardSettings(platform::SettingsStore& store, int32_t versionYear, const KeyboardSettings& settings);

// "sca" with S, C, A for the held modifiers, then the decimal key code.
std::string hotkeyText(int32_t code, bool shift, bool ctrl, bool alt);

}  // namespace keyboard
