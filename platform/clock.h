#pragma once
// Time and timers. On Windows these are the tick count and window timers; the
// replacement host drives them from a virtual clock.
#include <cstdint>
#include <functional>

namespace platform {

using TimerId = int32_t;

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since an arbitrary start.
  virtual uint32_t tickCount() = 0;
  // Calls `tick` every `intervalMs` milliseconds until the timer is stopped.
  // Returns 0 when no timer could be created.
  virtual TimerId startTimer(uint32_t intervalMs, std::function<void()> tick) = 0;
  virtual void stopTimer(TimerId id) = 0;
};

}  // namespace platform
