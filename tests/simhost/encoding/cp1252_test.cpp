/*
 * Checks the cp1252 helpers. Every byte from 1 to 255 survives a trip through UTF-8. UTF-8 that is
 * malformed or has no Windows-1252 form throws std::invalid_argument. toUpper raises accented
 * letters as well as ASCII ones.
 */
#include <gtest/gtest.h>

#include "simhost/encoding/cp1252.h"

namespace {

namespace cp1252 = simhost::cp1252;

TEST(Cp1252, EveryByteSurvivesTheWayThroughUtf8) {
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(cp1252::fromUtf8(cp1252::toUtf8(all)), all);
  EXPECT_EQ(cp1252::toUtf8("\x80\xFC"), "\xE2\x82\xAC\xC3\xBC");  // € ü
}

TEST(Cp1252, RejectsWhatIsNoWindows1252Text) {
  for (const char* bad : {"\xC3", "\xC3(", "\xC0\xAF", "\xE2\x9C\x93", "\xF0\x9F\x8E\xB5", "\xFF"})
    EXPECT_THROW(cp1252::fromUtf8(bad), std::invalid_argument) << bad;
}

TEST(Cp1252, UpperCaseCoversAccentedLetters) {
  EXPECT_EQ(cp1252::toUpper("&\xE9" "dition \x9A\xFF\xF7\xDF"), "&\xC9" "DITION \x8A\x9F\xF7\xDF");
}

}  // namespace
