// The task lists' data checks: the shipped tables pass with one warning (task
// 40002), and each fault is found at its cell in a copy of them with one edit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/data_manager.h"
#include "modules/fashion/data_edit_fixture.h"
#include "modules/operate_tasks/operate_tasks_check.h"

namespace court::modules::operate_tasks {
namespace {

// Runs the task lists' check on good data and on damaged data. The shipped tables must give no
// error and exactly one warning; after that, each case swaps one piece of text in one table and
// names the error line that must come out. Both tests go through the same check function, so they
// exercise the same rules. This list goes to the case runner together with the cases, and each
// table a case edits is in it.
constexpr const char* kTables[] = {
    "act_sub_summer_adventure_misc", "act_sub_summer_adventure_reward", "act_sub_summer_adventure_task",
    "act_sub_target_task",           "act_sub_target_schedule",         "act_sub_target_shop",
    "act_sub_sign",                  "comeback_comeback_gift",          "comeback_comeback_sign",
    "comeback_comeback_task",        "comeback_comeback_vip_gift",      "comeback_comeback_persuade",
    "festival_act_phoenix_token_task", "festival_act_setword_task",     "festival_act_tree_task",
    "festival_act_cooking_daily",    "festival_act_cooking_progress",   "festival_act_cooking_reward",
    "festival_act_cooking_rank",
};

// Gives check_operate_tasks the plain function form that both run_check and expect_first_errors
// are handed; findings come back through report.
void check(common::CheckContext& c, common::CheckReport& report) { check_operate_tasks(c, report); }

// Two runs are needed: the list from run_check stays empty even though there is a warning, so the
// warning is read from a report filled by hand.
TEST(TaskChecks, TheShippedTablesPassWithTask40002AWarning) {
  // Comparing with an empty list, instead of asking whether it is empty, makes a failure print the
  // errors themselves.
  EXPECT_EQ(check_test::run_check(common::default_data_dir(), check), std::vector<std::string>{});
  const std::string dir = common::default_data_dir();
  // The context takes a data manager for each of the two regions, both over the same directory.
  common::DataManager zh_cn(dir, Region::zh_cn), zh_tw(dir, Region::zh_tw);
  common::CheckContext ctx{dir, zh_cn, zh_tw};
  common::CheckReport report;
  check(ctx, report);
  // Must stop the test on a mismatch, because the next line reads element 0.
  ASSERT_EQ(report.warnings().size(), 1u);
  const Error& w = report.warnings()[0];
  EXPECT_NE(w.message.find("task 40002"), std::string::npos) << w.message;
  EXPECT_EQ(w.pos.line, 14);
  // The path in the report is the full one, with the data directory; the cases below expect the
  // bare file name.
  EXPECT_EQ(w.pos.path, dir + "/festival_act_phoenix_token_task.tsv");
}

// Expected lines read file:line:column, then the field and the message. Columns start at 1 and
// count characters, not bytes, with a tab as one. In the row 200005, 60156, 全民半价礼包, 1, 6 the name
// fills columns 14 to 19, so the index stands at 23, as its case says.
TEST(TaskChecks, EachFindsItsFaultAtItsCell) {
  const check_test::EditCase cases[] = {
      // Texts against their target fields.
      {"act_sub_summer_adventure_task", "进行宫斗行为900次(%s/900)\t900", "进行宫斗行为900次(%s/900)\t901",
       "act_sub_summer_adventure_task.tsv:94:49: error: num: the target 901 is not the 900 the text shows"},
      {"festival_act_phoenix_token_task", "跨服/竞技场挑战40次数\t40\t", "跨服/竞技场挑战40次数\t41\t",
       "festival_act_phoenix_token_task.tsv:5:28: error: finish_conds: the target 41 is not the 40 the text shows"},
      {"festival_act_tree_task", "完成奇遇20次(%s/20)\t20\t", "完成奇遇20次(%s/20)\t21\t", "festival_act_tree_task.tsv:7:24: error: time: the target 21 is not the 20 the text shows"},
      {"festival_act_cooking_daily", "制作%s/1道B评级料理\t1\t3\t{51020,1}\t1", "制作%s/1道B评级料理\t1\t3\t{51020,1}\t2",
       "festival_act_cooking_daily.tsv:3:43: error: count: the target 2 is not the 1 the text shows"},
      // Festival days.
      {"festival_act_phoenix_token_task", "\t80\t{91291,1},{21022,2},{51016,1}\twin_BiographyChapterView_4\t4",
       "\t80\t{91291,1},{21022,2},{51016,1}\twin_BiographyChapterView_4\t8", "festival_act_phoenix_token_task.tsv:18:85: error: activity_days: a festival day is 1 to 7, or 9999 every day"},
      // The calendar.
      {"act_sub_sign", "\n1\t2\t{51023,1}\t0", "\n1\t1\t{51023,1}\t0", "act_sub_sign.tsv:3:3: error: day: 1-1 twice"},
      {"act_sub_sign", "\n4\t30\t", "\n4\t31\t", "act_sub_sign.tsv:122:3: error: day: month 4 has no day 31"},
      {"act_sub_sign", "\n2\t29\t{51019,3}\t0\n", "\n", "act_sub_sign.tsv:366:4: error: day: February 29 has no row (a leap year's day would pay nothing)"},
      // Pass levels.
      {"act_sub_summer_adventure_reward", "\n8994\t10\t1000\t", "\n8994\t10\t0\t", "act_sub_summer_adventure_reward.tsv:12:9: error: exp: only the top level has exp 0"},
      {"act_sub_summer_adventure_reward", "\n9251\t50\t0\t", "\n9251\t51\t0\t", "act_sub_summer_adventure_reward.tsv:103:6: error: lev: pass levels are 0 to 50"},
      {"act_sub_summer_adventure_reward", "\n9251\t50\t0\t", "\n9251\t50\t1000\t", "act_sub_summer_adventure_reward.tsv:103:9: error: exp: the top level has no next: exp 0"},
      // Ids by rule and series rising.
      {"comeback_comeback_task", "\n10002\t", "\n10003\t", "comeback_comeback_task.tsv:3:1: error: id: step 2 of kind 1 is 10002"},
      {"comeback_comeback_task", "(%s/15)次\t{80026", "(%s/8)次\t{80026", "comeback_comeback_task.tsv:4:7: error: desc: the target 8 does not rise in series 1"},
      {"festival_act_setword_task", "\n20002\t", "\n20005\t", "festival_act_setword_task.tsv:10:1: error: id: step 2 of kind 2 is 20002"},
      {"festival_act_setword_task", "完成挑战副本15次(%s/15)\t挑战副本\t2\t一年之计在于春-2\t15",
       "完成挑战副本5次(%s/5)\t挑战副本\t2\t一年之计在于春-2\t5", "festival_act_setword_task.tsv:10:39: error: finish_conds: the target 5 does not rise in series 2"},
      {"festival_act_tree_task", "\t100\t{60059,15},{51044,2},{60225,1}", "\t100\t15", "festival_act_tree_task.tsv:19:29: error: num: type 5 pays an item list"},
      {"festival_act_cooking_progress", "\n10002\t101", "\n10012\t101", "festival_act_cooking_progress.tsv:3:1: error: id: series 101 runs on from 10001"},
      {"festival_act_cooking_rank", "{51143,3},{51145,3}\t120", "{51143,3},{51145,3}\t150", "festival_act_cooking_rank.tsv:12:34: error: limit: a place's minimum never rises"},
      // A day's packs.
      {"act_sub_target_shop", "\n200005\t60156\t全民半价礼包\t1\t5\t", "\n200005\t60156\t全民半价礼包\t1\t6\t", "act_sub_target_shop.tsv:6:23: error: index: the index of pack 200005 is 5"},
      {"act_sub_target_shop", "\n200005\t60156\t", "\n200005\t60157\t", "act_sub_target_shop.tsv:6:8: error: base: the pack item is not in step with the pack id"},
      {"act_sub_target_shop", "1500\t750\t2\t", "1500\t700\t2\t", "act_sub_target_shop.tsv:6:32: error: price: a half-price pack costs half of 1500"},
      {"act_sub_target_shop", "vip2半价礼包\t1\t6\t2", "vip2半价礼包\t1\t6\t3", "act_sub_target_shop.tsv:7:27: error: vip: the pack's name does not name VIP 3"},
      {"act_sub_target_shop", "\n200004\t60155\t全民福利礼包\t1\t4\t0\t100\t0\t2", "\n200004\t60155\t全民福利礼包\t1\t4\t0\t100\t50\t2",
       "act_sub_target_shop.tsv:7:39: error: rule: day 2 sells one free, one half-price and one VIP pack"},
  };
  // When adding a case, check that its edit does not trip another rule first, since a case names a
  // single error line. A table edited for the first time must also be listed in kTables.
  check_test::expect_first_errors(kTables, cases, check);
}

}  // namespace
}  // namespace court::modules::operate_tasks
