/*
 * Evens out spacing density (fitted width per 1000 EDU of duration) within one measure.
 * runProportionality snapshots the chart, optionally lowers or applies minimum positions on the
 * first pass, fits, and builds a DensityTable whose reference column holds the typical density of
 * each element's run of equal durations. An element whose density falls below a proportion of a
 * neighbour's reference is widened through Widener, which shifts the later elements, refits and
 * rebuilds the table, so later comparisons in the same loop see the new values. WideningLists
 * carry added space and cumulative scale across passes so repeated passes stay within the option
 * limits.
 */
#include "commands/spacing/proportionality.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace commands::spacing {

namespace {

// Durations this close count as the same note value (tuplet rounding).
constexpr int64_t kSameDuration = 4;
// Shorter elements (grace notes, very short values) borrow a neighbour's density.
constexpr int64_t kShortDuration = 128;

int log2Of(int64_t duration) {
  // Rounds down; e.g. 1024 gives 10 and 768 gives 9. Zero or negative durations map to 0.
  return duration > 0 ? static_cast<int>(std::log2(static_cast<double>(duration) + 1e-8)) : 0;
}

// Short elements take the smaller density of the nearest longer element before or
// after them, so that a short note never sets the standard for its neighbours.
void smoothShortElements(const ChartWork& work, std::vector<int64_t>& values, std::vector<int>& longBefore) {
  // Only short elements are overwritten, and the values read at before and after belong to long
  // elements, so the backward walk never reads a value it has already changed.
  const int n = work.count();
  // longBefore is the caller's scratch vector, refilled here; 0 means no long element before.
  longBefore.assign(static_cast<size_t>(n) + 1, 0);
  for (int i = 1, last = 0; i <= n; ++i) {
    longBefore[static_cast<size_t>(i)] = last;
    if (work.duration(i) >= kShortDuration) last = i;
  }
  int after = 0;  // nearest longer element after i, found walking backwards
  for (int i = n; i >= 1; --i) {
    const bool isShort = work.duration(i) < kShortDuration;
    if (isShort) {
      const int before = longBefore[static_cast<size_t>(i)];
      int64_t& own = values[static_cast<size_t>(i)];
      const bool afterLower = after != 0 && values[static_cast<size_t>(after)] < own;
      // When both long neighbours are lower, the one after wins; when only one is lower, that one
      // is taken; otherwise the short element keeps its own value.
      if (before != 0 && values[static_cast<size_t>(before)] < own)
        own = afterLower ? values[static_cast<size_t>(after)] : values[static_cast<size_t>(before)];
      else if (afterLower)
        own = values[static_cast<size_t>(after)];
    } else {
      after = i;
    }
  }
}

// The fitted widths of a run of neighbouring elements with equal durations, sorted.
struct DurationRun {
  explicit DurationRun(std::vector<int64_t>& storage) : widths(storage) {}
  int first = 0, last = 0;
  bool collected = false;
  std::vector<int64_t>& widths;
  int64_t average = 0;         // of all widths
  int64_t trimmedAverage = 0;  // without the single widths above the average

  void collect(const ChartWork& work, int from, int to) {
    first = from;
    last = to;
    collected = true;
    widths.clear();
    int64_t sum = 0;
    for (int k = from; k <= to; ++k) {
      widths.push_back(work.fittedWidth(k));
      sum += widths.back();
    }
    std::sort(widths.begin(), widths.end());
    // from <= to, so the run holds at least one width and the division is defined.
    average = sum / static_cast<int64_t>(widths.size());
    int64_t keptSum = 0, kept = 0;
    for (size_t k = 0; k < widths.size();) {
      size_t next = k;
      while (next < widths.size() && widths[next] == widths[k]) ++next;
      const int64_t copies = static_cast<int64_t>(next - k);
      // Only values that occur once and exceed the average are dropped. Example: widths 30, 30,
      // 30, 60 give average 37 and trimmed average 30.
      if (!(copies == 1 && widths[k] > average)) {
        keptSum += widths[k] * copies;
        kept += copies;
      }
      k = next;
    }
    trimmedAverage = keptSum / kept;  // the smallest width is never above the average
  }

