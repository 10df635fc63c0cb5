// The cosmetic box's data checks: the shipped tables pass, and each fault put into a
// copy of them is found at its cell.
#include "modules/cosmetic/cosmetic_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/data_manager.h"
#include "modules/fashion/data_edit_fixture.h"

namespace court::modules::cosmetic {
namespace {

using check_test::run_check;

const char* const kTables[] = {"box_box_up", "box_box_attr", "box_item", "box_diy_makeup", "box_fashion_activate"};

// Comparing with an empty list, not a count, makes a failure print whatever messages turned up.
TEST(CosmeticChecks, TheShippedTablesPass) {
  EXPECT_EQ(run_check(common::default_data_dir(), check_box), std::vector<std::string>{});
}

// A case lists the whole consequence of its edit, in order, because one changed id can break a
// rule in its own table and leave a record in another table without a match.
TEST(CosmeticChecks, EachFindsItsFaultAtItsCell) {
  struct Case {
    std::string table, from, to;  // one edit of a copy of the shipped tables
    // The two numbers after the file name are line and column. The column counts characters, with
    // a tab as one: in "4\t360\t{" the experience starts at 3 and the ids at 7.
    std::vector<std::string> errors;  // after "<dir>/"
  };
  // Moving 100601 and 100611 to 100602 and 100612 together keeps the +10 pairing, so no pairing
  // error appears. Instead the new ids are unlocked twice and the old ones by nothing.
  const Case cases[] = {
      {"box_box_up", "4\t360\t", "4\t361\t", {"box_box_up.tsv:5:3: error: need_exp: 361 but the rule gives 360"}},
      {"box_box_up", "{1,[100013,100015]}", "{1,[100015,100013]}",
       {"box_box_up.tsv:4:7: error: ids: the male array is the female array's ids + 10, position by position"}},
      {"box_box_up", "{0,[100006,100007]}", "{0,[100006,100017]}",
       {"box_box_up.tsv:5:7: error: ids: the male array is the female array's ids + 10, position by position",
        "box_box_up.tsv:5:7: error: ids: 100017 is no makeup id of sex 0",
        "box_fashion_activate.tsv:7:15: error: open_cond: 100007 is unlocked by no level and by no item"}},
      {"box_box_up", "{0,[100601]},{1,[100611]}", "{0,[100602]},{1,[100612]}",
       {"box_fashion_activate.tsv:47:13: error: box_lev: 100602 is unlocked at box level 12: its record names that level "
        "and no item",
        "box_fashion_activate.tsv:52:13: error: box_lev: 100612 is unlocked at box level 12: its record names that level "
        "and no item",
        "box_box_up.tsv:14:9: error: ids: 100602 is unlocked twice", "box_box_up.tsv:14:9: error: ids: 100612 is unlocked twice",
        "box_fashion_activate.tsv:46:16: error: open_cond: 100601 is unlocked by no level and by no item",
        "box_fashion_activate.tsv:51:16: error: open_cond: 100611 is unlocked by no level and by no item"}},
      {"box_fashion_activate", "100003\t0\t12\t3", "100003\t1\t11\t3",
       {"box_fashion_activate.tsv:4:8: error: sex: 1 but the id's digits give sex 0",
        "box_fashion_activate.tsv:4:10: error: type: 11 but the id's slot digit gives part type 12"}},
      {"box_fashion_activate", "100103\t0\t12\t1\t{4,[56003,1]}", "100103\t0\t12\t1\t{4,[55003,1]}",
       {"box_fashion_activate.tsv:15:15: error: open_cond: an unlock takes one item of 56001-56926"}},
      {"box_box_attr", "\n45\t", "\n46\t", {"box_box_attr.tsv:46:1: error: lev: 46 but the row is level 45"}},
  };
  for (const Case& c : cases) {
    // Puts the edit into every failure message of this round, including those raised inside the
    // helper.
    SCOPED_TRACE(c.from + " -> " + c.to);
    std::vector<std::string> errors;
    // A fatal failure in the helper only returns from the helper, so this wrapper ends the test
    // before an unfilled error list is compared.
    ASSERT_NO_FATAL_FAILURE(check_test::run_on_edited_copy(kTables, {c.table, c.from, c.to}, check_box, errors));
    EXPECT_EQ(errors, c.errors);
  }
}

}  // namespace
}  // namespace court::modules::cosmetic
