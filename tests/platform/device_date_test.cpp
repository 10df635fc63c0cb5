// The local date: the day per-day choices belong to, at the device's offset.
#include <gtest/gtest.h>

#include "platform/device_status.h"

namespace court::platform {
namespace {

TEST(LocalDate, FollowsTheOffsetAndTheCalendar) {
  struct Case {
    int64_t unix_seconds;
    int offset;
    const char* want;
  } cases[] = {
      {0, 0, "1970-01-01"},
      {1767225600, 0, "2026-01-01"},
      {1767225600 - 1, 0, "2025-12-31"},
      {1767225600 - 1, 60, "2026-01-01"},  // an hour east: already the new year
      {1767225600, -60, "2025-12-31"},
      {951782400, 0, "2000-02-29"},
      {-1, 0, "1969-12-31"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(date_text(local_date_at(c.unix_seconds, c.offset)), c.want) << c.unix_seconds << " " << c.offset;
  }
}

TEST(LocalDate, ParsesRealDaysOnly) {
  auto d = parse_date("2024-02-29");
  ASSERT_TRUE(d.has_value());
  EXPECT_EQ(date_text(*d), "2024-02-29");
  EXPECT_EQ(date_text(local_date_at(unix_seconds_of(*d, 480), 480)), "2024-02-29");
  for (const char* bad : {"2023-02-29", "2024-13-01", "2024-1-01", "2024-01-00", "20240101", "", "2024-01-01x"}) {
    EXPECT_FALSE(parse_date(bad).has_value()) << bad;
  }
}

}  // namespace
}  // namespace court::platform
