// The account platform's own rules for names and passwords, and the form of the
// names and passwords it generates for guests.
#pragma once

#include <optional>
#include <string_view>

#include "platform/account_platform.h"

namespace court::platform {

inline constexpr size_t kKestaNameMin = 6;
inline constexpr size_t kKestaNameMax = 24;
inline constexpr size_t kKestaPasswordMin = 8;
inline constexpr size_t kKestaPasswordMax = 32;
inline constexpr size_t kGuestPasswordLength = 12;

// A name is 6 to 24 lower-case ASCII letters, digits or underscores, starting with a
// letter. Refusal: bad_name.
std::optional<PlatformFailure> check_kesta_name(std::string_view name);
// A password is 8 to 32 printable ASCII characters without spaces. Refusal: bad_password.
std::optional<PlatformFailure> check_kesta_password(std::string_view password);

}  // namespace court::platform
