// The browser's rules as data: filter flags, the two-dimensional layout, the
// readings of edited cells, playback fields (clamped, never wrapped) and the
// fitting of a text into a cell.
#include "commands/expressions/browser_cells.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace browser = commands::expressions::browser;

TEST(BrowserCells, FilterFlagsFollowTheControls) {
  // The flag words show what each control adds: an empty choice gives kNoFiltering, the first box
  // 1, the second 2, the third 4, the fourth 8 and the fifth 256.
  struct Case {
    browser::FilterChoice choice;
    int flags;
  } cases[] = {
      {{}, browser::kNoFiltering},
      {{true, false}, 1},
      {{false, true, true}, 2 + 4},
      {{true, true, false, true, true}, 3 + 8 + 256},
      {{true, true, false, false, false, 1}, 3 + 3 * 16},  // unused
      {{true, true, false, false, false, 0}, 3 + 4 * 16},  // used
      {{true, true, false, false, false, 2}, 3 + 2 * 16},  // at least x
  };
  // The sixth member is the usage item, and it is not added as its own number: items 1, 0 and 2
  // expect 3, 4 and 2 times 16 on top of the boxes' 3.
  for (const Case& c : cases) EXPECT_EQ(browser::filterFlags(c.choice), c.flags);
}

TEST(BrowserCells, TwelveDefinitionsInFiveRowsFillThreeColumnsAndTheNewPlaceStartsTheFourth) {
  // 5 rows: (client height - fixed row - 1.2 scroll bars) / (cell + 1) + 1.
  const browser::TwoDimLayout layout = browser::twoDimLayout(180, 6, 16, 36, 12);
  // Column 0 and row 0 are fixed, so four cell rows remain and definitions run down each column.
  // Index i sits at column i / 4 + 1 and row i % 4 + 1, so 11 lands at (3, 4) and the new place 12
  // at (4, 1).
  EXPECT_EQ(layout.rows, 5);
  EXPECT_EQ(layout.cols, 5);
  EXPECT_EQ(layout.colOf(11), 3);
  EXPECT_EQ(layout.rowOf(11), 4);
  EXPECT_EQ(layout.colOf(12), 4);
  EXPECT_EQ(layout.rowOf(12), 1);
  EXPECT_EQ(layout.indexOf(4, 1), 12);
  EXPECT_EQ(layout.indexOf(0, 1), -1);
  // With no definitions and a height too small for a cell row, the layout still keeps one row and
  // one column beside the fixed ones.
  const browser::TwoDimLayout tiny = browser::twoDimLayout(10, 6, 16, 36, 0);
  EXPECT_EQ(tiny.rows, 2);
  EXPECT_EQ(tiny.cols, 2);
}

TEST(BrowserCells, EditedCellTextsAreReadAsTheFieldsAllow) {
  // Sizes are clamped to 0..255 and blanks around the number are ignored. A text that is no number
  // gives 11, and a digit run too long for an int still clamps to 255.
  EXPECT_EQ(browser::sizeFromText("300"), 255);
  EXPECT_EQ(browser::sizeFromText("x"), 11);
  EXPECT_EQ(browser::sizeFromText("-4"), 0);
  EXPECT_EQ(browser::sizeFromText(" 14 "), 14);
  EXPECT_EQ(browser::sizeFromText("99999999999999999999"), 255);
  // A metatool key must be a single digit or letter, and letters come back upper case.
  EXPECT_EQ(browser::metatoolKeyFromText("7"), '7');
  EXPECT_EQ(browser::metatoolKeyFromText("q"), 'Q');
  EXPECT_FALSE(browser::metatoolKeyFromText("#"));
  EXPECT_FALSE(browser::metatoolKeyFromText("12"));
  EXPECT_EQ(browser::integerOrZero("abc"), 0);
  // Only the leading number counts, so leading blanks and the word after it are ignored; a text
  // without a number gives 5.
  EXPECT_EQ(browser::cellsPerRowFrom("12 columns"), 12);
  EXPECT_EQ(browser::cellsPerRowFrom("adjust width"), 5);
  EXPECT_EQ(browser::cellsPerRowFrom(" 7 Spalten"), 7);
}

