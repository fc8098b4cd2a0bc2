// The generic region engine with a per-entry rule: which frames it visits, what it
// saves, a write the host refuses, and the closing lines of the search commands;
// with a registered measure step and refresh rule: when they run and what of
// theirs reaches the kernel.
#include "tests/framework/kernel/kernel_fixture.h"

namespace kernel_test {
namespace {

namespace e = records::exentry;
using kernel::EntryFrameContext;
using kernel::TMiscKernel;

// Variant numbers the rules, steps and refresh rule are registered under; the tests then invoke
// commands 125, 132 and 163 to run them.
constexpr int kJoinRests = 25;
constexpr int kErrors = 32;
constexpr int kCompare = 63;

// Moves every entry of layer 1 in even measures 6 EVPU to the right (or, when
// told, to a position the host refuses), and notes every frame it was shown.
struct ShiftEvenMeasures : kernel::EntryRule {
  // The fixture owns this log and the rule holds it by reference. What the rule records therefore
  // outlives the rule object, which the engine creates for each run.
  struct Log {
    std::vector<std::string> visits;
    int begins = 0;
    int ends = 0;
  };
  ShiftEvenMeasures(Log& log, int32_t refuseIn) : log(log), refuseIn(refuseIn) {}
  Log& log;
  // The measure whose entries get position -1 instead of the shift. 0 refuses nothing, since
  // measures start at 1.
  int32_t refuseIn;

