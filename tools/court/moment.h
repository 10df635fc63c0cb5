// Moments written "YYYY-MM-DD HH:MM" on the command line, read as a day number and a
// minute of that day in the moment's own zone.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "args.h"

namespace court::cli {

// Days from 1970-01-01 to the civil date (proleptic Gregorian, any year).
inline int64_t days_from_civil(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

struct LocalMoment {
  int64_t day = 0;     // days from 1970-01-01 of the same zone
  int64_t minute = 0;  // minutes into that day
};

// "YYYY-MM-DD HH:MM"; nullopt for any other text.
inline std::optional<LocalMoment> read_local_moment(const std::string& t) {
  if (t.size() != 16 || t[4] != '-' || t[7] != '-' || t[10] != ' ' || t[13] != ':') return std::nullopt;
  auto y = whole_number(t.substr(0, 4)), mo = whole_number(t.substr(5, 2)), d = whole_number(t.substr(8, 2));
  auto h = whole_number(t.substr(11, 2)), mi = whole_number(t.substr(14, 2));
  if (!y || !mo || !d || !h || !mi || *mo < 1 || *mo > 12 || *d < 1 || *d > 31 || *h > 23 || *mi > 59) {
    return std::nullopt;
  }
  return LocalMoment{days_from_civil(*y, *mo, *d), *h * 60 + *mi};
}

}  // namespace court::cli
