// Exact decimal arithmetic over a 64-bit unit count, with 128-bit intermediates.
#include "base/decimal.h"

#include <cassert>
#include <cstdlib>

namespace court {
namespace {

// Computes on integer unit counts widened to 128 bits, so that sums, products and scaled quotients
// stay exact until digits have to be dropped. Values of different scales first meet at the larger
// one through align, and div_round does the rounding for the whole file. Where a result can
// outgrow 64 bits, fits64 is checked before from_units narrows it. The named methods return that
// overflow as an error, while the binary operators pass the same results through must, which
// aborts.
__extension__ typedef __int128 i128;

// 10^38 is the largest power of ten a signed 128-bit integer holds.
constexpr int kMaxPow = 38;

i128 pow10(int n) {
  i128 p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

i128 abs128(i128 v) { return v < 0 ? -v : v; }

// n / d rounded by `mode`; d != 0.
i128 div_round(i128 n, i128 d, Rounding mode) {
  i128 q = n / d;
  i128 r = n % d;
  if (r == 0) return q;
  // The sign comes from the operands because the quotient may be 0: for -1 / 3, q is 0, yet floor
  // must give -1.
  const int sign = ((n < 0) != (d < 0)) ? -1 : 1;
  switch (mode) {
    case Rounding::toward_zero:
      return q;
    case Rounding::floor:
      return sign < 0 ? q - 1 : q;
    case Rounding::ceil:
      return sign > 0 ? q + 1 : q;
    case Rounding::half_up:
    case Rounding::half_even: {
      const i128 twice = abs128(r) * 2;
      const i128 ad = abs128(d);
      // Comparing twice the remainder with the divisor finds a half without fractions. For 25 /
      // 10, twice is 10, a tie: half_even keeps the even 2 and half_up gives 3. For 35 / 10, both
      // give 4.
      if (twice > ad || (twice == ad && (mode == Rounding::half_up || (q % 2) != 0))) {
        return q + sign;
      }
      return q;
    }
  }
  return q;
}

bool fits64(i128 v) { return v >= INT64_MIN && v <= INT64_MAX; }

Error overflow() { return Error("decimal value out of range"); }

// Both values as unit counts at the larger of their scales.
struct Aligned {
  i128 a, b;
  int scale;
};
Aligned align(const Decimal& x, const Decimal& y) {
  const int s = x.scale() > y.scale() ? x.scale() : y.scale();
  // 2.5 and 2.50 become 250 and 250 at scale 2. The largest factor is 10^18, and 2^63 * 10^18 is
  // about 9.2 * 10^36, which fits in 128 bits.
  return {i128(x.units()) * pow10(s - x.scale()), i128(y.units()) * pow10(s - y.scale()), s};
}

Decimal must(Result<Decimal> r) {
  assert(r.ok() && "decimal overflow");
  // Keeps overflow fatal in builds where NDEBUG removes the assert.
  if (!r.ok()) std::abort();
  return r.value();
}

}  // namespace

Decimal Decimal::from_units(int64_t units, int scale) {
  assert(scale >= 0 && scale <= kMaxScale);
  Decimal d;
  d.units_ = units;
  d.scale_ = scale;
  return d;
}

Result<Decimal> Decimal::parse(std::string_view text) {
  auto fail = [&](size_t at, const std::string& msg) {
    return Error(msg, SourcePos{"", 1, static_cast<int>(at) + 1});
  };
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && text[i] == '-') {
    negative = true;
    ++i;
  }
  i128 units = 0;
  int scale = 0;
  size_t int_digits = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    units = units * 10 + (text[i] - '0');
    // Checked after every digit, so `units` stays far below the 128-bit limit however long the
    // text is.
    if (units > INT64_MAX) return fail(i, "number out of range");
    ++i;
    ++int_digits;
  }
  if (int_digits == 0) return fail(i, "expected a digit");
  if (i < text.size() && text[i] == '.') {
    ++i;
    size_t frac_digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      if (scale == kMaxScale) return fail(i, "too many decimal places");
      units = units * 10 + (text[i] - '0');
      if (units > INT64_MAX) return fail(i, "number out of range");
      ++scale;
      ++i;
      ++frac_digits;
    }
    if (frac_digits == 0) return fail(i, "expected a digit after the decimal point");
  }
  if (i != text.size()) return fail(i, "unexpected character in a number");
  return from_units(static_cast<int64_t>(negative ? -units : units), scale);
}

