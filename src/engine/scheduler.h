// Timers and frame updates, run in turn on the one script thread.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "base/clock.h"

namespace court::engine {

using TimerId = uint64_t;

// Runs what is due each time tick() is called; nothing runs on its own. The
// clock is injected: tests step a ManualClock and tick.
class Scheduler {
 public:
  explicit Scheduler(const Clock& clock);

  // Runs `fn` once, `delay_ms` from now (0: on the next tick).
  TimerId after(int64_t delay_ms, std::function<void()> fn);
  // Runs `fn` every `interval_ms` (at least 1), first `interval_ms` from now.
  TimerId every(int64_t interval_ms, std::function<void()> fn);
  // Runs `fn(dt_ms)` on every tick, dt being the time since the previous tick.
  TimerId on_update(std::function<void(int64_t dt_ms)> fn);
  // Stops a timer or update; unknown or finished ids are ignored.
  void cancel(TimerId id);
  bool active(TimerId id) const;

  // Runs the due timers in order of due time (then of scheduling), each at most
  // once per tick, then every frame update. Callbacks may schedule and cancel.
  void tick();

  int64_t now_ms() const { return clock_.now_ms(); }
  const Clock& clock() const { return clock_; }

 private:
  struct Entry {
    TimerId id;
    int64_t due_ms;
    int64_t interval_ms;  // 0: once; -1: frame update
    std::function<void()> fn;
    std::function<void(int64_t)> update;
  };
  const Clock& clock_;
  TimerId next_id_ = 1;
  int64_t last_tick_ms_;
  std::vector<Entry> entries_;
};

}  // namespace court::engine
