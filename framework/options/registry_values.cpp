#include "framework/options/registry_values.h"

#include "platform/settings_store.h"

namespace options::registry {

// Writes "InfoLevel" = "2" and passes on whether the write succeeded.
bool markPluginUsed(platform::SettingsStore& settings) {
  return settings.writeText(kSettingsKey, kInfoLevel, kInfoLevelUsed);
}

}  // namespace options::registry
