// The other festival games' `court run` script, as the README runs it (`--fresh
// --road --seed 7 --at "2026-12-21 09:00"`): every `expect answer` matched, and no
// eyesight token printed.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "app/run_command.h"
#include "platform/temp_folder.h"

namespace court {
namespace {

TEST(SmallGamesScript, EachGamePaysOnceAndTheEyesightGameIsCheckedByTheService) {
  platform::testing::TempDir temp{"court_small_games_script_"};
  app::RunOptions options;
  app::apply_default_folders(options, temp.path());
  options.script_file =
      (std::filesystem::path(COURT_SOURCE_DIR) / "tests/fixtures/small_games/small_games.script").string();
  options.road_then_script = true;
  options.start_unix_seconds = 1797814800;
  options.seed = 7;
  std::vector<std::string> out, err;
  ASSERT_EQ(app::run_client(options, [&](const std::string& l) { out.push_back(l); },
                            [&](const std::string& l) { err.push_back(l); }),
            0)
      << (err.empty() ? "" : err[0]) << ::testing::PrintToString(out);
  // The eyesight games' tokens (32 hex digits) stay with the manager: never printed.
  const std::regex token("[0-9a-f]{32}");
  for (const auto* lines : {&out, &err}) {
    for (const std::string& l : *lines) EXPECT_FALSE(std::regex_search(l, token)) << l;
  }
}

}  // namespace
}  // namespace court
