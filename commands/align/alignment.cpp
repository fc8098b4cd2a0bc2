/*
 * Aligns the collected objects of one passage. combineExtents merges the three lists' heights per
 * side. alignList then moves each non-follower to the height targetHeight derives from those
 * extents and records how far it moved. adjustFollowers shifts each follower by the movement of
 * its nearest non-follower. The movement field is the state they share, so followers must be
 * adjusted only after the lists they read from were aligned in the same pass.
 */
#include "commands/align/alignment.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "commands/align/staff_geometry.h"

namespace commands::align {

namespace {

// Collision limits apply only when the sides are aligned separately.
bool collisionAvoidance(const AlignOptions& o) { return o.avoidCollisions && o.alignSeparately; }

// Writes one list; returns how many objects were written.
int32_t alignList(TExpressions& list, const Extents& combined, const AlignOptions& options, int32_t defaultBelow) {
  const int32_t lowest = defaultBelow;
  int32_t written = 0;
  for (TExpression* object : list.items()) {
    // Reset first so skipped objects and followers report no movement; a follower whose nearest
    // neighbour is one of them is then left in place.
    object->movement = 0;
    if (object->follower) continue;
    if (!(object->above ? options.alignAbove : options.alignBelow)) continue;

    int32_t target = targetHeight(combined.side(object->above), object->above, options, defaultBelow,
                                  object->absoluteHeight());
    // Above targets are raised to at least kClearAboveHeight, and below targets are kept no higher
    // than the staff's default below height.
    if (collisionAvoidance(options))
      target = object->above ? std::max(target, kClearAboveHeight) : std::min(target, lowest);

    const int32_t before = object->verticalOffset();
    if (options.straightenSmartShapesOnly)
      object->straighten(options.align);
    else
      object->setVerticalOffset(target - object->referenceHeight);
    if (object->save()) ++written;
    // Taken from the object's offset after the write, so it is the change the object now holds.
    object->movement = object->verticalOffset() - before;
  }
  return written;
}

// The first aligned object of the list nearest to the sort key, or null.
TExpression* nearestLeader(const TExpressions& list, int64_t sortKey, int64_t& distance) {
  TExpression* best = nullptr;
  for (TExpression* object : list.items()) {
    if (object->follower) continue;
    const int64_t d = std::llabs(object->sortKey - sortKey);
    // The strict comparison keeps the first of equally distant objects; distance is written only
    // when an object is found.
    if (!best || d < distance) {
      best = object;
      distance = d;
    }
  }
  return best;
}

int32_t adjustFollowers(const TExpressions& followers, const std::array<const TExpressions*, 3>& candidates) {
  int32_t written = 0;
  for (TExpression* follower : followers.items()) {
    if (!follower->follower) continue;
    TExpression* winner = nullptr;
    int64_t winnerDistance = 0;
    for (const TExpressions* list : candidates) {
      if (!list) continue;
      int64_t distance = 0;
      TExpression* nearest = nearestLeader(*list, follower->sortKey, distance);
      // Earlier lists win ties: note-attached, then measure-attached, then shapes.
      if (nearest && (!winner || distance < winnerDistance)) {
        winner = nearest;
        winnerDistance = distance;
      }
    }
    if (!winner) continue;
    // The follower keeps its distance to the winning neighbour by moving the same amount; a winner
    // moved by -30 shifts a follower at offset 50 to 20.
    follower->setVerticalOffset(follower->verticalOffset() + winner->movement);
    if (follower->save()) ++written;
  }
  return written;
}

}  // namespace

Extents combineExtents(const TExpressions& noteAttached, const TExpressions& measureAttached,
                       const TExpressions& smartShapes, const AlignOptions& options) {
  Extents combined;
  for (bool above : {false, true}) {
    const std::array<const TExpressions*, 3> lists = {&noteAttached, &measureAttached, &smartShapes};
    const std::array<bool, 3> selected = {
        options.considerNoteAttached,
        options.considerMeasureAttached ||
            (options.considerMeasureAttachedIfNoNoteAttached && noteAttached.extents().side(above).empty()),
        options.considerHairpins,
    };
    SideExtents& side = combined.side(above);
    for (size_t i = 0; i < lists.size(); ++i)
      if (selected[i]) side.add(lists[i]->extents().side(above));
    // The second pass adds the selected lists again (which leaves minimum, maximum
    // and average as they are) and lets an unselected list fill a side still empty.
    for (size_t i = 0; i < lists.size(); ++i)
      if (selected[i] || side.empty()) side.add(lists[i]->extents().side(above));
  }
  return combined;
}

int32_t targetHeight(const SideExtents& side, bool above, const AlignOptions& options, int32_t defaultBelow,
                     int32_t current) {
  const int32_t move = options.moveVertically;
  // ToValue ignores the extents: with moveVertically 24 and defaultBelow -150, the target is -126.
  if (options.align == AlignMode::ToValue) return move + defaultBelow;
  // Nothing to align with: the object stays where it is.
  if (side.empty()) return current;
  switch (options.align) {
    // Heights below the staff are negative, so the nearest is the maximum. With move 12 and a
    // below side from -300 to -180, ToNearest gives -168 and ToFarthest gives -288.
    case AlignMode::ToNearest: return move + (above ? side.minimum : side.maximum);
    case AlignMode::ToFarthest: return move + (above ? side.maximum : side.minimum);
    case AlignMode::ToAverage:
    case AlignMode::ToValue: break;
  }
  return move + side.average();
}

AlignmentCounts alignPassage(TExpressions& noteAttached, TExpressions& measureAttached, TExpressions& smartShapes,
                             const AlignOptions& options, int32_t defaultBelow) {
  const Extents combined = combineExtents(noteAttached, measureAttached, smartShapes, options);
  // Smart shapes are written first so their movement is set before followers look at them.
  const bool shapesAligned = options.hairpins || options.customSmartShapes;
  AlignmentCounts counts;
  if (shapesAligned) counts.smartShapes = alignList(smartShapes, combined, options, defaultBelow);
  counts.expressions += alignList(noteAttached, combined, options, defaultBelow);
  counts.expressions += alignList(measureAttached, combined, options, defaultBelow);

  if (options.adjustOtherExpressions && !options.straightenSmartShapesOnly) {
    // Smart shapes not aligned in this pass are left out, because alignList never reset their
    // movement field here.
    const std::array<const TExpressions*, 3> candidates = {&noteAttached, &measureAttached,
                                                           shapesAligned ? &smartShapes : nullptr};
    // Only the note- and measure-attached lists are searched for followers; smart shapes are never
    // adjusted as followers.
    counts.followers += adjustFollowers(noteAttached, candidates);
    counts.followers += adjustFollowers(measureAttached, candidates);
  }
  return counts;
}

}  // namespace commands::align
