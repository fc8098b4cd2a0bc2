// Text blocks cleaned into text expression texts.
#include <gtest/gtest.h>

#include "commands/expressions/text_block_cleaner.h"

namespace {

using commands::expressions::cleanTextBlock;

// Commands before the first visible character set the block's font, size and style, and a later
// command of the same kind replaces the earlier one in full. Commands after that character are
// only removed. ^flat() and ^sharp() become b and #, each of \r and \n becomes a space, and a
// caret that starts no command stays as text.
TEST(TextBlockCleaner, TakesLeadingCommandsAndRemovesTheOthers) {
  struct Case {
    const char* text;
    const char* cleaned;
    const char* font;
    const char* size;
    int16_t style;
  } cases[] = {
      {"^font(Arial)^size(14)^efx(bold)Allegro", "Allegro", "Arial", "14", 1},
      {"^font(Times New Roman,Western)Lento", "Lento", "Times New Roman", "12", 0},
      {"^font(A)^font(B)^size(9)^size(11)x", "x", "B", "11", 0},  // later commands replace earlier ones in full
      {"^efx(italic underline)^efx(bold)x", "x", "", "12", 1},
      {"Allegro ^size(20)molto", "Allegro molto", "", "12", 0},   // after the first visible character: removed only
      {" ^size(20)B^flat() and F^sharp()", " Bb and F#", "", "20", 0},
      {"two\r\nlines", "two  lines", "", "12", 0},
      {"a^b c^", "a^b c^", "", "12", 0},                            // carets that start no command are text
      {"^page(0) of ^total()", " of ", "", "12", 0},
      {"", "", "", "12", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The second argument is the size text kept when the block sets none.
    const auto block = cleanTextBlock(c.text, "12");
    ASSERT_TRUE(block);
    EXPECT_EQ(block->text, c.cleaned);
    EXPECT_EQ(block->fontName, c.font);
    EXPECT_EQ(block->sizeText, c.size);
    EXPECT_EQ(block->style, c.style);
  }
}

// A command without its closing parenthesis yields no block at all.
TEST(TextBlockCleaner, AnUnclosedCommandMakesTheBlockUnreadable) {
  EXPECT_FALSE(cleanTextBlock("^font(Arial", "12"));
  EXPECT_FALSE(cleanTextBlock("Allegro^size(", "12"));
}

// Only all-digit text is read as a size; anything else, the empty text included, gives 10.
TEST(TextBlockCleaner, SizeTextThatIsNoNumberGivesTen) {
  EXPECT_EQ(commands::expressions::sizeOf("14"), 14);
  EXPECT_EQ(commands::expressions::sizeOf("14pt"), 10);
  EXPECT_EQ(commands::expressions::sizeOf(""), 10);
}

}  // namespace
