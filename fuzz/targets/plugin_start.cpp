// Every value the plug-in reads from the settings when Finale loads it and quits:
// the input, split at line ends, gives "InfoLevel", the palette preferences (raw
// bytes), the remembered message state, the stored program options, the keyboard
// values and the key assignments. Loading, the first timer tick (the product menu)
// and quitting take any of them without failing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/options/option_state_store.h"
#include "framework/options/registry_values.h"
#include "simhost/session/finale_session.h"
#include "simhost/system/settings_stores.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string_view> parts;
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  while (parts.size() < 8) {
    const size_t end = std::min(rest.find('\n'), rest.size());
    parts.push_back(rest.substr(0, end));
    rest = end < rest.size() ? rest.substr(end + 1) : std::string_view{};
  }
  namespace reg = options::registry;
  simhost::MemorySettingsStore settings;
  settings.writeText(reg::kSettingsKey, reg::kInfoLevel, parts[0]);
  settings.writeBytes(reg::kPaletteKey, reg::kPalettePreferences, std::vector<uint8_t>(parts[1].begin(), parts[1].end()));
  settings.writeText(reg::kSettingsKey, reg::kShowMessages, parts[2]);
  settings.writeText(reg::kSettingsKey, reg::kLastAnswers, parts[3]);
  settings.writeText(reg::kSettingsKey, options::optionStateValueNameForCode(121), parts[4]);
  settings.writeText(reg::kSettingsKey, reg::kExplorerHotkey, parts[5]);
  settings.writeText(reg::kSettingsKey, reg::kExplorerMetatool, parts[6]);
  settings.writeText(reg::kSettingsKey, reg::assignmentsValueName(2009), parts[7]);

  simhost::FinaleSessionOptions options;
  options.settings = &settings;
  simhost::FinaleSession session(options);
  if (session.start()) session.quit();
  return 0;
}
