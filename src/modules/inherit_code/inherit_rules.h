// The form of inherit IDs and codes, how typed ones are read, and the redeem lock.
// The client reads what the player typed the same way the service does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace court::modules::inherit_code {

inline constexpr size_t kIdDigits = 10;
inline constexpr size_t kCodeChars = 12;
// Digits and capitals that cannot be taken for one another: no 0, O, 1, I or L.
inline constexpr std::string_view kCodeAlphabet = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";
// Refusals on one inherit ID within the window that lock it, and for how long.
inline constexpr int kLockRefusals = 5;
inline constexpr int64_t kLockWindowSeconds = 60 * 60;
inline constexpr int64_t kLockSeconds = 60 * 60;

// Blanks at either end dropped.
std::string trim_typed(std::string_view typed);
// Trimmed and upper-cased: codes are compared ignoring case.
std::string normalise_code(std::string_view typed);
bool id_form(std::string_view id);      // 10 ASCII digits
bool code_form(std::string_view code);  // 12 characters of the alphabet
// Equal strings, in time that depends only on their lengths.
bool equal_in_constant_time(std::string_view a, std::string_view b);
// "12******90", "AB********YZ": for printing a pair without giving it away.
std::string mask(std::string_view value);

}  // namespace court::modules::inherit_code
