// The study, fate and buff requests of the local service: lighting nodes and stars
// with their refusals (which leave the file as it was), the buffs an operator puts on
// and their end at expiry on a stepped clock, and state kept over a restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "localservice/wardrobe_fixture.h"

namespace court::localservice::testing {
namespace {

using service::Reason;

// Every test begins with a started service, an entered role and a subscriber that appends to
// heard_. The service refuses by Reason, so tests check the reason as well as the failure.
class StudyBuffService : public WardrobeFixture {
 protected:
  void SetUp() override {
    start();
    enter_with_role();
    service_->subscribe_notices([this](const service::Notice& n) { heard_.push_back(n); });
  }
  // Opens the hero view (tutorial step 40) and grants hero 20001.
  void open_hero(int star = 1, int breakthrough = 0) {
    // An ASSERT in a void helper returns from the helper alone: the test that called it carries on
    // after the failure is recorded.
    ASSERT_TRUE(service_->operator_set_guides(role_id_, {40}).ok());
    ASSERT_TRUE(service_->operator_set_hero(role_id_, 20001, star, breakthrough).ok());
    // Notices raised by the setup get 50 ms to arrive and are then dropped, so a later
    // buff_notices() does not report them.
    run_for(50);
    heard_.clear();
  }
  service::Answer<service::HeroChange> light(int32_t hero, int32_t node) {
    return ask(&service::GameService::study_light, service::StudyLightRequest{session_, 1, hero, node});
  }
  service::Answer<service::HeroChange> star(int32_t hero, int32_t fate) {
    return ask(&service::GameService::fate_light, service::FateLightRequest{session_, 1, hero, fate});
  }
  service::Answer<service::BuffsState> buffs() {
    return ask(&service::GameService::buffs, service::BuffsRequest{session_, 1});
  }
  // A source that is absent answers {{-1, -1}} instead of an empty list, so a comparison fails
  // visibly and a missing share is not mistaken for one without attributes.
  static std::vector<std::pair<int, int64_t>> share(const service::HeroRecord& h, const std::string& source) {
    for (const auto& s : h.sources) {
      if (s.source == source) return s.attrs;
    }
    return {{-1, -1}};
  }
  // Runs the service another 50 ms, then keeps the three buff kinds in order of arrival. All of
  // heard_ is cleared, other kinds too, so each call covers the time since the last clearing.
  std::vector<service::NoticeBody> buff_notices() {
    run_for(50);
    std::vector<service::NoticeBody> out;
    for (const auto& n : heard_) {
      if (std::holds_alternative<service::BuffApplied>(n.body) || std::holds_alternative<service::BuffReplaced>(n.body) ||
          std::holds_alternative<service::BuffEnded>(n.body)) {
        out.push_back(n.body);
      }
    }
    heard_.clear();
    return out;
  }
  // Lives in the fixture, so it outlasts a service restart; the subscription that fills it has to
  // be made again on the new service.
  std::vector<service::Notice> heard_;
};

TEST_F(StudyBuffService, NodesLightAlongTheMap) {
  open_hero();
  // With nothing given yet, the root gets as far as its price and is refused for goods, not for
  // order.
  EXPECT_EQ(light(20001, 1001).reason(), Reason::short_of_goods);
  give(21022, 100);
  give(21023, 10);
  auto root = light(20001, 1001);
  ASSERT_TRUE(root.ok());
  EXPECT_EQ(root.value().spent, (std::vector<service::ItemCredit>{{21022, 10}, {21023, 1}}));
  EXPECT_EQ(root.value().hero.lit_nodes, (std::vector<int32_t>{1001}));
  EXPECT_EQ(share(root.value().hero, "study"), (std::vector<std::pair<int, int64_t>>{{1, 250}}));
  // The branch the successor list omits opens with the root.
  auto lower = light(20001, 1111);
  ASSERT_TRUE(lower.ok());
  EXPECT_EQ(share(lower.value().hero, "study"), (std::vector<std::pair<int, int64_t>>{{1, 250}, {2, 250}}));
  // The root took 10 and the lower node 16, so 74 of the 100 remain.
  EXPECT_EQ(items()[21022], 100 - 10 - 16);
}

TEST_F(StudyBuffService, StarsLightInTurnAndReplaceTheFatesTotal) {
  open_hero();
  // Exactly the price of two stars: 5 for the first and 6 for the second, which is why the count
  // ends at 0.
  give(21006, 11);
  ASSERT_TRUE(star(20001, 10001).ok());
  auto second = star(20001, 10001);
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(second.value().spent, (std::vector<service::ItemCredit>{{21006, 6}}));
  // One entry per fate with the number of its stars lit, not one entry per star.
  EXPECT_EQ(second.value().hero.fate_stars, (std::vector<std::pair<int32_t, int>>{{10001, 2}}));
  EXPECT_EQ(share(second.value().hero, "fates"), (std::vector<std::pair<int, int64_t>>{{1, 354}, {2, 177}}));
  EXPECT_EQ(items()[21006], 0);
}

TEST_F(StudyBuffService, RefusalsLeaveTheFileAsItWas) {
  open_hero(1, 4);
  // Plenty of everything, so that no case below can be refused for want of goods in place of its
  // own reason.
  give(21022, 1000);
  give(21023, 100);
  give(21006, 1000);
  ASSERT_TRUE(light(20001, 1001).ok());
  run_for(50);
  const std::string before = file_bytes(db_path_);
  // The flag picks the request: star() with id as a fate, or light() with id as a node.
  struct Case {
    const char* what;
    bool fate;
    int32_t hero, id;
    Reason want;
  };
  // Node 1001 is lit beforehand for the first case. Each of the others breaks one rule: order,
  // page, star, ownership or a known id.
  const Case cases[] = {
      {"a lit node", false, 20001, 1001, Reason::already_done},
      {"no lit predecessor", false, 20001, 1102, Reason::out_of_turn},
      {"page 2 at breakthrough 4", false, 20001, 2001, Reason::not_open},
      {"no such node", false, 20001, 1005, Reason::unknown_id},
      {"a hero not held", false, 20002, 1001, Reason::not_owned},
      {"a fate locked at star 1", true, 20001, 10004, Reason::not_open},
      {"the chart's mark", true, 20001, 10019, Reason::not_open},
      {"no such fate", true, 20001, 10030, Reason::unknown_id},
      {"a hero not held, fates", true, 20002, 10001, Reason::not_owned},
  };
  for (const Case& c : cases) {
    auto a = c.fate ? star(c.hero, c.id) : light(c.hero, c.id);
    EXPECT_EQ(a.reason(), c.want) << c.what;
  }
  run_for(50);
  EXPECT_EQ(file_bytes(db_path_), before);
}

TEST_F(StudyBuffService, EveryStarLitIsTheTop) {
  open_hero();
  // More than the whole fate costs, so the loop stops at the top. Had the goods run out first, the
  // last check would see another reason.
  give(21006, 5000);
  int lit = 0;
  while (star(20001, 10001).ok()) ++lit;
  EXPECT_EQ(lit, 11);
  // The loop discards the reason of the refusal that ended it, so the request is made once more to
  // read it.
  EXPECT_EQ(star(20001, 10001).reason(), Reason::at_top);
}

TEST_F(StudyBuffService, AGroupReplacesAndExpirySendsItsNotice) {
  open_hero();
  const int64_t t0 = clock_.unix_seconds();
  ASSERT_TRUE(service_->operator_apply_buff(role_id_, 10003).ok());
  // The minute sets the two expiries apart, t0 + 3600 and t0 + 3660. A replacement that inherited
  // the old expiry would show in the notices.
  clock_.advance_ms(60 * 1000);  // a minute later
  auto after = service_->operator_apply_buff(role_id_, 10008);
  ASSERT_TRUE(after.ok());
  using B = service::NoticeBody;
  // The replacement is announced before the new buff, and the buff that gave way gets no BuffEnded
  // of its own.
  EXPECT_EQ(buff_notices(), (std::vector<B>{service::BuffApplied{10003, t0 + 3600}, service::BuffReplaced{10003, 10008},
                                             service::BuffApplied{10008, t0 + 60 + 3600}}));
  auto state = buffs();
  ASSERT_TRUE(state.ok());
  ASSERT_EQ(state.value().buffs.size(), 1u);
  EXPECT_EQ(state.value().buffs[0].buff_id, 10008);
  EXPECT_EQ(state.value().head_icon, "head_icon_10002");
  EXPECT_EQ(state.value().hero_changes, (std::vector<std::pair<int, int32_t>>{{3, -100}}));
  // Just before its expiry it holds; at it, the service ends it and says so.
  run_for(60 * 60 * 1000 - 2000);
  // About 3658 s after t0, the first buff's expiry at t0 + 3600 has passed in silence, and the
  // second has some two seconds left.
  EXPECT_TRUE(buff_notices().empty());
  run_for(3000);
  EXPECT_EQ(buff_notices(), (std::vector<B>{service::BuffEnded{10008}}));
  auto none = buffs();
  ASSERT_TRUE(none.ok());
  EXPECT_TRUE(none.value().buffs.empty());
  EXPECT_EQ(none.value().head_icon, "");
}

TEST_F(StudyBuffService, BuffsChangeTheHeroesTotals) {
  open_hero();
  give(21022, 10);
  give(21023, 1);
  auto lit = light(20001, 1001);
  ASSERT_TRUE(lit.ok());
  // Without a buff the two lists agree, so any difference further down comes from the buff.
  ASSERT_EQ(lit.value().hero.total, lit.value().hero.before_buffs);
  ASSERT_FALSE(lit.value().hero.total.empty());
  // 10004: hp -10 % on the role and every hero, rounded down; the others as they were.
  ASSERT_TRUE(service_->operator_apply_buff(role_id_, 10004).ok());
  auto h = ask(&service::GameService::heroes, service::HeroesRequest{session_, 1});
  ASSERT_TRUE(h.ok());
  ASSERT_EQ(h.value().heroes.size(), 1u);
  auto want = h.value().heroes[0].before_buffs;
  // The buff acts on the total alone; the list before buffs stays as it was.
  ASSERT_EQ(want, lit.value().hero.before_buffs);
  // Integer division drops the fraction: an hp of 250 becomes 225, and 255 becomes 229. Attributes
  // other than 1 keep their value.
  for (auto& [attr, v] : want) {
    if (attr == 1) v = v * 9000 / 10000;
  }
  EXPECT_EQ(h.value().heroes[0].total, want);
  // Power follows the total after buffs, so it falls with hp.
  EXPECT_LT(h.value().heroes[0].power, lit.value().hero.power);
}

TEST_F(StudyBuffService, ACostumeBySexAndAnUnknownBuff) {
  open_hero();
  ASSERT_TRUE(service_->operator_apply_buff(role_id_, 10025).ok());
  auto s = buffs();
  ASSERT_TRUE(s.ok());
  EXPECT_EQ(s.value().look_buff, 10025);
  EXPECT_EQ(s.value().look_override, (std::vector<std::pair<int, int>>{{4, 9}, {2, 0}, {3, 0}, {5, 0}}));
  // Two refusals: a buff id the tables lack on a real role, then a known buff on a role id that
  // does not exist.
  EXPECT_FALSE(service_->operator_apply_buff(role_id_, 99999).ok());
  EXPECT_FALSE(service_->operator_apply_buff(role_id_ + 1000, 10005).ok());
}

TEST_F(StudyBuffService, StateIsKeptOverARestart) {
  open_hero();
  give(21022, 10);
  give(21023, 1);
  give(21006, 5);
  ASSERT_TRUE(light(20001, 1001).ok());
  ASSERT_TRUE(star(20001, 10001).ok());
  ASSERT_TRUE(service_->operator_apply_buff(role_id_, 10005).ok());
  restart();
  auto h = service_->stored_hero(role_id_, 20001);
  ASSERT_TRUE(h.ok());
  // The stored record holds a set and a map, where the answers to requests carry vectors.
  EXPECT_EQ(h->lit_nodes, (std::set<int32_t>{1001}));
  EXPECT_EQ(h->fate_stars, (std::map<int32_t, int>{{10001, 1}}));
  auto s = buffs();
  ASSERT_TRUE(s.ok());
  ASSERT_EQ(s.value().buffs.size(), 1u);
  EXPECT_EQ(s.value().buffs[0].buff_id, 10005);
  // The restarted service ends it at its expiry too.
  service_->subscribe_notices([this](const service::Notice& n) { heard_.push_back(n); });
  // One second past ten minutes, enough to reach this buff's expiry, which was fixed before the
  // restart.
  run_for(10 * 60 * 1000 + 1000);
  EXPECT_EQ(buff_notices(), (std::vector<service::NoticeBody>{service::BuffEnded{10005}}));
}

}  // namespace
}  // namespace court::localservice::testing