  // The width an element of this run with the given own width should have: the
  // smallest width below its own that occurs more than once, else its own; when
  // that is not below the average, the trimmed average (two elements: their own).
  int64_t referenceFor(int64_t own) const {
    int64_t common = own;
    // The sorted scan stops at the first width not below own. Example with 30, 30, 30, 60: own 60
    // finds the repeated 30, own 30 keeps 30, and both are below the average 37, so they are
    // returned as they are.
    for (size_t k = 0; k + 1 < widths.size() && widths[k] < own; ++k)
      if (widths[k + 1] == widths[k]) {
        common = widths[k];
        break;
      }
    if (common < average || widths.size() == 2) return common;
    return trimmedAverage;
  }
};

}  // namespace

void WideningLists::reset(int count) {
  // Indexed like the fitted positions (0..n+1); a scale of 1000 per mille means not widened yet.
  addedSpace.assign(static_cast<size_t>(count) + 2, 0);
  scale.assign(static_cast<size_t>(count) + 2, 1000);
}

bool computeDensities(const ChartWork& work, DensityTable& table) {
  const int n = work.count();
  const size_t size = static_cast<size_t>(n) + 1;
  table.density.assign(size, 0);
  table.reference.assign(size, 0);
  table.log2Duration.assign(size, 0);
  for (int i = 1; i <= n; ++i) {
    const int64_t width = work.fittedWidth(i);
    // A negative fitted width means the positions run backwards; runProportionality then restores
    // the chart.
    if (width < 0) return false;
    const int64_t duration = work.duration(i);
    // Example: 60 EVPU over 256 EDU gives 234. Elements without positive duration get 0 and are
    // skipped by the proportionality loop.
    table.density[static_cast<size_t>(i)] = duration > 0 ? width * 1000 / duration : 0;
    table.log2Duration[static_cast<size_t>(i)] = log2Of(duration);
  }
  smoothShortElements(work, table.density, table.scratch);
  DurationRun run(table.runWidths);
  for (int i = 1; i <= n; ++i) {
    const int64_t duration = work.duration(i);
    if (duration <= 0) continue;
    // The run grows while neighbours stay within 4 EDU of element i's own duration, not of each
    // other, so neighbouring elements can get different runs.
    int first = i, last = i;
    while (first > 1 && std::llabs(work.duration(first - 1) - duration) <= kSameDuration) --first;
    while (last < n && std::llabs(work.duration(last + 1) - duration) <= kSameDuration) ++last;
    // Consecutive elements of the same run reuse its sorted widths instead of collecting them
    // again.
    if (!run.collected || first != run.first || last != run.last) run.collect(work, first, last);
    // Example: a reference width of 40 over 128 EDU gives 312.
    table.reference[static_cast<size_t>(i)] = run.referenceFor(work.fittedWidth(i)) * 1000 / duration;
  }
  smoothShortElements(work, table.reference, table.scratch);
  return true;
}

bool isRegular(const ChartWork& work, int k) {
  // With fewer than three elements from k on, or k before the first element, there is nothing to
  // compare.
  if (k <= 0 || k + 2 > work.count()) return true;
  const int64_t d0 = work.duration(k), d1 = work.duration(k + 1), d2 = work.duration(k + 2);
  if (std::llabs(d0 - d1) > kSameDuration || std::llabs(d0 - d2) > kSameDuration) return true;
  const int64_t widths[] = {work.width(k), work.width(k + 1), work.width(k + 2)};
  const int64_t smallest = std::min({widths[0], widths[1], widths[2]});
  // Example: widths 30, 30, 45 have one width above the smallest and count as regular; 30, 30, 30
  // (none) and 30, 40, 50 (two) do not.
  return std::count_if(std::begin(widths), std::end(widths), [&](int64_t w) { return w != smallest; }) == 1;
}

