/*
 * Turns a text block into expression text by copying plain characters and replacing caret commands
 * of the form "^letters(argument)". Font, size and effect commands take effect only before the
 * first visible character. Every other command is dropped from the text. sizeOf then turns the
 * resulting size text into a number.
 */
#include "commands/expressions/text_block_cleaner.h"

#include <cctype>
#include <charconv>

namespace commands::expressions {
namespace {

bool isNameCharacter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

}  // namespace

int16_t styleOfEffect(std::string_view effect) {
  int16_t style = 0;
  if (contains(effect, "bold")) style |= 1;
  if (contains(effect, "italic")) style |= 2;
  if (contains(effect, "underline")) style |= 4;
  return style;
}

std::optional<CleanedBlock> cleanTextBlock(std::string_view text, std::string_view defaultSizeText) {
  CleanedBlock block;
  block.sizeText = std::string(defaultSizeText);
  bool visibleSeen = false;
  auto append = [&](char c) {
    block.text += c;
    // Only non-blank characters end the leading zone, so line breaks turned into blanks keep it
    // open.
    if (c != ' ') visibleSeen = true;
  };
  size_t at = 0;
  while (at < text.size()) {
    const char c = text[at];
    if (c == '\n' || c == '\r') {
      append(' ');
      ++at;
      continue;
    }
    if (c != '^') {
      append(c);
      ++at;
      continue;
    }
    size_t nameEnd = at + 1;
    while (nameEnd < text.size() && isNameCharacter(text[nameEnd])) ++nameEnd;
    // Example: "^2" or "^font x" is copied as text, because no run of letters directly followed by
    // "(" starts there.
    if (nameEnd == at + 1 || nameEnd >= text.size() || text[nameEnd] != '(') {
      // A caret that starts no command is text.
      append(c);
      ++at;
      continue;
    }
    // An argument cannot contain ')', since the first one closes the command.
    const size_t close = text.find(')', nameEnd + 1);
    // One unclosed command rejects the whole block, not just that command.
    if (close == std::string_view::npos) return std::nullopt;
    const std::string_view name = text.substr(at + 1, nameEnd - at - 1);
    const std::string_view argument = text.substr(nameEnd + 1, close - nameEnd - 1);
    if (name == "flat") {
      append('b');
    } else if (name == "sharp") {
      append('#');
    } else if (!visibleSeen) {
      // Only the part before the first comma names the font.
      if (name == "font") block.fontName = std::string(argument.substr(0, argument.find(',')));
      else if (name == "size") block.sizeText = std::string(argument);
      else if (name == "efx") block.style = styleOfEffect(argument);
    }
    // The command is skipped whatever its name, so unknown commands and those after visible text
    // vanish without a trace.
    at = close + 1;
  }
  return block;
}

int sizeOf(std::string_view sizeText) {
  int size = 0;
  const char* end = sizeText.data() + sizeText.size();
  const auto [ptr, ec] = std::from_chars(sizeText.data(), end, size);
  // Example: "12pt" stops at 'p' and gives 10; "-5" parses and is returned as -5.
  if (sizeText.empty() || ec != std::errc() || ptr != end) return 10;
  return size;
}

}  // namespace commands::expressions
