// A costume buff on the entered role: the look override reaches the role's look the
// figures are composed from, and leaves it at the buff's expiry on the stepped clock.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "app/main_screen_fixture.h"
#include "common/role_state.h"

namespace court::app::testing {
namespace {

struct BuffLookTest : MainScreenTest {};

TEST_F(BuffLookTest, ACostumeDressesTheRoleUntilItEnds) {
  boot_to_main(1767225600);
  const auto worn = client->role_look().worn;
  const int sex = client->entered_role()->sex;
  int look_notices = 0;
  client->role().subscribe([&](common::RoleField f) { look_notices += f == common::RoleField::look; });
  ASSERT_TRUE(client->service().operator_apply_buff(role_id(), 10025).ok());
  runner->step(500);
  using Look = std::vector<std::pair<int, int>>;
  const Look costume{{4, sex == 0 ? 9 : 10}, {2, 0}, {3, 0}, {5, 0}};
  EXPECT_EQ(client->role_look().look_override, costume);
  EXPECT_EQ(client->role_look().worn, worn) << "the worn items stay; the override is drawn over them";
  EXPECT_EQ(look_notices, 1);
  runner->step(30 * 60 * 1000 - 2000);
  EXPECT_EQ(client->role_look().look_override, costume);
  runner->step(2000);
  EXPECT_TRUE(client->role_look().look_override.empty()) << "its own garments return at the expiry";
  EXPECT_EQ(look_notices, 2);
}

TEST_F(BuffLookTest, TheLaterHeadIconShowsOnTheHeadPlateUntilItEnds) {
  boot_to_main(1767225600);
  const std::string path = "MainUIView/Node/node_left_top/Node/node_role_icon/img_head_icon";
  auto frame = [&] {
    auto* i = node(path) ? node(path)->as<engine::GUIImage>() : nullptr;
    return i ? i->frame() : "<no image " + path + ">";
  };
  const std::string own = frame();
  ASSERT_TRUE(client->service().operator_apply_buff(role_id(), 10004).ok());  // the needle, 10 minutes
  runner->step(500);
  EXPECT_EQ(frame(), "head_icon_10001");
  ASSERT_TRUE(client->service().operator_apply_buff(role_id(), 10008).ok());  // a curse, an hour
  runner->step(500);
  EXPECT_EQ(frame(), "head_icon_10002");
  runner->step(60 * 60 * 1000);
  EXPECT_EQ(frame(), own);
}

}  // namespace
}  // namespace court::app::testing
