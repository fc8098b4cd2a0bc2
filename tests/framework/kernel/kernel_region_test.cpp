// Region choice, measure count, the second stage's precondition checks, the mass
// edit, the catalogue load modes and the version notices, on the replacement host.
#include "tests/framework/kernel/kernel_fixture.h"

namespace kernel_test {
namespace {

using kernel::TMiscKernel;

// These texts are compared with what the host shows, so they must match the kernel's wording
// exactly.
constexpr const char* kWholeDocumentQuestion = "No region selected. Process the whole document?";
constexpr const char* kFromTheBeginningQuestion =
    "No region selected. Would you like to have the operation start at the beginning of the file?";
constexpr const char* kSelectRegionMessage = "Please select a region with the mass mover tool before using this command.";

struct Seen {
  int runs = 0;
  int32_t measureCount = 0;
  RegionRecord region{};
};

// The lambda captures `seen` by reference, so `seen` must outlive every registered body. It
// returns true, so each run counts as a success.
kernel::KernelBody recordingBody(Seen& seen) {
  return [&seen](TMiscKernel& k, int) {
    ++seen.runs;
    seen.measureCount = k.measureCount();
    // When the kernel has no current region, `seen.region` keeps its value from an earlier run.
    if (const RegionRecord* r = k.currentRegion()) seen.region = *r;
    return true;
  };
}

// Six measures, so every whole-document case below expects measures 1 to 6.
class KernelRegion : public KernelOnHost {
 protected:
  KernelRegion() : KernelOnHost(chartedScore(6)) {}

