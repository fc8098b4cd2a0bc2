// The seven spacing commands run through the dispatcher, the kernel and the
// region engine on the replacement host: what they change, what undo puts back,
// cancelling in the progress display, and the closing messages and refresh.
#include "tests/framework/kernel/kernel_fixture.h"

namespace kernel_test {
namespace {

namespace bc = records::beatchart;

// Reads the element's position in the beat chart of the given measure. The record is dereferenced
// unchecked, so it must exist.
int16_t elementPosition(const simhost::Document& document, int32_t measure, int32_t index) {
  return bc::element::position.get(document.record({bc::kTag, measure, index, 0})->data());
}
// Index 0 of a measure's beat chart is its header, whose total width is the barline position.
int16_t barline(const simhost::Document& document, int32_t measure) {
  return bc::header::totalWidth.get(document.record({bc::kTag, measure, 0, 0})->data());
}

using KernelSpacing = KernelOnHost;

// The defaults expand by 20: selected measures go from 224 to 244 wide, with the barline at 220.
// Unselected measures stay at 224.
TEST_F(KernelSpacing, ExpandChangesTheSelectedMeasuresOnlyAndUndoRestoresTheDocument) {
  const simhost::Document before = sim.document();
  sim.select(regionOf(1, 2, 2, 3));
  ASSERT_TRUE(invoke(118, true));  // Shift: the stored values, here the defaults (expand by 20)

  const simhost::Document& after = sim.document();
  for (int32_t m : {2, 3}) {
    EXPECT_EQ(elementPosition(after, m, 1), 20) << "measure " << m;
    EXPECT_EQ(elementPosition(after, m, 2), 71) << "measure " << m;
    EXPECT_EQ(elementPosition(after, m, 3), 123) << "measure " << m;
    EXPECT_EQ(elementPosition(after, m, 4), 175) << "measure " << m;
    EXPECT_EQ(barline(after, m), 220) << "measure " << m;
    EXPECT_EQ(measureWidthOf(after, m), 244) << "measure " << m;
  }
  for (int32_t m : {1, 4}) {
    EXPECT_EQ(chartOf(after, m), chartOf(before, m)) << "measure " << m << " lies outside the selection";
    EXPECT_EQ(measureWidthOf(after, m), 224) << "measure " << m;
  }
  EXPECT_EQ(after.frames(), before.frames()) << "spacing never touches the notes";
  EXPECT_EQ(sim.undoHistory(), (std::vector<std::string>{"NV Expand Spacing"}));
  EXPECT_TRUE(ui.transcript().empty()) << "nothing to report";

  // The changed document is copied before undo so that redo can be compared with it.
  const simhost::Document changed = sim.document();
  ASSERT_TRUE(sim.undo());
  EXPECT_TRUE(sim.document() == before);
  ASSERT_TRUE(sim.redo());
  EXPECT_TRUE(sim.document() == changed);
}

// Typing 30 instead of the default 20 puts each value 10 further on than in the Expand test:
// element 4 at 185, barline at 230, and a width of 254 (224 + 30).
TEST_F(KernelSpacing, TheAmountTypedInTheOptionsDialogIsUsed) {
  sim.select(regionOf(1, 1, 2, 1));
  ui.answer("DActOpt", {simhost::UserAction::type("Option0", "30"), simhost::UserAction::click("OKBtn")});
  ASSERT_TRUE(invoke(118));
  EXPECT_EQ(optionsDialogsShown(), 1);
  EXPECT_EQ(elementPosition(sim.document(), 1, 4), 185);
  EXPECT_EQ(barline(sim.document(), 1), 230);
  EXPECT_EQ(measureWidthOf(sim.document(), 1), 254);
}

// With the cancel set at the third measure, measures 1 and 2 are already rewritten and 3 and 4 are
// untouched. The run returns false, yet its single undo block still restores everything.
TEST_F(KernelSpacing, CancelInTheProgressKeepsFinishedMeasuresAndFailsTheMassEdit) {
  const simhost::Document before = sim.document();
  sim.select(regionOf(1, 1, 2, 4));
  sim.massEdits().cancelAt(3);
  EXPECT_FALSE(invoke(119, true));  // Compress by 20

  for (int32_t m : {1, 2}) EXPECT_NE(chartOf(sim.document(), m), chartOf(before, m)) << "measure " << m;
  for (int32_t m : {3, 4}) EXPECT_EQ(chartOf(sim.document(), m), chartOf(before, m)) << "measure " << m;
  const simhost::MassEditReport& report = *sim.massEdits().last();
  EXPECT_TRUE(report.cancelled);
  EXPECT_TRUE(report.ended);
  EXPECT_TRUE(report.failed);
  EXPECT_EQ(sim.undoHistory(), (std::vector<std::string>{"NV Compress Spacing"})) << "nothing is undone by itself";
  ASSERT_TRUE(sim.undo());
  EXPECT_TRUE(sim.document() == before);
}

TEST_F(KernelSpacing, RemovedChartElementsAreReported) {
  // Every chart of the score lies on one line: its three later elements go.
  sim.select(regionOf(1, 1, 2, 2));
  ASSERT_TRUE(invoke(102, true));
  // Measures 1 and 2 lose three elements each, so the report counts 3 × 2 = 6. Measure 3, outside
  // the selection, keeps all five.
  EXPECT_EQ(chartOf(sim.document(), 1).size(), 2u);
  EXPECT_EQ(chartOf(sim.document(), 3).size(), 5u);
  EXPECT_TRUE(showed("I removed 6 extraneous beat chart handles."));
}

TEST_F(KernelSpacing, OutOfOrderChartsAreReportedOnce) {
  // Element 2 stands left of element 1 in measures 2 and 3.
  for (int32_t m : {2, 3}) {
    simhost::Document& document = sim.document();
    // Records 0 to 4 are erased but only 0 to 3 are written back, so each rebuilt chart has four
    // records.
    for (int32_t index = 0; index <= 4; ++index) document.eraseRecord({bc::kTag, m, index, 0});
    // Arguments in order: index, time, position, end, minimum position.
    auto put = [&](int32_t index, int32_t a, int16_t b, int16_t c, int16_t d) {
      simhost::Bytes bytes(bc::kSize, 0);
      bc::element::time.set(bytes.data(), a);
      bc::element::position.set(bytes.data(), b);
      bc::element::end.set(bytes.data(), c);
      bc::element::minimumPosition.set(bytes.data(), d);
      document.setRecord({bc::kTag, m, index, 0}, bytes);
    };
    put(0, 4096, 120, 0, 0);
    put(1, 0, 10, 60, 0);
    put(2, 1024, 60, 50, 20);
    put(3, 2048, 50, 120, 0);
    simhost::Bytes record = *document.record({records::measure::kTag, m, 0, 0});
    // The rebuilt measures are set to 144 wide.
    records::measure::width.set(record.data(), 144);
    document.setRecord({records::measure::kTag, m, 0, 0}, record);
  }
  // The direct edits above are dropped from the undo history before the command runs.
  sim.forgetUndoHistory();
  sim.select(regionOf(1, 1, 2, 4));
  ASSERT_TRUE(invoke(106, true));
  int shown = 0;
  for (const std::string& text : shownTexts())
    if (text.find("Some beat chart handles are out of order.") != std::string::npos) ++shown;
  // Two measures are out of order, yet the message appears exactly once.
  EXPECT_EQ(shown, 1);
}

TEST_F(KernelSpacing, BeatChartRefreshOnOldHostsFollowsTheEnforceOption) {
  struct Case {
    uint32_t hostVersion;
    int32_t enforceRefresh;
    std::vector<int32_t> posted;
    bool warning;  // numbered message 9
    bool result;
  } cases[] = {
      {0x05000000, 1, {76037, 76038}, false, true},  // Finale 2000: the host redraws; the run still succeeded
      {0x05000000, 0, {}, true, true},
      {0x0E000000, 1, {}, false, true},
  };
  for (const Case& c : cases) {
    poster.posted.clear();
    ui.clearTranscript();
    setHostVersion(c.hostVersion);
    // Option 0 is the amount (20) and option 1 the enforce-refresh switch. Both are passed in
    // place of stored values.
    options::OptionValues hotkey{};
    hotkey[0].value = 20;
    hotkey[1].value = c.enforceRefresh;
    sim.select(regionOf(1, 2, 2, 2));
    // Every case succeeds. Only the old host with enforcing on posts the two values, and only the
    // old host with enforcing off warns.
    EXPECT_EQ(invoke(118, true, &hotkey), c.result) << std::hex << c.hostVersion;
    EXPECT_EQ(poster.posted, c.posted) << std::hex << c.hostVersion;
    EXPECT_EQ(showed("With the option 'Enforce beat chart refresh' off"), c.warning) << std::hex << c.hostVersion;
  }
}

}  // namespace
}  // namespace kernel_test
