// The frame's data checks over small tables that each hold one fault, and the
// errors they give at the fault's cell.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/data_manager.h"
#include "modules/check_cases.h"
#include "modules/activate_operate/activate_operate_check.h"

namespace court::modules::activate_operate {
namespace {

using check_test::Case;
using check_test::run_cases;

// Feeds small tables, most with one fault, to the data checks of the timed operations and compares
// the errors word for word. Each run_cases call takes a table binding, the header, the cases and
// the check to run. A case gives a label, the rows and the expected errors, where an empty list
// means the rows must pass.
TEST(OperateChecks, ParametersOnceInTheirKeysNotation) {
  run_cases(act_sub_misc_binding(), "type:int\tname:str\tvalue_int:int\tvalue_term:str",
            {
                {"sound", "21\tfree_draw_num\t5\t\n53\tfix_gold\t0\t{1,7,1888}\n", {}},
                {"a name twice, under another type",
                 "21\tfree_draw_num\t5\t\n19\tfree_draw_num\t5\t\n",
                 {"act_sub_misc.tsv:3:4: error: parameter 'free_draw_num' twice; a name occurs once in the whole table"}},
                {"a span with a gap",
                 "53\tfix_gold\t0\t{1,7,1888},{9,14,888}\n",
                 {"act_sub_misc.tsv:2:27: error: value_term: a span must start on day 8, the day after the last"}},
                {"a plain key with a term",
                 "21\tbelow_lev\t10\t{1,2}\n",
                 {"act_sub_misc.tsv:2:17: error: value_term: 'below_lev' is a plain number; its value_term must be empty"}},
                {"a structured value with a number",
                 "53\tfix_gold\t5\t{1,7,1888}\n",
                 {"act_sub_misc.tsv:2:13: error: value_int of 'fix_gold' must be 0 (the value is structured)"}},
                {"the lucky ranking's count is its id count",
                 "114\tlucky_rank\t10\t1,2,3\n",
                 {"act_sub_misc.tsv:2:16: error: value_int of 'lucky_rank' must be 3 (its id count)"}},
            },
            check_params);
}

TEST(OperateChecks, SheetsRiseAndRanksCountFromOne) {
  // Thresholds must rise, so 50 after 60 is reported at the value cell of the later row.
  run_cases(act_sub_active_box_reward_binding(), "value:key\treward:str",
            {{"falling thresholds", "60\t{10001,40}\n50\t{10001,60}\n",
              {"act_sub_active_box_reward.tsv:3:1: error: value must be positive and rise from row to row"}}},
            check_chest_bonus);
  // The two rules have separate cells: rank 3 straight after 1 is reported at the rank, while a
  // limit of 150 after 100 is reported at the limit in column 9.
  run_cases(act_sub_charge_rank_binding(), "rank:key\treward:str\tlimit:int",
            {
                {"a gap in the ranks", "1\t{1,1}\t100\n3\t{1,1}\t50\n",
                 {"act_sub_charge_rank.tsv:3:1: error: rank must be 2: places count from 1 without gaps"}},
                {"a rising limit", "1\t{1,1}\t100\n2\t{1,1}\t150\n",
                 {"act_sub_charge_rank.tsv:3:9: error: limit must be 0 or more and never rise from place to place"}},
            },
            check_charge_rank);
  // Both faults share one message, since order and the upper limit form one rule: 2 after 3 breaks
  // the order, and 100000 passes the limit of 99999.
  run_cases(comment_probability_binding(), "id:int",
            {
                {"bounds not rising", "1\n3\n2\n",
                 {"comment_probability.tsv:4:1: error: id must rise from row to row, from 1 up to 99999"}},
                {"past the open bound", "1\n100000\n",
                 {"comment_probability.tsv:3:1: error: id must rise from row to row, from 1 up to 99999"}},
            },
            check_count_ranges);
}

TEST(OperateChecks, TabsNameKnownViews) {
  // Stands in for the set of known views, so the test needs no registry and exactly one class name
  // counts as known.
  const auto known = [](const std::string& cls) { return cls == "ActivateOperateLuckyCatView"; };
  // An empty view is allowed, as the FixGold row shows. A repeated word is refused even under
  // another type.
  run_cases(act_sub_tab_binding(), "type:key\tword:str\tview:str",
            {
                {"sound", "21\tLuckyCat\tActivateOperateLuckyCatView\n53\tFixGold\t\n", {}},
                {"an unknown view", "21\tLuckyCat\tActivateOperateNoView\n",
                 {"act_sub_tab.tsv:2:13: error: view ActivateOperateNoView is no known view class"}},
                {"a word twice", "21\tLuckyCat\t\n22\tLuckyCat\t\n",
                 {"act_sub_tab.tsv:3:4: error: word must be a name of letters and digits from a capital, once in the table"}},
            },
            [&](const common::ConfigTable& t, const std::vector<OperateTab>& rows, common::CheckReport& r) {
              // check_tabs needs the predicate as a fourth argument, so this lambda supplies it
              // and keeps the three-argument shape of the other checks.
              check_tabs(t, rows, known, r);
            });
}

}  // namespace
}  // namespace court::modules::activate_operate
