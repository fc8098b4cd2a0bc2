/*
 * Converts the keyboard settings between `KeyboardSettings` and the text values of the settings
 * store. Loading reads the hotkey, the metatool key and the assignment table, and parses the
 * hotkey text with `hotkeyCode`. Storing writes the same three values, and `hotkeyText` builds the
 * text that loading parses back, so a stored hotkey reads back unchanged.
 */
#include "keyboard/keyboard_settings.h"

#include <cctype>
#include <cstdint>
#include <optional>

#include "framework/options/registry_values.h"

namespace keyboard {
namespace {

namespace reg = options::registry;
// The key code that each loaded record is checked against to set the two NumLock flags.
constexpr uint16_t kNumLock = 144;

// Characters 4 to 13 as a decimal number; anything else, and a number too large
// for a key code's 32 bits, gives the default.
int32_t hotkeyCode(const std::string& text) {
  // Three or fewer characters hold no digits, so "sca" alone gives 9. Parsing stops at the first
  // non-digit, so "SCa12x" gives 12. At most ten digits are read, and an int64 holds these without
  // overflow until the INT32_MAX check.
  if (text.size() <= 3) return 9;
  const std::string digits = text.substr(3, 10);
  int64_t code = 0;
  size_t used = 0;
  for (char c : digits) {
    if (!std::isdigit(static_cast<unsigned char>(c))) break;
    code = code * 10 + (c - '0');
    ++used;
  }
  return used == 0 || code > INT32_MAX ? 9 : int32_t(code);
}

}  // namespace

// Example: code 9 with Shift and Ctrl gives "SCa9". The three letters sit at positions 0 to 2,
// which loading tests, and the digits start at position 3, where `hotkeyCode` reads them.
std::string hotkeyText(int32_t code, bool shift, bool ctrl, bool alt) {
  std::string text = "sca";
  if (shift) text[0] = 'S';
  if (ctrl) text[1] = 'C';
  if (alt) text[2] = 'A';
  return text + std::to_string(code);
}

KeyboardSettings loadKeyboardSettings(platform::SettingsStore& store, int32_t versionYear) {
  KeyboardSettings settings;
  const std::optional<std::string> hotkey = store.readText(reg::kSettingsKey, reg::kExplorerHotkey);
  if (hotkey) {
    // Each flag needs its exact capital letter at its own position; a text too short to reach that
    // position leaves the flag off.
    settings.hotkeyShift = !hotkey->empty() && (*hotkey)[0] == 'S';
    settings.hotkeyCtrl = hotkey->size() > 1 && (*hotkey)[1] == 'C';
    settings.hotkeyAlt = hotkey->size() > 2 && (*hotkey)[2] == 'A';
    settings.hotkey = hotkeyCode(*hotkey);
  } else {
    settings.missing = true;
  }
  const std::optional<std::string> metatool = store.readText(reg::kSettingsKey, reg::kExplorerMetatool);
  if (metatool) {
    // The metatool key is upper-cased on load, so a lower-case key stored by the form reads back
    // as its capital. An empty value gives '\0', which means none.
    settings.metatool =
        metatool->empty() ? '\0' : static_cast<char>(std::toupper(static_cast<unsigned char>((*metatool)[0])));
  } else {
    settings.missing = true;
  }

  const std::optional<std::string> table =
      store.readText(reg::kSettingsKey, reg::assignmentsValueName(versionYear));
  const AssignmentTable decoded = decodeAssignmentTable(table.value_or(std::string()));
  settings.featuresOn = decoded.switchOn;
  settings.assignments = decoded.records;
  settings.droppedRecords = decoded.dropped;
  // If several records remap NumLock, the last one decides `numLockSpeedyOnly`.
  for (const TAssignment& record : settings.assignments) {
    if (record.key != kNumLock) continue;
    settings.numLockAssigned = true;
    settings.numLockSpeedyOnly = record.speedyOnly();
  }

  // Nothing in the plug-in asks the NumLock question; the value only marks that
  // the question's set-up has been done, as it always was.
  const std::string_view asked = reg::numLockAskedValueName(versionYear);
  if (!settings.numLockAssigned && !store.readText(reg::kSettingsKey, asked)) store.writeText(reg::kSettingsKey, asked, "1");
  return settings;
}

bool storeKeyboardSettings(platform::SettingsStore& store, int32_t versionYear, const KeyboardSettings& settings) {
  // Each write runs before its `&& ok`, so a refused value does not stop the later writes; the
  // result is false if any write failed.
  bool ok = store.writeText(reg::kSettingsKey, reg::kExplorerHotkey,
                            hotkeyText(settings.hotkey, settings.hotkeyShift, settings.hotkeyCtrl, settings.hotkeyAlt));
  // '\0' (no metatool key) is written as an empty text, which loading turns back into '\0'.
  const std::string metatool = settings.metatool == '\0' ? std::string() : std::string(1, settings.metatool);
  ok = store.writeText(reg::kSettingsKey, reg::kExplorerMetatool, metatool) && ok;
  ok = store.writeText(reg::kSettingsKey, reg::assignmentsValueName(versionYear),
                       encodeAssignmentTable(settings.featuresOn, settings.assignments)) &&
       ok;
  return ok;
}

}  // namespace keyboard
