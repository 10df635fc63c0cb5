// The condition tokens of activate_base and the test of one feature, as plain functions.
#pragma once

#include <string>
#include <string_view>

#include "base/result.h"
#include "common/role_state.h"

namespace court::modules::activate {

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
bool condition_holds(const Condition& condition, const common::RoleState& role);

// A token that does not parse never holds (a broken row keeps its feature locked).
bool token_holds(std::string_view token, const common::RoleState& role);

// Where a feature's announcement image flies (outPos).
struct OutPos {
  enum class Kind { none, slot, point };
  Kind kind = Kind::none;
  int slot = 0;       // slot: the main-screen button's slot number ("5" btn_fashion)
  int x = 0, y = 0;   // point: canvas position
  int a = 0, b = 0;   // point: the third and fourth numbers (b is 0 when only three are written)
  friend bool operator==(const OutPos&, const OutPos&) = default;
};

// Parses "" / "N" / "x,y,a" / "x,y,a,b" (an id list: non-negative integers); anything
// else fails.
Result<OutPos> parse_out_pos(std::string_view text);

// A feature is open when both of its tokens hold.
struct ActivateRule;
bool feature_open(const ActivateRule& rule, const common::RoleState& role);

}  // namespace court::modules::activate
