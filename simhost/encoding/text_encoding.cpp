/*
 * Converts text between Windows-1252 bytes and UTF-8 using one table for bytes 0x80..0x9F. Every
 * other byte is the code point of the same number. Encoding expands each byte into its one- to
 * three-byte UTF-8 form. Decoding reads one sequence at a time, rejects malformed and overlong
 * sequences, and stops at the first problem with that sequence's starting offset.
 */
#include "simhost/encoding/text_encoding.h"

#include <array>
#include <cstdint>
#include <cstdio>

namespace simhost {

namespace {

// The characters of bytes 0x80..0x9F; every other byte is the character of the same number.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98..9F
};

char32_t characterOf(uint8_t byte) {
  return byte >= 0x80 && byte <= 0x9F ? kHighControls[byte - 0x80] : char32_t(byte);
}

std::optional<uint8_t> byteOf(char32_t c) {
  // Code points below 0x80 and in 0xA0..0xFF are their own bytes. Anything else is found only by a
  // linear search of the 32-entry table, so a table value maps back to its byte 0x80 + i.
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return uint8_t(c);
  for (size_t i = 0; i < kHighControls.size(); ++i)
    if (kHighControls[i] == c) return uint8_t(0x80 + i);
  return std::nullopt;
}

// No four-byte branch is needed because every value characterOf returns is below 0x800 or is a
// table entry below 0x10000. For example, 0xE9 becomes C3 A9.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

std::string codePointName(char32_t c) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", unsigned(c));
  return name;
}

}  // namespace

std::string windows1252ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char byte : text) appendUtf8(out, characterOf(uint8_t(byte)));
  return out;
}

Utf8Conversion utf8ToWindows1252(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const uint8_t lead = uint8_t(text[i]);
    // The lead byte gives the length: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3 and 11110xxx is
    // 4. A continuation byte or a byte of 0xF8 or above gives 0, which is reported as malformed.
    size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
    if (length == 0 || i + length > text.size())
      return {std::nullopt, {i, "malformed UTF-8"}};
    // The mask keeps the lead's payload bits: length 2 gives 0x7F >> 2 = 0x1F, length 3 gives
    // 0x0F, and length 4 gives 0x07.
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
      const uint8_t next = uint8_t(text[i + k]);
      if ((next & 0xC0) != 0x80) return {std::nullopt, {i, "malformed UTF-8"}};
      c = (c << 6) | (next & 0x3F);
    }
    constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // This refuses overlong forms. For example, C0 80 decodes to 0, which is below the 0x80
    // minimum for two bytes. Four-byte characters pass here but then have no byte in byteOf.
    if (c < kSmallest[length]) return {std::nullopt, {i, "malformed UTF-8"}};
    const auto byte = byteOf(c);
    if (!byte) return {std::nullopt, {i, codePointName(c) + " has no Windows-1252 form"}};
    out += char(*byte);
    i += length;
  }
  return {std::move(out), {}};
}

}  // namespace simhost
