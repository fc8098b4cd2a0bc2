// The pieces of the proportionality pass: densities with their smoothing and
// reference widths, the regularity test, and the reduction of minimum positions.
#include <gtest/gtest.h>

#include "commands/spacing/proportionality.h"
#include "tests/commands/spacing_fixtures.h"

namespace {

using namespace commands::spacing;
using namespace spacing_test;

// A fitted chart from durations and widths; no free space, no minimum positions.
ChartWork chartOf(const std::vector<int32_t>& durations, const std::vector<int32_t>& widths) {
  // Elements sit back to back: each end is the next position, the header holds the summed duration
  // and width, and the measure width is the barline plus kBarlineAllowance, so fit finds no free
  // space. For example, durations {1024, 64, 960} with widths {40, 30, 40} give positions 0, 40
  // and 70 and a barline at 110.
  ChartWork work;
  int32_t time = 0, position = 0;
  for (size_t i = 0; i < durations.size(); ++i) {
    work.chart.append({time, position, position + widths[i], 0, 0});
    time += durations[i];
    position += widths[i];
  }
  work.chart.header = ChartHeader{time, position, 0, 0, 0};
  work.measureWidth = position + kBarlineAllowance;
  EXPECT_TRUE(work.fit());
  return work;
}

// Densities are width × 1000 / duration with truncation: the quarter note gets 40000 / 1024 = 39.
// A 64th of width 30 gets 468, above both neighbours (39 and 40000 / 960 = 41), so it takes the
// following 41. A width of 4 gives 62, and only 39 is lower, so it takes 39. A width of 2 gives
// 31, and neither neighbour is lower, so it keeps 31.
TEST(Densities, ShortNotesBorrowTheDensityOfALongerNeighbour) {
  // A quarter, a 64th (64 EDU) and the rest of the half measure; the 64th's own
  // density would dwarf its neighbours'.
  struct Case {
    int32_t shortWidth, lastWidth;
    int64_t expected;
    const char* what;
  } cases[] = {
      {30, 40, 41, "both neighbours lower: the following one"},
      {4, 66, 39, "only the preceding one lower"},
      {2, 68, 31, "neither lower: its own"},
  };
  for (const Case& c : cases) {
    const ChartWork work = chartOf({1024, 64, 960}, {40, c.shortWidth, c.lastWidth});
    DensityTable table;
    ASSERT_TRUE(computeDensities(work, table));
    EXPECT_EQ(table.density[2], c.expected) << c.what;
    EXPECT_EQ(table.density[1], 39) << c.what;
  }
}

// The expected reference is the reference width scaled the same way, so a width of 30 over 512 EDU
// gives 30000 / 512 = 58.
TEST(Densities, ReferenceComesFromTheRunOfEqualDurations) {
  struct Case {
    std::vector<int32_t> durations, widths;
    std::vector<int64_t> referenceWidths;  // per element; density = width x 1000 / duration
    const char* what;
  } cases[] = {
      {{512, 512, 512, 512}, {30, 30, 30, 60}, {30, 30, 30, 30}, "a repeated smaller width is the standard"},
      {{512, 512, 512, 512}, {30, 40, 50, 60}, {30, 40, 35, 35}, "single widths above the average are left out"},
      {{512, 512}, {30, 60}, {30, 60}, "two elements keep their own widths"},
      {{512, 512, 1024}, {30, 60, 90}, {30, 60, 90}, "a different duration ends the run"},
  };
  for (const Case& c : cases) {
    const ChartWork work = chartOf(c.durations, c.widths);
    DensityTable table;
    ASSERT_TRUE(computeDensities(work, table));
    for (size_t i = 0; i < c.durations.size(); ++i)
      EXPECT_EQ(table.reference[i + 1], c.referenceWidths[i] * 1000 / c.durations[i])
          << c.what << ": element " << i + 1;
  }
}

// Element 2 runs from 60 back to 50, and element 3 starts at 50, before element 2, so a fitted
// width comes out negative and computeDensities returns false. The result of fit() is not checked
// here.
TEST(Densities, NegativeFittedWidthMeansOutOfOrder) {
  ChartWork work;
  work.chart.header = ChartHeader{4096, 120, 0, 0, 0};
  work.chart.append({0, 10, 60, 0, 0});
  work.chart.append({1024, 60, 50, 20, 0});
  work.chart.append({2048, 50, 120, 0, 0});
  work.measureWidth = 144;
  work.fit();
  DensityTable table;
  EXPECT_FALSE(computeDensities(work, table));
}

// isRegular looks at the three elements from k. Among equal durations it is true only for two
// equal widths followed by a wider one. It is also true when the durations differ by 5 EDU or
// more, or when k reaches before element 1 or past the last element.
TEST(Regularity, OnlyTwoEvenAndOneWiderOfThreeEqualDurationsIsRegular) {
  struct Case {
    std::vector<int32_t> durations, widths;
    int k;
    bool regular;
    const char* what;
  } cases[] = {
      {{512, 512, 512, 512}, {30, 30, 40, 30}, 1, true, "two at the smallest, one wider"},
      {{512, 512, 512, 512}, {30, 30, 30, 30}, 1, false, "all even"},
      {{512, 512, 512, 512}, {30, 40, 50, 30}, 1, false, "all different"},
      {{512, 512, 1024, 512}, {30, 30, 30, 30}, 1, true, "durations differ"},
      {{512, 516, 512, 512}, {30, 30, 30, 30}, 1, false, "4 EDU apart still count as equal"},
      {{512, 517, 512, 512}, {30, 30, 30, 30}, 1, true, "5 EDU apart differ"},
      {{512, 512, 512, 512}, {30, 30, 30, 30}, 0, true, "before the first element"},
      {{512, 512, 512, 512}, {30, 30, 30, 30}, 3, true, "runs past the last element"},
  };
  for (const Case& c : cases) EXPECT_EQ(isRegular(chartOf(c.durations, c.widths), c.k), c.regular) << c.what;
}

// Each case's steps between minimum positions show the rule. In the first, steps of 40 become the
// default 30, and 40 is remembered. In the third, the remembered 40 shrinks every step of at least
// 40 by 10 (40, 55, 70 become 30, 45, 60). In the fifth, the remembered 50 wins over 40, so only
// the step of 50 drops to 30.
TEST(MinimumPositions, ReduceToTheDefaultStepping) {
  struct Case {
    std::vector<int32_t> minimumPositions;
    int32_t minimumWidth, defaultStepping, remembered;
    std::vector<int32_t> expectedPositions;
    int32_t expectedMinimumWidth, expectedRemembered;
    const char* what;
  } cases[] = {
      {{10, 50, 90, 130}, 170, 30, 0, {10, 40, 70, 100}, 140, 40, "a repeated stepping of 40 becomes 30"},
      {{10, 50, 90, 130}, 170, 40, 0, {10, 50, 90, 130}, 170, 0, "already at the default"},
      {{10, 50, 105, 175}, 260, 30, 40, {10, 40, 85, 145}, 230, 40, "the stepping remembered from before"},
      {{10, 50, 105, 175}, 260, 30, 0, {10, 50, 105, 175}, 260, 0, "no stepping found"},
      {{10, 50, 90, 140}, 190, 30, 50, {10, 50, 90, 120}, 170, 50, "a larger remembered stepping wins"},
  };
  for (const Case& c : cases) {
    ChartWork work;
    for (size_t i = 0; i < c.minimumPositions.size(); ++i)
      work.chart.append({int32_t(i) * 1024, c.minimumPositions[i], 0, c.minimumPositions[i], 0});
    work.chart.header = ChartHeader{4096, 300, c.minimumWidth, 0, 0};
    work.measureWidth = 324;
    int32_t remembered = c.remembered;
    reduceMinimumPositions(work, c.defaultStepping, remembered);
    for (size_t i = 0; i < c.minimumPositions.size(); ++i)
      EXPECT_EQ(work.chart.element(int(i) + 1).minimumPosition, c.expectedPositions[i]) << c.what << ": element " << i + 1;
    EXPECT_EQ(work.chart.header.minimumWidth, c.expectedMinimumWidth) << c.what;
    // The measure width shrinks by exactly what the minimum width lost, for example 324 - (170 -
    // 140) = 294.
    EXPECT_EQ(work.measureWidth, 324 - (c.minimumWidth - c.expectedMinimumWidth)) << c.what;
    EXPECT_EQ(remembered, c.expectedRemembered) << c.what;
  }
}

}  // namespace
