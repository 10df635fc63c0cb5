// The calendar, the join prompts and the task screen over the whole client and the
// local service: running marks by the service's clock, grey rows, go, the prompt
// queue, claims with their popup, refusals in words, and a new day.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "app/main_screen_fixture.h"
#include "engine/widgets.h"

namespace court::app {
namespace {

struct ActivityScreensTest : testing::MainScreenTest {
  // A new player on the main screen at a moment of the service's zone (+8).
  void boot(const char* at) {
    auto start = unix_seconds_at(at, 480);
    ASSERT_TRUE(start) << at;
    boot_to_main(*start);
  }
  bool grey(const std::string& path) {
    engine::Node* n = node(path);
    return n && !n->enabled_in_tree();
  }
  void set_level(int level) {
    ASSERT_TRUE(client->service().operator_set_level(role_id(), level).ok());
    runner->step(100);
  }
};

TEST_F(ActivityScreensTest, TheCalendarMarksWhatRunsByTheServicesClockAndGreysWhatTheLevelCanNotJoin) {
  boot("2026-01-04 20:05");  // a Sunday
  ASSERT_EQ(client->router().open("ActivityLimitView").kind, common::RouteKind::opened);
  runner->step(100);
  const std::string v = "ActivityLimitView/";
  EXPECT_TRUE(shown(v + "WindowFrame")) << "the view stands in the window frame";
  EXPECT_EQ(text(v + "entry_1/txt_title"), "权贵之争");
  EXPECT_EQ(text(v + "entry_7/txt_time"), "每周一、五|12:00-20:00");
  EXPECT_EQ(text(v + "entry_3/txt_desc"), "派系影响、帮贡、阅历");
  struct Row {
    int id;
    bool running;
    bool grey;  // at level 1
    bool go;
  };
  for (const Row& r : {Row{1, false, false, true}, Row{2, false, false, false}, Row{3, true, false, true},
                       Row{4, false, true, false}, Row{5, false, true, true}, Row{6, false, true, true},
                       Row{7, false, true, true}}) {
    SCOPED_TRACE(r.id);
    const std::string row = v + "entry_" + std::to_string(r.id);
    ASSERT_NE(node(row), nullptr);
    EXPECT_EQ(shown(row + "/img_running"), r.running);
    EXPECT_EQ(grey(row), r.grey);
    EXPECT_EQ(node(row + "/btn_go") != nullptr, r.go);
  }
  // Go on a grey row leads nowhere.
  ASSERT_TRUE(runner->tap(v + "entry_5/btn_go").ok());
  EXPECT_EQ(node("HourseRaceTeamView"), nullptr);
  // 20:15 is outside entry 3's window; the marks follow within a minute.
  clock->advance_ms(10 * 60 * 1000);
  runner->step(60 * 1000);
  EXPECT_FALSE(shown(v + "entry_3/img_running"));
  // From level 30 entry 4 opens to the role.
  set_level(30);
  runner->step(60 * 1000);
  EXPECT_FALSE(grey(v + "entry_4"));
  EXPECT_TRUE(grey(v + "entry_5"));
}

TEST_F(ActivityScreensTest, EntrySevenRunsByItsWindowNotItsScheduleText) {
  boot("2026-01-05 12:00");  // a Monday
  ASSERT_EQ(client->router().open("ActivityLimitView").kind, common::RouteKind::opened);
  runner->step(100);
  EXPECT_FALSE(shown("ActivityLimitView/entry_7/img_running"));
  clock->advance_ms(6 * 3600 * 1000);
  runner->step(60 * 1000);
  EXPECT_TRUE(shown("ActivityLimitView/entry_7/img_running"));
}

TEST_F(ActivityScreensTest, PromptsAskOneAtATimeAndGoWhereTheySay) {
  boot("2026-01-06 09:00");  // a Tuesday, no window open
  set_level(64);
  ASSERT_TRUE(client->service().operator_send_prompt(role_id(), 1).ok());
  ASSERT_TRUE(client->service().operator_send_prompt(role_id(), 7).ok());
  runner->step(100);
  EXPECT_TRUE(said("join prompt 1 shown")) << ::testing::PrintToString(out);
  EXPECT_TRUE(said("join prompt 7 queued"));
  EXPECT_EQ(text("CfmBox/Node/txt_title"), "官品考核");
  EXPECT_NE(text("CfmBox/Node/txt_content").find("从三品到正一品"), std::string::npos);
  auto* img = node("CfmBox/Node/img_activity");
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->as<engine::GUIImage>()->frame(), "activity_apply_img_10000");
  EXPECT_EQ(client->activity().prompts_waiting(), 1u);

