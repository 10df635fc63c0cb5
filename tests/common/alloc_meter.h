// Counts what the test program allocates through operator new, so a test can bound
// the memory a call takes (its peak above the bytes held before it).
#pragma once

#include <cstddef>

namespace court::testing {

class AllocMeter {
 public:
  AllocMeter();  // starts measuring from the bytes held now
  // The most bytes held at once since construction, above those held at its start.
  size_t peak() const;

 private:
  size_t base_;
};

}  // namespace court::testing
