#pragma once
// A beat chart being edited together with its measure's width, the values every
// spacing command derives from it, and the fitted positions.
//
// Indexes: 0 stands for the space before the first element (the leading space),
// 1..n for the elements, n+1 for the barline.
#include <cstdint>
#include <vector>

#include "commands/spacing/beat_chart.h"

namespace commands::spacing {

// Space the measure keeps free after the barline position when fitting.
inline constexpr int32_t kBarlineAllowance = 24;

int32_t saturate32(int64_t value);

class ChartWork {
 public:
  ChartWork();

  BeatChart chart;
  int32_t measureWidth = 0;  // EVPU, from and back to the measure record

  int count() const { return chart.count(); }

  // Time to the next element (to the measure end for the last); 0 for index 0.
  int64_t duration(int i) const;
  // Space the element occupies (end - position); index 0: the leading space.
  int64_t width(int i) const;
  // Distance of the next minimum position (the minimum width for the last); index 0:
  // the first minimum position.
  int64_t minimumStep(int i) const;

  // Fitted position of index 0..n+1 as computed by the last fit().
  int64_t fitted(int i) const { return fitted_[static_cast<size_t>(i)]; }
  int64_t fittedWidth(int i) const { return fitted(i + 1) - fitted(i); }

  // Lays the elements out inside the measure width: the free space (width minus
  // the allowance minus the chart's total width) is spread by duration, never
  // below an element's minimum step, with the largest free space (down to 0) at
  // which the barline fits. True when it fits; otherwise the layout without free
  // space is kept. The chart holds only its current elements (see
  // currentElementCount): leftovers are split off before a command works on it.
  bool fit();

  // Moves elements from..n (and the barline) by amount, with the measure width and,
  // when asked, the header's allotment; then fits again. from may be n+1 (the
  // barline alone).
  void shift(int from, int64_t amount, bool withAllotment);

  // Sets element i's position and keeps the previous element's end on it.
  void placeElement(int i, int64_t position);
  // Keeps the last element's end on the barline.
  void closeAtBarline();

 private:
  void layOut(int64_t freeSpace, int64_t available);

  std::vector<int64_t> fitted_;
};

}  // namespace commands::spacing