  // Cancel: nothing opens; the next prompt asks on the next tick.
  ASSERT_TRUE(runner->tap("CfmBox/Node/btn_cancel").ok());
  runner->step(100);
  EXPECT_EQ(text("CfmBox/Node/txt_title"), "华服大赛");
  EXPECT_EQ(node("CfmBox/Node/img_activity")->as<engine::GUIImage>()->frame(), "activity_apply_img_10003");
  // OK on prompt 7 takes the road of "fashionContests", the contest's final.
  const common::RouteDecision final_road = client->router().decide("fashionContests");
  ASSERT_TRUE(runner->tap("CfmBox/Node/btn_ok").ok());
  runner->step(100);
  EXPECT_EQ(node("CfmBox"), nullptr);
  if (final_road.kind == common::RouteKind::opened) {
    EXPECT_NE(node(final_road.view_class), nullptr) << final_road.view_class;
  } else {
    EXPECT_EQ(client->last_message(), final_road.text);
  }

  // A prompt by window id, as a jump would open it; an id that names none opens nothing.
  EXPECT_EQ(client->router().open("win_ActivityApplyView_4").kind, common::RouteKind::opened);
  runner->step(100);
  EXPECT_EQ(text("CfmBox/Node/txt_title"), "围场竞速");
  ASSERT_TRUE(runner->tap("CfmBox/Node/btn_close").ok());
  runner->step(100);
  for (const char* bad : {"win_ActivityApplyView_99", "win_ActivityApplyView_x", "ActivityApplyView"}) {
    EXPECT_EQ(client->router().open(bad).kind, common::RouteKind::failed) << bad;
  }
  EXPECT_EQ(node("CfmBox"), nullptr);

