// Injected time sources: the system clock for the client, a manual clock for tests.
#pragma once

#include <cstdint>

namespace court {

// Milliseconds. `now_ms` is monotonic time for timers; `unix_seconds` is wall time.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual int64_t now_ms() const = 0;
  virtual int64_t unix_seconds() const = 0;
};

// The real clocks of the machine.
class SystemClock final : public Clock {
 public:
  int64_t now_ms() const override;
  int64_t unix_seconds() const override;
};

// A clock that moves only when told to; tests and scripted runs step it.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(int64_t start_ms = 0, int64_t unix_start = 1767225600)
      : now_(start_ms), unix_start_(unix_start) {}
  int64_t now_ms() const override { return now_; }
  int64_t unix_seconds() const override { return unix_start_ + now_ / 1000; }
  void advance_ms(int64_t ms) { now_ += ms; }
  void set_unix_seconds(int64_t s) { unix_start_ = s - now_ / 1000; }

 private:
  int64_t now_;
  int64_t unix_start_;
};

}  // namespace court
