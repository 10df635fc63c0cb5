// Real-name verification rules.
#include "modules/health_game/identity_rules.h"

#include <array>
#include <cstdio>

#include "base/utf8.h"

namespace court::modules::health_game {

namespace {

// Decides whether a typed name and identity number have an acceptable form, and turns times and
// birth dates into calendar dates and ages. The number check runs in stages that lean on one
// another: normalise, length, digits, check character, then the birth date cut out of the digits.
// No state is kept and no clock is read; the caller passes in today's date, which date_of can work
// out from a Unix time and a zone offset.
constexpr char32_t kMiddleDot = 0x00B7;

bool is_ideograph(char32_t c) {
  return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0x20000 && c <= 0x323AF);
}

// Decodes well-formed UTF-8 (checked by the caller) into code points.
std::u32string code_points(std::string_view s) {
  // The lead byte tells how many continuation bytes follow, and each of those adds six bits: E4 B8
  // AD goes 0x4, 0x138, 0x4E2D. A truncated sequence would read past the end, so utf8::valid has
  // to pass first.
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    int extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
    char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; k <= extra; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(c);
    i += 1 + extra;
  }
  return out;
}

int days_in_month(int year, int month) {
  static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month indexes the table, so it must already be 1 to 12.
  return month == 2 && is_leap_year(year) ? 29 : kDays[month - 1];
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool is_leap_year(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

Date date_of(int64_t unix_seconds, int utc_offset_minutes) {
  int64_t local = unix_seconds + int64_t{utc_offset_minutes} * 60;
  // Rounds down before 1970 as well: -1 gives (-1 - 86399) / 86400 = -1, the day before, where
  // plain division would give day 0.
  int64_t days = local >= 0 ? local / 86400 : (local - 86399) / 86400;
  // Civil date from days since 1970-01-01 (proleptic Gregorian).
  days += 719468;
  // Years here begin on 1 March, which puts the leap day last. For 1970-01-01, era is 4, doe
  // 135080, yoe 369, doy 306 and mp 10: day 1, month 1, and year 369 + 1600 + 1.
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t doe = days - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  const int y = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
  return {y, m, d};
}

std::string date_text(Date date) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", date.year, date.month, date.day);
  return buf;
}

int age_on(Date birth, Date today) {
  int age = today.year - birth.year;
  // For a birth on 2008-02-29, 2026-02-28 compares below (2, 29) and gives 17; 1 March gives 18.
  if (std::pair(today.month, today.day) < std::pair(birth.month, birth.day)) --age;
  return age;
}

std::optional<Reason> check_real_name(std::string_view name) {
  if (!utf8::valid(name)) return Reason::bad_real_name;
  const std::u32string chars = code_points(name);
  if (chars.size() < kNameMinChars || chars.size() > kNameMaxChars) return Reason::bad_real_name;
  for (size_t i = 0; i < chars.size(); ++i) {
    if (chars[i] == kMiddleDot) {
      // The test for i == 0 comes first, so chars[i - 1] stays inside the string.
      if (i == 0 || i + 1 == chars.size() || chars[i - 1] == kMiddleDot) return Reason::bad_real_name;
    } else if (!is_ideograph(chars[i])) {
      return Reason::bad_real_name;
    }
  }
  return std::nullopt;
}

std::string normalise_identity_number(std::string_view number) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!number.empty() && blank(number.front())) number.remove_prefix(1);
  while (!number.empty() && blank(number.back())) number.remove_suffix(1);
  std::string out(number);
  if (!out.empty() && out.back() == 'x') out.back() = 'X';
  return out;
}

char identity_check_char(std::string_view first17) {
  static constexpr std::array<int, 17> kWeights = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
  static constexpr std::string_view kChecks = "10X98765432";
  int sum = 0;
  // Needs 17 digits. A weighted sum of 24 leaves 2 and picks "X".
  for (size_t i = 0; i < kWeights.size(); ++i) sum += (first17[i] - '0') * kWeights[i];
  return kChecks[sum % 11];
}

std::optional<Reason> check_identity_number(std::string_view typed, Date today, Date* birth) {
  const std::string number = normalise_identity_number(typed);
  if (number.size() != kIdentityChars) return Reason::bad_identity_number;
  for (size_t i = 0; i + 1 < kIdentityChars; ++i) {
    if (!is_digit(number[i])) return Reason::bad_identity_number;
  }
  const char last = number.back();
  if (!is_digit(last) && last != 'X') return Reason::bad_identity_number;
  // Comes after the digit loop because the sum subtracts '0' from each character.
  if (identity_check_char(std::string_view(number).substr(0, 17)) != last) return Reason::bad_identity_number;
  const auto num = [&](size_t at, size_t n) {
    int v = 0;
    for (size_t i = at; i < at + n; ++i) v = v * 10 + (number[i] - '0');
    return v;
  };
  const Date born{num(6, 4), num(10, 2), num(12, 2)};
  if (born.year < 1900 || born.month < 1 || born.month > 12) return Reason::bad_identity_number;
  // The month has passed its range test by now, as days_in_month requires. 29 February 2007 is
  // refused here.
  if (born.day < 1 || born.day > days_in_month(born.year, born.month)) return Reason::bad_identity_number;
  if (born > today) return Reason::bad_identity_number;
  if (birth) *birth = born;
  return std::nullopt;
}

}  // namespace court::modules::health_game
