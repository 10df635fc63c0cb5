// The fashion-making data checks: the shipped tables pass, and each fault is found at
// its cell in a copy of them with one edit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/data_manager.h"
#include "modules/fashion/data_edit_fixture.h"
#include "modules/fashion_making/making_check.h"

namespace court::modules::fashion_making {
namespace {

// Runs the single fashion-making check over the shipped tables, then over copies that each carry
// one edit, and expects the first error at the edited place with its exact text. The check reads
// across tables, which is why the list also holds the custom sets, the features and the ways:
// garments, tags and occasions are compared with them. The cases go through the tiers, the
// declaration rows, the points ladder and the stories in turn.
constexpr const char* kTables[] = {"festival_act_fashion_feast_main", "festival_act_fashion_feast_features",
                                   "festival_act_fashion_feast_reward", "festival_act_fashion_feast_story",
                                   "fashion_custom_sets", "fashion_features", "fashion_ways"};

TEST(FashionMakingChecks, TheShippedTablesPass) {
  // The edit cases lean on this result: were the shipped data faulty already, an error of its own
  // could come ahead of the one an edit causes.
  EXPECT_EQ(check_test::run_check(common::default_data_dir(), check_making), std::vector<std::string>{});
}

TEST(FashionMakingChecks, EachFindsItsFaultAtItsCell) {
  const check_test::EditCase cases[] = {
      // Tiers against the custom set's options, slots and origins.
      {"festival_act_fashion_feast_main", "1\t4\t2\t11834\t11824\t", "1\t4\t2\t11854\t11844\t",
       "festival_act_fashion_feast_main.tsv:3:13: error: female_fashion_id: tier 2 is custom set 70056's option 11824, not 11844"},
      {"festival_act_fashion_feast_main", "初具匠心\t初具匠心\t0", "初具匠心\t初具匠心\t1",
       "festival_act_fashion_feast_main.tsv:3:29: error: is_origin: is_origin is 1 on tier 1 only"},
      {"festival_act_fashion_feast_main", "4\t3\t1\t", "4\t2\t1\t",
       "festival_act_fashion_feast_main.tsv:17:3: error: type: slot 4 is of part type 3"},
      {"festival_act_fashion_feast_main", "3\t2\t4\t", "3\t2\t5\t",
       "festival_act_fashion_feast_main.tsv:14:5: error: rank_id: slot 3's tier 4 comes next"},
      {"festival_act_fashion_feast_main", "{90138,10},{90137,25}", "{90136,10},{90137,25}",
       "festival_act_fashion_feast_main.tsv:3:31: error: mun: slot 1 takes {90138,n},{90137,n}"},
      // Declaration rows.
      {"festival_act_fashion_feast_features", "1\t5,7\t1", "1\t5,10\t1",
       "festival_act_fashion_feast_features.tsv:3:3: error: list: tag 10 is of dimension 3, this row offers dimension 2"},
      {"festival_act_fashion_feast_features", "3\t2,5,10,12", "3\t2,5,11,12",
       "festival_act_fashion_feast_features.tsv:7:3: error: list: the preset tags are the first tag of each tag row, in row order"},
      {"festival_act_fashion_feast_features", "4\t1,9", "4\t1,19",
       "festival_act_fashion_feast_features.tsv:8:3: error: list: the preset occasions are the first choices of the occasion row"},
      {"festival_act_fashion_feast_features", "2\t1,9,19,7", "2\t1,9,19,99",
       "festival_act_fashion_feast_features.tsv:6:3: error: list: no occasion 99 in fashion_ways"},
      // The ladder.
      {"festival_act_fashion_feast_reward", "材料积分达300分\t300", "材料积分达350分\t300",
       "festival_act_fashion_feast_reward.tsv:4:1: error: desc: the text of threshold 300 is \"材料积分达300分\""},
      {"festival_act_fashion_feast_reward", "{90139,2},{19802,1}\t1\n材料积分达900分", "{90139,2},{19802,1}\t0\n材料积分达900分",
       "festival_act_fashion_feast_reward.tsv:9:35: error: color: color is 1 exactly on the multiples of 400"},
      {"festival_act_fashion_feast_reward", "材料积分达12000分\t12000", "材料积分达2000分\t2000",
       "festival_act_fashion_feast_reward.tsv:25:12: error: score: the thresholds rise"},
      // Stories.
      {"festival_act_fashion_feast_story", "7\t40010", "7\t40011",
       "festival_act_fashion_feast_story.tsv:8:3: error: story: step 7 plays dialogue 40010"},
  };
  // The table list goes along with the cases because an edited copy needs the tables that the
  // check compares, not just the one being edited.
  check_test::expect_first_errors(kTables, cases, check_making);
}

}  // namespace
}  // namespace court::modules::fashion_making
