/*
 * Keeps running height extents for expression lists: each object added is recorded, and a
 * non-follower's absolute height goes into the extents above or below the staff.
 */
#include "commands/align/expressions.h"

#include <algorithm>

namespace commands::align {

int64_t sortKeyOf(int32_t measure, int32_t position, int32_t measureDuration) {
  // A host never reports an empty measure; should one, the position counts as its start.
  const int64_t perMille = measureDuration > 0 ? int64_t(position) * 1000 / measureDuration : 0;
  // Example: position 480 of a 1920-EDU measure 7 gives 7000 + 250 = 7250.
  return int64_t(measure) * 1000 + perMille;
}

void SideExtents::add(int32_t height) {
  // With nothing counted yet, the first height sets both limits, so the zero defaults never take
  // part in the minimum or maximum.
  minimum = count ? std::min(minimum, height) : height;
  maximum = count ? std::max(maximum, height) : height;
  ++count;
  sum += height;
}

void SideExtents::add(const SideExtents& other) {
  if (other.empty()) return;
  minimum = count ? std::min(minimum, other.minimum) : other.minimum;
  maximum = count ? std::max(maximum, other.maximum) : other.maximum;
  count += other.count;
  sum += other.sum;
}

void TExpressions::add(TExpression& object) {
  items_.push_back(&object);
  if (!object.follower) extents_.side(object.above).add(object.absoluteHeight());
}

TExpression& TExpressions::adopt(std::unique_ptr<TExpression> object) {
  TExpression& added = *object;
  owned_.push_back(std::move(object));
  add(added);
  return added;
}

}  // namespace commands::align
