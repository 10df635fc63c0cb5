// The condition tokens of the unlock rules and tutorial steps, as plain functions over
// the role state (the client's unlock rules, the tutorial and the service read them alike).
#pragma once

#include <string_view>

#include "base/result.h"
#include "common/role_state.h"

namespace court::common {

enum class ConditionKind { always, lev, guide, grade, gradeup, notincheck };

struct Condition {
  ConditionKind kind = ConditionKind::always;
  int n = 0;
  friend bool operator==(const Condition&, const Condition&) = default;
};

// Parses "" / "lev_N" / "guide_N" / "grade_N" / "gradeup_N" / "notincheck".
// N is a decimal number without sign; anything else fails.
Result<Condition> parse_condition(std::string_view token);

// What each token tests:
//   lev_N      the role's level is N or more
//   guide_N    tutorial step N is completed
//   grade_N    the role's official grade number is N or more
//   gradeup_N  the role has passed N or more official promotions
//   notincheck the client is not in store-review mode
//   ""         always
bool condition_holds(const Condition& condition, const RoleState& role);

// A token that does not parse never holds (a broken row keeps its feature locked).
bool token_holds(std::string_view token, const RoleState& role);

}  // namespace court::common
