#include "simhost/system/virtual_clock.h"

#include <algorithm>
#include <stdexcept>

namespace simhost {

platform::TimerId VirtualClock::startTimer(uint32_t intervalMs, std::function<void()> tick) {
  if (!tick) return 0;
  const uint32_t interval = std::max(intervalMs, kMinimumIntervalMs);
  const platform::TimerId id = nextId_++;
  timers_[id] = Timer{interval, now_ + interval, std::make_shared<std::function<void()>>(std::move(tick))};
  return id;
}

void VirtualClock::stopTimer(platform::TimerId id) { timers_.erase(id); }

void VirtualClock::advance(uint64_t ms, const std::function<void()>& afterEachTick) {
  if (advancing_) throw std::logic_error("VirtualClock::advance called from inside a timer callback");
  advancing_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{advancing_};

  const uint64_t end = now_ + ms;
  for (;;) {
    // The earliest due timer; ids grow with start order, so the first of equal
    // due times is the one started first.
    auto next = timers_.end();
    for (auto it = timers_.begin(); it != timers_.end(); ++it)
      if (it->second.due <= end && (next == timers_.end() || it->second.due < next->second.due)) next = it;
    if (next == timers_.end()) break;

    now_ = next->second.due;
    next->second.due = now_ + next->second.intervalMs;
    const auto tick = next->second.tick;  // keeps the callback alive if it stops its own timer
    (*tick)();
    if (afterEachTick) afterEachTick();
  }
  now_ = end;
}

}  // namespace simhost
