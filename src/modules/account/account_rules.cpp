// Account name and password form checks.
#include "modules/account/account_rules.h"

namespace court::modules::account {

namespace {

// Checks names and passwords by length and then character by character, and answers with the first
// refusal met, or nullopt when the form is right. check_account chains the two, so a bad name
// hides whatever is wrong with the password.
bool name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The range runs from '!' to '~', so control characters, DEL and the bytes of multi-byte
// characters fail, whether char is signed or not.
bool password_char(char c) { return c > ' ' && c <= '~'; }

}  // namespace

std::optional<Reason> check_account_name(std::string_view name) {
  if (name.size() < kNameMin || name.size() > kNameMax) return Reason::bad_name;
  for (char c : name) {
    if (!name_char(c)) return Reason::bad_name;
  }
  return std::nullopt;
}

std::optional<Reason> check_password(std::string_view password) {
  if (password.find(' ') != std::string_view::npos) return Reason::password_has_space;
  if (password.size() < kPasswordMin || password.size() > kPasswordMax) return Reason::bad_password;
  for (char c : password) {
    if (!password_char(c)) return Reason::bad_password;
  }
  return std::nullopt;
}

std::optional<Reason> check_account(std::string_view name, std::string_view password) {
  if (auto r = check_account_name(name)) return r;
  return check_password(password);
}

}  // namespace court::modules::account
