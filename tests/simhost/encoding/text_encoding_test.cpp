/*
 * Checks the text_encoding conversions. windows1252ToUtf8 accepts any byte. utf8ToWindows1252
 * reports failure by leaving text empty and filling problem with a byte offset and a reason.
 */
#include "simhost/encoding/text_encoding.h"

#include <gtest/gtest.h>

namespace {

TEST(TextEncoding, EveryWindows1252ByteSurvivesTheTripThroughUtf8) {
  std::string all;
  // Byte 0 is included here, so the whole byte range must come back intact.
  for (int byte = 0; byte < 256; ++byte) all += char(byte);
  const simhost::Utf8Conversion back = simhost::utf8ToWindows1252(simhost::windows1252ToUtf8(all));
  ASSERT_TRUE(back.text.has_value()) << back.problem.reason;
  EXPECT_EQ(*back.text, all);
}

TEST(TextEncoding, LettersConvertToTheirUtf8Form) {
  struct Case {
    const char* windows1252;
    const char* utf8;
  } cases[] = {
      {"Fl\xF6te", "Fl\xC3\xB6te"},                  // ö
      {"\x80 \x9F", "\xE2\x82\xAC \xC5\xB8"},        // € and Ÿ from the 0x80..0x9F block
      {"\x81", "\xC2\x81"},                          // an undefined byte keeps its number
  };
  for (const Case& c : cases) {
    EXPECT_EQ(simhost::windows1252ToUtf8(c.windows1252), c.utf8);
    EXPECT_EQ(simhost::utf8ToWindows1252(c.utf8).text, c.windows1252);
  }
}

TEST(TextEncoding, Utf8WithoutAWindows1252FormIsRefusedWithItsPlace) {
  struct Case {
    const char* utf8;
    size_t offset;
    const char* reason;
  } cases[] = {
      {"ab\xE4\xB8\xAD", 2, "U+4E2D has no Windows-1252 form"},
      {"\xF0\x9F\x8E\xB5", 0, "U+1F3B5 has no Windows-1252 form"},
      {"x\xC3", 1, "malformed UTF-8"},          // cut off
      {"\xC0\x80", 0, "malformed UTF-8"},       // overlong
      {"\x80", 0, "malformed UTF-8"},           // continuation byte first
  };
  // Offsets count bytes from the start of the input. The character after "ab" is reported at 2,
  // and the lone lead byte after "x" at 1. Malformed input of any kind shares one reason, while
  // characters outside Windows-1252 are named by their code point.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    const simhost::Utf8Conversion result = simhost::utf8ToWindows1252(c.utf8);
    EXPECT_FALSE(result.text.has_value());
    EXPECT_EQ(result.problem.offset, c.offset);
    EXPECT_EQ(result.problem.reason, c.reason);
  }
}

}  // namespace
