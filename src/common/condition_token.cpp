// Condition tokens of the unlock rules and tutorial steps.
#include "common/condition_token.h"

#include <charconv>
#include <string>

#include "base/excerpt.h"

namespace court::common {

namespace {

// Turns a condition token into a kind and a number, then tests that pair against the player's
// state. Parsing tries the empty token and "notincheck" first, then the prefix table, whose
// entries each take a number. token_holds() joins both steps for callers that need only yes or no.
struct Prefix {
  std::string_view text;
  ConditionKind kind;
};

// "gradeup_N" does not begin with "grade_", so the order of the prefixes is free.
constexpr Prefix kPrefixes[] = {
    {"lev_", ConditionKind::lev},
    {"guide_", ConditionKind::guide},
    {"gradeup_", ConditionKind::gradeup},
    {"grade_", ConditionKind::grade},
};

}  // namespace

Result<Condition> parse_condition(std::string_view token) {
  if (token.empty()) return Condition{};
  if (token == "notincheck") return Condition{ConditionKind::notincheck, 0};
  for (const auto& p : kPrefixes) {
    if (!token.starts_with(p.text)) continue;
    std::string_view digits = token.substr(p.text.size());
    int n = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    // from_chars accepts a minus sign and stops at the first non-digit, so both need their own
    // test. "lev_12" gives 12; "lev_", "lev_-3", "lev_12a" and a number too large for int are
    // errors.
    if (digits.empty() || digits[0] == '-' || ec != std::errc() || end != digits.data() + digits.size()) {
      return Error("bad condition token \"" + excerpt(token) + "\": expected a number after \"" +
                   std::string(p.text) + "\"");
    }
    return Condition{p.kind, n};
  }
  return Error("unknown condition token \"" + excerpt(token) + "\"");
}

bool condition_holds(const Condition& c, const RoleState& role) {
  switch (c.kind) {
    case ConditionKind::always:
      return true;
    case ConditionKind::lev:
      return role.level() >= c.n;
    case ConditionKind::guide:
      return role.guide_done(c.n);
    case ConditionKind::grade:
      return role.grade() >= c.n;
    case ConditionKind::gradeup:
      return role.gradeup() >= c.n;
    case ConditionKind::notincheck:
      return !role.review_mode();
  }
  // Reached only by a kind outside the cases above, which counts as not met.
  return false;
}

bool token_holds(std::string_view token, const RoleState& role) {
  auto c = parse_condition(token);
  // A malformed token counts as not met and its error is dropped; the ok() test must come first
  // because `*c` needs a value.
  return c.ok() && condition_holds(*c, role);
}

}  // namespace court::common
