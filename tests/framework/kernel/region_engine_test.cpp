// The generic region engine with a per-entry rule: which frames it visits, what it
// saves, a write the host refuses, and the closing lines of the search commands.
#include "tests/framework/kernel/kernel_fixture.h"

namespace kernel_test {
namespace {

namespace e = records::exentry;
using kernel::EntryFrameContext;
using kernel::TMiscKernel;

constexpr int kJoinRests = 25;
constexpr int kErrors = 32;
constexpr int kCompare = 63;

// Moves every entry of layer 1 in even measures 6 EVPU to the right (or, when
// told, to a position the host refuses), and notes every frame it was shown.
struct ShiftEvenMeasures : kernel::EntryRule {
  struct Log {
    std::vector<std::string> visits;
    int begins = 0;
    int ends = 0;
  };
  ShiftEvenMeasures(Log& log, int32_t refuseIn) : log(log), refuseIn(refuseIn) {}
  Log& log;
  int32_t refuseIn;

  void begin(TMiscKernel&) override { ++log.begins; }
  void end(TMiscKernel&) override { ++log.ends; }
  bool apply(TMiscKernel&, const EntryFrameContext& at, fx::Frame& frame) override {
    log.visits.push_back(std::to_string(at.measure) + "/" + std::to_string(at.slot) + "/" +
                         std::to_string(at.staff) + "/" + std::to_string(at.layer));
    if (at.layer != 1 || at.measure % 2 != 0 || frame.count == 0) return false;
    for (int32_t i = 0; i < frame.count; ++i) {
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
    bodies.setEntryRule(variant, [this, refuseIn] { return std::make_unique<ShiftEvenMeasures>(log, refuseIn); });
  }
  ShiftEvenMeasures::Log log;
};

TEST_F(RegionEngine, RuleSeesEveryStaffAndLayerOfTheRegionAndOnlyChangedFramesAreSaved) {
  useRule(kJoinRests);
  const simhost::Document before = sim.document();
  sim.select(regionOf(1, 1, 2, 2));
  ASSERT_TRUE(invoke(125));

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
  useRule(kJoinRests, 2);
  sim.select(regionOf(1, 1, 1, 4));
  EXPECT_FALSE(invoke(125));
  EXPECT_TRUE(showed("Finale did not store the changes of measure 2, so the command stopped there."));
  EXPECT_EQ(log.visits.back(), "2/1/1/1") << "nothing after the refused frame";
  EXPECT_EQ(log.ends, 1);
  EXPECT_EQ(sim.openFrames(), 0u);
  EXPECT_TRUE(sim.massEdits().last()->failed);
}

// The result list of the options dialog.
struct ResultLines : kernel::KernelDialog {
  std::vector<std::string> lines;
  void setGoButton(std::string_view, bool) override {}
  void setCaption(std::string_view) override {}
  void clearResultList() override { lines.clear(); }
  void addResultLine(std::string_view line) override { lines.emplace_back(line); }
};

TEST_F(RegionEngine, SearchCommandsCloseWithALineOfTheirOwn) {
  ResultLines dialog;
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
  EXPECT_FALSE(invoke(163));
  ASSERT_TRUE(dialogs.palette);
  EXPECT_EQ(dialogs.palette->bodyDispatch(2, true), kernel::result::kDone);
  EXPECT_EQ(dialog.lines, (std::vector<std::string>{"Data has been read."}));
}

}  // namespace
}  // namespace kernel_test
