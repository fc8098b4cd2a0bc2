// The text expression browser on the replacement Finale 2009. Directly: the
// two-dimensional field and its new place, filters that follow search and usage
// changes, cell edits and their limits, style toggles by mouse, drag and Space,
// and the cells it draws. Through the product menu (command 5): Ok writes in one
// undo block and gives the metatool key, Cancel writes nothing and asks only
// after several changes, the help window opens on the first run.
#include "commands/expressions/text_expr_form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "host/catalogue/catalogue.h"
#include "platform/keyboard.h"
#include "simhost/forms/headless_forms.h"
#include "simhost/session/finale_session.h"
#include "tests/textexpr/text_document.h"

namespace {

using commands::expressions::TTextExprForm;
using commands::expressions::TTextExprSorter;
using simhost::UserAction;
using textexpr_test::Definition;
namespace vk = platform::vk;
namespace column = commands::expressions::browser::column;

// ------------------------------------------------------------------ the form on its own

struct BrowserForm : ::testing::Test {
  // The definitions are numbered from 1, with texts cycling through the fourteen below. Definition
  // 1 is used in measure 1 and definition 3 in measure 2, and the usage filters expect exactly
  // these two uses.
  explicit BrowserForm(int definitions = 6) : f(2009, 4) {
    const char* texts[] = {"Presto", "dolce", "arco", "pizz.", "con sord.", "Adagio", "rit.", "a tempo",
                           "cresc.", "dim.", "tutti", "solo", "div.", "unis."};
    for (int i = 0; i < definitions; ++i) f.document.addDefinition(i + 1, {texts[i % 14]});
    f.document.addMeasureExpression(1, 1);
    f.document.addMeasureExpression(2, 3);
  }
  // Opens the browser as its menu command shows it.
  TTextExprForm& open() {
    // The form is given the sorter, so a test that reopens resets the form before the sorter.
    sorter = std::make_unique<TTextExprSorter>(context, &catalogue, [] { return false; });
    form = std::make_unique<TTextExprForm>(context, catalogue, *sorter, commands::expressions::BrowserSettings{});
    form->onShow();
    return *form;
  }
  void act(std::vector<UserAction> actions) { ui.perform(*form, actions); }
  // The grid column of a logical column in the one-dimensional view.
  int col(int logical) { return form->gridColumnOf(logical); }
  // Unticking xTwoDim switches to the one-dimensional view, where col() maps logical columns to
  // grid columns.
  void oneDimensional() { act({UserAction::check("xTwoDim", false)}); }
  // Definition numbers start at 1, while catalogue positions start at 0.
  textexpr::TTxtExprRec& definition(int number) { return catalogue.at(number - 1); }

