// The text expression sorter: its priority fields, the dialog's visibility rules
// and sizing, and sorting a document through menu command 4 and kernel command
// 109 in the replacement Finale (every use keeps its text; undo restores the
// document exactly).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/expressions/priority_fields.h"
#include "commands/expressions/text_expr_sorter.h"
#include "host/catalogue/catalogue.h"
#include "platform/forms/application.h"
#include "simhost/forms/headless_forms.h"
#include "simhost/session/finale_session.h"
#include "tests/textexpr/text_document.h"

namespace {

using commands::expressions::PriorityTexts;
using commands::expressions::TTextExprSorter;
using simhost::UserAction;
using testing::HasSubstr;
using textexpr_test::Definition;
using textexpr_test::TextDocument;

// Each case gives the three field texts before, the index of the field just typed (-1 for none)
// and the texts settlePriorities must leave. In the first case, field 1 is typed as 1 and field 0
// also holds 1, so field 0 is cleared and filled with the missing 2. In the second, 7 is capped at
// 3, and since no field is then empty, 2 stays missing.
TEST(SorterPriorityFields, SettleAfterATypedField) {
  struct Case {
    PriorityTexts before;
    int changed;
    PriorityTexts after;
  } cases[] = {
      {{"1", "1", "3"}, 1, {"2", "1", "3"}},  // the equal field is cleared and gets the missing 2
      {{"1", "7", "3"}, 1, {"1", "3", "3"}},  // above 3 becomes 3; no empty field takes the missing 2
      {{"1", "", "3"}, 1, {"1", "2", "3"}},   // an emptied field gets the smallest missing number
      {{"", "", ""}, -1, {"1", "2", "3"}},
      {{"0", "2", "x"}, 0, {"1", "2", "3"}},  // 0 and text count as no number
      {{"2", "2", "2"}, 0, {"2", "1", "3"}},
      {{"-1", "3", "1"}, 2, {"2", "3", "1"}},  // a negative number is no priority
      {{"3", "2", "1"}, 0, {"3", "2", "1"}},
  };
  for (const Case& c : cases) {
    PriorityTexts fields = c.before;
    // settlePriorities rewrites the array in place, so each case works on a copy of its before
    // texts.
    commands::expressions::settlePriorities(fields, c.changed);
    EXPECT_EQ(fields, c.after) << c.before[0] << "," << c.before[1] << "," << c.before[2] << " changed " << c.changed;
  }
  // priorityValue reads a field's number; an empty or non-numeric field counts as 4, one above the
  // highest priority 3.
  EXPECT_EQ(commands::expressions::priorityValue("2"), 2);
  EXPECT_EQ(commands::expressions::priorityValue(""), 4);
  EXPECT_EQ(commands::expressions::priorityValue("two"), 4);
}

// Members initialise in declaration order, each from the one above it, so the headless forms must
// come before the application and the application before the context.
struct SorterForm : ::testing::Test {
  simhost::HeadlessForms ui;
  forms::Application app{ui};
  framework::FormContext context{app};
};

TEST_F(SorterForm, PriorityFieldsShowOnlyWithTwoCriteriaAndSettleAsTyped) {
  // The third argument answers whether a part is on view; here it never is, which matters only for
  // the delete option.
  TTextExprSorter sorter(context, nullptr, [] { return false; });
  sorter.onShow();
  EXPECT_FALSE(sorter.Label3.visible());
  sorter.SepSizes.setChecked(true);
  EXPECT_FALSE(sorter.SizePriority.visible()) << "one criterion is used alone";
  // A second criterion shows the label and the family field with its arrows; the style field stays
  // hidden because its criterion is unchecked.
  sorter.SepFamilies.setChecked(true);
  EXPECT_TRUE(sorter.Label3.visible());
  EXPECT_TRUE(sorter.FamPriority.visible());
  EXPECT_TRUE(sorter.UpDown2.visible());
  EXPECT_FALSE(sorter.StylePriority.visible());
  EXPECT_FALSE(sorter.UpDown3.visible());

  // Typing runs the same settling as the table, and the family field ends at 2.
  sorter.SizePriority.type("1");
  EXPECT_EQ(sorter.FamPriority.text(), "2");
  // Stepping UpDown1 raises the family field to 3, and the style field, which held 3, is settled
  // to the freed 2.
  sorter.UpDown1.stepUp();
  EXPECT_EQ(sorter.FamPriority.text(), "3");
  EXPECT_EQ(sorter.StylePriority.text(), "2") << "the style field held 3 and gets the missing 2";
  sorter.UpDown1.stepUp();
  EXPECT_EQ(sorter.FamPriority.text(), "3") << "the arrows stop at 3";

  // Defaults resets the priorities to family 1, size 2 and style 3 and unchecks the family
  // criterion, which hides the priority label again, yet it leaves the dialog open.
  sorter.DefaultsBtn.click();
  EXPECT_EQ(sorter.modalResult(), forms::mrNone);
  EXPECT_EQ(sorter.FamPriority.text(), "1");
  EXPECT_EQ(sorter.SizePriority.text(), "2");
  EXPECT_EQ(sorter.StylePriority.text(), "3");
  EXPECT_FALSE(sorter.SepFamilies.checked());
  EXPECT_FALSE(sorter.Label3.visible());
}

// The delete option shows only in SortNow mode, with deleting allowed and no part on view;
// NoSorting depends on it and is shown only while it is checked.
TEST_F(SorterForm, DeletingIsOfferedOnlyInSortNowModeOnTheScore) {
  struct Case {
    TTextExprSorter::Mode mode;
    bool allowed;
    bool viewingPart;
    bool offered;
  } cases[] = {
      {TTextExprSorter::Mode::SortNow, true, false, true},
      {TTextExprSorter::Mode::SortNow, true, true, false},
      {TTextExprSorter::Mode::DisplayOptions, false, false, false},
  };
  for (const Case& c : cases) {
    // The trace number puts the mode in the tens and viewingPart in the units.
    SCOPED_TRACE(int(c.mode) * 10 + c.viewingPart);
    // The callback reads the current case, which lives as long as this sorter since both end with
    // the iteration.
    TTextExprSorter sorter(context, nullptr, [&c] { return c.viewingPart; });
    sorter.setMode(c.mode);
    sorter.setDeletingAllowed(c.allowed);
    sorter.onShow();
    EXPECT_EQ(sorter.DeleteUnused.visible(), c.offered);
    EXPECT_FALSE(sorter.NoSorting.visible());
    if (!c.offered) continue;
    sorter.DeleteUnused.setChecked(true);
    EXPECT_TRUE(sorter.NoSorting.visible());
    sorter.NoSorting.setChecked(true);
    // Unchecking DeleteUnused both hides NoSorting and clears its check.
    sorter.DeleteUnused.setChecked(false);
    EXPECT_FALSE(sorter.NoSorting.visible());
    EXPECT_FALSE(sorter.NoSorting.checked()) << "hidden means unchecked";
  }
}

// Language 1 selects the German texts. DisplayOptions mode renames the Go button to OK, sets the
// state suffix EX and mentions the immediate sort in the info text.
TEST_F(SorterForm, CaptionsFollowLanguageAndMode) {
  context.language = 1;
  TTextExprSorter sorter(context, nullptr, {});
  sorter.setMode(TTextExprSorter::Mode::DisplayOptions);
  sorter.onShow();
  EXPECT_EQ(sorter.caption(), "Vortragsbezeichnungen sortieren 2.51");
  EXPECT_EQ(sorter.TxtSortGoBtn.caption(), "OK");
  EXPECT_EQ(sorter.stateSuffix(), "EX");
  EXPECT_THAT(sorter.Info.caption(), HasSubstr("Sofortsortierung"));
}

// On the default screen the window leaves a gap of 5 to 14 right of Label5 and below the Go
// button, and it needs no scroll bars. On a 300 by 200 screen its height is capped at 200 and
// scroll bars appear.
TEST_F(SorterForm, TheWindowFitsItsControlsAndTheScreen) {
  {
    // The inner scope ends this sorter before the screen is changed.
    TTextExprSorter sorter(context, nullptr, {});
    const int rightGap = sorter.clientWidth() - sorter.Label5.right();
    const int bottomGap = sorter.clientHeight() - sorter.TxtSortGoBtn.bottom();
    EXPECT_GE(rightGap, 5);
    EXPECT_LE(rightGap, 14);
    EXPECT_GE(bottomGap, 5);
    EXPECT_LE(bottomGap, 14);
    EXPECT_FALSE(sorter.scrollBars());
  }
  forms::ScreenInfo small;
  small.width = 300;
  small.height = 200;
  ui.setScreen(small);
  // This sorter is built after setScreen, so its sizing sees the small screen.
  TTextExprSorter sorter(context, nullptr, {});
  EXPECT_EQ(sorter.height(), 200);
  EXPECT_TRUE(sorter.scrollBars());
  // The width limit is the larger of the screen width and Label5's right edge plus 20: with Label5
  // ending at 350, the window may be up to 370 wide.
  EXPECT_LE(sorter.width(), std::max(300, sorter.Label5.right() + 20));
}

// Finale 2009 with a three-measure score: definitions in creation order, each
// used once, one unused.
struct SorterSession : ::testing::Test {
  // Definitions are numbered 1 to 5 in list order, and the uses below refer to 1, 3, 2 and 5, so
  // definition 4, "unused", has none. Forgetting the undo history lets expectSortedAndUndoable
  // demand exactly the command's one entry. The two snapshots are what undo and the unchanged
  // score are compared with.
  SorterSession() : finale({}, textexpr_test::scoreOf(3)), document(finale.host()) {
    const std::vector<Definition> definitions = {{"Presto"}, {"mf", textexpr_test::kMusicFont}, {"Adagio"},
                                                 {"unused"}, {"cresc."}};
    for (size_t i = 0; i < definitions.size(); ++i) document.addDefinition(int32_t(i + 1), definitions[i]);
    document.addMeasureExpression(1, 1);
    document.addMeasureExpression(2, 3);
    document.addMeasureExpression(3, 2);
    document.addNoteExpression(2, 1, 5);
    finale.host().forgetUndoHistory();
    before = finale.host().document();
    scoreBefore = document.score();
  }

