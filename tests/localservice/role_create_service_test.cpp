// The game service behind the zone board and role creation: groups, zones, recent
// zones, entry with role state and its refusals, and role creation with its refusals.
#include <gtest/gtest.h>

#include "localservice/service_fixture.h"
#include "modules/fashion/starting_outfit.h"
#include "modules/role/role_rules.h"

namespace court::localservice::testing {
namespace {

using service::GameService;
using service::Reason;

// Each test starts with a running service and one account that has no role and has entered no
// zone. The helpers speak for that account through session_ unless another session is passed,
// which is how tests bring in a second account. Entry comes before creation: create is refused for
// a zone the account has not entered.
class RoleServiceTest : public ServiceFixture {
 protected:
  void SetUp() override {
    start();
    // Every quick("") call makes a fresh account; later tests use it again to get a second one.
    auto a = quick("");
    ASSERT_TRUE(a.ok());
    session_ = a.value().session;
  }
  // An empty session argument stands for session_, so this helper cannot send an empty session to
  // the service.
  service::Answer<service::EnterZoneReply> enter(int64_t zone, const std::string& session = {}) {
    return ask(&GameService::enter_zone, service::EnterZoneRequest{session.empty() ? session_ : session, zone});
  }
  // Takes career 1 to 3 and sex 0 or 1; the values just outside are refused as bad_role_choice.
  service::Answer<service::RoleInfo> create(int64_t zone, int career, int sex, const std::string& name,
                                            const std::string& session = {}) {
    return ask(&GameService::create_role,
               service::CreateRoleRequest{session.empty() ? session_ : session, zone, career, sex, name});
  }
  // Keeps the service's order, which the tests compare. A refusal is recorded as a failure and
  // gives an empty list, since ASSERT cannot be used in a function that returns a value.
  std::vector<int64_t> recent_ids() {
    auto a = ask(&GameService::recent_zones, service::SessionRequest{session_});
    EXPECT_TRUE(a.ok());
    std::vector<int64_t> ids;
    if (a.ok()) {
      for (const auto& z : a.value()) ids.push_back(z.id);
    }
    return ids;
  }
  // Sets a zone's state behind the service's back, as its staff would.
  void set_zone_state(int64_t zone, int state) {
    // Writes through a second connection while the service is running; the tests count on the next
    // request seeing the new state without a restart.
    auto db = SqliteDb::open(db_path_, 200);
    ASSERT_TRUE(db.ok()) << db.error().format();
    auto st = (*db)->exec("UPDATE zones SET state = ? WHERE id = ?", {static_cast<int64_t>(state), zone});
    ASSERT_TRUE(st.ok()) << st.error().format();
  }
  std::string session_;
};

TEST_F(RoleServiceTest, GroupsAndZonesOfAGroupInServiceOrder) {
  auto groups = ask(&GameService::zone_groups, service::SessionRequest{session_});
  ASSERT_TRUE(groups.ok());
  ASSERT_EQ(groups.value().size(), 2u);
  auto zones = ask(&GameService::zones_of_group, service::ZonesOfGroupRequest{session_, groups.value()[0].id});
  ASSERT_TRUE(zones.ok());
  // The first group holds zones 1 to 4, so zone 5, entered in the next test, lies outside it.
  ASSERT_EQ(zones.value().size(), 4u);
  for (size_t i = 0; i < zones.value().size(); ++i) {
    EXPECT_EQ(zones.value()[i].group_id, groups.value()[0].id);
    EXPECT_EQ(zones.value()[i].id, static_cast<int64_t>(i + 1));
  }
  // An unknown group is answered with an empty list and not with a refusal.
  auto none = ask(&GameService::zones_of_group, service::ZonesOfGroupRequest{session_, 99});
  ASSERT_TRUE(none.ok());
  EXPECT_TRUE(none.value().empty());
  EXPECT_EQ(ask(&GameService::zone_groups, service::SessionRequest{"nope"}).reason(), Reason::unknown_session);
}

TEST_F(RoleServiceTest, EntryRecordsRecentZonesLatestFirstAndTheChosenZone) {
  EXPECT_TRUE(recent_ids().empty());
  ASSERT_TRUE(enter(2).ok());
  ASSERT_TRUE(enter(5).ok());
  ASSERT_TRUE(enter(1).ok());
  ASSERT_TRUE(enter(5).ok());
  // Visits were 2, 5, 1, 5. The repeated 5 moves to the front without appearing twice, and 2 drops
  // off because the list holds two zones.
  EXPECT_EQ(recent_ids(), (std::vector<int64_t>{5, 1}));
  auto chosen = ask(&GameService::chosen_zone, service::SessionRequest{session_});
  ASSERT_TRUE(chosen.ok());
  EXPECT_EQ(chosen.value().id, 5);
  EXPECT_EQ(enter(77).reason(), Reason::unknown_zone);
}

TEST_F(RoleServiceTest, ANewRoleStartsAtLevelOneAndComesBackOnEntry) {
  auto first = enter(1);
  ASSERT_TRUE(first.ok());
  // Entry succeeds without a role; the empty value is how the caller learns that one has yet to be
  // created.
  EXPECT_FALSE(first.value().role.has_value());
  auto made = create(1, 2, 1, "李子墨");
  ASSERT_TRUE(made.ok());
  EXPECT_EQ(made.value().name, "李子墨");
  EXPECT_EQ(made.value().career, 2);
  EXPECT_EQ(made.value().sex, 1);
  EXPECT_EQ(made.value().level, 1);
  EXPECT_TRUE(made.value().guides.empty());
  EXPECT_EQ(made.value().grade, 0);
  EXPECT_EQ(made.value().gradeup, 0);
  EXPECT_EQ(made.value().vip_level, 0);
  // The role must come back from storage, not from the memory of the service that made it.
  restart();
  auto again = enter(1);
  ASSERT_TRUE(again.ok());
  ASSERT_TRUE(again.value().role.has_value());
  EXPECT_EQ(again.value().role->id, made.value().id);
  EXPECT_EQ(again.value().role->name, "李子墨");
  // Career, sex and name are all acceptable here, so the refusal can only come from the role
  // already in this zone.
  EXPECT_EQ(create(1, 1, 0, "王若雪").reason(), Reason::role_exists);
}

TEST_F(RoleServiceTest, ANewRoleWearsTheStartingOutfitAndWhatItWearsSurvivesARestart) {
  for (int sex : {0, 1}) {
    SCOPED_TRACE(sex);
    // A new account for each sex, because an account can have only one role in a zone.
    auto s = quick("");
    ASSERT_TRUE(s.ok());
    const std::string session = s.value().session;
    ASSERT_TRUE(enter(1, session).ok());
    auto made = create(1, 1, sex, sex ? "李子墨" : "王若雪", session);
    ASSERT_TRUE(made.ok());
    EXPECT_EQ(made.value().worn, modules::fashion::starting_outfit(sex));
    // Pairs of position and item. Position 1 differs by sex: 10001 for 0 and 10011 for 1.
    EXPECT_EQ(made.value().worn.front(), (std::pair<int, int>{1, sex ? 10011 : 10001}));
    // The wardrobe changes the outfit through the role store; entry reports it.
    const std::vector<std::pair<int, int>> changed = {{1, sex ? 10011 : 10001}, {4, sex ? 11274 : 11264}};
    {
      // The inner block closes this store before the restart, and the service is not told of the
      // change, so the entry below reports what was stored.
      auto db = ServiceStore::open(db_path_, 200);
      ASSERT_TRUE(db.ok()) << db.error().format();
      RoleStore roles(*(*db)->db());
      auto up = roles.update_role(made.value().id, [&](service::RoleInfo& r) { r.worn = changed; });
      ASSERT_TRUE(up.ok() && up->has_value());
    }
    restart();
    auto again = enter(1, session);
    ASSERT_TRUE(again.ok());
    ASSERT_TRUE(again.value().role.has_value());
    EXPECT_EQ(again.value().role->worn, changed);
  }
}

TEST_F(RoleServiceTest, RefusalsCarryTheirReason) {
  // Zone 1 is the only one entered, which is why creating in zone 2 answers unknown_zone although
  // that zone exists.
  ASSERT_TRUE(enter(1).ok());
  EXPECT_EQ(create(2, 1, 0, "王若雪").reason(), Reason::unknown_zone) << "a zone never entered";
  EXPECT_EQ(create(1, 0, 0, "王若雪").reason(), Reason::bad_role_choice);
  EXPECT_EQ(create(1, 4, 0, "王若雪").reason(), Reason::bad_role_choice);
  EXPECT_EQ(create(1, 1, 2, "王若雪").reason(), Reason::bad_role_choice);
  EXPECT_EQ(create(1, 1, 0, "王").reason(), Reason::bad_role_name);
  // The name refused with wrong choices above is accepted now, so a refused creation does not
  // reserve it.
  ASSERT_TRUE(create(1, 1, 0, "王若雪").ok());
  // Another account may not take the name in the same zone, but may in another one.
  auto other = quick("");
  ASSERT_TRUE(other.ok());
  std::string s2 = other.value().session;
  // Both zones are entered first, so that the name alone decides the two creations below.
  ASSERT_TRUE(enter(1, s2).ok());
  ASSERT_TRUE(enter(2, s2).ok());
  EXPECT_EQ(create(1, 1, 0, "王若雪", s2).reason(), Reason::role_name_taken);
  EXPECT_TRUE(create(2, 1, 0, "王若雪", s2).ok());
}

TEST_F(RoleServiceTest, MaintenanceAdmitsNobodyAndAFullZoneOnlyAccountsWithARoleThere) {
  // Another account made its roles in zones 3 and 4 while they were open.
  set_zone_state(3, kZoneSmooth);
  // Both zones must admit newcomers while the settled account makes its roles; the states under
  // test are set afterwards.
  set_zone_state(4, kZoneSmooth);
  auto other = quick("");
  ASSERT_TRUE(other.ok());
  const std::string settled = other.value().session;
  for (int64_t zone : {3, 4}) {
    ASSERT_TRUE(enter(zone, settled).ok());
    ASSERT_TRUE(create(zone, 1, 0, zone == 3 ? "王若雪" : "李子墨", settled).ok());
  }
  set_zone_state(3, kZoneFull);
  set_zone_state(4, kZoneMaintenance);
  struct Case {
    const char* what;
    bool has_role;
    int64_t zone;
    std::optional<Reason> refused;
  };
  // No reason in the last column means the entry is admitted. Having a role opens a full zone but
  // not one in maintenance.
  const Case cases[] = {
      {"maintenance, a new account", false, 4, Reason::zone_maintenance},
      {"maintenance, a role there", true, 4, Reason::zone_maintenance},
      {"full, a new account", false, 3, Reason::zone_full},
      {"full, a role there", true, 3, std::nullopt},
      {"busy, a new account", false, 2, std::nullopt},
  };
  for (const Case& c : cases) {
    auto a = enter(c.zone, c.has_role ? settled : session_);
    if (c.refused) {
      ASSERT_FALSE(a.ok()) << c.what;
      EXPECT_EQ(a.reason(), *c.refused) << c.what;
    } else {
      ASSERT_TRUE(a.ok()) << c.what << ": " << service::reason_name(a.reason());
      // An admitted account gets its role back exactly when it made one there: zone 3 for the
      // settled account, none in zone 2 for the new one.
      EXPECT_EQ(a.value().role.has_value(), c.has_role) << c.what;
    }
  }
  // A refused entry is no visit: the new account's only recent zone is the busy one.
  EXPECT_EQ(recent_ids(), (std::vector<int64_t>{2}));
  // A zone that filled after the account entered it refuses the account a new role.
  set_zone_state(2, kZoneFull);
  // Zone 2 was entered in the loop above, so the refusal comes from the zone's state and not from
  // a missing visit.
  EXPECT_EQ(create(2, 1, 0, "赵飞燕").reason(), Reason::zone_full);
  set_zone_state(2, kZoneMaintenance);
  EXPECT_EQ(create(2, 1, 0, "赵飞燕").reason(), Reason::zone_maintenance);
}

// Needs no service: check_role_name returns an empty value for a good name and a refusal
// otherwise.
TEST(RoleNameRules, LengthAndCharacters) {
  struct Case {
    std::string_view name;
    bool ok;
  };
  // Length is counted in characters, not bytes: the two-byte "ab" passes while the three-byte "王"
  // does not. Six characters pass and seven fail. The rest are refused for content: spaces and
  // control characters, punctuation, full-width digits, and "\xe7\x8e", a UTF-8 sequence cut
  // short.
  const Case cases[] = {
      {"王若雪", true},      {"ab", true},         {"慕容子墨ab", true},  {"Ab12", true},
      {"王", false},        {"", false},          {"慕容子墨abc", false}, {"王 雪", false},
      {"王{雪}", false},     {"%s%s", false},      {"王\n雪", false},      {"王雪！", false},
      {"\xe7\x8e", false},  {"a/../b", false},    {"王\t雪", false},      {"１２", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(!modules::role::check_role_name(c.name).has_value(), c.ok) << c.name;
  }
}

}  // namespace
}  // namespace court::localservice::testing