void reduceMinimumPositions(ChartWork& work, int32_t defaultStepping, int32_t& rememberedStepping) {
  const int n = work.count();
  constexpr int kLimit = 100;
  int histogram[kLimit] = {};
  std::vector<int64_t> stepBefore(static_cast<size_t>(n) + 1);  // as they were before this reduction
  for (int i = 0; i <= n; ++i) stepBefore[static_cast<size_t>(i)] = work.minimumStep(i);
  // The histogram counts only the steps after elements 1..n; the step before the first element is
  // used only in the reduction below.
  for (int i = 1; i <= n; ++i) {
    const int64_t step = stepBefore[static_cast<size_t>(i)];
    if (step >= 0 && step < kLimit) ++histogram[step];
  }
  int32_t stepping = 0;
  // The stepping is the smallest step from 10 up that occurs at least twice.
  for (int value = 10; value < kLimit && stepping == 0; ++value)
    if (histogram[value] > 1) stepping = value;
  if (stepping == 0) {
    // Without such a step the remembered one is used, but only when it lies in the histogram's
    // range and occurs here at least once.
    if (rememberedStepping < 0 || rememberedStepping >= kLimit || histogram[rememberedStepping] < 1) return;
    stepping = rememberedStepping;
  }
  if (defaultStepping >= stepping) return;
  // Never below an earlier measure's stepping, and remembered for the following measures.
  stepping = std::max(rememberedStepping, stepping);
  rememberedStepping = stepping;
  int64_t total = 0;
  for (int i = 1; i <= n; ++i) {
    // Each step at or above the stepping shrinks by stepping - default, and the reductions add up
    // along the chart. Example: default 12, stepping 18, steps before elements 1..3 of 18, 5, 20:
    // totals 6, 6, 12.
    if (stepBefore[static_cast<size_t>(i - 1)] >= stepping) total += stepping - defaultStepping;
    ChartElement& element = work.chart.element(i);
    element.minimumPosition = saturate32(element.minimumPosition - total);
  }
  work.chart.header.minimumWidth = saturate32(work.chart.header.minimumWidth - total);
  work.measureWidth = saturate32(work.measureWidth - total);
}

void tightenToMinimumPositions(ChartWork& work) {
  BeatChart& chart = work.chart;
  const int n = chart.count();
  if (n == 0) return;
  // Minimum positions past the first element's end are all pulled back by the excess, so the steps
  // between them stay.
  if (chart.element(1).minimumPosition > chart.element(1).end) {
    const int32_t excess = chart.element(1).minimumPosition - chart.element(1).end;
    for (int i = 1; i <= n; ++i) chart.element(i).minimumPosition -= excess;
  }
  // A zero minimum position after the first element means not every element has one, and nothing
  // is placed.
  for (int i = 2; i <= n; ++i)
    if (chart.element(i).minimumPosition == 0) return;
  // placeElement also sets each previous end, so the elements end up joined at their minimum
  // positions.
  for (int i = 1; i <= n; ++i) work.placeElement(i, chart.element(i).minimumPosition);
  chart.header.totalWidth = chart.header.minimumWidth;
  work.closeAtBarline();
  work.measureWidth = saturate32(int64_t(chart.header.totalWidth) + 22);
}

namespace {

class Widener {
 public:
  Widener(ChartWork& work, const ReduceDistOptions& options, WideningLists& lists, DensityTable& densities)
      : work_(work), options_(options), lists_(lists), densities_(densities) {}

  // Widens element i by factor per mille (below 1000: nothing). Returns false
  // when the densities could not be recomputed (out of order).
  bool widen(int i, int64_t factor, bool& widened) {
    // Only widening is done here; factors below 1000 return without change.
    if (factor < 1000) return true;
    int64_t& scale = lists_.scale[static_cast<size_t>(i)];
    const int64_t maxIncrease = options_.maximumWhitespaceIncreasePercent;
    // Caps the cumulative scale at the option's percent of the original width. Example: option
    // 200, scale 1500, factor 1600: 133 < 160, so the factor becomes 1333 and the scale reaches
    // 1999.
    if (scale > 0 && maxIncrease * 1000 / scale < factor / 10) factor = maxIncrease * 10000 / scale;
    scale = factor * scale / 1000;
    const int64_t width = work_.width(i);
    // Example: width 40 at factor 1500 adds 20 EVPU, then reduced to what remains of
    // maximumWhitespaceToAdd for this element.
    int64_t added = width * factor / 1000 - width;
    int64_t& addedSoFar = lists_.addedSpace[static_cast<size_t>(i)];
    added = std::min<int64_t>(added, options_.maximumWhitespaceToAdd - addedSoFar);
    if (added <= 0) return true;
    addedSoFar += added;
    // Shifting from i+1 puts the space after element i; shift also refits, so the densities below
    // come from the new layout.
    work_.shift(i + 1, added, !options_.clearMinimumPositions);
    widened = true;
    return computeDensities(work_, densities_);
  }

