// The festival dungeon's, shops' and making's `court run` script, as the README runs it
// (`--fresh --road --at "2026-12-21 09:00"`): every `expect answer` matched.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/run_command.h"
#include "platform/temp_folder.h"

namespace court {
namespace {

TEST(FestivalScript, TheDungeonTheShopsAndMakingAnswerAsExpected) {
  platform::testing::TempDir temp{"court_festival_script_"};
  app::RunOptions options;
  app::apply_default_folders(options, temp.path());
  options.script_file = (std::filesystem::path(COURT_SOURCE_DIR) / "tests/fixtures/festival/festival.script").string();
  options.road_then_script = true;
  options.start_unix_seconds = 1797814800;
  std::vector<std::string> out, err;
  ASSERT_EQ(app::run_client(options, [&](const std::string& l) { out.push_back(l); },
                            [&](const std::string& l) { err.push_back(l); }),
            0)
      << (err.empty() ? "" : err[0]) << ::testing::PrintToString(out);
}

}  // namespace
}  // namespace court