  // Registers a recording body for each variant.
  void record(std::initializer_list<int> variants) {
    for (int v : variants) bodies.setBody(v, recordingBody(seen));
  }
  Seen seen;
};

// Each body is registered under code % 100, so variants 29, 30, 54 and 20 serve codes 129, 130,
// 154 and 120.
TEST_F(KernelRegion, EmptySelectionAsksKeepsOrRefusesByCommand) {
  struct Case {
    int32_t code;
    const char* answer;      // button the user clicks in the question; null: no question expected
    const char* question;    // text expected in the box shown; null: nothing shown
    bool runs;
  } cases[] = {
      {129, "YesBtn", kWholeDocumentQuestion, true},
      {129, "NoBtn", kWholeDocumentQuestion, false},
      {130, nullptr, nullptr, true},  // Umlauts: silently the whole document
      {154, "YesBtn", kFromTheBeginningQuestion, true},
      {120, nullptr, kSelectRegionMessage, false},  // New Spacing's first step needs a selection
  };
  record({29, 30, 54, 20});
  for (const Case& c : cases) {
    // Each case starts from a cleared probe, transcript and selection, so it sees an empty region
    // and only its own messages.
    seen = {};
    ui.clearTranscript();
    sim.clearSelection();
    // The answer is keyed by the text both questions begin with. It is queued only when a question
    // is expected, so an unexpected box gets no scripted click.
    if (c.answer) ui.answer("No region selected", {simhost::UserAction::click(c.answer)});
    EXPECT_EQ(invoke(c.code, true), c.runs) << c.code;
    EXPECT_EQ(seen.runs, c.runs ? 1 : 0) << c.code;
    if (c.question) {
      EXPECT_TRUE(showed(c.question)) << c.code;
    } else {
      EXPECT_TRUE(ui.transcript().empty()) << c.code;
    }
    if (c.runs) {
      EXPECT_EQ(firstMeasureOf(seen.region), 1) << c.code;
      EXPECT_EQ(lastMeasureOf(seen.region), 6) << c.code;
      EXPECT_EQ(session.current, RegionChoice::document) << c.code;
    }
  }
  // The last recorded mass edit covers all six measures, as a whole-document run should.
  EXPECT_EQ(sim.massEdits().last()->measureCount, 6) << "the whole document's measures";
}

// `invokedWith` stores the region copied when the command was chosen; the selection is then moved
// to measures 4 and 5. A command that keeps the invocation region sees first measure 1, any other
// sees 4.
TEST_F(KernelRegion, SomeCommandsKeepTheRegionOfTheInvocation) {
  struct Case {
    int32_t code;
    int option;  // option set to 1 before the run; -1: none
    bool keepsInvocationRegion;
  } cases[] = {
      {129, -1, false}, {130, -1, true}, {173, -1, true},
      {134, -1, true},  {134, 0, false},  // FitMeas keeps it only with option 0 off
      {155, -1, true},  {155, 7, false},  // Transfer only with options 0, 6, 7, 8 off
  };
  record({29, 30, 73, 34, 55});
  const RegionRecord invoked = regionOf(1, 1, 1, 2);
  for (const Case& c : cases) {
    dialogs.user = [&](TMiscKernel& k) {
      // This runs at the options step before the body, so the option's value is already 1 when the
      // body starts.
      if (c.option >= 0) k.values()[size_t(c.option)].value = 1;
    };
    session.invokedWith(&invoked);
    sim.select(regionOf(1, 4, 2, 5));  // the user changed the selection meanwhile
    ASSERT_TRUE(dispatcher.dispatch({0, c.code, true, true, nullptr, true})) << c.code;
    EXPECT_EQ(firstMeasureOf(seen.region), c.keepsInvocationRegion ? 1 : 4) << c.code;
  }
}

TEST_F(KernelRegion, MeasureCountComesFromTheRegionAndAnEmptyOneGivesTwo) {
  record({29, 30});
  // `regionOf`'s second and fourth arguments are the first and last measure here, so measures 5 to
  // 5 give a count of 1.
  sim.select(regionOf(1, 5, 2, 5));
  ASSERT_TRUE(invoke(129, true));
  EXPECT_EQ(seen.measureCount, 1);
  EXPECT_EQ(sim.massEdits().last()->measureCount, 1);

  // Umlauts works on the region copied at invocation, which Finale may hand over reversed.
  for (int16_t last : {int16_t(2), int16_t(1)}) {
    seen = {};
    sim.resetCallCounts();
    const RegionRecord reversed = regionOf(1, 3, 1, last);
    session.invokedWith(&reversed);
    dispatcher.dispatch({0, 130, true, true, nullptr, true});
    EXPECT_EQ(seen.runs, 0) << "last measure " << last;
    EXPECT_EQ(sim.callCount(fx::FunctionId::StartMassEdit), 0u) << "last measure " << last;
  }
  // The kernel's own result for an empty region is 2.
  auto k = std::make_shared<kernel::TFMisc>(environment);
  const RegionRecord reversed = regionOf(1, 3, 1, 1);
  session.invokedWith(&reversed);
  EXPECT_EQ(k->run(30, 1, nullptr, true, true, 0, true), kernel::result::kEmptyRegion);
  EXPECT_EQ(k->measureCount(), 0);
}

TEST_F(KernelRegion, PreconditionsStopBeforeAnythingChanges) {
  struct Case {
    const char* name;
    uint32_t hostVersion;
    bool hookInstalled;
    bool massEditTool;
    RegionRecord selection;
    const char* message;  // null: the hook message of the keyboard features
    bool runs;
  } cases[] = {
      {"hook missing", 0x0E000000, false, true, regionOf(1, 1, 2, 2), nullptr, false},
      {"Mass Edit tool not chosen", 0x0C000000, true, false, regionOf(1, 1, 2, 2),
       "Please select the Mass Edit or Mass Mover tool before using this plug-in.", false},
      {"part of a measure", 0x0E000000, true, true, regionOf(1, 1, 2, 2, 512),
       "This plug-in requires that complete measures be selected.", false},
      {"page view", 0x0E000000, true, true, regionOf(1, 1, 2, 2, 0, records::region::kToMeasureEnd, 1),
       "This plug-in can be used in scroll view only, and only with staff set: All Staves", false},
      {"all met", 0x0C000000, true, true, regionOf(1, 1, 2, 2), nullptr, true},
  };
  record({27});
  for (const Case& c : cases) {
    seen = {};
    ui.clearTranscript();
    // The hook message counter is reset so that a count of 1 belongs to this case alone.
    session.hookMessages = 0;
    setHostVersion(c.hostVersion);
    session.hookInstalled = c.hookInstalled;
    session.massEditTool = c.massEditTool;
    session.invokedWith(&c.selection);
    // The view indicator is the host's; the selection as Finale reports it carries it.
    sim.setViewIndicator(records::region::view.get(c.selection.data()));
    sim.select(c.selection);
    sim.resetCallCounts();
    // Code 127 dispatches to variant 27. It succeeds only when the hook, the tool, whole measures
    // and the view all pass.
    EXPECT_EQ(dispatcher.dispatch({0, 127, true, true, nullptr, true}), c.runs) << c.name;
    EXPECT_EQ(seen.runs, c.runs ? 1 : 0) << c.name;
    if (c.message) {
      EXPECT_TRUE(showed(c.message)) << c.name;
    } else if (!c.runs) {
      EXPECT_EQ(session.hookMessages, 1) << c.name;
    }
    // StartMassEdit is never called here, not even in the case that runs.
    EXPECT_EQ(sim.callCount(fx::FunctionId::StartMassEdit), 0u) << c.name << ": DistribParts runs its own";
  }
}

// Code 129 opens a mass edit over measures 2 to 4 (three measures) and ends it without failure.
// Code 130 opens none.
TEST_F(KernelRegion, MassEditIsOpenedWithTheRegionUnlessTheCommandManagesItItself) {
  record({29, 30});
  sim.select(regionOf(1, 2, 2, 4));
  ASSERT_TRUE(invoke(129, true));
  ASSERT_TRUE(sim.massEdits().last());
  const simhost::MassEditReport& report = *sim.massEdits().last();
  EXPECT_EQ(report.measureCount, 3);
  EXPECT_EQ(firstMeasureOf(report.region), 2);
  EXPECT_TRUE(report.ended);
  EXPECT_FALSE(report.failed);

  sim.resetCallCounts();
  ASSERT_TRUE(invoke(130, true));
  EXPECT_EQ(sim.callCount(fx::FunctionId::StartMassEdit), 0u);
}

// Records each catalogue call as text so a case can compare the exact sequence.
struct RecordingCatalogue : kernel::TextExpressionCatalogue {
  std::vector<std::string> calls;
  void load(bool withNewerData, bool newerFlavour) override {
    // `std::to_string` on a bool prints 0 or 1, so "load 11" means both flags were true.
    calls.push_back("load " + std::to_string(withNewerData) + std::to_string(newerFlavour));
  }
  void ensureCurrent(bool withNewerData) override { calls.push_back("ensure " + std::to_string(withNewerData)); }
  void ensureNamesAndDefinitions() override { calls.push_back("names"); }
};

TEST_F(KernelRegion, CatalogueIsLoadedTheWayEachCommandNeedsIt) {
  RecordingCatalogue catalogueCalls;
  // Points the environment at a local that lives until the end of the test.
  environment.catalogue = &catalogueCalls;
  struct Case {
    int32_t code;
    std::vector<std::string> calls;
  } cases[] = {
      {129, {"load 11"}},
      {132, {"load 01", "names"}},
      {172, {"load 11", "names"}},
      {163, {"load 01"}},
      {118, {"ensure 0"}},
  };
  record({29, 32, 72, 63});
  sim.select(regionOf(1, 1, 2, 1));
  for (const Case& c : cases) {
    catalogueCalls.calls.clear();
    ASSERT_TRUE(invoke(c.code, true)) << c.code;
    EXPECT_EQ(catalogueCalls.calls, c.calls) << c.code;
  }
}

TEST_F(KernelRegion, VersionNoticesOfTremolosAndTrillNotes) {
  // Variants 23 and 0 serve codes 123 and 100.
  record({23, 0});
  sim.select(regionOf(1, 1, 1, 1));

  // Tremolos with Human Playback on and only "Create playback notes?" chosen.
  environment.humanPlaybackOn = [] { return true; };
  dialogs.user = [](TMiscKernel& k) { k.values()[7].value = 1; };
  ui.answer("Human Playback", {simhost::UserAction::click("NoBtn")});
  EXPECT_FALSE(invoke(123, true));
  EXPECT_EQ(seen.runs, 0);
  // Declining the question fails the mass edit and never reaches the body.
  EXPECT_TRUE(sim.massEdits().last()->failed);
  EXPECT_TRUE(invoke(123, true)) << "Yes goes on";
  EXPECT_EQ(seen.runs, 1);

  // Trill notes on Finale 2009 are told, and run anyway.
  dialogs.user = nullptr;
  ui.clearTranscript();
  EXPECT_TRUE(invoke(100, true));
  EXPECT_TRUE(showed("This plug-in does not support Finale 2009 or higher."));
  // The count is cumulative: one run from Tremolos, one from Trill notes.
  EXPECT_EQ(seen.runs, 2);
}

// New Spacing (120) re-hooks once and a plain 129 does not. A pending step adds one re-hook. With
// `rehookOption` set, the kernel adds none, so the count stays at 2.
TEST_F(KernelRegion, KeyboardHooksAreReinstalledAfterNewSpacingOrAPendingStep) {
  record({20, 29});
  sim.select(regionOf(1, 1, 2, 2));
  ASSERT_TRUE(invoke(120, true));
  EXPECT_EQ(session.rehooks, 1);
  ASSERT_TRUE(invoke(129, true));
  EXPECT_EQ(session.rehooks, 1);
  session.stepPending = true;
  ASSERT_TRUE(invoke(129, true));
  EXPECT_EQ(session.rehooks, 2);
  session.rehookOption = true;  // the entry point re-hooks after every invocation then
  ASSERT_TRUE(invoke(129, true));
  EXPECT_EQ(session.rehooks, 2);
}

}  // namespace
}  // namespace kernel_test
