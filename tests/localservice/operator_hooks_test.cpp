// The local service's operator hooks and its notice channel: a hook writes the role,
// then its notice arrives on the scheduler after the call has returned.
#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <vector>

#include "localservice/role_exp.h"
#include "localservice/service_fixture.h"

namespace court::localservice::testing {
namespace {

using service::GameService;
using service::Notice;
using service::RoleInfo;

// What setting the level tells: the level, the experience held within it, its need.
service::RoleChanged level_notice(int level, int64_t exp = 0) {
  // The need comes from level_need instead of a typed number, so the expectation follows the level
  // table. Experience defaults to 0, which is what setting a level leaves.
  service::RoleChanged c;
  c.level = level;
  c.exp = exp;
  c.exp_need = level_need(level);
  return c;
}
// Works for level notices alone: std::get throws on any other body, so a listener using it must
// not hear the achievements notice that follows a new level.
int level_of(const Notice& n) { return std::get<service::RoleChanged>(n.body).level.value_or(0); }

class OperatorHookTest : public ServiceFixture {
 protected:
  void SetUp() override {
    start();
    auto a = quick("");
    ASSERT_TRUE(a.ok());
    session_ = a.value().session;
    ASSERT_TRUE(ask(&GameService::enter_zone, service::EnterZoneRequest{session_, 1}).ok());
    auto made = ask(&GameService::create_role, service::CreateRoleRequest{session_, 1, 1, 0, "王若雪"});
    ASSERT_TRUE(made.ok());
    role_id_ = made.value().id;
    // Subscribed once the role exists. The listener belongs to this service object, so a test that
    // replaces it through start() has to subscribe again.
    service_->subscribe_notices([this](const Notice& n) { heard_.push_back(n); });
  }
  // The role as stored, read on a connection of its own (no scheduler runs).
  RoleInfo stored() {
    auto db = SqliteDb::open(db_path_, 200);
    EXPECT_TRUE(db.ok());
    // The failure is already recorded; returning a default role avoids reading through a
    // connection that did not open.
    if (!db.ok()) return {};
    RoleStore roles(**db);
    auto r = roles.role_by_id(role_id_);
    EXPECT_TRUE(r.ok() && r->has_value());
    return r.ok() && r->has_value() ? **r : RoleInfo{};
  }
  // std::tie holds references, so the result is good only while the role lives, as a temporary
  // does to the end of its expression. Experience is not among the compared fields.
  static auto fields(const RoleInfo& r) { return std::tie(r.level, r.guides, r.grade, r.gradeup, r.review_mode); }