  // A prompt above the role's level is dropped by the client too (prompt 5: 65).
  out.clear();
  client->activity().prompt(5);
  runner->step(100);
  EXPECT_TRUE(said("join prompt 5 dropped: level 64 below 65")) << ::testing::PrintToString(out);
  EXPECT_EQ(node("CfmBox"), nullptr);
}

TEST_F(ActivityScreensTest, ARoleEnteringDuringAWindowIsAskedOverTheMainScreen) {
  auto asked_over_the_main_screen = [this] {
    runner->step(100);
    const auto& screens = client->scene().root().children();
    ASSERT_FALSE(screens.empty());
    EXPECT_EQ(text("CfmBox/Node/txt_title"), "猜灯谜");
    auto mainui = std::find_if(screens.begin(), screens.end(), [](const auto& c) { return c->name() == "MainUIView"; });
    auto box = std::find_if(screens.begin(), screens.end(), [](const auto& c) { return c->name() == "CfmBox"; });
    ASSERT_NE(box, screens.end());
    EXPECT_LT(mainui, box) << "the prompt stands over the main screen";
  };
  {
    SCOPED_TRACE("created during entry 2's window, 12:30-13:00");
    boot("2026-01-06 12:35");
    asked_over_the_main_screen();
  }
  client.reset();
  {
    SCOPED_TRACE("the same device and service file: the role enters again");
    boot("2026-01-06 12:40");
    asked_over_the_main_screen();
  }
}

TEST_F(ActivityScreensTest, TheTaskScreenClaimsChestsStepsAndTiersAsTheServiceDecides) {
  boot("2026-01-06 23:50");
  set_level(40);
  for (int uid : {10006, 10007}) ASSERT_TRUE(client->service().operator_count_task(role_id(), uid).ok());
  runner->step(100);
  ASSERT_EQ(client->router().open("win_TaskView_daily").kind, common::RouteKind::opened);
  runner->step(100);
  const std::string d = "TaskView/node_daily/";
  EXPECT_TRUE(shown("TaskView/node_daily"));
  EXPECT_FALSE(shown("TaskView/node_achievement"));
  EXPECT_EQ(text(d + "txt_points"), "活跃度：60");
  EXPECT_EQ(text(d + "task_10006/txt_progress"), "1/1");
  EXPECT_EQ(text(d + "task_10001/txt_progress"), "0/1");
  EXPECT_EQ(text(d + "task_10004/txt_value"), "20");
  EXPECT_EQ(node(d + "task_23007"), nullptr) << "a mentorship task is not a daily one";
  EXPECT_FALSE(grey(d + "chest_60/btn_claim"));
  EXPECT_TRUE(grey(d + "chest_150/btn_claim"));

  // Two taps before the answer: the first claim credits, the second is refused.
  ASSERT_TRUE(runner->tap(d + "chest_60/btn_claim").ok());
  ASSERT_TRUE(runner->tap(d + "chest_60/btn_claim").ok());
  runner->step(100);
  EXPECT_TRUE(said("claimed chest 60: {10001,5}")) << ::testing::PrintToString(out);
  EXPECT_TRUE(said("claim chest 60 refused: already_claimed"));
  EXPECT_TRUE(said("message: 已经领取过了"));
  EXPECT_TRUE(shown("ComItemGetView"));
  EXPECT_TRUE(grey(d + "chest_60/btn_claim"));
  EXPECT_EQ(text(d + "chest_60/btn_claim"), "已领取");
  ASSERT_TRUE(runner->tap("ComItemGetView/Node/node_mid/btn_ok").ok());

  // The achievement tab: each series at its first unclaimed step.
  ASSERT_TRUE(runner->tap("TaskView/btn_tab_achievement").ok());
  const std::string a = "TaskView/node_achievement/";
  EXPECT_FALSE(shown("TaskView/node_daily"));
  EXPECT_TRUE(shown("TaskView/node_achievement"));
  EXPECT_EQ(text(a + "achievement_10001/txt_desc"), "等级达到15/15");
  EXPECT_FALSE(grey(a + "achievement_10001/btn_claim"));
  EXPECT_EQ(node(a + "achievement_10001/btn_go"), nullptr) << "the empty jump offers no go";
  EXPECT_EQ(text(a + "achievement_10011/txt_desc"), "主角战力达到0/10000");
  EXPECT_TRUE(grey(a + "achievement_10011/btn_claim"));
  EXPECT_EQ(text(a + "achievement_10432/txt_desc"), "满星通关第15章副本");
  EXPECT_NE(node(a + "achievement_10432/btn_go"), nullptr);
  EXPECT_TRUE(grey(a + "tier_1001/btn_claim"));

  // A later step before the earlier one is refused in words.
  out.clear();
  client->achievements().claim_achievement(10003);
  runner->step(100);
  EXPECT_TRUE(said("claim achievement 10003 refused: earlier_step_unclaimed")) << ::testing::PrintToString(out);
  EXPECT_EQ(client->last_message(), "请先领前一步");

  ASSERT_TRUE(runner->tap(a + "achievement_10001/btn_claim").ok());
  runner->step(100);
  EXPECT_TRUE(said("claimed achievement 10001: {51017,1}")) << ::testing::PrintToString(out);
  EXPECT_TRUE(shown("ComItemGetView"));
  EXPECT_EQ(node(a + "achievement_10001"), nullptr);
  EXPECT_EQ(text(a + "achievement_10002/txt_desc"), "等级达到25/25");
  EXPECT_EQ(text(a + "txt_points"), "成就点：5");
  ASSERT_TRUE(runner->tap("ComItemGetView/Node/node_mid/btn_ok").ok());
  // The level series shows the level in place of "%d", capped at the step's count.
  for (auto [level, shown, open] : {std::tuple{20, "等级达到20/25", false}, std::tuple{25, "等级达到25/25", true},
                                    std::tuple{40, "等级达到25/25", true}}) {
    SCOPED_TRACE(level);
    out.clear();
    set_level(level);
    // The service's notice brings the new progress: asked once, not again on the level.
    EXPECT_EQ(std::count_if(out.begin(), out.end(), [](const std::string& l) { return l.starts_with("achievements: "); }),
              1)
        << ::testing::PrintToString(out);
    EXPECT_EQ(text(a + "achievement_10002/txt_desc"), shown);
    EXPECT_EQ(grey(a + "achievement_10002/btn_claim"), !open);
  }

  // 00:00 of the service's zone: a new day, its points and chests start again.
  clock->advance_ms(11 * 60 * 1000);
  runner->step(61 * 1000);
  EXPECT_EQ(text(d + "txt_points"), "活跃度：0");
  EXPECT_TRUE(grey(d + "chest_60/btn_claim"));
  EXPECT_EQ(text(d + "chest_60/btn_claim"), "领 取");
}

TEST_F(ActivityScreensTest, TheLevelSeriesClaimedInOrderOpensTheFirstTier) {
  boot("2026-01-06 09:00");
  set_level(100);
  ASSERT_EQ(client->router().open("win_TaskView_achievement").kind, common::RouteKind::opened);
  runner->step(100);
  const std::string a = "TaskView/node_achievement/";
  EXPECT_TRUE(shown("TaskView/node_achievement"));
  // Steps 1 to 10, one claim at a time: 115 points.
  for (int id = 10001; id <= 10010; ++id) {
    SCOPED_TRACE(id);
    ASSERT_TRUE(runner->tap(a + "achievement_" + std::to_string(id) + "/btn_claim").ok());
    runner->step(100);
    if (auto* ok = node("ComItemGetView/Node/node_mid/btn_ok")) {
      ASSERT_TRUE(runner->tap(node_path(*ok)).ok());
    }
  }
  EXPECT_EQ(node(a + "achievement_10010"), nullptr) << "a series claimed to its end shows no row";
  EXPECT_EQ(text(a + "txt_points"), "成就点：115");
  EXPECT_FALSE(grey(a + "tier_1001/btn_claim"));
  EXPECT_TRUE(grey(a + "tier_1002/btn_claim"));
  out.clear();
  ASSERT_TRUE(runner->tap(a + "tier_1001/btn_claim").ok());
  ASSERT_TRUE(runner->tap(a + "tier_1001/btn_claim").ok());
  runner->step(100);
  EXPECT_TRUE(said("claimed tier 1001: {60020,1},{51016,10},{51004,10}")) << ::testing::PrintToString(out);
  EXPECT_TRUE(said("claim tier 1001 refused: already_claimed"));
  EXPECT_TRUE(grey(a + "tier_1001/btn_claim"));
  EXPECT_EQ(text(a + "tier_1001/btn_claim"), "已领取");
}

}  // namespace
}  // namespace court::app

