// The daily activity and achievements as the local service decides them: counts,
// chests once a day and again the next, claims in series order and kept across a
// restart, a failed claim that credits nothing, join prompts by window, entry, creation
// and level, and the achievements' notice when the level moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>

#include "common/data_manager.h"
#include "localservice/activity_store.h"
#include "localservice/service_fixture.h"

namespace court::localservice::testing {
namespace {

using service::GameService;
using service::Notice;
using service::Reason;

// 2026-01-01 00:00 at +08:00 (a Thursday), in unix seconds.
constexpr int64_t kThursdayMidnight = 1767225600 - 8 * 3600;

// Each test begins with one account in zone 1, holding a fresh role whose level the tests raise
// through the operator's calls. Requests go through ask() with session_, operator calls go by
// role_id_, and the notices gather in heard_ for the tests to read after run_for() has let the
// service work.
class ActivityServiceTest : public ServiceFixture {
 protected:
  void SetUp() override {
    // The clock is set before start(), so the service never sees another day. The sum is
    // 1767225600, midnight UTC, which is 08:00 at +08:00 and leaves 16 hours before the service's
    // day turns.
    clock_.set_unix_seconds(kThursdayMidnight + 8 * 3600);  // 08:00
    start();
    auto a = quick("");
    ASSERT_TRUE(a.ok());
    session_ = a.value().session;
    ASSERT_TRUE(ask(&GameService::enter_zone, service::EnterZoneRequest{session_, 1}).ok());
    auto made = ask(&GameService::create_role, service::CreateRoleRequest{session_, 1, 1, 0, "王若雪"});
    ASSERT_TRUE(made.ok());
    role_id_ = made.value().id;
    listen();
  }
  // The subscription belongs to the running service object, so a test that restarts and still
  // wants notices has to call this again. It leaves heard_ as it is; tests that need a clean list
  // clear it themselves.
  void listen() {
    service_->subscribe_notices([this](const Notice& n) { heard_.push_back(n); });
  }
  service::Answer<service::EnterZoneReply> enter() {
    return ask(&GameService::enter_zone, service::EnterZoneRequest{session_, 1});
  }
  // A failed request is recorded with EXPECT, since ASSERT cannot be used in a function that
  // returns a value. The caller then gets an empty state and its own comparisons go on.
  service::DailyState day() {
    auto d = ask(&GameService::daily_state, service::SessionRequest{session_});
    EXPECT_TRUE(d.ok());
    return d.ok() ? d.value() : service::DailyState{};
  }
  // The value is the number of points the chest asks for, which is also its key: 60 and 150 name
  // chests, 61 does not.
  service::Answer<service::ClaimReply> chest(int value) {
    return ask(&GameService::claim_chest, service::ClaimChestRequest{session_, value});
  }
  service::Answer<service::ClaimReply> claim(int id) {
    return ask(&GameService::claim_achievement, service::ClaimIdRequest{session_, id});
  }
  // The prompts heard (by one role, or by all).
  std::vector<int> prompts_heard(std::optional<int64_t> role_id = std::nullopt) const {
    // Prompts keep their order and their repeats, so comparing with {6} also proves that 6 was not
    // sent twice. The list covers everything since heard_ was last cleared.
    std::vector<int> out;
    for (const auto& n : heard_) {
      if (role_id && n.role_id != *role_id) continue;
      if (auto* p = std::get_if<service::JoinPromptSent>(&n.body)) out.push_back(p->prompt_id);
    }
    return out;
  }
  // Every daily task, at a level that offers them all: 140 points.
  void do_all_daily_tasks() {
    // The level has to come first, because a task is counted only while the role's level offers
    // it. A failed ASSERT here leaves this helper but not the test that called it.
    ASSERT_TRUE(service_->operator_set_level(role_id_, 40).ok());
    for (int uid = 10001; uid <= 10008; ++uid) ASSERT_TRUE(service_->operator_count_task(role_id_, uid).ok()) << uid;
  }
  // A refused claim and a claim that pays nothing both give an empty list, so tests that expect a
  // refusal check the reason as well.
  static std::vector<std::pair<int, int64_t>> items_of(const service::Answer<service::ClaimReply>& a) {
    std::vector<std::pair<int, int64_t>> out;
    if (a.ok()) {
      for (const auto& i : a.value().items) out.emplace_back(i.item_id, i.count);
    }
    return out;
  }

