// How descriptors become controls and how control contents are read back as values.
#include <gtest/gtest.h>

#include "framework/options/descriptor_blocks.h"
#include "framework/options/descriptor_rows.h"
#include "framework/options/option_controls.h"

namespace options {
namespace {

// Builds a number row and then overrides its flags; the cases below pass kind constants as the
// minimum.
OptionDescriptor withKind(int32_t minimum, int32_t maximum, uint8_t textFlag = 0, uint8_t checkBoxFlag = 0) {
  OptionDescriptor d = rows::number("x", "x", minimum, maximum, 0);
  d.textFlag = textFlag;
  d.checkBoxFlag = checkBoxFlag;
  return d;
}

TEST(ControlKinds, FollowKindCodeRangeAndFlags) {
  const struct {
    OptionDescriptor descriptor;
    ControlKind kind;
  } cases[] = {
      {withKind(0, 1), ControlKind::CheckBox},
      {withKind(-5, 5, 0, 1), ControlKind::CheckBox},
      {withKind(0, 2), ControlKind::NumberField},
      {withKind(0, 0, 1), ControlKind::TextField},
      {withKind(kind::kVerticalRadioGroup, 4), ControlKind::VerticalRadioGroup},
      {withKind(kind::kHorizontalRadioGroup, 3), ControlKind::HorizontalRadioGroup},
      {withKind(kind::kStaffList, 0), ControlKind::List},
      {withKind(kind::kFileList, 0), ControlKind::List},
      {withKind(kind::kRowBlock, 0), ControlKind::RowBlockHead},
      {withKind(kind::kPitchName, 0, 1), ControlKind::PitchField},
      {withKind(kind::kNarrowText, 0), ControlKind::TextField},
      {withKind(kind::kMonospaceEdit, 0, 1), ControlKind::TextField},
      {withKind(kind::kMonospaceEdit, 100), ControlKind::NumberField},
      {withKind(kind::kWideEdit, 100), ControlKind::NumberField},
  };
  // The kind follows range and flags: 0..1 gives a check box and the check-box flag makes one even
  // of -5..5, while 0..2 is a number field; for kMonospaceEdit the text flag gives a text field
  // and a maximum of 100 without it a number field.
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(controlKind(cases[i].descriptor), cases[i].kind) << "case " << i;
}

TEST(ControlKinds, OptionsAfterTheFirstMissingCaptionTakeNoPart) {
  DescriptorBlock block{};
  block[0] = rows::checkBox("A?", "A?", 1);
  block[1] = rows::checkBox("B?", nullptr, 1);  // no German caption
  block[2] = rows::checkBox("C?", "C?", 1);
  // In English all three options are controls; in German the missing caption at option 1 ends the
  // controls, leaving only option 0.
  EXPECT_EQ(controlCount(block, 0), 3);
  EXPECT_EQ(controlCount(block, 1), 1);
  const OptionValues german = readOptionValues(block, 1, 1, defaultContent(block, 1, 1));
  EXPECT_EQ(german[0].value, 1);
  // Option 2 is checked by default but is no control in German, so its value reads as 0 rather
  // than 1.
  EXPECT_EQ(german[2].value, 0);
}

TEST(ControlKinds, TabSheetsAreCountedFromCaptions) {
  EXPECT_EQ(tabSheetCount(descriptorBlock(29), 0), 6);  // "/Main/" renames the first sheet
  EXPECT_EQ(tabSheetCount(descriptorBlock(6), 1), 2);
  EXPECT_EQ(tabSheetCount(descriptorBlock(3), 0), 1);
}

TEST(ReadInteger, AcceptsOnlyWholeDecimalNumbers) {
  const struct {
    const char* text;
    std::optional<int32_t> value;
  } cases[] = {
      {"42", 42},   {"-14", -14}, {"+7", 7},    {" 12 ", 12}, {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN}, {"2147483648", std::nullopt}, {"99999999999999999999", std::nullopt},
      {"", std::nullopt}, {"-", std::nullopt}, {"12a", std::nullopt}, {"1.5", std::nullopt}, {"$10", std::nullopt},
  };
  // Only whole decimal numbers in the int32 range pass, with an optional sign and surrounding
  // spaces; one past the range, empty text, a lone sign or trailing characters give nullopt.
  for (const auto& c : cases) EXPECT_EQ(readInteger(c.text), c.value) << '"' << c.text << '"';
}

TEST(ReadOptionValues, ReadsEachControlByItsRules) {
  DescriptorBlock block{};
  block[0] = rows::checkBox("Ticked?", "Ticked?", 0);
  block[1] = rows::checkBox("Grayed?", "Grayed?", 1);
  block[2] = rows::distance("Clamped high", "x", -100, 100, 5);
  block[3] = rows::distance("Clamped low", "x", -100, 100, 5);
  block[4] = rows::number("Unreadable", "x", 1, 10, 4);
  block[5] = rows::verticalChoice("Mode[a,b,c]", "Mode[a,b,c]", 3, 0);
  block[6] = rows::text("Fonts", "x", "");
  block[7] = withKind(kind::kStaffList, 0);
  OptionDialogContent content = defaultContent(block, 0, 1);
  content.fields[0].value = 1;
  content.fields[1].value = 2;
  // Both distance texts lie outside -100..100 and are clamped to its nearer end rather than
  // rejected.
  content.fields[2].text = "5000";
  content.fields[3].text = "-5000";
  // A text that is no number falls back to the row's preset value, 4, not to the minimum 1.
  content.fields[4].text = "four";
  content.fields[5].value = 2;
  content.fields[6].text = "Maestro,Petrucci";

  const OptionValues values = readOptionValues(block, 0, 1, content);
  EXPECT_EQ(values[0].value, 1);
  EXPECT_EQ(values[1].value, 0);  // grayed is not checked
  EXPECT_EQ(values[2].value, 100);
  EXPECT_EQ(values[3].value, -100);
  EXPECT_EQ(values[4].value, 4);  // the preset value
  EXPECT_EQ(values[5].value, 2);
  EXPECT_EQ(values[6].text, "Maestro,Petrucci");
  // A staff list gives back a default-constructed TData.
  EXPECT_EQ(values[7], TData{});
}

TEST(ReadOptionValues, ContentThatNoControlCanHoldDoesNotFit) {
  const DescriptorBlock& align = descriptorBlock(29);
  OptionDialogContent content = defaultContent(align, 0, 1);
  // Block 29's defaults fit; each copy below breaks one rule.
  EXPECT_TRUE(contentFitsDialog(align, 0, content));

  OptionDialogContent radioPastLastChoice = content;
  radioPastLastChoice.fields[5].value = 4;  // four choices: 0..3
  EXPECT_FALSE(contentFitsDialog(align, 0, radioPastLastChoice));

  OptionDialogContent checkBoxState = content;
  checkBoxState.fields[0].value = 3;
  EXPECT_FALSE(contentFitsDialog(align, 0, checkBoxState));

  OptionDialogContent missingPage = content;
  missingPage.activePage = 6;
  EXPECT_FALSE(contentFitsDialog(align, 0, missingPage));
  // Block 29 has six sheets, so the pages run 0..5: 6 does not fit and 5 does.
  missingPage.activePage = 5;
  EXPECT_TRUE(contentFitsDialog(align, 0, missingPage));
}

TEST(PitchFields, DoubledAccidentalsAdjustTheHostsNumber) {
  DescriptorBlock block{};
  block[0] = withKind(kind::kPitchName, 0, 1);
  // The host reads only the first letter: 60 for C, 62 otherwise.
  const NoteNameToMidi host = [](std::string_view text) { return text.substr(0, 1) == "C" ? 60 : 62; };
  const struct {
    const char* text;
    int32_t value;
  } cases[] = {{"C4", 60}, {"C#4", 60}, {"C##4", 61}, {"C###4", 62}, {"Dbb4", 61}, {"Db4", 62}, {"bb", 62}};
  for (const auto& c : cases) {
    OptionDialogContent content;
    content.fields[0].text = c.text;
    const OptionValues values = readOptionValues(block, 0, 1, content, host);
    EXPECT_EQ(values[0].value, c.value) << c.text;
    EXPECT_EQ(values[0].text, c.text);
  }
  // Without a host to read names, reading a pitch field throws std::logic_error.
  EXPECT_THROW(readOptionValues(block, 0, 1, defaultContent(block, 0, 1)), std::logic_error);
}

TEST(PitchFields, AnUnreadableNameGivesTheInitialTextsValueNeverZero) {
  DescriptorBlock block{};
  block[0] = withKind(kind::kPitchName, 0, 1);
  // The host reads names that begin with a letter; others it cannot read.
  const NoteNameToMidi host = [](std::string_view text) -> int32_t {
    // -1 marks a name the host cannot read.
    return !text.empty() && text[0] >= 'A' && text[0] <= 'G' ? 61 : -1;
  };
  const struct {
    const char* initial;
    const char* typed;
    int32_t value;
  } cases[] = {{"C#5", "C#4", 61}, {"C#5", "x", 61}, {"C#5", "", 61}, {nullptr, "x", 60}, {"?", "", 60}};
  for (const auto& c : cases) {
    // The same block is reused, so each case sets its own initial text before reading.
    block[0].defaultText = c.initial;
    OptionDialogContent content;
    content.fields[0].text = c.typed;
    EXPECT_EQ(readOptionValues(block, 0, 1, content, host)[0].value, c.value) << c.typed;
  }
}

}  // namespace
}  // namespace options
