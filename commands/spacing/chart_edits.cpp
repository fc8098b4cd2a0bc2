#include "commands/spacing/chart_edits.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "host/records/layouts.h"

namespace commands::spacing {

SelectionBounds SelectionBounds::fromRegionRecord(std::span<const uint8_t> record) {
  namespace region = records::region;
  if (record.size() < region::kSize) return {};
  return SelectionBounds{region::firstMeasure.get(record.data()), region::startPosition.get(record.data()),
                         region::lastMeasure.get(record.data()), region::endPosition.get(record.data())};
}

namespace {

// Per-mille ratio of two distances; the largest integer when the second is empty.
int64_t ratio(int64_t before, int64_t after) {
  return after == 0 ? std::numeric_limits<int32_t>::max() : before * 1000 / after;
}

}  // namespace

int markExtraneousElements(ChartWork& work, int32_t tolerance, std::vector<char>& marks) {
  BeatChart& chart = work.chart;
  const int n = chart.count();
  marks.assign(static_cast<size_t>(n) + 1, 0);
  int lastKept = 1;
  int marked = 0;
  for (int i = 2; i <= n; ++i) {
    // The predecessor as loaded, even when it was marked itself: every element is
    // judged against its original neighbours.
    const ChartElement& before = chart.element(i - 1);
    const ChartElement& self = chart.element(i);
    const bool last = i == n;
    const int64_t nextTime = last ? chart.header.totalDuration : chart.element(i + 1).time;
    const int64_t nextPosition = last ? chart.header.totalWidth : chart.element(i + 1).position;
    const int64_t nextMinimum = last ? chart.header.minimumWidth : chart.element(i + 1).minimumPosition;
    const int64_t timeRatio = ratio(int64_t(self.time) - before.time, nextTime - self.time);
    const int64_t spaceRatio = ratio(int64_t(self.position) - before.position, nextPosition - self.position);
    const int64_t minimumRatio =
        nextMinimum == self.minimumPosition
            ? timeRatio
            : ratio(int64_t(self.minimumPosition) - before.minimumPosition, nextMinimum - self.minimumPosition);
    if (std::llabs(spaceRatio - timeRatio) <= tolerance && std::llabs(minimumRatio - timeRatio) <= tolerance) {
      marks[static_cast<size_t>(i)] = 1;
      ++marked;
      chart.element(lastKept).end = self.end;
    } else {
      lastKept = i;
    }
  }
  return marked;
}

void compressTowardsStart(ChartWork& work, int32_t percent) {
  BeatChart& chart = work.chart;
  const int n = chart.count();
  for (int i = 2; i <= n; ++i) work.placeElement(i, int64_t(chart.element(i).position) * (100 - percent) / 100);
  if (n >= 1 && int64_t(chart.element(n).end) < int64_t(chart.element(n).position) + 40) {
    const int32_t barlineBefore = chart.header.totalWidth;
    chart.element(n).end = saturate32(int64_t(chart.element(n).position) + 40);
    chart.header.totalWidth = chart.element(n).end;
    // The measure widens with its barline, as every other spacing edit keeps them in step.
    work.measureWidth = saturate32(int64_t(work.measureWidth) + chart.header.totalWidth - barlineBefore);
  }
}

void addSpace(ChartWork& work, const MakeLongerOptions& options, const SelectionBounds& selection, int32_t measure) {
  BeatChart& chart = work.chart;
  const int n = chart.count();
  int64_t amount = options.spaceToAdd;
  if (options.addAfter == AddAfter::End) {
    // Removing space never pulls the barline in front of the last element.
    const int64_t lowest = n >= 1 ? chart.element(n).position : 0;
    if (amount < 0) amount = std::max(amount, std::min<int64_t>(0, lowest - chart.header.totalWidth));
    chart.header.totalWidth = saturate32(chart.header.totalWidth + amount);
    // A lowest barline position below the measure start means nothing: it stops at 0.
    chart.header.minimumWidth = saturate32(std::max<int64_t>(0, int64_t(chart.header.minimumWidth) + amount));
    work.closeAtBarline();
  } else {
    // Space goes in front of element k: the first one, or the first one at or
    // after the selection's end when the selection ends in this measure.
    int k = 1;
    if (options.addAfter == AddAfter::Selection && selection.lastMeasure == measure) {
      k = n + 1;
      for (int j = 1; j <= n; ++j)
        if (chart.element(j).time >= selection.endPosition) {
          k = j;
          break;
        }
    }
    if (amount < 0) amount = std::max(amount, k == 1 ? -work.fitted(1) : work.fitted(k - 1) - work.fitted(k));
    for (int j = 1; j <= n; ++j) {
      ChartElement& element = chart.element(j);
      element.position = saturate32(work.fitted(j) + (j >= k ? amount : 0));
      element.end = saturate32(work.fitted(j + 1) + (j + 1 >= k ? amount : 0));
      element.minimumPosition = 1;
    }
    chart.header.totalWidth = saturate32(work.fitted(n + 1) + amount);
    chart.header.minimumWidth = 1;
  }
  work.measureWidth = saturate32(work.measureWidth + amount);
  chart.header.allotment = saturate32(chart.header.allotment + amount);
  work.fit();
}

void limitLeadingWhiteSpace(ChartWork& work, const LeadingWhiteOptions& options) {
  BeatChart& chart = work.chart;
  if (chart.count() == 0) return;
  const int32_t limit = options.limitInitialWhiteSpaceTo;
  {
    ChartElement& first = chart.element(1);
    if (first.minimumPosition > 0) {
      if (first.position < first.minimumPosition)
        first.position = std::min({first.minimumPosition, options.maximumMinimumPositionToAllow, limit});
      first.minimumPosition = 0;
    }
  }
  const int32_t leading = chart.element(1).position;
  if (options.alwaysSetToThisValue || limit < leading) work.shift(1, int64_t(limit) - leading, false);
  if (options.subtractFromInitialWhiteSpace > 0)
    work.shift(1, -int64_t(std::min(options.subtractFromInitialWhiteSpace, chart.element(1).position)), false);
}

void stretchSelection(ChartWork& work, int64_t amount, bool includeSpaceBetweenNotesAndBarlines,
                      const SelectionBounds& selection, int32_t measure) {
  BeatChart& chart = work.chart;
  const int n = chart.count();
  const int64_t leftTime = selection.firstMeasure == measure ? selection.startPosition : 0;
  const int64_t rightTime = selection.lastMeasure == measure ? selection.endPosition : chart.header.totalDuration;
  // Index 0 is the measure start (time 0); n+1 is the barline, the fall-back for j.
  auto timeAt = [&](int k) -> int64_t { return k == 0 ? 0 : chart.element(k).time; };
  int i = 0;
  while (i < n && chart.element(i + 1).time <= leftTime) ++i;
  int j = i;
  while (j <= n && timeAt(j) < rightTime) ++j;
  if (!includeSpaceBetweenNotesAndBarlines) {
    if (i == 0 && j > 1) i = 1;
    if (j > n && i < n) j = n;
  }
  if (j == i) return;
  const int64_t from = work.fitted(i);
  const int64_t to = work.fitted(j);
  const int64_t span = to - from;
  if (span <= 0) return;
  // Compressing by more than the stretched span would put later elements in front
  // of earlier ones.
  if (amount < 0 && (to + amount < 0 || span + amount < 0)) return;
  for (int k = 1; k <= n; ++k) {
    const int64_t p = work.fitted(k);
    const int64_t moved = k <= i ? p : k < j ? p + amount * (p - from) / span : p + amount;
    work.placeElement(k, moved);
    chart.element(k).minimumPosition = 0;
  }
  chart.header.minimumWidth = 1;
  chart.header.totalWidth = saturate32(work.fitted(n + 1) + amount);
  work.closeAtBarline();
  work.measureWidth = saturate32(work.measureWidth + amount);
}

}  // namespace commands::spacing
