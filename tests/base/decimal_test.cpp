// Exact decimals: parsing as written, exact arithmetic, comparison and rounding.
#include "base/decimal.h"

#include <gtest/gtest.h>

namespace court {
namespace {

// Checks that decimals keep their written digits and that arithmetic, comparison and rounding work
// on exact values. Most tests build operands through this helper, which reports unreadable text as
// a failure and carries on with a default Decimal, so it suits valid literals only. Tests of bad
// input call parse directly and inspect the error.
Decimal D(std::string_view s) {
  auto d = Decimal::parse(s);
  EXPECT_TRUE(d.ok()) << s;
  return d.ok() ? *d : Decimal();
}

TEST(Decimal, ParsesAndPrintsAsWritten) {
  for (const char* s : {"0", "5", "-12", "0.86", "14.99", "2.50", "-0.5", "737.5", "007"}) {
    SCOPED_TRACE(s);
    auto d = Decimal::parse(s);
    ASSERT_TRUE(d.ok());
    // Trailing zeros survive, as in "2.50", but leading ones do not: "007" prints as "7".
    EXPECT_EQ(d->to_string(), std::string(s) == "007" ? "7" : s);
  }
}

TEST(Decimal, RejectsWhatIsNotANumberString) {
  struct Case {
    const char* text;
    int column;
  };
  // Columns count from 1 and point at the first character that cannot be accepted, or just past
  // the end when something is missing, as for "-" and "5.". Twenty nines fail at the 19th, where
  // the value passes INT64_MAX. The last case fails at its 19th decimal place.
  const Case cases[] = {
      {"", 1}, {"-", 2}, {"+1", 1}, {".5", 1}, {"5.", 3}, {"1e5", 2}, {"1.5.2", 4},
      {" 1", 1}, {"1 ", 2}, {"99999999999999999999", 19}, {"0.1234567890123456789", 21},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto d = Decimal::parse(c.text);
    ASSERT_FALSE(d.ok());
    EXPECT_EQ(d.error().pos.column, c.column);
  }
}

TEST(Decimal, ArithmeticIsExact) {
  EXPECT_EQ(D("0.1") + D("0.2"), D("0.3"));
  // Compared as text to pin the scale: two places times none keeps two, hence "4.30" and not
  // "4.3".
  EXPECT_EQ((D("0.86") * D("5")).to_string(), "4.30");
  EXPECT_EQ((D("14.99") * D("3")).to_string(), "44.97");
  EXPECT_EQ((D("2.5") + D("14.99")).to_string(), "17.49");
  EXPECT_EQ((D("0.2") - D("0.86")).to_string(), "-0.66");
  EXPECT_EQ((D("1.72") * D("1000")).to_integer(Rounding::toward_zero), 1720);
  EXPECT_EQ(D("8.0") * Decimal(125), Decimal(1000));
}

TEST(Decimal, ComparesByValue) {
  EXPECT_EQ(D("2.5"), D("2.50"));
  EXPECT_LT(D("0.86"), D("14.99"));
  EXPECT_GT(D("-0.5"), D("-1"));
  EXPECT_LT(D("2.49"), D("2.5"));
  EXPECT_TRUE(D("2.00").is_integer());
  EXPECT_FALSE(D("2.01").is_integer());
}

TEST(Decimal, Rounds) {
  struct Case {
    const char* value;
    Rounding mode;
    int places;
    const char* expected;
  };
  // Half_up moves ties away from zero, so -2.5 becomes -3. Half_even picks the even neighbour: 2.5
  // gives 2, 3.5 gives 4. Asking for more places pads, so 1.5 becomes "1.50".
  const Case cases[] = {
      {"2.5", Rounding::half_up, 0, "3"},      {"-2.5", Rounding::half_up, 0, "-3"},
      {"2.5", Rounding::half_even, 0, "2"},    {"3.5", Rounding::half_even, 0, "4"},
      {"2.7", Rounding::toward_zero, 0, "2"},  {"-2.7", Rounding::toward_zero, 0, "-2"},
      {"-2.1", Rounding::floor, 0, "-3"},      {"2.1", Rounding::ceil, 0, "3"},
      {"14.995", Rounding::half_up, 2, "15.00"}, {"1.5", Rounding::floor, 2, "1.50"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    auto r = D(c.value).rounded(c.places, c.mode);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r->to_string(), c.expected);
  }
  EXPECT_EQ(D("-2.5").to_integer(Rounding::half_even), -2);
}

TEST(Decimal, DividesAndReportsFaults) {
  auto q = Decimal(1000).divide(Decimal(10000), 2, Rounding::half_up);
  ASSERT_TRUE(q.ok());
  EXPECT_EQ(q->to_string(), "0.10");
  auto third = Decimal(1).divide(Decimal(3), 4, Rounding::half_up);
  ASSERT_TRUE(third.ok());
  EXPECT_EQ(third->to_string(), "0.3333");
  // Division by zero and overflow come back as failed results.
  EXPECT_FALSE(Decimal(1).divide(Decimal(0), 2, Rounding::half_up).ok());
  EXPECT_FALSE(Decimal(INT64_MAX).add(Decimal(1)).ok());
  EXPECT_FALSE(Decimal(INT64_MAX).multiply(Decimal(2)).ok());
}

}  // namespace
}  // namespace court
