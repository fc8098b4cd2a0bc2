#pragma once
// A plain codec standing in for the form base's state strings in the options tests.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/options/option_controls.h"
#include "framework/options/option_state_store.h"

namespace options::testing {

// "page|placement|value=text|value=text|..." with one field per control. Texts in the
// tests never hold "|" or "=". A text that does not split that way does not fit.
class FieldListCodec : public OptionStateCodec {
 public:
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
    if (start != state.size() || parts.size() != static_cast<size_t>(controlCount(block, language)) + 2)
      return std::nullopt;
    OptionDialogContent content = defaults;
    const std::optional<int32_t> page = readInteger(parts[0]);
    if (!page) return std::nullopt;
    content.activePage = *page;
    content.placement = parts[1];
    for (size_t i = 2; i < parts.size(); ++i) {
      const size_t eq = parts[i].find('=');
      const std::optional<int32_t> value = readInteger(parts[i].substr(0, eq));
      if (eq == std::string::npos || !value) return std::nullopt;
      content.fields[i - 2] = {parts[i].substr(eq + 1), *value};
    }
    return content;
  }
};

}  // namespace options::testing
