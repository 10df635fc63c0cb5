// The form of a role name and of the role choices, checked by the service before it
// creates a role (the client may check first with the same functions).
#pragma once

#include <optional>
#include <string_view>

#include "service/game_service.h"

namespace court::modules::role {

using service::Reason;

inline constexpr size_t kRoleNameMin = 2;  // characters
inline constexpr size_t kRoleNameMax = 6;

// A role name is 2 to 6 characters of valid UTF-8, each a CJK ideograph, an ASCII
// letter or an ASCII digit: no spaces, punctuation, braces or control characters,
// so a name can never read as markup or a format. Refusal: bad_role_name.
std::optional<Reason> check_role_name(std::string_view name);

// Career 1-3 and sex 0 (female) or 1 (male). Refusal: bad_role_choice.
std::optional<Reason> check_role_choice(int career, int sex);

}  // namespace court::modules::role
