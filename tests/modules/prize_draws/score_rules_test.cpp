// The score games' data rules over the shipped tables: figure levels, score levels,
// rankings by place and band, lanterns, pet stars, the extra game and shops.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "modules/prize_draws/score_rules.h"
#include "modules/prize_draws/prize_fixture.h"

namespace court::modules::prize_draws {
namespace {

using Items = std::vector<common::ItemCount>;

// The tests run the score rules over the shipped configuration, which is loaded once and shared
// read-only, so the expected numbers are those of the data tables and change with them. Most tests
// walk a list of cases placed on both sides of a threshold. Rankings take two steps: a sheet is
// first laid out place by place, then scores are matched against it. Rules with no answer give an
// empty optional, a null pointer, an empty list or a failed result, and the tests look at that
// before reading a value.
const PrizeDrawsCfg& cfg() { return testing::shipped_cfg(); }

// Points are paid every time a level is reached, the item only the first time: level 2 gives 1
// point either way but {90866,1} just once. Level 1 is where figures start and 11 is past the top,
// so neither gives anything.
TEST(ScoreRules, AFigureLevelPaysItsPointsAndItsFirstReward) {
  struct Case {
    int32_t level;
    bool first;
    std::optional<int32_t> points;
    Items reward;
  };
  for (const Case& c : {Case{2, true, 1, {{90866, 1}}}, Case{2, false, 1, {}}, Case{7, true, 6, {{51041, 2}}},
                        Case{10, true, 9, {{51143, 2}}}, Case{1, true, std::nullopt, {}}, Case{11, true, std::nullopt, {}}}) {
    auto g = figure_reached(cfg().gift_box, c.level, c.first);
    ASSERT_EQ(g.has_value(), c.points.has_value()) << c.level;
    // Both sides are empty here, as the assertion above has matched them, so there is nothing to
    // read.
    if (!g) continue;
    EXPECT_EQ(g->points, *c.points) << c.level;
    EXPECT_EQ(g->reward, c.reward) << c.level;
  }
  // Level 10 is the top; the raising prop works below level 7 only.
  for (auto [level, merge, raise] : {std::tuple{1, true, true}, std::tuple{6, true, true}, std::tuple{7, true, false},
                                     std::tuple{9, true, false}, std::tuple{10, false, false}, std::tuple{0, false, false}}) {
    EXPECT_EQ(can_merge(level), merge) << level;
    EXPECT_EQ(can_raise(level), raise) << level;
  }
}

// A threshold counts as reached at exactly its points: 199 is level 0 and 200 is level 1. The next
// point is the first one not yet reached, and from 11400, level 15, there is none.
TEST(ScoreRules, ScoreLevelsAreReachedAtTheirPoints) {
  struct Case {
    int64_t score;
    int32_t level;
    std::optional<int32_t> next;
  };
  for (const Case& c : {Case{0, 0, 200}, Case{199, 0, 200}, Case{200, 1, 400}, Case{999, 3, 1000},
                        Case{11399, 14, 11400}, Case{11400, 15, std::nullopt}, Case{50000, 15, std::nullopt}}) {
    EXPECT_EQ(score_level(cfg().gift_reward, c.score), c.level) << c.score;
    EXPECT_EQ(score_levels_reached(cfg().gift_reward, c.score).size(), static_cast<size_t>(c.level)) << c.score;
    EXPECT_EQ(next_level_point(cfg().gift_reward, c.score), c.next) << c.score;
  }
  EXPECT_EQ(score_level(cfg().pets_reward, 149999), 2);
  EXPECT_EQ(score_level(cfg().pets_reward, 250000), 5);
}

// places_met lists every place whose minimum the score meets, not just the best one. All places of
// a band share the band's minimum, so a score of 800 on board ranking 1 opens places 6 to 20 at
// once, while 799 opens none.
TEST(ScoreRules, RankingsPlaceByBandAndMinimum) {
  const auto one = gift_sheet(cfg().gift_rank, 1);
  const auto two = gift_sheet(cfg().gift_rank, 2);
  struct Case {
    const char* what;
    // Points at the sheets built above, which have to outlive the cases.
    const std::vector<common::RankRow>* sheet;
    int64_t score;
    std::vector<int32_t> met;
  };
  std::vector<int32_t> six_to_twenty;
  for (int32_t p = 6; p <= 20; ++p) six_to_twenty.push_back(p);
  std::vector<int32_t> all_twenty;
  for (int32_t p = 1; p <= 20; ++p) all_twenty.push_back(p);
  const auto palace = place_sheet(cfg().palace_rank);
  const auto lantern = place_sheet(cfg().lantern_rank);
  const auto pets1 = place_sheet(cfg().pets_rank, 1);
  const std::vector<Case> cases = {
      {"board ranking 1 below every minimum", &one, 799, {}},
      {"place 7 falls in band 6,10 and needs 800", &one, 800, six_to_twenty},
      {"board ranking 1 at the top", &one, 1200, all_twenty},
      {"board ranking 2 places 2 and 3 share 14000", &two, 14000, [] {
         std::vector<int32_t> v;
         for (int32_t p = 2; p <= 20; ++p) v.push_back(p);
         return v;
       }()},
      {"palace places 6 to 10 share 250", &palace, 250, {6, 7, 8, 9, 10}},
      {"palace at 300", &palace, 300, {5, 6, 7, 8, 9, 10}},
      {"lantern places 7 to 10 share 280", &lantern, 280, {7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
      {"pets ranking 1 at 36666", &pets1, 36666, [] {
         std::vector<int32_t> v;
         for (int32_t p = 2; p <= 20; ++p) v.push_back(p);
         return v;
       }()},
  };
  for (const Case& c : cases) EXPECT_EQ(places_met(*c.sheet, c.score), c.met) << c.what;
  EXPECT_EQ(place_sheet(cfg().pets_rank, 2).size(), 20u);

  // Settled places skip those an entrant's score misses; the unplaced come last.
  const auto placed = settle(one, {{1, 1200, 5}, {2, 1150, 3}, {3, 850, 1}, {4, 1150, 1}, {5, 100, 1}});
  std::vector<std::pair<int64_t, std::optional<int32_t>>> got;
  for (const auto& p : placed) got.emplace_back(p.role_id, p.place);
  EXPECT_EQ(got, (std::vector<std::pair<int64_t, std::optional<int32_t>>>{
                     {1, 1}, {4, 2}, {2, 3}, {3, 6}, {5, std::nullopt}}));
}

// The title item is added after the place's ordinary rewards, such as 90777 for place 1 of ranking
// 2; place 4 has none. A place beyond the last band or an unknown ranking pays an empty list.
TEST(ScoreRules, BoardRankingTwoPaysTitlesToItsTopThree) {
  struct Case {
    int32_t type;
    int32_t place;
    Items pay;
  };
  for (const Case& c : {Case{2, 1, {{80122, 1}, {60220, 8}, {60225, 10}, {90777, 1}}},
                        Case{2, 3, {{80112, 1}, {60220, 5}, {60225, 7}, {90779, 1}}},
                        Case{2, 4, {{80132, 1}, {60220, 4}, {60225, 6}}},
                        Case{1, 1, {{10001, 200}, {80112, 1}, {60220, 5}}},
                        Case{1, 7, {{51143, 2}, {60198, 2}, {60197, 2}}}, Case{1, 21, {}}, Case{3, 1, {}}}) {
    EXPECT_EQ(gift_place_pay(cfg().gift_rank, c.type, c.place), c.pay) << c.type << "/" << c.place;
  }
}

// Everything scales with the count: three lanterns of kind 2 spend 3 of item 90627, gain 3 x 5 =
// 15 points and grant 3 of item 90630. Kinds outside 1 to 3 and a count of 0 are refused.
TEST(ScoreRules, LanternsSpendTheirItemAndGainTheirPoints) {
  auto lit = light_lanterns(cfg().lantern_integral, 2, 3);
  ASSERT_TRUE(lit.ok());
  EXPECT_EQ(lit->spend, (Items{{90627, 3}}));
  EXPECT_EQ(lit->points, 15);
  EXPECT_EQ(lit->grant, (Items{{90630, 3}}));
  EXPECT_EQ(light_lanterns(cfg().lantern_integral, 3, 1)->points, 10);
  for (auto [kind, count] : {std::pair{0, 1}, std::pair{4, 1}, std::pair{1, 0}}) {
    EXPECT_FALSE(light_lanterns(cfg().lantern_integral, kind, count).ok()) << kind << "x" << count;
  }
}

// Only the highest row reached pays; lower rows are not added. A score of 9000 gives 30 tokens,
// not 10 + 30.
TEST(ScoreRules, APetGameEarnsTheStarsOfItsHighestRowReached) {
  struct Case {
    int64_t score;
    int32_t stars;
    Items tokens;
  };
  for (const Case& c : {Case{0, 0, {}}, Case{2999, 0, {}}, Case{3000, 1, {{90781, 10}}}, Case{8999, 1, {{90781, 10}}},
                        Case{9000, 2, {{90781, 30}}}, Case{14999, 2, {{90781, 30}}}, Case{15000, 3, {{90781, 80}}},
                        Case{99999, 3, {{90781, 80}}}}) {
    // Null when the score is below the first row, which the next checks read as no stars and no
    // tokens.
    const PetsStarRow* s = pets_stars(cfg().pets_star, c.score);
    EXPECT_EQ(s ? s->star : 0, c.stars) << c.score;
    EXPECT_EQ(s ? s->reward : Items{}, c.tokens) << c.score;
  }
}

// The argument is the number already bought, so the twenty-first purchase is priced at 20, and at
// 21 nothing is left to buy. A negative number has no price either.
TEST(ScoreRules, ExtraPetGamesArePricedByPurchasesMadeUpToTheTwentyFirst) {
  struct Case {
    int32_t bought;
    std::optional<int32_t> price;
  };
  for (const Case& c : {Case{0, 100}, Case{4, 100}, Case{5, 200}, Case{10, 200}, Case{11, 300}, Case{15, 300},
                        Case{16, 350}, Case{20, 350}, Case{21, std::nullopt}, Case{-1, std::nullopt}}) {
    EXPECT_EQ(extra_game_price(cfg().petsvip_buy, c.bought), c.price) << c.bought;
  }
}

TEST(ScoreRules, ShopsSellWithinTheirLimits) {
  // goods_of returns a pointer, null for an unknown id, so these lines depend on the ids being in
  // the shipped tables.
  const ShopGoods& once = *goods_of(cfg().lantern_shop, 1);         // 1 at 400 points
  const ShopGoods& open = *goods_of(cfg().lantern_shop, 12);        // 999999 at 18
  const ShopGoods& tokens = *goods_of(cfg().pets_park, 1);          // 5 at 1500 tokens
  struct Case {
    const char* what;
    const ShopGoods* goods;
    int32_t bought;
    int32_t count;
    bool sold;
    Items spend;
    int64_t points;
  };
  for (const Case& c : std::vector<Case>{
           {"the first of one", &once, 0, 1, true, {}, 400},
           {"the second of one", &once, 1, 1, false, {}, 0},
           {"two of one", &once, 0, 2, false, {}, 0},
           {"no practical limit", &open, 5000000, 3, true, {}, 54},
           {"tokens for the last two", &tokens, 3, 2, true, {{90781, 3000}}, 0},
           {"tokens past the limit", &tokens, 4, 2, false, {}, 0},
           {"nothing bought", &tokens, 0, 0, false, {}, 0},
       }) {
    // A purchase passes when bought plus count stays within the limit: 3 + 2 fits the limit of 5,
    // 4 + 2 does not. The cost comes back either as points, 3 x 18 = 54, or as items to spend, 2 x
    // 1500 = 3000 tokens, with the other left empty.
    auto p = shop_purchase(*c.goods, c.bought, c.count);
    ASSERT_EQ(p.has_value(), c.sold) << c.what;
    if (!p) continue;
    EXPECT_EQ(p->spend, c.spend) << c.what;
    EXPECT_EQ(p->points, c.points) << c.what;
    EXPECT_EQ(p->grant.front().count, c.goods->reward.front().count * c.count) << c.what;
  }
  EXPECT_EQ(purchases_left(once, 0), std::optional<int32_t>(1));
  EXPECT_EQ(purchases_left(once, 1), std::optional<int32_t>(0));
  // A limit of 999999 is treated as no limit, so no remaining number is given; the case above
  // sells even after 5000000 purchases.
  EXPECT_EQ(purchases_left(open, 100), std::nullopt);
  EXPECT_EQ(goods_of(cfg().wish_shop, 99), nullptr);
  // Compares addresses: the lookup by table name must return the configuration's own list, and
  // null for a table that is not a shop.
  EXPECT_EQ(cfg().shop("act_sub_pets_park"), &cfg().pets_park);
  EXPECT_EQ(cfg().shop("act_sub_gift_rank"), nullptr);
}

}  // namespace
}  // namespace court::modules::prize_draws
