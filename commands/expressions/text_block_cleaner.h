#pragma once
// What a text block's text becomes as a text expression: its text-insert commands
// ("^name(argument)") taken out, the leading font, size and effect commands read
// as the expression's font, size and style, "^flat()" and "^sharp()" written as
// "b" and "#", line breaks as blanks.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace commands::expressions {

struct CleanedBlock {
  std::string text;
  std::string fontName;  // empty: the document's default expression font
  std::string sizeText;  // as the block or the document defaults give it
  int16_t style = 0;     // 1 bold, 2 italic, 4 underline
};

// Style bits of an "^efx(" argument.
int16_t styleOfEffect(std::string_view effect);

// Every block starts from the document's default size and no font name. None when
// the text cannot be read: a command whose argument is never closed.
std::optional<CleanedBlock> cleanTextBlock(std::string_view text, std::string_view defaultSizeText);

// The size a cleaned block's size text gives: 10 when it is not a whole number.
int sizeOf(std::string_view sizeText);

}  // namespace commands::expressions
