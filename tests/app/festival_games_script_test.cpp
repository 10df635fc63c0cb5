// The festival games' `court run` script, as the README runs it (`--fresh --road --seed 7
// --at "2026-12-21 09:00"`): every `expect answer` matched, and the climb ranking paid
// once, as a notice, after its run ended.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/run_command.h"
#include "platform/temp_folder.h"

namespace court {
namespace {

TEST(FestivalGamesScript, FlipsResetsClimbsClaimsAndPaysTheClimbRankingOnce) {
  platform::testing::TempDir temp{"court_festival_games_script_"};
  app::RunOptions options;
  app::apply_default_folders(options, temp.path());
  options.script_file =
      (std::filesystem::path(COURT_SOURCE_DIR) / "tests/fixtures/festival_games/festival_games.script").string();
  options.road_then_script = true;
  options.seed = 7;
  options.start_unix_seconds = 1797814800;
  std::vector<std::string> out, err;
  ASSERT_EQ(app::run_client(options, [&](const std::string& l) { out.push_back(l); },
                            [&](const std::string& l) { err.push_back(l); }),
            0)
      << (err.empty() ? "" : err[0]) << ::testing::PrintToString(out);
  const auto paid = std::count_if(out.begin(), out.end(), [](const std::string& l) {
    return l.find("notice: climb ranking paid rank 11") != std::string::npos;
  });
  EXPECT_EQ(paid, 1) << ::testing::PrintToString(out);
}

}  // namespace
}  // namespace court
