/*
 * Keeps text settings in a map keyed by the pair of key and value name, so tests can inspect what
 * code saved. Text writes always succeed. Byte values are never kept: reads find nothing and
 * writes report failure. A key counts as existing once any value under it is stored.
 */
#pragma once
// A settings store kept in memory, for tests of code that loads and saves settings.
#include <map>
#include <string>
#include <utility>

#include "platform/settings_store.h"

namespace testing_support {

class MemorySettings : public platform::SettingsStore {
 public:
  std::optional<std::string> readText(std::string_view key, std::string_view name) override {
    auto it = texts.find({std::string(key), std::string(name)});
    if (it == texts.end()) return std::nullopt;
    return it->second;
  }
  bool writeText(std::string_view key, std::string_view name, std::string_view value) override {
    texts[{std::string(key), std::string(name)}] = std::string(value);
    return true;
  }
  std::optional<std::vector<uint8_t>> readBytes(std::string_view, std::string_view) override { return std::nullopt; }
  bool writeBytes(std::string_view, std::string_view, const std::vector<uint8_t>&) override { return false; }
  bool deleteValue(std::string_view key, std::string_view name) override {
    // Returns whether a value was actually there to erase.
    return texts.erase({std::string(key), std::string(name)}) > 0;
  }
  // Scans every stored pair and returns true on the first whose key matches.
  bool keyExists(std::string_view key) override {
    for (const auto& [id, value] : texts) {
      if (id.first == key) return true;
    }
    return false;
  }

  std::map<std::pair<std::string, std::string>, std::string> texts;
};

}  // namespace testing_support
