// Account security: the form of phone numbers and e-mail addresses, how the service
// masks them, and the rules of verification codes. The client checks the forms before
// it sends; the service checks them again and keeps the code rules.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "service/game_service.h"

namespace court::modules::account {

using service::Reason;

inline constexpr size_t kPhoneDigits = 11;
inline constexpr size_t kEmailMaxBytes = 254;
inline constexpr size_t kCodeDigits = 6;
inline constexpr int64_t kCodeLifetimeSeconds = 10 * 60;
inline constexpr int kCodeMaxTries = 5;             // wrong tries that void a code
inline constexpr int64_t kCodeResendSeconds = 60;   // one get-code per destination per minute

// 11 ASCII digits starting with 1. Refusal: bad_phone.
std::optional<Reason> check_phone(std::string_view phone);
// One "@" with text on both sides, no spaces or control characters, at most 254 bytes.
// Refusal: bad_email.
std::optional<Reason> check_email(std::string_view email);
// Six ASCII digits (anything else cannot be a code).
bool code_form(std::string_view code);

// "138****5678": the first three and the last four digits.
std::string mask_phone(std::string_view phone);
// "a***@host": the first character of the local part, then the host whole.
std::string mask_email(std::string_view email);

}  // namespace court::modules::account
