// Role-name and role-choice rules.
#include "modules/role/role_rules.h"

#include <cstdint>

#include "base/utf8.h"

namespace court::modules::role {

namespace {

// Decodes the code point at `i` of valid UTF-8 and moves `i` past it.
char32_t next_code_point(std::string_view s, size_t& i) {
  // The lead byte alone fixes the length, so `i` must stand at the start of a sequence; a
  // continuation byte would be taken for a two-byte lead.
  auto b = static_cast<unsigned char>(s[i]);
  int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
  char32_t cp = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
  // Each further byte adds six bits: E4 B8 AD starts as 0x4, becomes 0x138, then 0x4E2D.
  for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  i += static_cast<size_t>(n);
  return cp;
}

bool allowed(char32_t c) {
  if ((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9')) return true;
  return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF);
}

}  // namespace

std::optional<Reason> check_role_name(std::string_view name) {
  // This must come first, because next_code_point reads continuation bytes with no bounds check.
  if (!utf8::valid(name)) return Reason::bad_role_name;
  size_t count = 0;
  for (size_t i = 0; i < name.size();) {
    if (!allowed(next_code_point(name, i))) return Reason::bad_role_name;
    ++count;
  }
  // The count is in code points, so two ideographs (six bytes) pass, and an empty name is refused
  // here with 0.
  if (count < kRoleNameMin || count > kRoleNameMax) return Reason::bad_role_name;
  return std::nullopt;
}

std::optional<Reason> check_role_choice(int career, int sex) {
  if (career < 1 || career > 3 || (sex != 0 && sex != 1)) return Reason::bad_role_choice;
  return std::nullopt;
}

}  // namespace court::modules::role
