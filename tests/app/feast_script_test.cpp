// The feast's two `court run` scripts over one service file, as the README runs them:
// the host's device holds a banquet at 09:00, a guest's device joins it by the host's
// name five minutes later and acts; every `expect answer` matched.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/run_command.h"
#include "platform/temp_folder.h"

namespace court {
namespace {

// 2026-12-21 09:00 in the service's zone (UTC+8).
constexpr int64_t kMonday = 1797814800;

int run_device(const std::filesystem::path& root, const std::string& device, const std::string& script, bool road,
               int64_t at, std::vector<std::string>& out) {
  app::RunOptions options;
  app::apply_default_folders(options, root);
  options.device_dir = (root / device).string();
  options.service_file = (root / "service.db").string();
  options.script_file = (std::filesystem::path(COURT_SOURCE_DIR) / "tests/fixtures/feast" / script).string();
  options.road_then_script = road;
  options.start_unix_seconds = at;
  options.seed = 7;
  std::vector<std::string> err;
  const int status = app::run_client(options, [&](const std::string& l) { out.push_back(l); },
                                     [&](const std::string& l) { err.push_back(l); });
  if (status != 0 && !err.empty()) out.push_back("error: " + err[0]);
  return status;
}

TEST(FeastScripts, OneDeviceHoldsAndAnotherJoinsByNameAndActs) {
  platform::testing::TempDir temp{"court_feast_script_"};
  std::vector<std::string> host, guest;
  ASSERT_EQ(run_device(temp.path(), "host", "host.script", false, kMonday, host), 0)
      << ::testing::PrintToString(host);
  ASSERT_EQ(run_device(temp.path(), "guest", "guest.script", true, kMonday + 300, guest), 0)
      << ::testing::PrintToString(guest);
}

}  // namespace
}  // namespace court
