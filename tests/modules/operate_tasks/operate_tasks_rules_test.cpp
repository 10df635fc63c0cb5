// The task lists' rules over the shipped tables: pass levels and rewards, seven-day
// targets, chests and packs, sign-in days, returning players, festival task lists
// and festival cooking, each at the edges the tables set.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "modules/operate_tasks/operate_tasks_cfg.h"
#include "modules/operate_tasks/operate_tasks_rules.h"
#include "modules/shipped_tables.h"

namespace court::modules::operate_tasks {
namespace {

// Runs the task lists' rules over the shipped tables and compares the results with fixed ids,
// amounts and counts. Each test takes rows from the shared, read-only tables returned here,
// usually narrows them with one rule (a run's levels, a day's packs, a series) and feeds them to
// the next rule with some progress value. Values are picked just below, at and beyond a threshold.
// The expected numbers are those of the shipped data, so an edit to a table can move them; tests
// that need other rows build or copy their own.
const OperateTasksCfg& cfg() { return rules_test::shipped_tables<OperateTasksCfg>(); }

// Keeps the order of the rows, so a comparison with a list of ids checks the sorting as well as
// the choice. Works for any row type that has an id.
std::vector<int32_t> ids_of(const auto& rows) {
  std::vector<int32_t> out;
  for (const auto& r : rows) out.push_back(r.id);
  return out;
}

// ---- Progress texts ---------------------------------------------------------------

TEST(TaskTexts, TargetsAreReadAfterTheSlash) {
  // The number is read from the slash up to the first character that is no digit, with or without
  // brackets: "(%s/700)元宝" gives 700 and "%s/1道" gives 1. The 5 ahead of the slash in "副本5次" plays
  // no part, and a slash without digits gives no target.
  struct Case {
    const char* text;
    std::optional<int64_t> target;
  } cases[] = {
      {"完成竞技场挑战(%s/5)次", 5},
      {"完成充值(%s/700)元宝", 700},
      {"制作%s/1道C评级料理", 1},
      {"(%s/15)", 15},
      {"完成挑战副本5次\n(%s/5)", 5},
      {"每日登录", std::nullopt},
      {"(%s/)", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(text_target(c.text), c.target) << c.text;
}

TEST(TaskTexts, TheCountStandsForThePlaceholderLiterally) {
  const auto t = common::read_progress_text("制作%s/10道宫廷料理");
  ASSERT_TRUE(t.ok());
  // Only %s is replaced; the /10 is ordinary text and stays.
  EXPECT_EQ(shown_text(*t, 5), "制作5/10道宫廷料理");
  const auto pct = common::read_progress_text("充值%d/100元宝(%%s)");
  ASSERT_FALSE(pct.ok());  // a second placeholder is refused, never formatted
}

// ---- Summer pass -----------------------------------------------------------------

TEST(Pass, AnUnknownRunHasNothing) {
  // Rules that return lists answer an unknown run with an empty list, while the lookup of a single
  // row answers with an error.
  EXPECT_TRUE(pass_levels_of_run(cfg().pass_levels, 9000).empty());
  EXPECT_TRUE(pass_tasks_of_tab(cfg().pass_tasks, 9000, kDailyTab, 1).empty());
  EXPECT_FALSE(pass_params(cfg().pass_params, 9000).ok());
  auto p = pass_params(cfg().pass_params, 8994);
  ASSERT_TRUE(p.ok()) << p.error().format();
  EXPECT_EQ(p->lev_cost, 600);
  EXPECT_EQ(p->charge, 1980);
  EXPECT_EQ(p->daily_ext_exp, 200);
  EXPECT_EQ(p->ext_exp, 10000);
  EXPECT_EQ(p->reward_show_2.size(), 5u);
}

// Each level's exp is the cost of leaving it, and the rows run from level 0 to 50, which makes 51.
// With 49999, 49 levels use up 49000, 999 are left over, and 1 more is needed for level 50.
TEST(Pass, LevelsFromExperience) {
  const auto levels = pass_levels_of_run(cfg().pass_levels, 8994);
  ASSERT_EQ(levels.size(), 51u);
  struct Case {
    int64_t exp;
    int32_t level;
    // Empty at the top level, where no next level exists; it is not 0.
    std::optional<int64_t> to_next;
  } cases[] = {
      {0, 0, 1000},
      {999, 0, 1},
      {1000, 1, 1000},
      {10000, 10, 1000},   // the advanced track's ext_exp alone: ten levels
      {49999, 49, 1},
      {50000, 50, std::nullopt},
      {999999, 50, std::nullopt},  // more experience raises nothing
      {-5, 0, 1000},
  };
  for (const Case& c : cases) {
    const PassStanding s = pass_standing(levels, c.exp);
    EXPECT_EQ(s.level, c.level) << c.exp;
    EXPECT_EQ(s.to_next, c.to_next) << c.exp;
  }
  // Experience beyond the top is still counted inside that level: 999999 less the 50000 spent on
  // fifty levels.
  EXPECT_EQ(pass_standing(levels, 999999).into_level, 949999);
}

TEST(Pass, SeveralLevelsInOneGrant) {
  const auto levels = pass_levels_of_run(cfg().pass_levels, 8994);
  const int32_t before = pass_standing(levels, 900).level;
  // 900 + 2000 + 1000 is 3900: three levels at 1000 each, with 900 left towards the fourth.
  const int32_t after = pass_standing(levels, 900 + 2000 + 1000).level;  // a final task and a weekly one
  EXPECT_EQ(before, 0);
  EXPECT_EQ(after, 3);
  // With no advanced track and nothing claimed, this gives one free reward for each level passed,
  // lowest first, so a jump of several levels skips none.
  const auto due = pass_rewards_due(levels, after, false, {}, {});
  ASSERT_EQ(due.size(), 3u);
  EXPECT_EQ(due[0].level, 1);
  EXPECT_EQ(due[2].level, 3);
}

TEST(Pass, ABoughtLevelAddsTheCurrentLevelsExperienceNeverPastTheTop) {
  const auto levels = pass_levels_of_run(cfg().pass_levels, 8994);
  EXPECT_EQ(pass_bought_level_exp(levels, 0), 1000);
  // The full cost of the level is added, not just the part missing, so progress is kept: 1500 is
  // level 1 with 500 in it, and 2500 is level 2 with the same 500.
  EXPECT_EQ(pass_standing(levels, 1500 + *pass_bought_level_exp(levels, 1500)).level, 2);
  EXPECT_EQ(pass_bought_level_exp(levels, 49000), 1000);
  // At the top there is nothing to buy, shown by an empty value and not by a price of 0.
  EXPECT_EQ(pass_bought_level_exp(levels, 50000), std::nullopt);
}

TEST(Pass, AdvancedRewardsOfLevelsReachedBeforeBuying) {
  const auto levels = pass_levels_of_run(cfg().pass_levels, 8994);
  // The free track is fully claimed up to level 5, so whatever is due below can only come from the
  // advanced track.
  const std::set<int32_t> claimed_free = {1, 2, 3, 4, 5};
  const auto before = pass_rewards_due(levels, 5, false, claimed_free, {});
  EXPECT_TRUE(before.empty());
  // Only the advanced flag differs from the call before; turning it on makes the rewards of all
  // five levels already reached due at once.
  const auto after = pass_rewards_due(levels, 5, true, claimed_free, {});
  ASSERT_EQ(after.size(), 5u);
  for (size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(after[i].track, PassTrack::advanced);
    EXPECT_EQ(after[i].level, static_cast<int32_t>(i) + 1);
  }
  // Each once: a claimed advanced reward is not due again.
  EXPECT_EQ(pass_rewards_due(levels, 5, true, claimed_free, {1, 2, 3, 4, 5}).size(), 0u);
}

TEST(Pass, LevelZeroOffersNothingAndTheTopOnlyTheAdvancedReward) {
  const auto levels = pass_levels_of_run(cfg().pass_levels, 9251);
  EXPECT_TRUE(pass_rewards_due(levels, 0, true, {}, {}).empty());
  std::set<int32_t> below;
  // Marks levels 1 to 49; the set is then passed as claimed for both tracks, which leaves level 50
  // alone to be judged.
  for (int32_t l = 1; l < 50; ++l) below.insert(l);
  const auto top = pass_rewards_due(levels, 50, true, below, below);
  ASSERT_EQ(top.size(), 1u);
  EXPECT_EQ(top[0].track, PassTrack::advanced);
  EXPECT_EQ(top[0].reward, (std::vector<common::ItemCount>{{60040, 15}, {51096, 1}}));
}

TEST(Pass, TheDailyExtraOnceAServiceDay) {
  // Built by hand because the rule needs only the amount, so this test does not depend on a table.
  PassParams p;
  p.daily_ext_exp = 200;
  struct Case {
    std::optional<int64_t> last;
    int64_t today;
    int64_t extra;
  } cases[] = {{std::nullopt, 100, 200}, {100, 100, 0}, {99, 100, 200}, {101, 100, 0}};
  // Paid only if the last paid day is missing or earlier than today. A last day of 101 with today
  // 100 pays nothing, so a day number that goes backwards cannot earn the extra twice.
  for (const Case& c : cases) EXPECT_EQ(pass_daily_extra(p, c.last, c.today), c.extra) << c.today;
}

TEST(Pass, TasksByTabAndDay) {
  const auto& t = cfg().pass_tasks;
  EXPECT_EQ(ids_of(pass_tasks_of_tab(t, 8994, kDailyTab, 1)), (std::vector<int32_t>{1001, 1002, 1003, 1004, 1005}));
  EXPECT_EQ(ids_of(pass_tasks_of_tab(t, 8994, kDailyTab, 2)), (std::vector<int32_t>{1006, 1007, 1008, 1009, 1010}));
  // Weekly and final tasks stand under their tab whatever the day.
  EXPECT_EQ(pass_tasks_of_tab(t, 9251, kFinalTab, 1).size(), pass_tasks_of_tab(t, 9251, kFinalTab, 6).size());
  // Tasks are found by run and id together: 1070 exists in run 9251 and is not found in run 8994.
  const PassTask* final_task = pass_task(t, 9251, 1070);
  ASSERT_NE(final_task, nullptr);
  EXPECT_EQ(final_task->num, 900);
  EXPECT_EQ(final_task->rewards, 2000);
  EXPECT_EQ(pass_task(t, 8994, 1070), nullptr);
  // The login task has no jump.
  EXPECT_EQ(pass_task(t, 8994, 1001)->jump.kind, common::WindowIdKind::none);
}

// ---- Seven-day targets -------------------------------------------------------------

const TargetTask& target(int32_t id) {
  // Looks a target up by id for the tests below.
  for (const TargetTask& t : cfg().targets) {
    if (t.id == id) return t;
  }
  // Static because a reference to it is returned and must stay valid after the call. ASSERT macros
  // cannot be used in a function that returns a value, so a missing id is recorded as a failure
  // and the caller goes on with an empty target.
  static const TargetTask kNone{};
  ADD_FAILURE() << "no target " << id;
  return kNone;
}

TEST(SevenDay, GradeIndexFiveReachesTheFirstTwoGradeTargets) {
  // Progress is handed over as pairs of kind number and value.
  const KindValues grade5 = {{static_cast<int32_t>(TargetKind::grade_index), 5}};
  EXPECT_TRUE(target_reached(target(1009), grade5));
  EXPECT_TRUE(target_reached(target(1010), grade5));
  EXPECT_FALSE(target_reached(target(1011), grade5));
}

TEST(SevenDay, TargetsByKind) {
  struct Case {
    int32_t id;
    TargetKind kind;
    int64_t value;
    bool reached;
  } cases[] = {
      {1001, TargetKind::login_days, 1, true},   {1001, TargetKind::login_days, 0, false},
      {1002, TargetKind::topup_gold, 59, false}, {1002, TargetKind::topup_gold, 60, true},
      {1003, TargetKind::role_level, 20, true},  {1008, TargetKind::role_level, 69, false},
      {1109, TargetKind::orange_equipment, 30, true}, {1109, TargetKind::role_level, 99, false},
  };
  // A target looks only at the value of its own kind. 1109 is reached with 30 orange_equipment,
  // but role_level 99 does nothing for it. The edge is included: 60 topup_gold reaches 1002 and 59
  // does not.
  for (const Case& c : cases) {
    EXPECT_EQ(target_reached(target(c.id), {{static_cast<int32_t>(c.kind), c.value}}), c.reached) << c.id;
  }
}

TEST(SevenDay, TabsOfDaysOneToTodayAndClaimableUntilTheEnd) {
  // Day 0 has no tabs, and a day past the week, such as 9 below, adds none after day 7.
  EXPECT_TRUE(target_tabs(cfg().targets, 0).empty());
  const auto day1 = target_tabs(cfg().targets, 1);
  ASSERT_EQ(day1.size(), 3u);
  EXPECT_EQ(day1[0].title, "每日福利");
  EXPECT_EQ(day1[1].title, "等级奖励");
  EXPECT_EQ(day1[2].title, "晋升官品");
  const auto all = target_tabs(cfg().targets, 9);
  EXPECT_EQ(all.back().day, 7);
  // A set, because a day has several tabs and only the number of different days matters.
  std::set<int32_t> days;
  for (const TargetTab& t : all) {
    days.insert(t.day);
    if (t.label == 1) {
      EXPECT_EQ(t.title, "每日福利") << t.day;
    }
  }
  EXPECT_EQ(days.size(), 7u);
  const KindValues logged = {{1, 1}};
  EXPECT_TRUE(target_claimable(target(1001), 7, logged));
  // Progress alone is not enough: even with 30 under kind 16, this target cannot be claimed on day
  // 6, while the day 1 target above still can on day 7.
  EXPECT_FALSE(target_claimable(target(1109), 6, {{16, 30}}));
}

TEST(SevenDay, ChestsCountTargetsClaimed) {
  struct Case {
    int64_t claimed;
    size_t open;
  } cases[] = {{0, 0}, {19, 0}, {20, 1}, {69, 2}, {70, 3}, {100, 4}, {500, 4}};
  // Thresholds are included and chests stay open as the count grows: 69 opens two and 70 opens the
  // third. Past 100 nothing more opens.
  for (const Case& c : cases) EXPECT_EQ(chests_open(cfg().chests, c.claimed).size(), c.open) << c.claimed;
}

TEST(SevenDay, PacksOnTheirDayByVipWithinTheirLimit) {
  const auto day2 = packs_of_day(cfg().packs, 2);
  ASSERT_EQ(day2.size(), 3u);
  EXPECT_EQ(ids_of(day2), (std::vector<int32_t>{200004, 200005, 200006}));
  // slot is the position in the day's list, where 0 is the free pack and 2 the one tied to a VIP
  // level. The last row fails on the day alone: VIP 9 is ample and nothing has been bought.
  struct Case {
    int32_t pack_day;
    size_t slot;
    int32_t today, vip;
    int64_t bought;
    PackVerdict verdict;
  } cases[] = {
      {1, 0, 1, 0, 0, PackVerdict::allowed},
      {1, 0, 1, 0, 1, PackVerdict::sold_out},  // the free pack counts against its limit
      {2, 2, 2, 2, 0, PackVerdict::allowed},
      {3, 2, 3, 2, 0, PackVerdict::vip_too_low},
      {7, 2, 7, 2, 0, PackVerdict::vip_too_low},
      {4, 2, 4, 3, 0, PackVerdict::allowed},  // days 3 and 4 are both VIP 3
      {2, 1, 3, 9, 0, PackVerdict::not_today},
  };
  for (const Case& c : cases) {
    const auto packs = packs_of_day(cfg().packs, c.pack_day);
    // Guards the index below; a day with fewer packs would otherwise be read past its end.
    ASSERT_GT(packs.size(), c.slot);
    EXPECT_EQ(pack_verdict(packs[c.slot], c.today, c.vip, c.bought), c.verdict) << packs[c.slot].id;
  }
}

// ---- Sign-in ------------------------------------------------------------------------

TEST(SignIn, DatesAndTheirRows) {
  struct Case {
    const char* text;
    bool ok;
  } cases[] = {{"2026-12-21", true}, {"2028-02-29", true}, {"2027-02-29", false}, {"2026-04-31", false},
               {"2026-13-01", false}, {"2026-1-01", false}, {"2026/01/01", false}, {"", false}};
  // Both the form and the calendar count. "2026-1-01" lacks a digit and "2026/01/01" has the wrong
  // separators, while 2027-02-29 is well formed but no such day exists.
  for (const Case& c : cases) EXPECT_EQ(read_calendar_date(c.text).ok(), c.ok) << c.text;
  // Day 31 only in the months that have it; February 29 has its row.
  EXPECT_NE(sign_row(cfg().sign_days, 1, 31), nullptr);
  // A day the month does not have gives null, not the row of a nearby day.
  EXPECT_EQ(sign_row(cfg().sign_days, 4, 31), nullptr);
  EXPECT_NE(sign_row(cfg().sign_days, 2, 29), nullptr);
  EXPECT_EQ(sign_row(cfg().sign_days, 2, 30), nullptr);
  const SignDay* last = sign_row(cfg().sign_days, 12, 31);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->reward, (std::vector<common::ItemCount>{{51009, 5}}));
  EXPECT_EQ(last->vip_lev, 0);
}

TEST(SignIn, TodayFreeAMissedDayOfTheMonthForTheRemedyOthersNever) {
  // Chosen late in the month and in the last month of the year, so earlier days, an earlier month
  // and the same month of another year can all be tried against it.
  const CalendarDate today{2026, 12, 21};
  struct Case {
    CalendarDate date;
    bool signed_already;
    SignKind kind;
    int64_t price;
  } cases[] = {
      {{2026, 12, 21}, false, SignKind::free, 0},
      {{2026, 12, 1}, false, SignKind::remedy, 20},
      {{2026, 12, 20}, true, SignKind::refused, 0},   // a signed day
      {{2026, 11, 30}, false, SignKind::refused, 0},  // another month
      {{2025, 12, 1}, false, SignKind::refused, 0},   // another year
      {{2026, 12, 22}, false, SignKind::refused, 0},  // not yet
      {{2026, 12, 21}, true, SignKind::refused, 0},
  };
  for (const Case& c : cases) {
    // The 20 is the price of a missed day. It comes back only with a remedy verdict; free and
    // refused both carry 0.
    const SignVerdict v = sign_verdict(c.date, today, c.signed_already, 20);
    EXPECT_EQ(v.kind, c.kind) << c.date.month << "-" << c.date.day;
    EXPECT_EQ(v.price, c.price) << c.date.month << "-" << c.date.day;
  }
}

TEST(SignIn, AVipDayPaysTwiceToARoleOfThatVip) {
  const SignDay* day3 = sign_row(cfg().sign_days, 1, 3);  // {20023,2}, VIP 1
  ASSERT_NE(day3, nullptr);
  ASSERT_EQ(day3->vip_lev, 1);
  EXPECT_EQ(sign_pay(*day3, 0), (std::vector<common::ItemCount>{{20023, 2}}));
  // Reaching the VIP level of the row is enough to double the count: 2 items become 4 at VIP 1,
  // while VIP 0 gets the plain 2.
  EXPECT_EQ(sign_pay(*day3, 1), (std::vector<common::ItemCount>{{20023, 4}}));
  const SignDay* day1 = sign_row(cfg().sign_days, 1, 1);  // no VIP mark: never doubled
  EXPECT_EQ(sign_pay(*day1, 15), day1->reward);
}

TEST(SignIn, TotalsReachedEachOnce) {
  // Made by hand with equal rewards, so only the day counts tell the rows apart.
  const std::vector<common::CountReward> totals = {{5, {10001, 100}}, {10, {10001, 100}}, {15, {10001, 100}}};
  struct Case {
    int64_t days;
    size_t reached;
  } cases[] = {{0, 0}, {4, 0}, {5, 1}, {14, 2}, {31, 3}};
  // The rule receives nothing but the number of days, so it returns every total reached, including
  // those of earlier days: 14 gives the rows for 5 and 10.
  for (const Case& c : cases) EXPECT_EQ(sign_totals_reached(totals, c.days).size(), c.reached) << c.days;
}

// ---- Returning players --------------------------------------------------------------

TEST(Returning, SevenDaysAwayMakeARoleReturningForFourteen) {
  EXPECT_FALSE(starts_returning(6));
  EXPECT_TRUE(starts_returning(7));
  EXPECT_TRUE(still_returning(100, 100));
  // The starting day counts as the first, so a start at 100 covers 100 to 113, which is fourteen
  // days. 114 is past the end, and 99 lies before the start.
  EXPECT_TRUE(still_returning(100, 113));
  EXPECT_FALSE(still_returning(100, 114));
  EXPECT_FALSE(still_returning(100, 99));
}

TEST(Returning, SignInDaysOneToSeven) {
  struct Case {
    int32_t d;
    int32_t id;
  } cases[] = {{1, 10001}, {7, 10007}, {8, 0}, {0, 0}, {-1, 0}};
  for (const Case& c : cases) {
    const ComebackSign* row = comeback_sign_row(cfg().comeback_signs, c.d);
    // A day outside 1 to 7 gives null, which is turned into id 0 to fit the table of cases.
    EXPECT_EQ(row ? row->id : 0, c.id) << c.d;
  }
}

TEST(Returning, TaskStepsAreCumulative) {
  const auto& t = cfg().comeback_tasks;
  EXPECT_EQ(ids_of(comeback_reached(t, 1, 15)), (std::vector<int32_t>{10001, 10002, 10003}));
  // 699 stops one short of the third step, which the next line reaches with 700.
  EXPECT_EQ(ids_of(comeback_reached(t, 6, 699)), (std::vector<int32_t>{60001, 60002}));
  EXPECT_EQ(ids_of(comeback_reached(t, 6, 700)), (std::vector<int32_t>{60001, 60002, 60003}));
  EXPECT_EQ(comeback_reached(t, 6, 2000).size(), 6u);  // one top-up of 2000 reaches every step
  EXPECT_TRUE(comeback_reached(t, 7, 1000).empty());
}

TEST(Returning, VipGiftsAndRecallRewards) {
  // A gift stays open at higher VIP levels, so the result holds all gifts up to the level given
  // and not just the latest.
  EXPECT_EQ(ids_of(vip_gifts_open(cfg().comeback_vip_gifts, 4)), (std::vector<int32_t>{10001, 10002}));
  EXPECT_EQ(vip_gifts_open(cfg().comeback_vip_gifts, 0).size(), 0u);
  EXPECT_EQ(vip_gifts_open(cfg().comeback_vip_gifts, 17).size(), 9u);
  EXPECT_EQ(recall_rewards_open(cfg().comeback_persuade, 0).size(), 0u);
  EXPECT_EQ(recall_rewards_open(cfg().comeback_persuade, 5).size(), 5u);
  EXPECT_EQ(recall_rewards_open(cfg().comeback_persuade, 6).size(), 5u);  // a sixth brings nothing more
  // None past five even if a row asked for a sixth.
  std::vector<ComebackPersuade> rows = cfg().comeback_persuade;
  // Added to a copy, since the tables are shared. The new row asks for 6 recalls and 9 are given,
  // yet five rows come back: the limit is in the rule and does not depend on how many rows the
  // table has.
  rows.push_back({20006, "", {{10001, 70}}, 6});
  EXPECT_EQ(recall_rewards_open(rows, 9).size(), 5u);
}

// ---- Festival task lists ------------------------------------------------------------

TEST(Festival, PhoenixTasksOfADay) {
  const auto day4 = phoenix_tasks_of_day(cfg().phoenix_tasks, 4);
  std::vector<int32_t> want = {50002, 50003};
  std::vector<int32_t> every;
  for (const PhoenixTask& t : cfg().phoenix_tasks) {
    // 9999 marks a task for every day. The expected ids are collected from the table itself, so
    // adding such a task does not break this test.
    if (t.activity_days == 9999) every.push_back(t.id);
  }
  std::vector<int32_t> got_dated, got_every;
  // Splits the day's list in two without changing the order, so each half can be compared exactly.
  for (const PhoenixTask& t : day4) (t.activity_days == 9999 ? got_every : got_dated).push_back(t.id);
  EXPECT_EQ(got_dated, want);
  EXPECT_EQ(got_every, every);
  EXPECT_TRUE(phoenix_tasks_of_day(cfg().phoenix_tasks, 8).size() == every.size());
}

TEST(Festival, TargetsAsTheTextsShowThem) {
  for (const PhoenixTask& t : cfg().phoenix_tasks) {
    if (t.id == 40002) {
      // The target comes from the text where text and field differ; this is the task that the data
      // check warns about.
      EXPECT_EQ(phoenix_target(t), 15);  // finish_conds says 3
    }
    if (t.id == 20002) {
      EXPECT_EQ(phoenix_target(t), 980);
    }
  }
  const auto series6 = setword_series(cfg().setword_tasks, 6);
  ASSERT_FALSE(series6.empty());
  // The series is in rising order, so its last row holds the highest target.
  EXPECT_EQ(series6.back().id, 60009);
  EXPECT_EQ(setword_target(series6.back()), 2200);
  EXPECT_EQ(series6.back().reward, (std::vector<common::ItemCount>{{60224, 3}}));
}

TEST(Festival, TreePaysPointsOrItemsByType) {
  for (const TreeTask& t : cfg().tree_tasks) {
    if (t.id == 10012) {
      EXPECT_EQ(t.time, 25);
      EXPECT_EQ(t.num.points, 20);
    }
    if (t.id == 10018) {
      EXPECT_EQ(t.num.items, (std::vector<common::ItemCount>{{60059, 15}, {51044, 2}, {60225, 1}}));
      // A reward is either points or items: when the item list is filled, points must be empty and
      // not 0.
      EXPECT_FALSE(t.num.points);
    }
    if (t.type == 1) {
      // before is the part of the text ahead of the placeholder; in tasks of type 1 the count
      // stands on a line of its own, so the line break falls into this part.
      EXPECT_NE(t.desc->before.find('\n'), std::string::npos) << t.id;
    }
  }
  // The series number cannot be worked out from these ids: series 7 holds 10008 to 10010.
  EXPECT_EQ(ids_of(tree_series(cfg().tree_tasks, 7)), (std::vector<int32_t>{10008, 10009, 10010}));
  // Accepted are a whole number or an item list in braces. Empty text, a fraction and a negative
  // number are refused, not read as 0 or cut short.
  struct Case {
    const char* text;
    bool ok;
    std::optional<int64_t> points;
  } cases[] = {{"10", true, 10}, {"{60059,15}", true, std::nullopt}, {"", false, std::nullopt},
               {"1.5", false, std::nullopt}, {"-3", false, std::nullopt}};
  for (const Case& c : cases) {
    auto r = read_points_or_items(c.text);
    EXPECT_EQ(r.ok(), c.ok) << c.text;
    // The value may be read only after success, and the refused cases have none.
    if (r.ok()) {
      EXPECT_EQ(r->points, c.points) << c.text;
    }
  }
}

// ---- Festival cooking -----------------------------------------------------------------

TEST(Cooking, GradeLettersAreKitchenGrades) {
  struct Case {
    char letter;
    std::optional<int32_t> grade;
  } cases[] = {{'C', 2}, {'B', 3}, {'A', 4}, {'S', 5}, {'D', std::nullopt}, {'s', std::nullopt}};
  // Letters must be capitals: 'S' is grade 5, while 's' has no grade.
  for (const Case& c : cases) EXPECT_EQ(kitchen_grade_of_letter(c.letter), c.grade) << c.letter;
  EXPECT_EQ(grade_of_series(kDishesGradeS), 5);
  EXPECT_EQ(grade_of_series(kDailyGradeC), 2);
  // A series that counts dishes of whatever grade gives no grade, unlike those tied to a letter.
  EXPECT_EQ(grade_of_series(kDishesMade), std::nullopt);
}

TEST(Cooking, FiveDishesCompleteTheFirstThreeAndShowTheFourth) {
  const auto series = cooking_series(cfg().cooking_progress, kDishesMade);
  EXPECT_EQ(ids_of(cooking_completed(series, 5)), (std::vector<int32_t>{10001, 10002, 10003}));
  // The step shown is the first one not yet completed, here with a target of 10. Once all are
  // done, as with 100 dishes, there is none and the result is null.
  const CookingTask* shown = cooking_shown(series, 5);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->id, 10004);
  EXPECT_EQ(shown_text(shown->desc, 5), "制作5/10道宫廷料理");
  EXPECT_EQ(cooking_shown(series, 100), nullptr);
  int64_t all = 0;
  for (int32_t s : cooking_series_ids(cfg().cooking_progress)) {
    // 1000 is enough to finish each series, so the sum is all the points the progress table can
    // pay.
    all += cooking_points(cooking_completed(cooking_series(cfg().cooking_progress, s), 1000));
  }
  EXPECT_EQ(all, 705);
  EXPECT_EQ(cooking_points(cooking_completed(cfg().cooking_daily, 1)), 10);
}

TEST(Cooking, LadderAndPlaces) {
  struct Case {
    int64_t points;
    size_t rows;
  } cases[] = {{49, 0}, {50, 1}, {55, 1}, {200, 4}};
  // Steps add up and include their edge: 49 reaches none, 50 the first, and 55 still only that
  // one.
  for (const Case& c : cases) EXPECT_EQ(cooking_ladder_reached(cfg().cooking_ladder, c.points).size(), c.rows);
  // Finding the row and meeting it are separate answers: place 10 has a row with a minimum of 140,
  // which 139 misses by one. A place beyond the table, such as 21, has no row at all.
  const PlaceStanding tenth = cooking_place(cfg().cooking_rank, 10, 139);
  ASSERT_NE(tenth.row, nullptr);
  EXPECT_EQ(tenth.row->limit, 140);
  EXPECT_FALSE(tenth.met);
  EXPECT_TRUE(cooking_place(cfg().cooking_rank, 10, 140).met);
  EXPECT_EQ(cooking_place(cfg().cooking_rank, 21, 999).row, nullptr);
  // Ranked by the frame's ranking: 139 points can not hold place 10, so it takes 11.
  std::vector<common::RankEntrant> entrants;
  // Nine roles with 200 points fill the places above, so the role added next is tenth by order.
  for (int i = 0; i < 9; ++i) entrants.push_back({i + 1, 200, 0});
  entrants.push_back({99, 139, 0});
  // The minimums are applied while places are given out: the tenth role misses the 140 for place
  // 10 and moves down to 11, leaving 10 empty.
  const auto places = cooking_ranking(cfg().cooking_rank, entrants);
  EXPECT_EQ(places.back().role_id, 99);
  EXPECT_EQ(places.back().place, 11);
}

}  // namespace
}  // namespace court::modules::operate_tasks
