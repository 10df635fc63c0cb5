// Condition tokens: their forms and what each tests of the role state.
#include "common/condition_token.h"

#include <gtest/gtest.h>

namespace court::common {
namespace {

// Parses tokens with parse_condition and checks the kind and number each gives, then asks
// token_holds about a role filled in by hand. Both tests walk a table of cases, and SCOPED_TRACE
// names the token in a failure.
TEST(ConditionToken, Parses) {
  struct Case {
    const char* token;
    bool ok;
    ConditionKind kind;
    int n;
  };
  // The number must follow the underscore directly, with no sign and no trailing characters;
  // 99999999999 is refused because it does not fit an int.
  const Case cases[] = {
      {"", true, ConditionKind::always, 0},
      {"lev_2", true, ConditionKind::lev, 2},
      {"guide_40", true, ConditionKind::guide, 40},
      {"grade_2", true, ConditionKind::grade, 2},
      {"gradeup_2", true, ConditionKind::gradeup, 2},
      {"notincheck", true, ConditionKind::notincheck, 0},
      {"lev_", false, {}, 0},
      {"lev_-1", false, {}, 0},
      {"lev_2x", false, {}, 0},
      {"level_2", false, {}, 0},
      {"notInCheck", false, {}, 0},
      {"lev_99999999999", false, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.token);
    auto r = parse_condition(c.token);
    ASSERT_EQ(r.ok(), c.ok);
    // A refused token has no value, so r-> must not be reached.
    if (!c.ok) continue;
    EXPECT_EQ(r->kind, c.kind);
    EXPECT_EQ(r->n, c.n);
  }
}

TEST(ConditionToken, Holds) {
  RoleState role;
  role.set_level(25);
  role.set_guides({14, 35});
  role.set_grade(2);
  role.set_gradeup(1);
  role.set_review_mode(true);
  struct Case {
    const char* token;
    bool holds;
  };
  // Review mode is on, so notincheck is false; bogus has no known form and gives false.
  const Case cases[] = {
      {"", true},           {"lev_25", true},     {"lev_26", false},   {"guide_35", true},
      {"guide_40", false},  {"grade_2", true},    {"grade_3", false},  {"gradeup_1", true},
      {"gradeup_2", false}, {"notincheck", false}, {"bogus", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.token);
    EXPECT_EQ(token_holds(c.token, role), c.holds);
  }
}

}  // namespace
}  // namespace court::common
