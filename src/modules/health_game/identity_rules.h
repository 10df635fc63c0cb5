// Real-name verification: the form of a name and of a national identity number, the
// birth date the number carries, and the age it gives. The client checks before it
// sends; the service checks again and decides the age on its own date.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "service/game_service.h"

namespace court::modules::health_game {

using service::Reason;

inline constexpr size_t kNameMinChars = 2;
inline constexpr size_t kNameMaxChars = 20;
inline constexpr size_t kIdentityChars = 18;
inline constexpr int kAdultAge = 18;

// The reward for a completed verification, owed once per account.
inline constexpr int32_t kRewardItemId = 2;
inline constexpr int64_t kRewardCount = 50;

struct Date {
  int year = 1970;
  int month = 1;
  int day = 1;
  auto operator<=>(const Date&) const = default;
};

bool is_leap_year(int year);
// The calendar date of a Unix time in a zone `utc_offset_minutes` east of UTC.
Date date_of(int64_t unix_seconds, int utc_offset_minutes);
// "2026-12-26".
std::string date_text(Date date);
// Whole years from `birth` to `today` (the birthday itself counts: 18 on the 18th
// birthday; one born on 29 February has its birthday on 1 March in common years).
int age_on(Date birth, Date today);
inline bool under_18(Date birth, Date today) { return age_on(birth, today) < kAdultAge; }

// 2 to 20 characters, each a CJK ideograph or the middle dot "·" (never first, last
// or doubled). Refusal: bad_real_name.
std::optional<Reason> check_real_name(std::string_view name);

// The number as checked: blanks at either end dropped, a final "x" read as "X".
std::string normalise_identity_number(std::string_view number);
// 17 digits and a digit or "X" (after normalising) passing ISO 7064 MOD 11-2, whose
// birth date (digits 7-14) is a real date from 1900 on and not after `today`.
// On success `birth`, when given, receives that date. Refusal: bad_identity_number.
std::optional<Reason> check_identity_number(std::string_view number, Date today, Date* birth = nullptr);
// The check character ISO 7064 MOD 11-2 gives for the first 17 digits.
char identity_check_char(std::string_view first17);

}  // namespace court::modules::health_game
