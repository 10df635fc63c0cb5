// The shipped arena, tiered-arena and board-game tables: the rows given exactly, the
// rules the generated rows keep, and the generated files as their generator writes them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "common/data_manager.h"
#include "data/shipped_data.h"
#include "modules/arena/arena_cfg.h"
#include "modules/arena_plus/arena_plus_cfg.h"
#include "modules/board_game/board_game_cfg.h"

namespace court {
namespace {

namespace arena = modules::arena;
namespace plus = modules::arena_plus;
namespace board = modules::board_game;

using data_testing::data;
using data_testing::kSource;
using data_testing::read_file;
using Items = std::vector<common::ItemCount>;
using data_testing::rows;

// Both sheets are indexed by rank minus one, so the checks count on one row per rank, 1 to 501, in
// rising order. The zone sheet gets exact values for ranks 1-37 and 501 and looser bounds in
// between.
TEST(ArenaTables, TellingRanksOfBothSheets) {
  const auto zone = rows(arena::arena_arena_rank_reward_binding());
  const auto cross = rows(arena::arena_server_rank_reward_binding());
  // These stop the test when a sheet is short, since the loops below index up to element 500
  // without a bounds check.
  ASSERT_EQ(zone.size(), 501u);
  ASSERT_EQ(cross.size(), 501u);
  struct Band {
    int first, last, points, gold;
  };
  // Each band is opened out rank by rank: {12, 15, 1750, 90} checks zone[11] to zone[14] for 1750
  // points and 90 gold.
  const Band given[] = {{1, 1, 3000, 300},   {2, 2, 2500, 250},   {3, 3, 2200, 200},   {4, 4, 2100, 180},
                        {5, 5, 2100, 160},   {6, 6, 2000, 140},   {7, 7, 2000, 130},   {8, 8, 2000, 120},
                        {9, 9, 1900, 110},   {10, 10, 1900, 100}, {11, 11, 1900, 90},  {12, 15, 1750, 90},
                        {16, 20, 1650, 80},  {21, 25, 1560, 70},  {26, 35, 1470, 70},  {36, 37, 1380, 70},
                        {501, 501, 360, 50}};
  for (const Band& b : given) {
    for (int r = b.first; r <= b.last; ++r) {
      EXPECT_EQ(zone[r - 1].rank_id, r);
      EXPECT_EQ(zone[r - 1].score_arena, b.points) << r;
      EXPECT_EQ(zone[r - 1].gold, b.gold) << r;
    }
  }
  // Ranks 38-46 keep 1380 points, as the cross sheet's 36-46 pay 2760, with less gold.
  for (int r = 36; r <= 46; ++r) EXPECT_EQ(cross[r - 1].score_arena, 2760) << r;
  for (int r = 38; r <= 46; ++r) {
    EXPECT_EQ(zone[r - 1].score_arena, 1380) << r;
    EXPECT_LT(zone[r - 1].gold, 70) << r;
  }
  // Ranks 47 to 500 are only bounded: below the 1380 points of rank 46 and not below the 360
  // points and 50 gold of rank 501. Nothing here compares neighbouring ranks with each other.
  for (int r = 47; r <= 500; ++r) {
    EXPECT_LT(zone[r - 1].score_arena, 1380) << r;
    EXPECT_GE(zone[r - 1].score_arena, 360) << r;
    EXPECT_GE(zone[r - 1].gold, 50) << r;
  }
  // The cross sheet pays twice the zone points at these ranks: 2 * 3000, 2 * 2500, 2 * 2200 and,
  // at rank 501, 2 * 360.
  EXPECT_EQ(cross[0].score_arena, 6000);
  EXPECT_EQ(cross[1].score_arena, 5000);
  EXPECT_EQ(cross[2].score_arena, 4400);
  EXPECT_EQ(cross[500].score_arena, 720);
}

TEST(ArenaTables, PaidActionByRule) {
  const auto paid = rows(arena::arena_cost_and_cold_binding());
  ASSERT_EQ(paid.size(), 10u);
  // The count starts at 0 and equals the row index. The price rises by 200 a row, from 200 at
  // count 0 to 2000 at count 9, while the cold value stays the same.
  for (int c = 0; c < 10; ++c) {
    EXPECT_EQ(paid[c].count, c);
    EXPECT_EQ(paid[c].cost, (Items{{10001, 200 * (c + 1)}})) << c;
    EXPECT_EQ(paid[c].cold, 3600);
  }
}

TEST(ArenaPlusTables, GradesAndChallengesAsGiven) {
  const auto grades = rows(plus::arena_plus_paragraph_binding());
  struct Grade {
    int tier, id;
    const char* name;
    int score, reward;
  };
  // Ids run on from 1 to 9 across the tiers, three to a tier, so the table order is by id and not
  // restarted per tier.
  const Grade want[] = {{1, 1, "新秀三阶", 0, 200},   {1, 2, "新秀二阶", 50, 225},  {1, 3, "新秀一阶", 100, 250},
                        {2, 4, "铁骑三阶", 150, 300}, {2, 5, "铁骑二阶", 220, 400}, {2, 6, "铁骑一阶", 300, 500},
                        {3, 7, "天将三阶", 400, 600}, {3, 8, "天将二阶", 600, 800}, {3, 9, "天将一阶", 750, 1000}};
  ASSERT_EQ(grades.size(), 9u);
  for (size_t i = 0; i < 9; ++i) {
    EXPECT_EQ(grades[i].paragraph, want[i].tier);
    EXPECT_EQ(grades[i].id, want[i].id);
    EXPECT_EQ(grades[i].name, want[i].name);
    EXPECT_EQ(grades[i].score, want[i].score);
    // The whole list is compared, so a second item in a grade's reward fails as surely as a wrong
    // amount.
    EXPECT_EQ(grades[i].reward, (Items{{10027, want[i].reward}})) << i;
  }
  const auto counts = rows(plus::arena_plus_challenge_count_binding());
  ASSERT_EQ(counts.size(), 20u);
  for (int v = 1; v <= 20; ++v) {
    EXPECT_EQ(counts[v - 1].vip, v);
    // The count steps up after levels 3, 6 and 9: level 3 gives 1, level 4 gives 2, level 9 gives
    // 3, and levels 10 to 20 all give 4. There is no row for level 0.
    EXPECT_EQ(counts[v - 1].count, v <= 3 ? 1 : v <= 6 ? 2 : v <= 9 ? 3 : 4) << v;
  }
}

TEST(ArenaPlusTables, RankSheetsGivenRowsAndBands) {
  const auto ranks = rows(plus::arena_plus_rank_reward_binding());
  // 3003 is three tiers of 1001 rows, tier 3 first. Rank r of tier 3 is therefore at r - 1, of
  // tier 2 at 1001 + r - 1, and of tier 1 at 2002 + r - 1.
  ASSERT_EQ(ranks.size(), 3003u);
  struct Band {
    int first, last, tier_items, gold;
  };
  const Band tier3[] = {{1, 1, 10000, 800}, {2, 2, 9500, 700},   {3, 3, 9000, 600},
                        {4, 10, 8500, 500}, {11, 25, 8000, 400}, {26, 35, 6500, 250}};
  for (const Band& b : tier3) {
    for (int r = b.first; r <= b.last; ++r) {
      EXPECT_EQ(ranks[r - 1].paragraph, 3);
      EXPECT_EQ(ranks[r - 1].rank, r);
      // Item order counts as well: 10027 must come before 10001 for the lists to be equal.
      EXPECT_EQ(ranks[r - 1].reward, (Items{{10027, b.tier_items}, {10001, b.gold}})) << r;
    }
  }
  // Index 3002 is 2002 + 1001 - 1, the last row of the last tier.
  EXPECT_EQ(ranks[3002].paragraph, 1);
  EXPECT_EQ(ranks[3002].rank, 1001);
  EXPECT_EQ(ranks[3002].reward, (Items{{10027, 500}}));
  // Rows 1001 of tiers 3 and 2 continue their last band.
  EXPECT_EQ(ranks[1000].reward, ranks[999].reward);
  // Tier 2's block starts at index 1001, so its rows 1000 and 1001 are at 2000 and 2001.
  EXPECT_EQ(ranks[2001].reward, ranks[2000].reward);
}

TEST(BoardGameTables, SettingsBuffsAndRanksAsGiven) {
  const auto base = rows(board::board_game_base_binding());
  ASSERT_EQ(base.size(), 1u);
  EXPECT_EQ(base[0].backward, 5);
  EXPECT_EQ(base[0].reward_num, 5);
  EXPECT_EQ(base[0].fight_scope, 120);
  const auto buffs = rows(board::board_game_buff_binding());
  struct Buff {
    int id, type;
    const char *num, *name, *desc;
  };
  const Buff want[] = {{10001, 1, "{2,500}", "攻击提升", "全体攻击提升5%"},
                       {10002, 1, "{3,500}", "防御提升", "全体防御提升5%"},
                       {10003, 2, "20", "回血", "恢复暗卫气血20%"},
                       {10004, 3, "20", "重生", "随机复活一个单位"},
                       {10005, 1, "{4,500}", "速度提升", "全体速度提升5%"}};
  ASSERT_EQ(buffs.size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(buffs[i].id, want[i].id);
    EXPECT_EQ(buffs[i].type, want[i].type);
    // The value is compared as text because its form depends on the type: type 1 rows hold a
    // braced pair, types 2 and 3 a bare number.
    EXPECT_EQ(buffs[i].num, want[i].num);
    EXPECT_EQ(buffs[i].name, want[i].name);
    EXPECT_EQ(buffs[i].desc, want[i].desc);
  }
  const auto ranks = rows(board::board_game_rank_binding());
  ASSERT_EQ(ranks.size(), 50u);
  for (int r = 1; r <= 50; ++r) {
    // Ranks 1, 2 and 3 have amounts of their own; then 4-10 get 80, 11-20 get 50 and 21-50 get 30.
    const int want_count = r == 1 ? 200 : r == 2 ? 150 : r == 3 ? 100 : r <= 10 ? 80 : r <= 20 ? 50 : 30;
    EXPECT_EQ(ranks[r - 1].num, r);
    EXPECT_EQ(ranks[r - 1].reward, (Items{{10031, want_count}})) << r;
  }
}

TEST(BoardGameTables, ExplanationsInTheirOrder) {
  const auto ex = rows(board::board_game_explain_binding());
  // The ids are not sorted. The list pins the order of the rows, which a check by id alone would
  // miss.
  const int ids[] = {10093, 10075, 10102, 10005, 10074, 10080, 10006, 10092, 10090, 10091,
                     20067, 20060, 20053, 20043, 20015};
  const char* heroes[] = {"韩子衿", "白墨白", "江怀瑾", "秦怀瑾", "苏墨白"};  // as the hero roster names them
  ASSERT_EQ(ex.size(), 15u);
  std::set<std::string> descs;
  for (size_t i = 0; i < 15; ++i) {
    EXPECT_EQ(ex[i].id, ids[i]);
    EXPECT_EQ(ex[i].type, i < 10 ? 1 : 2);
    if (i < 10) {
      const size_t chars = ex[i].name.size() / 3;  // CJK characters are three bytes each
      EXPECT_TRUE(chars == 3 || chars == 4) << ex[i].name;
      // Only the ten type 1 texts enter the set, so a final size of 10 proves that no two of them
      // are alike.
      descs.insert(ex[i].desc);
    } else {
      EXPECT_EQ(ex[i].name, heroes[i - 10]);
      EXPECT_EQ(ex[i].desc, "");
    }
  }
  EXPECT_EQ(descs.size(), 10u);  // each kind does its own deed
}

TEST(BoardGameTables, StagesGivenRowsAndRules) {
  const auto stages = rows(board::board_game_stage_binding());
  ASSERT_EQ(stages.size(), 1000u);
  const auto& first = stages[0];
  EXPECT_EQ(first.id, 10001);
  EXPECT_EQ(first.team, (std::vector<board::TeamUnit>{{100001, 1}, {100002, 3}, {100003, 4}, {100004, 7}, {100005, 9}}));
  EXPECT_EQ(first.first_reward, (Items{{200001, 1}}));
  // Stages 1 and 10 grant an item of their own on first clearing, which is why the loop for the
  // common reward covers 2 to 9 only. The daily reward has no such exception.
  EXPECT_EQ(stages[9].first_reward, (Items{{200002, 1}}));
  for (int n = 2; n <= 9; ++n) EXPECT_EQ(stages[n - 1].first_reward, (Items{{10031, 40}})) << n;
  for (int n = 1; n <= 10; ++n) EXPECT_EQ(stages[n - 1].daily_reward, (Items{{10031, 24}})) << n;
  const auto& last = stages[999];
  // The ids start at 10001, and 10001 + 1000 is 11001, so the last stage still names a successor.
  EXPECT_EQ(last.next_id, 11001);
  EXPECT_EQ(last.first_reward, (Items{{10031, 106}}));
  EXPECT_EQ(last.daily_reward, (Items{{10031, 48}}));
  EXPECT_EQ(first.x_coordinate, 18);
  EXPECT_EQ(last.x_coordinate, 19864);
  EXPECT_EQ(first.y_coordinate, 406);
  EXPECT_EQ(last.y_coordinate, 412);
  // Five units per stage in running order give stage 1000 the ids up to 100000 + 5 * 1000, hence
  // 104996 to 105000.
  EXPECT_EQ(last.team.front().unit_id, 104996);
  EXPECT_EQ(last.team.back().unit_id, 105000);
}

TEST(BoardGameTables, DropTablesAreEmptyLists) {
  for (const char* name : {"board_game_second_drop", "board_game_third_drop"}) {
    EXPECT_EQ(read_file(kSource / "src/data" / (std::string(name) + ".tsv")), "") << name;
    auto t = data().get(name);
    // A table without rows must still load as a success; the assertion also guards the
    // dereferences that follow.
    ASSERT_TRUE(t.ok()) << t.error().format();
    EXPECT_EQ((*t)->size(), 0u);
    EXPECT_TRUE((*t)->fields().empty());
  }
}

// The list holds the tables whose rows follow a rule. The grade, buff and explanation tables are
// not in it and rest on the literal rows above.
TEST(ArenaBoardTables, AreTheGeneratorsOutput) {
  data_testing::expect_generator_writes("gen_arena_board", true, data_testing::Written::as_in_tree,
                                        {"arena_cost_and_cold", "arena_arena_rank_reward", "arena_server_rank_reward",
                                         "arena_plus_rank_reward", "board_game_stage"});
}

}  // namespace
}  // namespace court
