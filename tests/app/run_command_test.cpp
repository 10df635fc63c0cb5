// `court run` as a script writer meets it: shots a script takes, a zone board shot
// once it is filled, starting over, scripts that can not be read, and the last line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/client.h"
#include "app/run_command.h"
#include "app/run_script.h"
#include "modules/fashion/starting_outfit.h"
#include "modules/figure/shape_composition.h"
#include "platform/temp_folder.h"

namespace court::app {
namespace {

namespace fs = std::filesystem;

// A new player's steps from start-up to the main screen, typing nothing.
const std::string kToMain =
    "step 5000\n"
    "tap UserProtoView/Node/btn_ok\n"
    "tap LoginView/Node/node_not_login/btn_quick_login\n"
    "step 200\n"
    "tap CfmBox/Node/btn_cancel\n"
    "tap LoginView/Node/node_login/mid_node/btn_login\n"
    "step 200\n"
    "tap RoleCreateView/Node/node_name/btn_random\n"
    "tap RoleCreateView/Node/node_func/btn_enter\n"
    "step 200\n";
// The same device back at the zone strip: asked neither the agreement nor the offer again.
const std::string kBackToZone = "step 5000\n"
                                "tap LoginView/Node/node_not_login/btn_quick_login\n"
                                "step 200\n"
                                "tap LoginView/Node/node_login/mid_node/btn_login\n"
                                "step 200\n";

struct RunCommandTest : ::testing::Test {
  platform::testing::TempDir temp{"court_runcmd_"};
  RunOptions options;
  std::vector<std::string> out, err;
  // An in-process client on the same folders, for what a script can not reach.
  ManualClock clock{0, 86400 * 20000};
  std::unique_ptr<Client> client;
  std::unique_ptr<Runner> runner;

  void SetUp() override { apply_default_folders(options, temp.path()); }

  // Boots the in-process client and takes the built-in road to the main screen.
  void boot_to_main(uint64_t name_seed) {
    ClientSettings s;
    s.device_dir = options.device_dir;
    s.service_file = options.service_file;
    s.hash_cost = localservice::HashCost::lowest();
    s.name_seed = name_seed;
    auto c = Client::create(clock, s);
    ASSERT_TRUE(c.ok()) << c.error().format();
    client = std::move(c).value();
    out.clear();
    runner = std::make_unique<Runner>(*client, clock, [this](const std::string& l) { out.push_back(l); });
    ASSERT_TRUE(client->start().ok());
    ASSERT_TRUE(runner->run_default_road().ok());
    // The role has done the tutorial: its overlay would lie over the screens these tests drive.
    ASSERT_TRUE(client->service().operator_set_guides(client->entered_role()->id, {14, 35, 40, 41, 42}).ok());
    runner->step(100);
  }

