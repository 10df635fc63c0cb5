// The seeded source is reproducible and stays in range.
#include <gtest/gtest.h>

#include "base/random.h"

namespace court {
namespace {

// Draws 1000 numbers from two equal seeds and one other: equal seeds must agree at each step, the
// other must differ at least once.
TEST(SeededRandom, SameSeedSameSequenceInRange) {
  SeededRandom a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 1000; ++i) {
    uint64_t x = a.below(10000);
    EXPECT_EQ(x, b.below(10000));
    EXPECT_LT(x, 10000u);
    if (x != c.below(10000)) differs = true;
  }
  EXPECT_TRUE(differs);
}

// Both sources return 0 for an empty range.
TEST(SeededRandom, EmptyRangeGivesZeroInsteadOfDividingByZero) {
  SeededRandom r(1);
  SecureRandom s;
  EXPECT_EQ(r.below(0), 0u);
  EXPECT_EQ(r.below(1), 0u);
  EXPECT_EQ(s.below(0), 0u);
}

}  // namespace
}  // namespace court
