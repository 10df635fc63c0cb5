// The shipped daily-activity and achievement tables, row by row, and the one calendar
// entry whose schedule text and time window disagree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/data_manager.h"
#include "modules/achievement/achievement_rules.h"
#include "modules/activity/activity_rules.h"

namespace court {
namespace {

namespace act = modules::activity;
namespace ach = modules::achievement;

// Loads both table sets anew for each test. The DataManager stays a member because some tests
// compare cells as written, which the parsed records do not offer in that form.
class ShippedTables : public ::testing::Test {
 protected:
  void SetUp() override {
    auto a = act::ActivityTables::load(data);
    // Stops SetUp before the result is moved from, and GoogleTest then skips the test body.
    ASSERT_TRUE(a.ok()) << a.error().format();
    activity = std::move(*a);
    auto b = ach::AchievementTables::load(data);
    ASSERT_TRUE(b.ok()) << b.error().format();
    achievements = std::move(*b);
  }
  common::DataManager data{common::default_data_dir(), Region::zh_cn};
  act::ActivityTables activity;
  ach::AchievementTables achievements;
};

// Turns an absent icon into an empty string, so a row without one can be listed as "".
std::string icon(const std::optional<common::IconName>& i) { return i ? i->name : ""; }

// Compares the parsed records in file order. The two cells whose parsed form differs from their
// text, the window and the reward, are read from the raw table instead.
TEST_F(ShippedTables, ActivityBaseHoldsTheNineRows) {
  // experience and lead are the formulas as text; the test compares their spelling and never
  // evaluates them.
  struct Row {
    int32_t uid;
    const char* desc;
    int32_t type, sub_type;
    const char* icon;
    int32_t role_lev;
    const char* experience;
    const char* lead;
    const char* open_win;
    int32_t value;
    const char* reward;
  };
  const std::vector<Row> want = {
      {10001, "装备强化1次", 1, 1, "task_daily_icon_zbqh", 13, "0", "175/10000*Lev*Lev*Lev", "win_ForgeView", 10, ""},
      {10002, "时装强化1次", 1, 1, "task_daily_icon_szqh", 37, "25*Lev", "0", "win_FashionView_powered", 10, ""},
      {10003, "提升技能等级1次", 1, 1, "task_daily_icon_jn", 20, "0", "265/10000*Lev*Lev*Lev", "win_HeroView_skill", 10, ""},
      {10004, "升级德艺1次", 1, 1, "task_daily_icon_dy", 35, "0", "265/10000*Lev*Lev*Lev", "win_HeroView_art", 20, ""},
      {10005, "合成鲜花或升级任意阵法1次", 1, 1, "task_daily_icon_zfsj", 38, "0", "44/1000*Lev*Lev*Lev",
       "win_SearchTreasureView_formation", 20, ""},
      {10006, "制作时装1次", 1, 1, "task_daily_icon_szzz", 25, "62*Lev+26", "0", "win_FashionView_craft", 30, ""},
      {10007, "消耗魂魄突破暗卫1次", 1, 1, "task_daily_icon_tp", 23, "0", "7/100*Lev*Lev*Lev", "win_HeroView_breach", 30, ""},
      {10008, "领取官品俸禄1次", 1, 1, "task_daily_icon_lqfl", 7, "12*Lev-4", "0", "win_OfficialBattleSceneView", 10, ""},
      {23007, "访问师傅或徒弟的家园一次", 2, 3, "", 1, "0", "0", "win_CourtyardUIView", 30, "{51003,5},{51008,5}"},
  };
  // Keeps the indexing by want.size() in range for the parsed tasks.
  ASSERT_EQ(activity.tasks.size(), want.size());
  auto raw = data.get("activity_base");
  ASSERT_TRUE(raw.ok());
  for (size_t i = 0; i < want.size(); ++i) {
    const auto& t = activity.tasks[i];
    const Row& w = want[i];
    SCOPED_TRACE(w.uid);
    EXPECT_EQ(t.uid, w.uid);
    EXPECT_EQ(t.desc, w.desc);
    EXPECT_EQ(t.type, w.type);
    EXPECT_EQ(t.sub_type, w.sub_type);
    EXPECT_EQ(icon(t.icon), w.icon);
    EXPECT_EQ(t.role_lev, w.role_lev);
    EXPECT_EQ(t.experience.text, w.experience);
    EXPECT_EQ(t.lead.text, w.lead);
    // The support formula has no column of its own in the list above: it must be spelled exactly
    // like the lead formula in each row.
    EXPECT_EQ(t.support.text, w.lead);
    EXPECT_EQ(t.count, 1);
    // Cells are addressed by position, 10 for the window and 12 for the reward, so inserting a
    // column before them breaks these checks even if the data is right. Row i must also be the row
    // that task i was parsed from.
    EXPECT_EQ((*raw)->rows()[i].str_at(10), w.open_win);
    EXPECT_EQ(t.value, w.value);
    EXPECT_EQ((*raw)->rows()[i].str_at(12), w.reward);
  }
  // The shipped daily tasks give 140 points a day: only the first chest is reachable.
  int64_t points = 0;
  for (const auto& t : activity.tasks) {
    // Task 23007 has type 2 and stays out of the sum; its 30 points would raise the total to 170.
    // The other eight give 10+10+10+20+20+30+30+10 = 140, which passes the chest at 60 and falls
    // ten short of the one at 150.
    if (t.type == act::ActivityConstants::kDailyTask) points += t.value;
  }
  EXPECT_EQ(points, 140);
}

TEST_F(ShippedTables, ChestsSourcesAndPromptsHoldTheirRows) {
  std::vector<std::pair<int32_t, std::string>> chests;
  // The pairs are gathered first and compared as one vector, so a missing, extra or reordered
  // chest fails too.
  for (const auto& c : activity.chests) chests.emplace_back(c.value, c.reward->to_string());
  EXPECT_EQ(chests, (std::vector<std::pair<int32_t, std::string>>{{60, "5"}, {150, "10"}, {250, "20"}, {360, "30"}, {500, "50"}}));

  struct Source {
    int32_t id;
    const char* name;
    const char* icon;
    int32_t level;
    const char* desc;
    int32_t recommand;
  };
  const std::vector<Source> sources = {
      {10000, "普通副本", "task_daily_icon_fb", 1, "挑战普通副本，丰富经验奖励", 1},
      {10001, "挑战副本", "task_daily_icon_tzzj", 32, "通关挑战副本，丰富经验奖励", 0},
      {10002, "每日活跃", "task_daily_icon_gd", 1, "日常活跃任务，每日必做", 0},
      {10003, "请安", "task_daily_icon_qa", 16, "给高官请安，获得经验奖励", 0},
  };
  ASSERT_EQ(activity.sources.size(), sources.size());
  for (size_t i = 0; i < sources.size(); ++i) {
    const auto& s = activity.sources[i];
    SCOPED_TRACE(s.id);
    EXPECT_EQ(s.id, sources[i].id);
    EXPECT_EQ(s.name, sources[i].name);
    EXPECT_EQ(icon(s.icon), sources[i].icon);
    EXPECT_EQ(s.level, sources[i].level);
    EXPECT_EQ(s.desc, sources[i].desc);
    EXPECT_EQ(s.recommand, sources[i].recommand);
  }
  // Index 2 is source 10002. Its window cell must split into a view class and an argument list,
  // which is checked for this one source only.
  EXPECT_EQ(activity.sources[2].open_win.view_class, "TaskView");
  EXPECT_EQ(activity.sources[2].open_win.args, (std::vector<std::string>{"daily"}));

  // Unlike the icon names elsewhere in these tables, a prompt's icon is a number. Titles repeat
  // with different level limits, as in prompts 5 and 7, so the id tells the rows apart.
  struct Prompt {
    int32_t id, icon;
    const char* title;
    const char* img;
    int32_t lev_limit;
  };
  const std::vector<Prompt> prompts = {
      {1, 10009, "官品考核", "10000", 0},  {2, 10025, "官品考核", "10000", 0}, {3, 10011, "明争暗斗", "10001", 29},
      {4, 10016, "围场竞速", "10002", 60}, {5, 10018, "华服大赛", "10003", 65}, {6, 10019, "猜灯谜", "10000", 0},
      {7, 10020, "华服大赛", "10003", 50}, {8, 10028, "千面风华", "10004", 65}, {9, 10029, "千面风华", "10004", 50},
  };
  ASSERT_EQ(activity.prompts.size(), prompts.size());
  for (size_t i = 0; i < prompts.size(); ++i) {
    const auto& p = activity.prompts[i];
    SCOPED_TRACE(p.id);
    EXPECT_EQ(p.id, prompts[i].id);
    EXPECT_EQ(p.icon, prompts[i].icon);
    EXPECT_EQ(p.title, prompts[i].title);
    EXPECT_EQ(p.img->to_string(), prompts[i].img);
    EXPECT_EQ(p.lev_limit, prompts[i].lev_limit);
    // No prompt may carry this filler text as its message. The exact wording is pinned only for
    // prompt 5, below.
    EXPECT_NE(p.msg, "测试测试");
  }
  EXPECT_EQ(activity.prompts[4].msg, "【华服大赛】活动正式开始，小主是否马上前往参加？");
  // Index 6 is prompt 7, whose window cell must be recognised as this special kind and not as a
  // plain view.
  EXPECT_EQ(activity.prompts[6].open_win.kind, common::WindowIdKind::fashion_contests);
}

// Each entry carries its schedule twice, as display text and as a time window, and both are
// pinned. Entry 7 is expected to disagree, so aligning its two cells means changing the condition
// on agree as well.
TEST_F(ShippedTables, TheCalendarsTextsAgreeWithTheirWindowsButEntrySeven) {
  // start and end are minutes after midnight, so 20:15 is 20*60+15 = 1215. Days count from Sunday
  // as 0 and are listed in ascending order, so "周一、三、五、日" becomes {0, 1, 3, 5}.
  struct Entry {
    int32_t id;
    const char* title;
    const char* show_time;
    int start, end;
    std::vector<int> days;
    int32_t lev;
    const char* view;  // "" for no jump
  };
  const std::vector<Entry> want = {
      {1, "权贵之争", "周二、四、六|20:00-20:15", 1200, 1215, {2, 4, 6}, 1, "NobilityWarView"},
      {2, "猜灯谜", "每天|12:30-13:00", 750, 780, {0, 1, 2, 3, 4, 5, 6}, 1, ""},
      {3, "明争暗斗", "周一、三、五、日|20:00-20:15", 1200, 1215, {0, 1, 3, 5}, 1, "GuildWarScene"},
      {4, "科举", "周六|10:00-22:00", 600, 1320, {6}, 30, ""},
      {5, "围场竞速", "每天|18:00-20:00", 1080, 1200, {0, 1, 2, 3, 4, 5, 6}, 60, "HourseRaceTeamView"},
      {6, "华服大赛", "每周三、日|12:00-20:00", 720, 1200, {0, 3}, 50, "SceneFashionView"},
      {7, "千面风华", "每周一、五|12:00-20:00", 1080, 1200, {1, 5}, 50, "SceneCosmeticView"},
  };
  ASSERT_EQ(activity.entries.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    const auto& e = activity.entries[i];
    SCOPED_TRACE(e.id);
    EXPECT_EQ(e.id, want[i].id);
    EXPECT_EQ(e.title, want[i].title);
    EXPECT_EQ(e.open_day, 1);
    EXPECT_EQ(e.tab, 1);
    // Entries 2 and 4 have this flag set as well although no jump is expected for them, so the
    // flag alone does not mean that there is a target.
    EXPECT_EQ(e.can_jump, 1);
    EXPECT_EQ(e.show_time.text, want[i].show_time);
    EXPECT_EQ(e.time.start, want[i].start);
    EXPECT_EQ(e.time.end, want[i].end);
    EXPECT_EQ(e.day.days, want[i].days);
    EXPECT_EQ(e.lev, want[i].lev);
    auto jump = act::ActivityHelper::jump(e);
    EXPECT_EQ(jump ? jump->view_class : "", want[i].view);
    // Compares the times parsed from the text with the window. For entry 7 the ends match at 1200,
    // but the text starts at 12:00, which is 720, and the window at 1080, which is 18:00. The
    // weekdays play no part in this comparison.
    const bool agree = e.show_time.start == e.time.start && e.show_time.end == e.time.end;
    EXPECT_EQ(agree, e.id != 7);
  }
  // Each entry's start prompt, by title.
  std::vector<std::pair<int32_t, int32_t>> starts;
  for (const auto& e : activity.entries) {
    if (const auto* p = act::ActivityHelper::start_prompt(activity.prompts, e)) starts.emplace_back(e.id, p->id);
  }
  // Entries 1 and 4 are absent because no prompt has their title. Where two prompts share a title
  // the earlier row is expected: entry 6 gets prompt 5 and not 7, entry 7 gets prompt 8 and not 9.
  EXPECT_EQ(starts, (std::vector<std::pair<int32_t, int32_t>>{{2, 6}, {3, 3}, {5, 4}, {6, 5}, {7, 8}}));
}

// The twelve achievements are a series of ten level goals in group 1001 plus the two single rows
// 10011 and 10432, which are looked up by id.
TEST_F(ShippedTables, AchievementsHoldTheTwelveRowsAndTheTiers) {
  ASSERT_EQ(achievements.achievements.size(), 12u);
  const int32_t points[] = {5, 5, 5, 10, 10, 10, 15, 15, 20, 20};
  const int32_t targets[] = {15, 25, 35, 45, 55, 65, 75, 85, 95, 100};
  auto level = ach::series(achievements.achievements, 1001);
  ASSERT_EQ(level.size(), 10u);
  // n counts from 1 because ids, names and reward amounts are built from it; the arrays are read
  // at n - 1. For n = 3 that means id 10003, target 35, 5 points and three of item 51017.
  for (int n = 1; n <= 10; ++n) {
    const auto& a = *level[n - 1];
    SCOPED_TRACE(n);
    EXPECT_EQ(a.id, 10000 + n);
    EXPECT_EQ(a.name, "成长之路" + std::to_string(n));
    // The text keeps its %d unfilled, so the expected string holds it literally, followed by the
    // same target that count must have.
    EXPECT_EQ(a.desc.text, "等级达到%d/" + std::to_string(targets[n - 1]));
    EXPECT_EQ(a.type, 1);
    EXPECT_EQ(a.point, points[n - 1]);
    EXPECT_EQ(a.reward, (std::vector<common::ItemCount>{{51017, n}}));
    EXPECT_EQ(a.count, targets[n - 1]);
    EXPECT_EQ(a.res_url, "");
    EXPECT_EQ(a.jump.kind, common::WindowIdKind::none);
  }
  const auto* power = ach::by_id(achievements.achievements, 10011);
  ASSERT_NE(power, nullptr);
  EXPECT_EQ(power->desc.text, "主角战力达到%d/10000");
  EXPECT_EQ(power->reward, (std::vector<common::ItemCount>{{10001, 50}}));
  const auto* stars = ach::by_id(achievements.achievements, 10432);
  ASSERT_NE(stars, nullptr);
  EXPECT_EQ(stars->group_id, 1016);
  EXPECT_EQ(stars->desc.text, "满星通关第15章副本");
  // This description has no "%d/" part, so no progress may be parsed from it, although the row
  // still has a count of 150.
  EXPECT_FALSE(stars->desc.progress.has_value());
  EXPECT_EQ(stars->type, 3);
  EXPECT_EQ(stars->count, 150);
  EXPECT_EQ(stars->jump.view_class, "DungeonChapterView");

  ASSERT_EQ(achievements.tiers.size(), 12u);
  const char* rewards[] = {"{60020,1},{51016,10},{51004,10}",  "{60021,1},{51016,20},{51004,10}",
                           "{60022,1},{51016,50},{51004,100}", "{60023,1},{51016,80},{51004,150}",
                           "{60024,1},{51016,100},{51004,200}", "{60025,1},{51018,100},{51004,200}",
                           "{60026,1},{51016,200},{51004,250}", "{60027,1},{51018,200},{51004,250}",
                           "{60028,1},{51017,100},{51004,300}", "{60029,1},{51019,100},{51004,300}",
                           "{60110,1},{80010,40},{51004,350}", "{60111,1},{51096,4},{51004,350}"};
  // Rewards are compared as written, in column 2 of the raw table, so the order of the items
  // inside a cell matters too.
  auto raw = data.get("achievement_reward");
  ASSERT_TRUE(raw.ok());
  for (size_t i = 0; i < 12; ++i) {
    const auto& t = achievements.tiers[i];
    SCOPED_TRACE(t.id);
    EXPECT_EQ(t.id, static_cast<int32_t>(1001 + i));
    // The first tier breaks the pattern with 100 points; after it come 500, 1000 and so on up to
    // 5500 for i = 11.
    EXPECT_EQ(t.point, i == 0 ? 100 : static_cast<int32_t>(500 * i));
    EXPECT_EQ((*raw)->rows()[i].str_at(2), rewards[i]);
    EXPECT_EQ(t.title, 0);
  }
}

}  // namespace
}  // namespace court
