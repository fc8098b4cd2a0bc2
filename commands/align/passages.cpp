/*
 * Finds where a passage ends by counting consecutive measures without dynamics.
 */
#include "commands/align/passages.h"

#include <algorithm>

namespace commands::align {

int32_t passageEnd(int32_t start, int32_t limit, int32_t restartAfter,
                   const std::function<bool(int32_t measure)>& hasDynamics) {
  const int32_t gap = std::max(restartAfter, 1);
  // Example: start 5, limit 7 and restartAfter 4 span only 3 measures, so the passage reaches the
  // limit unscanned.
  if (int64_t(limit) - start + 1 < gap) return limit;
  int32_t without = 0;
  for (int32_t measure = start; measure < limit; ++measure) {
    without = hasDynamics(measure) ? 0 : without + 1;
    if (without >= gap) return measure;
  }
  return limit;
}

}  // namespace commands::align