 private:
  ChartWork& work_;
  const ReduceDistOptions& options_;
  WideningLists& lists_;
  DensityTable& densities_;
};

}  // namespace

ProportionalityResult runProportionality(ChartWork& work, const ReduceDistOptions& options, WideningLists& lists,
                                         DensityTable& densities, int32_t& rememberedStepping, bool firstPass) {
  // A copy, so any failure can put the chart and measure width back exactly.
  const BeatChart chartBefore = work.chart;
  const int32_t widthBefore = work.measureWidth;
  auto outOfOrder = [&] {
    work.chart = chartBefore;
    work.measureWidth = widthBefore;
    work.fit();
    return ProportionalityResult::OutOfOrder;
  };

  // Minimum positions are changed only on the first pass over a measure; later passes work on the
  // result.
  if (firstPass && options.tryToReduceMinimumPositions)
    reduceMinimumPositions(work, options.defaultMinimumPositionStepping, rememberedStepping);
  if (firstPass && options.makeNotesAsTightAsPossible) tightenToMinimumPositions(work);
  work.fit();
  if (!computeDensities(work, densities)) return outOfOrder();

  const int n = work.count();
  const int64_t proportion = options.minimumProportionalityPercent;
  const int64_t logThreshold = options.reducedProportionalityLogDifference;
  const int64_t logReduction = options.reduceProportionalityPercentPerLog2Step;
  Widener widener(work, options, lists, densities);
  bool widened = false;
  // The lambdas read the table by reference, so after each widening they see the recomputed
  // values.
  auto density = [&](int k) { return densities.density[static_cast<size_t>(k)]; };
  auto reference = [&](int k) { return densities.reference[static_cast<size_t>(k)]; };
  auto logOf = [&](int k) { return static_cast<int64_t>(densities.log2Duration[static_cast<size_t>(k)]); };

  for (int i = 1; i <= n; ++i) {
    if (density(i) <= 0) continue;
    // Compared with the following element.
    if (i < n) {
      const int64_t ref = reference(i + 1);
      // Example: ref 300, proportion 80, density 200: 200 is below 239, so the factor is 300 x 80
      // x 10 / 200 = 1200 per mille, a 20 percent widening.
      if (density(i) < ref * proportion / 100 - 1 && isRegular(work, i - 1) && isRegular(work, i) &&
          isRegular(work, i - 2)) {
        int64_t factor = ref * proportion * 10 / density(i);
        const int64_t difference = std::llabs(logOf(i + 1) - logOf(i));
        // Durations far apart in log2 weaken the factor. Example: threshold 1, difference 1,
        // reduction 10: the factor is scaled by 90 / 100, so 1200 becomes 1080.
        if (difference >= logThreshold) factor = factor * (logReduction * (logThreshold - difference - 1) + 100) / 100;
        // From this side only factors above 1009 widen.
        if (factor > 1009 && !widener.widen(i, factor, widened)) return outOfOrder();
      }
    }
    // Compared with the preceding element; the last element has a proportion of its own.
    if (i > 1 && density(i) > 0) {
      // density(i) is checked again because the widening above may have recomputed it.
      const int64_t ref = reference(i - 1);
      const int64_t ownProportion = i == n ? options.lastNoteProportionalityPercent : proportion;
      // The test uses the common proportion but the factor uses the element's own; unlike the
      // forward check there is no factor floor, and the log reduction applies only beyond the
      // threshold.
      if (density(i) < ref * proportion / 100 - 1 && isRegular(work, i - 1) && isRegular(work, i - 2)) {
        int64_t factor = ref * ownProportion * 10 / density(i);
        const int64_t difference = std::llabs(logOf(i - 1) - logOf(i));
        if (difference > logThreshold) factor = factor * (logReduction * (logThreshold - difference) + 100) / 100;
        if (!widener.widen(i, factor, widened)) return outOfOrder();
      }
    }
  }
  // Widened reports that at least one element got space in this pass.
  return widened ? ProportionalityResult::Widened : ProportionalityResult::Unchanged;
}

}  // namespace commands::spacing
