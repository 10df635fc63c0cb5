// The tiered arena's rules over the shipped tables: grades of scores, challenges by
// VIP level, rank rewards by tier and rank, and how a fight moves the score.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "common/data_manager.h"
#include "modules/arena_plus/arena_plus_rules.h"
#include "modules/shipped_tables.h"

namespace court::modules::arena_plus {
namespace {

// Checks four rules of the tiered arena against fixed values: the grade of a score, the challenges
// of a VIP level, the reward of a tier and rank, and the score after a fight. The first three read
// the shipped tables through shipped(); the last needs just the score and the outcome. The
// functions treat bad input differently: grades and rewards return an error with a message, while
// challenge counts are held to the ends of the table.
const ArenaPlusData& shipped() { return rules_test::shipped_tables<ArenaPlusData>(); }

TEST(TierGrade, GradeAndTierOfEachScore) {
  struct Case {
    int64_t score;
    int32_t grade, tier;
    const char* name;
  };
  // A score belongs to the highest grade whose starting score it reaches. 149 is still grade 3 and
  // 150 opens grade 4, which also moves to tier 2. The last grade has no upper end, so 750, 5000
  // and INT64_MAX all give grade 9.
  const Case cases[] = {
      {0, 1, 1, "新秀三阶"},   {49, 1, 1, "新秀三阶"},   {50, 2, 1, "新秀二阶"},    {149, 3, 1, "新秀一阶"},
      {150, 4, 2, "铁骑三阶"}, {220, 5, 2, "铁骑二阶"},  {599, 7, 3, "天将三阶"},   {600, 8, 3, "天将二阶"},
      {750, 9, 3, "天将一阶"}, {5000, 9, 3, "天将一阶"}, {INT64_MAX, 9, 3, "天将一阶"},
  };
  for (const Case& c : cases) {
    auto g = tier_grade(shipped(), c.score);
    ASSERT_TRUE(g.ok()) << c.score;
    // The result holds a pointer to the grade's row, so one step opens the result and the arrow
    // reads the row.
    EXPECT_EQ((*g)->id, c.grade) << c.score;
    EXPECT_EQ((*g)->paragraph, c.tier) << c.score;
    EXPECT_EQ((*g)->name, c.name) << c.score;
  }
  auto g = tier_grade(shipped(), 220);
  ASSERT_TRUE(g.ok());
  EXPECT_EQ((*g)->reward, (std::vector<common::ItemCount>{{kTierCurrency, 400}}));
}

TEST(TierGrade, NegativeScoreIsRefused) {
  for (int64_t score : {int64_t{-1}, INT64_MIN}) {
    auto g = tier_grade(shipped(), score);
    ASSERT_FALSE(g.ok());
    EXPECT_EQ(g.error().message, "score " + std::to_string(score) + ": a score is never below 0");
  }
}

TEST(TierChallenges, ByVipLevelWithTheEndsHeld) {
  // Levels below 1 count as VIP 1 and levels above 20 as VIP 20. In between, the count steps up at
  // 4, 7 and 10, and both sides of each step are listed.
  const std::pair<int64_t, int32_t> cases[] = {{INT64_MIN, 1}, {-1, 1}, {0, 1}, {1, 1},  {3, 1},  {4, 2},
                                               {6, 2},         {7, 3},  {9, 3}, {10, 4}, {20, 4}, {25, 4},
                                               {INT64_MAX, 4}};
  for (const auto& [vip, count] : cases) EXPECT_EQ(tier_challenges(shipped(), vip), count) << "VIP " << vip;
}

TEST(TierRankReward, RowOfEachTierAndRank) {
  struct Case {
    int32_t tier;
    int64_t rank;
    // The rank of the row that pays, which differs from the rank asked for once that is past the
    // last row: 5000 is paid by row 1001.
    int32_t row;
    std::vector<common::ItemCount> reward;
  };
  const Case cases[] = {
      {3, 1, 1, {{10027, 10000}, {10001, 800}}},  {3, 3, 3, {{10027, 9000}, {10001, 600}}},
      {3, 10, 10, {{10027, 8500}, {10001, 500}}}, {3, 11, 11, {{10027, 8000}, {10001, 400}}},
      {3, 35, 35, {{10027, 6500}, {10001, 250}}}, {3, 1001, 1001, {{10027, 4200}, {10001, 210}}},
      {2, 1000, 1000, {{10027, 1000}, {10001, 120}}}, {2, 5000, 1001, {{10027, 1000}, {10001, 120}}},
      {1, 1000, 1000, {{10027, 600}, {10001, 100}}},  {1, 1001, 1001, {{10027, 500}}},
      {1, 5000, 1001, {{10027, 500}}},                {1, INT64_MAX, 1001, {{10027, 500}}},
  };
  for (const Case& c : cases) {
    auto r = tier_rank_reward(shipped(), c.tier, c.rank);
    ASSERT_TRUE(r.ok()) << c.tier << "/" << c.rank << ": " << r.error().message;
    EXPECT_EQ((*r)->paragraph, c.tier) << c.rank;
    // Comparing the row's own rank catches a neighbouring row with an equal reward, such as tier
    // 2's rows 1000 and 1001.
    EXPECT_EQ((*r)->rank, c.row) << c.tier << "/" << c.rank;
    EXPECT_EQ((*r)->reward, c.reward) << c.tier << "/" << c.rank;
  }
}

TEST(TierRankReward, TierOrRankOutsideIsRefused) {
  struct Case {
    int32_t tier;
    int64_t rank;
    const char* error;
  };
  // Each case has one bad argument, so the test does not fix which of the two is reported when
  // both are out of range.
  const Case cases[] = {{0, 1, "tier 0: tiers run 1-3"},
                        {4, 1, "tier 4: tiers run 1-3"},
                        {2, 0, "rank 0: ranks start at 1"},
                        {1, -5, "rank -5: ranks start at 1"}};
  for (const Case& c : cases) {
    auto r = tier_rank_reward(shipped(), c.tier, c.rank);
    ASSERT_FALSE(r.ok()) << c.tier << "/" << c.rank;
    EXPECT_EQ(r.error().message, c.error);
  }
}

TEST(TierScoreAfter, WinAddsLossTakesNeverBelowZero) {
  struct Case {
    int64_t score;
    bool won;
    int64_t after;
  };
  // A win adds 20 and a loss takes 10, stopping at 0: 30 falls to 20, while 5 would fall to -5 and
  // is held at 0. The win from 140 to 160 crosses the 150 at which tier 2 begins.
  const Case cases[] = {{0, true, 20}, {140, true, 160}, {0, false, 0}, {5, false, 0}, {10, false, 0}, {30, false, 20}};
  for (const Case& c : cases) EXPECT_EQ(tier_score_after(c.score, c.won), c.after) << c.score << " " << c.won;
}

}  // namespace
}  // namespace court::modules::arena_plus