  int run_script(const std::string& text) {
    fs::path script = temp.path() / "s.script";
    std::ofstream(script, std::ios::binary) << text;
    options.script_file = script.string();
    out.clear();
    err.clear();
    return run_client(options, [&](const std::string& l) { out.push_back(l); },
                      [&](const std::string& l) { err.push_back(l); });
  }
  std::vector<std::string> shots() const {
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(options.shots_dir)) files.push_back(e.path().filename().string());
    std::sort(files.begin(), files.end());
    return files;
  }
  bool said(std::string_view part) const {
    return std::any_of(out.begin(), out.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
  }
};

TEST_F(RunCommandTest, AShotStepWritesTheSceneAndTheBoardIsShotFilled) {
  options.shots_dir = (temp.path() / "shots").string();
  ASSERT_EQ(run_script("step 5000\n"
                       "tap UserProtoView/Node/btn_ok\n"
                       "tap LoginView/Node/node_not_login/btn_quick_login\n"
                       "step 200\n"
                       "tap CfmBox/Node/btn_cancel\n"
                       "shot logged_in\n"
                       "tap LoginView/Node/node_login/mid_node/img_select_zone\n"
                       "step 300\n"),
            0)
      << (err.empty() ? "" : err[0]);
  std::vector<std::string> files = shots();
  EXPECT_NE(std::find(files.begin(), files.end(), "07_logged_in.png"), files.end()) << ::testing::PrintToString(files);
  EXPECT_EQ(files.back(), "08_SelectZoneView.png");
  // The board's shot came after its zones: the zone lines precede the shot line.
  auto zone = std::find_if(out.begin(), out.end(), [](const std::string& l) { return l.starts_with("zone group"); });
  auto shot = std::find_if(out.begin(), out.end(), [](const std::string& l) { return l.ends_with("SelectZoneView.png"); });
  ASSERT_NE(zone, out.end());
  ASSERT_NE(shot, out.end());
  EXPECT_LT(zone, shot);
  EXPECT_EQ(out.back(), "court run: ended on SelectZoneView");
}

TEST_F(RunCommandTest, AShotWithoutShotsFailsAtItsLineAndStillSaysWhereItEnded) {
  EXPECT_EQ(run_script("step 16\nshot here\n"), 1);
  ASSERT_EQ(err.size(), 1u);
  EXPECT_EQ(err[0], options.script_file + ":2:1: error: shot here needs --shots DIR");
  EXPECT_EQ(out.back(), "court run: ended on LoginView");
}

TEST_F(RunCommandTest, ScriptsThatCanNotBeReadAreUsageErrors) {
  for (const std::string& file : {temp.path().string(), (temp.path() / "missing.script").string()}) {
    options.script_file = file;
    err.clear();
    EXPECT_EQ(run_client(options, [](const std::string&) {}, [&](const std::string& l) { err.push_back(l); }), 2)
        << file;
    ASSERT_EQ(err.size(), 1u);
    EXPECT_NE(err[0].find(file), std::string::npos) << err[0];
  }
  // An empty file is a script of no steps.
  EXPECT_EQ(run_script(""), 0);
}

TEST_F(RunCommandTest, FreshRemovesTheRunsStateAndNothingElse) {
  ASSERT_EQ(run_script("step 5000\ntap UserProtoView/Node/btn_ok\ntap LoginView/Node/node_not_login/btn_quick_login\nstep 200\n"), 0);
  fs::path keep = fs::path(options.device_dir) / "notes.txt";
  std::ofstream(keep) << "mine";
  std::vector<fs::path> state = run_state_files(options);
  ASSERT_TRUE(fs::exists(state[0])) << state[0];
  ASSERT_TRUE(fs::exists(options.service_file));
  options.fresh = true;
  ASSERT_EQ(run_script("step 16\n"), 0);
  EXPECT_TRUE(said("--fresh removes " + (fs::path(options.device_dir) / "device_storage.txt").string()));
  EXPECT_TRUE(said("--fresh removes " + options.service_file));
  EXPECT_TRUE(fs::exists(keep)) << "a file the run did not make stays";
  // The new run starts as a new device: no saved quick-login secret yet.
  options.fresh = false;
  ASSERT_EQ(run_script("step 5000\nexpect visible LoginView/Node/node_not_login/btn_quick_login\n"), 0);
}

}  // namespace
}  // namespace court::app

namespace court::app {
namespace {

TEST_F(RunCommandTest, RefusalsAndLockTextsFollowTheirTapOnce) {
  // A registration refused on the client's side: the refusal follows the tap.
  ASSERT_EQ(run_script("step 5000\n"
                       "tap UserProtoView/Node/btn_ok\n"
                       "tap LoginView/Node/node_not_login/btn_user_login\n"
                       "tap LoginView/Node/node_acct_login/btn_reg_acct\n"
                       "type LoginView/Node/node_acct_reg/img_reg_acct_name_bg/edit_box tester1\n"
                       "type LoginView/Node/node_acct_reg/img_reg_acct_psw_bg/edit_box 123\n"
                       "tap LoginView/Node/node_acct_reg/btn_reg_acct_cfm\n"),
            0);
  auto tap = std::find(out.begin(), out.end(), "tap LoginView/Node/node_acct_reg/btn_reg_acct_cfm");
  ASSERT_NE(tap, out.end());
  ASSERT_NE(tap + 1, out.end());
  EXPECT_EQ(*(tap + 1), "refused: 密码需6-20位");

  // The built-in road to the main screen, then a locked feature's button.
  boot_to_main(3);
  ASSERT_TRUE(runner->tap("MainUIView/Node/node_right_top/btn_courtyard").ok());
  size_t words = 0;
  for (const std::string& l : out) words += l.find("到达33级可开启庭院") != std::string::npos;
  EXPECT_EQ(words, 1u) << ::testing::PrintToString(out);
  EXPECT_TRUE(said("tap btn_courtyard: locked CourtyardUIView (feature 10015)"));
}

}  // namespace
}  // namespace court::app

