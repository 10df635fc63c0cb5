// The form of account names and passwords, checked by the client before it sends
// and by the service before it acts, so both sides agree.
#pragma once

#include <optional>
#include <string_view>

#include "service/game_service.h"

namespace court::modules::account {

using service::Reason;

inline constexpr size_t kNameMin = 4;
inline constexpr size_t kNameMax = 16;
inline constexpr size_t kPasswordMin = 6;
inline constexpr size_t kPasswordMax = 20;

// A name is 4 to 16 ASCII letters, digits or underscores. Refusal: bad_name.
std::optional<Reason> check_account_name(std::string_view name);

// A password is 6 to 20 printable ASCII characters without spaces. A space is
// looked for first, so a password with one is refused as password_has_space at any
// length (the length words say nothing of spaces); else bad_password.
std::optional<Reason> check_password(std::string_view password);

// Both, name first.
std::optional<Reason> check_account(std::string_view name, std::string_view password);

}  // namespace court::modules::account
