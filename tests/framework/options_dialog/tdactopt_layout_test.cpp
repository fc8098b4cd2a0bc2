// Building the options dialog: controls by kind, sheets from captions, the layout
// rules (labels on one column edge, 25-pixel rows, 5-pixel label gap, nothing
// overlapping, everything inside its sheet), separators, rows, lists and buttons.
#include <gtest/gtest.h>

#include "framework/options/descriptor_blocks.h"
#include "framework/options/option_controls.h"
#include "framework/options/side_tables.h"
#include "tests/framework/options_dialog/dialog_fixture.h"

namespace framework {
namespace {

using options::rows::checkBox;
using options::rows::distance;
using options::rows::horizontalChoice;
using options::rows::number;
using options::rows::text;
using testing::DialogTest;
using testing::FakeKernel;

// Variant numbers of the program options and the Align/Move command, whose built-in blocks several
// tests build.
constexpr int kProgramOptions = 21;
constexpr int kAlign = 29;

// Spans must cross strictly, so controls that merely touch pass: a right edge of 10 and a left
// edge of 10 give 10 < 10, false.
bool overlap(const forms::Control& a, const forms::Control& b) {
  return a.left() < b.right() && b.left() < a.right() && a.top() < b.bottom() && b.top() < a.bottom();
}

// Failure text with name, position and size, such as "OKBtn (10,20 75x25)".
std::string where(const forms::Control& c) {
  return c.name() + " (" + std::to_string(c.left()) + "," + std::to_string(c.top()) + " " + std::to_string(c.width()) +
         "x" + std::to_string(c.height()) + ")";
}

// A named fixture, so the layout tests share DialogTest's headless dialog setting.
class DialogLayoutTest : public DialogTest {};

TEST_F(DialogLayoutTest, AlignMoveGetsAControlOfTheRightKindForEveryOption) {
  auto dialog = build(kAlign);
  EXPECT_EQ(dialog->caption(), "Align/Move 2.51");
  // The option and sheet counts come from the built-in Align/Move block, so changing that block
  // changes these numbers.
  ASSERT_EQ(dialog->optionCount(), 26);
  ASSERT_EQ(dialog->sheets().size(), 6u);
  const char* titles[] = {"Main", "What", "Positioning", "More", "Special", "Horizontal"};
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(dialog->sheets()[i]->caption(), titles[i]);
  EXPECT_EQ(&dialog->sheets()[0]->owner(), dialog.get());
  EXPECT_EQ(dialog->sheets()[0], &dialog->TabSheet1);

  EXPECT_EQ(dialog->optionControl(0)->className(), "TLMDCheckBox");
  EXPECT_EQ(dialog->optionLabel(0)->caption(), "Text expressions?");
  EXPECT_TRUE(dialog->block()[0].checkBoxFlag) << "the builder marks the check boxes it made";
  EXPECT_FALSE(options::descriptorBlock(kAlign)[0].checkBoxFlag) << "on its own copy of the block";

  // control<T> throws when the option's control is of another class, so a wrong kind fails here
  // instead of crashing later.
  auto& move = control<TMyEdit>(*dialog, 4);
  EXPECT_EQ(move.className(), "TMyEdit");
  EXPECT_EQ(move.text(), "0");
  ASSERT_NE(dialog->unitLabel(4), nullptr);
  EXPECT_EQ(dialog->unitLabel(4)->caption(), "EVPUs");

  // Four items, with the third checked, as built from the block with preset 1.
  auto& alignTo = control<forms::RadioGroup>(*dialog, 5);
  EXPECT_EQ(alignTo.className(), "TLMDRadioGroup");
  EXPECT_EQ(alignTo.caption(), " Align ");
  EXPECT_EQ(alignTo.itemCount(), 4);
  EXPECT_EQ(alignTo.itemIndex(), 2);
  EXPECT_EQ(dialog->optionLabel(5), nullptr) << "a vertical group has no label";

  EXPECT_EQ(control<TMyEdit>(*dialog, 17).text(), "4");
  EXPECT_EQ(control<TMyEdit>(*dialog, 18).text(), "");
  // Options 18 and 25 lie on the fourth and sixth sheets, indexed 3 and 5.
  EXPECT_EQ(dialog->optionSheet(18), dialog->sheets()[3]);
  EXPECT_EQ(dialog->optionSheet(25), dialog->sheets()[5]);
  // The label names its control as its focus target.
  EXPECT_EQ(dialog->optionLabel(1)->focusControl(), dialog->optionControl(1));
}

TEST_F(DialogLayoutTest, ProgramOptionsRenameTheFirstSheetInBothLanguages) {
  for (int language : {0, 1}) {
    // The language is set on the shared context before each build, so each dialog is built in that
    // language.
    context.language = language;
    auto dialog = build(kProgramOptions);
    EXPECT_EQ(dialog->TabSheet1.caption(), language == 0 ? "General" : "Allgemeines");
    // The byte literal is split from "che" because c and e are hex digits that the \x escape would
    // otherwise swallow.
    EXPECT_EQ(dialog->sheets()[1]->caption(), language == 0 ? "User Interface" : "Oberfl\xE4" "che");
    EXPECT_EQ(dialog->optionLabel(0)->caption(),
              language == 0 ? "Automatic update layout when needed?" : "Bei Bedarf automatisch das Layout erneuern?");
    EXPECT_EQ(dialog->optionControl(0)->className(), "TLMDCheckBox");
    EXPECT_EQ(dialog->optionLabel(1)->caption(),
              language == 0 ? "Dynamics align hotkeys move by:" : "Dynamik-Ausrichtungs-Tasten verschieben um:");
    EXPECT_EQ(dialog->caption(), language == 0 ? "Options 2.51" : "Optionen 2.51");
    EXPECT_EQ(dialog->CancelBtn.caption(), language == 0 ? "&Cancel" : "Abbrechen");
    // b and e would join the escape too, hence the split literal.
    EXPECT_EQ(dialog->SubMask1.caption(), language == 0 ? "A&bout..." : "\xDC" "ber...");
  }
}

// The rules every built dialog keeps, for every block described so far, in both languages.
TEST_F(DialogLayoutTest, EveryDescribedDialogKeepsTheLayoutRules) {
  // Every described block is built in both languages, and each built dialog is held to the same
  // layout rules.
  for (int variant = 0; variant < options::kVariantCount; ++variant) {
    if (!options::isBlockDescribed(variant)) continue;
    for (int language : {0, 1}) {
      context.language = language;
      auto dialog = build(variant);
      const std::string what = "variant " + std::to_string(variant) + " language " + std::to_string(language);
      // The single column edge that every visible label's right side must reach.
      const int edge = dialog->labelColumnEdge();

      // Controls, labels and unit labels are grouped by sheet, since items may only clash with
      // others on the same sheet and must lie inside their own sheet.
      std::map<forms::TabSheet*, std::vector<forms::Control*>> bySheet;
      for (int i = 0; i < dialog->optionCount(); ++i) {
        forms::Control* control = dialog->optionControl(i);
        forms::Label* label = dialog->optionLabel(i);
        ASSERT_NE(control, nullptr) << what << " option " << i;
        bySheet[dialog->optionSheet(i)].push_back(control);
        // A list stands in a column of its own with its label above it.
        const bool list = options::controlKind(options::descriptorBlock(variant)[size_t(i)]) == options::ControlKind::List;
        // Hidden labels and list labels are left out of the edge and gap checks; a list label
        // stands above its list, not beside it.
        if (label && label->visible() && !list) {
          bySheet[dialog->optionSheet(i)].push_back(label);
          EXPECT_EQ(label->right(), edge) << what << ": labels stand right-aligned on one edge, " << where(*label);
          EXPECT_EQ(control->left(), label->right() + 5) << what << ": 5 pixels between label and control";
        }
        // Unit labels join the overlap check, so a unit caption may not run into the next control.
        if (forms::Label* unit = dialog->unitLabel(i)) bySheet[dialog->optionSheet(i)].push_back(unit);
      }
      for (auto& [sheet, controls] : bySheet) {
        for (size_t a = 0; a < controls.size(); ++a) {
          const forms::Control& c = *controls[a];
          // Coordinates are compared with the sheet's own width and height, so they count from the
          // sheet's corner.
          EXPECT_TRUE(c.left() >= 0 && c.top() >= 0 && c.right() <= sheet->width() && c.bottom() <= sheet->height())
              << what << ": " << where(c) << " lies outside its sheet " << where(*sheet);
          // Each pair on a sheet is tested once, counting only items after a.
          for (size_t b = a + 1; b < controls.size(); ++b)
            EXPECT_FALSE(overlap(c, *controls[b])) << what << ": " << where(c) << " overlaps " << where(*controls[b]);
        }
      }
      // Only visible buttons are checked; a hidden button may sit anywhere.
      std::vector<forms::Button*> buttons;
      for (forms::Button* button : {&dialog->OKBtn, &dialog->CancelBtn, &dialog->DefaultBtn, &dialog->SubMask1,
                                    &dialog->UndoBtn, &dialog->RedoBtn, &dialog->btExtra1, &dialog->btExtra2})
        if (button->visible()) buttons.push_back(button);
      for (size_t a = 0; a < buttons.size(); ++a) {
        // Buttons stand below the page control, inside the client area and apart from one another.
        EXPECT_GE(buttons[a]->top(), dialog->PageControl1.bottom()) << what << ": " << where(*buttons[a]);
        EXPECT_LE(buttons[a]->right(), dialog->clientWidth()) << what << ": " << where(*buttons[a]);
        EXPECT_LE(buttons[a]->bottom(), dialog->clientHeight()) << what << ": " << where(*buttons[a]);
        for (size_t b = a + 1; b < buttons.size(); ++b) EXPECT_FALSE(overlap(*buttons[a], *buttons[b])) << what;
      }
      EXPECT_LE(dialog->PageControl1.right(), dialog->clientWidth()) << what;
    }
  }
}

TEST_F(DialogLayoutTest, VisibleOptionsTake25PixelRows) {
  auto dialog = build(kProgramOptions);  // check boxes and distances on the first sheet, a number on the second
  // Options 0 to 3 share the first sheet and 4 to 8 the second. Each option is compared with the
  // one before it, so option 4, which opens the new sheet, is left out.
  for (int i : {1, 2, 3, 5, 6, 7, 8})
    EXPECT_EQ(dialog->optionControl(i)->top() - dialog->optionControl(i - 1)->top(), 25) << "option " << i;
  EXPECT_EQ(dialog->optionControl(0)->top(), dialog->optionControl(4)->top()) << "each sheet starts at the top";
}

TEST_F(DialogLayoutTest, InlineOptionsContinueTheLineAndAnEmptyOneWidensTheLabelBefore) {
  options::DescriptorBlock block{};
  block[0] = number("Width", "Breite", 0, 100, 10);
  block[1] = number("to", "bis", 0, 100, 20);
  block[1].formatCode = -1003;  // inline, label three "o" wide
  block[2] = number("", "", 0, 100, 30);
  block[2].formatCode = -1002;  // inline without label
  block[3] = checkBox("Next line?", "N\xE4" "chste?", 0);
  customBlocks[40] = block;
  auto dialog = build(40);

  const forms::Label& to = *dialog->optionLabel(1);
  EXPECT_EQ(to.alignment(), forms::Label::Alignment::Left);
  EXPECT_EQ(dialog->optionControl(1)->top(), dialog->optionControl(0)->top()) << "same line";
  // The inline label starts right of the option before it on the same line.
  EXPECT_GT(to.left(), dialog->optionControl(0)->right());
  const int oWidth = dialog->textWidth("o");
  EXPECT_FALSE(dialog->optionLabel(2)->visible());
  // The expected width adds the three-o label, the two-o room that option 2's hidden label would
  // have taken, and 5 pixels; with an o 6 pixels wide that is 18 + 12 + 5 = 35.
  EXPECT_EQ(to.width(), 3 * oWidth + 2 * oWidth + 5) << "the hidden label's room goes to the label before it";
  EXPECT_EQ(dialog->optionControl(2)->top(), dialog->optionControl(0)->top());
  // Inline controls stand 10 pixels apart.
  EXPECT_EQ(dialog->optionControl(2)->left(), dialog->optionControl(1)->right() + 10);
  // The next option that is not inline starts one 25-pixel row below.
  EXPECT_EQ(dialog->optionControl(3)->top() - dialog->optionControl(0)->top(), 25);
}

TEST_F(DialogLayoutTest, SeparatorLinesFrameTheirRunAndVanishAtTheEndOfASheet) {
  options::DescriptorBlock block{};
  block[0] = number("Before", "Vorher", 0, 9, 1);
  block[1] = checkBox("Framed one?", "Eins?", 0);
  block[1].formatCode = -2;  // frames this option and the next
  block[2] = number("Framed two", "Zwei", 0, 9, 1);
  block[3] = number("After", "Danach", 0, 9, 1);
  block[4] = number("/Second/Framed to the end", "/Zweite/Bis zum Ende", 0, 9, 1);
  block[4].formatCode = -2;
  block[5] = number("Last framed", "Letzte", 0, 9, 1);
  customBlocks[41] = block;
  auto dialog = build(41);
  // Two runs flagged with -2 give two separator pairs, each with an upper and a lower line.
  ASSERT_EQ(dialog->separators().size(), 2u);
  const auto& first = dialog->separators()[0];
  EXPECT_TRUE(first.upper->visible());
  EXPECT_TRUE(first.lower->visible());
  // The first run's upper line lies between option 0 and option 1, and its lower line between
  // option 2 and option 3.
  EXPECT_GE(first.upper->top(), dialog->optionLabel(0)->bottom());
  EXPECT_LE(first.upper->bottom(), dialog->optionControl(1)->top());
  EXPECT_GE(first.lower->top(), dialog->optionControl(2)->bottom());
  EXPECT_LE(first.lower->bottom(), dialog->optionControl(3)->top());
  EXPECT_GT(first.upper->width(), 100);

  const auto& second = dialog->separators()[1];
  EXPECT_FALSE(second.upper->visible()) << "no label before it on its sheet";
  EXPECT_FALSE(second.lower->visible()) << "the run ends with the sheet";
}

// A fixed room for five pairs would overflow here; every run gets its lines.
TEST_F(DialogLayoutTest, MoreThanFiveFramedRunsAreAllDrawnAndMinusOneFramesNothing) {
  options::DescriptorBlock block{};
  // Every even option starts a two-option run, so 14 options make 7 runs.
  for (size_t i = 0; i < 14; ++i) {
    block[i] = number("Amount", "Menge", 0, 9, 1);
    if (i % 2 == 0) block[i].formatCode = -2;
  }
  customBlocks[42] = block;
  auto dialog = build(42);
  ASSERT_EQ(dialog->separators().size(), 7u);
  for (size_t run = 1; run < 7; ++run) {
    EXPECT_TRUE(dialog->separators()[run].upper->visible()) << run;
    // Run k's upper line stands above option 2k, the first option of that run.
    EXPECT_LE(dialog->separators()[run].upper->bottom(), dialog->optionControl(static_cast<int>(2 * run))->top());
  }

  // Changing the stored block in place is enough, since env.blocks looks the variant up in
  // customBlocks on every build.
  for (size_t i = 0; i < 14; ++i) customBlocks[42][i].formatCode = -1;
  EXPECT_TRUE(build(42)->separators().empty());
}

TEST_F(DialogLayoutTest, OptionsForOtherHostVersionsAreHidden) {
  options::DescriptorBlock block{};
  block[0] = checkBox("Old hosts only?", "Alt?", 0);
  block[0].formatCode = options::format::kHostBelow2004;
  block[1] = number("New hosts only", "Neu", 0, 9, 1);
  block[1].formatCode = options::format::kHostAbove2003;
  block[2] = number("Always", "Immer", 0, 9, 1);
  customBlocks[43] = block;
  // The host year is read from env.versionYear when the dialog is built; 2002 and 2010 lie on
  // either side of the boundary between the two format codes.
  for (int year : {2002, 2010}) {
    env.versionYear = year;
    auto dialog = build(43);
    EXPECT_EQ(dialog->optionControl(0)->visible(), year < 2004) << year;
    EXPECT_EQ(dialog->optionLabel(0)->visible(), year < 2004) << year;
    EXPECT_EQ(dialog->optionControl(1)->visible(), year > 2003) << year;
    // Hidden options take no row.
    EXPECT_EQ(dialog->optionControl(2)->top() - dialog->optionControl(year < 2004 ? 0 : 1)->top(), 25) << year;
  }
}

TEST_F(DialogLayoutTest, HorizontalRadioGroupHidesItsLabelAndSpansItsChoices) {
  auto dialog = build(4);  // MakeLonger: "Add after:[beginning,selection,end]"
  auto& where = control<forms::RadioGroup>(*dialog, 2);
  EXPECT_FALSE(dialog->optionLabel(2)->visible());
  // Three choices make three columns in one line, as tall as the label the group replaces.
  EXPECT_EQ(where.columns(), 3);
  EXPECT_EQ(where.caption(), " Add after: ");
  EXPECT_EQ(where.items(), (std::vector<std::string>{"beginning", "selection", "end"}));
  EXPECT_EQ(where.itemIndex(), 2);
  EXPECT_EQ(where.height(), dialog->optionLabel(2)->height());
  EXPECT_GE(where.top(), dialog->optionControl(1)->bottom());
}

TEST_F(DialogLayoutTest, ButtonsFollowTheKernelAndTheCommand) {
  FakeKernel kernel;
  auto withKernel = build(kAlign, 1, &kernel);
  // With a kernel the OK button reads "Go", and undo and redo show, stacked 2 pixels apart.
  EXPECT_EQ(withKernel->OKBtn.caption(), "Go");
  EXPECT_TRUE(withKernel->UndoBtn.visible());
  EXPECT_EQ(withKernel->UndoBtn.bottom() + 2, withKernel->RedoBtn.top());
  auto without = build(kAlign);
  EXPECT_EQ(without->OKBtn.caption(), "&OK");
  EXPECT_FALSE(without->UndoBtn.visible());
  EXPECT_FALSE(without->RedoBtn.visible());
  EXPECT_FALSE(without->cbCollapse.visible()) << "the palette boxes belong to palettes";
  // The row is centred under the pages.
  const int leftGap = without->OKBtn.left() - without->PageControl1.left();
  const int rightGap = without->PageControl1.right() - without->SubMask1.right();
  // The two gaps may differ by at most one pixel.
  EXPECT_LE(std::abs(leftGap - rightGap), 1);

  // Commands that read before they paste or compare: OK waits for the button beside it.
  customBlocks[55][0] = checkBox("Keep?", "Behalten?", 1);
  // operator[] made an empty block for variant 55 and only option 0 was filled, so this dialog
  // holds one check box.
  auto transfer = build(55);
  EXPECT_EQ(transfer->OKBtn.caption(), "&Paste");
  EXPECT_FALSE(transfer->OKBtn.enabled());
  EXPECT_EQ(transfer->btExtra2.caption(), "C&opy");
  EXPECT_TRUE(transfer->btExtra2.visible());
  EXPECT_FALSE(transfer->btExtra1.visible());
  EXPECT_EQ(transfer->btExtra2.top(), transfer->OKBtn.top());
  EXPECT_LT(transfer->btExtra2.right(), transfer->OKBtn.left());
  // With the extra button in the row the dialog is at least 440 pixels wide.
  EXPECT_GE(transfer->width(), 440);
  // A scripted click on Copy enables Paste.
  backend.perform(*transfer, {simhost::UserAction::click("btExtra2")});
  EXPECT_TRUE(transfer->OKBtn.enabled());

  // Variant 67 puts Play beside OK and keeps OK enabled, and its other extra button gets its own
  // line below, right-aligned with SubMask1.
  customBlocks[67][0] = checkBox("Loud?", "Laut?", 1);
  auto playback = build(67);
  EXPECT_TRUE(playback->OKBtn.enabled());
  EXPECT_EQ(playback->btExtra2.caption(), "&Play");
  EXPECT_EQ(playback->btExtra1.caption(), "Remove these effects from selection");
  EXPECT_EQ(playback->btExtra2.left(), playback->OKBtn.left());
  EXPECT_GT(playback->btExtra1.top(), playback->OKBtn.bottom());
  EXPECT_EQ(playback->btExtra1.right(), playback->SubMask1.right());
}

TEST_F(DialogLayoutTest, ACommandWithALinkedSubDialogNamesItOnTheSubDialogButton) {
  // Variants 0 and 10 both get a one-option block before variant 0 is built, and the button then
  // names the Parentheses dialog.
  customBlocks[0][0] = checkBox("Trill?", "Triller?", 1);
  customBlocks[10][0] = checkBox("Parenthesize?", "Klammern?", 1);
  EXPECT_EQ(build(0)->SubMask1.caption(), "Parentheses...");
}

TEST_F(DialogLayoutTest, RowBlockRepeatsItsOptionsOncePerStaff) {
  options::DescriptorBlock block{};
  block[0] = checkBox("Before?", "Vorher?", 0);
  block[1] = text("Staff", "System", "");
  // Option 1's minimum marks the start of the row block, and options 1 to 3 then repeat once per
  // staff.
  block[1].minimum = options::kind::kRowBlock;
  block[2] = number("Transpose", "Transp.", -12, 12, 0);
  block[2].formatCode = -1010;
  block[3] = checkBox("Mute", "Stumm", 0);
  block[3].formatCode = -1006;
  block[4] = number("After", "Danach", 0, 9, 1);
  customBlocks[40] = block;
  FakeKernel kernel;
  kernel.staffList = {{"Strings", "Violin"}, {"Strings", "Viola"}, {"", "Piano"}};
  auto dialog = build(40, 1, &kernel);
  // Three staves give three rows of three options, starting at option 1.
  ASSERT_EQ(dialog->rowCount(), 3);
  ASSERT_EQ(dialog->optionsPerRow(), 3);
  EXPECT_EQ(dialog->rowBlockFirst(), 1);
  EXPECT_EQ(dialog->rowControl(0, 1), dialog->optionControl(2)) << "the first row is the options' own";
  // A row caption joins the group and staff names with a space; an empty group leaves just the
  // name.
  EXPECT_EQ(dialog->rowControl(0, 0)->text(), "Strings Violin");
  EXPECT_EQ(dialog->rowControl(2, 0)->text(), "Piano");
  // Each later row stands 25 pixels below the one before, and each column keeps the first row's
  // left edge.
  for (int row = 1; row < 3; ++row)
    for (int column = 0; column < 3; ++column) {
      ASSERT_NE(dialog->rowControl(row, column), nullptr);
      EXPECT_EQ(dialog->rowControl(row, column)->top() - dialog->rowControl(row - 1, column)->top(), 25);
      EXPECT_EQ(dialog->rowControl(row, column)->left(), dialog->rowControl(0, column)->left());
    }
  // The option after the block starts below the last row.
  EXPECT_GE(dialog->optionControl(4)->top(), dialog->rowControl(2, 1)->bottom());

  // Without staves the block has no rows.
  FakeKernel empty;
  auto none = build(40, 1, &empty);
  EXPECT_EQ(none->rowCount(), 0);
  // With no rows, the row options get no control at all.
  EXPECT_EQ(none->optionControl(2), nullptr);
}

TEST_F(DialogLayoutTest, StaffListIsFilledFromTheKernelAndFormsAColumnOnTheLeft) {
  options::DescriptorBlock block{};
  // The kind passed as minimum makes option 0 a staff list; the block is given to variant 24.
  block[0] = number("Staves", "Systeme", options::kind::kStaffList, 0, 0);
  block[1] = checkBox("Also hidden?", "Auch versteckte?", 0);
  customBlocks[24] = block;
  // The list height comes from the environment's selectionListHeight.
  env.selectionListHeight = 150;
  FakeKernel kernel;
  kernel.staffList = {{"", "Flute"}, {"", "Oboe"}};
  auto dialog = build(24, 1, &kernel);
  auto& list = control<forms::ListBox>(*dialog, 0);
  EXPECT_EQ(list.items(), (std::vector<std::string>{"Flute", "Oboe"}));
  EXPECT_TRUE(list.multiSelect());
  EXPECT_EQ(list.top(), dialog->optionLabel(0)->bottom());
  // Its row starts at 5, so the bottom is at 5 + 150 - 2 = 153.
  EXPECT_EQ(list.bottom(), 5 + 150 - 2) << "as tall as the program option asks, from the top of its row";
  EXPECT_GT(dialog->optionLabel(1)->left(), list.right()) << "the other options stand right of the list";
}

}  // namespace
}  // namespace framework
