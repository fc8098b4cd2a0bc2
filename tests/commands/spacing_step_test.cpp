// Before/after beat charts for each spacing command, run through the per-measure
// step against an in-memory record store.
#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>

#include "commands/spacing/beat_chart_step.h"
#include "tests/commands/spacing_fixtures.h"

namespace {

using namespace commands::spacing;
using namespace spacing_test;

// Runs each spacing command once on the beat chart of measure 2 held in an in-memory record store,
// then checks the stored chart, the measure width written back and the counters the step reports.
// The table-driven suite stores the "before" chart, builds a measure record with the given width,
// calls runSpacingStep and compares the result with the "after" chart. Standalone tests cover the
// cases outside that mould: out-of-order elements, positioning modes, missing or over-long charts,
// refused writes, the bound on repeated passes, reset repairs, routing by command variant and
// settling the refresh request. Each test makes its own store, and SpacingRun adds up counts over
// every step it is passed.
constexpr int32_t kMeasure = 2;
// Measures 1..3 selected completely: measure 2 lies inside.
constexpr SelectionBounds kWholeMeasures{1, 0, 3, records::region::kToMeasureEnd};
// Only the second and third beat of measure 2.
constexpr SelectionBounds kInsideMeasure{2, 1024, 2, 3072};

// Baseline options for the 106 cases and for the pass, out-of-order and full-chart tests; the
// lambdas in the table copy it and flip one field, so each case differs from the first 106 case in
// that field alone.
ReduceDistOptions proportionality() {
  return ReduceDistOptions{.minimumProportionalityPercent = 70,
                           .clearMinimumPositions = false,
                           .makeNotesAsTightAsPossible = false,
                           .tryToReduceMinimumPositions = false,
                           .maximumWhitespaceToAdd = 500,
                           .maximumWhitespaceIncreasePercent = 400,
                           .lastNoteProportionalityPercent = 60,
                           .spaceRepeatedNoteDurationsEvenly = true,
                           .reducedProportionalityLogDifference = 2,
                           .reduceProportionalityPercentPerLog2Step = 10,
                           .defaultMinimumPositionStepping = 40};
}

// Takes the chart by value, so the shared constants passed in stay unchanged. Only the elements
// and the three widths are replaced; any other field carries over, such as the leading 4096.
Chart withElements(Chart chart, std::vector<Element> elements, int32_t totalWidth, int32_t minimumWidth,
                   int32_t allotment) {
  chart.elements = std::move(elements);
  chart.totalWidth = totalWidth;
  chart.minimumWidth = minimumWidth;
  chart.allotment = allotment;
  return chart;
}

// One row of the table: the chart and measure width to start from, the options and selection to
// run, and the chart, measure width, handled flag and deletion count the step must produce.
struct StepCase {
  const char* name;
  SpacingOptions options;
  Chart before;
  int16_t widthBefore;
  SelectionBounds selection;
  Chart after;
  int16_t widthAfter;
  bool handled;
  int32_t deleted;
};

// Lets googletest print a failing parameter by its name rather than as raw bytes.
void PrintTo(const StepCase& c, std::ostream* out) { *out << c.name; }

class SpacingStepCase : public ::testing::TestWithParam<StepCase> {};

TEST_P(SpacingStepCase, ChangesTheChartAsExpected) {
  const StepCase& c = GetParam();
  MemoryStore store;
  // Every case edits measure 2; the selections below place it either inside a selected range of
  // measures or inside the measure itself.
  storeChart(store, kMeasure, c.before);
  std::vector<uint8_t> record = measureRecord(c.widthBefore);
  // A fresh run per case, so its deletion count must equal the one this step reports.
  SpacingRun run;
  const StepResult result = runSpacingStep(c.options, kMeasure, record, c.selection, store, run);

  expectChart(storedChart(store, kMeasure), c.after, c.name);
  EXPECT_EQ(result.handled, c.handled) << c.name;
  EXPECT_EQ(result.deletedElements, c.deleted) << c.name;
  EXPECT_EQ(run.deletedElements, c.deleted) << c.name;
  EXPECT_TRUE(result.measureRecordSaved) << c.name;
  // The step saves the measure record under key 0 of measure 2. The record must be found there
  // even when the chart was not handled.
  const auto saved = store.records.find({records::measure::kTag, kMeasure, 0});
  ASSERT_NE(saved, store.records.end()) << c.name;
  EXPECT_EQ(records::measure::width.get(saved->second.data()), c.widthAfter) << c.name << ": measure width";
  // Writing a new width leaves the record's length unchanged.
  EXPECT_EQ(saved->second.size(), record.size()) << c.name;
}

// Four quarters filling 4096. The table reads its positions as 20, 65, 110 and 155, the barline as
// 200, the minimum width as 40 and the measure width as 224.
const Chart kQuarters = fourQuarters();
// No elements: only the barline, minimum width and allotment can move.
const Chart kEmpty{4096, 200, 40, 0, {}};

// A quarter squeezed to 10 EVPU between a quarter of 40 and a half of 60.
const Chart kSqueezed = consistentChart(4096, 120, 0, {{0, 10, 0}, {1024, 50, 0}, {2048, 60, 0}});

// Each row reads as name, options, chart before, width before, selection, chart after, width
// after, handled, deleted. Elements read as time, position, end and a fourth value. Example,
// "hands a removed element's space": the line from 20 at time 0 to 110 at 2048 gives 65 at 1024,
// so that element goes. The line from 110 to the barline at 200 gives 155 at 3072, but that
// element sits at 170 and stays. So one element is deleted, and the first now ends at 110. In "103
// pulls together", 20 % turns each gap of 45 into 36: 20, 52, 88, 124.
const StepCase kStepCases[] = {
    // 102 Remove extraneous beat chart elements
    {"102 removes every element on the proportional line", RemExBCElsOptions{50, false}, kQuarters,
     kFourQuartersWidth, kWholeMeasures, withElements(kQuarters, {{0, 20, 200, 0}}, 200, 40, 0), 224, true, 3},
    {"102 keeps elements off the line",
     RemExBCElsOptions{50, false},
     consistentChart(4096, 200, 40, {{0, 20, 0}, {1024, 65, 10}, {2048, 120, 20}, {3072, 155, 30}}),
     kFourQuartersWidth,
     kWholeMeasures,
     consistentChart(4096, 200, 40, {{0, 20, 0}, {1024, 65, 10}, {2048, 120, 20}, {3072, 155, 30}}),
     224,
     false,
     0},
    {"102 with a wide tolerance removes them too", RemExBCElsOptions{1000, false},
     consistentChart(4096, 200, 40, {{0, 20, 0}, {1024, 65, 10}, {2048, 120, 20}, {3072, 155, 30}}),
     kFourQuartersWidth, kWholeMeasures, withElements(kQuarters, {{0, 20, 200, 0}}, 200, 40, 0), 224, true, 3},
    {"102 hands a removed element's space to the kept one before it", RemExBCElsOptions{50, false},
     consistentChart(4096, 200, 40, {{0, 20, 0}, {1024, 65, 10}, {2048, 110, 20}, {3072, 170, 30}}),
     kFourQuartersWidth, kWholeMeasures,
     withElements(kQuarters, {{0, 20, 110, 0}, {2048, 110, 170, 20}, {3072, 170, 200, 30}}, 200, 40, 0), 224, true,
     1},
    {"102 on an empty chart", RemExBCElsOptions{50, false}, kEmpty, 224, kWholeMeasures, kEmpty, 224, false, 0},

    // 103 Make/Remove space at end of measure
    {"103 pulls the elements together and keeps the barline", MakeSpaceOptions{20, false}, kQuarters,
     kFourQuartersWidth, kWholeMeasures,
     withElements(kQuarters, {{0, 20, 52, 0}, {1024, 52, 88, 10}, {2048, 88, 124, 20}, {3072, 124, 200, 30}}, 200,
                  40, 0),
     224, true, 0},
    {"103 at 100 percent collapses every element after the first onto 0", MakeSpaceOptions{100, false}, kQuarters,
     kFourQuartersWidth, kWholeMeasures,
     withElements(kQuarters, {{0, 20, 0, 0}, {1024, 0, 0, 10}, {2048, 0, 0, 20}, {3072, 0, 200, 30}}, 200, 40, 0),
     224, true, 0},
    {"103 with a negative percentage spreads out and keeps 40 after the last element; the measure widens with "
     "the barline",
     MakeSpaceOptions{-50, false}, kQuarters, kFourQuartersWidth, kWholeMeasures,
     withElements(kQuarters, {{0, 20, 97, 0}, {1024, 97, 165, 10}, {2048, 165, 232, 20}, {3072, 232, 272, 30}},
                  272, 40, 0),
     296, true, 0},
    {"103 on an empty chart", MakeSpaceOptions{20, false}, kEmpty, 224, kWholeMeasures, kEmpty, 224, true, 0},

    // 104 Add/Remove space in measure
    {"104 adds space before the barline", MakeLongerOptions{50, false, AddAfter::End}, kQuarters,
     kFourQuartersWidth, kWholeMeasures,
     withElements(kQuarters, {{0, 20, 65, 0}, {1024, 65, 110, 10}, {2048, 110, 155, 20}, {3072, 155, 250, 30}}, 250,
                  90, 50),
     274, true, 0},
    {"104 never pulls the barline in front of the last element, nor the minimum width below 0",
     MakeLongerOptions{-100, false, AddAfter::End}, kQuarters, kFourQuartersWidth, kWholeMeasures,
     withElements(kQuarters, {{0, 20, 65, 0}, {1024, 65, 110, 10}, {2048, 110, 155, 20}, {3072, 155, 155, 30}}, 155,
                  0, -45),
     179, true, 0},
    {"104 adds space at the beginning", MakeLongerOptions{30, false, AddAfter::Beginning}, kQuarters,
     kFourQuartersWidth, kWholeMeasures,
     withElements(kQuarters, {{0, 50, 95, 1}, {1024, 95, 140, 1}, {2048, 140, 185, 1}, {3072, 185, 230, 1}}, 230, 1,
                  30),
     254, true, 0},
    {"104 removing more than the leading space lands the first element on 0",
     MakeLongerOptions{-25, false, AddAfter::Beginning}, kQuarters, kFourQuartersWidth, kWholeMeasures,
     withElements(kQuarters, {{0, 0, 45, 1}, {1024, 45, 90, 1}, {2048, 90, 135, 1}, {3072, 135, 180, 1}}, 180, 1,
                  -20),
     204, true, 0},
    {"104 adds space after the selection's end inside the measure", MakeLongerOptions{30, false, AddAfter::Selection},
     kQuarters, kFourQuartersWidth, kInsideMeasure,
     withElements(kQuarters, {{0, 20, 65, 1}, {1024, 65, 110, 1}, {2048, 110, 185, 1}, {3072, 185, 230, 1}}, 230, 1,
                  30),
     254, true, 0},
    {"104 removing space after the selection stops at the element before",
     MakeLongerOptions{-100, false, AddAfter::Selection}, kQuarters, kFourQuartersWidth, SelectionBounds{2, 0, 2, 2048},
     withElements(kQuarters, {{0, 20, 65, 1}, {1024, 65, 65, 1}, {2048, 65, 110, 1}, {3072, 110, 155, 1}}, 155, 1,
                  -45),
     179, true, 0},
    {"104 with the selection running to the measure end adds before the barline",
     MakeLongerOptions{30, false, AddAfter::Selection}, kQuarters, kFourQuartersWidth,
     SelectionBounds{2, 0, 2, records::region::kToMeasureEnd},
     withElements(kQuarters, {{0, 20, 65, 1}, {1024, 65, 110, 1}, {2048, 110, 155, 1}, {3072, 155, 230, 1}}, 230, 1,
                  30),
     254, true, 0},
    {"104 with the selection ending in a later measure adds at the beginning",
     MakeLongerOptions{30, false, AddAfter::Selection}, kQuarters, kFourQuartersWidth, kWholeMeasures,
     withElements(kQuarters, {{0, 50, 95, 1}, {1024, 95, 140, 1}, {2048, 140, 185, 1}, {3072, 185, 230, 1}}, 230, 1,
                  30),
     254, true, 0},
    {"104 on an empty chart moves the barline", MakeLongerOptions{50, false, AddAfter::End}, kEmpty, 224,
     kWholeMeasures, Chart{4096, 250, 90, 50, {}}, 274, true, 0},

    // 107 Modify a measure's leading white-space
    {"107 limits the leading space", LeadingWhiteOptions{12, false, 0, 20, false}, kQuarters, kFourQuartersWidth,
     kWholeMeasures,
     withElements(kQuarters, {{0, 12, 57, 0}, {1024, 57, 102, 10}, {2048, 102, 147, 20}, {3072, 147, 192, 30}}, 192,
                  40, 0),
     216, true, 0},
    {"107 leaves a smaller leading space alone", LeadingWhiteOptions{30, false, 0, 20, false}, kQuarters,
     kFourQuartersWidth, kWholeMeasures, kQuarters, 224, true, 0},
    {"107 always set to the value moves every element",
     LeadingWhiteOptions{12, true, 0, 20, false},
     consistentChart(4096, 200, 40, {{0, 30, 0}, {1024, 65, 10}, {2048, 110, 20}, {3072, 155, 30}}),
     kFourQuartersWidth,
     kWholeMeasures,
     withElements(kQuarters, {{0, 12, 47, 0}, {1024, 47, 92, 10}, {2048, 92, 137, 20}, {3072, 137, 182, 30}}, 182,
                  40, 0),
     206,
     true,
     0},
    {"107 always set can also widen the leading space", LeadingWhiteOptions{30, true, 0, 20, false}, kQuarters,
     kFourQuartersWidth, kWholeMeasures,
     withElements(kQuarters, {{0, 30, 75, 0}, {1024, 75, 120, 10}, {2048, 120, 165, 20}, {3072, 165, 210, 30}}, 210,
                  40, 0),
     234, true, 0},
    {"107 subtracts at most the whole leading space", LeadingWhiteOptions{100, false, 50, 20, false}, kQuarters,
     kFourQuartersWidth, kWholeMeasures,
     withElements(kQuarters, {{0, 0, 45, 0}, {1024, 45, 90, 10}, {2048, 90, 135, 20}, {3072, 135, 180, 30}}, 180,
                  40, 0),
     204, true, 0},
    {"107 clears a first minimum position that the first element violates",
     LeadingWhiteOptions{12, false, 0, 20, false},
     consistentChart(4096, 200, 58, {{0, 10, 18}, {1024, 65, 28}, {2048, 110, 38}, {3072, 155, 48}}),
     kFourQuartersWidth,
     kWholeMeasures,
     consistentChart(4096, 200, 58, {{0, 12, 0}, {1024, 65, 28}, {2048, 110, 38}, {3072, 155, 48}}),
     224,
     true,
     0},
    {"107 on an empty chart", LeadingWhiteOptions{12, true, 5, 20, false}, kEmpty, 224, kWholeMeasures, kEmpty, 224,
     true, 0},

    // 118 / 119 Expand and Compress Spacing
    {"118 stretches from the first to the last element of a selected measure", ExpandOptions{20, false, false},
     kQuarters, kFourQuartersWidth, kWholeMeasures,
     withElements(kQuarters, {{0, 20, 71, 0}, {1024, 71, 123, 0}, {2048, 123, 175, 0}, {3072, 175, 220, 0}}, 220, 1,
                  0),
     244, true, 0},
    {"118 including the space before the barline", ExpandOptions{20, false, true}, kQuarters, kFourQuartersWidth,
     kWholeMeasures,
     withElements(kQuarters, {{0, 20, 70, 0}, {1024, 70, 120, 0}, {2048, 120, 170, 0}, {3072, 170, 220, 0}}, 220, 1,
                  0),
     244, true, 0},
    {"118 inside one measure stretches the selection and shifts what follows", ExpandOptions{20, false, false},
     kQuarters, kFourQuartersWidth, kInsideMeasure,
     withElements(kQuarters, {{0, 20, 65, 0}, {1024, 65, 120, 0}, {2048, 120, 175, 0}, {3072, 175, 220, 0}}, 220, 1,
                  0),
     244, true, 0},
    {"119 compresses by the amount", CompressOptions{20, false, false}, kQuarters, kFourQuartersWidth,
     kWholeMeasures,
     withElements(kQuarters, {{0, 20, 59, 0}, {1024, 59, 97, 0}, {2048, 97, 135, 0}, {3072, 135, 180, 0}}, 180, 1,
                  0),
     204, true, 0},
    {"119 by more than the selected span leaves the measure alone", CompressOptions{100, false, false}, kQuarters,
     kFourQuartersWidth, kInsideMeasure, kQuarters, 224, true, 0},
    {"118 on an empty chart moves the barline", ExpandOptions{20, false, false}, kEmpty, 224, kWholeMeasures,
     Chart{4096, 220, 1, 0, {}}, 244, true, 0},
    {"118 with one element moves the barline", ExpandOptions{20, false, false},
     consistentChart(4096, 200, 40, {{0, 20, 0}}), kFourQuartersWidth, kWholeMeasures,
     Chart{4096, 220, 1, 0, {{0, 20, 220, 0}}}, 244, true, 0},

    // 106 Proportionality
    {"106 widens a squeezed quarter until it is proportional", proportionality(), kSqueezed, 144, kWholeMeasures,
     withElements(kSqueezed, {{0, 10, 50, 0}, {1024, 50, 78, 0}, {2048, 78, 138, 0}}, 138, 0, 18), 162, true, 0},
    {"106 leaves the allotment alone when clearing minimum positions",
     [] {
       // Clearing minimum positions gives the same element positions as the first 106 case, but
       // the allotment stays 0 instead of becoming 18.
       ReduceDistOptions o = proportionality();
       o.clearMinimumPositions = true;
       return o;
     }(),
     kSqueezed, 144, kWholeMeasures,
     withElements(kSqueezed, {{0, 10, 50, 0}, {1024, 50, 78, 0}, {2048, 78, 138, 0}}, 138, 0, 0), 162, true, 0},
    {"106 leaves a single element alone", proportionality(), consistentChart(4096, 200, 40, {{0, 20, 0}}), 224,
     kWholeMeasures, consistentChart(4096, 200, 40, {{0, 20, 0}}), 224, false, 0},
    {"106 places the notes on their minimum positions",
     [] {
       // Each note moves onto its fourth value (20, 65, 110 and 155 become 10, 40, 70 and 100),
       // and the barline falls from 200 to 130, the minimum width.
       ReduceDistOptions o = proportionality();
       o.makeNotesAsTightAsPossible = true;
       return o;
     }(),
     consistentChart(4096, 200, 130, {{0, 20, 10}, {1024, 65, 40}, {2048, 110, 70}, {3072, 155, 100}}), 224,
     kWholeMeasures,
     consistentChart(4096, 130, 130, {{0, 10, 10}, {1024, 40, 40}, {2048, 70, 70}, {3072, 100, 100}}), 152, true, 0},
};

// Builds googletest parameter names, which may hold only letters, digits and underscores, so every
// other character becomes '_'. Names must stay unique, so two case names that differ only in
// punctuation would clash.
std::string caseName(const ::testing::TestParamInfo<StepCase>& info) {
  std::string name;
  // The cast keeps std::isalnum from receiving a negative char, which is undefined behaviour.
  for (const char* p = info.param.name; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
}

// Instantiates the suite once per table row, named by caseName.
INSTANTIATE_TEST_SUITE_P(Commands, SpacingStepCase, ::testing::ValuesIn(kStepCases), caseName);

// The second element starts at 60, but the third starts at 50, so positions run backwards. The
// step must report this, count the measure in the run's out-of-order tally, write no chart record
// and leave the stored chart as it was.
TEST(SpacingStep, OutOfOrderElementsStopProportionalityWithoutChange) {
  MemoryStore store;
  Chart chart{4096, 120, 0, 0, {{0, 10, 60, 0}, {1024, 60, 50, 20}, {2048, 50, 120, 0}}};
  storeChart(store, kMeasure, chart);
  std::vector<uint8_t> record = measureRecord(144);
  SpacingRun run;
  const StepResult result = runSpacingStep(proportionality(), kMeasure, record, kWholeMeasures, store, run);
  EXPECT_TRUE(result.outOfOrder);
  EXPECT_TRUE(result.handled);
  EXPECT_FALSE(result.chartModified);
  EXPECT_EQ(run.outOfOrderMeasures, 1);
  EXPECT_TRUE(store.chartLog().empty());
  expectChart(storedChart(store, kMeasure), chart, "out of order");
}

// Only positioning values whose result is usable get a chart. 0x2002 counts as usable and 0x2001
// does not, so the 0x2000 bit alone decides nothing. Whether or not the chart is usable, the
// measure record is always saved. When it is not usable, the chart stays exactly as stored.
TEST(SpacingStep, OnlyPositioningModesTwoAndSixHaveAChart) {
  struct Case {
    uint16_t positioning;
    bool usable;
  } cases[] = {{0, false}, {1, false}, {2, true}, {3, false}, {4, false}, {5, false}, {6, true}, {7, false},
               {0x2002, true}, {0x2001, false}};
  for (const Case& c : cases) {
    MemoryStore store;
    storeChart(store, kMeasure, kQuarters);
    std::vector<uint8_t> record = measureRecord(kFourQuartersWidth, c.positioning);
    SpacingRun run;
    const StepResult result = runSpacingStep(MakeSpaceOptions{20, false}, kMeasure, record, kWholeMeasures, store, run);
    EXPECT_EQ(result.handled, c.usable) << "positioning " << c.positioning;
    EXPECT_EQ(result.chartModified, c.usable) << "positioning " << c.positioning;
    EXPECT_EQ(result.chart, c.usable ? ChartState::Loaded : ChartState::NotUsable) << "positioning " << c.positioning;
    EXPECT_TRUE(result.measureRecordSaved) << "positioning " << c.positioning;
    if (!c.usable) expectChart(storedChart(store, kMeasure), kQuarters, "positioning not 2 or 6");
  }
}

// With no chart stored, the state is Missing and the store's log holds only the measure record's
// save.
TEST(SpacingStep, MeasureWithoutChartIsOnlyWrittenBack) {
  MemoryStore store;
  std::vector<uint8_t> record = measureRecord(kFourQuartersWidth);
  SpacingRun run;
  const StepResult result = runSpacingStep(ExpandOptions{20, false, false}, kMeasure, record, kWholeMeasures, store, run);
  EXPECT_EQ(result.chart, ChartState::Missing);
  EXPECT_FALSE(result.handled);
  EXPECT_EQ(store.log, std::vector<std::string>{"save SOMS 2/0"});
}

// Elements 3 and 4 are left over from an earlier layout (time 0 after the first
// element): the chart is elements 1 and 2, the second ending at the barline.
// Only the removal command deletes the leftovers; the others work on the first
// two and leave the leftovers' records and the barline where they belong.
TEST(SpacingStep, ElementsLeftOverAfterATimeZeroAreDeletedOnlyByTheRemoval) {
  // Element 2 runs from 65 to 200, so it ends at the barline. The two leftovers both carry time 0.
  // In the 118 case, the span from the first element at 20 to the last at 65 grows by 20, putting
  // element 2 at 85. In the 102 case, the line from 20 to 200 over 4096 gives 65 at 1024, so even
  // a tolerance of 0 removes element 2 and both leftovers: 3 deletions.
  const Chart withLeftovers{4096, 200, 40, 0, {{0, 20, 65, 0}, {1024, 65, 110, 10}, {0, 110, 155, 0}, {0, 155, 200, 0}}};
  // The expected charts reuse these unchanged to show that the non-removal commands neither move
  // nor drop them.
  const Element leftover3{0, 110, 155, 0}, leftover4{0, 155, 200, 0};
  struct Case {
    const char* name;
    SpacingOptions options;
    Chart expected;
    int32_t deleted;
    int32_t measureWidth;
  };
  const Case cases[] = {
      {"103 by 0 % changes nothing", MakeSpaceOptions{0, false}, withLeftovers, 0, 224},
      {"118 stretches elements 1 and 2, the barline moves by the amount", ExpandOptions{20, false, false},
       Chart{4096, 220, 1, 0, {{0, 20, 85, 0}, {1024, 85, 220, 0}, leftover3, leftover4}}, 0, 244},
      {"104 adds at the end of the current elements", MakeLongerOptions{30, false, AddAfter::End},
       Chart{4096, 230, 70, 30, {{0, 20, 65, 0}, {1024, 65, 230, 10}, leftover3, leftover4}}, 0, 254},
      {"102 deletes the leftovers with element 2, which lies on the line to the barline",
       RemExBCElsOptions{0, false}, Chart{4096, 200, 40, 0, {{0, 20, 200, 0}}}, 3, 224},
  };
  for (const Case& c : cases) {
    MemoryStore store;
    storeChart(store, kMeasure, withLeftovers);
    std::vector<uint8_t> record = measureRecord(kFourQuartersWidth);
    SpacingRun run;
    const StepResult result = runSpacingStep(c.options, kMeasure, record, kWholeMeasures, store, run);
    EXPECT_EQ(result.deletedElements, c.deleted) << c.name;
    EXPECT_EQ(run.deletedElements, c.deleted) << c.name;
    expectChart(storedChart(store, kMeasure), c.expected, c.name);
    // Read from the caller's buffer rather than the store: the step writes the new width into the
    // record it is given.
    EXPECT_EQ(records::measure::width.get(record.data()), c.measureWidth) << c.name;
  }
}

// 1000 elements is one more than the step holds. The load count shows that it reads the header and
// elements 1 to 999, then probes one more element and gives up. Nothing is written to any chart
// record. The full-chart test below shows that 999 elements still load.
TEST(SpacingStep, ChartLongerThanTheStepCanHoldIsLeftAlone) {
  MemoryStore store;
  Chart chart{1000 * 64, 12000, 0, 0, {}};
  for (int i = 0; i < 1000; ++i) chart.elements.push_back({i * 64, 10 + i * 10, 20 + i * 10, 0});
  storeChart(store, kMeasure, chart);
  std::vector<uint8_t> record = measureRecord(12024);
  SpacingRun run;
  const StepResult result = runSpacingStep(ExpandOptions{20, false, false}, kMeasure, record, kWholeMeasures, store, run);
  EXPECT_EQ(result.chart, ChartState::TooLong);
  EXPECT_FALSE(result.handled);
  EXPECT_EQ(store.chartLog(), std::vector<std::string>{});
  EXPECT_EQ(store.loads, 1 + 999 + 1) << "header, elements 1..999 and the probe of element 1000";
}

TEST(SpacingStep, RefusedChartWriteKeepsTheMeasureWidthAndDeletesNothing) {
  MemoryStore store;
  storeChart(store, kMeasure, kQuarters);
  // Makes the store refuse writes to chart record 1 of measure 2.
  store.refuse.insert({bc::kTag, kMeasure, 1});
  std::vector<uint8_t> record = measureRecord(kFourQuartersWidth);
  SpacingRun run;
  const StepResult result = runSpacingStep(RemExBCElsOptions{50, false}, kMeasure, record, kWholeMeasures, store, run);
  EXPECT_TRUE(result.hostRefusedSave);
  EXPECT_FALSE(result.chartModified);
  EXPECT_EQ(result.deletedElements, 0);
  EXPECT_EQ(run.modifiedMeasures, 0);
  // Only the save of key 0 shows up, and all four elements survive, so no removal is carried out
  // after the refusal.
  EXPECT_EQ(store.chartLog(), std::vector<std::string>{"save otBC 2/0"});
  EXPECT_EQ(storedChart(store, kMeasure).elements.size(), 4u);
}

// One run across three measures. Measure 1 loses three elements, measure 2 has none on the line
// and loses none, and measure 3 loses the one at 1024. That gives 4 deletions in 2 modified
// measures.
TEST(SpacingStep, RunCountsModifiedMeasuresAndDeletedElements) {
  MemoryStore store;
  storeChart(store, 1, kQuarters);  // three removable elements
  storeChart(store, 2, consistentChart(4096, 200, 40, {{0, 20, 0}, {1024, 65, 10}, {2048, 120, 20}, {3072, 155, 30}}));
  storeChart(store, 3, consistentChart(4096, 200, 40, {{0, 20, 0}, {1024, 65, 10}, {2048, 110, 20}, {3072, 170, 30}}));
  SpacingRun run;
  for (int32_t measure = 1; measure <= 3; ++measure) {
    std::vector<uint8_t> record = measureRecord(kFourQuartersWidth);
    runSpacingStep(RemExBCElsOptions{50, false}, measure, record, SelectionBounds{1, 0, 3, 0}, store, run);
  }
  EXPECT_EQ(run.deletedElements, 4);
  EXPECT_EQ(run.modifiedMeasures, 2);
}

TEST(SpacingStep, RepeatedPassesReloadTheSavedChart) {
  MemoryStore store;
  storeChart(store, kMeasure, kSqueezed);
  std::vector<uint8_t> record = measureRecord(144);
  SpacingRun run;
  const StepResult result = runSpacingStep(proportionality(), kMeasure, record, kWholeMeasures, store, run);
  // The second pass reloads the chart saved by the first and finds nothing left to widen.
  EXPECT_EQ(result.passes, 2) << "the widening pass asks for another, which finds nothing more";
  EXPECT_EQ(run.modifiedMeasures, 1) << "a measure counts once however many passes changed it";
}

// A host that accepts chart writes without applying them: every pass finds the
// chart as it was and asks for another.
class ForgetfulStore : public MemoryStore {
 public:
  // Reports success for chart writes without storing them; writes with any other tag go to the
  // base store.
  bool save(uint32_t tag, int32_t key1, int32_t key2, std::span<const uint8_t> bytes) override {
    return tag == bc::kTag || MemoryStore::save(tag, key1, key2, bytes);
  }
  // Only removals of chart records report success, and none removes anything.
  bool remove(uint32_t tag, int32_t, int32_t) override { return tag == bc::kTag; }
};

TEST(SpacingStep, PassesPerMeasureAreBounded) {
  ForgetfulStore store;
  storeChart(store, kMeasure, kQuarters);
  std::vector<uint8_t> record = measureRecord(kFourQuartersWidth);
  SpacingRun run;
  const StepResult result = runSpacingStep(RemExBCElsOptions{50, false}, kMeasure, record, kWholeMeasures, store, run);
  // The store never changes, so the step keeps asking for another pass until it hits its cap of
  // kMaxRepeatDepth repeats after the first pass. The measure is still counted only once.
  EXPECT_EQ(result.passes, kMaxRepeatDepth + 1);
  EXPECT_EQ(run.modifiedMeasures, 1);
}

TEST(SpacingStep, FullChartGoesThroughEveryCommand) {
  // 999 elements: alternating eighths of 30 and squeezed eighths of 6 EVPU.
  Chart chart{999 * 512, 0, 0, 0, {}};
  int32_t position = 0;
  for (int i = 0; i < 999; ++i) {
    // Even indices get 30 and odd get 6. That makes 500 wide and 499 narrow elements, so position
    // ends at 15000 + 2994 = 17994.
    const int32_t width = i % 2 ? 6 : 30;
    chart.elements.push_back({i * 512, position, position + width, 0});
    position += width;
  }
  chart.totalWidth = position;
  const SpacingOptions commands[] = {RemExBCElsOptions{50, false},  MakeSpaceOptions{20, false},
                                     MakeLongerOptions{30, false, AddAfter::Selection},
                                     proportionality(),             LeadingWhiteOptions{12, true, 0, 20, false},
                                     ExpandOptions{20, false, true}, CompressOptions{20, false, false}};
  for (const SpacingOptions& options : commands) {
    MemoryStore store;
    storeChart(store, kMeasure, chart);
    // 17994 + 24 = 18018 fits the 16-bit width field.
    std::vector<uint8_t> record = measureRecord(static_cast<int16_t>(position + 24));
    SpacingRun run;
    const StepResult result =
        runSpacingStep(options, kMeasure, record, SelectionBounds{2, 0, 2, 500 * 512}, store, run);
    // SpacingOptions is a std::variant, so failures name the command by its alternative index.
    const std::string where = "command alternative " + std::to_string(options.index());
    EXPECT_EQ(result.chart, ChartState::Loaded) << where;
    const Chart after = storedChart(store, kMeasure);
    ASSERT_FALSE(after.elements.empty()) << where;
    EXPECT_EQ(after.elements.back().end, after.totalWidth) << where << ": the last element ends at the barline";
    // ASSERT stops at the first pair out of order, so one fault does not print hundreds of
    // failures.
    for (size_t i = 1; i < after.elements.size(); ++i)
      ASSERT_LE(after.elements[i - 1].position, after.elements[i].position) << where << ": element " << i + 1;
  }
}

// The options, the positioning and flags values in the record before the call, the values expected
// after it, and whether the record must be saved and the step reported as handled.
struct ResetCase {
  ResetOptions options;
  uint16_t positioning, flags;
  uint16_t expectedPositioning, expectedFlags;
  bool saved, handled;
};

// With the first option set, the positioning bit 0x2000 is added. The option set {false, true,
// true} adds flag 0x4000 and reports not handled. When both bits are already set, nothing changes
// and the record is not saved. With no option set, nothing is saved. The chart is never written.
TEST(ResetRepairs, SetTheBitsAndSaveOnlyWhenOneChanged) {
  const ResetCase cases[] = {
      {{true, false, false}, 0x0002, 0x0000, 0x2002, 0x0000, true, true},
      {{false, true, true}, 0x0002, 0x0000, 0x0002, 0x4000, true, false},
      {{true, true, false}, 0x2002, 0x4000, 0x2002, 0x4000, false, true},
      {{false, false, false}, 0x0002, 0x0000, 0x0002, 0x0000, false, true},
  };
  for (const ResetCase& c : cases) {
    MemoryStore store;
    storeChart(store, kMeasure, kQuarters);
    std::vector<uint8_t> record = measureRecord(kFourQuartersWidth, c.positioning, c.flags);
    const StepResult result = runResetRepairs(c.options, kMeasure, record, store);
    const std::string where = "positioning " + std::to_string(c.positioning) + ", flags " + std::to_string(c.flags);
    EXPECT_EQ(records::measure::positioning.get(record.data()), c.expectedPositioning) << where;
    EXPECT_EQ(records::measure::flags.get(record.data()), c.expectedFlags) << where;
    EXPECT_EQ(result.measureRecordSaved, c.saved) << where;
    EXPECT_EQ(result.handled, c.handled) << where;
    EXPECT_TRUE(store.chartLog().empty()) << where << ": the chart is not touched";
  }
}

TEST(BeatChartStepHook, RoutesEveryVariant) {
  // Element 2 ends at the barline, and the third element is a leftover with time 0.
  const Chart garbageTail{4096, 200, 40, 0, {{0, 20, 65, 0}, {1024, 65, 200, 10}, {0, 110, 155, 0}}};
  struct Case {
    int32_t variant;
    std::vector<int32_t> numbers;
    std::vector<std::string> log;
  } cases[] = {
      {63, {}, {}},                       // Compare: no step at all
      {29, {}, {"save SOMS 2/0"}},        // any other command: only the measure record
      {58, {0, 0, 1, 0, 0}, {"save SOMS 2/0"}},  // Reset, smart-shape bit set
      // Make space by 20 %: the current elements are saved, the leftover at index 3 stays.
      {3, {20, 0}, {"save otBC 2/0", "save otBC 2/1", "save otBC 2/2", "save SOMS 2/0"}},
      // Remove extraneous elements: element 2 lies on the line to the barline; the leftover goes too.
      {2, {0, 0}, {"save otBC 2/0", "save otBC 2/1", "remove otBC 2/3", "remove otBC 2/2", "save SOMS 2/0"}},
  };
  // Each variant gets a fresh store, so the logs compare exactly. Chart keys are 0 and then one
  // per element. The removal deletes key 3 before key 2, working from the end of the chart.
  for (const Case& c : cases) {
    MemoryStore store;
    storeChart(store, kMeasure, garbageTail);
    std::vector<uint8_t> record = measureRecord(kFourQuartersWidth);
    SpacingRun run;
    beatChartStep(c.variant, c.numbers, kMeasure, record, kWholeMeasures, store, run);
    EXPECT_EQ(store.log, c.log) << "variant " << c.variant;
  }
}

TEST(BeatChartStepHook, ReadsTheOptionNumbersByIndex) {
  MemoryStore store;
  storeChart(store, kMeasure, kQuarters);
  std::vector<uint8_t> record = measureRecord(kFourQuartersWidth);
  SpacingRun run;
  // For kMakeLonger, index 0 is the amount and index 1 chooses where to add it. Here 1 puts the
  // space at the beginning, like "104 adds space at the beginning".
  const std::vector<int32_t> numbers = {30, 1, 0};  // 30 EVPU at the beginning
  beatChartStep(kMakeLonger, numbers, kMeasure, record, kWholeMeasures, store, run);
  // The first element moves from 20 to 20 + 30 = 50.
  EXPECT_EQ(storedChart(store, kMeasure).elements.front().position, 50);
}

TEST(BeatChartRefresh, SurvivesOnlyForOneMeasureOnOldHosts) {
  struct Case {
    int32_t request, year;
    std::optional<int32_t> option;  // none: the command has no refresh option
    RefreshOutcome expected;
  } cases[] = {
      {1, 2000, 0, {0, true}}, {1, 2000, 1, {1, false}}, {2, 2000, 0, {0, false}},
      {1, 2001, 0, {0, false}}, {0, 1998, 0, {0, false}},
      {1, 2000, std::nullopt, {1, false}}, {1, 2001, std::nullopt, {0, false}},
  };
  // Only request 1, in the earlier year, with option 0, raises the warning. A request of 1
  // survives only in the earlier year when the option is 1 or absent. Every other combination ends
  // with request 0.
  for (const Case& c : cases) {
    const RefreshOutcome outcome = settleBeatChartRefresh(c.request, c.year, c.option);
    EXPECT_EQ(outcome.request, c.expected.request) << c.request << " in " << c.year;
    EXPECT_EQ(outcome.showRefreshWarning, c.expected.showRefreshWarning) << c.request << " in " << c.year;
  }
  // Each command keeps its refresh switch at its own option index.
  EXPECT_EQ(refreshOptionIndex(kLeadingWhite), 4);
  EXPECT_EQ(refreshOptionIndex(kCompress), 1);
  // kReduceDist has no refresh option, so its option 1 must not be read as one.
  EXPECT_EQ(refreshOptionIndex(kReduceDist), kNoRefreshOption) << "its option 1 is \"Clear Minimum Positions\"";
}

}  // namespace
