// The seven beat-chart spacing commands chosen from the product menu of the
// replacement Finale: the records each one changes on a small charted score, what
// the host's undo puts back, and what a Cancel in the progress display leaves.
//
// Expected values are worked out from the charts below. With every measure
// exactly as wide as its barline plus 24, the charts have no free space, so the
// fitted positions are the chart's own positions.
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
using simhost::kWhole;
namespace bc = records::beatchart;

constexpr int32_t kRelease = 2009;
constexpr int32_t kMeasures = 6;

// One staff, six measures of 4/4:
//   1 and 5  four quarters, evenly spaced:   20, 70, 120, 170, barline 220, width 244
//   2 and 6  a quarter squeezed to 20 EVPU before a quarter of 60 and a half of
//            100:                            20, 40, 100,      barline 200, width 224
//   3        placed by time; it still has a chart from an earlier layout
//   4        placed by its chart, but the host has none
// With `outOfOrder`, measure 2's second element stands right of its third, and
// the minimum positions allow it, so its fitted space is negative.
Document spacingScore(bool outOfOrder = false) {
  DocumentBuilder b;
  b.staff(1, "Flute").measures(kMeasures);
  const auto evenQuarters = [&](int32_t m) {
    b.voice(1, m).note(kQuarter, 0).note(kQuarter, 2).note(kQuarter, 4).note(kQuarter, 2);
    b.measureWidth(m, 244).positioning(m, simhost::kBeatChartPositioning);
    b.beatChart(m, {{0, 20}, {1024, 70}, {2048, 120}, {3072, 170}}, 220);
  };
  const auto squeezedQuarter = [&](int32_t m) {
    b.voice(1, m).note(kQuarter, 4).note(kQuarter, 5).note(kHalf, 7);
    b.measureWidth(m, 224).positioning(m, simhost::kBeatChartPositioning);
    b.beatChart(m, {{0, 20}, {1024, 40}, {2048, 100}}, 200);
  };
  evenQuarters(1);
  squeezedQuarter(2);
  b.voice(1, 3).note(kHalf, 0).note(kHalf, 4);
  b.measureWidth(3, 234).beatChart(3, {{0, 30}, {2048, 110}}, 210);
  b.voice(1, 4).note(kWhole, 0);
  b.measureWidth(4, 180).positioning(4, simhost::kBeatChartPositioning);
  evenQuarters(5);
  squeezedQuarter(6);
  if (outOfOrder) {
    b.measureWidth(2, 144);
    b.beatChart(2, {{0, 10, 0}, {1024, 60, 20}, {2048, 50, 0}}, 120);
  }
  return b.build();
}

// The undo block each command opens: its caption without "&" and "...".
std::string undoNameOf(int32_t code) {
  switch (code) {
    case 102: return "NV Remove extraneous beat chart elements";
    case 103: return "NV Make/Remove space at end of measure (compress/expand)";
    case 104: return "NV Add/Remove space in measure";
    case 106: return "NV Proportionality";
    case 107: return "NV Modify a measure's leading white-space";
    case 118: return "NV Expand Spacing";
    case 119: return "NV Compress Spacing";
  }
  return "?";
}

std::vector<std::string> sorted(std::vector<std::string> lines) {
  std::sort(lines.begin(), lines.end());
  return lines;
}

struct SpacingCase {
  const char* name;
  int32_t code;
  std::vector<UserAction> dialog;  // none: chosen with Shift, the stored values (here the defaults)
  RegionRecord selection;
  bool outOfOrder;
  std::vector<std::string> changes;
  std::vector<std::string> messages;
};

void PrintTo(const SpacingCase& c, std::ostream* out) { *out << c.name; }

const RegionRecord kFirstFourMeasures = region(1, 1, 1, 4);

