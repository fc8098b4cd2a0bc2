/*
 * Turns the shared Windows-1252/UTF-8 conversions into this namespace's interface, reporting a
 * failed conversion as an exception. It also upper-cases Windows-1252 text one byte at a time.
 */
#include "simhost/encoding/cp1252.h"

#include <cstdint>

#include "simhost/encoding/text_encoding.h"

namespace simhost::cp1252 {

std::string toUtf8(std::string_view text) { return windows1252ToUtf8(text); }

std::string fromUtf8(std::string_view utf8) {
  Utf8Conversion converted = utf8ToWindows1252(utf8);
  // The message puts the offset in the UTF-8 input first, as in "byte 5: malformed UTF-8".
  if (!converted.text)
    throw std::invalid_argument("byte " + std::to_string(converted.problem.offset) + ": " + converted.problem.reason);
  return std::move(*converted.text);
}

// Lower-case letters mostly sit 0x20 above their capitals, for example 0xE9 becomes 0xC9. The
// three bytes 0x9A, 0x9C and 0x9E sit 0x10 above theirs, 0xFF maps to 0x9F, and every other byte
// is left unchanged.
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
