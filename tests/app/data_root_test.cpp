// The data root's order of choice: --root, COURT_ROOT, beside the binary, the source folder.
#include "app/data_root.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "base/source_root.h"
#include "platform/temp_folder.h"

namespace court::app {
namespace {

namespace fs = std::filesystem;

// Builds small folder trees in a temporary folder and passes find_data_root the option, the
// environment value and the binary's path as plain arguments, so the process's own environment is
// never changed. The first test checks which source wins, the second the exact message when a
// given folder can't serve. Both walk a table of cases whose text is printed when a row fails.
TEST(DataRoot, TakesTheFirstGivenRootInOrder) {
  platform::testing::TempDir temp{"court_root_"};
  const fs::path t = temp.path();
  // Two roots and an installed tree beside its binary; "plain" holds no res/.
  for (const char* dir : {"opt/res", "env/res", "prefix/share/court/res", "prefix/bin", "bare/bin", "plain"}) {
    fs::create_directories(t / dir);
  }
  // The cases hold env.c_str() as a bare pointer, so this string must outlive the table and stay
  // unchanged.
  const std::string opt = (t / "opt").string(), env = (t / "env").string();
  // Only the bin folders exist, not the binaries. From prefix/bin/court the expected root is
  // prefix/share/court; bare/ has no such tree, so its case ends at source_root().
  const fs::path installed_exe = t / "prefix" / "bin" / "court", bare_exe = t / "bare" / "bin" / "court";
  struct Case {
    const char* what;
    std::optional<std::string> option;
    const char* env;
    fs::path exe;
    fs::path root;
  };
  const Case cases[] = {
      {"the option wins", opt, env.c_str(), installed_exe, opt},
      {"then the environment", std::nullopt, env.c_str(), installed_exe, env},
      {"then the installed tree", std::nullopt, nullptr, installed_exe, t / "prefix" / "share" / "court"},
      {"an empty environment is unset", std::nullopt, "", installed_exe, t / "prefix" / "share" / "court"},
      {"then the source folder", std::nullopt, nullptr, bare_exe, source_root()},
      {"no binary known", std::nullopt, nullptr, fs::path(), source_root()},
  };
  for (const Case& c : cases) {
    auto root = find_data_root(c.option, c.env, c.exe);
    // Asserted, because the next line dereferences the result.
    ASSERT_TRUE(root.ok()) << c.what << ": " << root.error().message;
    EXPECT_EQ(*root, c.root) << c.what;
  }
}

TEST(DataRoot, AGivenFolderWithoutResIsAnError) {
  platform::testing::TempDir temp{"court_root_"};
  const std::string plain = temp.path().string(), missing = (temp.path() / "nowhere").string();
  struct Case {
    std::optional<std::string> option;
    const char* env;
    std::string message;
  };
  const Case cases[] = {
      {plain, nullptr, "--root '" + plain + "' is no data root (it holds no res/ folder)"},
      {missing, nullptr, "--root '" + missing + "' is no data root (it holds no res/ folder)"},
      {"", nullptr, "--root is empty"},
      {std::nullopt, plain.c_str(), "COURT_ROOT '" + plain + "' is no data root (it holds no res/ folder)"},
  };
  for (const Case& c : cases) {
    // With no binary path the first test still reached source_root(); here a bad given root must
    // fail instead of falling through to it. An empty option is an error too, while an empty
    // environment value counts as unset.
    auto root = find_data_root(c.option, c.env, fs::path());
    ASSERT_FALSE(root.ok()) << c.message;
    EXPECT_EQ(root.error().message, c.message);
  }
}

}  // namespace
}  // namespace court::app
