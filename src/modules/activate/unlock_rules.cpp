// Condition tokens of the unlock rules.
#include "modules/activate/unlock_rules.h"

#include <charconv>

#include "base/excerpt.h"
#include "common/notation.h"

#include "modules/activate/activate_cfg.h"

namespace court::modules::activate {

namespace {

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
    if (digits.empty() || digits[0] == '-' || ec != std::errc() || end != digits.data() + digits.size()) {
      return Error("bad condition token \"" + excerpt(token) + "\": expected a number after \"" +
                   std::string(p.text) + "\"");
    }
    return Condition{p.kind, n};
  }
  return Error("unknown condition token \"" + excerpt(token) + "\"");
}

Result<OutPos> parse_out_pos(std::string_view text) {
  OutPos out;
  auto nums = common::read_id_list(text);
  if (!nums.ok()) {
    Error e = nums.error();
    e.message = "bad outPos \"" + excerpt(text) + "\": " + e.message;
    return e;
  }
  if (nums->empty()) return out;
  if (nums->size() == 1) {
    out.kind = OutPos::Kind::slot;
    out.slot = (*nums)[0];
    return out;
  }
  if (nums->size() != 3 && nums->size() != 4) {
    return Error("bad outPos \"" + excerpt(text) + "\": a slot, or a point of three or four numbers",
                 SourcePos{"", 1, 1});
  }
  out.kind = OutPos::Kind::point;
  out.x = (*nums)[0];
  out.y = (*nums)[1];
  out.a = (*nums)[2];
  out.b = nums->size() == 4 ? (*nums)[3] : 0;
  return out;
}

bool condition_holds(const Condition& c, const common::RoleState& role) {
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
  return false;
}

bool token_holds(std::string_view token, const common::RoleState& role) {
  auto c = parse_condition(token);
  return c.ok() && condition_holds(*c, role);
}

bool feature_open(const ActivateRule& rule, const common::RoleState& role) {
  return condition_holds(rule.cond1, role) && condition_holds(rule.cond2, role);
}

}  // namespace court::modules::activate
