// Tutorial records as the local service keeps them: per role, idempotent, refused for a
// step with no row or whose tokens do not hold, and kept across a restart.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "localservice/service_fixture.h"

namespace court::localservice::testing {
namespace {

using service::GameService;
using service::Reason;

class GuideServiceTest : public ServiceFixture {
 protected:
  void SetUp() override {
    start();
    device_ = new_device();
    auto a = quick(device_);
    ASSERT_TRUE(a.ok());
    session_ = a.value().session;
    ASSERT_TRUE(ask(&GameService::enter_zone, service::EnterZoneRequest{session_, 1}).ok());
    auto made = ask(&GameService::create_role, service::CreateRoleRequest{session_, 1, 1, 0, "王若雪"});
    ASSERT_TRUE(made.ok());
    role_id_ = made.value().id;
  }
  service::Answer<service::GuideReply> record(int step, bool skip = false) {
    return ask(skip ? &GameService::skip_guide : &GameService::complete_guide, service::GuideStepRequest{session_, step});
  }
  std::vector<int> stored_guides() {
    auto e = ask(&GameService::enter_zone, service::EnterZoneRequest{session_, 1});
    EXPECT_TRUE(e.ok() && e.value().role);
    return e.ok() && e.value().role ? e.value().role->guides : std::vector<int>{};
  }

  std::string device_;
  std::string session_;
  int64_t role_id_ = 0;
};

TEST_F(GuideServiceTest, RecordsOnlyStepsThatExistAndWhoseTokensHold) {
  struct Case {
    const char* what;
    int step;
    bool skip;
    int level;                  // set before the record
    std::optional<Reason> refused;
    std::vector<int> guides;    // the role's steps after it
  };
  const Case cases[] = {
      {"no such step", 99, false, 1, Reason::unknown_id, {}},
      {"step 40 before its level", 40, false, 1, Reason::not_reached, {}},
      {"step 40 skipped before its level", 40, true, 1, Reason::not_reached, {}},
      {"step 14 at level 1", 14, false, 1, std::nullopt, {14}},
      {"step 14 again", 14, false, 1, std::nullopt, {14}},
      {"step 14 skipped once done", 14, true, 1, std::nullopt, {14}},
      {"step 40 at level 4 after 14", 40, false, 4, std::nullopt, {14, 40}},
      {"step 42 before guide_14's level 40", 42, true, 39, Reason::not_reached, {14, 40}},
      {"step 42 skipped at level 40", 42, true, 40, std::nullopt, {14, 40, 42}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(service_->operator_set_level(role_id_, c.level).ok());
    auto a = record(c.step, c.skip);
    ASSERT_EQ(a.ok(), !c.refused);
    if (c.refused) EXPECT_EQ(a.reason(), *c.refused);
    else EXPECT_EQ(a.value().guides, c.guides);
    EXPECT_EQ(stored_guides(), c.guides);
  }
}

TEST_F(GuideServiceTest, DoneStepsSurviveARestart) {
  ASSERT_TRUE(record(14).ok());
  restart();
  auto a = quick(device_);
  ASSERT_TRUE(a.ok());
  session_ = a.value().session;
  EXPECT_EQ(stored_guides(), std::vector<int>{14});
}

TEST_F(GuideServiceTest, AnUnknownSessionIsRefused) {
  auto a = ask(&GameService::complete_guide, service::GuideStepRequest{"nope", 14});
  ASSERT_FALSE(a.ok());
  EXPECT_EQ(a.reason(), Reason::unknown_session);
}

}  // namespace
}  // namespace court::localservice::testing
