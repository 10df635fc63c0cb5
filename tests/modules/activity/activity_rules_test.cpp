// The daily activity's notations and rules: formulas exact and with their errors at
// their characters, the tasks offered by level, chests, the calendar, the prompts.
#include "modules/activity/activity_rules.h"

#include <gtest/gtest.h>

#include <limits>

#include "modules/activity/feature.h"

namespace court::modules::activity {
namespace {

// Exercises the daily activity's rules from their text notations upward. Formulas, weekday sets,
// windows and schedule texts are read on their own. Then small tables written as literal TSV go
// through the feature's bindings into a fixture, whose tests query tasks, chests, calendar entries
// and prompts. Error tests compare the column as well as the message, so the position a reader
// reports is part of what is fixed here. This helper reads a formula and evaluates it at one
// level; a failure at either step is recorded without stopping the test and gives a default
// Fraction, so the remaining cases still run.
Fraction eval(std::string_view text, int64_t level) {
  auto f = read_level_formula(text);
  EXPECT_TRUE(f.ok()) << f.error().message;
  if (!f.ok()) return {};
  auto v = evaluate(*f, level);
  EXPECT_TRUE(v.ok()) << v.error().message;
  return v.ok() ? *v : Fraction{};
}

// Each value is checked twice: decimal() shows that nothing was rounded on the way, and floor()
// gives the whole amount that is credited.
TEST(LevelFormulaTest, GivesExactValues) {
  struct Case {
    const char* text;
    int64_t level;
    const char* exact;
    int64_t credited;
  };
  // Arithmetic stays in fractions until the end: 175/10000*Lev*Lev*Lev at level 13 is
  // 175*2197/10000 = 38.4475, while whole-number division would turn 175/10000 into 0 at the first
  // step. A decimal that does not end is cut after six digits and marked with dots. The last case
  // tells floor from truncation: 1-10/3 is -2.33, which floors to -3 and not to -2.
  for (const Case& c : {
           Case{"12*Lev-4", 7, "80", 80},
           Case{"25*Lev", 37, "925", 925},
           Case{"62*Lev+26", 10, "646", 646},
           Case{"7/100*Lev*Lev*Lev", 20, "560", 560},
           Case{"265/10000*Lev*Lev*Lev", 20, "212", 212},
           Case{"175/10000*Lev*Lev*Lev", 13, "38.4475", 38},
           Case{"175/10000*Lev*Lev*Lev", 20, "140", 140},
           Case{"0", 50, "0", 0},
           // "*" and "/" before "+" and "-", left to right.
           Case{"1+2*3-8/4", 1, "5", 5},
           Case{"1-2-3", 1, "-4", -4},
           Case{"Lev/3", 10, "3.333333...", 3},
           Case{"1-Lev/3", 10, "-2.333333...", -3},
       }) {
    SCOPED_TRACE(c.text);
    Fraction v = eval(c.text, c.level);
    EXPECT_EQ(v.decimal(), c.exact);
    EXPECT_EQ(v.floor(), c.credited);
  }
}

TEST(LevelFormulaTest, ErrorsStandAtTheirCharacter) {
  struct Case {
    const char* text;
    int64_t level;
    int column;
    const char* message_part;
  };
  // Syntax errors stand at the offending character, or one past the end when an operand is
  // missing: "25*" fails at 4. Arithmetic errors stand at the operator that caused them: in
  // "3*Lev/0+1" the slash is character 6. Overflow is found on intermediate results, so
  // 4611686018427387904*Lev at level 2 reaches 2^63 and fails at the first "*", at 20, before the
  // second is applied.
  for (const Case& c : {
           Case{"", 1, 1, "empty"},
           Case{"25 * Lev", 1, 3, "operator"},
           Case{"(25*Lev)", 1, 1, "number or Lev"},
           Case{"-4+Lev", 1, 1, "number or Lev"},
           Case{"25*", 1, 4, "after the operator"},
           Case{"25*lev", 1, 4, "number or Lev"},
           Case{"12*Lev-", 1, 8, "after the operator"},
           Case{"3/0", 1, 2, "division by 0"},
           Case{"3*Lev/0+1", 1, 6, "division by 0"},
           Case{"5/Lev", 0, 2, "division by 0"},
           Case{"99999999999999999999", 1, 1, "64 bits"},
           Case{"9223372036854775807*2", 1, 20, "64 bits"},
           Case{"9223372036854775807+Lev", 1, 20, "64 bits"},
           Case{"4611686018427387904*Lev*Lev", 2, 20, "64 bits"},
           // The lowest 64-bit value is refused too (found by the fuzzer: it reached
           // a negation that overflows).
           Case{"0-9223372036854775807-1", 1, 22, "64 bits"},
       }) {
    SCOPED_TRACE(c.text);
    auto f = read_level_formula(c.text);
    // A case does not say which stage must refuse it. An error from reading is taken first, and
    // only a formula that reads is evaluated at the level.
    Error e;
    if (!f.ok()) {
      e = f.error();
    } else {
      auto v = evaluate(*f, c.level);
      // This must stop the test and not merely record a failure, because the next line takes the
      // error out of v, which holds none when evaluation succeeded.
      ASSERT_FALSE(v.ok()) << v->decimal();
      e = v.error();
    }
    EXPECT_EQ(e.pos.column, c.column) << e.message;
    EXPECT_NE(e.message.find(c.message_part), std::string::npos) << e.message;
  }
}

// Good texts come first, with the values they give, then a table of bad ones with the column at
// which each is refused.
TEST(ActivityNotationTest, WeekdaySetsWindowsAndScheduleTexts) {
  auto set = read_weekday_set("{0,1,3,5}");
  ASSERT_TRUE(set.ok());
  EXPECT_TRUE(set->has(0));
  EXPECT_FALSE(set->has(2));
  auto w = read_time_window("{20:00,20:15}");
  ASSERT_TRUE(w.ok());
  // A window holds its start and not its end, in minutes of the day: {20:00,20:15} is 1200 to
  // 1215, so 1214 is the last minute inside.
  EXPECT_TRUE(w->contains(20 * 60));
  EXPECT_TRUE(w->contains(20 * 60 + 14));
  EXPECT_FALSE(w->contains(20 * 60 + 15));  // the end minute is outside
  EXPECT_FALSE(w->contains(19 * 60 + 59));
  auto s = read_schedule_text("周二、四、六|20:00-20:15");
  ASSERT_TRUE(s.ok()) << s.error().message;
  // The days part is kept as written and not turned into weekdays; the two times become minutes of
  // the day.
  EXPECT_EQ(s->days, "周二、四、六");
  EXPECT_EQ(s->start, 20 * 60);
  EXPECT_EQ(s->end, 20 * 60 + 15);

  // The three readers return different types, so each is wrapped in a lambda that keeps only
  // success or the error. The lambdas capture nothing, which is what lets them convert to this
  // plain function pointer.
  struct Bad {
    Result<int> (*read)(std::string_view);
    const char* text;
    int column;
  };
  auto weekday = [](std::string_view t) -> Result<int> {
    auto r = read_weekday_set(t);
    return r.ok() ? Result<int>(0) : Result<int>(r.error());
  };
  auto window = [](std::string_view t) -> Result<int> {
    auto r = read_time_window(t);
    return r.ok() ? Result<int>(0) : Result<int>(r.error());
  };
  auto schedule = [](std::string_view t) -> Result<int> {
    auto r = read_schedule_text(t);
    return r.ok() ? Result<int>(0) : Result<int>(r.error());
  };
  // Columns count characters and not bytes: in "每天|12:30~13:00" the two Chinese characters are 1
  // and 2, the bar is 3 and the wrong "~" is 9. Weekdays must rise strictly, so {4,2} and {2,2}
  // both fail at their second number. A window must end after it starts, so an equal end is
  // refused at the end time. Hours take two digits, hence {8:00,9:00} fails at 2, and a trailing
  // space or letter is an error of its own.
  for (const Bad& b : {
           Bad{weekday, "", 1}, Bad{weekday, "2,4", 1}, Bad{weekday, "{2,7}", 4}, Bad{weekday, "{4,2}", 4},
           Bad{weekday, "{2,2}", 4}, Bad{weekday, "{2,4", 5}, Bad{weekday, "{}", 2}, Bad{weekday, "{1},{2}", 4},
           Bad{weekday, "{12}", 2},
           Bad{window, "{20:15,20:00}", 8}, Bad{window, "{20:00,20:00}", 8}, Bad{window, "{24:00,24:10}", 2},
           Bad{window, "{20:60,21:00}", 5}, Bad{window, "{8:00,9:00}", 2}, Bad{window, "{20:00;21:00}", 7},
           Bad{window, "{20:00,21:00}x", 14},
           Bad{schedule, "每天 12:30-13:00", 1}, Bad{schedule, "|12:30-13:00", 1},
           Bad{schedule, "每天|12:30~13:00", 9}, Bad{schedule, "每天|13:00-12:30", 10},
           Bad{schedule, "每天|12:30-13:00 ", 15},
       }) {
    SCOPED_TRACE(b.text);
    auto r = b.read(b.text);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().pos.column, b.column) << r.error().message;
  }
}

// A fixture of the feature's tables with chests the shipped tasks cannot reach.
class ActivityFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // Takes one table from text to typed rows. The binding parameter is generic, so the same
    // lambda returns the row type of whichever table it is given.
    auto read = [](const char* name, const std::string& text, auto& binding) {
      auto t = common::parse_table(name, text, std::string(name) + ".tsv");
      EXPECT_TRUE(t.ok()) << t.error().format();
      auto rows = binding.read(*t);
      EXPECT_TRUE(rows.ok()) << rows.error().format();
      return std::move(*rows);
    };
    // The start levels 13, 7 and 1 and the two types let a query be narrowed by either. Task 10001
    // carries the cubic formula in both lead and support, and 23007 is the only one with an item
    // reward.
    tables.tasks = read("activity_base",
                        "uid:key\tdesc:str\ttype:int\tsub_type:int\ticon:str\trole_lev:int\texperience:str\tlead:str\t"
                        "support:str\tcount:int\topen_win:str\tvalue:int\treward:str\n"
                        "10001\tA\t1\t1\t\t13\t0\t175/10000*Lev*Lev*Lev\t175/10000*Lev*Lev*Lev\t1\twin_ForgeView\t10\t\n"
                        "10008\tB\t1\t1\t\t7\t12*Lev-4\t0\t0\t1\twin_OfficialBattleSceneView\t10\t\n"
                        "23007\tC\t2\t3\t\t1\t0\t0\t0\t1\twin_CourtyardUIView\t30\t{51003,5}\n",
                        activity_base_binding());
    // The rows are deliberately out of order, 150 before 60, so a result in rising order must come
    // from the code and not from the table.
    tables.chests = read("activity_reward", "value:key\treward:str\n150\t10\n60\t5\n250\t20\n360\t30\n500\t50\n",
                         activity_reward_binding());
    // Some rows disagree with themselves so that a test can tell which column counts. Entry 7
    // shows 12:00 in its text but its window starts at 18:00. Entry 4 may jump but names no
    // window, while entry 8 names one and may not jump.
    tables.entries = read("activity_limit",
                          "id:int\ttitle:str\topen_day:int\ttab:int\tshow_time:str\ttime:str\tday:str\ticon:str\tlev:int\t"
                          "win:str\tcan_jump:int\tdesc:str\n"
                          "1\t权贵之争\t1\t1\t周二、四、六|20:00-20:15\t{20:00,20:15}\t{2,4,6}\t\t1\twin_NobilityWarView\t1\tx\n"
                          "3\t明争暗斗\t1\t1\t周一、三、五、日|20:00-20:15\t{20:00,20:15}\t{0,1,3,5}\t\t1\twin_GuildWarScene\t1\tx\n"
                          "4\t科举\t1\t1\t周六|10:00-22:00\t{10:00,22:00}\t{6}\t\t30\t\t1\tx\n"
                          "7\t千面风华\t1\t1\t每周一、五|12:00-20:00\t{18:00,20:00}\t{1,5}\t\t50\twin_SceneCosmeticView\t1\tx\n"
                          "8\t无跳转\t1\t1\t每天|10:00-11:00\t{10:00,11:00}\t{0}\t\t1\twin_GuildWarScene\t0\tx\n",
                          activity_limit_binding());
    // Id 2 is left out to give a lookup that finds nothing, and 5 and 7 share a title. Prompt 7
    // names its target without the win_ prefix.
    tables.prompts = read("activity_apply",
                          "id:int\ticon:int\ttitle:str\timg:str\tmsg:str\topen_win:str\tlev_limit:int\n"
                          "1\t10009\t官品考核\t10000\tm\twin_OfficialGradeListView_3\t0\n"
                          "3\t10011\t明争暗斗\t10001\tm\twin_GuildWarScene\t29\n"
                          "4\t10016\t围场竞速\t10002\tm\twin_HourseRaceTeamView\t60\n"
                          "5\t10018\t华服大赛\t10003\tm\twin_SceneFashionView\t65\n"
                          "7\t10020\t华服大赛\t10003\tm\tfashionContests\t50\n",
                          activity_apply_binding());
  }
  ActivityTables tables;
};

