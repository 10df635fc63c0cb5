// Timers and frame updates run in turn as the clock is stepped.
#include <gtest/gtest.h>

#include <string>

#include "base/clock.h"
#include "engine/scheduler.h"

namespace court::engine {
namespace {

TEST(Scheduler, RunsDueTimersInOrderThenUpdates) {
  ManualClock clock;
  Scheduler s(clock);
  std::string log;
  s.after(300, [&] { log += "b"; });
  s.after(100, [&] { log += "a"; });
  TimerId every = s.every(100, [&] { log += "e"; });
  s.on_update([&](int64_t dt) { log += "u" + std::to_string(dt); });
  TimerId gone = s.after(50, [&] { log += "x"; });
  s.cancel(gone);
  EXPECT_FALSE(s.active(gone));

  s.tick();
  EXPECT_EQ(log, "u0");
  log.clear();
  clock.advance_ms(100);
  s.tick();
  EXPECT_EQ(log, "aeu100");  // equal due times run in order of scheduling
  log.clear();
  clock.advance_ms(250);  // 350: the repeating timer runs once per tick, stays on its grid
  s.tick();
  EXPECT_EQ(log, "ebu250");
  log.clear();
  clock.advance_ms(50);  // 400
  s.tick();
  EXPECT_EQ(log, "eu50");
  s.cancel(every);
  log.clear();
  clock.advance_ms(1000);
  s.tick();
  EXPECT_EQ(log, "u1000");
}

TEST(Scheduler, CallbacksMayScheduleAndCancel) {
  ManualClock clock;
  Scheduler s(clock);
  std::string log;
  TimerId later = 0;
  s.after(0, [&] {
    log += "1";
    s.after(0, [&] { log += "2"; });  // waits for the next tick
    s.cancel(later);
  });
  later = s.after(0, [&] { log += "never"; });
  TimerId self = 0;
  self = s.on_update([&](int64_t) {
    log += "u";
    s.cancel(self);
  });
  s.tick();
  EXPECT_EQ(log, "1u");
  s.tick();
  EXPECT_EQ(log, "1u2");
}

}  // namespace
}  // namespace court::engine