const SpacingCase kSpacingCases[] = {
    // 102: in measure 1 the inner elements and the last lie on the line from their
    // neighbours to the barline (ratio 1000 in time and space); the first element
    // takes over their space. Measure 2's ratios are 333/1000 and 600/500: kept.
    {"RemoveExtraneousElements", 102, {}, kFirstFourMeasures, false,
     {"otBC 1/1 end 220", "otBC 1/2 deleted", "otBC 1/3 deleted", "otBC 1/4 deleted"},
     {"I removed 3 extraneous beat chart handles."}},

    // 103 by 20 %: positions of the later elements times 80/100, the barline stays.
    {"MakeSpaceCompressesByTwentyPercent", 103, {}, kFirstFourMeasures, false,
     {"otBC 1/1 end 56", "otBC 1/2 position 56", "otBC 1/2 end 96", "otBC 1/3 position 96", "otBC 1/3 end 136",
      "otBC 1/4 position 136",
      "otBC 2/1 end 32", "otBC 2/2 position 32", "otBC 2/2 end 80", "otBC 2/3 position 80"},
     {}},

    // 104, 50 EVPU at the end: barline, minimum width, allotment and measure width grow.
    {"AddSpaceAtTheEnd", 104, {}, kFirstFourMeasures, false,
     {"SOMS 1/0 width 294", "otBC 1/0 totalWidth 270", "otBC 1/0 minimumWidth 50", "otBC 1/0 allotment 50",
      "otBC 1/4 end 270",
      "SOMS 2/0 width 274", "otBC 2/0 totalWidth 250", "otBC 2/0 minimumWidth 50", "otBC 2/0 allotment 50",
      "otBC 2/3 end 250"},
     {}},

    // 104, 30 EVPU after the selection, which ends at beat 3 of measure 2: measure 1
    // (the selection does not end there) gets it in front of its first element,
    // measure 2 in front of its half note. Every minimum position becomes 1.
    {"AddSpaceAfterTheSelectionEndingInsideAMeasure", 104,
     {UserAction::type("Option0", "30"), UserAction::select("Option2", 1)}, region(1, 1, 1, 2, 0, 2048), false,
     {"SOMS 1/0 width 274", "otBC 1/0 totalWidth 250", "otBC 1/0 minimumWidth 1", "otBC 1/0 allotment 30",
      "otBC 1/1 position 50", "otBC 1/1 end 100", "otBC 1/1 minimumPosition 1",
      "otBC 1/2 position 100", "otBC 1/2 end 150", "otBC 1/2 minimumPosition 1",
      "otBC 1/3 position 150", "otBC 1/3 end 200", "otBC 1/3 minimumPosition 1",
      "otBC 1/4 position 200", "otBC 1/4 end 250", "otBC 1/4 minimumPosition 1",
      "SOMS 2/0 width 254", "otBC 2/0 totalWidth 230", "otBC 2/0 minimumWidth 1", "otBC 2/0 allotment 30",
      "otBC 2/1 minimumPosition 1",
      "otBC 2/2 end 130", "otBC 2/2 minimumPosition 1",
      "otBC 2/3 position 130", "otBC 2/3 end 230", "otBC 2/3 minimumPosition 1"},
     {}},

    // 106: measure 2's first quarter has density 19 against its neighbour's
    // reference 58 (70 % of it less one is 39): widened by 58 * 70 * 10 / 19 = 2136
    // per mille, 20 * 2136 / 1000 - 20 = 22 EVPU, shifted in with the allotment.
    // The second pass finds 41 against 39 and stops. Measure 1 is even already.
    {"ProportionalityWidensTheSqueezedQuarter", 106, {}, kFirstFourMeasures, false,
     {"SOMS 2/0 width 246", "otBC 2/0 totalWidth 222", "otBC 2/0 allotment 22", "otBC 2/1 end 62",
      "otBC 2/2 position 62", "otBC 2/2 end 122", "otBC 2/3 position 122", "otBC 2/3 end 222"},
     {}},

    // 106 on a chart whose second element's fitted space is -10: reported, unchanged.
    {"ProportionalityReportsOutOfOrderElements", 106, {}, kFirstFourMeasures, true, {},
     {"Some beat chart handles are out of order. Please apply Note Spacing!"}},

    // 107 with the limit 12: the leading space of 20 is cut by 8, everything follows.
    {"LeadingWhiteSpaceLimitedToTwelve", 107, {}, kFirstFourMeasures, false,
     {"SOMS 1/0 width 236", "otBC 1/0 totalWidth 212", "otBC 1/1 position 12", "otBC 1/1 end 62",
      "otBC 1/2 position 62", "otBC 1/2 end 112", "otBC 1/3 position 112", "otBC 1/3 end 162",
      "otBC 1/4 position 162", "otBC 1/4 end 212",
      "SOMS 2/0 width 216", "otBC 2/0 totalWidth 192", "otBC 2/1 position 12", "otBC 2/1 end 32",
      "otBC 2/2 position 32", "otBC 2/2 end 92", "otBC 2/3 position 92", "otBC 2/3 end 192"},
     {}},

    // 107 set to 30 always (10 more than the 20 there), then 5 subtracted: +5.
    {"LeadingWhiteSpaceAlwaysSetThenReduced", 107,
     {UserAction::type("Option0", "30"), UserAction::check("Option1", true), UserAction::type("Option2", "5")},
     kFirstFourMeasures, false,
     {"SOMS 1/0 width 249", "otBC 1/0 totalWidth 225", "otBC 1/1 position 25", "otBC 1/1 end 75",
      "otBC 1/2 position 75", "otBC 1/2 end 125", "otBC 1/3 position 125", "otBC 1/3 end 175",
      "otBC 1/4 position 175", "otBC 1/4 end 225",
      "SOMS 2/0 width 229", "otBC 2/0 totalWidth 205", "otBC 2/1 position 25", "otBC 2/1 end 45",
      "otBC 2/2 position 45", "otBC 2/2 end 105", "otBC 2/3 position 105", "otBC 2/3 end 205"},
     {}},

    // 118 by 20 from the first to the last element: measure 1 spans 150 EVPU, so
    // 70 + 20 * 50 / 150 = 76, 120 + 20 * 100 / 150 = 133, the last +20; measure 2
    // spans 80: 40 + 20 * 20 / 80 = 45, the last +20. Minimum width becomes 1.
    {"ExpandByTwenty", 118, {}, kFirstFourMeasures, false,
     {"SOMS 1/0 width 264", "otBC 1/0 totalWidth 240", "otBC 1/0 minimumWidth 1", "otBC 1/1 end 76",
      "otBC 1/2 position 76", "otBC 1/2 end 133", "otBC 1/3 position 133", "otBC 1/3 end 190",
      "otBC 1/4 position 190", "otBC 1/4 end 240",
      "SOMS 2/0 width 244", "otBC 2/0 totalWidth 220", "otBC 2/0 minimumWidth 1", "otBC 2/1 end 45",
      "otBC 2/2 position 45", "otBC 2/2 end 120", "otBC 2/3 position 120", "otBC 2/3 end 220"},
     {}},

    // 118 by 30 on beats 2 and 3 of measure 1: elements 2..4 span 100 EVPU; the
    // third moves 30 * 50 / 100 = 15, the fourth the full 30, the first two stay.
    {"ExpandInsideOneMeasure", 118, {UserAction::type("Option0", "30")}, region(1, 1, 1, 1, 1024, 3072), false,
     {"SOMS 1/0 width 274", "otBC 1/0 totalWidth 250", "otBC 1/0 minimumWidth 1", "otBC 1/2 end 135",
      "otBC 1/3 position 135", "otBC 1/3 end 200", "otBC 1/4 position 200", "otBC 1/4 end 250"},
     {}},

    // 119 by 20 from beat 3 of measure 1 to beat 3 of measure 2: measure 1 pulls in
    // only its last element; measure 2 compresses its first two quarters (span 80:
    // 40 - 20 * 20 / 80 = 35) and moves the half by the full 20.
    {"CompressFromTheMiddleOfOneMeasureToTheMiddleOfTheNext", 119, {}, region(1, 1, 1, 2, 2048, 2048), false,
     {"SOMS 1/0 width 224", "otBC 1/0 totalWidth 200", "otBC 1/0 minimumWidth 1", "otBC 1/3 end 150",
      "otBC 1/4 position 150", "otBC 1/4 end 200",
      "SOMS 2/0 width 204", "otBC 2/0 totalWidth 180", "otBC 2/0 minimumWidth 1", "otBC 2/1 end 35",
      "otBC 2/2 position 35", "otBC 2/2 end 80", "otBC 2/3 position 80", "otBC 2/3 end 180"},
     {}},
};

