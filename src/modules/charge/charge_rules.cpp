// The store catalogue's code forms.
#include "modules/charge/charge_rules.h"

#include <array>

namespace court::modules::charge {

namespace {

// Reads the catalogue's coded cells: store teams, currencies, prices and tier keys. Each read_
// function tests the whole text and returns it unchanged, or an error whose column, counted from
// 1, is set through at(). Prices and tier keys share whole_run(), so both refuse leading zeros.
// price_value() and parse_tier_key() give the numbers behind the text, which the data checks
// compare.
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_word_char(char c) { return (c >= 'a' && c <= 'z') || is_digit(c); }

// Digits with no leading zero (a lone "0" is fine); the length of the run read.
size_t whole_run(std::string_view t) {
  size_t n = 0;
  while (n < t.size() && is_digit(t[n])) ++n;
  // A length of 0 makes the callers refuse "06" just as they refuse a text with no digits; "0.99"
  // passes, as its run is the single "0".
  if (n > 1 && t[0] == '0') return 0;
  return n;
}

Error at(size_t column, std::string message) { return Error(std::move(message), SourcePos{"", 1, static_cast<int>(column)}); }

}  // namespace

Status check_store_team(std::string_view code) {
  if (code == kTestTeam || code == "14_dev_ios") return {};
  const std::string form = "a store team is charge_team_test, 14_dev_ios or i|a_REGION[_WORD]_charge";
  if (code.size() < 2 || (code[0] != 'i' && code[0] != 'a') || code[1] != '_') return at(1, form);
  constexpr std::array<std::string_view, 4> kRegions = {"cn", "tw", "jp", "xm"};
  std::string_view rest = code.substr(2);
  bool region = false;
  for (std::string_view r : kRegions) region = region || (rest.size() >= 2 && rest.substr(0, 2) == r);
  if (!region || rest.size() < 3 || rest[2] != '_') return at(3, form + " (regions cn, tw, jp, xm)");
  constexpr std::string_view kTail = "_charge";
  // The size is tested first, so the subtraction cannot wrap below zero and the tail cannot
  // overlap the region.
  if (rest.size() < 2 + kTail.size() || rest.substr(rest.size() - kTail.size()) != kTail) {
    return at(code.size(), form);
  }
  // For "i_cn_ab1_charge" the rest is "cn_ab1_charge" and the middle "_ab1"; for "a_tw_charge" the
  // middle is empty.
  std::string_view middle = rest.substr(2, rest.size() - 2 - kTail.size());  // "" or "_word"
  if (!middle.empty()) {
    if (middle.size() < 2 || middle[0] != '_') return at(5, form);
    for (size_t i = 1; i < middle.size(); ++i) {
      // The middle starts at column 5 of the code, hence 5 + i: the "A" of "i_cn_A_charge" is at
      // column 6. A second underscore is refused here too.
      if (!is_word_char(middle[i])) return at(5 + i, form + " (a word of lower-case letters and digits)");
    }
  }
  return {};
}

Result<std::string> read_store_team(std::string_view code) {
  if (auto st = check_store_team(code); !st.ok()) return st.error();
  return std::string(code);
}

Result<std::string> read_currency(std::string_view code) {
  for (std::string_view c : {"RMB", "NT", "JPY", "USD"}) {
    if (code == c) return std::string(code);
  }
  return at(1, "a currency is RMB, NT, JPY or USD");
}

Result<std::string> read_price(std::string_view text) {
  const std::string form = "a price is a whole number or one with two decimals";
  size_t n = whole_run(text);
  if (n == 0) return at(1, form);
  if (n == text.size()) return std::string(text);
  // The exact size is tested before the two decimals are indexed. "6.5" has 3 characters where 4
  // are needed, so it fails at column 2.
  if (text[n] != '.' || text.size() != n + 3 || !is_digit(text[n + 1]) || !is_digit(text[n + 2])) {
    return at(n + 1, form);
  }
  return std::string(text);
}

Decimal price_value(std::string_view price) {
  auto d = Decimal::parse(price);
  return d.ok() ? *d : Decimal();
}

Result<TierKey> parse_tier_key(std::string_view text) {
  const std::string form = "a first-purchase tier key is g or c and a whole number";
  if (text.empty() || (text[0] != 'g' && text[0] != 'c')) return at(1, form);
  std::string_view digits = text.substr(1);
  size_t n = whole_run(digits);
  // Twelve digits at most, so the sum below stays far inside int64_t.
  if (n == 0 || n != digits.size() || n > 12) return at(2, form);
  TierKey key{text[0], 0};
  // "g648" builds 6, 64, 648.
  for (char c : digits) key.number = key.number * 10 + (c - '0');
  return key;
}

Result<std::string> read_tier_key(std::string_view text) {
  auto k = parse_tier_key(text);
  if (!k.ok()) return k.error();
  return std::string(text);
}

}  // namespace court::modules::charge
