#pragma once
// Case mapping of Windows-1252 letters (ASCII and the accented letters of 0xC0..0xFE).

namespace forms {

inline char lowerCase1252(char ch) {
  const auto c = static_cast<unsigned char>(ch);
  if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return static_cast<char>(c + 32);
  return ch;
}

inline char upperCase1252(char ch) {
  const auto c = static_cast<unsigned char>(ch);
  if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) return static_cast<char>(c - 32);
  return ch;
}

}  // namespace forms
