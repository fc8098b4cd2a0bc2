#pragma once
// Aligning one passage of one staff once its objects are collected: the combined
// extents of the three lists, the target heights, and the followers that move with
// their nearest aligned neighbour. Works on TExpression only, so it needs no host.
#include <cstdint>

#include "commands/align/align_options.h"
#include "commands/align/expressions.h"

namespace commands::align {

// The heights the targets are taken from, side by side. A list takes part when it
// is selected for positioning; a side that no selected list fills takes the first
// list (note-attached, measure-attached, smart shapes) that has anything there.
Extents combineExtents(const TExpressions& noteAttached, const TExpressions& measureAttached,
                       const TExpressions& smartShapes, const AlignOptions& options);

// The height an object on one side is moved to (before collision avoidance).
// `current` is the object's own absolute height, kept when the combined side is
// empty and the mode takes its target from there. `defaultBelow` is the staff's
// default height below it, D (defaultBelowHeight).
int32_t targetHeight(const SideExtents& side, bool above, const AlignOptions& options, int32_t defaultBelow,
                     int32_t current);

struct AlignmentCounts {
  int32_t smartShapes = 0;  // smart shapes written
  int32_t expressions = 0;  // aligned expressions written
  int32_t followers = 0;    // followers written
};

// Aligns the passage: smart shapes (when hairpins or custom shapes are chosen),
// then note-attached and measure-attached expressions, then the followers.
// `options` must already have "align above/below separately" settled for the run;
// `defaultBelow` is the staff's D.
AlignmentCounts alignPassage(TExpressions& noteAttached, TExpressions& measureAttached, TExpressions& smartShapes,
                             const AlignOptions& options, int32_t defaultBelow);

}  // namespace commands::align