class SpacingFromTheMenu : public ::testing::TestWithParam<SpacingCase> {};

// Measures 3 and 4 (no usable chart) and everything but the charts and measure
// records of the changed measures stay as they are; one undo puts all back.
TEST_P(SpacingFromTheMenu, ChangesTheExpectedRecordsInOneUndoableBlock) {
  const SpacingCase& c = GetParam();
  MenuSession finale(kRelease, spacingScore(c.outOfOrder));
  const Document before = finale.document();
  const bool shift = c.dialog.empty();
  if (!shift) finale.answerOptionsDialog(c.dialog);

  EXPECT_EQ(finale.choose(c.code, c.selection, shift), 1);
  EXPECT_EQ(finale.optionsDialogsShown(), shift ? 0 : 1);
  EXPECT_EQ(changedRecords(before, finale.document()), sorted(c.changes));
  EXPECT_EQ(finale.messagesShown(), c.messages);
  EXPECT_EQ(finale.editBlocksOpened(), (std::vector<std::string>{undoNameOf(c.code)}));
  EXPECT_EQ(finale.host().openEditBlocks(), 0);
  ASSERT_TRUE(finale.host().massEdits().last());
  EXPECT_FALSE(finale.host().massEdits().last()->failed);
  if (c.changes.empty()) {
    EXPECT_EQ(finale.host().undoHistory(), std::vector<std::string>{}) << "a block that changed nothing";
    return;
  }
  EXPECT_EQ(finale.host().undoHistory(), (std::vector<std::string>{undoNameOf(c.code)}));

  finale.expectUndoRestoresAndRedoReapplies(before);
}

