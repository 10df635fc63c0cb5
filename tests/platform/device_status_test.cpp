// The device-status stand-in: local time at an offset, the strip's clock text,
// battery readings.
#include <gtest/gtest.h>

#include <cmath>

#include "base/clock.h"
#include "platform/device_status.h"

namespace court::platform {
namespace {

TEST(DeviceStatus, LocalTimeAtAnOffset) {
  struct Case {
    int64_t unix_seconds;
    int offset_minutes;
    LocalTime want;
  };
  // Whole days leave the time of day unchanged, so the expected values follow from the remainder
  // alone: 9 × 3600 + 5 × 60 + 59 seconds is 9:05, with the seconds dropped.
  constexpr int64_t kDay = 86400;
  const Case cases[] = {
      {kDay * 100 + 9 * 3600 + 5 * 60 + 59, 0, {9, 5}},
      {kDay * 100 - 60, 0, {23, 59}},
      {kDay * 100, 0, {0, 0}},
      {kDay * 100 + 16 * 3600, 8 * 60, {0, 0}},       // UTC+8 passes midnight
      {kDay * 100 + 30 * 60, -60, {23, 30}},          // UTC-1 is still the day before
      {kDay * 100 + 3600, 5 * 60 + 45, {6, 45}},      // a quarter-hour zone
      {-30, 0, {23, 59}},                             // before 1970 rounds down, not up
  };
  for (const Case& c : cases) {
    EXPECT_EQ(local_time_at(c.unix_seconds, c.offset_minutes), c.want) << c.unix_seconds << " " << c.offset_minutes;
  }
}

TEST(DeviceStatus, ClockTextIsTwoDigitHourAndMinute) {
  EXPECT_EQ(clock_text({9, 5}), "09:05");
  EXPECT_EQ(clock_text({23, 59}), "23:59");
  EXPECT_EQ(clock_text({0, 0}), "00:00");
}

TEST(DeviceStatus, TheStandInFollowsItsClockAndHoldsWhatWasSet) {
  // Starts one minute before midnight, so advancing 60000 ms must wrap the hour to 0.
  ManualClock clock(0, 86400 * 100 - 60);
  StandInDeviceStatus status(clock);
  EXPECT_EQ(status.local_time(), (LocalTime{23, 59}));
  clock.advance_ms(60000);
  EXPECT_EQ(status.local_time(), (LocalTime{0, 0}));
  EXPECT_EQ(status.network(), NetworkKind::wifi);
  EXPECT_EQ(status.battery(), 1.0);
  status.set_network(NetworkKind::cellular);
  EXPECT_EQ(status.network(), NetworkKind::cellular);
  status.set_battery(0.5);
  EXPECT_EQ(status.battery(), 0.5);
  // Readings outside 0 to 1 are held to the nearest end: 1.7 becomes 1.0 and -0.2 becomes 0.0.
  status.set_battery(1.7);
  EXPECT_EQ(status.battery(), 1.0);
  status.set_battery(-0.2);
  EXPECT_EQ(status.battery(), 0.0);
  // NaN compares false with both limits, so it needs its own handling apart from the range.
  status.set_battery(std::nan(""));
  EXPECT_FALSE(status.battery().has_value()) << "no number is no reading";
  status.set_battery(std::nullopt);
  EXPECT_FALSE(status.battery().has_value());
}

}  // namespace
}  // namespace court::platform
