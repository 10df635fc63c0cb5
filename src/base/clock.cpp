// The machine's clocks.
#include "base/clock.h"

#include <chrono>

namespace court {

// Timers read steady_clock, which wall-clock adjustments cannot turn back; unix_seconds reads
// system_clock. Both casts drop the fraction.
int64_t SystemClock::now_ms() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int64_t SystemClock::unix_seconds() const {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace court
