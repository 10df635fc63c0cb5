// The timed operations' rules over the shipped parameter store and sheets: the
// lucky cat, fixed gold, sign-in totals, tiers, places, the top-up ranking, the
// group buy, the count ranges and the frame's tabs.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "base/random.h"
#include "common/data_manager.h"
#include "modules/activate_operate/activate_operate_cfg.h"
#include "modules/activate_operate/activate_operate_rules.h"

namespace court::modules::activate_operate {
namespace {

// Runs the timed operations' rules on the shipped tables and compares them with worked values. The
// fixture loads the configuration and takes the lucky cat's parameters from it. The tests then
// pass the configuration's spans, tiers, places, goods and tabs to free functions that work on
// these arguments. Expected numbers therefore depend on both the rules and the data, and a change
// to a shipped sheet can alter them.
class OperateRules : public ::testing::Test {
 protected:
  void SetUp() override {
    auto c = ActivateOperateCfg::load(data);
    ASSERT_TRUE(c.ok()) << c.error().format();
    cfg = std::move(*c);
    auto k = cfg.cat();
    ASSERT_TRUE(k.ok()) << k.error().format();
    cat = *k;
  }
  common::DataManager data{common::default_data_dir(), Region::zh_cn};
  ActivateOperateCfg cfg;
  CatParams cat;
};

TEST_F(OperateRules, ParametersAreFoundByTypeAndName) {
  struct Case {
    int32_t type;
    const char* name;
    bool present;
    int32_t value_int;
  };
  // Type and name must both match: free_draw_num exists under 21 but not under 19. Parameters with
  // a structured value, such as crit_rate and fix_gold, carry 0 as their number.
  const std::vector<Case> cases = {
      {21, "free_draw_num", true, 5},  {19, "free_draw_num", false, 0}, {9, "guild_rank", true, 5},
      {7, "combat_rank", true, 10},    {114, "lucky_rank", true, 10},   {21, "crit_rate", true, 0},
      {53, "fix_gold", true, 0},       {20, "gift_day_2", true, 9},     {8, "charm_rank", false, 0},
  };
  for (const Case& c : cases) {
    const OperateParam* p = cfg.param(c.type, c.name);
    ASSERT_EQ(p != nullptr, c.present) << c.type << " " << c.name;
    if (p) {
      EXPECT_EQ(p->value_int, c.value_int) << c.name;
    }
  }
  // A plain parameter's term is the empty string, never a notation.
  auto term = parse_term(*cfg.param(21, "below_lev"));
  ASSERT_TRUE(term.ok());
  EXPECT_TRUE(std::holds_alternative<std::monostate>(*term));
}

TEST_F(OperateRules, TermsReadInTheirKeysNotation) {
  // The ten ids agree with the ten places expected for type 114 below.
  auto lucky = cfg.lucky_rank_ids();
  ASSERT_TRUE(lucky.ok());
  ASSERT_EQ(lucky->size(), 10u);
  EXPECT_EQ(lucky->front(), 655105);
  EXPECT_EQ(lucky->back(), 655114);
  auto tiers = cfg.race_tiers(kCombatRace);
  ASSERT_TRUE(tiers.ok());
  ASSERT_EQ(tiers->size(), 8u);
  EXPECT_EQ(tiers->front().threshold, 5000);
  EXPECT_EQ(tiers->front().reward, (std::vector<common::ItemCount>{{51008, 10}, {51003, 5}, {19302, 1}}));
  EXPECT_EQ(tiers->back().threshold, 300000);
  struct Places {
    int32_t type;
    int32_t places;
  };
  for (const Places& p : {Places{7, 10}, Places{8, 10}, Places{9, 5}, Places{10, 10}, Places{13, 10}, Places{114, 10}}) {
    auto n = cfg.race_places(p.type);
    ASSERT_TRUE(n.ok()) << p.type;
    EXPECT_EQ(*n, p.places) << p.type;
  }
}

TEST_F(OperateRules, LuckyCatPricesClimbToTheirCapAndHalveOnLuckyDay10005) {
  struct Case {
    int64_t n;
    bool lucky;
    int64_t price;
  };
  // The price is 10 plus 2 for each earlier paid draw, up to 30: the 10th costs 10 + 9 * 2 = 28,
  // and the 11th reaches the cap. A lucky day halves the capped price, so the 40th costs 15 and
  // not half of an uncapped 88.
  const std::vector<Case> cases = {
      {1, false, 10}, {2, false, 12}, {10, false, 28}, {11, false, 30}, {12, false, 30}, {1000, false, 30},
      {1, true, 5},   {2, true, 6},   {11, true, 15},  {40, true, 15},
  };
  for (const Case& c : cases) EXPECT_EQ(cat_paid_price(cat, c.n, c.lucky), c.price) << c.n << " " << c.lucky;
}

TEST_F(OperateRules, LuckyCatYieldGrowsAboveLevelTen) {
  struct Case {
    int level;
    int64_t coin;
  };
  // Up to level 10 the yield stays at 2000, then each level adds 2000: level 20 gives 2000 + 10 *
  // 2000 = 22000.
  for (const Case& c : {Case{1, 2000}, Case{9, 2000}, Case{10, 2000}, Case{11, 4000}, Case{20, 22000}}) {
    EXPECT_EQ(cat_yield(cat, c.level), c.coin) << c.level;
  }
}

TEST_F(OperateRules, CriticalDrawsRepeatWithTheSeedAndKeepTheirShares) {
  SeededRandom a(7), b(7);
  // Two generators with the same seed must give the same multipliers draw by draw, so a draw may
  // depend on nothing but the generator passed in.
  for (int i = 0; i < 50; ++i) EXPECT_EQ(*cat_multiplier(cat, a), *cat_multiplier(cat, b));
  SeededRandom r(12345);
  std::map<int32_t, int> seen;
  const int draws = 20000;
  for (int i = 0; i < draws; ++i) ++seen[*cat_multiplier(cat, r)];
  // Must come before the lookups below, because operator[] would add a missing multiplier and hide
  // its absence from the size.
  EXPECT_EQ(seen.size(), 3u);
  // With 20000 draws the standard deviation of a 0.70 share is about 0.003, so a margin of 0.02
  // leaves room for chance yet shows a wrong weight.
  EXPECT_NEAR(seen[1] / double(draws), 0.70, 0.02);
  EXPECT_NEAR(seen[2] / double(draws), 0.20, 0.02);
  EXPECT_NEAR(seen[5] / double(draws), 0.10, 0.02);
}

TEST_F(OperateRules, FreeDrawsWaitHalfAnHourAfterTheLastFreeOne) {
  struct Case {
    const char* what;
    CatDay day;
    int64_t now;
    bool free;
    int64_t wait;
    int64_t price;
  };
  // The day holds the free draws used, the paid draws made and the time of the last free draw. At
  // 1500 the wait is 1000 + 1800 - 1500 = 1300 s, and the fourth paid draw costs 10 + 3 * 2 = 16.
  // With no free draw used, the stored time 0 does not count, so the draw is free even at 1000.
  // After five free draws the wait is 0 although nothing free is coming.
  const std::vector<Case> cases = {
      {"the day's first draw is free", {0, 0, 0}, 1000, true, 0, 0},
      {"too soon after a free one", {1, 0, 1000}, 1000 + 1799, false, 1, 10},
      {"due after 1800 s", {1, 0, 1000}, 1000 + 1800, true, 0, 0},
      {"paid draws raise the price while waiting", {1, 3, 1000}, 1500, false, 1300, 16},
      {"no free draw after five", {5, 0, 1000}, 999999, false, 0, 10},
  };
  for (const Case& c : cases) {
    const CatNext n = cat_next(cat, c.day, c.now, false);
    EXPECT_EQ(n.free, c.free) << c.what;
    EXPECT_EQ(n.wait, c.wait) << c.what;
    EXPECT_EQ(n.price, c.price) << c.what;
  }
}

TEST_F(OperateRules, FixedGoldSignInAndTiers) {
  auto spans = cfg.fix_gold();
  ASSERT_TRUE(spans.ok());
  struct Gold {
    int64_t day;
    std::optional<int64_t> amount;
  };
  // Both ends of a span belong to it: day 7 still pays 1888 and day 8 already 888. Days 0 and 15
  // lie outside the spans and give no amount, which differs from an amount of 0.
  for (const Gold& g : {Gold{0, std::nullopt}, Gold{1, 1888}, Gold{7, 1888}, Gold{8, 888}, Gold{14, 888},
                        Gold{15, std::nullopt}}) {
    EXPECT_EQ(fixed_gold_of_day(*spans, g.day), g.amount) << g.day;
  }
  auto totals = cfg.signin_totals();
  ASSERT_TRUE(totals.ok());
  struct Sign {
    int64_t days;
    size_t reached;
  };
  // Totals add up rather than replace each other: 5 days reach one, and 25 days reach all five, so
  // 31 adds nothing.
  for (const Sign& s : {Sign{4, 0}, Sign{5, 1}, Sign{14, 2}, Sign{25, 5}, Sign{31, 5}}) {
    EXPECT_EQ(signin_totals_at(*totals, s.days).size(), s.reached) << s.days;
  }
  auto charm = cfg.race_tiers(kCharmRace);
  ASSERT_TRUE(charm.ok());
  EXPECT_EQ(tiers_reached(*charm, 9).size(), 0u);
  // The seventh tier opens at exactly 1314, so one point less leaves six.
  EXPECT_EQ(tiers_reached(*charm, 1313).size(), 6u);
  EXPECT_EQ(tiers_reached(*charm, 1314).size(), 7u);
}

TEST_F(OperateRules, TopUpRankingSkipsPlacesAnEntrantFallsShortOf) {
  // Places 1-3 need 10888, 4 8888, 5 6888, ... 9 and 10 1888.
  const std::vector<common::RankEntrant> entrants = {
      {5, 20000, 300}, {3, 20000, 100},  // tie: the earlier to reach it first
      {9, 9000, 50},   {2, 9000, 50},    // tie at the same moment: the lower role id first
      {7, 1888, 10},   {8, 1887, 5},
  };
  std::map<int64_t, std::optional<int32_t>> got;
  // Keyed by role id, so the expectations do not depend on the order in which the ranking returns
  // its entries.
  for (const auto& p : topup_ranking(cfg.charge_rank(), entrants)) got[p.role_id] = p.place;
  EXPECT_EQ(got[3], 1);
  EXPECT_EQ(got[5], 2);
  EXPECT_EQ(got[2], 4);  // short of place 3's 10888: place 3 stays empty
  EXPECT_EQ(got[9], 5);  // the first place after the last taken whose minimum it meets
  EXPECT_EQ(got[7], 9);  // 6-8 stay empty
  EXPECT_EQ(got[8], std::nullopt);  // short of place 10: unplaced
}

TEST_F(OperateRules, RacesPlaceWithoutMinimums) {
  std::vector<common::RankEntrant> entrants;
  // Scores fall as the ids rise, from 99 for role 1 to 93 for role 7, so the expected order is
  // that of the ids.
  for (int64_t id = 1; id <= 7; ++id) entrants.push_back({id, 100 - id, 0});
  auto places = race_ranking(*cfg.race_places(kGuildRace), entrants);
  // The guild race has five places, yet all seven entrants come back; from the sixth on they carry
  // no place.
  ASSERT_EQ(places.size(), 7u);
  EXPECT_EQ(places[0].place, 1);
  EXPECT_EQ(places[4].place, 5);
  EXPECT_EQ(places[5].place, std::nullopt);
}

TEST_F(OperateRules, GroupBuyPricesByTheLastStepReached) {
  struct Case {
    int32_t goods;
    int64_t buyers;
    int32_t percent;
    const char* exact;
    int64_t charged;
  };
  // The percentage is that of the last step reached: goods 10003 stay at 60 with 19 buyers and
  // fall to 50 at 20, where they remain. The exact price keeps its fraction while the charge drops
  // it, so 127.5 is charged as 127.
  const std::vector<Case> cases = {
      {10001, 0, 95, "1425", 1425},  {10001, 3, 90, "1350", 1350}, {10001, 7, 90, "1350", 1350},
      {10003, 19, 60, "1800", 1800}, {10003, 20, 50, "1500", 1500}, {10003, 500, 50, "1500", 1500},
      {10005, 5, 85, "127.5", 127},  {10005, 15, 75, "112.5", 112}, {10006, 20, 60, "72", 72},
  };
  for (const Case& c : cases) {
    const GroupPrice p = group_buy_price(*cfg.goods(c.goods), c.buyers);
    EXPECT_EQ(p.percent, c.percent) << c.goods << " at " << c.buyers;
    EXPECT_EQ(price_text(p.exact), c.exact) << c.goods << " at " << c.buyers;
    EXPECT_EQ(p.charged, c.charged) << c.goods << " at " << c.buyers;
  }
}

TEST_F(OperateRules, CountRangesByTheirUpperBound) {
  struct Case {
    int64_t n;
    std::optional<int32_t> range;
  };
  // A range includes its upper bound: 4 and 5 share range 4, and 6 starts range 5. Zero lies below
  // the first range and 100000 above the last bound of 99999, so neither has one.
  for (const Case& c : {Case{0, std::nullopt}, Case{1, 1}, Case{3, 3}, Case{4, 4}, Case{5, 4}, Case{6, 5},
                        Case{20, 6}, Case{21, 7}, Case{5000, 7}, Case{99999, 7}, Case{100000, std::nullopt}}) {
    EXPECT_EQ(count_range(cfg.count_ranges(), c.n), c.range) << c.n;
  }
}

TEST_F(OperateRules, TabsOpenOnTheArgumentsTypeOrWordElseTheFirstRunning) {
  struct Case {
    const char* arg;
    std::vector<int32_t> running;
    std::optional<int32_t> shown;
    bool not_running;
    bool unknown;
  };
  // The argument may be a type number or a word. A known tab that is not running sets not_running
  // and an unmatched argument sets unknown; both fall back to the first running tab. An empty
  // argument does the same with neither flag. For 104 and 53 the choice is 53, so table order
  // decides and not the order of the running list. With nothing running, no tab is shown.
  const std::vector<Case> cases = {
      {"21", {53, 21}, 21, false, false},
      {"LuckyCat", {53, 21}, 21, false, false},
      {"LuckyCat", {104, 53}, 53, true, false},  // not running: the first running tab in table order
      {"", {114, 19}, 19, false, false},
      {"Nowhere", {102}, 102, false, true},
      {"21", {}, std::nullopt, true, false},
  };
  for (const Case& c : cases) {
    const TabChoice t = choose_tab(cfg.tabs(), c.running, c.arg);
    EXPECT_EQ(t.type, c.shown) << c.arg;
    EXPECT_EQ(t.not_running, c.not_running) << c.arg;
    EXPECT_EQ(t.unknown, c.unknown) << c.arg;
  }
}

}  // namespace
}  // namespace court::modules::activate_operate
