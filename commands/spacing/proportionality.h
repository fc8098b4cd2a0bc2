#pragma once
// 106 "Proportionality": widens elements whose space per unit of time (density)
// falls too far below that of equal or neighbouring durations.
#include <cstdint>
#include <vector>

#include "commands/spacing/chart_work.h"
#include "commands/spacing/spacing_options.h"

namespace commands::spacing {

// Per-element lists that live across the repeated passes over one measure.
struct WideningLists {
  std::vector<int64_t> addedSpace;  // EVPU added to each element so far
  std::vector<int64_t> scale;       // per mille each element has been widened by so far

  void reset(int count);  // count + 2 entries: 0 added, scale 1000
};

// Densities of one fitted chart, indexed 1..n.
struct DensityTable {
  std::vector<int64_t> density;    // fitted width x 1000 / duration
  std::vector<int64_t> reference;  // density of the element's run of equal durations
  std::vector<int> log2Duration;   // rounded-down base-2 logarithm of the duration
  // Reused working storage.
  std::vector<int> scratch;
  std::vector<int64_t> runWidths;
};

// Fills the table from the last fit; false when a fitted width is negative (the
// chart's elements are out of order).
bool computeDensities(const ChartWork& work, DensityTable& table);

// True unless k, k+1 and k+2 have equal durations (within 4 EDU) and are already
// spaced evenly or irregularly; only "two at the smallest width, one wider" is
// regular. Indexes beyond the chart count as regular.
bool isRegular(const ChartWork& work, int k);

// 106 option 3: lowers minimum positions that follow the chart's usual stepping
// (or the stepping remembered from earlier measures) to the default stepping.
void reduceMinimumPositions(ChartWork& work, int32_t defaultStepping, int32_t& rememberedStepping);

// 106 option 2: places every element on its minimum position when all have one.
void tightenToMinimumPositions(ChartWork& work);

enum class ProportionalityResult { Unchanged, Widened, OutOfOrder };

// One proportionality pass over a chart with at least two elements. On OutOfOrder
// the chart and measure width are as they were before the pass.
ProportionalityResult runProportionality(ChartWork& work, const ReduceDistOptions& options, WideningLists& lists,
                                         DensityTable& densities, int32_t& rememberedStepping, bool firstPass);

}  // namespace commands::spacing
