#pragma once
// Test doubles for the options tests: an in-memory settings store and a plain codec
// standing in for the form base's state strings.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/options/option_controls.h"
#include "framework/options/option_state_store.h"
#include "platform/settings_store.h"

namespace options::testing {

class MemorySettingsStore : public platform::SettingsStore {
 public:
  // False: the key cannot be opened; nothing reads, nothing writes.
  bool available = true;
  // Every stored text, under path(key, name); a test may read or fill it directly.
  std::map<std::string, std::string> texts;

  // Key "A" and name "B" give "A|B".
  static std::string path(std::string_view key, std::string_view name) {
    return std::string(key) + "|" + std::string(name);
  }
  // Reads the map without the available check, so a test can still see what was stored while the
  // store acts unopenable.
  std::optional<std::string> text(std::string_view key, std::string_view name) const {
    auto it = texts.find(path(key, name));
    if (it == texts.end()) return std::nullopt;
    return it->second;
  }

  std::optional<std::string> readText(std::string_view key, std::string_view name) override {
    if (!available) return std::nullopt;
    return text(key, name);
  }
  bool writeText(std::string_view key, std::string_view name, std::string_view value) override {
    if (!available) return false;
    texts[path(key, name)] = std::string(value);
    return true;
  }
  // Byte values are not supported: every read is empty and every write fails.
  std::optional<std::vector<uint8_t>> readBytes(std::string_view, std::string_view) override { return std::nullopt; }
  bool writeBytes(std::string_view, std::string_view, const std::vector<uint8_t>&) override { return false; }
  // False both when the store is unavailable and when no such value was stored.
  bool deleteValue(std::string_view key, std::string_view name) override {
    return available && texts.erase(path(key, name)) > 0;
  }
  bool keyExists(std::string_view) override { return available; }
};

// "page|placement|value=text|value=text|..." with one field per control. Texts in the
// tests never hold "|" or "=". A text that does not split that way does not fit.
class FieldListCodec : public OptionStateCodec {
 public:
  // The variant argument is unused. One field is written per control of the given language, each
  // closed by "|": page 0, placement "p" and fields {1,""}, {5,"x"} give "0|p|1=|5=x|".
  std::string encode(int, const DescriptorBlock& block, int language, const OptionDialogContent& content) const override {
    std::string state = std::to_string(content.activePage) + "|" + content.placement + "|";
    for (int i = 0; i < controlCount(block, language); ++i) {
      const TData& field = content.fields[static_cast<size_t>(i)];
      state += std::to_string(field.value) + "=" + field.text + "|";
    }
    return state;
  }

  std::optional<OptionDialogContent> decode(int, const DescriptorBlock& block, int language, std::string_view state,
                                            const OptionDialogContent& defaults) const override {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t bar; (bar = state.find('|', start)) != std::string_view::npos; start = bar + 1)
      parts.emplace_back(state.substr(start, bar - start));
    // For "0|p|1=|5=x|" the loop stops with start at 11, the full length, and leaves four parts,
    // which is right for two controls; text after the last bar or a wrong count gives nullopt.
    if (start != state.size() || parts.size() != static_cast<size_t>(controlCount(block, language)) + 2)
      return std::nullopt;
    // Starting from the defaults keeps every member the list does not carry.
    OptionDialogContent content = defaults;
    const std::optional<int32_t> page = readInteger(parts[0]);
    if (!page) return std::nullopt;
    content.activePage = *page;
    content.placement = parts[1];
    for (size_t i = 2; i < parts.size(); ++i) {
      const size_t eq = parts[i].find('=');
      const std::optional<int32_t> value = readInteger(parts[i].substr(0, eq));
      if (eq == std::string::npos || !value) return std::nullopt;
      // The text is everything after the first "=", so "1=" reads as value 1 with an empty text.
      content.fields[i - 2] = {parts[i].substr(eq + 1), *value};
    }
    return content;
  }
};

}  // namespace options::testing