  void begin(TMiscKernel&) override { ++log.begins; }
  void end(TMiscKernel&) override { ++log.ends; }
  // Returns true only when it changed the frame, and only such frames are saved. Odd measures,
  // layers 2 to 4 and empty frames are still logged but left untouched.
  bool apply(TMiscKernel&, const EntryFrameContext& at, fx::Frame& frame) override {
    log.visits.push_back(std::to_string(at.measure) + "/" + std::to_string(at.slot) + "/" +
                         std::to_string(at.staff) + "/" + std::to_string(at.layer));
    if (at.layer != 1 || at.measure % 2 != 0 || frame.count == 0) return false;
    for (int32_t i = 0; i < frame.count; ++i) {
      // Entries lie back to back, e::kSize bytes each, so entry i starts i * kSize bytes into the
      // frame.
      uint8_t* entry = frame.entries + size_t(i) * e::kSize;
      if (at.measure == refuseIn)
        e::position.set(entry, -1);
      else
        e::horizontalOffset.set(entry, int16_t(e::horizontalOffset.get(entry) + 6));
    }
    return true;
  }
};

class RegionEngine : public KernelOnHost {
 protected:
  void useRule(int variant, int32_t refuseIn = 0) {
    // Registers a factory rather than a rule, so each run builds a fresh ShiftEvenMeasures bound
    // to the fixture's log.
    bodies.setEntryRule(variant, [this, refuseIn] { return std::make_unique<ShiftEvenMeasures>(log, refuseIn); });
  }
  ShiftEvenMeasures::Log log;
};

TEST_F(RegionEngine, RuleSeesEveryStaffAndLayerOfTheRegionAndOnlyChangedFramesAreSaved) {
  useRule(kJoinRests);
  const simhost::Document before = sim.document();
  sim.select(regionOf(1, 1, 2, 2));
  ASSERT_TRUE(invoke(125));

  // The region covers measures 1 and 2 and slots 1 and 2. Visits go measure first, then slot, then
  // layers 1 to 4, giving 16 in all. The staff printed equals the slot in this document.
  std::vector<std::string> expected;
  for (int m = 1; m <= 2; ++m)
    for (int slot = 1; slot <= 2; ++slot)
      for (int layer = 1; layer <= 4; ++layer)
        expected.push_back(std::to_string(m) + "/" + std::to_string(slot) + "/" + std::to_string(slot) + "/" +
                           std::to_string(layer));
  EXPECT_EQ(log.visits, expected);
  EXPECT_EQ(log.begins, 1);
  EXPECT_EQ(log.ends, 1);
  EXPECT_EQ(sim.openFrames(), 0u) << "every loaded frame is freed";
  // Frames the rule returned false for are not written, so the save count stays at 1.
  EXPECT_EQ(sim.callCount(fx::FunctionId::SaveTGF), 1u);

  const simhost::Document& after = sim.document();
  EXPECT_EQ(*after.frame({1, 1, 1}), *before.frame({1, 1, 1}));
  const simhost::Bytes& moved = *after.frame({1, 2, 1});
  for (size_t i = 0; i < moved.size() / e::kSize; ++i)
    EXPECT_EQ(e::horizontalOffset.get(moved.data() + i * e::kSize), 6) << "entry " << i << " of measure 2";
  EXPECT_EQ(*after.frame({1, 4, 1}), *before.frame({1, 4, 1})) << "measure 4 lies outside the region";
  EXPECT_EQ(sim.undoHistory(), (std::vector<std::string>{"NV Join rests of multiple layers"}));
}

TEST_F(RegionEngine, AWriteTheHostRefusesStopsTheRunAndSaysWhere) {
  // Measure 2 writes position -1, which the simulated host rejects.
  useRule(kJoinRests, 2);
  sim.select(regionOf(1, 1, 1, 4));
  EXPECT_FALSE(invoke(125));
  EXPECT_TRUE(showed("Finale did not store the changes of measure 2, so the command stopped there."));
  // The last visit is the refused frame itself, so the run stops inside measure 2 without visiting
  // its other layers.
  EXPECT_EQ(log.visits.back(), "2/1/1/1") << "nothing after the refused frame";
  // end still runs once after a failed run.
  EXPECT_EQ(log.ends, 1);
  EXPECT_EQ(sim.openFrames(), 0u);
  EXPECT_TRUE(sim.massEdits().last()->failed);
}

// The result list of the options dialog.
struct ResultLines : kernel::KernelDialog {
  // Collects what the kernel writes to the result list; the other overrides do nothing.
  std::vector<std::string> lines;
  void setGoButton(std::string_view, bool) override {}
  void setCaption(std::string_view) override {}
  void clearResultList() override { lines.clear(); }
  void addResultLine(std::string_view line) override { lines.emplace_back(line); }
};

TEST_F(RegionEngine, SearchCommandsCloseWithALineOfTheirOwn) {
  ResultLines dialog;
  // Installs this dialog as the kernel's options dialog when the user dialog hook runs, so result
  // lines land in it.
  dialogs.user = [&](TMiscKernel& k) { k.setOptionsDialog(&dialog); };
  useRule(kErrors);
  useRule(kCompare);
  sim.select(regionOf(1, 1, 1, 1));

  ASSERT_TRUE(invoke(132));
  EXPECT_EQ(dialog.lines, (std::vector<std::string>{"Nothing found."}));

  dialog.lines.clear();
  ASSERT_TRUE(invoke(163));
  EXPECT_EQ(dialog.lines, (std::vector<std::string>{"No changes detected."}));

  // Compare's "Read" button on its palette.
  dialogs.forced = kernel::DialogOutcome::PaletteOpened;
  dialog.lines.clear();
  // With the palette forced open, the command returns false at once. Its closing line appears only
  // when the palette's body dispatch runs.
  EXPECT_FALSE(invoke(163));
  ASSERT_TRUE(dialogs.palette);
  EXPECT_EQ(dialogs.palette->bodyDispatch(2, true), kernel::result::kDone);
  EXPECT_EQ(dialog.lines, (std::vector<std::string>{"Data has been read."}));
}

// A measure step that notes the measures it was shown, handles (skips the entries
// of) one measure, may have the host refuse one, and leaves totals for the kernel.
struct NotingStep : kernel::MeasureStep {
  struct Log {
    std::vector<int32_t> measures;
    std::vector<size_t> recordSizes;
    int ends = 0;
  };
  NotingStep(Log& log, int32_t handledMeasure, int32_t refusedMeasure)
      : log(log), handledMeasure(handledMeasure), refusedMeasure(refusedMeasure) {}
  Log& log;
  int32_t handledMeasure;
  int32_t refusedMeasure;

