#pragma once
// Cutting a staff's measures into passages that are aligned each by itself: a
// passage ends after a run of measures without dynamics.
#include <cstdint>
#include <functional>

namespace commands::align {

// The last measure of the passage that starts at `start` and may reach `limit`.
// When the passage could hold at least `restartAfter` measures, its measures up to
// the one before `limit` are scanned: after `restartAfter` consecutive measures
// without dynamics the passage ends at the last of them.
int32_t passageEnd(int32_t start, int32_t limit, int32_t restartAfter,
                   const std::function<bool(int32_t measure)>& hasDynamics);

}  // namespace commands::align
