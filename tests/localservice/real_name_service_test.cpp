// Real-name verification in the local service: the checks, the age on the service's
// date, what it keeps (never the name or the number) and the reward owed once.
#include <gtest/gtest.h>

#include "localservice/service_fixture.h"
#include "modules/health_game/identity_rules.h"

namespace court::localservice::testing {
namespace {

using service::Reason;
using service::VerifyRealNameRequest;

// 2026-12-26 00:30 at UTC+8, still the 25th at UTC.
constexpr int64_t kJustAfterMidnight = 1798214400 + 30 * 60;
constexpr const char* kName = "王小明";
constexpr const char* kAdult = "110101199003070011";       // born 1990-03-07
constexpr const char* kBornTomorrow = "110101200812270019";  // 18 on 2026-12-27
constexpr const char* kBornToday = "110101200812260013";     // 18 on 2026-12-26
constexpr const char* kNewborn = "110101202612260018";       // born 2026-12-26

class RealNameTest : public ServiceFixture {
 protected:
  void SetUp() override {
    clock_.set_unix_seconds(kJustAfterMidnight);
    start();
  }
  service::Answer<service::VerifyRealNameReply> verify(const std::string& session, const std::string& name,
                                                       const std::string& number) {
    return ask(&service::GameService::verify_real_name, VerifyRealNameRequest{session, name, number});
  }
  std::string session() {
    auto r = enrol("player" + std::to_string(++players_), "secret123");
    EXPECT_TRUE(r.ok());
    return r.ok() ? r.value().session : "";
  }
  int players_ = 0;
};

TEST_F(RealNameTest, TheAgeIsDecidedOnTheServicesDate) {
  struct Case {
    const char* number;
    int utc_offset_minutes;
    bool under_18;
  };
  // At UTC+8 it is the 26th: one born on 2008-12-26 is 18, one born on the 27th is not.
  // At UTC it is still the 25th: both are 17, and a birth on the 26th is in the future.
  const Case cases[] = {
      {kAdult, 480, false}, {kBornToday, 480, false}, {kBornTomorrow, 480, true}, {kNewborn, 480, true},
      {kAdult, 0, false},   {kBornToday, 0, true},
  };
  for (const Case& c : cases) {
    auto s = settings();
    s.utc_offset_minutes = c.utc_offset_minutes;
    start(s);
    auto got = verify(session(), kName, c.number);
    ASSERT_TRUE(got.ok()) << c.number;
    EXPECT_EQ(got.value().under_18, c.under_18) << c.number;
  }
  auto s = settings();
  s.utc_offset_minutes = 0;
  start(s);
  auto future = verify(session(), kName, kNewborn);
  ASSERT_FALSE(future.ok());
  EXPECT_EQ(future.reason(), Reason::bad_identity_number);
}

TEST_F(RealNameTest, RefusalsNameTheirReason) {
  const std::string s = session();
  EXPECT_EQ(verify(s, "Li Lei", kAdult).reason(), Reason::bad_real_name);
  EXPECT_EQ(verify(s, kName, "110101199003070012").reason(), Reason::bad_identity_number);
  EXPECT_EQ(verify("no-such-session", kName, kAdult).reason(), Reason::unknown_session);
  ASSERT_TRUE(verify(s, kName, kAdult).ok());
  EXPECT_EQ(verify(s, kName, kAdult).reason(), Reason::already_verified);
}

TEST_F(RealNameTest, LoginsCarryTheMarkAndTheAge) {
  ASSERT_TRUE(enrol("young", "secret123").ok());
  auto before = login("young", "secret123");
  ASSERT_TRUE(before.ok());
  EXPECT_TRUE(before.value().real_name_offer);
  EXPECT_FALSE(before.value().under_18);
  ASSERT_TRUE(verify(before.value().session, kName, kBornTomorrow).ok());
  auto after = login("young", "secret123");
  ASSERT_TRUE(after.ok());
  EXPECT_FALSE(after.value().real_name_offer);
  EXPECT_TRUE(after.value().under_18);
  // A day later the player is 18.
  run_for(0);
  clock_.advance_ms(24 * 3600 * 1000LL);
  auto grown = login("young", "secret123");
  ASSERT_TRUE(grown.ok());
  EXPECT_FALSE(grown.value().under_18);
}

TEST_F(RealNameTest, KeepsTheBirthDateOnlyAndOwesTheRewardOnce) {
  const std::string s = session();
  auto reward = ask(&service::GameService::real_name_reward, service::SessionRequest{s});
  ASSERT_TRUE(reward.ok());
  EXPECT_GT(reward.value().item.count, 0);
  EXPECT_NE(reward.value().item.count, 100);  // not the layout's sample
  ASSERT_TRUE(verify(s, kName, kAdult).ok());
  service_.reset();
  // Neither the name nor the number (nor the number's digits in any form) is in the
  // files the service keeps.
  for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
    const std::string bytes = file_bytes(entry.path().string());
    EXPECT_EQ(bytes.find(kName), std::string::npos) << entry.path();
    EXPECT_EQ(bytes.find(kAdult), std::string::npos) << entry.path();
    EXPECT_EQ(bytes.find("110101"), std::string::npos) << entry.path();
  }
  auto db = SqliteDb::open(db_path_, 200);
  ASSERT_TRUE(db.ok());
  auto owed = (*db)->query_int("SELECT count(*) FROM real_name_rewards");
  ASSERT_TRUE(owed.ok());
  EXPECT_EQ(owed->value_or(0), 1);
  auto born = (*db)->prepare("SELECT birth_date FROM real_names");
  ASSERT_TRUE(born.ok());
  ASSERT_TRUE(born->step().value());
  EXPECT_EQ(born->column_text(0), "1990-03-07");
}

// The reward is credited to the role the account brings into the world next, once:
// a role made before the verification gets it at its next entry, a later role nothing.
TEST_F(RealNameTest, TheRewardIsCreditedOnceAtTheNextEntry) {
  const std::string s = session();
  auto zone = ask(&service::GameService::chosen_zone, service::SessionRequest{s});
  ASSERT_TRUE(zone.ok());
  const int64_t zone_id = zone.value().id;
  auto enter = [&] { return ask(&service::GameService::enter_zone, service::EnterZoneRequest{s, zone_id}); };
  ASSERT_TRUE(enter().ok());
  auto role = ask(&service::GameService::create_role, service::CreateRoleRequest{s, zone_id, 1, 0, "王若雪"});
  ASSERT_TRUE(role.ok());
  auto count = [&]() -> int64_t {
    auto db = SqliteDb::open(db_path_, 200);
    if (!db.ok()) return -1;
    auto n = (*db)->query_int("SELECT coalesce(sum(count), 0) FROM role_items WHERE role_id = " +
                              std::to_string(role.value().id) + " AND item_id = " +
                              std::to_string(modules::health_game::kRewardItemId));
    return n.ok() ? n->value_or(0) : -1;
  };
  EXPECT_EQ(count(), 0) << "nothing is owed before the verification";
  ASSERT_TRUE(verify(s, kName, kAdult).ok());
  EXPECT_EQ(count(), 0) << "owed, not yet credited";
  ASSERT_TRUE(enter().ok());
  EXPECT_EQ(count(), modules::health_game::kRewardCount);
  ASSERT_TRUE(enter().ok());
  EXPECT_EQ(count(), modules::health_game::kRewardCount) << "once per account";
}

}  // namespace
}  // namespace court::localservice::testing
