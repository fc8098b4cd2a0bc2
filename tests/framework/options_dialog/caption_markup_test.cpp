// Caption markup of option descriptors: tab sheets, activity marks, hints, the
// appended colon, Mac German letters and radio-group choices.
#include "framework/options_dialog/caption_markup.h"

#include <gtest/gtest.h>

namespace framework {
namespace {

// Each row gives a caption and the sheet flag, sheet title, activity mark, hint lines and label
// parseCaption must read from it. The rows cover plain labels, sheet prefixes, the star mark,
// newline hints and byte conversion.
TEST(CaptionMarkup, ReadsSheetsActivityHintsAndLabels) {
  const struct {
    const char* caption;
    bool opensSheet;
    const char* sheetTitle;
    bool activity;
    std::vector<std::string> hints;
    const char* label;
  } cases[] = {
      {"/General/Automatic update layout when needed?", true, "General", false, {}, "Automatic update layout when needed?"},
      {"Dynamics align hotkeys move by", false, "", false, {}, "Dynamics align hotkeys move by:"},
      {"Default height:", false, "", false, {}, "Default height:"},
      {"", false, "", true, {}, ""},                                  // empty: an activity option without label
      {"*Use it", false, "", true, {}, "Use it:"},
      {"/Sheet/*Active part", true, "Sheet", true, {}, "Active part:"},
      {"/A/b/*x", true, "A/b", true, {}, "x:"},                      // the title runs to the first "/*"
      {"/Untitled", true, "Untitled", false, {}, ""},                // no closing "/"
      {"first line\nsecond line\nAmount", false, "", false, {"first line", "second line"}, "Amount:"},
      {"/Spacing/note\nWidth?", true, "Spacing", false, {"note"}, "Width?"},
      {"Gr\x9A\xA7" "e", false, "", false, {}, "Gr\xF6\xDF" "e:"},    // Mac Roman letters become Windows-1252
      {"\x80\x85\x86\x8A\x9F?", false, "", false, {}, "\xC4\xD6\xDC\xE4\xFC?"},
  };
  // Each field is compared on its own with the caption in the message, so a failing row names
  // itself.
  for (const auto& c : cases) {
    const CaptionMarkup markup = parseCaption(c.caption);
    EXPECT_EQ(markup.opensSheet, c.opensSheet) << c.caption;
    EXPECT_EQ(markup.sheetTitle, c.sheetTitle) << c.caption;
    EXPECT_EQ(markup.activity, c.activity) << c.caption;
    EXPECT_EQ(markup.hintLines, c.hints) << c.caption;
    EXPECT_EQ(markup.label, c.label) << c.caption;
  }
}

// The choices are the comma-separated parts inside the brackets, and the text before "[" is the
// group caption.
TEST(CaptionMarkup, RadioGroupCaptionAndChoices) {
  const CaptionMarkup align = parseCaption("Align[to nearest element,to farthest element,to average distance]");
  ASSERT_TRUE(align.hasChoices);
  EXPECT_EQ(align.groupCaption, "Align");
  EXPECT_EQ(align.choices, (std::vector<std::string>{"to nearest element", "to farthest element", "to average distance"}));
  // radioGroupCaption pads the caption with one space on each side and keeps a trailing colon as
  // written.
  EXPECT_EQ(radioGroupCaption(align), " Align ");

  const CaptionMarkup german = parseCaption("Wo:[Anfang,Auswahl,Ende]");
  EXPECT_EQ(radioGroupCaption(german), " Wo: ");
  EXPECT_EQ(german.choices.size(), 3u);

  // With nothing before "[" the choices are still read.
  const CaptionMarkup bare = parseCaption("[left,right]");
  EXPECT_EQ(bare.choices, (std::vector<std::string>{"left", "right"}));
  EXPECT_EQ(radioGroupCaption(bare), "") << "no caption when the choices come first";

  // A caption without brackets has no choices.
  EXPECT_FALSE(parseCaption("Plain").hasChoices);
}

}  // namespace
}  // namespace framework
