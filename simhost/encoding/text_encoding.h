#pragma once
// Texts are Windows-1252 byte strings inside the system; files and the terminal
// use UTF-8. These two conversions are the one place where the two meet.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace simhost {

// Every Windows-1252 byte has a character: the five bytes the code page leaves
// undefined map to the C1 control characters of the same number, so that the
// conversion loses nothing and converts back exactly.
std::string windows1252ToUtf8(std::string_view text);

struct Utf8Problem {
  size_t offset;        // byte offset in the UTF-8 text
  std::string reason;   // e.g. "U+4E2D has no Windows-1252 form"
};

// The Windows-1252 form of a UTF-8 text, or the first problem: a malformed
// sequence or a character that Windows-1252 cannot hold.
struct Utf8Conversion {
  std::optional<std::string> text;
  Utf8Problem problem;
};
Utf8Conversion utf8ToWindows1252(std::string_view text);

}  // namespace simhost