TEST_F(ActivityFixture, TasksAreOfferedFromTheirLevelWithRewardsAtIt) {
  ActivityTaskCfg cfg(tables.tasks);
  // Returns the uids in the order offered() gives them, so the comparisons below fix the order as
  // well as the choice of tasks.
  auto uids = [&](int32_t type, int32_t level) {
    std::vector<int32_t> out;
    for (auto* t : cfg.offered(type, level)) out.push_back(t->uid);
    return out;
  };
  // The start level itself counts: 10001 begins at 13, so it is absent at 12 and present at 13.
  EXPECT_EQ(uids(ActivityConstants::kDailyTask, 12), (std::vector<int32_t>{10008}));
  EXPECT_EQ(uids(ActivityConstants::kDailyTask, 13), (std::vector<int32_t>{10001, 10008}));
  EXPECT_EQ(uids(ActivityConstants::kMentorshipTask, 1), (std::vector<int32_t>{23007}));
  // At level 13 the formula gives 175*2197/10000 = 38.4475. The exact value is kept beside the
  // credited 38, so both can be checked.
  auto r = ActivityTaskCfg::rewards(*cfg.task(10001), 13);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r->lead_exact.decimal(), "38.4475");
  EXPECT_EQ(r->lead, 38);
  EXPECT_EQ(r->support, 38);
  EXPECT_EQ(r->experience, 0);
  EXPECT_EQ(r->value, 10);
  auto m = ActivityTaskCfg::rewards(*cfg.task(23007), 1);
  ASSERT_TRUE(m.ok());
  EXPECT_EQ(m->items, (std::vector<common::ItemCount>{{51003, 5}}));
}

