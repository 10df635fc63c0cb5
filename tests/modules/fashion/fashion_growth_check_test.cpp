// The growth data checks: the shipped tables pass, and each check finds a fault put
// into a copy of them at its cell.
#include "modules/fashion/fashion_growth_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/data_manager.h"
#include "modules/fashion/data_edit_fixture.h"

namespace court::modules::fashion {
namespace {

using check_test::run_check;

// Tests check_growth as a whole: no errors on the shipped growth tables, and one exact error for
// each single edit of a copy. The list names the tables copied for each case, which are all the
// check then has to read.
const char* const kTables[] = {"fashion_base", "fashion_base_attr", "fashion_grow_attr_rule", "fashion_reinforce_cost",
                               "fashion_step_cost"};

TEST(FashionGrowthChecks, TheShippedTablesPass) {
  EXPECT_EQ(run_check(common::default_data_dir(), check_growth), std::vector<std::string>{});
}

TEST(FashionGrowthChecks, EachFindsItsFaultAtItsCell) {
  struct Case {
    std::string table, from, to;  // one edit of a copy of the shipped tables
    std::string error;            // after "<dir>/"
  };
  // The edits sit close to valid data. A cost of 1830 for level 13 equals that of level 12 (2390 -
  // 560), so it shows that equal costs are refused, not just falling ones. Renaming 5003/1 to
  // 3407/5 makes a second row for a rule and quality already present. The last case deletes a
  // whole row, newline included; with no cell left to point at, its error stands at 1:1.
  const Case cases[] = {
      {"fashion_grow_attr_rule", "3\t2\t\t\t{0,1,60}", "3\t2\t\t\t{10,1,60}",
       "fashion_grow_attr_rule.tsv:16:7: error: def: the triples of rule 3 differ in form from those of growth rule 3 "
       "at quality 2"},
      {"fashion_base", "fashion_10005\t5\t", "fashion_10005\t5003\t",
       "fashion_base.tsv:6:37: error: item 10005 reaches quality 0, where rule 5003 has no row in fashion_base_attr"},
      {"fashion_base_attr", "5003\t1\t", "3407\t5\t",
       "fashion_base_attr.tsv:35:6: error: rule 3407 at quality 5 has a row already"},
      {"fashion_reinforce_cost", "13\t2390", "13\t1830",
       "fashion_reinforce_cost.tsv:14:4: error: cost_exp must rise from level to level"},
      {"fashion_step_cost", "5\t{11052,15},{11053,5},{11054,3}\n", "",
       "fashion_step_cost.tsv:1:1: error: the step-up stones must cover qualities 1 to 5, once each"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    std::vector<std::string> errors;
    ASSERT_NO_FATAL_FAILURE(check_test::run_on_edited_copy(kTables, {c.table, c.from, c.to}, check_growth, errors));
    // Comparing a one-element list also refuses any follow-on error.
    EXPECT_EQ(errors, std::vector<std::string>{c.error});
  }
}

}  // namespace
}  // namespace court::modules::fashion
