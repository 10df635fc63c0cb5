// Pieces that many of the service's answers are built from: the credits of a grant,
// the service day of a moment and of a run's end.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "base/arith.h"
#include "service/game_service.h"

namespace court::localservice {

// The credits of `items` (each with `item_id` and `count`), every count `times`
// over; items of no count are left out.
template <class Items>
std::vector<service::ItemCredit> credits(const Items& items, int64_t times = 1) {
  std::vector<service::ItemCredit> out;
  for (const auto& i : items) {
    if (i.count > 0) out.push_back({i.item_id, i.count * times});
  }
  return out;
}

// The service day (days since 1970-01-01 in the service's zone) of a moment.
inline int64_t service_day(int64_t unix_seconds, int offset_minutes) {
  return floor_div(floor_div(unix_seconds, 60) + offset_minutes, 1440);
}

// The service day (YYYY-MM-DD in the service's zone) of a run's last second.
inline std::string last_day(int64_t end, int offset_minutes) {
  const std::time_t t = static_cast<std::time_t>(end - 1 + int64_t{offset_minutes} * 60);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[16];
  std::strftime(buf, sizeof buf, "%Y-%m-%d", &tm);
  return buf;
}

}  // namespace court::localservice