  // The returned pair says whether the step handled this measure, so that its entries are skipped,
  // and whether the host should refuse the write.
  kernel::MeasureStepResult apply(TMiscKernel&, int32_t measure, std::span<uint8_t> record) override {
    log.measures.push_back(measure);
    log.recordSizes.push_back(record.size());
    return {measure == handledMeasure, measure == refusedMeasure};
  }
  // Leaves a report count of 3 and refresh request 1 for the kernel. The tests see them as the
  // report message and as the value passed to the refresh rule.
  void end(TMiscKernel& k) override {
    ++log.ends;
    k.addToReportCount(3);
    k.setBeatChartRefreshRequest(1);
  }
};

class RegisteredSteps : public RegionEngine {
 protected:
  // wholeWork marks the step as doing the command's whole job. Without it the command reports
  // itself unavailable and the step never runs.
  void useStep(int variant, bool wholeWork, int32_t handledMeasure = 0, int32_t refusedMeasure = 0) {
    bodies.setMeasureStep(
        variant,
        [this, handledMeasure, refusedMeasure](TMiscKernel&) {
          return std::make_unique<NotingStep>(steps, handledMeasure, refusedMeasure);
        },
        wholeWork);
  }
  NotingStep::Log steps;
};

TEST_F(RegisteredSteps, AWholeWorkStepRunsPerMeasureBeforeTheEntriesAndHandsOnItsTotals) {
  useStep(kJoinRests, true, 1);
  useRule(kJoinRests);
  std::vector<int32_t> requestsSettled;
  // The rule receives the step's request, and the decision it returns selects the message shown.
  bodies.setRefreshRule(kJoinRests, [&](const TMiscKernel&, int32_t request) {
    requestsSettled.push_back(request);
    return kernel::RefreshDecision{0, 9};
  });
  sim.select(regionOf(1, 1, 1, 3));
  ASSERT_TRUE(invoke(125, true));

  EXPECT_EQ(steps.measures, (std::vector<int32_t>{1, 2, 3}));
  for (size_t size : steps.recordSizes) EXPECT_GT(size, 0u) << "the step gets the loaded measure record";
  EXPECT_EQ(steps.ends, 1);
  // Measure 1 was handled by the step, so the first entry visit is in measure 2.
  EXPECT_EQ(log.visits.front(), "2/1/1/1") << "the handled measure's entries are skipped";
  EXPECT_EQ(requestsSettled, (std::vector<int32_t>{1}));
  EXPECT_TRUE(showed("I removed 3 extraneous beat chart handles."));
  EXPECT_TRUE(showed("With the option 'Enforce beat chart refresh' off")) << "the rule's message";
  EXPECT_EQ(sim.callCount(fx::FunctionId::SaveEData), 0u) << "the step replaces the engine's write-back";
}

TEST_F(RegisteredSteps, ARefusedWriteStopsTheRunAndTheStepStillEnds) {
  useStep(kJoinRests, true, 0, 2);
  sim.select(regionOf(1, 1, 1, 4));
  EXPECT_FALSE(invoke(125, true));
  // Measures after the refused one are never given to the step.
  EXPECT_EQ(steps.measures, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(steps.ends, 1);
  EXPECT_TRUE(showed("Finale did not store the changes of measure 2, so the command stopped there."));
  EXPECT_FALSE(showed("I removed")) << "a failed run reports nothing";
}

TEST_F(RegisteredSteps, AStepThatIsNotTheWholeWorkLeavesTheCommandUnavailable) {
  useStep(kJoinRests, false);
  sim.select(regionOf(1, 1, 1, 1));
  EXPECT_FALSE(invoke(125, true));
  EXPECT_TRUE(showed("This command is not available in this version."));
  EXPECT_TRUE(steps.measures.empty());
}

TEST_F(RegisteredSteps, WithoutAStepTheEngineWritesEachMeasureRecordBackExceptForCompare) {
  useRule(kJoinRests);
  useRule(kCompare);
  sim.select(regionOf(1, 1, 1, 3));
  ASSERT_TRUE(invoke(125, true));
  // One SaveEData for each measure of the three-measure region.
  EXPECT_EQ(sim.callCount(fx::FunctionId::SaveEData), 3u);
  ASSERT_TRUE(invoke(163, true));
  EXPECT_EQ(sim.callCount(fx::FunctionId::SaveEData), 3u) << "Compare writes nothing";
}

}  // namespace
}  // namespace kernel_test
