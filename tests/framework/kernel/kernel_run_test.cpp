// The kernel's run flow through the real dispatcher on the replacement host: how
// the options dialog is used, availability, the undo block, repeat and rerun,
// the report count, and what a failing body leaves behind.
#include <iterator>
#include <stdexcept>

#include "tests/framework/kernel/kernel_fixture.h"

namespace kernel_test {
namespace {

using kernel::DialogOutcome;
using kernel::TMiscKernel;

constexpr int kExpand = 18;
constexpr int kJoinRests = 25;
constexpr int kAlign = 29;
constexpr int kListVariant = 80;

// A body that counts its runs and remembers what the kernel held.
struct BodyProbe {
  int runs = 0;
  int lastAction = -1;
  int32_t measureCount = 0;
  RegionRecord region{};
  bool succeed = true;

  kernel::KernelBody body() {
    return [this](TMiscKernel& k, int action) {
      ++runs;
      lastAction = action;
      measureCount = k.measureCount();
      if (const RegionRecord* r = k.currentRegion()) region = *r;
      return succeed;
    };
  }
};

// Writes a changed width into measure 1, so that the undo block has something to hold.
kernel::KernelBody changingBody() {
  return [](TMiscKernel& k, int) {
    uint8_t record[records::measure::kOlderSize] = {};
    uint32_t size = sizeof record;
    k.records().load(records::measure::kTag, 1, 0, record, &size);
    records::measure::width.set(record, int16_t(records::measure::width.get(record) + 10));
    return k.records().save(records::measure::kTag, 1, 0, record, size);
  };
}

// Block 80 has a staff list; block 0 a plain option (so that code 200 has a dialog to skip).
options::DescriptorBlock listBlock() {
  options::DescriptorBlock block{};
  block[0] = {0, "Staves", "Systeme", options::kind::kStaffList, 0, {0, 0}};
  return block;
}
options::DescriptorBlock plainBlock() {
  options::DescriptorBlock block{};
  block[0] = {0, "Amount", "Menge", 0, 100, {5, 7}};
  return block;
}

class KernelRun : public KernelOnHost {
 protected:
  KernelRun() {
    const options::BlockLookup lookup = [](int variant) -> const options::DescriptorBlock& {
      static const options::DescriptorBlock list = listBlock();
      static const options::DescriptorBlock plain = plainBlock();
      if (variant == kListVariant) return list;
      if (variant == 0) return plain;
      return options::descriptorBlock(variant);
    };
    environment.blocks = lookup;
    dialogs.env.blocks = lookup;
    setHostVersion(0x0D000000);  // Finale 2008: variant 0 runs without its 2009 notice
  }
};

TEST_F(KernelRun, DialogUseFollowsShiftListOptionsPresetsAndCaptions) {
  struct Case {
    int32_t code;
    bool shift;
    bool mayShow;
    bool palette;           // the kernel asks for a palette
    bool withoutDialog;     // run without the dialog (Shift and no list option)
    bool shows;             // the dialog is shown (modally while no palette exists)
  } cases[] = {
      {118, false, true, true, false, true},
      {118, true, true, false, true, false},
      {180, true, true, true, false, true},     // a staff list keeps the dialog up under Shift
      {118, false, false, false, false, false}, // a chained command never shows it
      {100, false, true, true, false, true},
      {200, false, true, false, false, false},  // code 200 uses the stored first-preset values
      {125, false, true, false, false, false},  // no options: nothing to show
  };
  // The bodies keep a pointer to their probe, so the probes live as long as the test.
  BodyProbe probes[3];
  const int variants[] = {0, kListVariant, kJoinRests};
  for (size_t i = 0; i < std::size(variants); ++i) ASSERT_TRUE(bodies.setBody(variants[i], probes[i].body()));
  sim.select(regionOf(1, 1, 2, 1));
  for (const Case& c : cases) {
    dialogs.requests.clear();
    ui.clearTranscript();
    EXPECT_TRUE(invoke(c.code, c.shift, nullptr, c.mayShow)) << c.code;
    ASSERT_EQ(dialogs.requests.size(), 1u) << c.code;
    const kernel::DialogRequest& r = dialogs.requests.back();
    EXPECT_EQ(r.variant, c.code % 100) << c.code;
    EXPECT_EQ(r.preset, c.code / 100) << c.code;
    EXPECT_EQ(r.palette, c.palette) << c.code;
    EXPECT_EQ(r.runWithoutDialog, c.withoutDialog) << c.code;
    EXPECT_EQ(optionsDialogsShown(), c.shows ? 1 : 0) << c.code;
  }
}

TEST_F(KernelRun, SecondPresetWithoutDialogUsesTheFirstPresetsStoredValues) {
  std::vector<int32_t> seen;
  bodies.setBody(0, [&](TMiscKernel& k, int) {
    seen.push_back(k.option(0));
    return true;
  });
  sim.select(regionOf(1, 1, 1, 1));
  ui.answer("DActOpt", {simhost::UserAction::type("Option0", "9"), simhost::UserAction::click("OKBtn")});
  ASSERT_TRUE(invoke(100));
  ASSERT_TRUE(invoke(200));
  ASSERT_TRUE(invoke(100, true));
  EXPECT_EQ(seen, (std::vector<int32_t>{9, 9, 9}));
  EXPECT_EQ(optionsDialogsShown(), 1);
}

TEST_F(KernelRun, CancelledDialogRunsNothingAndAPaletteKeepsTheKernelForGo) {
  BodyProbe probe;
  bodies.setBody(kAlign, probe.body());
  sim.select(regionOf(1, 2, 2, 3));

  ui.answer("DActOpt", {simhost::UserAction::click("CancelBtn")});
  EXPECT_FALSE(invoke(129));
  EXPECT_EQ(optionsDialogsShown(), 1);
  EXPECT_EQ(probe.runs, 0);
  EXPECT_EQ(sim.callCount(fx::FunctionId::StartFinaleEdit), 0u);

  dialogs.forced = DialogOutcome::PaletteOpened;
  EXPECT_FALSE(invoke(129)) << "a palette run reports no result of its own";
  EXPECT_EQ(probe.runs, 0);
  ASSERT_TRUE(dialogs.palette);
  EXPECT_TRUE(dialogs.palette->paletteFlag());

  // Go on the palette: the kept kernel runs on the selection of that moment.
  sim.select(regionOf(1, 4, 1, 4));
  EXPECT_EQ(dialogs.palette->bodyDispatch(1, true), kernel::result::kDone);
  EXPECT_EQ(probe.runs, 1);
  EXPECT_EQ(probe.lastAction, 1);
  EXPECT_EQ(firstMeasureOf(probe.region), 4);
}

TEST_F(KernelRun, CommandsWithNothingToRunSayTheyAreNotAvailable) {
  for (int32_t code : {132, 108, 158, 163}) {  // Errors, Beam Breaker, Reset, Compare: nothing registered
    ui.clearTranscript();
    EXPECT_FALSE(invoke(code)) << code;
    EXPECT_TRUE(showed("This command is not available in this version.")) << code;
  }
  EXPECT_TRUE(dialogs.requests.empty()) << "no options are asked for a command that cannot run";
  EXPECT_TRUE(sim.undoHistory().empty());
  EXPECT_EQ(sim.callCount(fx::FunctionId::StartMassEdit), 0u);

  session.lang = 1;
  messages.showAll();
  context.language = 1;
  ui.clearTranscript();
  EXPECT_FALSE(invoke(132));
  EXPECT_TRUE(showed("Dieser Befehl ist in dieser Version nicht verf\xFCgbar."));
}

TEST_F(KernelRun, UndoBlockIsNamedAfterTheFirstPresetCaption) {
  struct Case {
    int32_t code;
    int32_t language;
    const char* name;
  } cases[] = {
      {129, 0, "NV Align/Move"},
      {129, 1, "NV Ausrichten"},
      {229, 0, "NV Align/Move"},
      {125, 0, "NV Join rests of multiple layers"},
      {104, 1, "NV Platz hinzuf\xFCgen/entfernen"},
  };
  for (int variant : {kAlign, kJoinRests, 4}) bodies.setBody(variant, changingBody());
  sim.select(regionOf(1, 1, 1, 1));
  for (const Case& c : cases) {
    session.lang = c.language;
    context.language = c.language;
    ASSERT_TRUE(invoke(c.code, true)) << c.code;
    EXPECT_EQ(sim.undoHistory().back(), c.name) << c.code;
    EXPECT_EQ(sim.openEditBlocks(), 0) << c.code;
  }
}

TEST_F(KernelRun, ChainedRunsAndOpenBlocksAreLeftToTheirOwner) {
  bodies.setBody(kAlign, changingBody());
  sim.select(regionOf(1, 1, 1, 1));
  fx.StartFinaleEdit("NV New Spacing");
  EXPECT_TRUE(invoke(129, true, nullptr, false, false));  // a chained command: no block of its own
  EXPECT_TRUE(invoke(129, true));                         // a block is open: none is added
  EXPECT_EQ(sim.openEditBlocks(), 1) << "the kernel ends only the block it opened";
  fx.EndFinaleEdit();
  EXPECT_EQ(sim.undoHistory(), (std::vector<std::string>{"NV New Spacing"}));
}

TEST_F(KernelRun, RepeatRunsTheWholeDispatchAndRerunTheSecondStageInOneUndoBlock) {
  int runs = 0;
  bodies.setBody(kAlign, [&](TMiscKernel& k, int action) {
    if (++runs == 1) k.requestRepeat();
    return changingBody()(k, action);
  });
  sim.select(regionOf(1, 1, 1, 1));
  EXPECT_TRUE(invoke(129, true));
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(sim.callCount(fx::FunctionId::GetCurERegions), 2u);
  EXPECT_EQ(sim.undoHistory().size(), 1u);

  runs = 0;
  bodies.setBody(kAlign, [&](TMiscKernel& k, int action) {
    if (++runs == 1) k.requestRerun();
    return changingBody()(k, action);
  });
  sim.resetCallCounts();
  EXPECT_TRUE(invoke(129, true));
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(sim.callCount(fx::FunctionId::GetCurERegions), 1u);
  EXPECT_EQ(sim.callCount(fx::FunctionId::StartMassEdit), 2u);
  EXPECT_EQ(sim.undoHistory().size(), 2u);
}

TEST_F(KernelRun, ReportCountIsShownAfterSuccessAndDroppedAfterFailure) {
  bool succeed = true;
  bodies.setBody(kAlign, [&](TMiscKernel& k, int) {
    k.addToReportCount(3);
    return succeed;
  });
  sim.select(regionOf(1, 1, 1, 2));
  EXPECT_TRUE(invoke(129, true));
  EXPECT_TRUE(showed("I removed 3 extraneous beat chart handles."));

  ui.clearTranscript();
  succeed = false;
  EXPECT_FALSE(invoke(129, true));
  EXPECT_TRUE(ui.transcript().empty());
  ASSERT_TRUE(sim.massEdits().last());
  EXPECT_TRUE(sim.massEdits().last()->failed);
}

TEST_F(KernelRun, ABodyThatThrowsLeavesNoMassEditOrUndoBlockOpen) {
  bodies.setBody(kAlign, [](TMiscKernel& k, int) -> bool {
    changingBody()(k, 0);
    throw std::runtime_error("body failed");
  });
  sim.select(regionOf(1, 1, 1, 2));
  EXPECT_THROW(invoke(129, true), std::runtime_error);
  ASSERT_TRUE(sim.massEdits().last());
  EXPECT_TRUE(sim.massEdits().last()->ended);
  EXPECT_TRUE(sim.massEdits().last()->failed);
  EXPECT_EQ(sim.openEditBlocks(), 0);
  bodies.setBody(kAlign, changingBody());
  EXPECT_TRUE(invoke(129, true)) << "the command can start again";
}

// The options dialog of a palette run, as the kernel's status services drive it.
struct RecordingDialog : kernel::KernelDialog {
  std::string goCaption;
  bool goEnabled = false;
  std::string caption;
  std::vector<std::string> lines;
  void setGoButton(std::string_view text, bool enabled) override {
    goCaption = text;
    goEnabled = enabled;
  }
  void setCaption(std::string_view text) override { caption = text; }
  void clearResultList() override { lines.clear(); }
  void addResultLine(std::string_view line) override { lines.emplace_back(line); }
};

TEST_F(KernelRun, StatusTitleAndResultServicesReachTheOpenDialog) {
  RecordingDialog dialog;
  std::vector<std::string> seen;
  bodies.setBody(kAlign, [&](TMiscKernel& k, int) {
    k.setStatus(2, false);
    seen.push_back(dialog.goCaption);
    k.setStatusText("Measure 3");
    seen.push_back(dialog.caption);
    k.restoreTitle();
    seen.push_back(dialog.caption);
    k.addResult("one");
    k.addResult("two");
    k.clearResults();
    k.addResult("three");
    seen.push_back(std::to_string(k.resultCounter()));
    k.setStatus(0, true);
    seen.push_back(dialog.goCaption);
    return true;
  });
  dialogs.user = [&](TMiscKernel& k) { k.setOptionsDialog(&dialog); };
  sim.select(regionOf(1, 1, 1, 1));
  ASSERT_TRUE(invoke(129));
  EXPECT_EQ(seen, (std::vector<std::string>{"Step 2", "Measure 3", "Align/Move 2.51", "1", "Go"}));
  EXPECT_EQ(dialog.lines, (std::vector<std::string>{"three"}));

  session.lang = 1;
  seen.clear();
  ASSERT_TRUE(invoke(129));
  EXPECT_EQ(seen, (std::vector<std::string>{"Schritt 2", "Measure 3", "Ausrichten 2.51", "1", "Start"}));
}

}  // namespace
}  // namespace kernel_test
