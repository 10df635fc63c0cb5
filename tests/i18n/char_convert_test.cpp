// The regional character converter: the shipped pairs and regional words, bad pair
// files at their cells, and the faults of a default or a variant at theirs.
#include "i18n/char_convert.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/data_manager.h"

namespace court::i18n {
namespace {

// Runs the converter on the shipped pairs and on small tables parsed from strings, and compares
// every fault as printed text, position included. The shipped converter is loaded once and shared
// by the tests, while table() and printed() build the inputs and flatten the errors. The checks
// take the converter, the default table and, for a variant, its table, and report through an error
// vector the test passes in. Columns in the expected errors count characters, not bytes.
const CharConverter& shipped() {
  static const CharConverter converter = [] {
    auto c = CharConverter::load(COURT_SOURCE_DIR);
    EXPECT_TRUE(c.ok()) << c.error().format();
    // A failed load gives an empty converter, so the failure is reported here and value() is not
    // called on an error. The pair count in the first test then stops that test too.
    return c.ok() ? std::move(c).value() : CharConverter{};
  }();
  return converter;
}

// The name doubles as the file name in error texts, so a table called tasks reports its faults at
// tasks.tsv.
common::ConfigTable table(const std::string& name, const std::string& text) {
  auto t = common::parse_table(name, text, name + ".tsv");
  EXPECT_TRUE(t.ok()) << t.error().format();
  return std::move(t).value();
}

std::vector<std::string> printed(const std::vector<Error>& errors) {
  std::vector<std::string> out;
  for (const Error& e : errors) out.push_back(e.format());
  return out;
}

TEST(CharConvert, TheShippedPairsConvertTextsAndPassEverythingElse) {
  ASSERT_EQ(shipped().pairs().size(), 102u);
  struct Case {
    const char* text;
    const char* converted;
  };
  const Case cases[] = {
      {"每日登录游戏(%s/1)", "每日登入遊戲(%s/1)"},
      {"活动期间登录", "活動期間登入"},
      {"完成充值(%s/200)元宝", "完成儲值(%s/200)元寶"},
      {"累计充值", "累計儲值"},
      {"每周任务", "每週任務"},
      {"宫斗", "宮斗"},  // 斗 is no character of the list
      {"为众人", "爲衆人"},
      {"于", "於"},
      // Ids, notations, escapes, digits, Latin letters and placeholders pass.
      {"win_ActivateOperateView_LuckyCat", "win_ActivateOperateView_LuckyCat"},
      {"{60059,3},{51009,1},{51017,1}", "{60059,3},{51009,1},{51017,1}"},
      {"第一行\\n战斗%s", "第一行\\n戰斗%s"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(shipped().convert(c.text), c.converted) << c.text;

  // A cut character at the end and stray continuation bytes pass as they are.
  const std::string cut = std::string("战") .substr(0, 2);
  // 战 takes three bytes and cut keeps the first two, so the text ends inside a character. The
  // whole character before it must still convert.
  EXPECT_EQ(shipped().convert("进" + cut), "進" + cut);
  // Two continuation bytes without a lead byte come first; the converter must find its place again
  // at the whole character after them.
  EXPECT_EQ(shipped().convert("\x80\xBF战"), "\x80\xBF戰");
  // Every replacement keeps the length in bytes, so a converted text is as long.
  for (const CharConverter::Pair& p : shipped().pairs()) EXPECT_EQ(shipped().convert(p.from), p.to) << p.line;
}

TEST(CharConvert, ABadPairFileFailsAtItsCell) {
  struct Case {
    const char* rows;
    const char* error;
  };
  const Case cases[] = {
      {"战战\t戰\t\n", "pairs.tsv:2:1: error: from: a pair's side is one character of three UTF-8 bytes (got \"战战\")"},
      {"战\tx\t\n", "pairs.tsv:2:3: error: to: a pair's side is one character of three UTF-8 bytes (got \"x\")"},
      {"战\t戰\t\n进\t進\t\n战\t戦\t\n", "pairs.tsv:4:1: error: character 战 paired twice (first on line 2)"},
      {"录\t入\t登入\n", "pairs.tsv:2:5: error: the word \"登入\" does not hold 录"},
  };
  for (const Case& c : cases) {
    auto t = common::parse_table("pairs", std::string("from:str\tto:str\tonly_in:str\n") + c.rows, "pairs.tsv");
    ASSERT_TRUE(t.ok()) << t.error().format();
    auto converter = CharConverter::from_table(*t);
    ASSERT_FALSE(converter.ok()) << c.rows;
    EXPECT_EQ(converter.error().format(), c.error);
  }
}

TEST(CharConvert, ADefaultsRegionalWordsAndMergingTextsAreFaultsAtTheirCells) {
  const common::ConfigTable def = table("tasks",
                                        "id:key\tdesc:str\ttitle:str\n"
                                        "1\t每日登录\t充值\n"
                                        "2\t记录\t充电宝\n"
                                        "3\t然后\t然後\n");
  std::vector<Error> errors;
  // Row 1 is clean because both characters stand inside their regional words. In row 2 the id, a
  // tab and 记 come before 录, hence column 4. Row 3 holds two different texts that convert to the
  // same one, so two entries of the default would become one in the variant.
  check_variant_default(shipped(), def, errors);
  EXPECT_EQ(printed(errors),
            (std::vector<std::string>{
                "tasks.tsv:3:4: error: field desc holds 录 outside \"登录\": the variant would turn it into 入",
                "tasks.tsv:3:6: error: field title holds 充 outside \"充值\": the variant would turn it into 儲",
                "tasks.tsv:4:6: error: field title \"然後\" and \"然后\" convert to one text; the variant's pool would "
                "part",
            }));
}

TEST(CharConvert, AVariantCellUnlikeItsDefaultConvertedIsNamedAtTheCharacter) {
  const std::string header = "id:key\tdesc:str\tjump:str\n";
  const common::ConfigTable def = table("tasks", header + "1\t每日登录游戏(%s/1)\twin_A\n2\t战斗\twin_B\n");
  const common::ConfigTable good = table("tasks", header + "1\t每日登入遊戲(%s/1)\twin_A\n2\t戰斗\twin_B\n");
  std::vector<Error> errors;
  check_variant_converted(shipped(), def, good, errors);
  // The message is evaluated only when the expectation fails, so element 0 is read only when there
  // is an error to print.
  EXPECT_TRUE(errors.empty()) << printed(errors)[0];

  const common::ConfigTable by_hand = table("tasks", header + "1\t每日登入游戏(%s/1)\twin_A\n2\t戰鬥\twin_B\n");
  // In the first row both 游 and 戏 were left unconverted, yet one error is expected, at the first
  // of them: id, tab and four matching characters put it at column 7. The jump cells agree and add
  // nothing.
  check_variant_converted(shipped(), def, by_hand, errors);
  EXPECT_EQ(printed(errors),
            (std::vector<std::string>{
                "tasks.tsv:2:7: error: field desc is \"每日登入游戏(%s/1)\", its default converted \"每日登入遊戲(%s/1)\" "
                "(default tasks.tsv)",
                "tasks.tsv:3:4: error: field desc is \"戰鬥\", its default converted \"戰斗\" (default tasks.tsv)",
            }));
}

}  // namespace
}  // namespace court::i18n
