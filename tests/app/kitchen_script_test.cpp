// The kitchen's script as `court run --fresh --road --seed 7 --script` runs it: every
// answer it expects matched and the dish shown in the items popup; an operator step
// whose words do not fit fails when the script is read.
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

int run(const std::filesystem::path& script, const platform::testing::TempDir& temp, std::vector<std::string>& out,
        std::vector<std::string>& err) {
  RunOptions options;
  apply_default_folders(options, temp.path());
  options.script_file = script.string();
  options.road_then_script = true;
  options.seed = 7;
  return run_client(options, [&](const std::string& l) { out.push_back(l); },
                    [&](const std::string& l) { err.push_back(l); });
}

TEST(KitchenScript, CooksARecipeWithItsExtraQuestionNamesItAndFeedsAHero) {
  platform::testing::TempDir temp{"court_kitchen_script_"};
  std::vector<std::string> out, err;
  ASSERT_EQ(run(std::filesystem::path(COURT_SOURCE_DIR) / "tests/fixtures/kitchen/cook.script", temp, out, err), 0)
      << (err.empty() ? "" : err[0]) << ::testing::PrintToString(out);
  EXPECT_NE(std::find(out.begin(), out.end(), "service cooked 10002 2"), out.end()) << ::testing::PrintToString(out);
}

TEST(KitchenScript, AnOperatorStepThatDoesNotFitFailsBeforeAnythingRuns) {
  platform::testing::TempDir temp{"court_kitchen_words_"};
  const auto script = temp.path() / "s.script";
  std::ofstream(script, std::ios::binary) << "service level 50\nservice cooked 10001 6\n";
  std::vector<std::string> out, err;
  EXPECT_EQ(run(script, temp, out, err), 2);
  ASSERT_FALSE(err.empty());
  EXPECT_EQ(err[0], script.string() + ":2:9: error: service cooked takes a recipe id and a grade 1-5");
  EXPECT_TRUE(out.empty()) << ::testing::PrintToString(out);
}

}  // namespace
}  // namespace court::app
