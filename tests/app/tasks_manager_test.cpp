// The task lists' client side over the local service: rows show their texts with the
// service's counts, a go action exists only with a jump (the login task's is hidden)
// and opens it through the window router, the bare "ActivityLimitView" jump opens the
// calendar, and the returning event's data follows its answers.
#include "modules/operate_tasks/operate_tasks_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/feature_service_fixture.h"
#include "common/view.h"
#include "common/window_router.h"
#include "modules/operate_tasks/regress_manager.h"

namespace court::modules::operate_tasks {
namespace {

using app::testing::NoGate;

constexpr int64_t kStart = 1767225600;  // 2026-01-01 08:00 in the service's zone
constexpr int64_t kDay = 86400;

class TasksManagerTest : public app::testing::FeatureServiceTest {
 protected:
  TasksManagerTest() : FeatureServiceTest("court_tasks_", kStart) { words.brackets = true; }
  void SetUp() override {
    context.provide<common::WindowRouter>(router);
    for (const char* cls : {"ActivityLimitView", "TaskView", "GuildChallengeBossView"}) views.add_placeholder(cls);
    serve_and_enter();
  }
  std::vector<std::string> opened() const {
    std::vector<std::string> out;
    for (const common::View* v : router.open_views()) out.push_back(v->class_name());
    return out;
  }

  common::ViewRegistry views;
  NoGate gate;
  std::vector<std::string> texts;
  common::WindowRouter router{views, gate, &scene, [this](const std::string& t) { texts.push_back(t); }};
};

TEST_F(TasksManagerTest, PassRowsShowTheirCountsAndGoOnlyWhereTheyJump) {
  ASSERT_TRUE(service->operator_start_run(kSummerPass, 8994, kStart - 10, kStart + 30 * kDay).ok());
  ASSERT_TRUE(service->operator_count_tasks(session.role_id, "activity_points", 120).ok());
  OperateTasksManager m(context);
  auto s = wait<service::PassState>([&](auto done) { return m.pass_state(8994, done); });
  ASSERT_TRUE(s && s->ok());
  const TaskRow* login = m.row(kSummerPass, 1001);
  ASSERT_NE(login, nullptr);
  EXPECT_EQ(login->text, "每日登录游戏(1/1)");
  EXPECT_TRUE(login->can_claim());
  EXPECT_FALSE(login->can_go());  // its button is hidden
  EXPECT_FALSE(m.go(kSummerPass, 1001).ok());
  const TaskRow* active = m.row(kSummerPass, 1002);
  ASSERT_NE(active, nullptr);
  EXPECT_EQ(active->text, "每日活跃值达到500点(120/500)");
  EXPECT_FALSE(active->can_claim());
  ASSERT_TRUE(m.go(kSummerPass, 1002).ok());
  EXPECT_EQ(opened(), (std::vector<std::string>{"TaskView"}));
  // Weekly and final tasks are listed on day 1 whatever their tab.
  EXPECT_NE(m.row(kSummerPass, 1014), nullptr);
  EXPECT_EQ(m.row(kSummerPass, 1006), nullptr);  // day 2's daily
}

TEST_F(TasksManagerTest, TheBareActivityLimitViewJumpOpensTheCalendar) {
  ASSERT_TRUE(service->operator_start_run(kSevenDay, 1601, kStart - 10, kStart + 7 * kDay).ok());
  clock.set_unix_seconds(kStart + kDay);  // day 2 opens tab "围场竞速"
  OperateTasksManager m(context);
  auto s = wait<service::TargetState>([&](auto done) { return m.target_state(1601, done); });
  ASSERT_TRUE(s && s->ok());
  const TaskRow* race = m.row(kSevenDay, 1017);
  ASSERT_NE(race, nullptr);
  EXPECT_EQ(race->jump, "ActivityLimitView");
  ASSERT_TRUE(m.go(kSevenDay, 1017).ok());
  EXPECT_EQ(opened(), (std::vector<std::string>{"ActivityLimitView"}));
  EXPECT_FALSE(m.go(kSevenDay, 1003).ok());  // a level target: nothing to do but wait
}

TEST_F(TasksManagerTest, TheReturningEventsDataFollowsItsAnswers) {
  ASSERT_TRUE(service->operator_start_run(kReturning, 1701, kStart - 10, kStart + 30 * kDay).ok());
  ActivateOperateRegressManager m(context);
  auto code = wait<service::RecallCode>([&](auto done) { return m.recall_code(1701, done); });
  ASSERT_TRUE(code && code->ok());
  EXPECT_EQ(m.data().code, code->value().code);
  ASSERT_TRUE(service->operator_set_away(session.role_id, 9).ok());
  ASSERT_TRUE(service->operator_count_tasks(session.role_id, "arena_challenge", 5).ok());
  auto s = wait<service::RegressState>([&](auto done) { return m.state(1701, done); });
  ASSERT_TRUE(s && s->ok());
  EXPECT_TRUE(m.data().state.returning);
  EXPECT_EQ(m.data().next_sign_day(), 1);
  ASSERT_FALSE(m.data().tasks.empty());
  EXPECT_EQ(m.data().tasks[0].text, "完成竞技场挑战(5/5)次");
  EXPECT_FALSE(m.data().tasks[0].can_go());
  ASSERT_TRUE(wait<service::TasksChange>([&](auto done) { return m.sign(1701, done); }));
  s = wait<service::RegressState>([&](auto done) { return m.state(1701, done); });
  EXPECT_EQ(m.data().next_sign_day(), 0);  // signed today
  auto own = wait<service::RecallEntered>([&](auto done) { return m.recall_enter(1701, code->value().code, done); });
  ASSERT_TRUE(own);
  EXPECT_EQ(own->reason(), service::Reason::own_code);
  EXPECT_FALSE(m.data().state.code_entered);
}

}  // namespace
}  // namespace court::modules::operate_tasks
