// The device-status stand-in and the clock text of the status strip.
#include "platform/device_status.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace court::platform {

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
  int64_t minutes = unix_seconds / 60 - (unix_seconds % 60 < 0 ? 1 : 0) + utc_offset_minutes;
  int64_t of_day = ((minutes % kDay) + kDay) % kDay;
  return {static_cast<int>(of_day / 60), static_cast<int>(of_day % 60)};
}

std::string clock_text(LocalTime t) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d:%02d", std::clamp(t.hour, 0, 23), std::clamp(t.minute, 0, 59));
  return buf;
}

void StandInDeviceStatus::set_battery(std::optional<double> fraction) {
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