TEST(BrowserCells, PlaybackValuesAreClampedToTheirFieldNeverWrapped) {
  // Each case sets one parameter of a definition whose type is in flagsWord, reads it back, and
  // checks both raw words. A value past a limit stops at it, so -40000 gives -16383 rather than
  // wrapping.
  struct Case {
    const char* name;
    int type;
    int parameter;
    int typed;
    int stored;
    int16_t playback1, playback2;
  } cases[] = {
      {"transpose below the negative limit", 0x03, 0, -200, -127, -127, 0},
      {"pitch far below: not wrapped to a positive value", 0xE0, 0, -40000, -16383, -16383, 0},
      {"velocity may not be negative", 0x02, 0, -5, 0, 0, 0},
      {"tempo's first parameter is the second word", 0x01, 0, 20000, 16384, 0, 16384},
      {"patch bank is the first word's high byte", 0xC0, 0, 9, 4, 0x0400, 0},
      {"patch program is the low byte", 0xC0, 1, 200, 127, 127, 0},
      {"controller number is the second word", 0xB0, 0, 64, 64, 0, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    textexpr::TTxtExprRec definition;
    definition.flagsWord = uint16_t(c.type);
    ASSERT_TRUE(browser::setPlaybackValue(definition, c.parameter, c.typed));
    EXPECT_EQ(browser::playbackValue(definition, c.parameter), c.stored);
    // Where a value lands depends on the type. Tempo and the controller number go to playback2.
    // Patch bank 9 stops at 4 and is shifted to 0x0400, and program 200 stops at 127 in the low
    // byte.
    EXPECT_EQ(definition.playback1, c.playback1);
    EXPECT_EQ(definition.playback2, c.playback2);
  }
  textexpr::TTxtExprRec none;
  none.flagsWord = 0x07;  // "Play Tempos": no parameters
  EXPECT_FALSE(browser::setPlaybackValue(none, 0, 5));
  none.flagsWord = 0x42;  // no such type
  EXPECT_EQ(browser::playbackTypeOf(none), nullptr);
}

TEST(BrowserCells, OneDimensionalColumnsFollowTheDetailBoxes) {
  // The detail boxes add column groups to the two that are always shown: the first box adds 2 to
  // 5, the fourth adds 20 and 21, and the first three together give 16 columns.
  EXPECT_EQ(browser::visibleColumns({false, false, false, false}), (std::vector<int>{0, 1}));
  EXPECT_EQ(browser::visibleColumns({true, false, false, true}), (std::vector<int>{0, 1, 2, 3, 4, 5, 20, 21}));
  EXPECT_EQ(browser::visibleColumns({true, true, true, false}).size(), 16u);
  EXPECT_STREQ(browser::columnInfo(browser::column::kFont).german, "Schriftart");
  EXPECT_EQ(browser::styleBitOf(4), 1);
  EXPECT_EQ(browser::styleBitOf(9), 32);
  EXPECT_EQ(browser::styleBitOf(11), 0);
}

TEST(BrowserCells, TextsFitByHeightWidthOrTwoLines) {
  // Every character is `size` / 2 pixels wide; a line is `size` high.
  const browser::Measure width = [](int size, std::string_view text) { return int(text.size()) * size / 2; };
  const auto line = [](int size) { return size; };
  struct Case {
    const char* name;
    const char* text;
    int size, cellWidth, cellHeight;
    browser::FitRules rules;
    int fittedSize;
    std::vector<std::string> lines;
    int widenTo;
  } cases[] = {
      {"fits as it is", "dolce", 20, 100, 40, {}, 20, {"dolce"}, 0},
      {"shrinks to the width", "espressivo", 20, 60, 20, {true, false}, 10, {"espressivo"}, 0},
      {"shrinking comes before splitting", "poco a poco", 20, 70, 50, {true, false}, 11, {"poco a poco"}, 0},
      {"two lines at the last blank", "poco a poco", 20, 70, 50, {false, false}, 20, {"poco a", "poco"}, 0},
      {"without shrinking, too wide and too low: stays", "espressivo", 20, 60, 20, {false, false}, 20, {"espressivo"}, 0},
      {"adjust width asks for a wider column", "espressivo", 20, 60, 20, {false, true}, 20, {"espressivo"}, 110},
  };
  // Espressivo at size 20 measures 100, too wide for 60, and it has no blank to split at, so
  // without shrinking it stays. Poco a poco splits into lines of 60 and 40, two 20-high lines in a
  // 50-high cell. Adjust width asks for 110, ten more than the text's 100.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const browser::Fitting fit = browser::fitText(c.text, c.size, c.cellWidth, c.cellHeight, c.rules, width, line);
    EXPECT_EQ(fit.size, c.fittedSize);
    EXPECT_EQ(fit.lines, c.lines);
    EXPECT_EQ(fit.widenTo, c.widenTo);
  }
}

}  // namespace
