// Phone and e-mail forms, masks, code form.
#include "modules/account/security_rules.h"

namespace court::modules::account {

// Judges phone numbers, e-mail addresses and codes by form alone, and masks the first two. The
// masks do not run the checks, so they deal with short or malformed input themselves.
std::optional<Reason> check_phone(std::string_view phone) {
  if (phone.size() != kPhoneDigits || phone[0] != '1') return Reason::bad_phone;
  for (char c : phone) {
    if (c < '0' || c > '9') return Reason::bad_phone;
  }
  return std::nullopt;
}

std::optional<Reason> check_email(std::string_view email) {
  if (email.empty() || email.size() > kEmailMaxBytes) return Reason::bad_email;
  size_t at = email.find('@');
  // An "@" at either end leaves one side empty: "@host" and "name@" are both refused.
  if (at == std::string_view::npos || at == 0 || at + 1 == email.size()) return Reason::bad_email;
  if (email.find('@', at + 1) != std::string_view::npos) return Reason::bad_email;
  for (char c : email) {
    // Where char is signed, bytes from 0x80 up are negative and would pass for control characters,
    // refusing every UTF-8 address.
    auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f) return Reason::bad_email;
  }
  return std::nullopt;
}

bool code_form(std::string_view code) {
  if (code.size() != kCodeDigits) return false;
  for (char c : code) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

std::string mask_phone(std::string_view phone) {
  // Below 7 characters the two kept parts would overlap, so everything is starred: "12345" gives
  // "*****".
  if (phone.size() < 7) return std::string(phone.size(), '*');
  return std::string(phone.substr(0, 3)) + "****" + std::string(phone.substr(phone.size() - 4));
}

std::string mask_email(std::string_view email) {
  size_t at = email.find('@');
  if (at == std::string_view::npos || at == 0) return "***";
  // The first byte may begin a multi-byte character; keep the whole character.
  size_t first = 1;
  while (first < at && (static_cast<unsigned char>(email[first]) & 0xC0) == 0x80) ++first;
  return std::string(email.substr(0, first)) + "***" + std::string(email.substr(at));
}

}  // namespace court::modules::account
