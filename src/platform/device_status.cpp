// The device-status stand-in and the clock text of the status strip.
#include "platform/device_status.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "base/arith.h"

namespace court::platform {

// Turns Unix seconds and an offset in minutes into local times and dates, and dates into text and
// back. Dates pass through a count of days since 1970-01-01: local_date_at divides the shifted
// seconds into such a count and civil_from_days names the day, while unix_seconds_of goes the
// other way. parse_date runs a date through both conversions to refuse days that do not exist.
std::string_view network_name(NetworkKind kind) {
  switch (kind) {
    case NetworkKind::wifi: return "wifi";
    case NetworkKind::cellular: return "cellular";
    case NetworkKind::none: break;
  }
  return "none";
}

LocalTime local_time_at(int64_t unix_seconds, int utc_offset_minutes) {
  constexpr int64_t kDay = 24 * 60;
  // Division rounds toward zero, so a negative remainder takes off one more minute: second -1 is
  // minute -1, which the next line brings to 1439, or 23:59 at offset 0.
  int64_t minutes = unix_seconds / 60 - (unix_seconds % 60 < 0 ? 1 : 0) + utc_offset_minutes;
  int64_t of_day = ((minutes % kDay) + kDay) % kDay;
  return {static_cast<int>(of_day / 60), static_cast<int>(of_day % 60)};
}

namespace {

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian calendar).
int64_t days_from_civil(int64_t y, unsigned m, unsigned d) {
  // January and February count with the year before, which puts the leap day at the very end of a
  // counted year.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Days since 1 March: that day gives 0, and 1 April gives (153 + 2) / 5 = 31.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

LocalDate civil_from_days(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Leap days come out before the division by 365: day 1460, a 29 February, gives 1459 / 365 = 3
  // and stays in year 3 instead of opening year 4.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return {static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

}  // namespace

LocalDate local_date_at(int64_t unix_seconds, int utc_offset_minutes) {
  int64_t local = unix_seconds + static_cast<int64_t>(utc_offset_minutes) * 60;
  return civil_from_days(floor_div(local, 86400));
}

std::string date_text(LocalDate d) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
  return buf;
}

std::optional<LocalDate> parse_date(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  auto number = [&](size_t at, size_t n) -> int {
    int v = 0;
    for (size_t i = at; i < at + n; ++i) {
      // The -1 for a character that is no digit fails the range check below, for year, month and
      // day alike.
      if (text[i] < '0' || text[i] > '9') return -1;
      v = v * 10 + (text[i] - '0');
    }
    return v;
  };
  LocalDate d{number(0, 4), number(5, 2), number(8, 2)};
  if (d.year < 0 || d.month < 1 || d.month > 12 || d.day < 1) return std::nullopt;
  // A day that does not exist (2023-02-29) comes back as another date.
  if (civil_from_days(days_from_civil(d.year, d.month, d.day)) != d) return std::nullopt;
  return d;
}

int64_t unix_seconds_of(LocalDate d, int utc_offset_minutes) {
  return days_from_civil(d.year, static_cast<unsigned>(d.month), static_cast<unsigned>(d.day)) * 86400 -
         static_cast<int64_t>(utc_offset_minutes) * 60;
}

std::string clock_text(LocalTime t) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d:%02d", std::clamp(t.hour, 0, 23), std::clamp(t.minute, 0, 59));
  return buf;
}

void StandInDeviceStatus::set_battery(std::optional<double> fraction) {
  // A NaN would pass through clamp unchanged, so it becomes "no reading" first.
  if (fraction && !std::isfinite(*fraction)) fraction.reset();
  battery_ = fraction ? std::optional<double>(std::clamp(*fraction, 0.0, 1.0)) : std::nullopt;
}

int system_utc_offset_minutes(int64_t unix_seconds) {
  std::time_t t = static_cast<std::time_t>(unix_seconds);
  std::tm local{};
  if (!localtime_r(&t, &local)) return 0;
  return static_cast<int>(local.tm_gmtoff / 60);
}

}  // namespace court::platform