TEST_F(ActivityFixture, ChestsOpenAtTheirPointsOnceADay) {
  struct Case {
    int64_t points;
    std::vector<int32_t> reached;
  };
  // 59 and 60 stand on either side of the first chest and show that its own points are enough. At
  // 500 all five come back in rising order although the table lists 150 first.
  for (const Case& c : {Case{59, {}}, Case{60, {60}}, Case{500, {60, 150, 250, 360, 500}}}) {
    SCOPED_TRACE(c.points);
    EXPECT_EQ(ActivityHelper::chests_reached(tables.chests, c.points), c.reached);
  }
  EXPECT_EQ(ActivityHelper::chest_gold(*ActivityHelper::chest(tables.chests, 150)), 10);

  ActivityManager m;
  // The fields are the day, the points, the progress of each task and the chests already opened.
  // set() replaces the whole state, so each call below starts from exactly what it is given.
  m.set({"2026-12-26", 60, {{10001, 1}}, {}});
  EXPECT_EQ(m.chest_state(tables.chests, 60), ChestState::claimable);
  EXPECT_EQ(m.chest_state(tables.chests, 150), ChestState::locked);
  // 61 is the value of no chest. That is reported as unknown, apart from locked, although 60
  // points would not reach it either.
  EXPECT_EQ(m.chest_state(tables.chests, 61), ChestState::unknown);
  m.set({"2026-12-26", 60, {{10001, 1}}, {60}});
  EXPECT_EQ(m.chest_state(tables.chests, 60), ChestState::opened);
  m.set({"2026-12-27", 60, {}, {}});  // the next day starts again
  EXPECT_EQ(m.chest_state(tables.chests, 60), ChestState::claimable);
  // The new day's progress is empty, so the one step recorded for 10001 the day before no longer
  // counts towards its required 1.
  EXPECT_FALSE(m.finished(*ActivityTaskCfg(tables.tasks).task(10001)));
}