  std::string session_;
  int64_t role_id_ = 0;
  std::vector<Notice> heard_;
};

TEST_F(OperatorHookTest, EachHookWritesTheRoleAndThenSendsItsNotice) {
  using Hook = std::function<Status(LocalGameService&, int64_t)>;
  struct Case {
    const char* name;
    Hook hook;
    // In the order they must arrive. Setting level 7 a second time still sends the level notice
    // but not the achievements one, as nothing new was reached; going down to 1 sends both.
    std::vector<service::NoticeBody> notices;
    // Applies the same effect to the expected role. Guides are merged, sorted and kept unique:
    // {35, 14} added to {14, 40} gives {14, 35, 40}.
    std::function<void(RoleInfo&)> change;
  };
  // A new level is also new progress of the level achievements.
  const service::NoticeBody achievements = service::AchievementsChanged{};
  // The cases run in turn on one role: each starts where the one before left it.
  const Case cases[] = {
      {"level", [](auto& s, int64_t id) { return s.operator_set_level(id, 7); }, {level_notice(7), achievements},
       [](RoleInfo& r) { r.level = 7; }},
      {"the same level", [](auto& s, int64_t id) { return s.operator_set_level(id, 7); }, {level_notice(7)},
       [](RoleInfo&) {}},
      {"guides", [](auto& s, int64_t id) { return s.operator_set_guides(id, {40, 14}); },
       {service::RoleGuidesChanged{{14, 40}}}, [](RoleInfo& r) { r.guides = {14, 40}; }},
      {"more guides are added", [](auto& s, int64_t id) { return s.operator_set_guides(id, {35, 14}); },
       {service::RoleGuidesChanged{{14, 35, 40}}}, [](RoleInfo& r) { r.guides = {14, 35, 40}; }},
      {"grade", [](auto& s, int64_t id) { return s.operator_set_grade(id, 3); }, {service::RoleGradeChanged{3}},
       [](RoleInfo& r) { r.grade = 3; }},
      {"gradeup", [](auto& s, int64_t id) { return s.operator_set_gradeup(id, 2); }, {service::RoleGradeupChanged{2}},
       [](RoleInfo& r) { r.gradeup = 2; }},
      {"review on", [](auto& s, int64_t id) { return s.operator_set_review(id, true); },
       {service::RoleReviewModeChanged{true}}, [](RoleInfo& r) { r.review_mode = true; }},
      {"review off", [](auto& s, int64_t id) { return s.operator_set_review(id, false); },
       {service::RoleReviewModeChanged{false}}, [](RoleInfo& r) { r.review_mode = false; }},
      {"level down", [](auto& s, int64_t id) { return s.operator_set_level(id, 1); }, {level_notice(1), achievements},
       [](RoleInfo& r) { r.level = 1; }},
      {"review on again", [](auto& s, int64_t id) { return s.operator_set_review(id, true); },
       {service::RoleReviewModeChanged{true}}, [](RoleInfo& r) { r.review_mode = true; }},
  };
  // Read once and then carried along: every case changes this copy, so a field wrongly touched by
  // one hook shows up in that case's comparison.
  RoleInfo want = stored();
  for (const Case& c : cases) {
    heard_.clear();
    auto st = c.hook(*service_, role_id_);
    ASSERT_TRUE(st.ok()) << c.name << ": " << st.error().format();
    // This and the next check come before run_for on purpose: the role must already be written
    // while the notice is still on its way.
    EXPECT_TRUE(heard_.empty()) << c.name << ": heard inside the call";
    c.change(want);
    EXPECT_EQ(fields(stored()), fields(want)) << c.name << ": not written by the time the call returns";
    run_for(10);
    // Stops on a wrong count, because the loop below uses the same index for the expected notices.
    ASSERT_EQ(heard_.size(), c.notices.size()) << c.name;
    for (size_t i = 0; i < heard_.size(); ++i) {
      EXPECT_EQ(heard_[i].role_id, role_id_) << c.name;
      EXPECT_TRUE(heard_[i].body == c.notices[i]) << c.name << ": notice " << i;
    }
  }
  // Entry, after a restart, reads what the hooks wrote.
  restart();
  auto entry = ask(&GameService::enter_zone, service::EnterZoneRequest{session_, 1});
  ASSERT_TRUE(entry.ok());
  ASSERT_TRUE(entry.value().role.has_value());
  // The final case switched review mode on again, so a value other than off has to survive the
  // restart.
  EXPECT_EQ(fields(*entry.value().role), fields(want));
}

TEST_F(OperatorHookTest, ARefusedHookWritesAndSendsNothing) {
  using Hook = std::function<Status(LocalGameService&, int64_t)>;
  struct Case {
    Hook hook;
    const char* error;
  };
  // The rows mix values below the minimum with a role id that does not exist. Level and tutorial
  // steps start at 1, grade and gradeup at 0. In {14, 0} one bad step refuses the whole list, so
  // 14 is not written either.
  const Case cases[] = {
      {[](auto& s, int64_t id) { return s.operator_set_level(id, 0); }, "error: level takes 1 or more, not 0"},
      {[](auto& s, int64_t) { return s.operator_set_level(999, 5); }, "error: no role with id 999"},
      {[](auto& s, int64_t id) { return s.operator_set_guides(id, {14, 0}); },
       "error: a tutorial step takes 1 or more, not 0"},
      {[](auto& s, int64_t) { return s.operator_set_guides(999, {14}); }, "error: no role with id 999"},
      {[](auto& s, int64_t id) { return s.operator_set_grade(id, -1); }, "error: grade takes 0 or more, not -1"},
      {[](auto& s, int64_t id) { return s.operator_set_gradeup(id, -2); }, "error: gradeup takes 0 or more, not -2"},
      {[](auto& s, int64_t) { return s.operator_set_review(999, true); }, "error: no role with id 999"},
  };
  const RoleInfo before = stored();
  for (const Case& c : cases) {
    auto st = c.hook(*service_, role_id_);
    ASSERT_FALSE(st.ok()) << c.error;
    EXPECT_EQ(st.error().format(), c.error);
  }
  // Gives a notice sent by mistake the time to arrive; without this the empty list would prove
  // nothing.
  run_for(10);
  EXPECT_TRUE(heard_.empty());
  EXPECT_EQ(fields(stored()), fields(before));
  service_->close_store();
  // Level 2 is valid and the role exists, so the closed store is the one reason left to refuse.
  auto closed = service_->operator_set_level(role_id_, 2);
  ASSERT_FALSE(closed.ok());
  EXPECT_EQ(closed.error().format(), "error: database: the store is closed");
  run_for(10);
  EXPECT_TRUE(heard_.empty());
}

TEST_F(OperatorHookTest, NoticesTravelLikeAnswersInTheOrderSentToTheListenersOfTheMoment) {
  auto s = settings();
  // The delay set for answers also applies to notices, which makes the travel time long enough to
  // act within.
  s.answer_delay_ms = 300;
  start(s);
  heard_.clear();
  std::vector<int> second;
  // h2 is captured by reference and gets its value when the subscription returns. That is early
  // enough, since a notice arrives through the scheduler and not inside this call.
  int h2 = service_->subscribe_notices([&](const Notice& n) {
    second.push_back(level_of(n));
    // A listener may leave while it hears: it hears nothing after.
    service_->unsubscribe_notices(h2);
  });
  ASSERT_TRUE(service_->operator_set_level(role_id_, 2).ok());
  ASSERT_TRUE(service_->operator_set_level(role_id_, 3).ok());
  // 280 ms is short of the 300 ms travel time; the next 40 bring it to 320.
  run_for(280);
  EXPECT_TRUE(second.empty()) << "arrived before its travel time";
  run_for(40);
  // Both levels were sent, but the listener left while hearing 2, so 3 does not reach it.
  EXPECT_EQ(second, (std::vector<int>{2}));
  // The fixture's first listener belonged to the service replaced by start().
  EXPECT_TRUE(heard_.empty());
  std::vector<int> third;
  int h3 = service_->subscribe_notices([&](const Notice& n) { third.push_back(level_of(n)); });
  ASSERT_TRUE(service_->operator_set_level(role_id_, 4).ok());
  // The notice was sent while this listener was subscribed. Who hears it is decided on arrival, so
  // leaving in between is enough.
  service_->unsubscribe_notices(h3);
  run_for(400);
  EXPECT_TRUE(third.empty()) << "unsubscribed before it arrived";
  service_->unsubscribe_notices(12345);  // unknown: ignored
  // A notice on its way when the service goes is dropped.
  service_->subscribe_notices([&](const Notice& n) { third.push_back(level_of(n)); });
  ASSERT_TRUE(service_->operator_set_level(role_id_, 5).ok());
  // The scheduler outlives the service, so the delivery still pending must not call into the
  // destroyed object or its listeners. The 400 ms that follow run past its due time.
  service_.reset();
  run_for(400);
  EXPECT_TRUE(third.empty());
}

}  // namespace
}  // namespace court::localservice::testing
