// The stored key assignments ("Assignments2K", "Assignments") and the other
// keyboard settings: any text decodes to a table; the table written again decodes
// to the same records and switch. The whole keyboard settings read takes any
// values without failing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/options/registry_values.h"
#include "fuzz/fuzz_check.h"
#include "keyboard/key_assignments.h"
#include "keyboard/keyboard_settings.h"
#include "simhost/system/settings_stores.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const keyboard::AssignmentTable table = keyboard::decodeAssignmentTable(text);
  if (!text.empty()) {
    const std::string written = keyboard::encodeAssignmentTable(table.switchOn, table.records);
    const keyboard::AssignmentTable again = keyboard::decodeAssignmentTable(written);
    FUZZ_CHECK(again.switchOn == table.switchOn);
    FUZZ_CHECK(again.records == table.records);
    FUZZ_CHECK(again.dropped == 0);
  }

  // The same bytes as every keyboard value the plug-in reads, split in three.
  const size_t third = text.size() / 3;
  simhost::MemorySettingsStore store;
  const std::string_view key = options::registry::kSettingsKey;
  store.writeText(key, options::registry::kExplorerHotkey, text.substr(0, third));
  store.writeText(key, options::registry::kExplorerMetatool, text.substr(third, third));
  store.writeText(key, options::registry::assignmentsValueName(2009), text.substr(2 * third));
  store.writeText(key, options::registry::assignmentsValueName(1998), text);
  for (const int year : {1998, 2009}) {
    const keyboard::KeyboardSettings settings = keyboard::loadKeyboardSettings(store, year);
    simhost::MemorySettingsStore written;
    FUZZ_CHECK(keyboard::storeKeyboardSettings(written, year, settings));
    const keyboard::KeyboardSettings again = keyboard::loadKeyboardSettings(written, year);
    FUZZ_CHECK(again.assignments == settings.assignments);
    FUZZ_CHECK(again.featuresOn == settings.featuresOn);
  }
  return 0;
}