namespace court::app {
namespace {

TEST_F(RunCommandTest, ServiceStepsDriveTheUnlockRoadFromTheServiceSide) {
  const std::string fashion = "MainUIView/Node/node_right_bottom/node_btn_bottom/btn_fashion";
  ASSERT_EQ(run_script(kToMain + "service level 2\nstep 1000\nexpect visible " + fashion + "\n"), 0)
      << (err.empty() ? "" : err[0]) << ::testing::PrintToString(out);
  // The notice, then the flight, then the button.
  auto line_of = [&](std::string_view part) {
    return std::find_if(out.begin(), out.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
  };
  auto notice = line_of("service level 2"), flies = line_of("feature 10001 opened: i18n_anniu1_shizhuang flies"),
       landed = line_of("feature 10001 flight landed: btn_fashion shown");
  ASSERT_NE(notice, out.end());
  ASSERT_NE(flies, out.end());
  ASSERT_NE(landed, out.end());
  EXPECT_LT(notice, flies);
  EXPECT_LT(flies, landed);

  // Before a zone is entered there is no role to change; a bad value fails the parse.
  EXPECT_EQ(run_script("service level 2\n"), 1);
  EXPECT_EQ(err[0], options.script_file + ":1:1: error: service level needs a role in a zone: enter one first");
  EXPECT_EQ(run_script("service guide x\n"), 2);
  EXPECT_EQ(err[0], options.script_file + ":1:15: error: service guide takes step numbers joined by commas");
}

}  // namespace
}  // namespace court::app

namespace court::app {
namespace {

TEST_F(RunCommandTest, AskStepsSendThroughTheVerbsFeaturesRegister) {
  // Before a zone is entered nothing is sent; an unknown verb names the ones there are.
  EXPECT_EQ(run_script("ask wardrobe\n"), 1);
  EXPECT_EQ(err[0], options.script_file + ":1:1: error: ask wardrobe needs a role in a zone: enter one first");
  EXPECT_EQ(run_script(kToMain + "ask step_up 10002\nexpect answer refused short_of_goods\nask nosuch\n"), 1)
      << ::testing::PrintToString(out);
  EXPECT_TRUE(said("ask step_up: refused short_of_goods"));
  ASSERT_FALSE(err.empty());
  EXPECT_NE(err[0].find("error: ask: no verb 'nosuch' ("), std::string::npos) << err[0];
  EXPECT_NE(err[0].find("reinforce, "), std::string::npos) << err[0];
  // Words that do not fit the verb fail the step before anything is sent.
  options.fresh = true;  // a new device again: the road of kToMain
  EXPECT_EQ(run_script(kToMain + "ask reinforce 10001 11005x0\n"), 1);
  EXPECT_NE(err[0].find("error: ask reinforce ITEM MATERIAL[xCOUNT] ...: '11005x0': the count takes 1 to 9999"),
            std::string::npos)
      << err[0];
}

TEST_F(RunCommandTest, AZoneUnderMaintenanceRefusesEntryInTheRegionsWords) {
  const std::string script =
      "step 5000\n"
      "tap UserProtoView/Node/btn_ok\n"
      "tap LoginView/Node/node_not_login/btn_quick_login\n"
      "step 200\n"
      "tap CfmBox/Node/btn_cancel\n"
      "tap LoginView/Node/node_login/mid_node/img_select_zone\n"
      "step 200\n"
      "tap SelectZoneView/Node/node_menu/group_1\n"
      "step 200\n"
      "tap SelectZoneView/Node/node_zone_list/zone_4/img_bg\n"
      "step 100\n"
      "tap LoginView/Node/node_login/mid_node/btn_login\n"
      "step 200\n";
  ASSERT_EQ(run_script(script), 0) << (err.empty() ? "" : err[0]);
  EXPECT_TRUE(said("message: 区服维护中"));
  EXPECT_EQ(out.back(), "court run: ended on LoginView");
  options.region = Region::zh_tw;
  options.fresh = true;
  ASSERT_EQ(run_script(script), 0) << (err.empty() ? "" : err[0]);
  EXPECT_TRUE(said("message: 區服維護中"));
}

}  // namespace
}  // namespace court::app

namespace court::app {
namespace {

TEST_F(RunCommandTest, TheClientOpensTheStoryScreenForItsCallers) {
  boot_to_main(5);
  Client& c = *client;

  std::vector<std::string> events;
  bool closed = false;
  component::story::StoryCallbacks cb;
  cb.event = [&](const std::string& e) { events.push_back(e); };
  cb.closed = [&](const component::story::StoryOutcome&) { closed = true; };
  auto view = c.open_story(std::nullopt, 10001, cb);
  ASSERT_TRUE(view.ok()) << view.error().format();
  EXPECT_NE(find_node(c.scene().root(), "StoryView"), nullptr);
  runner->step(100);
  EXPECT_EQ(c.sound().played(), std::vector<int32_t>{10003}) << "the contest's opening plays its sound";
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front(), "sound 10003");
  ASSERT_TRUE(runner->tap("StoryView/Node/btn_skip").ok());
  EXPECT_TRUE(closed);
  EXPECT_EQ(find_node(c.scene().root(), "StoryView"), nullptr);

