// The account platform's name and password rules.
#include "platform/kesta_rules.h"

namespace court::platform {

// Turns the platform's refusals into stable text and checks names and passwords, giving the first
// failure found or nullopt when the text passes.
std::string_view platform_failure_name(PlatformFailure failure) {
  switch (failure) {
    case PlatformFailure::bad_name: return "bad_name";
    case PlatformFailure::bad_password: return "bad_password";
    case PlatformFailure::name_taken: return "name_taken";
    case PlatformFailure::wrong_credentials: return "wrong_credentials";
    case PlatformFailure::no_facebook: return "no_facebook";
    case PlatformFailure::unknown_token: return "unknown_token";
    case PlatformFailure::platform_fault: return "platform_fault";
  }
  return "unknown";
}

std::optional<PlatformFailure> check_kesta_name(std::string_view name) {
  if (name.size() < kKestaNameMin || name.size() > kKestaNameMax) return PlatformFailure::bad_name;
  // The length test above has already turned away empty text, so reading name[0] is in bounds.
  // "7players" fails here although each of its characters is allowed later.
  if (name[0] < 'a' || name[0] > 'z') return PlatformFailure::bad_name;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return PlatformFailure::bad_name;
  }
  return std::nullopt;
}

std::optional<PlatformFailure> check_kesta_password(std::string_view password) {
  if (password.size() < kKestaPasswordMin || password.size() > kKestaPasswordMax) return PlatformFailure::bad_password;
  for (char c : password) {
    // Space, control characters and DEL all fall outside the range. Bytes of 0x80 and up fail
    // whether char is signed (negative, so below the space) or unsigned (above '~').
    if (c <= ' ' || c > '~') return PlatformFailure::bad_password;
  }
  return std::nullopt;
}

}  // namespace court::platform
