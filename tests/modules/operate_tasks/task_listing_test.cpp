// The task lines of each table at given counts, in both regions: the text with the
// count put in, the target, reached or open, the reward and the jump.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/data_manager.h"
#include "modules/operate_tasks/operate_tasks_cfg.h"
#include "modules/operate_tasks/task_listing.h"

namespace court::modules::operate_tasks {
namespace {

// Both regions load on the first call, whichever region it asks for, and later calls hand back the
// same two objects. A test on zh_cn alone therefore also reports a failure in the zh_tw tables.
const OperateTasksCfg& cfg(Region region) {
  static const auto load = [](Region r) {
    common::DataManager dm(common::default_data_dir(), r);
    auto c = OperateTasksCfg::load(dm);
    // EXPECT lets the load go on after a failure, so the next line must give an empty config
    // instead of reading a value that is not there.
    EXPECT_TRUE(c.ok()) << c.error().format();
    return c.ok() ? std::move(c).value() : OperateTasksCfg{};
  };
  static const OperateTasksCfg cn = load(Region::zh_cn), tw = load(Region::zh_tw);
  return region == Region::zh_cn ? cn : tw;
}

// A query from plain numbers: 0 is no filter; `own` set gives the count to that task
// alone.
TaskQuery query(int32_t run, int32_t day, int32_t label, int32_t series, int64_t count, int32_t own = 0) {
  // A zero leaves the filter as TaskQuery has it by default, so this helper cannot ask for a
  // literal 0. The count has no such rule: 0 is passed on as a real count.
  TaskQuery q;
  if (run) q.run = run;
  if (day) q.day = day;
  if (label) q.label = label;
  if (series) q.series = series;
  if (own) {
    // The count is keyed by task id, and q.count keeps its default.
    q.counts[own] = count;
  } else {
    q.count = count;
  }
  return q;
}

// The line of task `id` in the listing, or a failure.
TaskLine line_of(Region region, std::string_view table, const TaskQuery& q, int32_t id) {
  // EXPECT and ADD_FAILURE are used because gtest's ASSERT macros return without a value, which
  // this return type does not allow. After a failure the caller gets a default line, so the
  // remaining cases still run.
  auto lines = list_tasks(cfg(region), table, q);
  EXPECT_TRUE(lines.ok()) << (lines.ok() ? "" : lines.error().message);
  if (lines.ok()) {
    for (const TaskLine& l : *lines) {
      if (l.id == id) return l;
    }
  }
  ADD_FAILURE() << table << " lists no " << id;
  return {};
}

TEST(TaskListing, TextsAtTheirCountsInBothRegions) {
  struct Case {
    Region region;
    const char* table;
    TaskQuery q;
    int32_t id;
    const char* text;
    int64_t target;
    bool reached;
    const char* reward;
    const char* jump;
  };
  // The first two rows sit on both sides of the target: 700 of 700 is reached, 699 of 700 is not.
  // The last row's text has no place for a count and stays as it is, yet its target of 2 is still
  // given. Rewards may be items, points, exp, or items followed by points.
  const Case cases[] = {
      {Region::zh_cn, "comeback_comeback_task", query(0, 0, 0, 0, 700), 60003, "完成充值(700/700)元宝", 700, true,
       "{60059,5},{51009,3},{51017,3}", ""},
      {Region::zh_tw, "comeback_comeback_task", query(0, 0, 0, 0, 699), 60003, "完成儲值(699/700)元寶", 700, false,
       "{60059,5},{51009,3},{51017,3}", ""},
      {Region::zh_cn, "festival_act_tree_task", query(0, 0, 0, 0, 3), 10002, "完成挑战副本5次\n(3/5)", 5, false, "10 points",
       "win_BiographyChapterView_4"},
      {Region::zh_tw, "festival_act_tree_task", query(0, 0, 0, 0, 5), 10002, "完成挑戰副本5次\n(5/5)", 5, true, "10 points",
       "win_BiographyChapterView_4"},
      {Region::zh_cn, "festival_act_tree_task", query(0, 0, 0, 0, 0), 10018, "充值100元宝(0/100)", 100, false,
       "{60059,15},{51044,2},{60225,1}", "win_ChargeView"},
      {Region::zh_cn, "festival_act_phoenix_token_task", query(0, 0, 0, 0, 3, 40002), 40002, "通关时装副本15次(3/15)", 15,
       false, "{91292,1},{21022,2},{51016,1}", "win_BiographyChapterView_5"},
      {Region::zh_tw, "festival_act_phoenix_token_task", query(0, 0, 0, 0, 15, 40002), 40002, "通關時裝副本15次(15/15)", 15,
       true, "{91292,1},{21022,2},{51016,1}", "win_BiographyChapterView_5"},
      {Region::zh_cn, "act_sub_summer_adventure_task", query(9251, 0, 0, 0, 900), 1070, "进行宫斗行为900次(900/900)",
       900, true, "2000 exp", "win_TrickeryView"},
      {Region::zh_cn, "act_sub_summer_adventure_task", query(8994, 1, 0, 0, 0), 1001, "每日登录游戏(0/1)", 1, false,
       "100 exp", ""},
      {Region::zh_tw, "act_sub_summer_adventure_task", query(8994, 1, 0, 0, 0), 1001, "每日登入遊戲(0/1)", 1, false,
       "100 exp", ""},
      {Region::zh_cn, "festival_act_cooking_progress", query(0, 0, 0, 0, 5), 10004, "制作5/10道宫廷料理", 10, false,
       "{91146,1} 5 points", ""},
      {Region::zh_cn, "festival_act_setword_task", query(0, 0, 0, 0, 2200), 60009, "在权贵贺岁中获得2200分(2200/2200)", 2200, true,
       "{60224,3}", "win_ActivateOperateNewYearView_202"},
      {Region::zh_cn, "act_sub_target_task", query(0, 7, 0, 0, 0), 1017, "参加赛马2次", 2, false, "{51009,2},{51017,2}",
       "ActivityLimitView"},
  };
  for (const Case& c : cases) {
    // The line is fetched before the trace is set; a missing id already carries the table and id
    // in its own message.
    const TaskLine l = line_of(c.region, c.table, c.q, c.id);
    SCOPED_TRACE(std::string(c.table) + " " + std::to_string(c.id));
    EXPECT_EQ(l.text, c.text);
    EXPECT_EQ(l.target, c.target);
    EXPECT_EQ(l.reached, c.reached);
    EXPECT_EQ(l.reward, c.reward);
    EXPECT_EQ(l.jump, c.jump);
  }
}

TEST(TaskListing, FiltersPickTheTasksOffered) {
  struct Case {
    const char* table;
    TaskQuery q;
    std::vector<int32_t> ids;
  };
  // Ids are compared in listing order. Run 9000 matches nothing and gives an empty list, which
  // counts as success, not as an error.
  const Case cases[] = {
      {"act_sub_summer_adventure_task", query(8994, 2, 1, 0, 0), {1006, 1007, 1008, 1009, 1010}},
      {"act_sub_summer_adventure_task", query(9000, 0, 0, 0, 0), {}},
      {"comeback_comeback_task", query(0, 0, 0, 3, 0), {30001, 30002, 30003, 30004, 30005, 30006}},
      {"festival_act_setword_task", query(0, 0, 0, 4, 0), {40001, 40002, 40003}},
      {"festival_act_tree_task", query(0, 0, 0, 7, 0), {10008, 10009, 10010}},
      {"festival_act_cooking_daily", query(0, 0, 0, 0, 0), {20003, 20004, 20005}},
      {"act_sub_target_task", query(0, 1, 3, 0, 0), {1009, 1010, 1011, 1012, 1013}},
  };
  for (const Case& c : cases) {
    auto lines = list_tasks(cfg(Region::zh_cn), c.table, c.q);
    // ASSERT stops the test here, since the loop below reads the list.
    ASSERT_TRUE(lines.ok()) << c.table;
    std::vector<int32_t> ids;
    for (const TaskLine& l : *lines) ids.push_back(l.id);
    EXPECT_EQ(ids, c.ids) << c.table;
  }
  // With no run given this table is an error, unlike run 9000 above, which listed nothing.
  EXPECT_FALSE(list_tasks(cfg(Region::zh_cn), "act_sub_summer_adventure_task", {}).ok());
  // The refusal comes from the table here: festival_act_cooking_daily above lists three tasks
  // without a filter.
  EXPECT_FALSE(list_tasks(cfg(Region::zh_cn), "act_sub_sign", {}).ok());
}

}  // namespace
}  // namespace court::modules::operate_tasks