  // A dialogue no source holds opens nothing.
  EXPECT_FALSE(c.open_story(std::nullopt, 99999, {}).ok());
}

}  // namespace
}  // namespace court::app

namespace court::app {
namespace {

TEST_F(RunCommandTest, ServiceStepsFeedTheDailyActivityAndAchievements) {
  ASSERT_EQ(run_script(kToMain +
                       "service level 10\nservice task 10008 2\nservice attrs {1,50000},{2,10}\n"
                       "service stars 15 150\nservice prompt 1\nstep 200\n"),
            0)
      << (err.empty() ? "" : err[0]) << ::testing::PrintToString(out);
  for (const char* line : {"service task 10008 2", "notice: daily state changed", "service attrs {1,50000},{2,10}",
                           "service stars 15 150", "notice: achievements changed", "service prompt 1",
                           "notice: join prompt 1"}) {
    EXPECT_NE(std::find(out.begin(), out.end(), line), out.end()) << line << ::testing::PrintToString(out);
  }
  // The guide through the router, as a jump: the challenge source is grey below level 32.
  ASSERT_EQ(run_script(kBackToZone +
                       "service level 20\nstep 100\nopen win_ExpGetView\n"
                       "expect grey ExpGetView/source_10001\nexpect visible ExpGetView/source_10000/img_recommend\n"),
            0)
      << (err.empty() ? "" : err[0]) << ::testing::PrintToString(out);
  EXPECT_NE(std::find(out.begin(), out.end(), "expect grey ExpGetView/source_10001: ok"), out.end());
  EXPECT_EQ(run_script(kBackToZone +
                       "open win_ExpGetView\nexpect grey ExpGetView/source_10000\n"),
            1);
  ASSERT_FALSE(err.empty());
  EXPECT_NE(err[0].find(":7:1: error: the node at ExpGetView/source_10000 is not grey"), std::string::npos) << err[0];
  EXPECT_EQ(run_script(kBackToZone +
                       "open win_ExpGetView\nexpect hidden ExpGetView/source_10000\n"),
            1);
  ASSERT_FALSE(err.empty());
  EXPECT_NE(err[0].find("is shown"), std::string::npos) << err[0];

  // A task the role's level does not offer is the service's refusal, at the step (the
  // role made above is entered again).
  EXPECT_EQ(run_script(kBackToZone + "service task 10002\n"), 1);
  ASSERT_FALSE(err.empty());
  EXPECT_NE(err[0].find(":6:1: error: task 10002 is offered from level 37"), std::string::npos) << err[0];
  struct Bad {
    const char* step;
    const char* says;
  };
  for (const Bad& b : {Bad{"service stars 15\n", ":1:17: error: service stars takes a chapter and a star count"},
                       Bad{"service task x\n", ":1:14: error: service task takes a task id and, optionally, a count"},
                       Bad{"service attrs {1}\n", ":1:15: error: service attrs takes an attribute list"},
                       Bad{"service prompt 1 2\n", ":1:18: error: unexpected words after the step"}}) {
    EXPECT_EQ(run_script(b.step), 2) << b.step;
    ASSERT_FALSE(err.empty());
    EXPECT_NE(err[0].find(b.says), std::string::npos) << err[0];
  }
}

}  // namespace
}  // namespace court::app

