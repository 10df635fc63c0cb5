// Timers and frame updates on the one script thread.
#include "engine/scheduler.h"

#include <algorithm>

namespace court::engine {

// Keeps one-shot timers, repeating timers and frame updates in one list and runs them from tick(),
// on the caller's thread. The interval tells them apart: 0 is once, above 0 repeats, -1 is an
// update. Ids only grow, so they settle ties between timers and mark what was made during the
// current tick.
Scheduler::Scheduler(const Clock& clock) : clock_(clock), last_tick_ms_(clock.now_ms()) {}

TimerId Scheduler::after(int64_t delay_ms, std::function<void()> fn) {
  TimerId id = next_id_++;
  entries_.push_back({id, clock_.now_ms() + std::max<int64_t>(0, delay_ms), 0, std::move(fn), {}});
  return id;
}

TimerId Scheduler::every(int64_t interval_ms, std::function<void()> fn) {
  TimerId id = next_id_++;
  // An interval of 0 would read as a one-shot and a negative one as a frame update.
  int64_t iv = std::max<int64_t>(1, interval_ms);
  entries_.push_back({id, clock_.now_ms() + iv, iv, std::move(fn), {}});
  return id;
}

TimerId Scheduler::on_update(std::function<void(int64_t)> fn) {
  TimerId id = next_id_++;
  entries_.push_back({id, 0, -1, {}, std::move(fn)});
  return id;
}

void Scheduler::cancel(TimerId id) {
  std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
}

bool Scheduler::active(TimerId id) const {
  return std::any_of(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
}

void Scheduler::tick() {
  const int64_t now = clock_.now_ms();
  const int64_t dt = now - last_tick_ms_;
  last_tick_ms_ = now;
  const TimerId first_new = next_id_;  // entries made during this tick wait for the next

  // Due timers, earliest first; ties in order of scheduling.
  for (;;) {
    const Entry* best = nullptr;
    for (const Entry& e : entries_) {
      if (e.interval_ms < 0 || e.id >= first_new || e.due_ms > now) continue;
      if (!best || e.due_ms < best->due_ms || (e.due_ms == best->due_ms && e.id < best->id)) best = &e;
    }
    if (!best) break;
    TimerId id = best->id;
    // A copy, because the callback may add or cancel entries, which would move or destroy the one
    // `best` points at.
    std::function<void()> fn = best->fn;
    if (best->interval_ms > 0) {
      // Runs once per tick; the next due time stays on its grid.
      auto it = std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
      it->due_ms += it->interval_ms;
      // Skips missed runs: due at 100 with interval 100 and now 350, the line above gives 200,
      // this one 350 + 100 - 50 = 400.
      if (it->due_ms <= now) it->due_ms = now + it->interval_ms - (now - it->due_ms) % it->interval_ms;
    } else {
      cancel(id);
    }
    fn();
  }

  std::vector<std::pair<TimerId, std::function<void(int64_t)>>> updates;
  for (const Entry& e : entries_) {
    if (e.interval_ms < 0 && e.id < first_new) updates.emplace_back(e.id, e.update);
  }
  for (auto& [id, fn] : updates) {
    // An update run earlier in this loop may have cancelled this one.
    if (active(id)) fn(dt);
  }
}

}  // namespace court::engine
