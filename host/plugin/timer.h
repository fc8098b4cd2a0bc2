#pragma once
// `TNow`: the plug-in's one timer, ticking every 500 ms on Finale's user-interface
// thread. Its first duty is building the product menu; later duties (batch jobs,
// continued runs) switch it on again when they need it.
#include <functional>

#include "platform/clock.h"

namespace host::plugin {

class TNow {
 public:
  static constexpr uint32_t kIntervalMs = 500;

  TNow(platform::Clock& clock, std::function<void()> onTick);
  ~TNow();
  TNow(const TNow&) = delete;
  TNow& operator=(const TNow&) = delete;

  // Starts ticking unless it ticks already; false when the clock has no timer left.
  bool enable();
  // Starts ticking at this interval, restarting a timer that ticks already.
  bool start(uint32_t intervalMs);
  void disable();
  bool enabled() const { return id_ != 0; }

 private:
  platform::Clock& clock_;
  std::function<void()> onTick_;
  platform::TimerId id_ = 0;
};

}  // namespace host::plugin