INSTANTIATE_TEST_SUITE_P(Commands, SpacingFromTheMenu, ::testing::ValuesIn(kSpacingCases),
                         [](const ::testing::TestParamInfo<SpacingCase>& info) { return std::string(info.param.name); });

// The records of one measure: its measure record and its beat chart.
bool belongsToMeasure(const simhost::RecordKey& key, int32_t measure) {
  return (key.tag == records::measure::kTag || key.tag == bc::kTag) && key.key1 == measure;
}

// `before` with the measure records and charts of measures 1..last taken from `done`.
Document withMeasuresFrom(const Document& before, const Document& done, int32_t last) {
  Document result = before;
  for (int32_t measure = 1; measure <= last; ++measure) {
    for (const auto& [key, bytes] : before.records())
      if (belongsToMeasure(key, measure) && !done.record(key)) result.eraseRecord(key);
    for (const auto& [key, bytes] : done.records())
      if (belongsToMeasure(key, measure)) result.setRecord(key, bytes);
  }
  return result;
}

class SpacingCancelled : public ::testing::TestWithParam<int32_t> {};

// The user cancels when the progress reaches measure 5 of 1..6: measures 1 to 4
// are done as in a full run, 5 and 6 (which a full run changes) are not touched,
// the block is closed, the document saves and loads, and undo restores it.
TEST_P(SpacingCancelled, KeepsTheFinishedMeasuresAndLeavesTheRestAlone) {
  const int32_t code = GetParam();
  const RegionRecord everything = region(1, 1, 1, kMeasures);
  Document full;
  {
    MenuSession uncancelled(kRelease, spacingScore());
    ASSERT_EQ(uncancelled.choose(code, everything, true), 1);
    full = uncancelled.document();
  }
  MenuSession finale(kRelease, spacingScore());
  const Document before = finale.document();
  ASSERT_NE(changedRecords(withMeasuresFrom(before, full, 4), full), std::vector<std::string>{})
      << "a full run changes measure 5 or 6, so the cancel has something to prevent";

  finale.host().massEdits().cancelAt(5);
  EXPECT_EQ(finale.choose(code, everything, true), 0);
  const Document& after = finale.document();
  EXPECT_EQ(changedRecords(withMeasuresFrom(before, full, 4), after), std::vector<std::string>{});
  EXPECT_NE(changedRecords(before, after), std::vector<std::string>{}) << "measures 1 and 2 were done";

  const simhost::MassEditReport& report = *finale.host().massEdits().last();
  EXPECT_TRUE(report.cancelled);
  EXPECT_TRUE(report.ended);
  EXPECT_TRUE(report.failed);
  EXPECT_EQ(finale.messagesShown(), std::vector<std::string>{}) << "a failed run reports nothing";
  EXPECT_EQ(finale.host().openEditBlocks(), 0);
  EXPECT_EQ(finale.host().undoHistory(), (std::vector<std::string>{undoNameOf(code)}));
  EXPECT_TRUE(savedAndLoaded(after) == after);

  ASSERT_TRUE(finale.host().undo());
  EXPECT_TRUE(finale.document() == before);
}

