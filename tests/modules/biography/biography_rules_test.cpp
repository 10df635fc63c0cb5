// Fashion-stage coin by stars, the order of the dungeon rankings and the rows the
// rank sheets pay, at their band edges and past the last place.
#include "modules/biography/biography_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/data_manager.h"
#include "modules/shipped_tables.h"

namespace court::modules::biography {
namespace {

using common::ItemCount;

// ---- Fashion stages --------------------------------------------------------------------

TEST(FashionCoin, StarsPickTheValueAndTheLuckyDayPaysHalfAgainRoundedDown) {
  // The values stand in star order: the first is paid for one star, the third for three.
  const common::StarValues chapter1{{3600, 5400, 7200}};
  // Odd values make the half-again sum end in .5, which is what shows the rounding direction; the
  // even list above could not.
  const common::StarValues odd{{3601, 5401, 7201}};
  // The first flag is the lucky day for experience and the second the one for coin, so lucky sets
  // just the second.
  const common::LuckyFacts lucky{false, true}, plain{}, exp_only{true, false};
  struct Case {
    const char* what;
    common::StarValues values;
    int stars;
    common::LuckyFacts facts;
    int64_t coin;
  };
  // The lucky value is three halves of the normal one in whole numbers: 5400 * 3 / 2 = 8100, and
  // 3601 * 3 / 2 = 10803 / 2 = 5401.
  const Case cases[] = {
      {"0 stars pay nothing", chapter1, 0, plain, 0},
      {"0 stars pay nothing on the lucky day", chapter1, 0, lucky, 0},
      {"1 star", chapter1, 1, plain, 3600},
      {"2 stars", chapter1, 2, plain, 5400},
      {"3 stars", chapter1, 3, plain, 7200},
      {"2 stars lucky", chapter1, 2, lucky, 8100},
      {"3 stars lucky", chapter1, 3, lucky, 10800},
      {"1 star lucky, odd", odd, 1, lucky, 5401},  // 5401.5
      {"3 stars lucky, odd", odd, 3, lucky, 10801},  // 10801.5
      {"the exp lucky day changes no coin", chapter1, 3, exp_only, 7200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(fashion_coin(c.values, c.stars, c.facts), c.coin);
  }
  EXPECT_EQ(fashion_coin(std::nullopt, 3, lucky), 0) << "no list: nothing";
  // A star count past the list pays 0; it is not lowered to the three-star value.
  EXPECT_EQ(fashion_coin(chapter1, 4, plain), 0) << "no value past three stars";
}

// ---- Rankings ----------------------------------------------------------------------------

TEST(Rankings, HigherScoreFirstThenTheEarlierThenTheLowerRoleId) {
  // Each entry is role id, score and the time the score was reached. The input is out of order and
  // contains ties in score and in time, so each of the three sort keys decides at least one place.
  const std::vector<RankEntry> entries = {
      {7, 300, 50}, {3, 500, 90}, {9, 300, 20}, {4, 300, 20}, {5, 0, 1}, {6, 800, 99}, {2, -5, 1},
  };
  // Entries with a score of 0 or less are dropped before places are counted, so roles 5 and 2 are
  // gone from the result.
  const std::vector<RankEntry> ordered = rank_order(entries);
  std::vector<int64_t> roles;
  for (const RankEntry& e : ordered) roles.push_back(e.role_id);
  // 300 three times: reached at 20 by roles 4 and 9 (the lower id first), then 7 at 50;
  // no score, no place.
  EXPECT_EQ(roles, (std::vector<int64_t>{6, 3, 4, 9, 7}));
  // A place is the position in the ordered list counted from 1.
  EXPECT_EQ(place_of(ordered, 6), 1);
  EXPECT_EQ(place_of(ordered, 9), 4);
  EXPECT_EQ(place_of(ordered, 7), 5);
  // Role 5 was entered with score 0 and role 1 was not entered; both have no place, and callers
  // cannot tell the two apart.
  EXPECT_FALSE(place_of(ordered, 5).has_value());
  EXPECT_FALSE(place_of(ordered, 1).has_value());
  EXPECT_TRUE(rank_order({}).empty());
}

// Bundles the two reward sheets behind a single static load, the form in which this file hands
// them to shipped_tables. The sheets have separate bindings, so they are loaded one after the
// other and the first failure ends the load.
struct ShippedSheets {
  std::vector<DayReward> day;
  std::vector<MaxReward> best;
  static Result<ShippedSheets> load(common::DataManager& data) {
    auto d = dungeon_day_rewards_binding().load(data);
    if (!d.ok()) return d.error();
    auto b = dungeon_max_rewards_binding().load(data);
    if (!b.ok()) return b.error();
    // Both results were tested above, so value() is valid here; moving them hands the rows over
    // without copying the vectors.
    return ShippedSheets{std::move(d).value(), std::move(b).value()};
  }
};

TEST(RankSheets, TheDayRowsAtTheirBandEdges) {
  const auto& rows = rules_test::shipped_tables<ShippedSheets>().day;
  struct Case {
    int64_t place;
    int32_t coin;
    int32_t charisma;
  };
  // Coin and charisma change at different places. Coin falls by 5000 a place from 7 to 15, by 1000
  // from 16 to 30 and by 500 after that: place 60 gets 40000 - 30 * 500 = 25000. Charisma holds
  // over longer bands, such as 50 at places 11 to 19, so both sides of its edges are listed too.
  const Case cases[] = {
      {1, 200000, 100}, {6, 100000, 75},  {7, 95000, 70},  {10, 80000, 55}, {11, 75000, 50}, {15, 55000, 50},
      {16, 54000, 50},  {19, 51000, 50},  {20, 50000, 45}, {29, 41000, 45}, {30, 40000, 40}, {31, 39500, 40},
      {39, 35500, 40},  {40, 35000, 35},  {60, 25000, 25}, {69, 20500, 25}, {70, 20000, 20}, {80, 15000, 20},
      {81, 14500, 15},  {90, 10000, 15},  {91, 9500, 10},  {100, 5000, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.place);
    const DayReward* r = day_reward(rows, c.place);
    ASSERT_NE(r, nullptr);
    // Each place has its own row; a lookup that returned the first row of a band would fail here.
    EXPECT_EQ(r->rank_id, c.place);
    EXPECT_EQ(r->rewards, (std::vector<ItemCount>{{10000, c.coin}}));
    EXPECT_EQ(r->charisma, c.charisma);
  }
  for (int64_t none : {0, -1, 101, 1000}) EXPECT_EQ(day_reward(rows, none), nullptr) << none;
}

TEST(RankSheets, TheBestRowsAtTheirBandEdges) {
  const auto& rows = rules_test::shipped_tables<ShippedSheets>().best;
  struct Case {
    int64_t place;
    int32_t gold;
  };
  // The step between places shrinks down the sheet: 10 gold from place 10 to 21, 5 from 22 to 81,
  // 2 from 82 to 91 and 1 from 92. For example, place 81 gets 325 - 59 * 5 = 30.
  const Case cases[] = {{1, 1000}, {2, 850}, {9, 450}, {10, 440}, {21, 330}, {22, 325}, {81, 30},
                        {82, 28},  {91, 10}, {92, 9},  {100, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.place);
    const MaxReward* r = max_reward(rows, c.place);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->gold, c.gold);
  }
  for (int64_t none : {0, 101}) EXPECT_EQ(max_reward(rows, none), nullptr) << none;
}

TEST(RankSheets, APlacePastOneHundredGetsNothingEvenFromALongerSheet) {
  std::vector<MaxReward> rows;
  // Place 101 gets a real row with 102 - 101 = 1 gold, so a null answer for it comes from the
  // limit of 100 places and not from a missing row.
  for (int32_t r = 1; r <= 101; ++r) rows.push_back({r, 102 - r, r + 1});
  EXPECT_NE(max_reward(rows, 100), nullptr);
  EXPECT_EQ(max_reward(rows, 101), nullptr);
}

TEST(RankSheets, TheChecksFindPlacesOutOfOrderAndRisingRewards) {
  // Row 2 claims place 3 and pays more than row 1. Row 3 has its right place but pays another item
  // and raises charisma. The equal charisma of rows 1 and 2 is allowed, since a value may stay
  // level and just must not rise.
  auto day = common::parse_table("dungeon_day_rewards",
                                 "rank_id:int\trewards:str\tcharisma:int\n"
                                 "1\t{10000,500}\t20\n"
                                 "3\t{10000,600}\t20\n"
                                 "3\t{10001,5}\t30\n",
                                 "day.tsv");
  ASSERT_TRUE(day.ok()) << day.error().format();
  auto day_rows = dungeon_day_rewards_binding().read(*day);
  ASSERT_TRUE(day_rows.ok()) << day_rows.error().format();
  common::CheckReport report;
  // The check takes both forms of the sheet, the parsed table and the typed rows.
  check_day_rewards(*day, *day_rows, report);
  std::vector<std::string> got;
  for (const Error& e : report.errors()) got.push_back(e.format());
  // The order of the errors is part of the expectation: wrong places first, then the row count,
  // then the faults of each row from the top. Row 3's reward is not coin, so no comparison of its
  // amount is reported.
  EXPECT_EQ(got, (std::vector<std::string>{
                     "day.tsv:3:1: error: row 2 must be place 2",
                     "day.tsv:1:1: error: dungeon_day_rewards holds 3 places; it pays 1 to 100",
                     "day.tsv:3:3: error: coin must not rise from one place to the next (600 after 500)",
                     "day.tsv:4:3: error: rewards must be one group of coin (item 10000)",
                     "day.tsv:4:13: error: charisma must not rise from one place to the next (30 after 20)",
                 }));

  auto best = common::parse_table("dungeon_max_rewards", "rank_id:int\tgold:int\n1\t5\n2\t6\n", "best.tsv");
  ASSERT_TRUE(best.ok()) << best.error().format();
  auto best_rows = dungeon_max_rewards_binding().read(*best);
  ASSERT_TRUE(best_rows.ok());
  common::CheckReport best_report;
  check_max_rewards(*best, *best_rows, best_report);
  // The size must be certain before index 1 is read. The text of the first error is not compared
  // here.
  ASSERT_EQ(best_report.errors().size(), 2u);
  EXPECT_EQ(best_report.errors()[1].format(),
            "best.tsv:3:3: error: gold must not rise from one place to the next (6 after 5)");
}

}  // namespace
}  // namespace court::modules::biography
