// tools/check-layers: run on fixture trees, it passes a good tree and names the one
// wrong arrow of a bad tree by file, line and header.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/temp_folder.h"

namespace court::tools {
namespace {

namespace fs = std::filesystem;

const std::string kLayers = std::string(COURT_FIXTURES) + "/layers";

struct ScriptRun {
  int status;
  std::string output;
};

// Runs the script on a tree; the paths are ours, so quoting them is enough.
ScriptRun check_layers(const std::string& tree) {
  const std::string command = "'" + std::string(COURT_SOURCE_DIR) + "/tools/check-layers' '" + tree + "' 2>&1";
  ScriptRun run{-1, ""};
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return run;
  std::array<char, 4096> buf;
  while (size_t n = std::fread(buf.data(), 1, buf.size(), pipe)) run.output.append(buf.data(), n);
  const int raw = ::pclose(pipe);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return run;
}

TEST(CheckLayers, PassesTheGoodTreeAndNamesTheOneWrongArrowOfTheBadTree) {
  struct Case {
    const char* tree;
    int status;
    const char* output;
  };
  const Case cases[] = {
      {"good", 0, ""},
      // A feature including a screen that composes it, written indented inside an #if.
      {"bad", 1, "src/modules/shop/shop_rules.cpp:6: error: layer 'modules' may not include \"mainui/main_ui_view.h\"\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tree);
    ScriptRun run = check_layers(kLayers + "/" + c.tree);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.output, c.output);
  }
}

// The good tree with one file added: each rule of the tests' and tools' folders.
TEST(CheckLayers, HoldsTestsAndToolsToWhatTheirTargetsLink) {
  struct Case {
    const char* file;
    const char* text;
    const char* output;  // empty: the tree still passes
  };
  const Case cases[] = {
      {"tests/common/words_test.cpp", "#include \"i18n/words.h\"\n",
       "tests/common/words_test.cpp:1: error: tests/common may not include \"i18n/words.h\"\n"},
      {"tests/i18n/words_test.cpp", "#include \"i18n/words.h\"\n#include \"common/table.h\"\n", ""},
      // A shared helper becomes part of each test that includes it.
      {"tests/common/shipped_test.cpp", "#include \"app/shipped.h\"\n",
       "tests/app/shipped.h:3: error: tests/common may not include \"i18n/words.h\" "
       "(this test helper is included by tests/common/shipped_test.cpp:1)\n"},
      {"tests/login/client_test.cpp", "#include \"app/client.h\"\n",
       "tests/login/client_test.cpp:1: error: tests/login may not include \"app/client.h\"\n"},
      {"tests/localservice/login_test.cpp", "#include \"login/login_view.h\"\n",
       "tests/localservice/login_test.cpp:1: error: tests/localservice may not include \"login/login_view.h\"\n"},
      {"tests/modules/screen_test.cpp", "#if 1\n  #include \"mainui/main_ui_view.h\"\n#endif\n",
       "tests/modules/screen_test.cpp:2: error: tests/modules may not include \"mainui/main_ui_view.h\"\n"},
      {"tests/data/client_test.cpp", "#include \"app/client.h\"\n", ""},
      {"src/modules/bag/bag.cpp", "# include \"modules/shop/shop_rules.h\"\n",
       "src/modules/bag/bag.cpp:1: error: feature 'bag' may not include another feature's "
       "\"modules/shop/shop_rules.h\"\n"},
      {"src/mainui/login_link.h", "#include \"login/login_view.h\"\n",
       "src/mainui/login_link.h:1: error: layer 'mainui' may not include \"login/login_view.h\"\n"},
      {"tools/other/main.cpp", "#include \"app/client.h\"\n",
       "tools/other/main.cpp:1: error: no layer rule for tools/other/ (give it one in tools/check-layers)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    platform::testing::TempDir tree("court_layers_");
    fs::copy(kLayers + "/good", tree.path(), fs::copy_options::recursive);
    tree.write(c.file, c.text);
    ScriptRun run = check_layers(tree.path().string());
    EXPECT_EQ(run.status, *c.output ? 1 : 0);
    EXPECT_EQ(run.output, c.output);
  }
}

}  // namespace
}  // namespace court::tools
