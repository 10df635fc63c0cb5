// Role state: a notice for each real change, none for a repeated value.
#include "common/role_state.h"

#include <gtest/gtest.h>

#include <vector>

namespace court::common {
namespace {

TEST(RoleState, NotifiesOnlyRealChanges) {
  RoleState role;
  std::vector<RoleField> seen;
  // Fields are logged in the order of their notices, so the comparison below checks both which
  // setters notify and when.
  int h = role.subscribe([&](RoleField f) { seen.push_back(f); });
  role.set_level(1);  // already 1
  role.set_level(5);
  role.complete_guide(14);
  role.complete_guide(14);
  // Replacing the whole set with the one guide already done changes nothing, so it must stay
  // silent too.
  role.set_guides({14});
  role.set_grade(2);
  role.set_gradeup(2);
  role.set_review_mode(false);
  role.set_review_mode(true);
  role.set_vip_level(3);
  role.set_exp(0, 0);  // as built
  role.set_exp(10, 1000);
  role.set_exp(10, 3700);  // the need alone changed
  role.set_name("王若雪");
  role.set_name("王若雪");
  role.set_look(1, 0);  // as built
  role.set_look(1, 1);
  role.set_attributes({{1, 100}});
  role.set_attributes({{1, 100}});
  EXPECT_EQ(seen, (std::vector<RoleField>{RoleField::level, RoleField::guide, RoleField::grade,
                                          RoleField::gradeup, RoleField::review_mode,
                                          RoleField::vip_level, RoleField::exp, RoleField::exp,
                                          RoleField::name, RoleField::look, RoleField::attributes}));
  role.unsubscribe(h);
  role.set_level(6);
  // The level did change to 6, so a count still at 11 shows that the handle was released.
  EXPECT_EQ(seen.size(), 11u);
  EXPECT_TRUE(role.guide_done(14));
  EXPECT_FALSE(role.guide_done(40));
}

TEST(RoleState, ListenerMayUnsubscribeAnotherDuringNotice) {
  RoleState role;
  int second = 0;
  int calls = 0;
  // Captured by reference, because the handle is known only after the second subscribe. The first
  // listener runs first and removes the second, which must then miss even the notice already under
  // way.
  role.subscribe([&](RoleField) { role.unsubscribe(second); });
  second = role.subscribe([&](RoleField) { ++calls; });
  role.set_level(2);
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace court::common
