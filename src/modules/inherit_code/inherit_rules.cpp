// Inherit-code rules.
#include "modules/inherit_code/inherit_rules.h"

namespace court::modules::inherit_code {

// Trims, upper-cases, checks, compares and masks inherit IDs and codes, without any state. The
// form checks do no tidying themselves: code_form turns down lower case and outer blanks, so a
// typed code goes through normalise_code first.
std::string trim_typed(std::string_view typed) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!typed.empty() && blank(typed.front())) typed.remove_prefix(1);
  while (!typed.empty() && blank(typed.back())) typed.remove_suffix(1);
  return std::string(typed);
}

std::string normalise_code(std::string_view typed) {
  std::string out = trim_typed(typed);
  for (char& c : out) {
    // Only ASCII letters change, whatever the locale: "ab3d" becomes "AB3D".
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

bool id_form(std::string_view id) {
  if (id.size() != kIdDigits) return false;
  for (char c : id) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

bool code_form(std::string_view code) {
  if (code.size() != kCodeChars) return false;
  for (char c : code) {
    if (kCodeAlphabet.find(c) == std::string_view::npos) return false;
  }
  return true;
}

bool equal_in_constant_time(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  volatile unsigned char diff = 0;
  // Gathers the differences of all bytes with no early exit, so the place of the first mismatch
  // does not show in the time taken.
  for (size_t i = 0; i < a.size(); ++i) diff = diff | static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

std::string mask(std::string_view value) {
  // Showing two characters at each end would reveal a value of four or fewer, so it is starred
  // whole. Ten characters give 2 + 6 stars + 2.
  if (value.size() <= 4) return std::string(value.size(), '*');
  return std::string(value.substr(0, 2)) + std::string(value.size() - 4, '*') +
         std::string(value.substr(value.size() - 2));
}

}  // namespace court::modules::inherit_code
