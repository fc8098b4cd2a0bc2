// Reading the multiplying factor and multiplying positions in both record forms.
#include <gtest/gtest.h>

#include "commands/expressions/position_factor.h"

namespace {

using commands::expressions::multipliedPosition;
using commands::expressions::readPositionFactor;

TEST(PositionFactor, ReadsPointOrCommaAndRefusesOtherText) {
  struct Case {
    const char* text;
    bool readable;
    double factor;
  } cases[] = {
      {"", true, 0},      {"  ", true, 0},     {"0.5", true, 0.5}, {"0,5", true, 0.5}, {" 2 ", true, 2},
      {"-1.5", true, -1.5}, {"x", false, 0},   {"1e3", false, 0},  {"1.2.3", false, 0}, {"inf", false, 0},
      {".", false, 0},
  };
  for (const Case& c : cases) {
    // Empty or blank text reads as factor 0, and a point or a comma marks the decimals. Exponents,
    // several marks, inf and a lone point are refused.
    const auto read = readPositionFactor(c.text);
    EXPECT_EQ(read.readable, c.readable) << c.text;
    EXPECT_DOUBLE_EQ(read.factor, c.factor) << c.text;
  }
}

TEST(PositionFactor, MultipliesAndKeepsTheFieldsRange) {
  struct Case {
    int16_t position;
    double factor;
    bool older;
    int16_t result;
  } cases[] = {
      {101, 0.5, false, 50}, {101, 0.5, true, 50},   {-101, 0.5, false, -50}, {-101, 0.5, true, 0},
      {30000, 2, false, 32767}, {-30000, 2, false, -32768}, {100, -1, true, 0}, {7, 1.99, false, 13},
  };
  // Products truncate toward zero, so 7 × 1.99 = 13.93 gives 13, and they are clamped to the
  // int16_t range. The older form also stops at 0, so -50.5 gives 0 there.
  for (const Case& c : cases)
    EXPECT_EQ(multipliedPosition(c.position, c.factor, c.older), c.result)
        << c.position << " x " << c.factor << (c.older ? " older" : "");
}

}  // namespace
