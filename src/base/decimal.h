// Exact decimal numbers for number strings and decimals in notations ("0.86", "14.99").
//
// A Decimal is an integer count of units at a scale (value = units / 10^scale), so
// "0.86" * 5 is exactly "4.30" and 0.1 + 0.2 == 0.3. No binary floating point is
// used anywhere. Equality and ordering compare values ("2.5" == "2.50"); the scale
// a number was written with is kept, so to_string() gives it back as written.
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.h"

namespace court {

// How a value is brought to fewer decimal places.
enum class Rounding {
  toward_zero,  // drop the extra digits: 2.7 -> 2, -2.7 -> -2
  floor,        // toward minus infinity: -2.1 -> -3
  ceil,         // toward plus infinity: 2.1 -> 3
  half_up,      // nearest, halves away from zero: 2.5 -> 3, -2.5 -> -3
  half_even,    // nearest, halves to the even neighbour: 2.5 -> 2, 3.5 -> 4
};

class Decimal {
 public:
  // The most decimal places a Decimal holds.
  static constexpr int kMaxScale = 18;

  Decimal() = default;
  // A whole number (scale 0).
  explicit Decimal(int64_t integer) : units_(integer) {}
  // units / 10^scale; scale in 0..kMaxScale.
  static Decimal from_units(int64_t units, int scale);

  // Reads "-?digits(.digits)?": no plus sign, no exponent, no leading or trailing
  // point, no spaces. The error names the offending character's column (1-based).
  static Result<Decimal> parse(std::string_view text);

  int64_t units() const { return units_; }
  int scale() const { return scale_; }
  bool is_integer() const;  // no fractional part (2.00 is an integer)

  // The number as written: the digits at its own scale ("2.50", "-0.5", "14").
  std::string to_string() const;

  // Arithmetic that reports overflow of the 64-bit unit count as an error.
  Result<Decimal> add(const Decimal& other) const;
  Result<Decimal> subtract(const Decimal& other) const;
  Result<Decimal> multiply(const Decimal& other) const;
  // this / other rounded to `places` decimal places; division by zero is an error.
  Result<Decimal> divide(const Decimal& other, int places, Rounding mode) const;

  // The same value at `places` decimal places (fewer digits round by `mode`,
  // more append zeros). Fails only if the unit count would overflow.
  Result<Decimal> rounded(int places, Rounding mode) const;
  // The value as a whole number, rounded by `mode`.
  int64_t to_integer(Rounding mode) const;

  // Operators for values known to be small (table data); they assert on overflow.
  friend Decimal operator+(const Decimal& a, const Decimal& b);
  friend Decimal operator-(const Decimal& a, const Decimal& b);
  friend Decimal operator*(const Decimal& a, const Decimal& b);
  Decimal operator-() const;

  friend bool operator==(const Decimal& a, const Decimal& b);
  friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b);

 private:
  int64_t units_ = 0;
  int scale_ = 0;
};

}  // namespace court
