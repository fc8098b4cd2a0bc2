/*
 * Converts text between Windows-1252 bytes and UTF-8, and uppercases Windows-1252 text. Decoding
 * maps each byte through codePoint, which differs from Latin-1 only for 0x80..0x9F, then appends
 * the UTF-8 form. Encoding first checks each UTF-8 sequence, then maps the code point back through
 * byteFor. At the first sequence that fails, it throws std::invalid_argument naming that
 * sequence's lead byte offset.
 */
#include "simhost/cp1252.h"

#include <array>
#include <cstdint>

namespace simhost::cp1252 {
namespace {

// Code points of bytes 0x80..0x9F; the rest of the table equals Latin-1.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t codePoint(uint8_t byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kHighControls[byte - 0x80];
  return byte;
}

// ASCII and 0xA0..0xFF map to a byte directly. Any other code point is searched among the 32 table
// entries, where the index plus 0x80 is the byte, so a code point found in neither place gives
// false.
bool byteFor(char32_t cp, char& out) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
    out = static_cast<char>(cp);
    return true;
  }
  for (size_t i = 0; i < kHighControls.size(); ++i) {
    if (kHighControls[i] == cp) {
      out = static_cast<char>(0x80 + i);
      return true;
    }
  }
  return false;
}

// Every code point codePoint yields is at most 0x2122, which is below 0x10000, so one to three
// bytes always suffice here.
void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

[[noreturn]] void fail(size_t offset, const char* what) {
  throw std::invalid_argument(std::string(what) + " at byte " + std::to_string(offset));
}

}  // namespace

std::string toUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) appendUtf8(out, codePoint(static_cast<uint8_t>(c)));
  return out;
}

std::string fromUtf8(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    const uint8_t lead = static_cast<uint8_t>(utf8[i]);
    size_t length = 0;
    char32_t cp = 0;
    if (lead < 0x80) {
      length = 1;
      cp = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2;
      cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3;
      cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4;
      cp = lead & 0x07;
    } else {
      fail(i, "invalid UTF-8");
    }
    if (i + length > utf8.size()) fail(i, "truncated UTF-8 sequence");
    for (size_t k = 1; k < length; ++k) {
      const uint8_t next = static_cast<uint8_t>(utf8[i + k]);
      if ((next & 0xC0) != 0x80) fail(i, "invalid UTF-8");
      cp = (cp << 6) | (next & 0x3F);
    }
    // Indexed by sequence length: a two-byte sequence must decode to at least 0x80, so C0 80,
    // which decodes to 0, is rejected as overlong.
    constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kSmallest[length]) fail(i, "overlong UTF-8 sequence");
    // Four-byte sequences pass the checks above, but byteFor never finds a byte for them, so they
    // fail here.
    char byte = 0;
    if (!byteFor(cp, byte)) fail(i, "character not representable in Windows-1252");
    out += byte;
    i += length;
  }
  return out;
}

// Bytes outside the cases below, such as 0xDF and 0xF7, are copied unchanged.
std::string toUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    const uint8_t b = static_cast<uint8_t>(c);
    if (b >= 'a' && b <= 'z') {
      c = static_cast<char>(b - 0x20);
    } else if (b >= 0xE0 && b <= 0xFE && b != 0xF7) {  // à..þ except ÷
      c = static_cast<char>(b - 0x20);
    } else if (b == 0x9A || b == 0x9C || b == 0x9E) {  // š œ ž
      c = static_cast<char>(b - 0x10);
    } else if (b == 0xFF) {  // ÿ
      c = static_cast<char>(0x9F);
    }
  }
  return out;
}

}  // namespace simhost::cp1252
