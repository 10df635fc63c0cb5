// The shipped extra-attempt and rank tables: as tools/gen_dungeon_ranks writes them,
// and the cells the rules are known by.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/shipped_data.h"

namespace court {
namespace {

using data_testing::cells;
using data_testing::Rows;

TEST(DungeonRankTables, GeneratedFilesAsTheGeneratorWritesThem) {
  data_testing::expect_generator_writes("gen_dungeon_ranks", false, data_testing::Written::as_in_tree,
                                        {"dungeon_buy_count", "dungeon_day_rewards", "dungeon_max_rewards"});
}

// The row of `key` in `rows` (first cell), or an empty row.
std::vector<std::string> row_of(const Rows& rows, const std::string& key) {
  // Takes the first match and returns a copy. An empty result differs from any expected row, so a
  // missing key fails the comparison without being indexed.
  for (const auto& r : rows) {
    if (!r.empty() && r[0] == key) return r;
  }
  return {};
}

TEST(DungeonRankTables, TheCellsTheRulesAreKnownBy) {
  const Rows buy = cells(data_testing::data(), "dungeon_buy_count", {"lev", "memoirist_count", "fashion_count", "dream_count"});
  // Levels 0 to 20 make 21 rows, and the asserted size keeps front() and back() valid.
  ASSERT_EQ(buy.size(), 21u);
  EXPECT_EQ(buy.front()[0], "0");
  EXPECT_EQ(buy.back()[0], "20");
  // The samples sit on both sides of the early steps: 4 and 5 go from 1 to 2, 7 and 8 from 2 to 3,
  // and 9 and 10 from 3 to 4. One count is expected in all three columns, so level 20 must read 14
  // throughout.
  for (const auto& [lev, count] : std::vector<std::pair<std::string, std::string>>{
           {"0", "1"}, {"4", "1"}, {"5", "2"}, {"7", "2"}, {"8", "3"}, {"9", "3"}, {"10", "4"}, {"20", "14"}}) {
    EXPECT_EQ(row_of(buy, lev), (std::vector<std::string>{lev, count, count, count})) << "VIP " << lev;
  }

  const Rows day = cells(data_testing::data(), "dungeon_day_rewards", {"rank_id", "rewards", "charisma"});
  ASSERT_EQ(day.size(), 100u);
  // Places 80 and 81 straddle a step, where charisma drops from 20 to 15 and the amount from 15000
  // to 14500.
  const Rows day_cases = {{"1", "{10000,200000}", "100"},
                          {"80", "{10000,15000}", "20"},
                          {"81", "{10000,14500}", "15"},
                          {"100", "{10000,5000}", "10"}};
  for (const auto& want : day_cases) EXPECT_EQ(row_of(day, want[0]), want) << "place " << want[0];

  const Rows best = cells(data_testing::data(), "dungeon_max_rewards", {"rank_id", "gold"});
  ASSERT_EQ(best.size(), 100u);
  const Rows best_cases = {{"1", "1000"}, {"81", "30"}, {"82", "28"}, {"100", "1"}};
  for (const auto& want : best_cases) EXPECT_EQ(row_of(best, want[0]), want) << "place " << want[0];
  // Place 101 is one past the end, so the ranking stops at 100.
  EXPECT_TRUE(row_of(best, "101").empty());
}

}  // namespace
}  // namespace court
