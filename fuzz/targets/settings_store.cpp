// The JSON settings store: any bytes either give a settings tree or are refused
// with a SettingsFileError. A tree that loads writes a text that loads again to
// the same tree and writes the same text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "simhost/system/settings_stores.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  simhost::SettingsTreeStore::Tree tree;
  try {
    tree = simhost::settingsFromJson(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const simhost::SettingsFileError&) {
    return 0;
  }
  const std::string written = simhost::settingsToJson(tree);
  const simhost::SettingsTreeStore::Tree again = simhost::settingsFromJson(written);
  FUZZ_CHECK(again == tree);
  FUZZ_CHECK(simhost::settingsToJson(again) == written);
  return 0;
}