namespace court::app {
namespace {

// The README's claims script, as `court run --road --at ... --script` runs it.
TEST(ActivityClaimsScript, ClaimsAChestAndAStepAndSeesTheSecondClaimRefused) {
  platform::testing::TempDir temp{"court_claims_"};
  RunOptions options;
  apply_default_folders(options, temp.path());
  options.script_file = (std::filesystem::path(COURT_SOURCE_DIR) / "tests/fixtures/activity/claims.script").string();
  options.road_then_script = true;
  options.start_unix_seconds = unix_seconds_at("2026-01-06 23:50", 480);
  std::vector<std::string> out, err;
  ASSERT_EQ(run_client(options, [&](const std::string& l) { out.push_back(l); },
                       [&](const std::string& l) { err.push_back(l); }),
            0)
      << (err.empty() ? "" : err[0]) << ::testing::PrintToString(out);
  // In this order: the claim, its credit, the refused repeat in words, the step.
  std::vector<std::string> want = {"claim chest 60",
                                   "claim chest 60",
                                   "claimed chest 60: {10001,5}",
                                   "claim chest 60 refused: already_claimed",
                                   "message: 已经领取过了",
                                   "claim achievement 10001",
                                   "claimed achievement 10001: {51017,1}"};
  auto at = out.begin();
  for (const std::string& line : want) {
    at = std::find(at, out.end(), line);
    ASSERT_NE(at, out.end()) << line << ::testing::PrintToString(out);
    ++at;
  }
}

}  // namespace
}  // namespace court::app