  // Members are constructed in declaration order. The catalogue is built from f's members, app
  // from ui and context from app, so these declarations must keep this order.
  textexpr_test::CatalogueFixture f;
  textexpr::TTextExpressions catalogue{f.finale, f.access, f.session};
  simhost::HeadlessForms ui;
  forms::Application app{ui};
  framework::FormContext context{app};
  std::unique_ptr<TTextExprSorter> sorter;
  std::unique_ptr<TTextExprForm> form;
};

struct TwelveDefinitions : BrowserForm {
  TwelveDefinitions() : BrowserForm(12) {}
};

TEST_F(TwelveDefinitions, FillThreeColumnsOfAFiveRowGridAndTypingIntoTheNextCellAppendsOne) {
  TTextExprForm& browser = open();
  // A grid whose client area holds the fixed row and four cell rows.
  browser.Grid.setHeight(180 + 4 + 16);
  // buildView recomputes the layout from the new height. The extra 4 + 16 over the layout test's
  // 180 still gives five rows, so 11 sits at (3, 4) and the new place at (4, 1).
  browser.buildView();
  EXPECT_EQ(browser.Grid.rowCount(), 5);
  EXPECT_EQ(browser.Grid.colCount(), 5);
  EXPECT_EQ(browser.resolve(3, 4).position, 11);
  EXPECT_TRUE(browser.resolve(4, 1).newPlace);
  // Enter in the new place appends definition 13 in the older format instead of editing an
  // existing one. The new place then moves down to (4, 2).
  act({UserAction::cell("Grid", 4, 1), UserAction::typeCell("Grid", "ff"), UserAction::key("Grid", vk::enter)});
  ASSERT_EQ(catalogue.count(), 13);
  EXPECT_EQ(definition(13).text, "ff");
  EXPECT_EQ(definition(13).number, 13);
  EXPECT_TRUE(definition(13).writtenInOlderFormat);
  EXPECT_EQ(browser.resolve(4, 1).position, 12);
  EXPECT_TRUE(browser.resolve(4, 2).newPlace);
  EXPECT_EQ(browser.changes(), 1);
}

TEST_F(BrowserForm, SearchTextAndUsageChangesFilterAgain) {
  TTextExprForm& browser = open();
  // Typing a search text ticks xSearch by itself, and only con sord. at position 4 contains con.
  act({UserAction::type("xSearchText", "con")});
  EXPECT_TRUE(browser.xSearch.checked());
  EXPECT_EQ(browser.shown(), (std::vector<int>{4}));
  // Another text with the same boxes ticked: the flags stay, the view does not.
  act({UserAction::type("xSearchText", "o")});
  // Presto, dolce, arco, con sord. and Adagio each contain an o.
  EXPECT_EQ(browser.shown(), (std::vector<int>{0, 1, 2, 4, 5}));
  act({UserAction::type("xSearchText", "")});
  act({UserAction::select("xUsage", 1)});
  EXPECT_TRUE(catalogue.usageCounted()) << "uses are counted before the usage filter";
  act({UserAction::check("xSearch", false)});
  // Definitions 1 and 3 are used, so positions 0 and 2 drop out.
  EXPECT_EQ(browser.shown(), (std::vector<int>{1, 3, 4, 5})) << "only unused ones";
  // A new x with the same item: the flags stay, the view follows.
  act({UserAction::select("xUsage", 2), UserAction::type("xAtLeast", "1")});
  // Each used definition has exactly one use, so at least 1 keeps both and at least 2 keeps none.
  EXPECT_EQ(browser.shown(), (std::vector<int>{0, 2}));
  act({UserAction::type("xAtLeast", "2")});
  EXPECT_TRUE(browser.shown().empty());
  // Unticking both font kinds is impossible.
  act({UserAction::click("xAll"), UserAction::check("xTextual", false), UserAction::check("xMusical", false)});
  EXPECT_TRUE(browser.xTextual.checked());
}

TEST_F(BrowserForm, CellEditsKeepToTheirFields) {
  TTextExprForm& browser = open();
  // The one-dimensional view gives one row per definition, counted from 1.
  oneDimensional();
  // Definition 2 holds key 7 before the edits, so the metatool case can show the key moving.
  definition(2).metatoolKey = '7';
  // Type 0x03 gives definition 3 a transpose parameter, which stops at -127.
  definition(3).flagsWord = 0x03;  // transpose
  struct Case {
    const char* name;
    int logical;
    int row;
    const char* typed;
  } cases[] = {
      {"a size above 255", column::kSize, 1, "300"},
      {"a size that is no number", column::kSize, 2, "x"},
      {"a metatool key another one has", column::kMetatool, 1, "7"},
      {"a transposition far below", column::kFirstParameter, 3, "-200"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    act({UserAction::cell("Grid", col(c.logical), c.row), UserAction::typeCell("Grid", c.typed),
         UserAction::key("Grid", vk::enter)});
  }
  // The size typed as 300 is read as a byte and stored as 255, while x leaves the size at 11.
  EXPECT_EQ(uint8_t(definition(1).size()), 255);
  EXPECT_EQ(definition(2).size(), 11);
  EXPECT_EQ(definition(1).metatoolKey, '7');
  EXPECT_EQ(definition(2).metatoolKey, 0) << "the key moved";
  EXPECT_EQ(definition(3).playback1, -127);
  EXPECT_TRUE(definition(1).changed && definition(2).changed && definition(3).changed);
  // Each of the four committed cells counts as one change, including the clamped values and the
  // moved key.
  EXPECT_EQ(browser.changes(), 4);
  // Esc while editing puts the text back.
  act({UserAction::cell("Grid", col(column::kText), 4), UserAction::typeCell("Grid", "Largo"),
       UserAction::key("Grid", vk::escape)});
  // Escape drops the edit, so definition 4 keeps the text the fixture gave it.
  EXPECT_EQ(definition(4).text, "pizz.");
}

TEST_F(BrowserForm, StylesToggleByMouseAndSpaceNeverByArrows) {
  TTextExprForm& browser = open();
  oneDimensional();
  // The first style column toggles bit 1 of styleWord.
  const int bold = col(column::kFirstStyle);
  act({UserAction::cell("Grid", bold, 1)});
  EXPECT_EQ(definition(1).styleWord & 1, 1) << "a click toggles";
  act({UserAction::key("Grid", vk::down)});
  EXPECT_EQ(definition(2).styleWord & 1, 0) << "arriving by an arrow does not";
  act({UserAction::wheel("Grid", -1)});
  EXPECT_EQ(definition(3).styleWord & 1, 0) << "nor by the wheel";
  act({UserAction::key("Grid", vk::space)});
  EXPECT_EQ(definition(3).styleWord & 1, 1) << "Space does";
  // Dragging over five rows gives all five the current row's state.
  act({UserAction::drag("Grid", bold, 2, bold, 6)});
  for (int n = 2; n <= 6; ++n) EXPECT_EQ(definition(n).styleWord & 1, 1) << n;
  // With five rows selected, Space toggles every selected row, here back to 0.
  act({UserAction::key("Grid", vk::space)});
  for (int n = 2; n <= 6; ++n) EXPECT_EQ(definition(n).styleWord & 1, 0) << n;
  EXPECT_EQ(definition(1).styleWord & 1, 1) << "outside the selection";
  (void)browser;
}

TEST_F(BrowserForm, CellsAreDrawnInTheirFontsWithTheMetatoolKey) {
  TTextExprForm& browser = open();
  // Bits 1 and 2 of styleWord should draw the first cell bold and italic.
  definition(1).styleWord = 1 | 2;
  definition(1).metatoolKey = '1';
  std::vector<simhost::CanvasCall> texts;
  // Only text calls are kept, in drawing order: the first cell's text, then its metatool key.
  for (const simhost::CanvasCall& call : ui.drawing(browser.Grid))
    if (call.kind == simhost::CanvasCall::Kind::Text) texts.push_back(call);
  ASSERT_GE(texts.size(), 7u);
  EXPECT_EQ(texts[0].text, "Presto");
  EXPECT_EQ(texts[0].font.name, "Times New Roman");
  EXPECT_TRUE(texts[0].font.bold && texts[0].font.italic);
  EXPECT_EQ(texts[1].text, "1");
  EXPECT_EQ(texts[1].font.height, 8) << "6 points";
  // The German header of the font column in the one-dimensional view.
  context.language = 1;
  // The form is dropped before the sorter it was given, and both are rebuilt so the headers are
  // drawn in the new language.
  form.reset();
  sorter.reset();
  TTextExprForm& german = open();
  oneDimensional();
  std::vector<std::string> headers;
  for (const simhost::CanvasCall& call : ui.drawing(german.Grid))
    if (call.kind == simhost::CanvasCall::Kind::Text && call.rect.top == 0) headers.push_back(call.text);
  EXPECT_NE(std::find(headers.begin(), headers.end(), "Schriftart"), headers.end());
}

TEST_F(BrowserForm, ASecondClickOnAFontCellOpensTheFontListForTheSelectedRows) {
  TTextExprForm& browser = open();
  oneDimensional();
  const int font = col(column::kFont);
  act({UserAction::cell("Grid", font, 1)});
  EXPECT_FALSE(browser.FontBox.visible()) << "the first click selects";
  // A press on the current cell opens the list; the drag from it selects three rows.
  act({UserAction::drag("Grid", font, 1, font, 3)});
  ASSERT_TRUE(browser.FontBox.visible());
  EXPECT_EQ(browser.Grid.selection(), (forms::GridRect{font, 1, font, 3}));
  // Item 2 is Arial, and it goes to all three selected rows but not to row 4.
  EXPECT_EQ(browser.FontBox.items(), (std::vector<std::string>{"Maestro", "Times New Roman", "Arial"}));
  act({UserAction::select("FontBox", 2)});
  EXPECT_FALSE(browser.FontBox.visible());
  for (int n = 1; n <= 3; ++n) EXPECT_EQ(definition(n).fontNumber(), textexpr_test::kArial) << n;
  EXPECT_EQ(definition(4).fontNumber(), textexpr_test::kTimes);
  // A name of one character is no font name: the font stays.
  act({UserAction::cell("Grid", font, 5), UserAction::cell("Grid", font, 5), UserAction::type("FontBox", "X"),
       UserAction::key("FontBox", vk::enter)});
  EXPECT_EQ(definition(5).fontNumber(), textexpr_test::kTimes);
}

TEST_F(BrowserForm, NewAndDuplicate) {
  TTextExprForm& browser = open();
  // Cell (1, 2) of the two-dimensional view is position 1, dolce. Duplicate appends the copy as
  // number 7 and moves the current cell onto it at position 6.
  act({UserAction::cell("Grid", 1, 2), UserAction::click("DuplicateBtn")});
  ASSERT_EQ(catalogue.count(), 7);
  EXPECT_EQ(definition(7).text, "dolce");
  EXPECT_EQ(definition(7).number, 7);
  EXPECT_EQ(definition(7).textBlockNumber(), 0) << "a text block of its own when written";
  EXPECT_EQ(browser.resolve(browser.Grid.col(), browser.Grid.row()).position, 6);
  // New appends a definition, and the typed text goes into it.
  act({UserAction::click("NewBtn"), UserAction::typeCell("Grid", "Lento")});
  ASSERT_EQ(catalogue.count(), 8);
  EXPECT_EQ(definition(8).text, "Lento");
}

// ------------------------------------------------------------------ through the product menu

struct BrowserSession : ::testing::Test {
  // Definition 1 is used in measure 1 and definition 3 in measure 2. The undo history is then
  // cleared, and the document and score are kept for later comparison.
  BrowserSession() : finale({}, textexpr_test::scoreOf(3)), document(finale.host()) {
    const char* texts[] = {"Presto", "mf", "Adagio", "unused", "cresc."};
    for (int i = 0; i < 5; ++i) document.addDefinition(i + 1, Definition{texts[i]});
    document.addMeasureExpression(1, 1);
    document.addMeasureExpression(2, 3);
    finale.host().forgetUndoHistory();
    before = finale.host().document();
    scoreBefore = document.score();
  }
  void choose() {
    // Record index 5 is the browser's product menu item. Pumping the desktop runs the forms it
    // opens, and with them their queued answers.
    ASSERT_TRUE(finale.clickProductItem(host::catalogue::findRecordIndex(5)));
    finale.desktop().pump();
  }
  int shown(const std::string& name) {
    const auto& transcript = finale.ui().transcript();
    // Counts how often a form of this name appears in the UI transcript.
    return int(std::count_if(transcript.begin(), transcript.end(), [&](const auto& d) { return d.form == name; }));
  }
  const simhost::Bytes* metatool(int key) {
    // Looks up the metatool assignment record stored under this key character, or returns null
    // when there is none.
    return finale.host().document().record({records::metatool_assignment::kTag, key, 0, 0});
  }

  simhost::FinaleSession finale;
  textexpr_test::TextDocument document;
  simhost::Document before;
  std::vector<std::string> scoreBefore;
};

TEST_F(BrowserSession, OkWritesTheEditsAndTheMetatoolKeyInOneUndoBlock) {
  ASSERT_TRUE(finale.start());
  // Answers are queued before the menu is chosen and are played when the form shows. Cell (1, 3)
  // is definition 3, Adagio.
  finale.ui().answer("TextExprForm", {UserAction::cell("Grid", 1, 3), UserAction::typeCell("Grid", "Lento"),
                                      UserAction::key("Grid", vk::enter), UserAction::click("OkBtn")});
  choose();
  EXPECT_EQ(finale.finale().lastResult(), 1);
  // Written texts carry the font, size and nfx prefix, the unedited definition 1 included.
  EXPECT_EQ(document.shownText(3), "^font(Times New Roman)^size(12)^nfx(0)Lento");
  EXPECT_EQ(document.shownText(1), "^font(Times New Roman)^size(12)^nfx(0)Presto");
  ASSERT_TRUE(metatool('1'));
  // Ok assigns metatool key 1 to definition 3, the definition edited here.
  EXPECT_EQ(records::metatool_assignment::definition.get(metatool('1')->data()), 3);
  const std::vector<std::string> score = document.score();
  EXPECT_NE(std::find(score.begin(), score.end(), "measure 2 #0: ^font(Times New Roman)^size(12)^nfx(0)Lento"),
            score.end())
      << "the use shows the new text";
  // The edit and the key form one undo entry, so a single undo gives back the document as it was
  // before.
  EXPECT_EQ(finale.host().undoHistory(), std::vector<std::string>{"NV Browser"});
  ASSERT_TRUE(finale.host().undo());
  EXPECT_TRUE(finale.host().document() == before);
}

TEST_F(BrowserSession, CancelWritesNothingAndAsksOnlyAfterSeveralChanges) {
  ASSERT_TRUE(finale.start());
  // One change: no question.
  finale.ui().answer("TextExprForm", {UserAction::cell("Grid", 1, 1), UserAction::typeCell("Grid", "Vivace"),
                                      UserAction::key("Grid", vk::enter), UserAction::click("CancelBtn")});
  choose();
  // A single change cancels without a question.
  EXPECT_EQ(shown("MsgDlg"), 0);
  // Two changes: No keeps the browser open, Yes cancels.
  finale.ui().answer("TextExprForm", {UserAction::cell("Grid", 1, 1), UserAction::typeCell("Grid", "Vivace"),
                                      UserAction::key("Grid", vk::enter), UserAction::cell("Grid", 1, 2),
                                      UserAction::typeCell("Grid", "pp"), UserAction::key("Grid", vk::enter),
                                      UserAction::click("CancelBtn"), UserAction::click("CancelBtn")});
  // Each answer serves one question: the first Cancel gets No and the browser stays open, the
  // second gets Yes.
  finale.ui().answer("Are you sure to cancel all changes?", {UserAction::click("NoBtn")});
  finale.ui().answer("Are you sure to cancel all changes?", {UserAction::click("YesBtn")});
  choose();
  // No queued script is left over, so both questions were asked and answered.
  EXPECT_EQ(finale.ui().pendingScripts(), 0u);
  EXPECT_EQ(shown("MsgDlg"), 2);
  EXPECT_EQ(finale.finale().lastResult(), 0);
  // Cancel writes nothing and leaves no undo entry.
  EXPECT_TRUE(finale.host().document() == before);
  EXPECT_TRUE(finale.host().undoHistory().empty());
}

TEST_F(BrowserSession, TheHelpOpensOnTheFirstRunOnly) {
  ASSERT_TRUE(finale.start());
  // No InfoLevel is stored yet, which makes this the first run.
  ASSERT_FALSE(finale.settings().readText("Software\\OSTRALIN", "InfoLevel"));
  choose();
  EXPECT_EQ(shown("TextExprInfo"), 1);
  EXPECT_EQ(finale.settings().readText("Software\\OSTRALIN", "InfoLevel"), "2") << "the help lowers nothing";
  choose();
  // On the second run InfoLevel is set, so the help stays closed while the browser opens again.
  EXPECT_EQ(shown("TextExprInfo"), 1);
  EXPECT_EQ(shown("TextExprForm"), 2);
}

TEST_F(BrowserSession, ASizeAbove127IsWrittenAsTheSizeByteHoldsIt) {
  ASSERT_TRUE(finale.start());
  // In the one-dimensional view, grid column 3 holds the size. The typed 300 is stored as 255,
  // which the size byte holds even though it is above 127.
  finale.ui().answer("TextExprForm", {UserAction::check("xTwoDim", false), UserAction::cell("Grid", 3, 1),
                                      UserAction::typeCell("Grid", "300"), UserAction::key("Grid", vk::enter),
                                      UserAction::click("OkBtn")});
  choose();
  EXPECT_EQ(document.shownText(1), "^font(Times New Roman)^size(255)^nfx(0)Presto");
}

TEST_F(BrowserSession, AnEmptyMetatoolSettingAssignsNoKey) {
  ASSERT_TRUE(finale.start());
  // An empty ExplorerMetatool setting makes Ok assign no key, so no assignment record exists for
  // any key from 1 to 255.
  finale.settings().writeText("Software\\OSTRALIN", "ExplorerMetatool", "");
  finale.ui().answer("TextExprForm", {UserAction::cell("Grid", 1, 2), UserAction::click("OkBtn")});
  choose();
  for (int key = 1; key <= 255; ++key) EXPECT_FALSE(metatool(key)) << key;
}

}  // namespace