TEST_F(ActivityFixture, TheCalendarRunsByWeekdayAndWindow) {
  // Returns a copy of the row. A missing id records a failure and gives a blank entry, so the
  // remaining cases still run.
  auto entry = [&](int32_t id) {
    for (const auto& e : tables.entries) {
      if (e.id == id) return e;
    }
    ADD_FAILURE() << id;
    return CalendarEntry{};
  };
  const int h20 = 20 * 60, h12 = 12 * 60, h18 = 18 * 60;
  struct Case {
    int32_t id;
    DayTime at;
    bool runs;
  };
  // An entry runs when the weekday is in its day set and the minute is in its window. Entry 4 is
  // open on Saturday from 600 up to but not including 1320, and on Friday at 720 it is closed
  // although the minute fits.
  for (const Case& c : {
           Case{3, {0, h20}, true},   // Sunday is weekday 0
           Case{1, {0, h20}, false},
           Case{1, {2, h20 + 14}, true},
           Case{1, {2, h20 + 15}, false},  // the end minute
           Case{4, {6, 10 * 60}, true},
           Case{4, {6, 22 * 60}, false},
           Case{4, {5, 12 * 60}, false},
           Case{7, {1, h12}, false},  // entry 7 runs by its window, not its text
           Case{7, {1, h18}, true},
           Case{7, {2, h18}, false},
       }) {
    SCOPED_TRACE(testing::Message() << c.id << " day " << c.at.weekday << " minute " << c.at.minute_of_day);
    EXPECT_EQ(ActivityHelper::runs_at(entry(c.id), c.at), c.runs);
  }
  // The entry's level is inclusive: entry 4 asks for 30.
  EXPECT_FALSE(ActivityHelper::open_to(entry(4), 29));
  EXPECT_TRUE(ActivityHelper::open_to(entry(4), 30));
  EXPECT_FALSE(ActivityHelper::jump(entry(4)).has_value());  // empty win opens nothing
  EXPECT_FALSE(ActivityHelper::jump(entry(8)).has_value());  // can_jump 0
  auto j = ActivityHelper::jump(entry(3));
  ASSERT_TRUE(j.has_value());
  // The win_ prefix of the table's id is dropped to give the class of the view.
  EXPECT_EQ(j->view_class, "GuildWarScene");
  std::vector<int32_t> ids;
  for (auto* e : ActivityHelper::entries_by_id(tables.entries)) ids.push_back(e->id);
  EXPECT_EQ(ids, (std::vector<int32_t>{1, 3, 4, 7, 8}));
}

