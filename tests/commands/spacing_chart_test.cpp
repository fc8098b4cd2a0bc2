// The beat chart model, its dense save, and the fit and shift operations.
#include <gtest/gtest.h>

#include "commands/spacing/chart_work.h"
#include "tests/commands/spacing_fixtures.h"

namespace {

using namespace commands::spacing;
using namespace spacing_test;

// Every chart here is stored under this measure number as key1, so the store's log reads "5/0" for
// the header and "5/n" for element n.
constexpr int32_t kMeasure = 5;

// Writes the chart into the store (header at key2 0, elements at 1 to n), loads it back through
// loadBeatChart so the work's chart knows what is stored, then sets the measure width used by fit
// and shift.
ChartWork loadedWork(MemoryStore& store, const Chart& chart, int32_t measureWidth) {
  storeChart(store, kMeasure, chart);
  ChartWork work;
  EXPECT_EQ(loadBeatChart(store, kMeasure, work.chart), ChartLoad::Loaded);
  work.measureWidth = measureWidth;
  return work;
}

// Reads indexes 0 through count() + 1, so four elements give six values: index 0, one per element,
// and the barline last; fourQuarters at width 224 gives {0, 20, 65, 110, 155, 200}.
std::vector<int64_t> fittedPositions(const ChartWork& work) {
  std::vector<int64_t> out;
  for (int i = 0; i <= work.count() + 1; ++i) out.push_back(work.fitted(i));
  return out;
}

// Cutting four elements to one saves the header (5/0) and element 1 (5/1) first, then removes 4, 3
// and 2 from the top down, so a failure partway still leaves indexes 1 to n without a hole.
TEST(BeatChartSave, DeletesSurplusElementsFromTheTop) {
  MemoryStore store;
  ChartWork work = loadedWork(store, fourQuarters(), kFourQuartersWidth);
  work.chart.truncate(1);
  const ChartSave saved = saveBeatChart(store, kMeasure, work.chart);
  EXPECT_TRUE(saved.ok);
  EXPECT_EQ(saved.deleted, 3);
  EXPECT_EQ(store.log, (std::vector<std::string>{"save otBC 5/0", "save otBC 5/1", "remove otBC 5/4",
                                                  "remove otBC 5/3", "remove otBC 5/2"}));
  EXPECT_EQ(storedChart(store, kMeasure).elements.size(), 1u);
  EXPECT_EQ(work.chart.storedCount(), 1);
}

// With key 3 refused, element 4 is removed (deleted 1), the removal of 3 fails and saving stops,
// so elements 1 to 3 remain and storedCount follows the store rather than the truncated chart.
TEST(BeatChartSave, RefusedDeleteStopsWithoutLeavingAGap) {
  MemoryStore store;
  ChartWork work = loadedWork(store, fourQuarters(), kFourQuartersWidth);
  store.refuse.insert({bc::kTag, kMeasure, 3});
  work.chart.truncate(1);
  const ChartSave saved = saveBeatChart(store, kMeasure, work.chart);
  EXPECT_FALSE(saved.ok);
  EXPECT_EQ(saved.deleted, 1);
  EXPECT_EQ(storedChart(store, kMeasure).elements.size(), 3u);  // storedChart checks density
  EXPECT_EQ(work.chart.storedCount(), 3);
}

// A refused header write is the first step, and the empty log shows that neither element 1 nor any
// removal was attempted after it.
TEST(BeatChartSave, RefusedWriteDeletesNothing) {
  MemoryStore store;
  ChartWork work = loadedWork(store, fourQuarters(), kFourQuartersWidth);
  store.refuse.insert({bc::kTag, kMeasure, 0});
  work.chart.truncate(1);
  const ChartSave saved = saveBeatChart(store, kMeasure, work.chart);
  EXPECT_FALSE(saved.ok);
  EXPECT_TRUE(store.log.empty());
}

// Byte 10 of the header and byte 11 of element 2 are set in the store and reloaded; the save must
// write them back unchanged. element(1) is the first element, stored as elements[0]: 40000 and
// -40000 clamp to the int16 limits 32767 and -32768.
TEST(BeatChartSave, SaturatesSixteenBitFieldsAndKeepsTheCarriedBytes) {
  MemoryStore store;
  ChartWork work = loadedWork(store, fourQuarters(), kFourQuartersWidth);
  store.records[{bc::kTag, kMeasure, 0}][10] = 0x34;
  store.records[{bc::kTag, kMeasure, 2}][11] = 0x12;
  ASSERT_EQ(loadBeatChart(store, kMeasure, work.chart), ChartLoad::Loaded);
  work.chart.element(1).position = 40000;
  work.chart.element(1).end = -40000;
  work.chart.header.totalDuration = 100000;  // 32 bits in the record
  ASSERT_TRUE(saveBeatChart(store, kMeasure, work.chart).ok);
  const Chart stored = storedChart(store, kMeasure);
  EXPECT_EQ(stored.elements[0].position, 32767);
  EXPECT_EQ(stored.elements[0].end, -32768);
  EXPECT_EQ(stored.totalDuration, 100000);
  EXPECT_EQ((store.records[{bc::kTag, kMeasure, 0}][10]), 0x34);
  EXPECT_EQ((store.records[{bc::kTag, kMeasure, 2}][11]), 0x12);
}

// 0 and 999 elements load; 1000 gives TooLong, and the loaded count is then capped at
// kMaxElements. A measure with no records at all gives Missing.
TEST(BeatChartLoad, ReadsUpToTheLastElementTheStepCanHold) {
  struct Case {
    int elements;
    ChartLoad expected;
  } cases[] = {{0, ChartLoad::Loaded}, {999, ChartLoad::Loaded}, {1000, ChartLoad::TooLong}};
  for (const Case& c : cases) {
    MemoryStore store;
    // Element i has time i * 64 and spans i * 10 to i * 10 + 10, so even 999 elements end at 9990,
    // well inside 16 bits.
    Chart chart{c.elements * 64 + 64, 30000, 0, 0, {}};
    for (int i = 0; i < c.elements; ++i) chart.elements.push_back({i * 64, i * 10, i * 10 + 10, 0});
    storeChart(store, kMeasure, chart);
    BeatChart loaded;
    EXPECT_EQ(loadBeatChart(store, kMeasure, loaded), c.expected) << c.elements << " elements";
    EXPECT_EQ(loaded.count(), std::min(c.elements, BeatChart::kMaxElements)) << c.elements << " elements";
  }
  MemoryStore empty;
  BeatChart none;
  EXPECT_EQ(loadBeatChart(empty, kMeasure, none), ChartLoad::Missing);
}

struct FitCase {
  const char* name;
  Chart chart;
  int32_t measureWidth;
  std::vector<int64_t> fitted;
  bool fits;
};

// At width 264 there are 40 units more than the 224 that fits the chart exactly; each of the four
// quarter notes takes 10, and nothing goes before the first element, so 20 stays and 65, 110, 155
// and 200 become 75, 130, 185 and 240. fit() returns false only when the minimum steps cannot fit.
TEST(ChartFit, SpreadsFreeSpaceByDurationWithinMinimumSteps) {
  const FitCase cases[] = {
      {"no free space: fitted positions are the positions", fourQuarters(), 224, {0, 20, 65, 110, 155, 200}, true},
      {"free space spread by duration, none before the first element", fourQuarters(), 264,
       {0, 20, 75, 130, 185, 240}, true},
      {"a minimum step widens its element; the free space shrinks until the barline fits",
       consistentChart(4096, 200, 50, {{0, 20, 0}, {1024, 65, 0}, {2048, 110, 50}, {3072, 155, 50}}), 234,
       {0, 20, 66, 116, 162, 208}, true},
      {"minimum steps that cannot fit leave the layout of no free space",
       consistentChart(4096, 200, 60, {{0, 20, 0}, {1024, 65, 0}, {2048, 110, 60}, {3072, 155, 60}}), 234,
       {0, 20, 65, 125, 170, 215}, false},
      {"an empty chart fits its barline", Chart{4096, 200, 40, 0, {}}, 224, {0, 200}, true},
  };
  for (const FitCase& c : cases) {
    MemoryStore store;
    ChartWork work = loadedWork(store, c.chart, c.measureWidth);
    EXPECT_EQ(work.fit(), c.fits) << c.name;
    EXPECT_EQ(fittedPositions(work), c.fitted) << c.name;
  }
}

// currentElementCount stops at the first element after index 1 whose time is 0, so {0, 1024, 0, 0}
// counts 2 and {512, 0} counts 1.
TEST(ChartCurrentElements, AnElementAtTimeZeroAfterTheFirstEndsTheChart) {
  struct Case {
    const char* name;
    std::vector<int32_t> times;
    int expected;
  };
  const Case cases[] = {
      {"no elements", {}, 0},
      {"the first element at time 0 counts", {0}, 1},
      {"times in order", {0, 1024, 2048}, 3},
      {"a later time 0 ends the chart before it", {0, 1024, 0, 0}, 2},
      {"the first later time 0 decides", {0, 0, 1024}, 1},
      {"a chart that starts after time 0", {512, 0}, 1},
  };
  for (const Case& c : cases) {
    BeatChart chart;
    for (int32_t time : c.times) chart.append(ChartElement{time, 0, 0, 0, 0});
    EXPECT_EQ(currentElementCount(chart), c.expected) << c.name;
  }
}

TEST(ChartShift, MovesLaterElementsBarlineAndMeasureWidth) {
  MemoryStore store;
  ChartWork work = loadedWork(store, fourQuarters(), kFourQuartersWidth);
  // Element 2 and everything after it, including the barline, move by 10 (65 to 75, 200 to 210),
  // and element 1's end follows to 75. With allotment true the header's allotment becomes 10, and
  // the measure width grows from 224 to 234.
  work.shift(2, 10, true);
  Chart expected = consistentChart(4096, 210, 40, {{0, 20, 0}, {1024, 75, 10}, {2048, 120, 20}, {3072, 165, 30}}, 10);
  ASSERT_TRUE(saveBeatChart(store, kMeasure, work.chart).ok);
  expectChart(storedChart(store, kMeasure), expected, "shift from element 2 with allotment");
  EXPECT_EQ(work.measureWidth, 234);
  EXPECT_EQ(fittedPositions(work), (std::vector<int64_t>{0, 20, 75, 120, 165, 210}));

  // Index count() + 1 is the barline, so only it moves, from 210 back to 200. Element 4's end
  // follows it, the allotment stays 10, and the width returns to 224.
  work.shift(work.count() + 1, -10, false);  // the barline alone
  expected = consistentChart(4096, 200, 40, {{0, 20, 0}, {1024, 75, 10}, {2048, 120, 20}, {3072, 165, 30}}, 10);
  ASSERT_TRUE(saveBeatChart(store, kMeasure, work.chart).ok);
  expectChart(storedChart(store, kMeasure), expected, "shift of the barline alone");
  EXPECT_EQ(work.measureWidth, 224);
}

}  // namespace
