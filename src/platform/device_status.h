// Device status for the main screen's status strip: local time, battery charge and
// network kind. The stand-in here is set by tests and by the command.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/clock.h"

namespace court::platform {

enum class NetworkKind { none, wifi, cellular };

// "none", "wifi", "cellular".
std::string_view network_name(NetworkKind kind);

struct LocalTime {
  int hour = 0;    // 0..23
  int minute = 0;  // 0..59
  friend bool operator==(const LocalTime&, const LocalTime&) = default;
};

// The wall-clock time of `unix_seconds` at `utc_offset_minutes` east of UTC.
LocalTime local_time_at(int64_t unix_seconds, int utc_offset_minutes);

// Two-digit hour and minute with a colon: "09:05", "23:59", "00:00".
std::string clock_text(LocalTime t);

struct LocalDate {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  friend bool operator==(const LocalDate&, const LocalDate&) = default;
};

// The calendar date of `unix_seconds` at `utc_offset_minutes` east of UTC.
LocalDate local_date_at(int64_t unix_seconds, int utc_offset_minutes);
// "2024-03-09".
std::string date_text(LocalDate d);
// The date of a "YYYY-MM-DD" text (a real day of the calendar), or nullopt.
std::optional<LocalDate> parse_date(std::string_view text);
// The Unix seconds of midnight starting `d` at `utc_offset_minutes` east of UTC.
int64_t unix_seconds_of(LocalDate d, int utc_offset_minutes);

// What the client reads of the phone.
class DeviceStatus {
 public:
  virtual ~DeviceStatus() = default;
  virtual LocalTime local_time() const = 0;
  // The local date: the day that per-day choices belong to.
  virtual LocalDate local_date() const = 0;
  // Charge from 0 to 1; nullopt while the phone gives no reading.
  virtual std::optional<double> battery() const = 0;
  virtual NetworkKind network() const = 0;
};

// The stand-in: time from the injected clock at a fixed offset; battery and network
// hold what was set last (full battery on Wi-Fi to begin with).
class StandInDeviceStatus final : public DeviceStatus {
 public:
  explicit StandInDeviceStatus(const Clock& clock, int utc_offset_minutes = 0)
      : clock_(clock), utc_offset_minutes_(utc_offset_minutes) {}

  LocalTime local_time() const override { return local_time_at(clock_.unix_seconds(), utc_offset_minutes_); }
  LocalDate local_date() const override { return local_date_at(clock_.unix_seconds(), utc_offset_minutes_); }
  std::optional<double> battery() const override { return battery_; }
  NetworkKind network() const override { return network_; }

  // Clamped to 0..1; nullopt: no reading.
  void set_battery(std::optional<double> fraction);
  void set_network(NetworkKind kind) { network_ = kind; }
  void set_utc_offset_minutes(int minutes) { utc_offset_minutes_ = minutes; }

 private:
  const Clock& clock_;
  int utc_offset_minutes_;
  std::optional<double> battery_ = 1.0;
  NetworkKind network_ = NetworkKind::wifi;
};

// The offset of this machine's local time zone at `unix_seconds`, in minutes east
// of UTC (for the command; tests pass their own offset).
int system_utc_offset_minutes(int64_t unix_seconds);

}  // namespace court::platform
