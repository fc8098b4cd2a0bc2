#pragma once
// The factor measure-attached expressions' horizontal positions are multiplied by:
// typed as a real number with "." or "," before the fraction.
#include <cstdint>
#include <optional>
#include <string_view>

namespace commands::expressions {

struct PositionFactor {
  bool readable = true;  // false: the text is no number; nothing may change
  double factor = 0;     // 0: no multiplying
};

// Empty text (or blanks) means no multiplying.
PositionFactor readPositionFactor(std::string_view text);

// trunc(factor x position) kept inside the field; the older 12-byte form has no
// negative positions (a negative one counts as 0).
int16_t multipliedPosition(int16_t position, double factor, bool olderForm);

}  // namespace commands::expressions