namespace court::app {
namespace {

TEST(RunAt, MomentsOfTheServicesZoneAreUnixSeconds) {
  struct Case {
    const char* text;
    std::optional<int64_t> seconds;
  };
  for (const Case& c : {Case{"2026-01-01 08:00", 1767225600}, Case{"2026-01-01 00:00", 1767225600 - 8 * 3600},
                        Case{"2024-02-29 12:30", 1709181000}, Case{"2026-02-29 12:30", std::nullopt},
                        Case{"2026-13-01 00:00", std::nullopt}, Case{"2026-01-01 24:00", std::nullopt},
                        Case{"2026-01-01", std::nullopt}, Case{"2026-01-01T08:00", std::nullopt}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(unix_seconds_at(c.text, 480), c.seconds);
  }
}

}  // namespace
}  // namespace court::app

namespace court::app {
namespace {

// The entered role's figures on the story screen and the operation-succeeded popup:
// the role in what it wears, the NPC from its pictures, walk-in and talking, and the
// run step that prints a figure.
TEST_F(RunCommandTest, StoryAndPopupShowTheRoleAsItIsDressed) {
  boot_to_main(5);
  Client& c = *client;
  // The tutorial's first step would lay its overlay over the story.
  if (find_node(c.scene().root(), "GuideView/Node/btn_skip")) {
    ASSERT_TRUE(runner->tap("GuideView/Node/btn_skip").ok());
  }
  ASSERT_TRUE(c.entered_role().has_value());
  const common::RoleLook look = c.role_look();
  EXPECT_EQ(look.sex, c.entered_role()->sex);
  EXPECT_EQ(look.worn, modules::fashion::starting_outfit(look.sex)) << "a new role wears the starting outfit";
  auto records = [](const engine::Node* holder) {
    std::set<int> out;
    const auto* parts = holder ? modules::figure::figure_in(*holder) : nullptr;
    if (parts) {
      for (const auto& p : parts->parts) out.insert(p.record);
    }
    return out;
  };

  auto view = c.open_story(std::nullopt, 10001, {});
  ASSERT_TRUE(view.ok()) << view.error().format();
  const std::string role_holder = "StoryView/Node/node_role/holder_role";
  const std::string npc_holder = "StoryView/Node/node_role/holder_npc";
  for (int i = 0; i < 40 && records(find_node(c.scene().root(), role_holder)).empty(); ++i) {
    runner->step(1000);
    if (records(find_node(c.scene().root(), role_holder)).empty()) {
      ASSERT_TRUE(runner->tap("StoryView/Node/node_scene/panel_tap").ok());
    }
  }
  const std::set<int> role = records(find_node(c.scene().root(), role_holder));
  ASSERT_FALSE(role.empty()) << "the role walked in; " << (out.empty() ? "" : out.back());
  EXPECT_TRUE(role.count(look.worn[3].second)) << "in its clothes";
  EXPECT_EQ(records(find_node(c.scene().root(), npc_holder)), std::set<int>{10005});
  runner->step(1000);
  engine::Node* role_figure = find_node(c.scene().root(), role_holder + "/figure_role_" + std::to_string(look.sex));
  ASSERT_NE(role_figure, nullptr);
  EXPECT_EQ(role_figure->scale_x(), component::story::StoryView::kFigureScale);
  EXPECT_NE(role_figure->child_by_name("talking"), nullptr) << "the role talks while its line shows";

  out.clear();
  auto steps = parse_script("figure " + role_holder + "\nfigure StoryView/Node\n", "s");
  ASSERT_TRUE(steps.ok());
  Status st = runner->run(*steps, "s");
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error().format(), "s:2:1: error: no figure in the holder at StoryView/Node");
  ASSERT_GE(out.size(), 2u);
  EXPECT_EQ(out[0], "figure " + role_holder + ":");
  // Depth, x, y, 16-bit, the clothes' first piece, its record and part type.
  const std::string clothes = " 0 16 role/clothes/" + std::to_string(look.sex) + "/" +
                              std::to_string(look.worn[3].second) + "/clothes_1.png " +
                              std::to_string(look.worn[3].second) + " 4";
  EXPECT_TRUE(std::any_of(out.begin(), out.end(), [&](const std::string& l) {
    return l.starts_with("  500 ") && l.ends_with(clothes);
  }));
  ASSERT_TRUE(runner->tap("StoryView/Node/btn_skip").ok());

  component::OptSucSpec spec;
  spec.op = component::OptOperation::facelift;
  spec.figure = c.role_look();
  ASSERT_TRUE(c.dialogs().operation_succeeded(spec).ok());
  runner->step(100);
  engine::Node* shape = find_node(c.scene().root(), "OptSucView/Node/node_shape");
  EXPECT_TRUE(records(shape).count(look.worn[3].second));
}

}  // namespace
}  // namespace court::app