bool Decimal::is_integer() const { return units_ % static_cast<int64_t>(pow10(scale_)) == 0; }

std::string Decimal::to_string() const {
  const bool negative = units_ < 0;
  // Work on the magnitude as unsigned so INT64_MIN prints correctly.
  uint64_t mag = negative ? uint64_t(0) - uint64_t(units_) : uint64_t(units_);
  std::string digits = std::to_string(mag);
  if (scale_ > 0) {
    if (digits.size() <= static_cast<size_t>(scale_)) {
      // Pads with zeros until one digit stands before the point: 5 units at scale 2 become "005",
      // then "0.05".
      digits.insert(0, static_cast<size_t>(scale_) + 1 - digits.size(), '0');
    }
    digits.insert(digits.size() - static_cast<size_t>(scale_), 1, '.');
  }
  if (negative) digits.insert(0, 1, '-');
  return digits;
}

Result<Decimal> Decimal::add(const Decimal& other) const {
  Aligned al = align(*this, other);
  i128 sum = al.a + al.b;
  if (!fits64(sum)) return overflow();
  return from_units(static_cast<int64_t>(sum), al.scale);
}

Result<Decimal> Decimal::subtract(const Decimal& other) const { return add(-other); }

Result<Decimal> Decimal::multiply(const Decimal& other) const {
  i128 product = i128(units_) * i128(other.units_);
  int scale = scale_ + other.scale_;
  // Scales add up, so two factors of scale 10 give 20. The product is then divided by 10^2 to
  // return to 18 places, the one case where multiplying rounds.
  if (scale > kMaxScale) {
    product = div_round(product, pow10(scale - kMaxScale), Rounding::half_even);
    scale = kMaxScale;
  }
  if (!fits64(product)) return overflow();
  return from_units(static_cast<int64_t>(product), scale);
}

Result<Decimal> Decimal::divide(const Decimal& other, int places, Rounding mode) const {
  if (other.units_ == 0) return Error("division by zero");
  if (places < 0 || places > kMaxScale) return Error("bad number of decimal places");
  // this / other * 10^places = units * 10^(other.scale + places) / (other.units * 10^scale)
  const int up = other.scale_ + places;
  if (up > kMaxPow) return overflow();
  i128 n;
  // Unlike the other products here, this one can exceed 128 bits, so it is checked. For 1.00 / 3
  // at 2 places, n = 100 * 10^2 = 10000 and d = 3 * 10^2 = 300, giving 33 units, or 0.33.
  if (__builtin_mul_overflow(i128(units_), pow10(up), &n)) return overflow();
  i128 d = i128(other.units_) * pow10(scale_);
  i128 q = div_round(n, d, mode);
  if (!fits64(q)) return overflow();
  return from_units(static_cast<int64_t>(q), places);
}

Result<Decimal> Decimal::rounded(int places, Rounding mode) const {
  if (places < 0 || places > kMaxScale) return Error("bad number of decimal places");
  if (places >= scale_) {
    i128 u = i128(units_) * pow10(places - scale_);
    if (!fits64(u)) return overflow();
    return from_units(static_cast<int64_t>(u), places);
  }
  // Needs no range check: dividing by at least 10 leaves ample room for the one unit rounding may
  // add.
  return from_units(static_cast<int64_t>(div_round(units_, pow10(scale_ - places), mode)), places);
}

int64_t Decimal::to_integer(Rounding mode) const {
  return static_cast<int64_t>(div_round(units_, pow10(scale_), mode));
}

Decimal operator+(const Decimal& a, const Decimal& b) { return must(a.add(b)); }
Decimal operator-(const Decimal& a, const Decimal& b) { return must(a.subtract(b)); }
Decimal operator*(const Decimal& a, const Decimal& b) { return must(a.multiply(b)); }
Decimal Decimal::operator-() const {
  assert(units_ != INT64_MIN);
  return from_units(-units_, scale_);
}

bool operator==(const Decimal& a, const Decimal& b) {
  // Comparing at a common scale makes 2.5 equal 2.50, and the 128-bit counts mean a comparison
  // cannot overflow.
  Aligned al = align(a, b);
  return al.a == al.b;
}

std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) {
  Aligned al = align(a, b);
  if (al.a < al.b) return std::strong_ordering::less;
  if (al.a > al.b) return std::strong_ordering::greater;
  return std::strong_ordering::equal;
}

}  // namespace court
