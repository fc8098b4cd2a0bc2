/*
 * Tests the virtual clock, whose repeating timers fire only inside advance while tickCount and now
 * report the virtual time. Timers due at one moment fire in the order they were started, and
 * callbacks may stop or start timers during an advance. A zero interval runs at a shortest
 * interval, a nested advance throws std::logic_error, a null callback gets id 0, and tickCount
 * wraps at 32 bits while now keeps counting.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "simhost/system/virtual_clock.h"

namespace {

using simhost::VirtualClock;

// Each timer logs "<name>@<time>".
struct TickLog {
  VirtualClock& clock;
  std::vector<std::string> lines;
  std::function<void()> logger(const std::string& name) {
    // The time is read when the timer fires, not when the logger is made.
    return [this, name] { lines.push_back(name + "@" + std::to_string(clock.tickCount())); };
  }
};

TEST(VirtualClock, FiresDueTimersInOrderOfTimeThenOfStart) {
  VirtualClock clock;
  TickLog log{clock, {}};
  clock.startTimer(500, log.logger("A"));
  clock.startTimer(300, log.logger("B"));
  clock.startTimer(300, log.logger("C"));
  clock.advance(250);
  EXPECT_TRUE(log.lines.empty());
  // By 1000, B and C fire at 300, 600 and 900 in start order, A at 500 and 1000; a timer that
  // comes due during the first advance fires in the next one.
  clock.advance(750);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"B@300", "C@300", "A@500", "B@600", "C@600", "B@900", "C@900",
                                                 "A@1000"}));
  EXPECT_EQ(clock.tickCount(), 1000u);
}

TEST(VirtualClock, CallbacksMayStopAndStartTimers) {
  VirtualClock clock;
  TickLog log{clock, {}};
  platform::TimerId later = 0;
  platform::TimerId self = 0;
  int selfTicks = 0;
  // Stops itself on its second tick, and at 500 stops a timer due at the same moment.
  self = clock.startTimer(250, [&] {
    log.lines.push_back("self@" + std::to_string(clock.tickCount()));
    // The second tick comes at 500: stopping later there keeps it from firing although it is due
    // at that very moment.
    if (++selfTicks == 2) {
      clock.stopTimer(self);
      clock.stopTimer(later);
      // A one-shot started here fires within this advance.
      auto oneShot = std::make_shared<platform::TimerId>(0);
      *oneShot = clock.startTimer(50, [&, oneShot] {
        log.lines.push_back("once@" + std::to_string(clock.tickCount()));
        clock.stopTimer(*oneShot);
      });
    }
  });
  later = clock.startTimer(500, log.logger("later"));
  clock.advance(2000);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"self@250", "self@500", "once@550"}));
  // Each timer stopped itself or was stopped, so none runs after the advance.
  EXPECT_EQ(clock.runningTimers(), 0u);
}

TEST(VirtualClock, RefusesNestedAdvanceAndZeroIntervals) {
  VirtualClock clock;
  int ticks = 0;
  clock.startTimer(0, [&] { ++ticks; });  // runs at the shortest interval instead of spinning
  clock.advance(100);
  // 100 ticks of time give 10 firings of the zero-interval timer.
  EXPECT_EQ(ticks, 10);

  clock.startTimer(100, [&] { clock.advance(1); });
  // The timer at 100 calls advance from inside advance, which throws.
  EXPECT_THROW(clock.advance(100), std::logic_error);
  EXPECT_EQ(clock.startTimer(100, nullptr), 0);
}

TEST(VirtualClock, TickCountWrapsLikeWindows) {
  VirtualClock clock(0xFFFFFF00ull);
  clock.advance(0x200);
  // 0xFFFFFF00 plus 0x200 is 0x100000100; tickCount keeps its low 32 bits, 0x100, while now keeps
  // the full count.
  EXPECT_EQ(clock.tickCount(), 0x100u);
  EXPECT_EQ(clock.now(), 0x100000100ull);
}

}  // namespace
