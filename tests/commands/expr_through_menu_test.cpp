// Expressions (code 172) chosen from the product menu of the replacement Finale:
// text blocks attached to measures become text expressions, horizontal positions
// of measure expressions are multiplied, and on hosts before 2009 expressions
// shown on several staves are split into one per staff or attached to notes.
// Every run is one undo block that the host's undo takes back exactly.
//
// Heights are EVPU from the staff's top line; a note-attached expression hangs
// from its highest note: on a treble staff in C, G4 lies at -72.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/expressions/expression_conversion.h"
#include "host/records/layouts.h"
#include "simhost/document/document_builder.h"
#include "tests/commands/menu_session.h"

namespace menu_test {
namespace {

using simhost::DocumentBuilder;
using simhost::kQuarter;
using simhost::kWhole;
namespace me = records::measure_expression;
namespace ne = records::note_expression;
namespace sl = records::expression_staff_list;

constexpr int32_t kExpr = 172;
constexpr int16_t kForte = 1, kDolce = 2;
constexpr int kMaestro = 0, kTimes = 1, kArial = 2;
constexpr int16_t kG4 = 4;

// Four staves, two measures of 4/4, 400 EVPU wide: staves 1 to 3 have a G4 on
// each beat of measure 1 (entries 1-4, 5-8, 9-12), staff 4 only a whole rest
// (entry 13).
DocumentBuilder fourStaves(int32_t year) {
  DocumentBuilder b;
  b.staff(1, "Flute").staff(2, "Oboe").staff(3, "Clarinet").staff(4, "Bassoon").measures(2);
  b.measureWidth(1, 400).measureWidth(2, 400);
  b.document().setFont(kMaestro, "Maestro");
  b.document().setFont(kTimes, "Times New Roman");
  b.document().setFont(kArial, "Arial");
  addTextExpressionDefinition(b.document(), year, kForte, "f", kMaestro);
  addTextExpressionDefinition(b.document(), year, kDolce, "dolce", kTimes);
  for (int32_t staff = 1; staff <= 3; ++staff)
    b.voice(staff, 1).note(kQuarter, kG4).note(kQuarter, kG4).note(kQuarter, kG4).note(kQuarter, kG4);
  b.voice(4, 1).rest(kWhole);
  return b;
}

// The measure's expressions as "definition position vertical flags [staff offset]".
std::vector<std::string> measureExpressions(const Document& document, int32_t measure, bool newer) {
  std::vector<std::string> out;
  for (int32_t index = 0;; ++index) {
    const simhost::Bytes* r = document.record({me::kTag, measure, index, 0});
    if (!r) break;
    std::string line = std::to_string(me::definition.get(r->data())) + " " +
                       std::to_string(me::position.get(r->data())) + " " +
                       std::to_string(me::verticalOffset.get(r->data())) + " " +
                       std::to_string(me::flags.get(r->data()));
    if (newer)
      line += " " + std::to_string(me::staff.get(r->data())) + " " +
              std::to_string(me::horizontalOffset.get(r->data()));
    out.push_back(line);
  }
  return out;
}

// The note-attached expressions of an entry as "definition horizontal vertical flags".
std::vector<std::string> noteExpressions(const Document& document, int32_t entry) {
  std::vector<std::string> out;
  for (int32_t index = 0;; ++index) {
    const simhost::Bytes* r = document.record({ne::kTag, entry, index, 0});
    if (!r) break;
    out.push_back(std::to_string(ne::definition.get(r->data())) + " " +
                  std::to_string(ne::horizontalOffset.get(r->data())) + " " +
                  std::to_string(ne::verticalOffset.get(r->data())) + " " + std::to_string(ne::flags.get(r->data())));
  }
  return out;
}

constexpr uint16_t single(int32_t staff) { return uint16_t(me::kSingleStaff | staff); }
std::string line(int definition, int position, int vertical, uint16_t flags) {
  return std::to_string(definition) + " " + std::to_string(position) + " " + std::to_string(vertical) + " " +
         std::to_string(flags);
}

const RegionRecord kAllStaves = region(1, 1, 4, 2);

struct SplitCase {
  const char* name;
  std::vector<UserAction> dialog;
  std::vector<std::string> measure1;                             // expressions of measure 1 afterwards
  std::vector<std::pair<int32_t, std::string>> noteAttached;     // entry, expression
};
void PrintTo(const SplitCase& c, std::ostream* out) { *out << c.name; }

// Measure 1 of a host of 2004: f on every staff (list 0) at beat 2 (1024 EDU),
// 100 EVPU above the top line... and under it: -100; "dolce" on staff 1 alone.
const SplitCase kSplitCases[] = {
    {"EveryStaffBecomesFourSingleStaffExpressions",
     {UserAction::check("Option0", true)},
     {line(kDolce, 0, -60, single(1)), line(kForte, 1024, -100, single(1)), line(kForte, 1024, -100, single(2)),
      line(kForte, 1024, -100, single(3)), line(kForte, 1024, -100, single(4))},
     {}},
    {"OneStaffOnlyKeepsTheRegionsFirstStaff",
     {UserAction::check("Option0", true), UserAction::check("Option2", true)},
     {line(kDolce, 0, -60, single(1)), line(kForte, 1024, -100, single(1))},
     {}},
    {"DynamicsOnlyLeavesDolceAlone",
     {UserAction::check("Option0", true), UserAction::check("Option1", true)},
     {line(kDolce, 0, -60, single(1)), line(kForte, 1024, -100, single(1)), line(kForte, 1024, -100, single(2)),
      line(kForte, 1024, -100, single(3)), line(kForte, 1024, -100, single(4))},
     {}},
    {"ItemsBelowTheTopLineLeftAlone",
     {UserAction::check("Option0", true), UserAction::selectTab("PageControl1", 1), UserAction::check("Option9", false)},
     {line(kDolce, 0, -60, single(1)), line(kForte, 1024, -100, 0)},
     {}},
    // The nearest entry of f (1024) is each staff's second G4: -100 - (-72) = -28;
    // "dolce" (single-staff, at 0) goes to the flute's first G4: -60 + 72 = 12.
    // The bassoon has only a rest: with removal on, it gets nothing.
    {"NoteAttachedWithoutRestsRemovesWhereEmpty",
     {UserAction::check("Option0", true), UserAction::check("Option3", true), UserAction::check("Option4", true),
      UserAction::check("Option5", false)},
     {},
     {{1, "2 0 12 32768"}, {2, "1 0 -28 32768"}, {6, "1 0 -28 32768"}, {10, "1 0 -28 32768"}}},
    // Without removal the bassoon keeps a copy of its own.
    {"NoteAttachedKeepsACopyWhereNoEntryQualifies",
     {UserAction::check("Option0", true), UserAction::check("Option3", true), UserAction::check("Option5", false)},
     {line(kForte, 1024, -100, single(4))},
     {{1, "2 0 12 32768"}, {2, "1 0 -28 32768"}, {6, "1 0 -28 32768"}, {10, "1 0 -28 32768"}}},
    // Aligned: the offset of the dialog (-14) instead of the distance; rests allowed.
    {"NoteAttachedAlignedToRests",
     {UserAction::check("Option0", true), UserAction::check("Option3", true), UserAction::check("Option6", true)},
     {},
     {{1, "2 -14 12 32768"}, {2, "1 -14 -28 32768"}, {6, "1 -14 -28 32768"}, {10, "1 -14 -28 32768"},
      {13, "1 -14 -52 32768"}}},
};

Document splitScore() {
  DocumentBuilder b = fourStaves(2004);
  b.measureExpression(1, 1, 0, kDolce, -60);
  b.measureExpressionOnList(1, 1024, kForte, -100, 0);
  return b.build();
}

class ExprSplitFromTheMenu : public ::testing::TestWithParam<SplitCase> {};

TEST_P(ExprSplitFromTheMenu, ChangesTheMeasureInOneUndoableBlock) {
  const SplitCase& c = GetParam();
  MenuSession finale(2004, splitScore());
  const Document before = finale.document();
  finale.answerOptionsDialog(c.dialog);

  EXPECT_EQ(finale.choose(kExpr, kAllStaves, false), 1);
  EXPECT_EQ(measureExpressions(finale.document(), 1, false), c.measure1);
  std::vector<std::pair<int32_t, std::string>> attached;
  for (int32_t entry = 1; entry <= 13; ++entry)
    for (const std::string& e : noteExpressions(finale.document(), entry)) attached.emplace_back(entry, e);
  EXPECT_EQ(attached, c.noteAttached);
  EXPECT_EQ(finale.messagesShown(), std::vector<std::string>{});
  EXPECT_EQ(finale.host().openFrames(), 0u);
  EXPECT_TRUE(savedAndLoaded(finale.document()) == finale.document());
  if (finale.document() == before) {
    EXPECT_EQ(finale.host().undoHistory(), std::vector<std::string>{}) << "nothing changed: the host keeps no block";
    return;
  }
  EXPECT_EQ(finale.host().undoHistory(), (std::vector<std::string>{"NV Expressions"}));
  finale.expectUndoRestoresAndRedoReapplies(before);
}

INSTANTIATE_TEST_SUITE_P(Commands, ExprSplitFromTheMenu, ::testing::ValuesIn(kSplitCases),
                         [](const ::testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

// A staff list: the oboe and the bottom staff, in the score's first kind; the
// oboe has a staff-specific position 10 EVPU higher. The list in the parts does
// not count while the score is viewed.
TEST(ExprStaffLists, CopiesGoToTheListsStavesWithTheirOwnPositions) {
  DocumentBuilder b = fourStaves(2004);
  b.measureExpressionOnList(1, 2048, kForte, -100, 5, me::kStaffPositioned);
  b.expressionStaffList(sl::kScoreTag, 5, 2).expressionStaffList(sl::kScoreTag, 5, sl::kBottomStaff);
  b.expressionStaffList(sl::kPartsTag, 5, 3);
  b.expressionStaffPosition(1, 0, 2, 0, 10);
  b.expressionStaffPosition(1, 0, 3, 0, 30);
  MenuSession finale(2004, b.build());
  const Document before = finale.document();
  finale.answerOptionsDialog({UserAction::check("Option0", true)});

  EXPECT_EQ(finale.choose(kExpr, kAllStaves, false), 1);
  EXPECT_EQ(measureExpressions(finale.document(), 1, false),
            (std::vector<std::string>{line(kForte, 2048, -90, single(2)), line(kForte, 2048, -100, single(4))}));
  // The source's staff-specific positions went with it.
  EXPECT_EQ(finale.document().record({records::measure_expression_position::kTag, 1, 0, 0}), nullptr);
  finale.expectUndoRestoresAndRedoReapplies(before);
}

// The top staff names the document's first staff; a staff outside every list
// gets nothing; a later expression keeps its staff-specific position's link.
TEST(ExprStaffLists, TopStaffAndLaterPositionsFollow) {
  DocumentBuilder b = fourStaves(2004);
  b.measureExpressionOnList(1, 0, kForte, -100, 6);
  b.measureExpressionOnList(1, 1024, kDolce, -50, 7, me::kStaffPositioned);
  b.expressionStaffList(sl::kScoreTag2, 6, sl::kTopStaff);
  b.expressionStaffPosition(1, 1, 3, 0, 5);
  MenuSession finale(2004, b.build());
  finale.answerOptionsDialog({UserAction::check("Option0", true), UserAction::selectTab("PageControl1", 1), UserAction::check("Option10", false)});

  EXPECT_EQ(finale.choose(kExpr, kAllStaves, false), 1);
  // List 7 has no members: the expression stays, now at index 0, its position record with it.
  EXPECT_EQ(measureExpressions(finale.document(), 1, false),
            (std::vector<std::string>{line(kDolce, 1024, -50, 7 | me::kStaffPositioned),
                                      line(kForte, 0, -100, single(1))}));
  const simhost::Bytes* position = finale.document().record({records::measure_expression_position::kTag, 1, 0, 0});
  ASSERT_NE(position, nullptr);
  EXPECT_EQ(records::measure_expression_position::expression.get(position->data()), 0);
}

// From 2009 on every measure expression is single-staff: nothing to split.
TEST(ExprOnFinale2009, ConversionChangesNothing) {
  DocumentBuilder b = fourStaves(2009);
  b.measureExpression(2, 1, 1024, kForte, -100);
  MenuSession finale(2009, b.build());
  const Document before = finale.document();
  finale.answerOptionsDialog({UserAction::check("Option0", true), UserAction::check("Option3", true)});
  EXPECT_EQ(finale.choose(kExpr, kAllStaves, false), 1);
  EXPECT_TRUE(finale.document() == before);
}

// ---- multiplying

struct FactorCase {
  const char* factor;
  int32_t year;
  std::vector<std::string> measure1;
};

TEST(ExprMultiply, PositionsAreMultipliedAndNotSplitInTheSameRun) {
  const FactorCase cases[] = {
      {"0.5", 2009, {"1 50 -100 4098 2 0", "2 0 -60 4097 1 0"}},
      {"0,5", 2009, {"1 50 -100 4098 2 0", "2 0 -60 4097 1 0"}},
      {"2", 2004, {"1 202 -100 0", "2 0 -60 4097"}},
  };
  for (const FactorCase& c : cases) {
    SCOPED_TRACE(std::string(c.factor) + " on " + std::to_string(c.year));
    DocumentBuilder b = fourStaves(c.year);
    if (c.year >= 2009) b.measureExpression(2, 1, 101, kForte, -100);
    else b.measureExpressionOnList(1, 101, kForte, -100, 0);
    b.measureExpression(1, 1, 0, kDolce, -60);
    MenuSession finale(c.year, b.build());
    const Document before = finale.document();
    finale.answerOptionsDialog({UserAction::check("Option0", true), UserAction::selectTab("PageControl1", 1), UserAction::type("Option11", c.factor)});
    EXPECT_EQ(finale.choose(kExpr, kAllStaves, false), 1);
    EXPECT_EQ(measureExpressions(finale.document(), 1, c.year >= 2009), c.measure1);
    finale.expectUndoRestoresAndRedoReapplies(before);
  }
}

TEST(ExprMultiply, AFactorThatIsNoNumberIsRefusedBeforeAnyChange) {
  DocumentBuilder b = fourStaves(2009);
  b.measureExpression(2, 1, 101, kForte, -100);
  b.textBlock(1, 1, "Allegro", 0, 0);
  MenuSession finale(2009, b.build());
  const Document before = finale.document();
  finale.answerOptionsDialog({UserAction::selectTab("PageControl1", 2), UserAction::check("Option12", true), UserAction::selectTab("PageControl1", 1), UserAction::type("Option11", "half")});
  EXPECT_EQ(finale.choose(kExpr, kAllStaves, false), 0);
  EXPECT_EQ(finale.messagesShown(), std::vector<std::string>{commands::expressions::kUnreadableFactor.english});
  EXPECT_TRUE(finale.document() == before);
}

// ---- text blocks

namespace ta = records::text_block_assignment;

std::vector<int16_t> blocksOf(const Document& document, int32_t staff, int32_t measure) {
  std::vector<int16_t> blocks;
  for (int32_t index = 0;; ++index) {
    const simhost::Bytes* r = document.record({ta::kTag, staff, measure, index});
    if (!r) break;
    blocks.push_back(ta::textBlock.get(r->data()));
  }
  return blocks;
}

// The text of definition `number` in its older form.
std::string definitionText(const Document& document, int32_t number) {
  namespace older = records::expression_definition;
  const simhost::Bytes* r = document.record({older::kTag, number, 0, 0});
  if (!r || r->size() <= older::kTextOffset) return "";
  return std::string(reinterpret_cast<const char*>(r->data() + older::kTextOffset));
}
int16_t fontWordOf(const Document& document, int32_t number) {
  const simhost::Bytes* r = document.record({records::expression_definition::kTag, number, 0, 0});
  return r ? records::expression_definition::fontWord.get(r->data()) : 0;
}
int16_t styleWordOf(const Document& document, int32_t number) {
  const simhost::Bytes* r = document.record({records::expression_definition::kTag, number, 0, 0});
  return r ? records::expression_definition::styleWord.get(r->data()) : 0;
}

// Staff 1, measure 1: "Allegro" in Arial 14 bold at 30 EVPU (307 EDU of 4096 over
// 400 EVPU), 20 above the line; a two-line block at -10; a bounded block "ff".
// Document defaults: Times New Roman 12.
DocumentBuilder textBlockScore(int32_t year) {
  DocumentBuilder b = fourStaves(year);
  b.expressionFontDefaults(kTimes, 12);
  b.textBlock(1, 1, "^font(Arial)^size(14)^efx(bold)Allegro", 30, 20);
  b.textBlock(1, 1, "poco\rrit.", -10, 0);
  b.textBlock(1, 1, "^fontid(0)ff", 0, -80, true);
  return b;
}

struct TextBlockCase {
  const char* name;
  int32_t year;
  std::vector<UserAction> dialog;
  std::vector<std::string> measure1;  // with the new definitions 3, 4, ... in creation order
  std::vector<std::string> newDefinitions;
  size_t blocksLeft;
};
void PrintTo(const TextBlockCase& c, std::ostream* out) { *out << c.name; }

const TextBlockCase kTextBlockCases[] = {
    // Allegro: 20 - 14 x 36 / 10 = -30. "ff" in the default font and size: -80 - 43.
    {"SingleLineBlocksOn2009", 2009, {UserAction::selectTab("PageControl1", 2), UserAction::check("Option12", true)},
     {"3 307 -30 4097 1 0", "4 0 -123 4097 1 0"}, {"Allegro", "ff"}, 1},
    // The line break becomes a blank; the negative position goes into the offset.
    {"MultilineToo", 2009, {UserAction::selectTab("PageControl1", 2), UserAction::check("Option12", true), UserAction::check("Option15", true)},
     {"3 307 -30 4097 1 0", "4 0 -43 4097 1 -10", "5 0 -123 4097 1 0"}, {"Allegro", "poco rit.", "ff"}, 0},
    {"OnlyUnbounded", 2009, {UserAction::selectTab("PageControl1", 2), UserAction::check("Option12", true), UserAction::check("Option13", false)},
     {"3 307 -30 4097 1 0"}, {"Allegro"}, 2},
    // The 12-byte form: no offset, a negative position is the measure's start.
    {"MultilineOn2004", 2004, {UserAction::selectTab("PageControl1", 2), UserAction::check("Option12", true), UserAction::check("Option15", true)},
     {"3 307 -30 4097", "4 0 -43 4097", "5 0 -123 4097"}, {"Allegro", "poco rit.", "ff"}, 0},
};

class ExprTextBlocksFromTheMenu : public ::testing::TestWithParam<TextBlockCase> {};

TEST_P(ExprTextBlocksFromTheMenu, BecomeExpressionsInOneUndoableBlock) {
  const TextBlockCase& c = GetParam();
  MenuSession finale(c.year, textBlockScore(c.year).build());
  const Document before = finale.document();
  finale.answerOptionsDialog(c.dialog);
  EXPECT_EQ(finale.choose(kExpr, kAllStaves, false), 1);
  const Document& after = finale.document();
  EXPECT_EQ(measureExpressions(after, 1, c.year >= 2009), c.measure1);
  std::vector<std::string> made;
  for (int32_t number = 3; !definitionText(after, number).empty(); ++number) made.push_back(definitionText(after, number));
  EXPECT_EQ(made, c.newDefinitions);
  EXPECT_EQ(fontWordOf(after, 3) >> 8, 14);
  EXPECT_EQ(styleWordOf(after, 3), 1);
  EXPECT_EQ(blocksOf(after, 1, 1).size(), c.blocksLeft);
  const simhost::Bytes* soms = after.record({records::measure::kTag, 1, 0, 0});
  ASSERT_NE(soms, nullptr);
  EXPECT_TRUE(records::measure::flags.get(soms->data()) & records::measure::kHasMeasureExpressions);
  EXPECT_EQ(finale.messagesShown(), std::vector<std::string>{});
  EXPECT_TRUE(savedAndLoaded(after) == after);
  finale.expectUndoRestoresAndRedoReapplies(before);
}

INSTANTIATE_TEST_SUITE_P(Commands, ExprTextBlocksFromTheMenu, ::testing::ValuesIn(kTextBlockCases),
                         [](const ::testing::TestParamInfo<TextBlockCase>& info) { return std::string(info.param.name); });

// A definition with the same text, font, size and style is used again.
TEST(ExprTextBlocks, AnExistingDefinitionIsReused) {
  DocumentBuilder b = textBlockScore(2009);
  b.expressionDefinition(3, "Allegro", kArial, 14, 1);
  MenuSession finale(2009, b.build());
  finale.answerOptionsDialog({UserAction::selectTab("PageControl1", 2), UserAction::check("Option12", true), UserAction::check("Option13", false)});
  EXPECT_EQ(finale.choose(kExpr, kAllStaves, false), 1);
  EXPECT_EQ(measureExpressions(finale.document(), 1, true), std::vector<std::string>{"3 307 -30 4097 1 0"});
  EXPECT_EQ(definitionText(finale.document(), 4), "");
}

// Blocks on staves outside the selection stay.
TEST(ExprTextBlocks, OnlyTheSelectedStaves) {
  DocumentBuilder b = fourStaves(2009);
  b.textBlock(3, 2, "rit.", 0, 0);
  MenuSession finale(2009, b.build());
  finale.answerOptionsDialog({UserAction::selectTab("PageControl1", 2), UserAction::check("Option12", true)});
  EXPECT_EQ(finale.choose(kExpr, region(1, 1, 2, 2), false), 1);
  EXPECT_EQ(blocksOf(finale.document(), 3, 2).size(), 1u);
  EXPECT_EQ(measureExpressions(finale.document(), 2, true), std::vector<std::string>{});
}

// ---- cancel

// Cancelled at the second measure: the first is converted completely, the
// second is left as it was, and the host's undo takes the first back.
TEST(ExprCancelled, KeepsTheFinishedMeasureAndLeavesTheRestAlone) {
  DocumentBuilder b = fourStaves(2004);
  b.measureExpressionOnList(1, 0, kForte, -100, 0);
  b.measureExpressionOnList(2, 0, kForte, -100, 0);
  MenuSession finale(2004, b.build());
  const Document before = finale.document();
  finale.host().massEdits().cancelAt(2);
  finale.answerOptionsDialog({UserAction::check("Option0", true)});

  EXPECT_EQ(finale.choose(kExpr, kAllStaves, false), 0);
  const Document& after = finale.document();
  EXPECT_EQ(measureExpressions(after, 1, false).size(), 4u);
  EXPECT_EQ(measureExpressions(after, 2, false), std::vector<std::string>{line(kForte, 0, -100, 0)});
  EXPECT_TRUE(finale.host().massEdits().last()->cancelled);
  EXPECT_EQ(finale.host().openEditBlocks(), 0);
  EXPECT_TRUE(savedAndLoaded(after) == after);
  ASSERT_TRUE(finale.host().undo());
  EXPECT_TRUE(finale.document() == before);
}

}  // namespace
}  // namespace menu_test
