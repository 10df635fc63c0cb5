// The shipped contest tables: the rows given exactly, the two purchase tables as
// their generator writes them, the rank sheet's places per ranking, the raters' rows.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "common/data_manager.h"
#include "data/shipped_data.h"
#include "modules/fashion_contest/contest_cfg.h"

namespace court {
namespace {

namespace fc = modules::fashion_contest;
using Items = std::vector<common::ItemCount>;

using data_testing::kSource;
using data_testing::read_file;

// The tables load once and are shared by the tests. The data manager dies with the lambda, so the
// tables must not point into it. A failed load is reported and leaves empty tables, on which the
// size assertions then stop the tests before they index anything.
const fc::ContestTables& tables() {
  static const fc::ContestTables t = [] {
    common::DataManager data(common::default_data_dir(), Region::zh_cn);
    auto r = fc::ContestTables::load(data);
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().message);
    return r.ok() ? std::move(*r) : fc::ContestTables{};
  }();
  return t;
}

// Both ends are included: run(50001, 50014) holds 14 ids. to must not be below from - 1, or the
// negative length turns into a huge size in the cast.
std::vector<int32_t> run(int32_t from, int32_t to) {
  std::vector<int32_t> ids(static_cast<size_t>(to - from + 1));
  std::iota(ids.begin(), ids.end(), from);
  return ids;
}

TEST(ContestTables, ThePurchaseTablesAreTheGeneratorsOutput) {
  data_testing::expect_generator_writes("gen_fashion_match_buy", false, data_testing::Written::flat,
                                        {"fashion_match_popularity_buy", "fashion_match_ip_limit"});
  // The rule's own examples.
  const auto& buys = tables().purchases;
  ASSERT_EQ(buys.size(), 197u);
  // The first number is the purchase counted from 1, so the 27th is buys[26] and costs 150.
  const std::pair<size_t, int32_t> prices[] = {{1, 20}, {27, 150}, {197, 1000}};
  for (const auto& [n, gold] : prices) {
    EXPECT_EQ(buys[n - 1].count, static_cast<int32_t>(n));
    EXPECT_EQ(buys[n - 1].cost, (Items{{10001, gold}})) << n;
    EXPECT_EQ(buys[n - 1].flower_count, 5);
    EXPECT_EQ(buys[n - 1].egg_count, 5);
  }
  const auto& limits = tables().limits;
  // One row more than the purchases, because this table starts at 0 purchases. The quoted limits
  // grow by 5 a purchase: 48 + 5 * 2 = 58 and 48 + 5 * 197 = 1033.
  ASSERT_EQ(limits.size(), 198u);
  EXPECT_EQ(limits.front().num, 0);
  EXPECT_EQ(limits.front().limit, 48);
  EXPECT_EQ(limits[2].limit, 58);
  EXPECT_EQ(limits.back().num, 197);
  EXPECT_EQ(limits.back().limit, 1033);
}

TEST(ContestTables, PoolsAnswerRewardsAndVipCapsHoldTheGivenRows) {
  ASSERT_EQ(tables().pools.size(), 2u);
  EXPECT_EQ(tables().pools[0].subject, run(50001, 50014));
  EXPECT_EQ(tables().pools[1].subject, run(51001, 51082));
  struct Answer {
    int32_t type, flowers, eggs;
    Items reward;
  };
  // Type 1 pays the most flowers and eggs but no item, so its reward list must be empty.
  const Answer answers[] = {{1, 9, 3, {}}, {2, 3, 1, {{10023, 5}}}, {3, 0, 0, {{10023, 1}}}};
  ASSERT_EQ(tables().answer_rewards.size(), std::size(answers));
  for (size_t i = 0; i < std::size(answers); ++i) {
    const auto& r = tables().answer_rewards[i];
    EXPECT_EQ(r.type, answers[i].type);
    EXPECT_EQ(r.flower_count, answers[i].flowers);
    EXPECT_EQ(r.egg_count, answers[i].eggs);
    EXPECT_EQ(r.reward, answers[i].reward);
  }
  const auto& vip = tables().vip_buys;
  ASSERT_EQ(vip.size(), 31u);
  const int32_t caps[] = {0, 3, 10, 20, 50};
  for (size_t v = 0; v < vip.size(); ++v) {
    EXPECT_EQ(vip[v].num, static_cast<int32_t>(v));
    // Levels 0 to 4 have caps of their own, and 5 to 30 share 99999. The test of v comes first so
    // that caps[] is not read past its end.
    EXPECT_EQ(vip[v].flower, v < std::size(caps) ? caps[v] : 99999) << v;
    EXPECT_EQ(vip[v].egg, vip[v].flower) << v;
  }
}

TEST(ContestTables, TheRankSheetPaysEveryPlaceOfEachRanking) {
  const Items r1_top[] = {{{10023, 100}, {51009, 5}}, {{10023, 90}, {51009, 5}}, {{10023, 80}, {51009, 5}}};
  // Rankings 1 and 3 share these bands; places from 40 on get the lowest. The place must be at
  // least 1, as the top three are read at place - 1.
  auto ranking1 = [&](int32_t place) -> Items {
    if (place <= 3) return r1_top[place - 1];
    if (place <= 10) return {{10023, 70}, {51009, 4}};
    if (place <= 20) return {{10023, 60}, {51009, 4}};
    if (place <= 39) return {{10023, 50}, {51009, 3}};
    return {{10023, 40}, {51009, 2}};
  };
  auto ranking2 = [](int32_t place) -> Items {
    // First place gets 40, second and third 30, the rest 20. The amount of 19801 drops only once,
    // after third place.
    const int32_t tokens = place == 1 ? 40 : place <= 3 ? 30 : 20;
    return {{10023, tokens}, {19801, place <= 3 ? 2 : 1}, {80012, 1}, {80023, 1}};
  };
  // The expected sheet is built whole and in file order, 100 + 10 + 50 + 1 = 161 rows, so that a
  // gap or a swapped row shows up at its index.
  std::vector<std::tuple<int32_t, int32_t, Items>> want;
  for (int32_t p = 1; p <= 100; ++p) want.emplace_back(1, p, ranking1(p));
  for (int32_t p = 1; p <= 10; ++p) want.emplace_back(2, p, ranking2(p));
  for (int32_t p = 1; p <= 50; ++p) want.emplace_back(3, p, ranking1(p));
  // Ranking 3 closes with a row of rank 0, after place 50 and not before place 1. It is added by
  // hand because ranking1 cannot take place 0.
  want.emplace_back(3, 0, Items{{10023, 30}, {51009, 1}});
  const auto& rows = tables().rank_rewards;
  ASSERT_EQ(rows.size(), want.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i].type, std::get<0>(want[i]));
    EXPECT_EQ(rows[i].rank, std::get<1>(want[i]));
    EXPECT_EQ(rows[i].reward, std::get<2>(want[i]));
  }
}

