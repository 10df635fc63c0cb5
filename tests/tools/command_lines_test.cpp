// The command as a user meets it: command lines with their exit codes and a line of
// their output, and every command line the README shows.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A folder of the test's own, with the source tree's data beside it so relative
// paths of the README work; removed at the end.
struct Sandbox {
  fs::path dir = fs::temp_directory_path() / ("court_cli_" + std::to_string(::getpid()));
  Sandbox() {
    fs::create_directories(dir / "cache");
    for (const char* part : {"res", "src", "tests"}) fs::create_directory_symlink(fs::path(COURT_SOURCE_DIR) / part, dir / part);
  }
  ~Sandbox() { fs::remove_all(dir); }
};

struct Ran {
  int status = -1;
  std::string output;  // stdout and stderr together
};

// Runs `court ARGS` (ARGS as a shell would split them) inside the sandbox.
Ran run(const Sandbox& box, const std::string& args) {
  std::string cmd = "cd '" + box.dir.string() + "' && XDG_CACHE_HOME='" + (box.dir / "cache").string() + "' '" +
                    COURT_BINARY + "' " + args + " 2>&1";
  Ran r;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf;
  size_t n = 0;
  while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
  int st = ::pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

size_t count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(CommandLines, ExitCodesAndWhatTheySay) {
  Sandbox box;
  struct Case {
    std::string args;
    int status;
    std::string says;
  };
  const std::string bad_region = "error: unknown region 'zh_xx' (expected zh_cn or zh_tw)";
  const std::vector<Case> cases = {
      {"--help", 0, "commands:"},
      {"help", 0, "  check    "},
      {"-h", 0, "'court COMMAND --help'"},
      {"", 2, "usage: court COMMAND"},
      {"nosuch", 2, "error: unknown command 'nosuch'"},
      {"help table", 0, "usage: court table NAME"},
      {"run --help", 0, "--fresh"},
      {"check --help", 0, "exit status: 0 no faults"},
      {"table --help", 0, "--key K"},
      {"layout -h", 0, "MODULE: res/ui/<folder>/<name>"},
      {"open --help", 0, "--region zh_cn|zh_tw"},
      {"power --help", 0, "usage: court power"},
      {"shader --help", 0, "UI_OutLine"},
      {"table activate_base --nope", 2, "error: unknown option --nope (see court table --help)"},
      {"table activate_base --region zh_xx", 2, bad_region},
      {"open win_HeroView --region=zh_xx", 2, bad_region},
      {"power \"{1,10}\" --region=zh_xx", 2, bad_region},
      {"run --region zh_xx", 2, bad_region},
      {"layout res/ui/login/login --region=zh_xx", 2, bad_region},
      {"table nickname_name_part --key=1", 0, "1\t1\t李"},
      {"table activate_base --key 10001", 1, "is a list table; --key needs a keyed table"},
      {"table activate_base --key", 2, "error: option --key needs a value (K)"},
      {"open win_HeroView --level 5 --region zh_tw", 0, "locked HeroView (feature 10002)"},
      {"layout res/ui/login/login.layout", 0, "GUIButton btn_quick_login"},
      {"layout ./res/ui/login/login.layout --region zh_tw", 0, "GUIButton btn_quick_login"},
      {"shader UI_Gray --png gray.png", 0, "note: uniform gray_val was not given and is 0"},
      {"shader UI_Gray --png=gray.png --uniform gray_val=1", 0, "wrote gray.png"},
      {"check --data /nonexistent", 1, "/nonexistent"},
      {"run --script res", 2, "is a folder, not a file"},
      {"run --script no_such_script", 2, "there is no script no_such_script"},
  };
  for (const Case& c : cases) {
    Ran r = run(box, c.args);
    EXPECT_EQ(r.status, c.status) << "court " << c.args << "\n" << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << "court " << c.args << "\n" << r.output;
  }
  // The shader note names only what was left out.
  EXPECT_EQ(run(box, "shader UI_Gray --png gray.png --uniform gray_val=1").output.find("note:"), std::string::npos);
  // A folder that can not be read is said once, not once per check.
  EXPECT_EQ(count(run(box, "check --data /nonexistent").output, "/nonexistent"), 1u);
}

// Every `build/court ...` line of the README's examples runs as written.
TEST(CommandLines, EveryReadmeExampleRuns) {
  Sandbox box;
  std::ifstream readme(fs::path(COURT_SOURCE_DIR) / "README.md");
  ASSERT_TRUE(readme) << "README.md";
  std::string line;
  int examples = 0;
  while (std::getline(readme, line)) {
    const std::string lead = "    build/court ";
    if (line.rfind(lead, 0) != 0) continue;
    std::string args = line.substr(lead.size());
    if (size_t hash = args.find("  #"); hash != std::string::npos) args.resize(hash);
    ++examples;
    Ran r = run(box, args);
    EXPECT_EQ(r.status, 0) << "README: build/court " << args << "\n" << r.output;
  }
  EXPECT_GT(examples, 0) << "the README shows no command line";
}

}  // namespace
