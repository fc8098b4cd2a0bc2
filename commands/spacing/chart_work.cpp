/*
 * Derives per-index durations, widths and minimum steps from the beat chart and fits the chart
 * into the measure width by spreading free space by duration. fit() probes layOut() with candidate
 * free-space amounts, and each probe overwrites fitted_, so every path ends on the layout it
 * reports. shift() and the placement helpers edit the chart, keep the last element's end on the
 * barline and move the measure width with it.
 */
#include "commands/spacing/chart_work.h"

#include <algorithm>
#include <limits>

namespace commands::spacing {

// Clamps instead of wrapping, so an edit pushed past the int32 range stops at the nearest limit.
int32_t saturate32(int64_t value) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

ChartWork::ChartWork() { fitted_.reserve(BeatChart::kMaxElements + 2); }

int64_t ChartWork::duration(int i) const {
  const int n = count();
  if (i <= 0) return 0;
  // Element times may be out of order, so this can be negative; fit() checks for that.
  if (i < n) return int64_t(chart.element(i + 1).time) - chart.element(i).time;
  return int64_t(chart.header.totalDuration) - chart.element(n).time;
}

int64_t ChartWork::width(int i) const {
  if (i <= 0) return count() >= 1 ? chart.element(1).position : chart.header.totalWidth;
  return int64_t(chart.element(i).end) - chart.element(i).position;
}

int64_t ChartWork::minimumStep(int i) const {
  const int n = count();
  if (i <= 0) return n >= 1 ? chart.element(1).minimumPosition : chart.header.minimumWidth;
  if (i < n) return int64_t(chart.element(i + 1).minimumPosition) - chart.element(i).minimumPosition;
  return int64_t(chart.header.minimumWidth) - chart.element(n).minimumPosition;
}

void ChartWork::layOut(int64_t freeSpace, int64_t available) {
  const int64_t total = chart.header.totalDuration;
  fitted_.assign(static_cast<size_t>(count()) + 2, 0);
  int64_t spread = 0;  // running sum of the free space handed out so far
  for (int i = 1; i <= count() + 1; ++i) {
    const int k = i - 1;
    // Example: freeSpace 100 over a 1024 EDU measure gives an element of 256 EDU a share of 25.
    // Index 0 has duration 0, so the leading space gets a share only when its minimum step demands
    // it.
    int64_t share = total > 0 ? freeSpace * duration(k) / total : 0;
    // Shares stop once their running total reaches available; the minimum step below can still
    // raise a share past that cap.
    if (spread + share > available) share = available - spread;
    if (width(k) + share < minimumStep(k)) share = minimumStep(k) - width(k);
    spread += share;
    // fitted_[0] stays 0, so each position is the sum of all earlier widths and shares.
    fitted_[static_cast<size_t>(i)] = fitted_[static_cast<size_t>(k)] + width(k) + share;
  }
}

bool ChartWork::fit() {
  const int64_t available = int64_t(measureWidth) - kBarlineAllowance;
  const int64_t freeSpace = available - chart.header.totalWidth;
  auto fitsWith = [&](int64_t space) {
    layOut(space, available);
    return fitted(count() + 1) <= available;
  };
  if (fitsWith(freeSpace)) return true;
  // Zero free space is the lower bound of the search; if even that overflows, or there was no free
  // space to shrink, the last probe's layout stays in fitted_.
  if (freeSpace <= 0 || !fitsWith(0)) return false;
  bool timesInOrder = true;
  for (int i = 1; i <= count(); ++i) timesInOrder = timesInOrder && duration(i) >= 0;
  if (!timesInOrder) {
    // Out-of-order times make the barline position non-monotonic in the free space, so every
    // smaller amount is tried in turn.
    for (int64_t space = freeSpace - 1; space > 0; --space)
      if (fitsWith(space)) return true;
    return fitsWith(0);
  }
  // With the times in order, less free space never moves the barline right, so
  // the largest free space that fits is found by halving.
  int64_t fits = 0, tooMuch = freeSpace;
  // fits always fits (0 was checked above) and tooMuch never does.
  while (tooMuch - fits > 1) {
    const int64_t middle = fits + (tooMuch - fits) / 2;
    (fitsWith(middle) ? fits : tooMuch) = middle;
  }
  // The last probe may have failed, so the winning amount is laid out again.
  return fitsWith(fits);
}

void ChartWork::shift(int from, int64_t amount, bool withAllotment) {
  const int n = count();
  for (int i = std::max(from, 1); i <= n; ++i) chart.element(i).position = saturate32(chart.element(i).position + amount);
  // Ends from element from-1 move too, keeping the element before the first moved one joined to
  // it; with from = n+1 both loops are empty and only the barline moves.
  for (int i = std::max(from - 1, 1); i <= n - 1; ++i) chart.element(i).end = saturate32(chart.element(i).end + amount);
  chart.header.totalWidth = saturate32(chart.header.totalWidth + amount);
  if (withAllotment) chart.header.allotment = saturate32(chart.header.allotment + amount);
  closeAtBarline();
  measureWidth = saturate32(measureWidth + amount);
  fit();
}

void ChartWork::placeElement(int i, int64_t position) {
  chart.element(i).position = saturate32(position);
  if (i > 1) chart.element(i - 1).end = chart.element(i).position;
}

void ChartWork::closeAtBarline() {
  if (count() >= 1) chart.element(count()).end = chart.header.totalWidth;
}

}  // namespace commands::spacing