TEST_F(ActivityFixture, PromptsReachRolesFromTheirLevel) {
  struct Case {
    int32_t id;
    int32_t level;
    bool receives;
  };
  // The level limit is inclusive: prompt 3 asks for 29, so 28 misses it and 29 receives it. At 64,
  // prompt 4 with limit 60 is received and prompt 5 with limit 65 is not. A limit of 0, as in
  // prompt 1, shuts out nobody at level 1.
  for (const Case& c : {Case{4, 64, true}, Case{5, 64, false}, Case{1, 1, true}, Case{3, 28, false},
                        Case{3, 29, true}, Case{7, 50, true}}) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(ActivityHelper::receives(*ActivityHelper::prompt(tables.prompts, c.id), c.level), c.receives);
  }
  // A target without the win_ prefix is read as a kind of its own, not refused as a malformed
  // window id.
  EXPECT_EQ(ActivityHelper::prompt(tables.prompts, 7)->open_win.kind, common::WindowIdKind::fashion_contests);
  // An id that is not in the table gives null, so callers have to test the pointer before they use
  // it.
  EXPECT_EQ(ActivityHelper::prompt(tables.prompts, 2), nullptr);
  // An entry's start prompt is the first prompt of its title.
  for (const auto& e : tables.entries) {
    const JoinPrompt* p = ActivityHelper::start_prompt(tables.prompts, e);
    if (e.id == 3) {
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(p->id, 3);
    }
    // Prompts 1 and 4 exist, but under other titles. Null here shows that the match goes by title
    // and not by an id that happens to be equal.
    if (e.id == 1 || e.id == 4) {
      EXPECT_EQ(p, nullptr);
    }
  }
}

