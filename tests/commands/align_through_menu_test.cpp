// Align/Move (code 129) chosen from the product menu of the replacement Finale on
// hosts of three generations: before 2009 the dynamics of an entry are
// note-attached records and a measure expression is moved on one staff through a
// staff-specific position; from 2009 on every dynamic is a single-staff measure
// expression. What changes, what the host's undo puts back, and what a Cancel in
// the progress display leaves.
//
// Heights are EVPU from the staff's top line. A note-attached expression hangs
// from its note: on a treble staff in C, G4 lies at -72, E4 at -96. Measure
// expressions hang from the top line (0), hairpins from 12 EVPU under it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/records/layouts.h"
#include "simhost/document/document_builder.h"
#include "tests/commands/menu_session.h"

namespace menu_test {
namespace {

using simhost::DocumentBuilder;
using simhost::kHalf;
using simhost::kQuarter;
namespace ss = records::smart_shape;

constexpr int32_t kFlute = 1, kOboe = 2;
constexpr int16_t kP = 1, kF = 2, kDolce = 3, kCresc = 4;  // text expression definitions
constexpr int kMaestro = 0, kTimes = 1;                      // font numbers
constexpr int16_t kG4 = 4, kE4 = 2, kC5 = 7;                 // steps above middle C

// Flute and oboe, two measures of 4/4, dynamics under both staves.
//   flute  m1: p under G4 at -162, "dolce" (not a dynamic) under E4 at -176,
//              f under G4 at -182;  m2: a crescendo hairpin at -180, p at -190
//   oboe   m1: f under E4 at -176, "cresc." under G4 at -172;
//              m2: a decrescendo hairpin at -172, p at -200
// The dynamics of measure 1 sit on their entries (note-attached before 2009,
// single-staff measure expressions at the entries' times from 2009 on); those of
// measure 2 are measure expressions. Hosts before 2004 get no hairpins.
Document dynamicsScore(int32_t year) {
  DocumentBuilder b;
  b.staff(kFlute, "Flute").staff(kOboe, "Oboe").measures(2);
  b.document().setFont(kMaestro, "Maestro");
  b.document().setFont(kTimes, "Times New Roman");
  addTextExpressionDefinition(b.document(), year, kP, "p", kMaestro);
  addTextExpressionDefinition(b.document(), year, kF, "f", kMaestro);
  addTextExpressionDefinition(b.document(), year, kDolce, "dolce", kTimes);
  addTextExpressionDefinition(b.document(), year, kCresc, "cresc.", kTimes);

  const bool onEntries = year < 2009;
  // A dynamic of measure 1 at the entry just added: `offset` from its note, or
  // `height` from the top line.
  const auto dynamic = [&](DocumentBuilder::Voice& voice, int32_t staff, int16_t definition, int16_t offset,
                           int16_t height) {
    const int32_t position = voice.position() - kQuarter;
    if (onEntries)
      voice.expression(definition, -14, offset);
    else
      b.measureExpression(staff, 1, position, definition, height);
  };
  auto flute = b.voice(kFlute, 1);
  dynamic(flute.note(kQuarter, kG4), kFlute, kP, -90, -162);  // entry 1
  dynamic(flute.note(kQuarter, kE4), kFlute, kDolce, -80, -176);  // entry 2
  flute.note(kQuarter, kC5);  // entry 3
  dynamic(flute.note(kQuarter, kG4), kFlute, kF, -110, -182);  // entry 4
  b.voice(kFlute, 2).note(kHalf, kG4).note(kHalf, kG4);  // entries 5, 6
  auto oboe = b.voice(kOboe, 1);
  dynamic(oboe.note(kQuarter, kE4), kOboe, kF, -80, -176);  // entry 7
  dynamic(oboe.note(kQuarter, kG4), kOboe, kCresc, -100, -172);  // entry 8
  oboe.note(kHalf, kC5);  // entry 9
  b.voice(kOboe, 2).note(kHalf, kG4).note(kHalf, kG4);  // entries 10, 11

  b.measureExpression(kFlute, 2, 2048, kP, -190);
  b.measureExpression(kOboe, 2, 0, kP, -200);
  if (year >= 2004) {
    b.hairpin(kFlute, ss::kCrescendo, {2, 0, -168}, {2, 2048, -168});
    b.hairpin(kOboe, ss::kDecrescendo, {2, 1024, -160}, {2, 3072, -160});
  }
  return b.build();
}

// The staff-specific position a host before 2009 gets for a measure expression
// moved on one staff only.
std::vector<std::string> createdPosition(int32_t index, int32_t expression, int32_t staff, int32_t offset) {
  const std::string key = "otDP 2/" + std::to_string(index) + " ";
  return {key + "created",          key + "expression " + std::to_string(expression),
          key + "staff " + std::to_string(staff), key + "horizontalOffset 0",
          key + "verticalOffset " + std::to_string(offset), key + "reserved1 0", key + "reserved2 0"};
}

std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  std::sort(a.begin(), a.end());
  return a;
}

struct AlignCase {
  const char* name;
  int32_t year;
  std::vector<UserAction> dialog;  // none: chosen with Shift (the defaults: below the staff, to the average)
  std::vector<std::string> flute;  // what changes on the flute's staff
  std::vector<std::string> oboe;
};

void PrintTo(const AlignCase& c, std::ostream* out) { *out << c.name; }

const AlignCase kAlignCases[] = {
    // Flute: the average of p (-162) and f (-182) is -172; p and f move to -172 + 72 =
    // -100 from their notes; "dolce" follows p, its nearest leader (-10); the
    // measure expression's p gets a position of -172 + 190 = 18 on the flute only.
    // Oboe: -174 from f (-176) and "cresc." (-172); p's position: -174 + 200 = 26.
    {"NoteAttachedDynamicsOnFinale2003", 2003, {},
     joined({"edED 1/0 verticalOffset -100", "edED 2/0 verticalOffset -90", "edED 4/0 verticalOffset -100",
             "otDY 2/0 flags 6145"},
            createdPosition(0, 0, kFlute, 18)),
     joined({"edED 7/0 verticalOffset -78", "edED 8/0 verticalOffset -102", "otDY 2/1 flags 6146"},
            createdPosition(1, 1, kOboe, 26))},

    // With the hairpins (measured from -12): flute (-162 - 182 - 180) / 3 = -174;
    // the hairpin moves both ends to -174 + 12 = -162. Oboe (-176 - 172 - 172) / 3 = -173.
    {"NoteAttachedDynamicsAndHairpinsOnFinale2004", 2004, {},
     joined({"edED 1/0 verticalOffset -102", "edED 2/0 verticalOffset -92", "edED 4/0 verticalOffset -102",
             "SOSH 1/0 startVerticalOffset -162", "SOSH 1/0 endVerticalOffset -162", "otDY 2/0 flags 6145"},
            createdPosition(0, 0, kFlute, 16)),
     joined({"edED 7/0 verticalOffset -77", "edED 8/0 verticalOffset -101", "SOSH 2/0 startVerticalOffset -161",
             "SOSH 2/0 endVerticalOffset -161", "otDY 2/1 flags 6146"},
            createdPosition(1, 1, kOboe, 27))},

    // No note-attached expressions, so the measure expressions count: flute
    // (-162 - 182 - 190 - 180) / 4 = -178 (rounded toward zero), "dolce" follows
    // p of measure 1 by -16; oboe (-176 - 172 - 200 - 172) / 4 = -180.
    {"SingleStaffMeasureExpressionsOnFinale2009", 2009, {},
     {"SOSH 1/0 endVerticalOffset -166", "SOSH 1/0 startVerticalOffset -166", "otDY 1/0 verticalOffset -178",
      "otDY 1/1 verticalOffset -192", "otDY 1/2 verticalOffset -178", "otDY 2/0 verticalOffset -178"},
     {"SOSH 2/0 endVerticalOffset -168", "SOSH 2/0 startVerticalOffset -168", "otDY 1/3 verticalOffset -180",
      "otDY 1/4 verticalOffset -180", "otDY 2/1 verticalOffset -180"}},

    // "Set to value" puts every dynamic 60 EVPU under the bottom line (-156), here
    // moved down by 12 more: -168; "dolce" follows p's -6.
    {"SetToValueAndMovedDownOnFinale2009", 2009,
     {UserAction::type("Option4", "-12"), UserAction::select("Option5", 3)},
     {"SOSH 1/0 endVerticalOffset -156", "SOSH 1/0 startVerticalOffset -156", "otDY 1/0 verticalOffset -168",
      "otDY 1/1 verticalOffset -182", "otDY 1/2 verticalOffset -168", "otDY 2/0 verticalOffset -168"},
     {"SOSH 2/0 endVerticalOffset -156", "SOSH 2/0 startVerticalOffset -156", "otDY 1/3 verticalOffset -168",
      "otDY 1/4 verticalOffset -168", "otDY 2/1 verticalOffset -168"}},
};

const RegionRecord kBothStaves = region(1, 1, 2, 2);

class AlignFromTheMenu : public ::testing::TestWithParam<AlignCase> {};

TEST_P(AlignFromTheMenu, ChangesTheExpectedRecordsInOneUndoableBlock) {
  const AlignCase& c = GetParam();
  MenuSession finale(c.year, dynamicsScore(c.year));
  const Document before = finale.document();
  const bool shift = c.dialog.empty();
  if (!shift) finale.answerOptionsDialog(c.dialog);

  EXPECT_EQ(finale.choose(129, kBothStaves, shift), 1);
  EXPECT_EQ(finale.optionsDialogsShown(), shift ? 0 : 1);
  EXPECT_EQ(changedRecords(before, finale.document()), joined(c.flute, c.oboe));
  EXPECT_EQ(finale.messagesShown(), std::vector<std::string>{});
  EXPECT_EQ(finale.host().undoHistory(), (std::vector<std::string>{"NV Align/Move"}));
  EXPECT_EQ(finale.host().openEditBlocks(), 0);
  EXPECT_EQ(finale.host().openFrames(), 0u);

  finale.expectUndoRestoresAndRedoReapplies(before);
}

INSTANTIATE_TEST_SUITE_P(Commands, AlignFromTheMenu, ::testing::ValuesIn(kAlignCases),
                         [](const ::testing::TestParamInfo<AlignCase>& info) { return std::string(info.param.name); });

class AlignCancelled : public ::testing::TestWithParam<AlignCase> {};

// Align/Move reports progress per staff: cancelled when it reaches the oboe, the
// flute is aligned as in a full run and the oboe is left as it was.
TEST_P(AlignCancelled, KeepsTheFinishedStaffAndLeavesTheRestAlone) {
  const AlignCase& c = GetParam();
  MenuSession finale(c.year, dynamicsScore(c.year));
  const Document before = finale.document();
  finale.host().massEdits().cancelAt(2);

  EXPECT_EQ(finale.choose(129, kBothStaves, true), 0);
  const Document& after = finale.document();
  EXPECT_EQ(changedRecords(before, after), joined(c.flute, {}));
  const simhost::MassEditReport& report = *finale.host().massEdits().last();
  EXPECT_TRUE(report.cancelled);
  EXPECT_TRUE(report.ended);
  EXPECT_TRUE(report.failed);
  EXPECT_EQ(finale.host().openEditBlocks(), 0);
  EXPECT_EQ(finale.host().undoHistory(), (std::vector<std::string>{"NV Align/Move"}));
  EXPECT_TRUE(savedAndLoaded(after) == after);

  ASSERT_TRUE(finale.host().undo());
  EXPECT_TRUE(finale.document() == before);
}

// A host before 2009 and one after, both with hairpins.
INSTANTIATE_TEST_SUITE_P(Commands, AlignCancelled, ::testing::Values(kAlignCases[1], kAlignCases[2]),
                         [](const ::testing::TestParamInfo<AlignCase>& info) { return std::string(info.param.name); });

struct NothingSelectedCase {
  const char* answer;  // the button the user clicks in the question
  int16_t result;
  bool aligned;        // the whole document, as with both staves selected
};

class AlignWithNothingSelected : public ::testing::TestWithParam<NothingSelectedCase> {};

TEST_P(AlignWithNothingSelected, AsksWhetherToProcessTheWholeDocument) {
  const NothingSelectedCase& c = GetParam();
  const AlignCase& everything = kAlignCases[2];
  MenuSession finale(everything.year, dynamicsScore(everything.year));
  const Document before = finale.document();
  finale.finale.ui().answer("No region selected", {UserAction::click(c.answer)});

  EXPECT_EQ(finale.chooseWithNothingSelected(129, true), c.result);
  EXPECT_EQ(finale.messagesShown(), std::vector<std::string>{"No region selected. Process the whole document?"});
  EXPECT_EQ(changedRecords(before, finale.document()),
            c.aligned ? joined(everything.flute, everything.oboe) : std::vector<std::string>{});
  EXPECT_EQ(finale.host().openEditBlocks(), 0);
  EXPECT_EQ(finale.host().massEdits().last().has_value(), c.aligned) << "no mass edit without a region";
}

INSTANTIATE_TEST_SUITE_P(Commands, AlignWithNothingSelected,
                         ::testing::Values(NothingSelectedCase{"YesBtn", 1, true}, NothingSelectedCase{"NoBtn", 0, false}),
                         [](const ::testing::TestParamInfo<NothingSelectedCase>& info) {
                           return std::string(info.param.aligned ? "Yes" : "No");
                         });

// Two staves with custom lines on Finale 2003: one line on the usual middle line
// (mask 0b100) and three lines around it (0b1110), each with a p on a rest and
// an f on G4 (at -72 from the usual top line, whatever lines are drawn). "Set to
// value" puts every dynamic 60 EVPU under the staff's own bottom line: -108 under
// the single line at -48, -132 under the three lines' bottom line at -72. A rest
// sits on the middle of the staff, -48 for both, so p hangs -60 (-84) from it;
// f hangs -36 (-60) from G4.
TEST(AlignFromTheMenuOnCustomLines, SetValueIsMeasuredFromTheStaffsOwnLines) {
  constexpr int32_t year = 2003;
  constexpr int32_t kOneLine = 1, kThreeLines = 2;
  DocumentBuilder b;
  b.staff(kOneLine, "Bass drum").staff(kThreeLines, "Toms").measures(1);
  b.document().setFont(kMaestro, "Maestro");
  addTextExpressionDefinition(b.document(), year, kP, "p", kMaestro);
  addTextExpressionDefinition(b.document(), year, kF, "f", kMaestro);
  for (int32_t staff : {kOneLine, kThreeLines})
    b.voice(staff, 1).rest(kQuarter).expression(kP, -14, -100).note(kQuarter, kG4).expression(kF, -14, -90).rest(kHalf);
  Document score = b.build();
  namespace st = records::staff;
  for (const auto& [staff, mask] : {std::pair{kOneLine, 0b100u}, std::pair{kThreeLines, 0b1110u}}) {
    const simhost::RecordKey key{st::kTag, staff, 0, 0};
    simhost::Bytes bytes = *score.record(key);
    st::notation.set(bytes.data(), uint16_t(st::notation.get(bytes.data()) | st::kCustomLines));
    st::lineMask.set(bytes.data(), mask);
    score.setRecord(key, bytes);
  }

  MenuSession finale(year, score);
  const Document before = finale.document();
  finale.answerOptionsDialog({UserAction::select("Option5", 3)});
  EXPECT_EQ(finale.choose(129, region(1, 1, 2, 1), false), 1);
  EXPECT_EQ(changedRecords(before, finale.document()),
            (std::vector<std::string>{"edED 1/0 verticalOffset -60", "edED 2/0 verticalOffset -36",
                                      "edED 4/0 verticalOffset -84", "edED 5/0 verticalOffset -60"}));
  EXPECT_EQ(finale.messagesShown(), std::vector<std::string>{});
  finale.expectUndoRestoresAndRedoReapplies(before);
}

// With "Align each system independently" (option 16) a passage ends with its staff
// system: measures 1 and 2 stand in two systems, so the flute's dynamics of measure
// 1 go to their own average (-172) and those of measure 2 to theirs (-185); without
// the option they share one height.
TEST(AlignFromTheMenuInStaffSystems, EachSystemAlignsByItselfWithOptionSixteen) {
  constexpr int32_t year = 2009;
  const auto twoSystems = [] {
    DocumentBuilder b;
    b.document() = dynamicsScore(year);
    b.system(1, 1, 2, -300).system(2, 2, 3, -1500).page(1, 1, 3000);
    return b.build();
  };
  const auto flute = [](const std::vector<std::string>& changes) {
    std::vector<std::string> lines;
    for (const std::string& line : changes)
      if (line == "otDY 1/0 verticalOffset -172" || line == "otDY 2/0 verticalOffset -185" ||
          line == "otDY 1/0 verticalOffset -178" || line == "otDY 2/0 verticalOffset -178")
        lines.push_back(line);
    return lines;
  };
  for (const bool eachSystem : {false, true}) {
    MenuSession finale(year, twoSystems());
    const Document before = finale.document();
    finale.answerOptionsDialog({UserAction::selectTab("PageControl1", 3), UserAction::check("Option16", eachSystem)});
    EXPECT_EQ(finale.choose(129, kBothStaves, false), 1);
    EXPECT_EQ(flute(changedRecords(before, finale.document())),
              eachSystem ? (std::vector<std::string>{"otDY 1/0 verticalOffset -172", "otDY 2/0 verticalOffset -185"})
                         : (std::vector<std::string>{"otDY 1/0 verticalOffset -178", "otDY 2/0 verticalOffset -178"}))
        << "option 16 " << eachSystem;
    finale.expectUndoRestoresAndRedoReapplies(before);
  }
}

}  // namespace
}  // namespace menu_test
