// The words tables: loading by key, bad files at their cells, placeholders, and the
// check that holds both regions to the same keys.
#include "i18n/words.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace court::i18n {
namespace {

// Tests the words tables from loading to the check across regions, using the shipped files and
// fixture folders that each hold a known fault. Words answers by dotted key, check_word_key judges
// the form of a key, and fill_placeholder puts a value into a text. check_words loads both regions
// and gathers its errors in a report, which printed() turns into lines that do not depend on where
// the sources lie. Errors are compared in order, so the order of reporting is part of what is
// tested.
const std::filesystem::path kFixtures = COURT_FIXTURES "/words";

// The report's errors as printed, with the fixture folder cut from the paths.
std::vector<std::string> printed(const common::CheckReport& report) {
  // The slash belongs to the prefix, so what is left of a path starts with the folder name, such
  // as regions/.
  const std::string prefix = kFixtures.string() + "/";
  std::vector<std::string> out;
  for (const Error& e : report.errors()) {
    std::string line = e.format();
    // One error can name two files, the one at fault and the other region's in brackets, so the
    // search repeats until no prefix is left.
    for (size_t at = line.find(prefix); at != std::string::npos; at = line.find(prefix)) line.erase(at, prefix.size());
    out.push_back(line);
  }
  return out;
}

TEST(Words, TheShippedWordsOfEachRegionLoadByKey) {
  auto cn = Words::load(COURT_SOURCE_DIR, Region::zh_cn);
  auto tw = Words::load(COURT_SOURCE_DIR, Region::zh_tw);
  ASSERT_TRUE(cn.ok()) << cn.error().format();
  ASSERT_TRUE(tw.ok()) << tw.error().format();
  EXPECT_EQ(cn->word("login.empty_name"), "请输入账号");
  EXPECT_EQ(tw->word("login.empty_name"), "請輸入帳號");
  EXPECT_EQ(cn->word("attr.name.1"), "气血");
  // A missing key shows as itself, so the fault is seen on the screen.
  EXPECT_EQ(cn->word("login.no_such_words"), "[login.no_such_words]");
  // word() gives a bracketed text even for a missing key, so only has() tells a missing key from a
  // present one.
  EXPECT_FALSE(cn->has("login.no_such_words"));
  EXPECT_EQ(Words::file_name(Region::zh_tw), "words_zh_tw.tsv");

  // Both files hold the same keys in the same order.
  ASSERT_EQ(cn->entries().size(), tw->entries().size());
  // The lengths are asserted equal first, so the index is valid in both lists.
  for (size_t i = 0; i < cn->entries().size(); ++i) EXPECT_EQ(cn->entries()[i].key, tw->entries()[i].key) << i;
}

TEST(Words, ABadFileFailsAtItsCell) {
  struct Case {
    const char* file;
    std::string error;
  };
  const Case cases[] = {
      {"twice.tsv", "twice.tsv:4:1: error: key \"login.a\" given twice (first on line 2)"},
      {"empty_key.tsv", "empty_key.tsv:3:1: error: key: a word key may not be empty"},
      {"bad_key.tsv",
       "bad_key.tsv:3:8: error: key: a word key is dotted lower-case names of letters, digits and '_'"},
      {"no_words.tsv", "no_words.tsv:3:9: error: key \"login.b\" has no words"},
      {"no_text_field.tsv", "no_text_field.tsv:1:1: error: table no_text_field has no field text"},
  };
  for (const Case& c : cases) {
    auto w = Words::load_file(kFixtures / c.file);
    ASSERT_FALSE(w.ok()) << c.file;
    // Joining an empty path adds the trailing separator, so the expected text is the full path of
    // the fixture. Unlike the check reports below, these errors are compared uncut.
    EXPECT_EQ(w.error().format(), (kFixtures / "").string() + c.error);
  }
}

TEST(Words, KeysAreDottedLowerCaseNames) {
  struct Case {
    std::string_view key;
    int column;  // of the fault; 0: a good key
  };
  // Columns count from 1 and point at the first bad character. A dot with no name after it is
  // itself the fault: both login. and login..x fail at column 6, the first dot. The empty key has
  // no character to point at and gives column 1.
  const Case cases[] = {
      {"login.empty_name", 0}, {"attr.name.10", 0}, {"update", 0},  {"", 1},          {"Login.x", 1},
      {"login..x", 6},         {".login", 1},       {"login.", 6},  {"login x", 6},   {"login.名字", 7},
      {"login.a-", 8},         {"login-x", 6},
  };
  for (const Case& c : cases) {
    Status st = check_word_key(c.key);
    if (c.column == 0) {
      EXPECT_TRUE(st.ok()) << c.key << ": " << st.error().message;
    } else {
      ASSERT_FALSE(st.ok()) << c.key;
      EXPECT_EQ(st.error().pos.column, c.column) << c.key << ": " << st.error().message;
    }
  }
}

TEST(Words, APlaceholderIsFilledLiterally) {
  struct Case {
    std::string_view words, value, out;
  };
  // Every occurrence of the placeholder is filled, but a filled value is not searched again, so
  // the value {percent} stays as it is. A misspelt name or a missing closing brace is no
  // placeholder and passes through.
  const Case cases[] = {
      {"正在下载 {percent}%", "45", "正在下载 45%"},
      {"{percent}/{percent}", "7", "7/7"},
      {"没有位置", "7", "没有位置"},
      {"%d%s {percent}", "{percent}", "%d%s {percent}"},  // neither the words nor the value is a format
      {"{percen} {percent", "7", "{percen} {percent"},
  };
  for (const Case& c : cases) EXPECT_EQ(fill_placeholder(c.words, "percent", c.value), c.out) << c.words;
}

TEST(CheckWords, TheShippedWordsPass) {
  common::CheckReport report;
  check_words(COURT_SOURCE_DIR, {"login.empty_name", "reason.timeout", "attr.name.8"}, report);
  EXPECT_TRUE(report.ok()) << report.errors().front().format();
  EXPECT_NE(report.summary().find(" words"), std::string::npos) << report.summary();
}

TEST(CheckWords, EachRegionHoldsEveryDeclaredKeyAndTheKeysOfTheOther) {
  common::CheckReport report;
  // login.only_cn is declared and missing in zh_tw: its row says so, once.
  check_words(kFixtures / "regions", {"login.a", "login.only_cn", "login.declared_nowhere", "login.a"}, report);
  EXPECT_EQ(printed(report),
            (std::vector<std::string>{
                "regions/src/i18n/words_zh_cn.tsv:4:1: error: key \"login.only_cn\" has no words in zh_tw "
                "(regions/src/i18n/words_zh_tw.tsv)",
                "regions/src/i18n/words_zh_tw.tsv:3:1: error: key \"login.only_tw\" has no words in zh_cn "
                "(regions/src/i18n/words_zh_cn.tsv)",
                "regions/src/i18n/words_zh_cn.tsv:1:1: error: key \"login.declared_nowhere\" is shown by the client "
                "but has no words in zh_cn",
                "regions/src/i18n/words_zh_tw.tsv:1:1: error: key \"login.declared_nowhere\" is shown by the client "
                "but has no words in zh_tw",
            }));
  // Position 0 means that the summary begins with the count.
  EXPECT_EQ(report.summary().find("checked 6 words"), 0u) << report.summary();
}

TEST(CheckWords, ARegionThatFailsToLoadLeavesTheOtherChecked) {
  common::CheckReport report;
  // zh_tw stops at its repeated key, so its words are not compared at all: login.c is reported
  // missing from zh_cn only, and no error speaks of a difference between the regions.
  check_words(kFixtures / "broken", {"login.a", "login.c"}, report);
  EXPECT_EQ(printed(report),
            (std::vector<std::string>{
                "broken/src/i18n/words_zh_tw.tsv:3:1: error: key \"login.a\" given twice (first on line 2)",
                "broken/src/i18n/words_zh_cn.tsv:1:1: error: key \"login.c\" is shown by the client but has no "
                "words in zh_cn",
            }));
}

}  // namespace
}  // namespace court::i18n