TEST(ContestTables, SevenRatersWithTheirNpcsSexesAndLineCounts) {
  struct Rater {
    int32_t id, npc, sex;
    size_t excellent, badly;
    // Holds the number of lines expected in each score band, in the order of the bands.
    std::vector<size_t> band_lines;
  };
  const Rater want[] = {
      {10001, 36001, 0, 6, 5, {2, 2, 2}}, {10002, 36002, 1, 5, 3, {2, 2, 2}}, {10003, 36003, 0, 6, 5, {2, 2, 2}},
      {10004, 36004, 1, 5, 3, {2, 2, 2}}, {10005, 36005, 0, 6, 5, {2, 2, 2}}, {10006, 36006, 1, 5, 3, {2, 2, 2}},
      {10007, 10002, 1, 1, 1, {2, 3, 3}},
  };
  const auto& raters = tables().raters;
  ASSERT_EQ(raters.size(), std::size(want));
  for (size_t i = 0; i < raters.size(); ++i) {
    const auto& r = raters[i];
    SCOPED_TRACE(r.id);
    EXPECT_EQ(r.id, want[i].id);
    EXPECT_EQ(r.npc_id, want[i].npc);
    EXPECT_EQ(r.sex, want[i].sex);
    EXPECT_EQ(r.excellent.size(), want[i].excellent);
    EXPECT_EQ(r.badly.size(), want[i].badly);
    EXPECT_EQ(r.unchecked.size(), 1u);
    EXPECT_EQ(r.choose.size(), 1u);
    EXPECT_EQ(r.best.size(), 1u);
    // Bounds and line counts are gathered first and compared as lists, which checks the number of
    // bands too. The three bounds are the same for every rater; only the counts differ.
    std::vector<int32_t> bounds;
    std::vector<size_t> counts;
    for (const auto& b : r.normal) {
      bounds.push_back(b.bound);
      counts.push_back(b.lines.size());
    }
    EXPECT_EQ(bounds, (std::vector<int32_t>{2000, 5000, 100000}));
    EXPECT_EQ(counts, want[i].band_lines);
  }
  const fc::LineList placeholder{"测试测试"};
  // The last rater is 10007, the one with NPC 10002. Four of its lists must equal the same single
  // line, which agrees with the counts of 1 above; best and the score bands are not compared here.
  const auto& emperor = raters.back();
  for (const fc::LineList* l : {&emperor.unchecked, &emperor.choose, &emperor.excellent, &emperor.badly}) {
    EXPECT_EQ(*l, placeholder);
  }
}

}  // namespace
}  // namespace court
