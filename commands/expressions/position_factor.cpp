/*
 * Turns typed factor text into a number and applies it to a stored horizontal position.
 * readPositionFactor accepts plain decimals with either "." or "," as the separator.
 * multipliedPosition truncates the product and clamps it to the 16-bit field.
 */
#include "commands/expressions/position_factor.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace commands::expressions {

PositionFactor readPositionFactor(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  // Text of blanks only is readable and gives factor 0.
  if (first == std::string_view::npos) return {true, 0};
  const size_t last = text.find_last_not_of(' ');
  std::string number(text.substr(first, last - first + 1));
  // strtod reads only ".", so a comma separator is rewritten first: "1,5" becomes "1.5".
  for (char& c : number)
    if (c == ',') c = '.';
  // Digits, one point and a leading sign only: no exponents, no "inf" or "nan".
  bool point = false, digit = false;
  for (size_t i = 0; i < number.size(); ++i) {
    const char c = number[i];
    if (c >= '0' && c <= '9') digit = true;
    else if (c == '.' && !point) point = true;
    else if (!((c == '-' || c == '+') && i == 0)) return {false, 0};
  }
  // A lone sign or point, such as "-" or ".", has no digit and is rejected.
  if (!digit) return {false, 0};
  return {true, std::strtod(number.c_str(), nullptr)};
}

int16_t multipliedPosition(int16_t position, double factor, bool olderForm) {
  // Example: position 100 with factor 1.5 gives 150; in the older form, position -40 counts as 0
  // and gives 0 for any factor.
  const double base = olderForm && position < 0 ? 0.0 : double(position);
  const double result = std::trunc(factor * base);
  const double lowest = olderForm ? 0.0 : double(std::numeric_limits<int16_t>::min());
  const double highest = double(std::numeric_limits<int16_t>::max());
  // Example: factor 3 on 20000 gives 60000, which is clamped to 32767; in the older form a
  // negative product is raised to 0.
  return int16_t(result < lowest ? lowest : result > highest ? highest : result);
}

}  // namespace commands::expressions
