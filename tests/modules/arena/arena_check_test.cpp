// The arenas' data checks: the shipped tables pass, each fault is found at its cell in a
// copy with one edit, and a table with a fault does not load.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/data_manager.h"
#include "modules/arena/arena_cfg.h"
#include "modules/fashion/data_edit_fixture.h"

namespace court::modules::arena {
namespace {

// Applies one edit at a time to the shipped tables and compares the first reported error with an
// exact text. The same list of cases is driven twice: check calls the table checks directly, while
// load goes through ArenaData::load and reports the error that comes back. Both share the
// signature the fixture takes as a callback, so a new case is covered on both paths once it is
// added to cases().
constexpr const char* kTables[] = {"arena_arena_rank_reward", "arena_server_rank_reward", "arena_cost_and_cold"};

void check(common::CheckContext& c, common::CheckReport& report) { check_arena_tables(c.zh_cn, report); }

// The load refuses what the check finds, with the check's first error.
void load(common::CheckContext& c, common::CheckReport& report) {
  auto d = ArenaData::load(c.zh_cn);
  // A load yields at most one error, so the report holds nothing or that error.
  if (!d.ok()) report.add(d.error());
}

TEST(ArenaChecks, TheShippedTablesPass) {
  EXPECT_EQ(check_test::run_check(common::default_data_dir(), check), std::vector<std::string>{});
}

const std::vector<check_test::EditCase>& cases() {
  static const std::vector<check_test::EditCase> kCases = {
      {"arena_arena_rank_reward", "\n12\t1750\t90\n", "\n12\t1950\t90\n",
       "arena_arena_rank_reward.tsv:13:4: error: score_arena: 1950 rises above the rank before (1900)"},
      {"arena_arena_rank_reward", "\n38\t1380\t65\n", "\n38\t1380\t75\n",
       "arena_arena_rank_reward.tsv:39:9: error: gold: 75 rises above the rank before (70)"},
      {"arena_arena_rank_reward", "\n5\t2100\t160\n", "\n6\t2100\t160\n",
       "arena_arena_rank_reward.tsv:6:1: error: rank_id: row 5 holds rank 6 (ranks run 1-501 in order)"},
      {"arena_arena_rank_reward", "\n501\t360\t50\n", "\n",
       "arena_arena_rank_reward.tsv:1:1: error: arena_arena_rank_reward: a rank sheet holds 501 rows (ranks 1-501), "
       "not 500"},
      {"arena_server_rank_reward", "\n3\t4400\n", "\n3\t4300\n",
       "arena_server_rank_reward.tsv:4:3: error: score_arena: 4300 is not twice the zone's 2200 (4400)"},
      {"arena_server_rank_reward", "\n501\t720\n", "\n501\t800\n",
       "arena_server_rank_reward.tsv:502:5: error: score_arena: 800 is not twice the zone's 360 (720)"},
      {"arena_cost_and_cold", "\n4\t{10001,1000}\t3600", "\n4\t{10001,900}\t3600",
       "arena_cost_and_cold.tsv:6:3: error: cost: count 4 costs {10001,1000}"},
      {"arena_cost_and_cold", "\n0\t{10001,200}\t3600", "\n0\t{10001,200}\t1800",
       "arena_cost_and_cold.tsv:2:15: error: cold: the cool-down is 3600 seconds, not 1800"},
      {"arena_cost_and_cold", "\n9\t{10001,2000}\t3600", "\n9\t{10001,2000}\t3600\n10\t{10001,2200}\t3600",
       "arena_cost_and_cold.tsv:1:1: error: arena_cost_and_cold: the paid action holds 10 rows (counts 0-9), not 11"},
      {"arena_cost_and_cold", "\n3\t{10001,800}", "\n2\t{10001,800}",
       "arena_cost_and_cold.tsv:5:1: error: count: row 4 holds count 2 (counts run 0-9 in order)"},
      // A cell that does not read fails the table at the fault.
      {"arena_cost_and_cold", "{10001,200}", "{10001,-200}",
       "arena_cost_and_cold.tsv:2:3: error: cost: item count must not be negative"},
  };
  return kCases;
}

TEST(ArenaChecks, EachFindsItsFaultAtItsCell) { check_test::expect_first_errors(kTables, cases(), check); }

// Running the same cases through load shows that it applies the checks and not just the parser:
// most of the edited cells still read as valid numbers.
TEST(ArenaChecks, ATableWithAFaultDoesNotLoad) { check_test::expect_first_errors(kTables, cases(), load); }

}  // namespace
}  // namespace court::modules::arena
