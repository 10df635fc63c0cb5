// The arenas' rules over the shipped tables: rank rewards on both ladders, the paid
// action's price by count, and the battle stand-in at each of its thresholds.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <optional>

#include "common/battle.h"
#include "common/data_manager.h"
#include "modules/arena/arena_rules.h"
#include "modules/shipped_tables.h"

namespace court::modules::arena {
namespace {

// Looks up rewards and prices in the shipped tables and compares them with fixed values at the
// first row, at steps between rows and past the last one. The rank and price tests read the same
// constant ArenaData through shipped() and pass it to the rule functions, which either return a
// row or refuse the input. The battle tests need no table: they compare two numbers at and just
// below each star threshold.
const ArenaData& shipped() { return rules_test::shipped_tables<ArenaData>(); }

TEST(ArenaRankReward, RowOfEachRankOnBothLadders) {
  struct Case {
    ArenaLadder ladder;
    int64_t rank;
    int32_t row, points, gold;
  };
  // Ranks past 500 share row 501, so 2000 and INT64_MAX both pay 360 on the zone ladder. The cross
  // ladder pays twice the zone's points and no gold: rank 36 gets 2 * 1380 = 2760. INT64_MAX would
  // land on a wrong row if the rank were narrowed to 32 bits before it is capped.
  const Case cases[] = {
      {ArenaLadder::zone, 1, 1, 3000, 300},   {ArenaLadder::zone, 3, 3, 2200, 200},
      {ArenaLadder::zone, 11, 11, 1900, 90},  {ArenaLadder::zone, 12, 12, 1750, 90},
      {ArenaLadder::zone, 37, 37, 1380, 70},  {ArenaLadder::zone, 38, 38, 1380, 65},
      {ArenaLadder::zone, 46, 46, 1380, 65},  {ArenaLadder::zone, 500, 500, 450, 50},
      {ArenaLadder::zone, 501, 501, 360, 50}, {ArenaLadder::zone, 2000, 501, 360, 50},
      {ArenaLadder::cross, 1, 1, 6000, 0},    {ArenaLadder::cross, 3, 3, 4400, 0},
      {ArenaLadder::cross, 36, 36, 2760, 0},  {ArenaLadder::cross, 46, 46, 2760, 0},
      {ArenaLadder::cross, 500, 500, 900, 0}, {ArenaLadder::cross, 2000, 501, 720, 0},
      {ArenaLadder::cross, INT64_MAX, 501, 720, 0},
  };
  for (const Case& c : cases) {
    auto pay = arena_rank_reward(shipped(), c.ladder, c.rank);
    // The fatal form stops the test here, before the lines below read a result that holds an
    // error.
    ASSERT_TRUE(pay.ok()) << c.rank << ": " << pay.error().message;
    EXPECT_EQ(pay->row, c.row) << c.rank;
    EXPECT_EQ(pay->score_arena, c.points) << c.rank;
    EXPECT_EQ(pay->gold, c.gold) << c.rank;
  }
}

TEST(ArenaRankReward, RanksBelowOneAreRefused) {
  for (ArenaLadder ladder : {ArenaLadder::zone, ArenaLadder::cross}) {
    // The list needs one element type to be deduced, hence int64_t{0} and not a plain 0 beside
    // INT64_MIN.
    for (int64_t rank : {int64_t{0}, int64_t{-1}, INT64_MIN}) {
      auto pay = arena_rank_reward(shipped(), ladder, rank);
      ASSERT_FALSE(pay.ok()) << rank;
      EXPECT_EQ(pay.error().message, "rank " + std::to_string(rank) + ": ranks start at 1");
    }
  }
}

TEST(ArenaPaidPrice, PriceAndCoolDownByEarlierCount) {
  struct Case {
    int64_t earlier;
    std::optional<int32_t> gold;  // none: no paid action
  };
  // The key is the number of actions already taken, so 0 prices the first at 200 and 9 the tenth
  // and last at 2000. From 10 on there is no row.
  const Case cases[] = {{0, 200}, {1, 400}, {4, 1000}, {9, 2000}, {10, std::nullopt}, {-1, std::nullopt},
                        {INT64_MAX, std::nullopt}};
  for (const Case& c : cases) {
    const ArenaCostAndCold* row = arena_paid_price(shipped(), c.earlier);
    if (!c.gold) {
      EXPECT_EQ(row, nullptr) << c.earlier;
      // A refused count has no row, so the checks below, which read through the pointer, must be
      // skipped.
      continue;
    }
    ASSERT_NE(row, nullptr) << c.earlier;
    EXPECT_EQ(row->cost, (std::vector<common::ItemCount>{{kGoldItemId, *c.gold}})) << c.earlier;
    EXPECT_EQ(row->cold, 3600) << c.earlier;
  }
}

TEST(ArenaLadderNames, ReadBackAndUnknownRefused) {
  for (ArenaLadder l : {ArenaLadder::zone, ArenaLadder::cross}) EXPECT_EQ(ladder_of_name(ladder_name(l)), l);
  // Names match by exact case.
  EXPECT_EQ(ladder_of_name("Zone"), std::nullopt);
  EXPECT_EQ(ladder_of_name(""), std::nullopt);
}

TEST(BattleStars, EachSideOfEachThreshold) {
  struct Case {
    int64_t power, strength;
    int stars;
  };
  // Strength 60: three stars from 90 (2P >= 3S), two from 72 (5P >= 6S), one from 60.
  const Case cases[] = {
      {90, 60, 3}, {89, 60, 2}, {72, 60, 2}, {71, 60, 1}, {60, 60, 1}, {59, 60, 0}, {0, 60, 0},
      {0, 0, 3},   {1, 0, 3},
      // Products past 64 bits still compare exactly.
      {INT64_MAX, INT64_MAX, 1}, {INT64_MAX, INT64_MAX - 1, 1}, {INT64_MAX - 1, INT64_MAX, 0},
      {INT64_MAX, INT64_MAX / 3 * 2, 3},
  };
  for (const Case& c : cases) {
    // Trace for strength 60: power 89 gives 178 < 180, so not three stars, but 445 >= 360, so two;
    // power 71 gives 355 < 360 and falls to one. With strength 0 each comparison holds, even for
    // power 0, so the result is three.
    EXPECT_EQ(common::battle_stars(c.power, c.strength), c.stars) << c.power << " vs " << c.strength;
    // A win is the same as at least one star, so the two functions must change at the same power.
    EXPECT_EQ(common::battle_won(c.power, c.strength), c.stars >= 1) << c.power << " vs " << c.strength;
  }
}

}  // namespace
}  // namespace court::modules::arena