  // A code found in the catalogue is clicked directly. Otherwise the plug-in is told to run its
  // next invocation as that code, and product items are clicked in turn until one takes it.
  // Pumping the desktop afterwards lets the command and its dialogs run; the result says only
  // whether a click landed.
  bool choose(int32_t code) {
    const int index = host::catalogue::findRecordIndex(code);
    bool clicked = false;
    if (index >= 0) {
      clicked = finale.clickProductItem(index);
    } else {
      finale.plugin().runNextInvokeAs(code);
      for (int i = 0; !clicked && i < host::catalogue::kCatalogueSize; ++i) clicked = finale.clickProductItem(i);
    }
    finale.desktop().pump();
    return clicked;
  }

  void expectSortedAndUndoable(const std::vector<std::string>& texts) {
    EXPECT_EQ(finale.finale().lastResult(), 1);
    std::vector<std::string> shown;
    // Only the text after the last ')' is compared; with no ')' rfind gives npos, and npos + 1
    // wraps to 0, so the whole text is kept.
    for (const std::string& text : document.definitionTexts()) shown.push_back(text.substr(text.rfind(')') + 1));
    EXPECT_EQ(shown, texts);
    EXPECT_EQ(document.score(), scoreBefore) << "every use shows its old text";
    EXPECT_EQ(finale.host().undoHistory(), std::vector<std::string>{"NV Text Expression Sorter"});
    ASSERT_TRUE(finale.host().undo());
    EXPECT_TRUE(finale.host().document() == before);
  }

