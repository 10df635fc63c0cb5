// The hero tables' data checks: the shipped tables pass, and each fault is found at
// its cell in a copy of them with one edit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/data_manager.h"
#include "modules/fashion/data_edit_fixture.h"
#include "modules/hero/hero_check.h"

namespace court::modules::hero {
namespace {

// Runs the hero data checks twice over: on the shipped tables, where no error may appear, and on
// copies with one edit, where the expected error names file, line and column. The listed tables
// are the ones handed to the edit fixture with the cases. The expected texts quote values from the
// shipped rows, so a change to those tables can call for new texts here.
constexpr const char* kTables[] = {"hero_roster",       "artistry_artistry_base", "artistry_artistry_attr",
                                   "artistry_artistry_exp", "awake_data",          "awake_type",
                                   "awake_description"};

void check(common::CheckContext& c, common::CheckReport& report) { check_heroes(c, report); }

TEST(HeroChecks, TheShippedTablesPass) {
  EXPECT_EQ(check_test::run_check(common::default_data_dir(), check), std::vector<std::string>{});
}

TEST(HeroChecks, EachFindsItsFaultAtItsCell) {
  // Each case gives a table, the text to replace, its replacement and the expected error. The
  // newlines and tabs around a key tie the edit to a whole cell at the start of a row, so 20001
  // cannot match inside another number. The error may land in another table: giving soul 20001 160
  // experience makes the description table incomplete, and since no row exists to point at, the
  // place is 1:1. The running total is compared with the rows before it, so 3765 is reported
  // against 3764.
  const check_test::EditCase cases[] = {
      {"artistry_artistry_exp", "\n20005\t160\n", "\n20005\t63\n",
       "awake_description.tsv:2:1: error: hero 20005 has texts but its soul does not give 160 art experience"},
      {"artistry_artistry_exp", "\n20001\t1\n", "\n20001\t160\n",
       "awake_description.tsv:1:1: error: hero 20001 gives 160 art experience but has no texts"},
      {"artistry_artistry_exp", "\n20900\t100\n", "\n20800\t100\n",
       "artistry_artistry_exp.tsv:77:1: error: item 20800 is neither a hero's soul nor 20900/20901"},
      {"awake_data", "{1,3764},", "{1,3765},",
       "awake_data.tsv:4:202: error: attr_sum: the running total of the rows before is "
       "{1,3764},{2,510},{3,510},{4,18},{5,37},{6,37},{7,37},{8,37}"},
      {"awake_data", "{3,[{21010,1}]}", "{3,[{21013,1}]}", "awake_data.tsv:2:3: error: expend: class 3 pays {21010,1}"},
      {"awake_data", "{1,[{21011,5}]}", "{1,[{21011,4}]}",
       "awake_data.tsv:3:76: error: open_expend: class 1 pays {21011,5}"},
      {"artistry_artistry_attr", "\n10002\t0\t1\t2\t0\n", "\n10002\t0\t1\t3\t0\n",
       "artistry_artistry_attr.tsv:53:11: error: attr_id: art 10002 raises attribute 2"},
      {"hero_roster", "\n20002\t沈子衿\t", "\n20002\t沈青岚\t",
       "hero_roster.tsv:3:7: error: hero name \"沈青岚\" is given twice"},
  };
  check_test::expect_first_errors(kTables, cases, check);
}

}  // namespace
}  // namespace court::modules::hero