INSTANTIATE_TEST_SUITE_P(Commands, SpacingCancelled, ::testing::Values(102, 103, 104, 106, 107, 118, 119),
                         [](const ::testing::TestParamInfo<int32_t>& info) { return "Code" + std::to_string(info.param); });

// --- decisions at the edges

// Measure 1 of the spacing score with two elements at time 0 behind its four
// quarters, left over from an earlier layout: the host reads the chart as the four
// quarters, so the fourth one's space runs to the barline.
Document scoreWithLeftovers() {
  Document score = spacingScore();
  const int16_t leftovers[][2] = {{180, 200}, {200, 220}};  // position, end
  for (int32_t i = 0; i < 2; ++i) {
    simhost::Bytes bytes(bc::kSize, 0);
    bc::element::position.set(bytes.data(), leftovers[i][0]);
    bc::element::end.set(bytes.data(), leftovers[i][1]);
    score.setRecord({bc::kTag, 1, 5 + i, 0}, bytes);
  }
  return score;
}

// The changed fields of measure 1 other than the fourth element's end (it ends at
// the first leftover's position in the stored chart, at the barline without them).
std::vector<std::string> measureOneChanges(const Document& before, const Document& after) {
  std::vector<std::string> lines;
  for (const std::string& line : changedRecords(before, after))
    if ((line.starts_with("otBC 1/") || line.starts_with("SOMS 1/")) && !line.starts_with("otBC 1/4 end"))
      lines.push_back(line);
  return lines;
}

// Only the removal deletes leftover elements (and reports them); every other
// command does to the current elements exactly what it does to a chart without
// leftovers and leaves the leftovers' records alone.
TEST(SpacingWithLeftoverElements, OnlyTheRemovalDeletesThem) {
  const RegionRecord measureOne = region(1, 1, 1, 1);
  for (int32_t code : {102, 103, 104, 106, 107, 118, 119}) {
    SCOPED_TRACE("code " + std::to_string(code));
    MenuSession clean(kRelease, spacingScore());
    const Document cleanBefore = clean.document();
    ASSERT_EQ(clean.choose(code, measureOne, true), 1);

    MenuSession finale(kRelease, scoreWithLeftovers());
    const Document before = finale.document();
    EXPECT_EQ(finale.choose(code, measureOne, true), 1);
    const std::vector<std::string> changes = changedRecords(before, finale.document());
    if (code == 102) {
      EXPECT_EQ(finale.messagesShown(), std::vector<std::string>{"I removed 5 extraneous beat chart handles."});
      EXPECT_EQ(changes, (std::vector<std::string>{"otBC 1/1 end 220", "otBC 1/2 deleted", "otBC 1/3 deleted",
                                                   "otBC 1/4 deleted", "otBC 1/5 deleted", "otBC 1/6 deleted"}));
      continue;
    }
    EXPECT_EQ(finale.messagesShown(), std::vector<std::string>{});
    EXPECT_EQ(measureOneChanges(before, finale.document()), measureOneChanges(cleanBefore, clean.document()));
    for (const std::string& line : changes)
      EXPECT_FALSE(line.starts_with("otBC 1/5") || line.starts_with("otBC 1/6")) << line;
    if (code == 118) {
      const std::vector<std::string> expanded = {"otBC 1/0 totalWidth 240", "otBC 1/4 end 240"};
      for (const std::string& line : expanded)
        EXPECT_NE(std::find(changes.begin(), changes.end(), line), changes.end()) << "the barline moves by 20: " << line;
    }
  }
}