  // Tests go on using this session after a restart, so they also rely on it outliving the service
  // object that issued it.
  std::string session_;
  int64_t role_id_ = 0;
  std::vector<Notice> heard_;
};

TEST_F(ActivityServiceTest, TasksCountWhileOfferedAndChestsOpenOnceADay) {
  // 10001 is offered from level 13: a level-1 role's action is not counted.
  EXPECT_FALSE(service_->operator_count_task(role_id_, 10001).ok());
  // An id that is in no table is refused just as a task not yet offered is.
  EXPECT_FALSE(service_->operator_count_task(role_id_, 99999).ok());
  do_all_daily_tasks();
  // Counting a finished task is accepted, not refused, yet the total below stays at 140.
  ASSERT_TRUE(service_->operator_count_task(role_id_, 10001, 3).ok());  // done for today: no more points
  ASSERT_TRUE(service_->operator_count_task(role_id_, 23007).ok());     // mentorship: no chest points
  service::DailyState d = day();
  EXPECT_EQ(d.day, "2026-01-01");
  EXPECT_EQ(d.points, 140);
  // Nine is the eight tasks of the helper, 10001 to 10008, and 23007, which is listed although it
  // adds no points.
  EXPECT_EQ(d.tasks.size(), 9u);
  EXPECT_EQ(items_of(chest(150)), (std::vector<std::pair<int, int64_t>>{}));
  // With 140 points the 150 chest exists but is out of reach, while 61 is no chest at all; the two
  // refusals carry different reasons.
  EXPECT_EQ(chest(150).reason(), Reason::not_reached);
  EXPECT_EQ(chest(61).reason(), Reason::unknown_id);
  // The 10001 in the reward is an item id. Tasks and achievements use the same number for their
  // own entries, so the three must not be mixed up.
  EXPECT_EQ(items_of(chest(60)), (std::vector<std::pair<int, int64_t>>{{10001, 5}}));
  EXPECT_EQ(chest(60).reason(), Reason::already_claimed);
  EXPECT_EQ(day().opened, (std::vector<int>{60}));
  auto items = service_->role_items(role_id_);
  ASSERT_TRUE(items.ok());
  EXPECT_EQ((*items)[10001], 5);
  // No claim was made for this item: counting the mentorship task credited it directly, unlike the
  // chest's reward, which waits for claim_chest.
  EXPECT_EQ((*items)[51003], 5);  // the mentorship task's reward

  // 00:00 service time starts a new day, with a notice.
  heard_.clear();
  // The clock starts at 23:59:30 and the 120 seconds that follow carry it to 00:01:30, so the day
  // turns while the service is running and can send its notice.
  clock_.set_unix_seconds(kThursdayMidnight + 24 * 3600 - 30);
  run_for(120 * 1000);
  EXPECT_TRUE(std::any_of(heard_.begin(), heard_.end(),
                          [](const Notice& n) { return std::holds_alternative<service::DailyStateChanged>(n.body); }));
  d = day();
  EXPECT_EQ(d.day, "2026-01-02");
  EXPECT_EQ(d.points, 0);
  EXPECT_TRUE(d.opened.empty());
  // The reason is not_reached rather than already_claimed, which shows that both the points and
  // the opened mark of the day before are gone.
  EXPECT_EQ(chest(60).reason(), Reason::not_reached);
  do_all_daily_tasks();
  EXPECT_TRUE(chest(60).ok()) << "the chest opens again the next day";
}

TEST_F(ActivityServiceTest, AFailedClaimCreditsAndMarksNothing) {
  do_all_daily_tasks();
  {
    // This is a second connection to the file the running service uses. The block closes it before
    // the claim, so it cannot hold the file while the service writes.
    auto db = SqliteDb::open(db_path_, 200);
    ASSERT_TRUE(db.ok());
    // The balance has room for one more, and the chest pays 5, so the sum would pass the largest
    // int64. A plain INSERT works because the role has no row for this item yet.
    ASSERT_TRUE((*db)->exec("INSERT INTO role_items (role_id, item_id, count) VALUES (?, 10001, ?)",
                            {role_id_, std::numeric_limits<int64_t>::max() - 1})
                    .ok());
  }
  EXPECT_EQ(chest(60).reason(), Reason::service_fault);
  // The opened mark must not outlive the failed credit, or the role would lose the chest for the
  // day without being paid.
  EXPECT_TRUE(day().opened.empty());
  auto items = service_->role_items(role_id_);
  ASSERT_TRUE(items.ok());
  EXPECT_EQ((*items)[10001], std::numeric_limits<int64_t>::max() - 1);
}

TEST_F(ActivityServiceTest, StepsAreClaimedInSeriesOrderOnceAndKeptAcrossARestart) {
  ASSERT_TRUE(service_->operator_set_level(role_id_, 30).ok());
  // Level 30 reaches steps 10001 and 10002 but not 10003. Step 10002 is therefore held back only
  // by the unclaimed 10001, while 10003 answers not_reached although an earlier step is unclaimed
  // too: reaching the step is judged first.
  EXPECT_EQ(claim(10002).reason(), Reason::earlier_step_unclaimed);
  EXPECT_EQ(claim(10003).reason(), Reason::not_reached);
  EXPECT_EQ(claim(12345).reason(), Reason::unknown_id);
  EXPECT_EQ(items_of(claim(10001)), (std::vector<std::pair<int, int64_t>>{{51017, 1}}));
  EXPECT_EQ(claim(10001).reason(), Reason::already_claimed);
  EXPECT_EQ(items_of(claim(10002)), (std::vector<std::pair<int, int64_t>>{{51017, 2}}));
  // Tiers are claimed by a request of their own and measured in achievement points. The two claims
  // so far have given 5 + 5 = 10, too few for this one.
  EXPECT_EQ(ask(&GameService::claim_tier, service::ClaimIdRequest{session_, 1001}).reason(), Reason::not_reached);

  // Stars of chapter 15 and the power from attributes.
  ASSERT_TRUE(service_->operator_set_chapter_stars(role_id_, 15, 149).ok());
  // The step asks for 150 stars, and 149 is the closest miss.
  EXPECT_EQ(claim(10432).reason(), Reason::not_reached);
  ASSERT_TRUE(service_->operator_set_chapter_stars(role_id_, 15, 150).ok());
  EXPECT_TRUE(claim(10432).ok());
  ASSERT_TRUE(service_->operator_set_attributes(role_id_, {{1, 49999}}).ok());  // 49999 x 0.2 = 9999.8
  // A power of 9999.8 must not be rounded up to the 10000 this step asks for. At 50000 the product
  // is exactly 10000 and the claim goes through.
  EXPECT_EQ(claim(10011).reason(), Reason::not_reached);
  ASSERT_TRUE(service_->operator_set_attributes(role_id_, {{1, 50000}}).ok());
  EXPECT_TRUE(claim(10011).ok());

  restart();
  auto state = ask(&GameService::achievements, service::SessionRequest{session_});
  ASSERT_TRUE(state.ok());
  EXPECT_EQ(state.value().achievements.size(), 12u);
  // The points in the order claimed: 10001, 10002, 10432 and 10011. They are summed from claims
  // read back after the restart.
  EXPECT_EQ(state.value().points, 5 + 5 + 20 + 5);
  std::vector<int> claimed;
  for (const auto& a : state.value().achievements) {
    // The list also holds steps that are not claimed. It runs by id and not by time of claim, so
    // 10011 comes before 10432 although it was claimed later.
    if (a.claimed) claimed.push_back(a.id);
    if (a.id == 10003) {
      EXPECT_EQ(a.progress, 30);
      EXPECT_FALSE(a.finished);
    }
  }
  EXPECT_EQ(claimed, (std::vector<int>{10001, 10002, 10011, 10432}));
  EXPECT_EQ(claim(10002).reason(), Reason::already_claimed);
}

TEST_F(ActivityServiceTest, PromptsGoOutByWindowOnEntryAndByLevel) {
  // 12:30 opens the lantern riddles (entry 2, prompt 6, every level) for the role in play.
  clock_.set_unix_seconds(kThursdayMidnight + 12 * 3600 + 29 * 60 + 30);
  // From 12:29:30 this runs to 12:31:30, so the window opens while the service is at work instead
  // of being jumped over.
  run_for(120 * 1000);
  EXPECT_EQ(prompts_heard(), (std::vector<int>{6}));
  // Entering while the window runs sends the start prompt, once per role and run.
  ASSERT_TRUE(enter().ok());
  run_for(100);
  // heard_ was not cleared since the window opened, so a second prompt for this entry would show
  // up as {6, 6}.
  EXPECT_EQ(prompts_heard(), (std::vector<int>{6}));
  restart();
  listen();
  heard_.clear();
  clock_.set_unix_seconds(kThursdayMidnight + 12 * 3600 + 40 * 60);
  // Two entries in a row after the restart must give a single prompt. The new service object sends
  // it once more for the same run, and the second entry adds nothing.
  ASSERT_TRUE(enter().ok());
  ASSERT_TRUE(enter().ok());
  run_for(100);
  EXPECT_EQ(prompts_heard(), (std::vector<int>{6}));
  auto e = enter();
  ASSERT_TRUE(e.ok());
  // The 100 given to run_for() is in milliseconds, so the clock is still within the second
  // 12:40:00.
  EXPECT_EQ(e.value().service_unix_seconds, kThursdayMidnight + 12 * 3600 + 40 * 60);
  EXPECT_EQ(e.value().utc_offset_minutes, 480);

  // 18:00 opens the horse race (entry 5, prompt 4 from level 60): not for level 1.
  heard_.clear();
  clock_.set_unix_seconds(kThursdayMidnight + 17 * 3600 + 59 * 60 + 30);
  run_for(120 * 1000);
  EXPECT_EQ(prompts_heard(), (std::vector<int>{}));

  // The operator's prompts: 7 (the contest's final, from level 50).
  ASSERT_TRUE(service_->operator_send_prompt(role_id_, 7).ok());
  run_for(100);
  EXPECT_EQ(prompts_heard(), (std::vector<int>{}));
  // The horse race is still running and takes level 60, yet prompt 4 does not appear below:
  // raising the level alone sends no start prompt, the role has to enter again.
  ASSERT_TRUE(service_->operator_set_level(role_id_, 60).ok());
  ASSERT_TRUE(service_->operator_send_prompt(role_id_, 7).ok());
  EXPECT_FALSE(service_->operator_send_prompt(role_id_, 99).ok());
  run_for(100);
  EXPECT_EQ(prompts_heard(), (std::vector<int>{7}));
}

TEST_F(ActivityServiceTest, ARoleComingIntoPlayDuringAWindowGetsItsStartPromptByLevel) {
  // On a Thursday: the riddles (entry 2, prompt 6, every level) run 12:30-13:00, the
  // horse race (entry 5, prompt 4 from level 60) 18:00-20:00. Each case is a new
  // account; `level` 0 asks for the role as created, otherwise it enters again at it.
  struct Case {
    const char* name;
    int minute_of_day;
    int level;
    std::vector<int> prompts;
  };
  // The times rise from case to case, so the shared clock moves forward only. The 13:00 case shows
  // that the end minute is already outside the window, and the cases at 59 and 60 sit on both
  // sides of the race's level.
  const Case cases[] = {
      {"created during the riddles", 12 * 60 + 40, 0, {6}},
      {"created at the riddles' end minute", 13 * 60, 0, {}},
      {"created during the race, below its level", 18 * 60 + 30, 0, {}},
      {"entering during the race at its level", 18 * 60 + 31, 60, {4}},
      {"entering during the race one level short", 18 * 60 + 32, 59, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clock_.set_unix_seconds(kThursdayMidnight + c.minute_of_day * 60);
    auto login = quick("");
    ASSERT_TRUE(login.ok());
    const std::string session = login.value().session;
    ASSERT_TRUE(ask(&GameService::enter_zone, service::EnterZoneRequest{session, 1}).ok());
    // The distance of c from the start of the array is the case's index, which gives each role a
    // name of its own, from 新人0 to 新人4.
    auto made = ask(&GameService::create_role, service::CreateRoleRequest{session, 1, 1, 0, "新人" + std::to_string(&c - cases)});
    ASSERT_TRUE(made.ok());
    const int64_t id = made.value().id;
    if (c.level > 0) {
      ASSERT_TRUE(service_->operator_set_level(id, c.level).ok());
      ASSERT_TRUE(ask(&GameService::enter_zone, service::EnterZoneRequest{session, 1}).ok());
    }
    run_for(100);
    // heard_ is not cleared between cases and also takes in notices for other roles, so the list
    // is narrowed to this case's role.
    EXPECT_EQ(prompts_heard(id), c.prompts);
  }
}

TEST_F(ActivityServiceTest, EachWindowPromptsOnceAndTheNextDaysWindowAgain) {
  const int64_t day = 24 * 3600;
  for (int64_t d = 0; d < 2; ++d) {
    SCOPED_TRACE(d);
    clock_.set_unix_seconds(kThursdayMidnight + d * day + 12 * 3600 + 29 * 60 + 30);
    run_for(120 * 1000);
    ASSERT_TRUE(enter().ok());
    run_for(100);
    // The round brackets matter: they build d + 1 copies of 6, so {6} on the first day and {6, 6}
    // on the second, as heard_ keeps growing. Braces would make a list of the two numbers.
    EXPECT_EQ(prompts_heard(role_id_), std::vector<int>(d + 1, 6)) << "one prompt per day's window";
  }
  // The operator's prompt while the window runs stands for the window's own.
  clock_.set_unix_seconds(kThursdayMidnight + 2 * day + 12 * 3600 + 35 * 60);
  // The clock jumped straight into the third day's window, so this is the first prompt of that
  // run. The entry that follows must find it already sent, which keeps the total at three.
  ASSERT_TRUE(service_->operator_send_prompt(role_id_, 6).ok());
  ASSERT_TRUE(enter().ok());
  run_for(100);
  EXPECT_EQ(prompts_heard(role_id_), (std::vector<int>{6, 6, 6}));
}

TEST_F(ActivityServiceTest, ALevelThatMovesTellsTheAchievementsAfterTheRole) {
  struct Case {
    const char* name;
    std::function<Status(LocalGameService&, int64_t)> hook;
    bool achievements;
  };
  // The cases build on one another with the same role and must stay in this order. The first grant
  // leaves it at 999 experience, one short of level 2, and the second grant of 1 crosses over; the
  // third case then sets the level it already has.
  const Case cases[] = {
      {"experience within level 1", [](auto& s, int64_t id) { return s.operator_grant_exp(id, 999); }, false},
      {"experience to level 2", [](auto& s, int64_t id) { return s.operator_grant_exp(id, 1); }, true},
      {"the level it has", [](auto& s, int64_t id) { return s.operator_set_level(id, 2); }, false},
      {"level 30 by the operator", [](auto& s, int64_t id) { return s.operator_set_level(id, 30); }, true},
      {"down to level 20", [](auto& s, int64_t id) { return s.operator_set_level(id, 20); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    heard_.clear();
    ASSERT_TRUE(c.hook(*service_, role_id_).ok());
    run_for(10);
    std::vector<size_t> kinds;
    for (const auto& n : heard_) {
      // Story task notices are left out, since this test is about the order of the role's and the
      // achievements' notices alone.
      if (!std::holds_alternative<service::StoryTaskChanged>(n.body)) kinds.push_back(n.body.index());
    }
    // The index comes from a sample value, so the test does not depend on the order of the
    // variant's types. The role's notice is expected in every case, even when the level stays put.
    std::vector<size_t> want{service::NoticeBody(service::RoleChanged{}).index()};
    if (c.achievements) want.push_back(service::NoticeBody(service::AchievementsChanged{}).index());
    EXPECT_EQ(kinds, want);
  }
  // What the notice tells is there to ask: the level series' progress.
  auto state = ask(&GameService::achievements, service::SessionRequest{session_});
  ASSERT_TRUE(state.ok());
  // The last case lowered the role from 30 to 20, so the progress follows the present level and
  // not the highest one reached.
  EXPECT_EQ(state.value().achievements.front().progress, 20);
}

TEST_F(ActivityServiceTest, WithoutASeriesThatCountsTheLevelALevelTellsNoAchievements) {
  // The service goes first, so it no longer holds the database when another one is started on it
  // with other tables. The role made in SetUp stays in that file.
  service_.reset();
  const auto data = dir_ / "data";
  std::filesystem::create_directories(data);
  for (const auto& entry : std::filesystem::directory_iterator(common::default_data_dir())) {
    if (entry.is_regular_file()) std::filesystem::copy_file(entry.path(), data / entry.path().filename());
  }
  // The power and stars series only.
  std::ofstream(data / "achievement_base.tsv")
      << "id:int\tgroup_id:int\tname:str\tdesc:str\ttype:int\tpoint:int\treward:str\tcount:int\tresUrl:str\tjump:str\n"
         "10011\t1002\t我要变强1\t主角战力达到%d/10000\t1\t5\t{10001,50}\t10000\t\t\n";
  LocalServiceSettings s = settings();
  s.data_dir = data.string();
  start(s);
  ASSERT_FALSE(service_->store_error().has_value()) << service_->store_error()->format();
  listen();
  ASSERT_TRUE(service_->operator_set_level(role_id_, 30).ok());
  run_for(10);
  // The list is not filtered here: the role's notice has to be the only one of any kind.
  ASSERT_EQ(heard_.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<service::RoleChanged>(heard_[0].body));
}

TEST_F(ActivityServiceTest, ABadTableStopsTheService) {
  service_.reset();
  const auto data = dir_ / "data";
  std::filesystem::create_directories(data);
  for (const auto& entry : std::filesystem::directory_iterator(common::default_data_dir())) {
    if (entry.is_regular_file()) std::filesystem::copy_file(entry.path(), data / entry.path().filename());
  }
  std::ofstream(data / "activity_reward.tsv") << "value:key\treward:str\n60\tfive\n";
  LocalServiceSettings s = settings();
  s.data_dir = data.string();
  start(s);
  // start() itself reports nothing to the test; the failed load is kept in store_error().
  ASSERT_TRUE(service_->store_error().has_value());
  EXPECT_NE(service_->store_error()->format().find("activity_reward.tsv:2:4"), std::string::npos)
      << service_->store_error()->format();
}

}  // namespace
}  // namespace court::localservice::testing

namespace court::localservice::testing {
namespace {

TEST_F(ActivityServiceTest, AFileOfThePreviousSchemaGainsTheActivityTablesAndKeepsItsRows) {
  // A level other than the starting one makes it visible later whether the old row was kept or
  // made anew.
  ASSERT_TRUE(service_->operator_set_level(role_id_, 30).ok());
  service_.reset();
  {
    // Back to the file as the build before the daily activity left it.
    auto db = SqliteDb::open(db_path_, 200);
    ASSERT_TRUE(db.ok());
    for (const char* t : {"role_attributes", "role_items", "chapter_stars", "activity_days", "activity_tasks",
                          "activity_chests", "achievement_claims", "tier_claims"}) {
      ASSERT_TRUE((*db)->exec(std::string("DROP TABLE ") + t).ok()) << t;
    }
    for (const char* c : {"experience", "lead", "support"}) {
      ASSERT_TRUE((*db)->exec(std::string("ALTER TABLE roles DROP COLUMN ") + c).ok()) << c;
    }
    // The activity's step is the sixth, shipped before the steps that follow it (which
    // run again over the rolled-back file and keep what they find).
    constexpr int kBeforeActivity = 5;
    ASSERT_TRUE((*db)->exec("PRAGMA user_version = " + std::to_string(kBeforeActivity)).ok());
  }
  start();
  listen();
  ASSERT_FALSE(service_->store_error().has_value()) << service_->store_error()->format();
  auto entered = enter();
  ASSERT_TRUE(entered.ok());
  ASSERT_TRUE(entered.value().role.has_value());
  EXPECT_EQ(entered.value().role->level, 30);
  EXPECT_EQ(entered.value().role->name, "王若雪");
  // Counting a task and claiming a step write to the tables dropped above, so these calls show
  // that they are back and usable, not just that the file opens.
  ASSERT_TRUE(service_->operator_count_task(role_id_, 10008).ok());
  EXPECT_EQ(day().points, 10);
  EXPECT_TRUE(claim(10001).ok());
}

}  // namespace
}  // namespace court::localservice::testing
