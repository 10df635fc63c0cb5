// The tiered arena's data checks: the shipped tables pass, each fault is found at its
// cell in a copy with one edit, and a table with a fault does not load.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/data_manager.h"
#include "modules/arena_plus/arena_plus_cfg.h"
#include "modules/fashion/data_edit_fixture.h"

namespace court::modules::arena_plus {
namespace {

// Feeds single edits of the tiered arena's three tables to the checks and expects the exact text
// and cell of the first error. One list of cases serves two routes: check runs the rules directly,
// and load runs them by way of ArenaPlusData::load. Most edits replace a short piece of text; the
// band case needs seven rows changed together, which tier1_band builds as one search text and one
// replacement.
constexpr const char* kTables[] = {"arena_plus_challenge_count", "arena_plus_paragraph", "arena_plus_rank_reward"};

void check(common::CheckContext& c, common::CheckReport& report) { check_arena_plus_tables(c.zh_cn, report); }

void load(common::CheckContext& c, common::CheckReport& report) {
  auto d = ArenaPlusData::load(c.zh_cn);
  // Success adds nothing, so a case whose fault the load lets through shows up as a missing error.
  if (!d.ok()) report.add(d.error());
}

TEST(ArenaPlusChecks, TheShippedTablesPass) {
  EXPECT_EQ(check_test::run_check(common::default_data_dir(), check), std::vector<std::string>{});
}

// Tier 1's band of ranks 4-10, written with one reward.
std::string tier1_band(const std::string& reward) {
  std::string s;
  // Ranks 4 to 10 make seven consecutive rows, each opened by a line break so that the match
  // starts at the beginning of a line.
  for (int rank = 4; rank <= 10; ++rank) s += "\n1\t" + std::to_string(rank) + "\t" + reward;
  // The closing line break ties the last reward to the end of its line, so a longer cell cannot
  // match in part.
  return s + "\n";
}

const std::vector<check_test::EditCase>& cases() {
  static const std::vector<check_test::EditCase> kCases = {
      {"arena_plus_challenge_count", "\n10\t4\n", "\n10\t2\n",
       "arena_plus_challenge_count.tsv:11:4: error: count: 2 falls below the level before"},
      {"arena_plus_challenge_count", "\n1\t1\n", "\n1\t0\n",
       "arena_plus_challenge_count.tsv:2:3: error: count: 0 grants no challenge"},
      {"arena_plus_challenge_count", "\n5\t2\n", "\n6\t2\n",
       "arena_plus_challenge_count.tsv:6:1: error: vip: row 5 holds VIP 6 (levels run 1-20 in order)"},
      {"arena_plus_challenge_count", "\n20\t4\n", "\n20\t4\n21\t4\n",
       "arena_plus_challenge_count.tsv:1:1: error: arena_plus_challenge_count: VIP levels 1-20 take 20 rows, not 21"},
      {"arena_plus_paragraph", "铁骑二阶", "铁骑三阶",
       "arena_plus_paragraph.tsv:6:5: error: name: grade 5 is named \"铁骑二阶\", not \"铁骑三阶\""},
      {"arena_plus_paragraph", "\t220\t", "\t140\t",
       "arena_plus_paragraph.tsv:6:10: error: score: 140 does not rise above the grade before (150)"},
      {"arena_plus_paragraph", "{10027,400}", "{10027,300}",
       "arena_plus_paragraph.tsv:6:14: error: reward: 300 does not rise above the grade before"},
      {"arena_plus_paragraph", "{10027,400}", "{10001,400}",
       "arena_plus_paragraph.tsv:6:14: error: reward: a grade pays one count of item 10027"},
      {"arena_plus_paragraph", "\n2\t4\t铁骑三阶", "\n1\t4\t铁骑三阶",
       "arena_plus_paragraph.tsv:5:1: error: paragraph: grade 4 is of tier 2, not 1"},
      {"arena_plus_paragraph", "\t新秀三阶\t0\t", "\t新秀三阶\t10\t",
       "arena_plus_paragraph.tsv:2:10: error: score: the lowest grade starts at 0, not 10"},
      {"arena_plus_rank_reward", "3\t11\t{10027,8000},{10001,400}", "3\t11\t{10027,8600},{10001,400}",
       "arena_plus_rank_reward.tsv:12:6: error: reward: 8600 of item 10027 rises above the rank before"},
      {"arena_plus_rank_reward", "\n3\t2\t{10027,9500},{10001,700}", "\n3\t3\t{10027,9500},{10001,700}",
       "arena_plus_rank_reward.tsv:3:3: error: rank: row 2 holds rank 3, not 2"},
      {"arena_plus_rank_reward", "\n2\t1\t", "\n1\t1\t",
       "arena_plus_rank_reward.tsv:1003:1: error: paragraph: row 1002 is of tier 2, not 1"},
      {"arena_plus_rank_reward", tier1_band("{10027,900},{10001,120}"), tier1_band("{10027,910},{10001,120}"),
       "arena_plus_rank_reward.tsv:1:1: error: reward: the band reward \"{10027,900},{10001,120}\" pays no band of "
       "two or more ranks"},
  };
  return kCases;
}

TEST(ArenaPlusChecks, EachFindsItsFaultAtItsCell) { check_test::expect_first_errors(kTables, cases(), check); }

// These edits leave well-formed cells, so a load that merely parsed the tables would accept them.
TEST(ArenaPlusChecks, ATableWithAFaultDoesNotLoad) { check_test::expect_first_errors(kTables, cases(), load); }

}  // namespace
}  // namespace court::modules::arena_plus
