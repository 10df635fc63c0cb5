// The stage dungeons' script as `court run --fresh --road --seed 7 --at ... --script`
// runs it: a clear, a chest claimed once, an attempt bought, a fashion stage dressed,
// every answer as expected; and the fashion rankings of a day paid once, at the first
// request after its end, across runs over one service file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/run_command.h"
#include "platform/temp_folder.h"

namespace court::app {
namespace {

int run(const std::filesystem::path& script, const platform::testing::TempDir& temp, const char* at, bool road,
        std::vector<std::string>& out, std::vector<std::string>& err) {
  RunOptions options;
  apply_default_folders(options, temp.path());
  options.script_file = script.string();
  options.road_then_script = road;
  options.seed = 7;
  options.start_unix_seconds = unix_seconds_at(at, 8 * 60);
  return run_client(options, [&](const std::string& l) { out.push_back(l); },
                    [&](const std::string& l) { err.push_back(l); });
}

size_t count_of(const std::vector<std::string>& lines, const std::string& part) {
  return static_cast<size_t>(
      std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; }));
}

TEST(DungeonScript, ClearsClaimsBuysAnAttemptAndDressesAFashionStage) {
  platform::testing::TempDir temp{"court_dungeon_script_"};
  std::vector<std::string> out, err;
  ASSERT_EQ(run(std::filesystem::path(COURT_SOURCE_DIR) / "tests/fixtures/dungeon/stages.script", temp,
                "2026-12-21 09:00", true, out, err),
            0)
      << (err.empty() ? "" : err[0]) << ::testing::PrintToString(out);
  EXPECT_EQ(count_of(out, "expect answer: ok"), 12u) << ::testing::PrintToString(out);
  // The chest's rewards are shown.
  EXPECT_NE(std::find(out.begin(), out.end(), "screen ComItemGetView opened"), out.end());
}

TEST(DungeonScript, ABondStagesPlotsAndAFashionStagesTalksPlayOneAfterTheOther) {
  platform::testing::TempDir temp{"court_dungeon_plots_"};
  std::vector<std::string> out, err;
  ASSERT_EQ(run(std::filesystem::path(COURT_SOURCE_DIR) / "tests/fixtures/dungeon/plots.script", temp,
                "2026-12-21 09:00", true, out, err),
            0)
      << (err.empty() ? "" : err[0]) << ::testing::PrintToString(out);
  // Each second dialogue opens as the first closes: the screen stays up until its skip.
  EXPECT_EQ(count_of(out, "screen StoryView closed"), 2u) << ::testing::PrintToString(out);
  EXPECT_EQ(count_of(out, "expect visible StoryView/Node/btn_skip: ok"), 4u);
}

TEST(DungeonScript, ADaysRankingsArePaidOnceAtTheFirstRequestAfterItsEnd) {
  platform::testing::TempDir temp{"court_dungeon_days_"};
  const auto dress = temp.path() / "dress.script";
  std::ofstream(dress, std::ios::binary) << "service level 40\nask dungeon_dress 10001 10001,10002,10003,10004,10005\n"
                                            "expect answer ok subject 20201 score 2565 stars 1 gained 10000x3600 held 1 spent 1/1\n";
  const auto later = temp.path() / "later.script";
  std::ofstream(later, std::ios::binary) << "ask dungeon_rank best\nexpect answer ok own 1:2565 top 1:1:2565\n"
                                            "ask dungeon fashion\nstep 100\n";
  std::vector<std::string> out, err;
  ASSERT_EQ(run(dress, temp, "2026-12-21 23:59", true, out, err), 0) << (err.empty() ? "" : err[0])
                                                                      << ::testing::PrintToString(out);
  // The next day, twice over the same file: the first run is paid, the second not.
  for (int pass = 0; pass < 2; ++pass) {
    out.clear();
    err.clear();
    ASSERT_EQ(run(later, temp, "2026-12-22 00:05", true, out, err), 0)
        << (err.empty() ? "" : err[0]) << ::testing::PrintToString(out);
    EXPECT_EQ(count_of(out, "ranking paid"), pass == 0 ? 2u : 0u) << ::testing::PrintToString(out);
  }
}

}  // namespace
}  // namespace court::app
