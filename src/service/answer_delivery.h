// Delivery of an answer on the scheduler, with the timeout the client sees.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "engine/scheduler.h"
#include "service/game_service.h"

namespace court::service {

// Hands `answer` to `done` after `answer_in_ms`, or Reason::timeout after
// `timeout_ms` if that comes first; `done` runs exactly once, always on a later
// scheduler tick, never inside the request call. A timer still pending when the
// scheduler is destroyed never runs.
template <class T>
void deliver(engine::Scheduler& scheduler, int64_t answer_in_ms, int64_t timeout_ms, Answer<T> answer,
             Callback<T> done) {
  struct Pending {
    Callback<T> done;
    bool answered = false;
    void finish(const Answer<T>& a) {
      if (answered) return;
      answered = true;
      done(a);
    }
  };
  auto pending = std::make_shared<Pending>();
  pending->done = std::move(done);
  if (answer_in_ms < timeout_ms) {
    engine::TimerId late = scheduler.after(timeout_ms, [pending] { pending->finish(Reason::timeout); });
    scheduler.after(answer_in_ms, [pending, late, &scheduler, answer = std::move(answer)] {
      scheduler.cancel(late);
      pending->finish(answer);
    });
  } else {
    scheduler.after(timeout_ms, [pending] { pending->finish(Reason::timeout); });
  }
}

}  // namespace court::service
