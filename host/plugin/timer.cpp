/*
 * Wraps one platform clock timer whose callback runs onTick_. An id_ of 0 means not running. The
 * destructor stops the timer, so its callback, which captures this, never fires after the object
 * is destroyed.
 */
#include "host/plugin/timer.h"

namespace host::plugin {

TNow::TNow(platform::Clock& clock, std::function<void()> onTick) : clock_(clock), onTick_(std::move(onTick)) {}

TNow::~TNow() { disable(); }

bool TNow::enable() {
  // An existing timer is kept, so repeated calls never stack timers.
  if (id_ == 0) id_ = clock_.startTimer(kIntervalMs, [this] { onTick_(); });
  return id_ != 0;
}

bool TNow::start(uint32_t intervalMs) {
  disable();
  id_ = clock_.startTimer(intervalMs, [this] { onTick_(); });
  return id_ != 0;
}

void TNow::disable() {
  if (id_ != 0) clock_.stopTimer(id_);
  id_ = 0;
}

}  // namespace host::plugin
