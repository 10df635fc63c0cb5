// The timed operations' client side over the local service: the frame's tabs follow
// the runs in act_sub_tab order and open on the argument's, else the first running
// one with a message; the cat's last draw is kept; lucky days are marked below their
// level and their go opens the feature through the window router.
#include "modules/activate_operate/activate_operate_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/feature_service_fixture.h"
#include "common/view.h"
#include "common/window_router.h"

namespace court::modules::activate_operate {
namespace {

using app::testing::NoGate;

class OperateManagerTest : public app::testing::FeatureServiceTest {
 protected:
  OperateManagerTest() : FeatureServiceTest("court_operate_", 1767225600) { words.brackets = true; }
  void SetUp() override {
    context.provide<common::WindowRouter>(router);
    for (const char* cls : {"ActivateOperateView", "DungeonChapterView"}) views.add_placeholder(cls);
    serve_and_enter();
    now = clock.unix_seconds();
  }
  // Sends through the manager and waits for the answer.
  template <class Send>
  void settle(Send send) {
    bool done = false;
    ASSERT_TRUE(send([&](const auto&) { done = true; }).ok());
    for (int i = 0; i < 100 && !done; ++i) run_for(10);
    ASSERT_TRUE(done);
  }

  common::ViewRegistry views;
  NoGate gate;
  std::vector<std::string> texts;
  common::WindowRouter router{views, gate, &scene, [this](const std::string& t) { texts.push_back(t); }};
  int64_t now = 0;
};

TEST_F(OperateManagerTest, TabsFollowTheRunsInTableOrder) {
  ActivateOperateManager m(context);
  ASSERT_TRUE(service->operator_start_run(53, 5301, now - 10, now + 600).ok());
  ASSERT_TRUE(service->operator_start_run(21, 2101, now - 10, now + 600).ok());
  ASSERT_TRUE(service->operator_set_lucky_day(10005, now - 10, now + 600).ok());
  settle([&](auto done) { return m.refresh_runs(done); });
  std::vector<int32_t> tabs;
  for (const auto& t : m.data().tabs) tabs.push_back(t.type);
  EXPECT_EQ(tabs, (std::vector<int32_t>{21, 53, 104}));

  struct Case {
    const char* arg;
    int32_t shown;
    const char* message;
  };
  for (const Case& c : {Case{"LuckyCat", 21, ""}, Case{"104", 104, ""}, Case{"", 21, ""},
                        Case{"GroupBuy", 21, "[operate.tab_not_running]"}}) {
    m.open_tab(c.arg);
    EXPECT_EQ(m.data().shown, c.shown) << c.arg;
    EXPECT_EQ(m.data().message, c.message) << c.arg;
  }

  settle([&](auto done) { return m.cat_draw(done); });
  ASSERT_TRUE(m.data().cat);
  EXPECT_TRUE(m.data().cat->free);
  EXPECT_EQ(m.data().cat->next_price, 5);  // lucky day 10005 halves it
}

TEST_F(OperateManagerTest, LuckyDaysAreMarkedBelowTheirLevelAndGoThroughTheRouter) {
  ActivateOperateManager m(context);
  ASSERT_TRUE(service->operator_set_lucky_day(10001, now - 10, now + 600).ok());
  settle([&](auto done) { return m.refresh_lucky_days(done); });
  ASSERT_EQ(m.data().lucky_days.size(), 1u);
  const LuckyDayEntry& day = m.data().lucky_days[0];
  EXPECT_EQ(day.title, "副本吉日");
  EXPECT_EQ(day.jump, "win_DungeonChapterView_1");
  EXPECT_TRUE(day.below_level);  // no RoleState: level 1, the day needs 40
  m.apply_lucky_days({{{10001, now - 10, now + 600, true}}}, 40);
  EXPECT_FALSE(m.data().lucky_days[0].below_level);
  ASSERT_TRUE(m.go_lucky_day(10001).ok());
  ASSERT_EQ(router.open_views().size(), 1u);
  EXPECT_EQ(router.open_views()[0]->class_name(), "DungeonChapterView");
  EXPECT_FALSE(m.go_lucky_day(10005).ok());  // not shown
}

}  // namespace
}  // namespace court::modules::activate_operate
