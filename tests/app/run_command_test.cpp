// `court run` as a script writer meets it: shots a script takes, a zone board shot
// once it is filled, starting over, scripts that can not be read, and the last line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/run_command.h"
#include "app/run_script.h"
#include "platform/temp_folder.h"

namespace court::app {
namespace {

namespace fs = std::filesystem;

struct RunCommandTest : ::testing::Test {
  platform::testing::TempDir temp{"court_runcmd_"};
  RunOptions options;
  std::vector<std::string> out, err;

  void SetUp() override { apply_default_folders(options, temp.path()); }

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
                       "tap LoginView/Node/node_not_login/btn_quick_login\n"
                       "step 200\n"
                       "shot logged_in\n"
                       "tap LoginView/Node/node_login/mid_node/img_select_zone\n"
                       "step 300\n"),
            0)
      << (err.empty() ? "" : err[0]);
  std::vector<std::string> files = shots();
  EXPECT_NE(std::find(files.begin(), files.end(), "05_logged_in.png"), files.end()) << ::testing::PrintToString(files);
  EXPECT_EQ(files.back(), "06_SelectZoneView.png");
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
  ASSERT_EQ(run_script("step 5000\ntap LoginView/Node/node_not_login/btn_quick_login\nstep 200\n"), 0);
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
