#pragma once
// The chart edits of the spacing commands other than proportionality. Each works
// on a chart that has just been fitted (ChartWork::fit) and leaves the measure
// width in step with the barline it moves.
#include <cstdint>
#include <span>
#include <vector>

#include "commands/spacing/chart_work.h"
#include "commands/spacing/spacing_options.h"

namespace commands::spacing {

// The part of the document the command runs on, as far as spacing needs it.
struct SelectionBounds {
  int32_t firstMeasure = 0;
  int32_t startPosition = 0;  // EDU inside the first measure
  int32_t lastMeasure = 0;
  int32_t endPosition = 0;    // EDU inside the last measure

  // From a 20-byte region record; all zero when the record is shorter.
  static SelectionBounds fromRegionRecord(std::span<const uint8_t> record);
};

// 102: marks every element i (2..n) that lies on the proportional line between its
// loaded predecessor and its successor (or the barline) in time, position and
// minimum position, within the tolerance in per mille. The kept element before a
// marked one takes over its end. marks is indexed 0..n. Returns how many were marked.
int markExtraneousElements(ChartWork& work, int32_t maximumDeviationPerThousand, std::vector<char>& marks);

// 103: pulls elements 2..n towards the measure start by the percentage, leaving the
// barline where it is (at least 40 EVPU after the last element).
void compressTowardsStart(ChartWork& work, int32_t percent);

// 104: adds (or removes) space at the beginning, after the selection's end in
// this measure, or before the barline.
void addSpace(ChartWork& work, const MakeLongerOptions& options, const SelectionBounds& selection, int32_t measure);

// 107: limits, sets or reduces the space before the first element.
void limitLeadingWhiteSpace(ChartWork& work, const LeadingWhiteOptions& options);

// 118/119: stretches the selected part of the measure by amount EVPU (negative:
// compresses), moving later elements by the full amount.
void stretchSelection(ChartWork& work, int64_t amount, bool includeSpaceBetweenNotesAndBarlines,
                      const SelectionBounds& selection, int32_t measure);

}  // namespace commands::spacing
