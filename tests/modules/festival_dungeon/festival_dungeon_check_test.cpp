// The festival dungeon's data checks: the shipped tables pass, and each fault is found
// at its cell in a copy of them with one edit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/data_manager.h"
#include "modules/fashion/data_edit_fixture.h"
#include "modules/festival_dungeon/festival_dungeon_cfg.h"
#include "modules/festival_dungeon/festival_dungeon_check.h"

namespace court::modules::festival_dungeon {
namespace {

// All three are copied for each edit, even when one changes, because the goal and rank sheets are
// checked against the stages: a run named there without stages is a fault.
constexpr const char* kTables[] = {"festival_act_fashion", "festival_act_fashion_reward", "festival_act_fashion_rank"};

// Gives both tests one function of the form the check_test helpers call, taking a context and a
// report.
void check(common::CheckContext& c, common::CheckReport& report) { check_festival_dungeon(c, report); }

TEST(FestivalDungeonChecks, TheShippedTablesPass) {
  // Compares with an empty list instead of testing for emptiness, so a failure prints the errors
  // themselves.
  EXPECT_EQ(check_test::run_check(common::default_data_dir(), check), std::vector<std::string>{});
}

TEST(FestivalDungeonChecks, EachFindsItsFaultAtItsCell) {
  // Each case holds the table, the text to find, its replacement and the expected error. The text
  // takes in neighbouring cells or the newline before the row, since a value alone would fit
  // several rows. Stage ids grow by 1000 a run: stage 2 of run 10002 is 11002 and stage 1 of run
  // 10004 is 13001. A stage holds three stars, so seven stages end at 21 and ten at 30. Where a
  // star goal changes, its name changes with it, so the condition alone is at fault. A rank row
  // taken out leaves no cell to point at, so that error stands at 1:1.
  const check_test::EditCase cases[] = {
      // Stages by rule.
      {"festival_act_fashion", "\n10002\t6\t11002\t", "\n10002\t6\t11003\t",
       "festival_act_fashion.tsv:13:9: error: id: stage 2 of run 10002 is 11002"},
      {"festival_act_fashion", "\t70102\t", "\t70109\t",
       "festival_act_fashion.tsv:13:33: error: fashion_subject: stage 2 of run 10002 is judged by 70102"},
      {"festival_act_fashion", "\n10003\t6\t12001\t", "\n10004\t6\t12001\t",
       "festival_act_fashion.tsv:19:9: error: id: stage 1 of run 10004 is 13001"},
      {"festival_act_fashion", "\n10002\t6\t11004\t", "\n10002\t5\t11004\t",
       "festival_act_fashion.tsv:15:7: error: type: a festival stage is of type 6"},
      {"festival_act_fashion", "\t11005\t1\t", "\t11005\t2\t",
       "festival_act_fashion.tsv:16:15: error: chapter: a run is one chapter: 1"},
      {"festival_act_fashion", "如意之约\t素锦年华", "如意之约\t素锦年代",
       "festival_act_fashion.tsv:17:22: error: chapter_name: run 10002 is \"素锦年华\""},
      {"festival_act_fashion", "\t70107\t0\t0\t0\t0\t0\t\t0\t10067", "\t70107\t0\t0\t0\t0\t0\t\t0\t10009",
       "festival_act_fashion.tsv:18:52: error: shownpc: run 10002 shows NPC 10067"},
      {"festival_act_fashion", "\t70103\t0\t0\t0\t", "\t70103\t0\t0\t100\t",
       "festival_act_fashion.tsv:14:43: error: coin: a festival stage pays nothing: its goals and ranks do"},
      {"festival_act_fashion", "\t32\t\t0\t70201", "\t32\t{10001,5}\t0\t70201",
       "festival_act_fashion.tsv:19:30: error: cost: a festival stage costs nothing to enter"},
      {"festival_act_fashion", "\t32\t\t0\t70202", "\t32\t\t-1\t70202",
       "festival_act_fashion.tsv:20:31: error: max_num: plays are 0 (no limit) or more"},
      // Goals: ids, the pass goal, star goals rising to three a stage, names.
      {"festival_act_fashion_reward", "\n10002\t10013\t", "\n10002\t10015\t",
       "festival_act_fashion_reward.tsv:8:7: error: id: goal 3 of run 10002 is 10013"},
      {"festival_act_fashion_reward", "{\"pass\",11007}", "{\"pass\",11006}",
       "festival_act_fashion_reward.tsv:6:43: error: condition: a pass goal names the run's last stage 11007"},
      {"festival_act_fashion_reward", "{\"pass\",12007}\t通关副本", "{\"star\",7}\t副本总星数7星",
       "festival_act_fashion_reward.tsv:10:43: error: condition: a run's first goal is its \"pass\" goal"},
      {"festival_act_fashion_reward", "{80095,2},{80028,1},{11201,1}\t{\"star\",14}\t副本总星数14星",
       "{80095,2},{80028,1},{11201,1}\t{\"star\",9}\t副本总星数9星",
       "festival_act_fashion_reward.tsv:8:43: error: condition: star goals rise: 9 after 10"},
      {"festival_act_fashion_reward", "{80095,2},{80028,1},{11201,2}\t{\"star\",21}\t副本总星数21星",
       "{80095,2},{80028,1},{11201,2}\t{\"star\",20}\t副本总星数20星",
       "festival_act_fashion_reward.tsv:9:43: error: condition: run 10002's top star goal is three a stage: 21"},
      {"festival_act_fashion_reward", "{11201,2}\t{\"star\",30}\t副本总星数30星", "{11201,2}\t{\"star\",31}\t副本总星数31星",
       "festival_act_fashion_reward.tsv:5:53: error: condition: 31 stars is more than the run's 10 stages hold"},
      {"festival_act_fashion_reward", "{80095,2},{80030,2},{11201,1}\t{\"star\",10}\t副本总星数10星",
       "{80095,2},{80030,2},{11201,1}\t{\"star\",10}\t副本总星数11星",
       "festival_act_fashion_reward.tsv:7:55: error: name: a goal of 10 stars is named \"副本总星数10星\""},
      {"festival_act_fashion_reward", "{\"pass\",10010}\t通关副本", "{\"pass\",10010}\t通关",
       "festival_act_fashion_reward.tsv:2:68: error: name: a pass goal is named \"通关副本\""},
      {"festival_act_fashion_reward", "\n10003\t10024\t", "\n10004\t10024\t",
       "festival_act_fashion_reward.tsv:13:1: error: sub_id: run 10004 has no stages"},
      // The rank sheet: places 1-10 of each run in order.
      {"festival_act_fashion_rank", "\n10002\t5\t", "\n10002\t6\t",
       "festival_act_fashion_rank.tsv:16:7: error: rank: place 5 of run 10002 comes next"},
      {"festival_act_fashion_rank", "\n10003\t10\t{19802,1},{80030,1},{11201,2}\n", "\n",
       "festival_act_fashion_rank.tsv:1:1: error: festival_act_fashion_rank: run 10003 pays 9 places, not 10"},
      {"festival_act_fashion_rank", "\n10003\t1\t", "\n10005\t1\t",
       "festival_act_fashion_rank.tsv:22:1: error: sub_id: run 10005 has no stages"},
  };
  // One edit can break several rules, as when a row moves to another run, so a case names just the
  // error expected first. That makes the order in which the checks report part of what is tested.
  check_test::expect_first_errors(kTables, cases, check);
}

TEST(FestivalDungeonChecks, ABadConditionIsFoundAtItsCellAndTheTableDoesNotRead) {
  // The schema check reads every condition through the goal condition reader.
  auto schema_check = [](common::CheckContext& c, common::CheckReport& report) {
    // Works on the raw table, before any row has been read into a goal, so that a condition that
    // cannot be read still reaches the schema check.
    auto table = c.zh_cn.get("festival_act_fashion_reward");
    // Without the table neither step below can run, so its error is reported alone.
    if (!table.ok()) return report.add(table.error());
    std::vector<Error> errors;
    // Collects its faults in a list and does not stop the lambda, so the reading below is still
    // tried on the same faulty table.
    common::check_table(**table, festival_goal_binding().schema(), errors);
    for (const Error& e : errors) report.add(e);
    // The second half of the test: a table with a bad condition must also fail to read. A success
    // here would add nothing, and the count of errors at the end would be one short.
    if (auto read = festival_goal_binding().read(**table); !read.ok()) report.add(read.error());
  };
  std::vector<std::string> errors;
  // The helper hands its errors back through the last argument, and a fatal failure inside it
  // would only end the helper; this wrapper ends the test as well. The edit's text runs on into
  // the next row's "10003" because run 10002 has a goal of 14 stars too, and that one is followed
  // by a row of its own run.
  ASSERT_NO_FATAL_FAILURE(check_test::run_on_edited_copy(
      kTables, {"festival_act_fashion_reward", "{\"star\",14}\t副本总星数14星\n10003", "{\"stars\",14}\t副本总星数14星\n10003"},
      schema_check, errors));
  const std::string want =
      "festival_act_fashion_reward.tsv:12:44: error: condition: a goal condition's kind is \"pass\" or \"star\"";
  // The same error is expected twice, once from the schema check and once from the reading, so
  // both must find the fault at the same place and in the same words.
  EXPECT_EQ(errors, (std::vector<std::string>{want, want}));
}

}  // namespace
}  // namespace court::modules::festival_dungeon