  simhost::FinaleSession finale;
  TextDocument document;
  simhost::Document before;
  std::vector<std::string> scoreBefore;
};

TEST_F(SorterSession, MenuCommandFourSortsOnGo) {
  ASSERT_TRUE(finale.start());
  // Answers are registered before choosing because the dialog opens during choose.
  finale.ui().answer("TextExprSorter", {UserAction::click("TxtSortGoBtn")});
  ASSERT_TRUE(choose(4));
  expectSortedAndUndoable({"mf", "Adagio", "cresc.", "Presto", "unused"});
}

TEST_F(SorterSession, MenuCommandFourDeletesUnusedOnesAfterYes) {
  ASSERT_TRUE(finale.start());
  finale.ui().answer("TextExprSorter", {UserAction::check("DeleteUnused", true), UserAction::click("TxtSortGoBtn")});
  // The confirmation is answered Yes, so the unused definition drops out of the expected list.
  finale.ui().answer("unused text expressions from the document", {UserAction::click("YesBtn")});
  ASSERT_TRUE(choose(4));
  expectSortedAndUndoable({"mf", "Adagio", "cresc.", "Presto"});
}

// Cancel must give result 0, leave the document as it was and add no undo entry.
TEST_F(SorterSession, CancelWritesNothing) {
  ASSERT_TRUE(finale.start());
  finale.ui().answer("TextExprSorter", {UserAction::click("CancelBtn")});
  ASSERT_TRUE(choose(4));
  EXPECT_EQ(finale.finale().lastResult(), 0);
  EXPECT_TRUE(finale.host().document() == before);
  EXPECT_TRUE(finale.host().undoHistory().empty());
}

TEST_F(SorterSession, KernelCommand109SortsWithItsStoredOptions) {
  ASSERT_TRUE(finale.start());
  // Shift is held only while 109 is chosen. No dialog answer is registered, and the expected order
  // equals the Go run of menu command 4.
  finale.finale().holdShift(true);
  ASSERT_TRUE(choose(109));
  finale.finale().holdShift(false);
  expectSortedAndUndoable({"mf", "Adagio", "cresc.", "Presto", "unused"});
}

}  // namespace
