// The craft, shop and set checks: the shipped tables pass, and each check finds a
// fault put into a copy of them at its cell.
#include "modules/fashion/fashion_wardrobe_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/data_manager.h"
#include "modules/fashion/data_edit_fixture.h"

namespace court::modules::fashion {
namespace {

using check_test::Check;
using check_test::run_check;

// Runs the wardrobe table checks twice: on the shipped tables, which must give no errors, and on
// copies with one deliberate fault, which must give the expected message at the expected place.
// The names listed here are the tables handed to the helper that makes each copy, so a check that
// starts reading another table needs it added. The fault cases are plain text edits of shipped
// rows, so changing those rows means changing the cases too.
const char* const kTables[] = {"fashion_base",         "fashion_produce",     "fashion_fashion_shop",
                               "fashion_sale_vip",     "fashion_suit_vip",    "fashion_sets",
                               "fashion_custom_sets",  "fashion_custom_sets_reward"};

TEST(WardrobeChecks, TheShippedTablesPass) {
  // The explicit Check wrappers give the functions one common type, which the braced list needs
  // for the loop.
  for (const Check& check : {Check(check_recipes), Check(check_shop), Check(check_sets), Check(check_custom_sets)}) {
    // Comparing with an empty list, and not just testing for emptiness, makes a failure print the
    // errors themselves.
    EXPECT_EQ(run_check(common::default_data_dir(), check), std::vector<std::string>{});
  }
}

// Each case breaks one rule in one place and expects the message to lead there. A check can need a
// second table to see the fault: set id 80057 in the reward table is wrong because fashion_sets
// has no such custom set.
TEST(WardrobeChecks, EachFindsItsFaultAtItsCell) {
  struct Case {
    // The text to replace carries neighbouring cells with their tabs, or the line break before an
    // id, to tie the edit to one row. It must match the shipped file character for character.
    std::string table, from, to;  // one edit of a copy of the shipped tables
    Check check;
    std::string error;  // after "<dir>/"
  };
  // Several faults lie in how rows relate, not in one cell. Turning VIP step 10 into 3 is wrong
  // because the step before it is 7, and moving recipe 10391 to {1,1} is wrong because its twin
  // 10381, ten ids lower, keeps {1,0}. An edit on one side of a pair is therefore enough to show
  // the rule.
  const Case cases[] = {
      // Recipes: the family, ascending, counts, 11060, twins, windows, limits.
      {"fashion_produce", "10381\t{1,0}\t{10000,102400}\t{11004,20}", "10381\t{1,0}\t{10000,102400}\t{11014,20}",
       check_recipes, "fashion_produce.tsv:2:28: error: material: 11014 is not of part type 1's family 11000-11007"},
      {"fashion_produce", "10382\t{1,3}\t{10000,102400}\t{11014,20},{11015,30}",
       "10382\t{1,3}\t{10000,102400}\t{11015,20},{11014,30}", check_recipes,
       "fashion_produce.tsv:3:28: error: material: groups stand in ascending item id"},
      {"fashion_produce", "10301\t{1,4}\t{10000,24300}\t{11002,15}", "10301\t{1,4}\t{10000,24300}\t{11002,12}",
       check_recipes, "fashion_produce.tsv:12:27: error: material: count 12 is not a multiple of 5 from 10 to 100"},
      {"fashion_produce", "10384\t{1,3}\t{10000,102400}\t{11034,20},{11035,30},{11060,7}",
       "10384\t{1,3}\t{10000,102400}\t{11034,20},{11035,30},{11060,5}", check_recipes,
       "fashion_produce.tsv:5:28: error: material: 11060 counts 7 in this part type, not 5"},
      {"fashion_produce", "10302\t{1,4}\t{10000,24300}\t{11012,15},{11013,30}",
       "10302\t{1,4}\t{10000,24300}\t{11012,15},{11013,30},{11060,5}", check_recipes,
       "fashion_produce.tsv:13:27: error: material: 11060 stands only beside materials of grades 4 to 7"},
      {"fashion_produce", "10312\t{1,4}\t{10000,24300}", "10312\t{1,4}\t{10000,3200}", check_recipes,
       "fashion_produce.tsv:18:13: error: cost: the cost differs from its twin 10302's"},
      {"fashion_produce", "10391\t{1,0}", "10391\t{1,1}", check_recipes,
       "fashion_produce.tsv:7:7: error: limit: the limit differs from its twin 10381's"},
      {"fashion_produce", "10303\t{1,4}", "10303\t{2,7}", check_recipes,
       "fashion_produce.tsv:14:7: error: limit: an official grade from 3 to 5, not 7"},
      {"fashion_produce", "1540224000\t1542902400\n11642", "1542902400\t1540224000\n11642", check_recipes,
       "fashion_produce.tsv:22:72: error: end_time: a window ends after it starts (or both are 0)"},
      {"fashion_produce", "\n10305\t", "\n10306\t", check_recipes,
       "fashion_produce.tsv:16:1: error: id: 10306 is no garment of part types 1 to 5"},
      // Shop and slots.
      {"fashion_fashion_shop", "10211\t22", "10211\t11", check_shop,
       "fashion_fashion_shop.tsv:12:7: error: index: position 11 is not among the male (22-31) goods"},
      {"fashion_sale_vip", "10\t80", "3\t80", check_shop,
       "fashion_sale_vip.tsv:4:1: error: sale_vip: steps stand in ascending VIP level"},
      {"fashion_suit_vip", "4\t1\t0\t{10001,50}", "4\t1\t0\t", check_shop,
       "fashion_suit_vip.tsv:5:7: error: cost: a slot for sale has a price"},
      // Sets: pieces of their type and sex, families, hair and clothes, twins.
      {"fashion_sets", "{1,10081},{2,10082},{3,10083},{4,10084},{5,10085}\t{1,10081},{2,10082}",
       "{1,10081},{2,10082},{3,10083},{4,10084},{5,10085}\t{1,10081},{2,10083}", check_sets,
       "fashion_sets.tsv:2:75: error: sets: 10083 is of part type 3, not 2"},
      {"fashion_sets", "{4,10144},{5,10145}\t{1,10141}", "{4,10144},{5,10145}\t{1,10091}", check_sets,
       "fashion_sets.tsv:3:75: error: sets: 10091 is not of the set's sex"},
      {"fashion_sets", "{4,10224},{5,10225}\t{1,10221},{2,10222},{3,10223},{4,10224},{5,10225}",
       "{4,10224},{5,10225}\t{1,10221},{2,10222},{3,10223},{5,10225}", check_sets,
       "fashion_sets.tsv:5:76: error: sets: a garment set holds hair (1) and clothes (4)"},
      {"fashion_sets", "{4,10304},{5,10305}\t{1,10301},{2,10302}", "{4,10304},{5,10305}\t{1,10301},{2,10342}",
       check_sets, "fashion_sets.tsv:6:75: error: sets: 10342 is not of the family of the set's first piece"},
      {"fashion_sets", "{15,103017},{16,103018}\t\t{1,500}", "{16,103018},{15,103017}\t\t{1,500}", check_sets,
       "fashion_sets.tsv:86:112: error: sets: part types stand once each, ascending"},
      {"fashion_sets", "\t{1,11811},{2,11812},{3,11813},{4,11814},{5,11815}\t\t",
       "\t{1,11811},{2,11812},{3,11813},{4,11814},{5,11805}\t\t", check_sets,
       "fashion_sets.tsv:85:79: error: sets: 11805 is not of the set's sex"},
      {"fashion_sets", "{5,10515}\t{1,10511},{2,10512},{3,10513},{4,10514},{5,10515}",
       "{5,10515}\t{1,10551},{2,10552},{3,10553},{4,10554},{5,10555}", check_sets,
       "fashion_sets.tsv:47:79: error: sets: the twin of set 70002 holds {1,10511},{2,10512},{3,10513},{4,10514},{5,10515}"},
      // The custom set: options by rule, twins, tiers.
      {"fashion_custom_sets", "{650,11841},{600,11861}", "{650,11861},{600,11841}", check_custom_sets,
       "fashion_custom_sets.tsv:2:9: error: sets: option 3 is 11841, not 11861"},
      {"fashion_custom_sets", "{2300,11854},{2300,11874}", "{2300,11854},{2400,11874}", check_custom_sets,
       "fashion_custom_sets.tsv:10:9: error: sets: the options differ from the twin set 70056's (+10, same scores)"},
      {"fashion_custom_sets_reward", "70056\t1720", "70056\t500", check_custom_sets,
       "fashion_custom_sets_reward.tsv:3:7: error: score: thresholds rise within a set"},
      {"fashion_custom_sets_reward", "\n80056\t600", "\n80057\t600", check_custom_sets,
       "fashion_custom_sets_reward.tsv:7:1: error: id: 80057 is no set marked custom in fashion_sets"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    std::vector<std::string> errors;
    // A fatal failure inside the helper returns only from the helper. This wrapper ends the test
    // as well, so errors from a copy that was not properly edited are never judged.
    ASSERT_NO_FATAL_FAILURE(check_test::run_on_edited_copy(kTables, {c.table, c.from, c.to}, c.check, errors));
    // Must come before front(), which is undefined on an empty vector.
    ASSERT_FALSE(errors.empty());
    // Only the first error is compared, because one edit can break more than one rule. Changing
    // 10381's material also makes it differ from its twin 10391, but the family fault must be
    // reported first. Reordering the rules inside a check can therefore fail a case here.
    EXPECT_EQ(errors.front(), c.error);
  }
}

}  // namespace
}  // namespace court::modules::fashion