TEST(ActivityCheckTest, FindsBadRowsAtTheirCells) {
  // At level 1 the experience is 12-40 = -28, the only error expected. 100/Lev passes, since the
  // levels start at 1 and never divide by 0. The cell starts at character 32 of the line, because
  // the icon name fills 9 to 28.
  auto base = common::parse_table(
      "activity_base",
      "uid:key\tdesc:str\ttype:int\tsub_type:int\ticon:str\trole_lev:int\texperience:str\tlead:str\t"
      "support:str\tcount:int\topen_win:str\tvalue:int\treward:str\n"
      "1\tA\t1\t1\ttask_daily_icon_nope\t1\t12*Lev-40\t0\t100/Lev\t1\t\t10\t\n",
      "base.tsv");
  ASSERT_TRUE(base.ok()) << base.error().format();
  auto tasks = activity_base_binding().read(*base);
  ASSERT_TRUE(tasks.ok()) << tasks.error().format();
  common::CheckReport report;
  check_tasks(*base, *tasks, report);
  ASSERT_EQ(report.errors().size(), 1u);
  EXPECT_EQ(report.errors()[0].format(),
            "base.tsv:2:32: error: experience: \"12*Lev-40\" gives -28 at level 1; a reward is 0 or more");

  // Both rows parse and bind, since 0 is a valid number to the reader; it is the check that
  // refuses it. Errors come in row order, each at its own cell.
  auto chests = common::parse_table("activity_reward", "value:key\treward:str\n60\t0\n0\t5\n", "chest.tsv");
  ASSERT_TRUE(chests.ok());
  auto chest_rows = activity_reward_binding().read(*chests);
  ASSERT_TRUE(chest_rows.ok());
  common::CheckReport chest_report;
  check_chests(*chests, *chest_rows, chest_report);
  ASSERT_EQ(chest_report.errors().size(), 2u);
  EXPECT_EQ(chest_report.errors()[0].format(), "chest.tsv:2:4: error: reward must be a positive number");
  EXPECT_EQ(chest_report.errors()[1].format(), "chest.tsv:3:1: error: value must be positive");

  // At most one source may be recommended. The first row with 1 is accepted and the second is
  // blamed, at its last cell.
  auto src = common::parse_table("activity_exp_get",
                                 "id:int\tname:str\ticon:str\tlevel:int\topen_win:str\tdesc:str\trecommand:int\n"
                                 "1\ta\t\t1\t\td\t1\n2\tb\t\t1\t\td\t1\n",
                                 "src.tsv");
  ASSERT_TRUE(src.ok());
  auto src_rows = activity_exp_get_binding().read(*src);
  ASSERT_TRUE(src_rows.ok());
  common::CheckReport src_report;
  check_sources(*src, *src_rows, src_report);
  ASSERT_EQ(src_report.errors().size(), 1u);
  EXPECT_EQ(src_report.errors()[0].format(), "src.tsv:3:11: error: a second source with recommand 1");

  // A malformed formula fails the read at its character in the cell.
  auto bad = common::parse_table(
      "activity_base",
      "uid:key\tdesc:str\ttype:int\tsub_type:int\ticon:str\trole_lev:int\texperience:str\tlead:str\t"
      "support:str\tcount:int\topen_win:str\tvalue:int\treward:str\n"
      "1\tA\t1\t1\t\t1\t0\t7/100*Lev*Lev Lev\t0\t1\t\t10\t\n",
      "bad.tsv");
  // The table itself parses, as the formula is only a string to it; the binding is what reads the
  // formula and fails. The lead cell starts at character 14 and the stray space is its 14th
  // character, so the column in the line is 14+13 = 27.
  ASSERT_TRUE(bad.ok());
  auto bad_rows = activity_base_binding().read(*bad);
  ASSERT_FALSE(bad_rows.ok());
  EXPECT_EQ(bad_rows.error().pos.line, 2);
  EXPECT_EQ(bad_rows.error().pos.column, 27);
}

}  // namespace
}  // namespace court::modules::activity
