#pragma once
// The value records of a kernel command's options: what the options dialog fills
// and what a command request may carry instead of the stored values. Declared
// here, below the dispatcher, so that the dispatch (host/catalogue) and the option
// framework (framework/options, which adds the descriptors) share one definition.
#include <array>
#include <cstdint>
#include <string>

namespace options {

inline constexpr int kOptionsPerBlock = 30;
inline constexpr int kSubOptionSlots = 60;  // the linked sub-dialog's value record

// One option value: the int holds numbers, check-box states (0/1) and radio-group
// indices; the text holds text options. Texts are Windows-1252 byte strings.
struct TData {
  std::string text;
  int32_t value = 0;

  friend bool operator==(const TData&, const TData&) = default;
};

// The value record of one command run: one slot per descriptor.
using OptionValues = std::array<TData, kOptionsPerBlock>;
// The record that receives the linked sub-dialog's values.
using SubOptionValues = std::array<TData, kSubOptionSlots>;

}  // namespace options
