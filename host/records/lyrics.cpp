/*
 * Splits a lyric text into syllables in one left-to-right pass. A Reader consumes caret inserts,
 * folds each one into a running FontState and hands back only the remaining characters. syllables
 * grows a syllable while other characters arrive and closes it at a blank or hyphen. It records
 * byte offsets into the stored text, so withSyllableReplaced can splice at those same offsets.
 */
#include "host/records/lyrics.h"

#include <cctype>
#include <charconv>

namespace records::lyrics {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The whole text must parse as a number: "12" gives 12, while "", "12pt" or a value outside int32
// gives fallback.
int32_t numberIn(std::string_view text, int32_t fallback) {
  int32_t value = fallback;
  const auto [rest, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && rest == text.data() + text.size() ? value : fallback;
}

uint16_t styleBit(std::string_view name) {
  constexpr std::string_view kNames[] = {"bold", "italic", "underline", "outline", "shadow", "strikeout", "absolute"};
  for (size_t i = 0; i < std::size(kNames); ++i)
    if (name == kNames[i]) return uint16_t(1u << i);
  return 0;
}

// Unknown insert names change nothing. A font name resets the number to -1, and a font number
// clears the name, so only the later of the two is in force.
void apply(FontState& font, std::string_view name, std::string_view argument) {
  if (name == "font") {
    font.fontName = std::string(argument);
    font.fontNumber = -1;
  } else if (name == "fontid") {
    font.fontName.clear();
    font.fontNumber = numberIn(argument, -1);
  } else if (name == "size") {
    // A size outside 1..32767, or one that fails to parse, keeps the size in force.
    const int32_t size = numberIn(argument, font.size);
    if (size > 0 && size < 32768) font.size = int16_t(size);
  } else if (name == "nfx") {
    font.style = uint16_t(numberIn(argument, font.style));
  } else if (name == "efx") {
    // ORs in one bit by name (bold 1, italic 2, underline 4, up to absolute 64). An unknown name
    // adds 0, and "plain" clears every bit.
    font.style = argument == "plain" ? uint16_t(0) : uint16_t(font.style | styleBit(argument));
  }
}

// Reads the text one character at a time, passing inserts over.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}
  // Applies the inserts at the current place; false at the end of the text.
  bool skipInserts() {
    // A caret starts an insert unless the next character is also a caret. A lone caret at the very
    // end reads as an insert with no name and is dropped.
    while (pos_ < text_.size() && text_[pos_] == '^' && !(pos_ + 1 < text_.size() && text_[pos_ + 1] == '^')) {
      size_t j = pos_ + 1;
      while (j < text_.size() && std::isalpha(static_cast<unsigned char>(text_[j]))) ++j;
      const std::string_view name = text_.substr(pos_ + 1, j - pos_ - 1);
      std::string_view argument;
      // Without a closing parenthesis the argument runs to the end of the text, and reading stops
      // there.
      if (j < text_.size() && text_[j] == '(') {
        const size_t close = text_.find(')', j);
        const size_t stop = close == std::string_view::npos ? text_.size() : close;
        argument = text_.substr(j + 1, stop - j - 1);
        j = close == std::string_view::npos ? text_.size() : close + 1;
      }
      apply(font_, name, argument);
      pos_ = j;
    }
    return pos_ < text_.size();
  }
  // The character here ("^^" is one caret) and its length in bytes.
  char peek(size_t* length) const {
    *length = text_[pos_] == '^' ? 2 : 1;
    // skipInserts stops on a caret only when "^^" follows, so a caret here always spans two bytes.
    return text_[pos_];
  }
  void advance(size_t length) { pos_ += length; }
  size_t position() const { return pos_; }
  const FontState& font() const { return font_; }

 private:
  std::string_view text_;
  size_t pos_ = 0;
  FontState font_;
};

}  // namespace

std::vector<Syllable> syllables(std::string_view text) {
  std::vector<Syllable> found;
  Reader reader(text);
  // open is set only right after a push_back and cleared at each separator. Since push_back runs
  // only while open is null, a reallocation never leaves it pointing at a moved element.
  Syllable* open = nullptr;
  while (reader.skipInserts()) {
    size_t length = 0;
    const char c = reader.peek(&length);
    if (isBlank(c) || c == '-') {
      // Only a hyphen right after a syllable, with inserts between allowed, marks it. In "la -"
      // the blank closes the syllable first.
      if (open && c == '-') open->hyphenated = true;
      open = nullptr;
    } else {
      if (!open) {
        // The number is the 1-based count so far. The offset is where this character stands, so
        // inserts before the syllable lie outside it.
        found.push_back(Syllable{int32_t(found.size() + 1), reader.position(), 0, {}, false, reader.font()});
        open = &found.back();
      }
      open->text += c;
      // end moves past each character, two bytes for "^^" while text gains one caret. Inserts
      // inside a syllable therefore stay between offset and end.
      open->end = reader.position() + length;
    }
    reader.advance(length);
  }
  return found;
}

int32_t syllableWidth(std::string_view syllableText, int32_t points) {
  // Counts bytes: "la" at 12 points gives 2 x 12 x 2 = 48.
  return int32_t(syllableText.size()) * points * 2;
}

std::string withSyllableReplaced(std::string_view text, const Syllable& syllable, std::string_view replacement) {
  // Offsets that don't fit the text return it unchanged. For "a la", syllable 2 spans 2..4, and
  // replacing it with "lo" gives "a lo".
  if (syllable.offset > syllable.end || syllable.end > text.size()) return std::string(text);
  std::string result(text.substr(0, syllable.offset));
  result += replacement;
  result += text.substr(syllable.end);
  return result;
}

}  // namespace records::lyrics
