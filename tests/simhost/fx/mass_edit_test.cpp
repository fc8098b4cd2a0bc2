// Mass edits: progress, the user's Cancel, and the report the command line shows.
#include <gtest/gtest.h>

#include "tests/simhost/test_host.h"

namespace {

using namespace simhost;
using namespace simhost::testing;
using Id = fx::FunctionId;

// Works through measures first..last the way a region command does; returns the
// measures it finished.
std::vector<int32_t> runOverMeasures(host::FinaleHost& fx, int16_t first, int16_t last) {
  // The selection spans first..last and the mass edit is told there are last - first + 1 measures.
  // Measures are reported in order, and the loop stops at the first progress call that returns
  // false.
  const RegionRecord selection = region(1, first, 3, last);
  const int32_t handle = fx.StartMassEdit(selection.data(), last - first + 1);
  std::vector<int32_t> done;
  bool cancelled = false;
  for (int32_t measure = first; measure <= last; ++measure) {
    if (!fx.MassEditProgress(handle, measure, -1)) {
      cancelled = true;
      break;
    }
    done.push_back(measure);
  }
  // The cancelled flag is handed on to EndMassEdit, so the host learns whether the run stopped
  // early.
  fx.EndMassEdit(handle, cancelled);
  return done;
}

TEST(HostMassEdit, CancelAtAMeasureStopsTheRunThere) {
  PluginOnHost p;
  std::vector<MassEditReport> reports;
  p.host.massEdits().onReport([&](const MassEditReport& r) { reports.push_back(r); });
  // Progress at measure 3 answers false, so only measures 1 and 2 count as done.
  p.host.massEdits().cancelAt(3);

  EXPECT_EQ(runOverMeasures(p.fx, 1, 4), (std::vector<int32_t>{1, 2}));
  const MassEditReport& last = *p.host.massEdits().last();
  EXPECT_TRUE(last.cancelled);
  EXPECT_TRUE(last.ended);
  // A cancelled run is reported as ended and failed, with current still at 3, the measure where it
  // stopped.
  EXPECT_TRUE(last.failed);
  EXPECT_EQ(last.current, 3);
  EXPECT_EQ(last.measureCount, 4);
  // start, measures 1 to 3, end
  ASSERT_EQ(reports.size(), 5u);
  EXPECT_EQ(reports[3].current, 3);
  EXPECT_TRUE(reports[3].cancelled);

  // The call log holds only the start with its count of 4, the single progress call at measure 3,
  // and the end with cancelled passed as 1.
  const std::vector<LoggedCall> expected = {
      {Id::StartMassEdit, 4, last.handle, ""},
      {Id::MassEditProgress, 3, last.handle, ""},
      {Id::EndMassEdit, last.handle, 1, ""},
  };
  EXPECT_EQ(p.host.callLog(), expected);

  // The user cancelled once; the next run goes through.
  EXPECT_EQ(runOverMeasures(p.fx, 1, 4), (std::vector<int32_t>{1, 2, 3, 4}));
  EXPECT_FALSE(p.host.massEdits().last()->cancelled);
}

TEST(HostMassEdit, OnlyTheRunningMassEditAnswers) {
  PluginOnHost p;
  const RegionRecord selection = region(1, 1, 1, 2);
  const int32_t handle = p.fx.StartMassEdit(selection.data(), 2);
  ASSERT_NE(handle, 0);
  // While a mass edit is running, a second start is refused.
  EXPECT_EQ(p.fx.StartMassEdit(selection.data(), 2), 0) << "one mass edit at a time";
  // A handle that was never given out is refused both by progress and by end.
  EXPECT_EQ(p.fx.MassEditProgress(handle + 1, 1, -1), 0);
  EXPECT_EQ(p.fx.EndMassEdit(handle + 1, 0), 0);
  EXPECT_EQ(p.fx.EndMassEdit(handle, 0), 1);
  // Once the run has ended, its handle answers neither progress nor a second end.
  EXPECT_EQ(p.fx.MassEditProgress(handle, 2, -1), 0) << "ended";
  EXPECT_EQ(p.fx.EndMassEdit(handle, 0), 0) << "ended twice";
  // A null region and a negative measure count are both refused.
  EXPECT_EQ(p.fx.StartMassEdit(nullptr, 2), 0);
  EXPECT_EQ(p.fx.StartMassEdit(selection.data(), -1), 0);
}

}  // namespace
