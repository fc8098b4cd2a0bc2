// Calculate duration on the replacement host: what the tempo sources give, in
// which order they count, where the backward pass stops, and what a tempo of
// zero or an empty region gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/duration/duration.h"
#include "simhost/document/document_builder.h"
#include "tests/simhost/test_host.h"

namespace commands::duration {
namespace {

using simhost::DocumentBuilder;
using simhost::kQuarter;
using simhost::kWhole;
using simhost::testing::region;

constexpr int32_t kStaff = 1;
constexpr int16_t kPiuMosso = 1, kSlow = 2;

// One staff, `measures` measures of 4/4 with a whole note each; definition 1
// "Più mosso" and 2 "Adagio" exist without playback.
DocumentBuilder score(int measures) {
  DocumentBuilder b;
  b.staff(kStaff, "Violin").measures(measures);
  for (int m = 1; m <= measures; ++m) b.voice(kStaff, m).note(kWhole, 0);
  b.font(0, "Times New Roman");
  b.expressionDefinition(kPiuMosso, "Pi\xF9 mosso", 0, 12);
  b.expressionDefinition(kSlow, "Adagio", 0, 12);
  return b;
}

struct Outcome {
  std::optional<double> seconds;
  std::vector<std::string> alerts;
  std::vector<int32_t> changeMeasures;
};

Outcome run(const simhost::Document& document, int32_t year, const RegionRecord& selection) {
  simhost::testing::PluginOnHost p(document);
  TGetDuration duration(p.fx, year);
  duration.collect(selection, nullptr);
  Outcome result;
  result.seconds = duration.compute(selection);
  for (const auto& call : p.host.callLog())
    if (call.function == fx::FunctionId::AlertMessage) result.alerts.push_back(call.text);
  for (const TGetDuration::TempoChange& c : duration.changes()) result.changeMeasures.push_back(c.measure);
  return result;
}

struct DurationCase {
  const char* name;
  DocumentBuilder document;
  RegionRecord selection;
  double seconds;
  std::vector<std::string> alerts;
  std::vector<int32_t> changeMeasures;  // the changes collected, by measure
};

void PrintTo(const DurationCase& c, std::ostream* out) { *out << c.name; }

std::vector<DurationCase> cases() {
  std::vector<DurationCase> all;
  // 4 x 4096 x 60 / 96 / 1024.
  all.push_back({"NoTempoMarksPlayAt96", score(4), region(1, 1, 1, 4), 10.0, {}, {}});
  all.push_back({"ThePlaybackTempoRecord", score(4).playbackTempo(60, 512), region(1, 1, 1, 4), 8.0, {}, {}});
  // A tempo text expression at measure 2 and a tempo change 5 apart at the same place:
  // the expression, read later, counts.
  {
    DocumentBuilder b = score(4);
    b.tempoPlayback(kPiuMosso, 120).measureExpression(kStaff, 2, 0, kPiuMosso, 40).tempoChange(2, 0, 125);
    all.push_back({"ConflictAtMeasure2", b, region(1, 1, 1, 4), 2.5 + 3 * 2.0,
                   {"There are conflicting tempo specifications in this document. The first one is at measure 2."},
                   {2}});
  }
  // The region starts at measure 10; measure 3 sets 120, measure 1 sets 60: the
  // backward pass stops at measure 3 and never reads measure 1.
  {
    DocumentBuilder b = score(10);
    b.tempoChange(1, 0, 60).tempoChange(3, 2048, 120);
    all.push_back({"BackwardPassStopsAtTheLastMarkBeforeTheRegion", b, region(1, 10, 1, 10), 2.0, {}, {3}});
  }
  // 500 per mille at measure 9 halves the tempo in force (120 from measure 5).
  {
    DocumentBuilder b = score(10);
    b.tempoPlayback(kPiuMosso, 120).measureExpression(kStaff, 5, 0, kPiuMosso, 40).relativeTempoChange(9, 0, 500);
    all.push_back({"RelativeChangeHalves", b, region(1, 1, 1, 10), 4 * 2.5 + 4 * 2.0 + 2 * 4.0, {}, {5, 9}});
  }
  // Sources without a positive tempo are left out; a playback tempo of 0 plays at 96.
  {
    DocumentBuilder b = score(4);
    b.playbackTempo(0).tempoChange(2, 0, 0).tempoPlayback(kSlow, 0).measureExpression(kStaff, 3, 0, kSlow, 40);
    all.push_back({"ZeroTempoIsNoTempo", b, region(1, 1, 1, 4), 10.0, {}, {}});
  }
  // Half a measure: from the second beat to the third of measure 1.
  all.push_back({"InsideOneMeasure", score(2), region(1, 1, 1, 1, kQuarter, 3 * kQuarter), 1.25, {}, {}});
  all.push_back({"AnEmptyRegion", score(2), region(1, 1, 1, 1, 2048, 2048), 0.0, {}, {}});
  return all;
}

class DurationCases : public ::testing::TestWithParam<DurationCase> {};

TEST_P(DurationCases, OnBothHostGenerations) {
  const DurationCase& c = GetParam();
  for (const int32_t year : {2003, 2009}) {
    SCOPED_TRACE(year);
    const Outcome result = run(c.document.build(), year, c.selection);
    ASSERT_TRUE(result.seconds.has_value());
    EXPECT_NEAR(*result.seconds, c.seconds, 1e-9);
    EXPECT_EQ(result.alerts, c.alerts);
    EXPECT_EQ(result.changeMeasures, c.changeMeasures);
  }
}

INSTANTIATE_TEST_SUITE_P(Durations, DurationCases, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DurationText, MinutesAndSecondsAsTheHostShowsThem) {
  EXPECT_EQ(TGetDuration::durationText(10.0), "Calculated duration of the selected region is 0 minutes,   10.000 seconds.");
  EXPECT_EQ(TGetDuration::durationText(125.5), "Calculated duration of the selected region is 2 minutes,    5.500 seconds.");
  EXPECT_EQ(TGetDuration::durationText(0.0), "Calculated duration of the selected region is 0 minutes,    0.000 seconds.");
}

TEST(DurationInternalError, ARegionStartPastTheMeasureShowsTheErrorAndNoMadeUpDuration) {
  simhost::testing::PluginOnHost p(score(2).build());
  TGetDuration duration(p.fx, 2009);
  const RegionRecord selection = region(1, 1, 1, 2, 5000, 1000);
  duration.collect(selection, nullptr);
  EXPECT_EQ(duration.compute(selection), std::nullopt);
  std::vector<std::string> alerts;
  for (const auto& call : p.host.callLog())
    if (call.function == fx::FunctionId::AlertMessage) alerts.push_back(call.text);
  EXPECT_EQ(alerts, std::vector<std::string>{"There was an internal error calculating the duration"});
}

}  // namespace
}  // namespace commands::duration
