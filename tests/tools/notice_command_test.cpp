// `court notice`: the staff's notices and agreement, what it refuses (stored nothing)
// and where it says the fault is.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tools/run_shell.h"

namespace {

namespace fs = std::filesystem;

// Runs the real binary through a shell against a scratch directory. Commands within one test share
// state through s.db on disk, so their order matters.
class NoticeCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir_);
    write("body.txt", "今晚22点维护。\n预计两小时。\n");
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The temporary stream closes at the end of the statement, so the bytes are on disk before a
  // later run() reads them. Binary mode keeps newlines and broken UTF-8 exactly as given.
  void write(const std::string& name, const std::string& bytes) { std::ofstream(dir_ / name, std::ios::binary) << bytes; }

  court::testing::Ran run(const std::string& args) {
    // The cd lets body files and s.db be named relatively, so diagnostics can be matched from the
    // bare file name. args is raw shell text: '' passes an empty argument.
    return court::testing::run_shell("cd '" + dir_.string() + "' && '" + COURT_BINARY + "' notice " + args +
                                     " --service s.db");
  }

  // The process id keeps parallel test processes apart; tests in one process reuse the path,
  // relying on TearDown to empty it.
  fs::path dir_ = fs::temp_directory_path() / ("court_notice_" + std::to_string(::getpid()));
};

TEST_F(NoticeCommand, AddListRemove) {
  EXPECT_EQ(run("list").output, "no notices\n");
  auto a = run("add --title 维护公告 --signer 运营团队 --body body.txt --date 2026-12-20");
  EXPECT_EQ(a.status, 0) << a.output;
  EXPECT_EQ(run("add --title 新区开启 --signer 运营团队 --body body.txt --date 2026-12-26").status, 0);
  auto list = run("list");
  // Id 2 also has the later date, so this order fits sorting by either.
  EXPECT_EQ(list.output, "2  2026-12-26  运营团队  新区开启\n1  2026-12-20  运营团队  维护公告\n");
  EXPECT_EQ(run("remove 1").status, 0);
  auto again = run("remove 1");
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.output.find("no notice with id 1"), std::string::npos);
  EXPECT_EQ(run("agreement 2 --body body.txt --region zh_tw").status, 0);
  // Version 2, stored just above, makes 1 too old even though this call names no region.
  EXPECT_EQ(run("agreement 1 --body body.txt").status, 1) << "older than the current version";
}

TEST_F(NoticeCommand, RefusalsSayWhyAndStoreNothing) {
  // Columns count characters, not bytes: the tab follows two three-byte characters, hence 2:3.
  write("tab.txt", "第一行\n第二\t行\n");
  write("empty.txt", "\n");
  // E5 opens a three-byte sequence, but a newline follows.
  write("cut.txt", "好\xE5\n");
  struct Case {
    std::string args;
    int status;
    std::string says;
  };
  // Status 2 marks arguments that are malformed or absent, 1 a well-formed request that is
  // refused.
  const Case cases[] = {
      {"add --title T --signer S --body tab.txt", 1, "tab.txt:2:3: error: a control character"},
      {"add --title T --signer S --body empty.txt", 1, "empty.txt:1:1: error: the body is empty"},
      {"add --title T --signer S --body cut.txt", 1, "cut.txt:1:2: error: invalid UTF-8"},
      {"add --title '' --signer S --body body.txt", 1, "the title is empty"},
      {"add --title T --signer '' --body body.txt", 1, "the signer is empty"},
      {"add --title 标标标标标标标标标标标标标标标标标标标标标标标标标标标 --signer S --body body.txt", 1,
       "the title does not fit its label"},
      {"add --title T --signer S --body missing.txt", 1, "missing.txt: cannot read"},
      {"add --title T --signer S --body body.txt --date 2026-02-30", 2, "is not a date"},
      {"add --signer S --body body.txt", 2, "needs --title and --signer"},
      {"remove x", 2, "is not a number"},
      {"agreement 2 --body body.txt --region zh_xx", 2, "unknown region"},
      {"shout", 2, "unknown notice action"},
  };
  for (const Case& c : cases) {
    auto r = run(c.args);
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << "\n" << r.output;
  }
  // One check covers every case, since all ran against the same database.
  EXPECT_EQ(run("list").output, "no notices\n");
}

}  // namespace
