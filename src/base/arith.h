// Integer arithmetic the standard library leaves out.
#pragma once

#include <cstdint>

namespace court {

// a / b rounded toward negative infinity (b != 0): the day of a second before 1970
// is the day before, not day 0.
constexpr int64_t floor_div(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace court
