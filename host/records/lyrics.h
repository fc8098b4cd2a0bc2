#pragma once
// How a lyric text ('txve', 'txch', 'txse') splits into syllables, once for the
// host and every command.
//
// The text is read left to right. Text inserts ("^font(Times)", "^size(12)",
// "^nfx(1)", "^efx(bold)", ...) are not characters: they change the font in force
// and never split a syllable; "^^" is a caret character. Blanks (space, tab,
// carriage return, line feed) and hyphens separate syllables; a syllable is a
// run of other characters (a no-break space 0xA0 is a character, so a lone one is
// a syllable of its own). A syllable is hyphenated when the next character after
// it, inserts passed over, is a hyphen. Syllables are numbered from 1.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace records::lyrics {

// The font in force: "^font(name)" names it (fontNumber -1 until a
// "^fontid(n)" gives the number instead), "^size(n)" its size in points,
// "^nfx(n)" its style bits, "^efx(name)" adds one ("plain" clears them).
struct FontState {
  std::string fontName;     // empty: none named
  int32_t fontNumber = -1;  // from "^fontid(n)"; -1 when a name (or nothing) says it
  int16_t size = 12;
  uint16_t style = 0;
};

struct Syllable {
  int32_t number = 0;   // 1-based
  size_t offset = 0;    // byte of the stored text where it starts
  size_t end = 0;       // byte after its last character
  std::string text;     // its characters, inserts left out
  bool hyphenated = false;
  FontState font;       // in force at its first character
};

std::vector<Syllable> syllables(std::string_view text);

// The width the host gives a syllable: each character half the font size wide,
// at 4 EVPU per point (so points x 2 EVPU per character).
int32_t syllableWidth(std::string_view syllableText, int32_t points);

// The text with one syllable's characters replaced (the bytes offset..end).
std::string withSyllableReplaced(std::string_view text, const Syllable& syllable, std::string_view replacement);

}  // namespace records::lyrics