// Removing more space at the end than lies behind the last element stops the
// barline at the last element (50 EVPU); the minimum width, 0 here, stays 0.
TEST(SpacingEdges, AddSpaceRemovingAtTheEndKeepsTheMinimumWidthAtZero) {
  MenuSession finale(kRelease, spacingScore());
  const Document before = finale.document();
  finale.answerOptionsDialog({UserAction::type("Option0", "-200")});
  EXPECT_EQ(finale.choose(104, region(1, 1, 1, 1), false), 1);
  EXPECT_EQ(changedRecords(before, finale.document()),
            sorted({"SOMS 1/0 width 194", "otBC 1/0 totalWidth 170", "otBC 1/0 allotment -50", "otBC 1/4 end 170"}));
}

// Make/Remove space on a measure with a single element: there is nothing to pull
// towards the start, so the barline stays where it is unless it is nearer than
// 40 EVPU to the element; then it moves out to 40 and the measure widens with it.
TEST(SpacingEdges, MakeSpaceOnASingleElementMovesOnlyABarlineThatIsTooNear) {
  DocumentBuilder b;
  b.staff(1, "Flute").measures(2);
  for (int32_t m : {1, 2}) b.voice(1, m).note(kWhole, 0);
  b.measureWidth(1, 224).positioning(1, simhost::kBeatChartPositioning).beatChart(1, {{0, 20}}, 200);
  b.measureWidth(2, 74).positioning(2, simhost::kBeatChartPositioning).beatChart(2, {{0, 20}}, 50);
  MenuSession finale(kRelease, b.build());
  const Document before = finale.document();
  EXPECT_EQ(finale.choose(103, region(1, 1, 1, 2), true), 1);
  EXPECT_EQ(changedRecords(before, finale.document()),
            sorted({"SOMS 2/0 width 84", "otBC 2/0 totalWidth 60", "otBC 2/1 end 60"}));
}

struct RefreshCase {
  const char* name;
  int32_t code;
  std::vector<UserAction> dialog;
  bool warning;  // "With the option 'Enforce beat chart refresh' off, ..."
  bool refreshed;
};

// On Finale 2000, with exactly one measure changed (measure 2), the host redraws
// its beat charts when the command's "Enforce beat chart refresh?" is on, and the
// command is reported as done either way. Proportionality has no such option (its
// option 1 is "Clear Minimum Positions"): it always refreshes and never warns.
TEST(SpacingRefreshOnFinale2000, FollowsTheCommandsOwnRefreshOption) {
  const RefreshCase cases[] = {
      {"Expand, refresh on", 118, {UserAction::check("Option1", true)}, false, true},
      {"Expand, refresh off", 118, {UserAction::check("Option1", false)}, true, false},
      {"Proportionality, clearing minimum positions", 106, {UserAction::check("Option1", true)}, false, true},
      {"Proportionality, keeping minimum positions", 106, {UserAction::check("Option1", false)}, false, true},
  };
  const std::string warning =
      "With the option 'Enforce beat chart refresh' off, changes will sometimes not be displayed properly at first "
      "when you are modifying the leftmost displayed measure that has a beat chart. Use Undo & Redo once to refresh "
      "display or turn the option back on.";
  for (const RefreshCase& c : cases) {
    SCOPED_TRACE(c.name);
    MenuSession finale(2000, spacingScore());
    std::vector<int32_t> hostCommands;
    finale.finale.finale().menuBar().setHostCommandHandler([&](int32_t id) { hostCommands.push_back(id); });
    const Document before = finale.document();
    finale.answerOptionsDialog(c.dialog);
    EXPECT_EQ(finale.choose(c.code, region(1, 2, 1, 2), false), 1);
    finale.finale.desktop().pump();
    EXPECT_NE(changedRecords(before, finale.document()), std::vector<std::string>{});
    EXPECT_EQ(finale.messagesShown(), c.warning ? std::vector<std::string>{warning} : std::vector<std::string>{});
    EXPECT_EQ(hostCommands, c.refreshed ? (std::vector<int32_t>{76037, 76038}) : std::vector<int32_t>{});
  }
}

}  // namespace
}  // namespace menu_test
