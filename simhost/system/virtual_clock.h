#pragma once
// A clock that moves only when told to. advance(ms) walks virtual time from one
// due timer to the next and calls each at its due moment, in order of due time
// (timers due at the same moment in the order they were started). A timer
// callback may stop or start timers, its own included; a timer started by a
// callback fires within the same advance when it falls due before its end.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "platform/clock.h"

namespace simhost {

class VirtualClock : public platform::Clock {
 public:
  // Shortest interval a timer runs at, as on Windows; a shorter one is raised to it.
  static constexpr uint32_t kMinimumIntervalMs = 10;

  explicit VirtualClock(uint64_t startMs = 0) : now_(startMs) {}

  uint32_t tickCount() override { return static_cast<uint32_t>(now_); }
  platform::TimerId startTimer(uint32_t intervalMs, std::function<void()> tick) override;
  void stopTimer(platform::TimerId id) override;

  // Moves time forward by `ms`, firing every timer that falls due on the way;
  // `afterEachTick` runs after every callback (the host pumps its messages there).
  // Throws std::logic_error when called from inside a timer callback.
  void advance(uint64_t ms, const std::function<void()>& afterEachTick = {});

  uint64_t now() const { return now_; }
  bool isRunning(platform::TimerId id) const { return timers_.count(id) != 0; }
  size_t runningTimers() const { return timers_.size(); }

 private:
  struct Timer {
    uint32_t intervalMs = 0;
    uint64_t due = 0;
    std::shared_ptr<std::function<void()>> tick;  // shared: a callback may stop its own timer
  };
  std::map<platform::TimerId, Timer> timers_;
  uint64_t now_ = 0;
  platform::TimerId nextId_ = 1;
  bool advancing_ = false;
};

}  // namespace simhost
