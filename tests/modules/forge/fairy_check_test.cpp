// The fairy ring's data checks: the shipped tables pass, and each fault is found at its
// cell in a copy of them with one edit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/data_manager.h"
#include "modules/fashion/data_edit_fixture.h"
#include "modules/forge/fairy_feature.h"

namespace court::modules::forge {
namespace {

// The ring's return and the hero roster are read beside the fairy's own tables.
constexpr const char* kTables[] = {"fairy_base",         "fairy_skin",   "fairy_index",    "fairy_pool",
                                   "fairy_quality",      "fairy_enchant_cost", "fairy_offset", "hero_roster",
                                   "eqm_eqm_reback"};

// Runs the fairy checks alone, so the errors compared below come from no other module's checks.
void check(common::CheckContext& c, common::CheckReport& report) { check_fairy(c, report); }

TEST(FairyChecks, TheShippedTablesPass) {
  // Comparing with an empty list, instead of asking whether the result is empty, makes a failure
  // print the errors that were found. The edited cases below rely on this test: a fault already in
  // the tables could be reported ahead of the one an edit makes.
  EXPECT_EQ(check_test::run_check(common::default_data_dir(), check), std::vector<std::string>{});
}

TEST(FairyChecks, EachFindsItsFaultAtItsCell) {
  // Each case gives a table, the text to find, its replacement and the expected error. The leading
  // newline ties a match to the start of a row. Lines and columns are those of the shipped tables,
  // so adding a row above one moves its number. The error may lie in another table than the edit:
  // a ring at level 3 returns the 1 it was made with plus 3, 10 and 20, which is 34, so raising
  // the 20 to 21 makes the return row wrong.
  const check_test::EditCase cases[] = {
      // Level prices, and the ring's return that counts them.
      {"fairy_base", "\n7\t\n", "\n7\t{51095,1}\n", "fairy_base.tsv:9:3: error: cost: the top level 7 has no price"},
      {"fairy_base", "\n3\t{51095,40},{51096,3}\n", "\n3\t{51095,40},{51097,3}\n",
       "fairy_base.tsv:5:3: error: cost: a level is paid in items 51095 and 51096, not 51097"},
      {"fairy_base", "\n2\t{51095,20}\n", "\n2\t{51095,21}\n",
       "eqm_eqm_reback.tsv:935:19: error: gain: the ring at fairy level 3 returns {51095,35} by fairy_base, not {51095,34}"},
      {"eqm_eqm_reback", "\n150010\t3\t0\t900000\t{51095,34}\n", "\n150010\t3\t0\t900000\t{51095,33}\n",
       "eqm_eqm_reback.tsv:935:19: error: gain: the ring at fairy level 3 returns {51095,34} by fairy_base, not {51095,33}"},
      // Skins.
      {"fairy_skin", "流动元素\t2\t2\n", "流动元素\t2\t3\n",
       "fairy_skin.tsv:4:29: error: get_lev: skin 10003 is reached at level 2"},
      {"fairy_skin", "流动元素\t2\t", "流动元素\t1\t", "fairy_skin.tsv:4:27: error: quality: two skins a quality"},
      // Families, pools, qualities.
      {"fairy_index", "\n1\t26001\n", "\n1\t26081\n",
       "fairy_index.tsv:3:3: error: skill: 26081 is no family (26001, 26011, ..., 26071)"},
      {"fairy_index", "\n2\t26021\n", "\n2\t26011\n", "fairy_index.tsv:4:3: error: skill: family 26011 opens twice"},
      {"fairy_pool", "\n10004\t1\t", "\n10004\t2\t", "fairy_pool.tsv:5:7: error: lev: family 26001 opens at level 1, not 2"},
      {"fairy_pool", "{25011,3000},{25012,2800}", "{25012,3000},{25011,2800}",
       "fairy_pool.tsv:4:13: error: skill: the pool of family 26011 holds skills 25011-25015 in order"},
      {"fairy_quality", "\n25034\t3\n", "\n25034\t2\n", "fairy_quality.tsv:20:7: error: quality: skill 25034 has quality 3"},
      {"fairy_quality", "\n25034\t3\n", "\n25036\t3\n", "fairy_pool.tsv:9:13: error: skill: skill 25034 has no quality row"},
      // Enchant prices.
      {"fairy_enchant_cost", "\n5\t{51097,3}\n", "\n5\t{51097,2}\n",
       "fairy_enchant_cost.tsv:7:3: error: cost: the enchant price falls"},
      {"fairy_enchant_cost", "\n5\t{51097,3}\n", "\n5\t{51095,3}\n",
       "fairy_enchant_cost.tsv:7:3: error: cost: an enchant is paid in item 51097 alone"},
      // Offsets: the five others first, then roster heroes ascending.
      {"fairy_offset", "\n10002\t0\t0\t0\t0\n", "\n10004\t0\t0\t0\t0\n",
       "fairy_offset.tsv:5:1: error: hero_id: expected 10002 here (0, 1, 10001-10003 first)"},
      {"fairy_offset", "\n20002\t0\t0\t0\t0\n", "\n20076\t0\t0\t0\t0\n",
       "fairy_offset.tsv:8:1: error: hero_id: 20076 is no roster hero"},
      {"fairy_offset", "\n20003\t0\t0\t0\t0\n", "\n20001\t0\t0\t0\t0\n",
       "fairy_offset.tsv:9:1: error: hero_id: 20001 does not follow 20002"},
  };
  // A case names a single message although one edit can upset several rows: a changed price at
  // level 2 also alters the sum for each higher level.
  check_test::expect_first_errors(kTables, cases, check);
}

}  // namespace
}  // namespace court::modules::forge
