// The most heap a stretch of code holds at once: what a hostile input costs, measured
// by the allocator rather than guessed from time.
#pragma once

#include <cstddef>

namespace court::testing {

// Counts from construction to peak(); one at a time, on the one test thread.
class PeakMemory {
 public:
  PeakMemory();
  ~PeakMemory();
  PeakMemory(const PeakMemory&) = delete;
  PeakMemory& operator=(const PeakMemory&) = delete;
  // The most bytes held at once, above what was held when counting began.
  size_t peak() const;
};

}  // namespace court::testing
