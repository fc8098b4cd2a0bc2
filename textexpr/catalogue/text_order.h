#pragma once
// Upper-casing and ordering of Windows-1252 texts, the same on every machine.
//
// The order compares in three passes, each over the whole text:
//  1. base characters: symbols and punctuation (by code) before digits before
//     letters; an accented letter counts as its base letter (é as E, ß as S);
//  2. accents: a plain letter before its accented forms;
//  3. case (only when asked to): a lower-case letter before its capital.
// A text that is a prefix of the other comes first.
#include <string>
#include <string_view>

namespace textexpr {

char upperCase1252(char c);
std::string upperCase1252(std::string_view text);

// Negative, zero or positive as a sorts before, with or after b.
int compareText1252(std::string_view a, std::string_view b, bool caseSensitive);
// Byte by byte, bytes unsigned.
int compareBytes(std::string_view a, std::string_view b);

// The text without leading and trailing blanks and control characters.
std::string_view trimmed(std::string_view text);

}  // namespace textexpr
