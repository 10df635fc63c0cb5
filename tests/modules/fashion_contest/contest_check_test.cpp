// The contest's data checks: the shipped tables pass, and each fault is found at its
// cell in a copy of them with one edit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/data_manager.h"
#include "modules/fashion/data_edit_fixture.h"
#include "modules/fashion_contest/contest_check.h"

namespace court::modules::fashion_contest {
namespace {

using check_test::Check;
using check_test::run_check;

// Runs the contest's table checks on the shipped data as it stands, then on copies in which one
// piece of text has been replaced. Each edit case names a table, the text to find, its replacement
// and the check to run, and the first error must match to the row and column. The listed tables
// are handed to the copying helper; npc_name is among them because the rater check looks up npcId
// there. The form of a single rater line is tested directly, without files.
constexpr const char* kTables[] = {"fashion_match_rater", "fashion_match_rank_reward", "npc_name"};

TEST(ContestChecks, TheShippedTablesPass) {
  // Both functions are wrapped in Check so that the braced list has one element type to loop over.
  for (const Check& check : {Check(check_raters), Check(check_rank_places)}) {
    EXPECT_EQ(run_check(common::default_data_dir(), check), std::vector<std::string>{});
  }
}

TEST(ContestChecks, RaterLinesKeepTheirForms) {
  struct Case {
    std::string line, fault;
  };
  // An empty fault means the line is sound. Two closing emoticons pass and three do not; /a03 and
  // /a2 get the same message, one for an unlisted number and one for a missing digit.
  const Case cases[] = {
      {"小主好眼光。{faceanim,/a22}{faceanim,/a08}", ""},
      {"小主好眼光。", ""},
      {"小主好眼光。{faceanim,/a03}", "an emoticon is {faceanim,/aNN} with NN among 02, 08, 12, 13, 15, 22, 23"},
      {"小主好眼光。{faceanim,/a2}", "an emoticon is {faceanim,/aNN} with NN among 02, 08, 12, 13, 15, 22, 23"},
      {"{faceanim,/a22}小主好眼光。", "emoticons stand only at the line's end"},
      {"好{faceanim,/a22}{faceanim,/a22}{faceanim,/a22}", "a line ends in at most two emoticons"},
      {"小主好眼光!", "punctuation is full-width"},
      {"{string,FF0000,红}", "braces stand only in an emoticon"},
  };
  for (const Case& c : cases) EXPECT_EQ(line_fault(c.line), c.fault) << c.line;
}

TEST(ContestChecks, EachFindsItsFaultAtItsCell) {
  struct Case {
    // Some search texts start with a newline, which ties the match to the start of a row.
    std::string table, from, to;
    Check check;
    std::string error;  // after "<dir>/"
  };
  const Case cases[] = {
      {"fashion_match_rater", "\n10003\t36003", "\n10003\t36007", check_raters,
       "fashion_match_rater.tsv:4:7: error: npcId: 36007 has no row in npc_name"},
      {"fashion_match_rater", "{5000,\"尚算得体", "{6000,\"尚算得体", check_raters,
       "fashion_match_rater.tsv:8:43: error: normal: group 2 has bound 6000, not 5000"},
      {"fashion_match_rater", "\"本王这身行头，果然入了父皇的眼。{faceanim,/a12}\",", "", check_raters,
       "fashion_match_rater.tsv:3:285: error: normal: group 100000 holds 1 lines, not 2 or 3"},
      {"fashion_match_rater", "\"今日是本宫疏忽了。{faceanim,/a15}\"", "\"今日是本宫疏忽了。{faceanim,/a15}\",\"再加一句。\"",
       check_raters, "fashion_match_rater.tsv:2:377: error: normal: group 2000 holds 3 lines, not 2"},
      {"fashion_match_rater", "\"本宫替小主捏了一把汗。{faceanim,/a23}\"\t{2000,\"是本宫思虑不周",
       "\"本宫替小主捏了一把汗。{faceanim,/a99}\"\t{2000,\"是本宫思虑不周", check_raters,
       "fashion_match_rater.tsv:4:237: error: badly: line 5: an emoticon is {faceanim,/aNN} with NN among 02, 08, 12, 13, 15, 22, 23"},
      {"fashion_match_rater", "\"唉，这一题只怕要落后了。\",\"本宫替小主捏了一把汗。{faceanim,/a23}\"\t{2000,\"本宫知错了",
       "\"唉，这一题只怕要落后了。\"\t{2000,\"本宫知错了", check_raters,
       "fashion_match_rater.tsv:6:253: error: badly: differs from the list of rater 10001, which the raters of one sex share"},
      {"fashion_match_rater", "1\t\"测试测试\"\t\"测试测试\"\t\"测试测试\"", "1\t\"测试测试\"\t\"测试测试\"\t\"测试\"", check_raters,
       "fashion_match_rater.tsv:8:29: error: excellent: the emperor's row holds only the placeholder \"测试测试\""},
      {"fashion_match_rank_reward", "1\t12\t", "1\t13\t", check_rank_places,
       "fashion_match_rank_reward.tsv:13:3: error: rank: 13 but place 12 comes next"},
      {"fashion_match_rank_reward", "3\t0\t{10023,30},{51009,1}", "3\t51\t{10023,30},{51009,1}\n3\t0\t{10023,30},{51009,1}\n3\t52\t{10023,30}",
       check_rank_places, "fashion_match_rank_reward.tsv:164:3: error: rank: rank 0 is its ranking's last row"},
      {"fashion_match_rank_reward", "\n2\t1\t", "\n1\t101\t{10023,1}\n2\t1\t", check_rank_places, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    std::vector<std::string> errors;
    // A fatal failure inside the helper would end just the helper; this wrapper also ends the
    // test, before an unfilled error list is judged.
    ASSERT_NO_FATAL_FAILURE(check_test::run_on_edited_copy(kTables, {c.table, c.from, c.to}, c.check, errors));
    // The last case appends place 101 right after ranking 1's place 100. That continues the run,
    // so no error is expected.
    if (c.error.empty()) {
      EXPECT_EQ(errors, std::vector<std::string>{});
    } else {
      ASSERT_FALSE(errors.empty());
      // Just the first error is compared, since one edit may upset later rows too. The list is
      // known not to be empty here, which front() requires.
      EXPECT_EQ(errors.front(), c.error);
    }
  }
}

}  // namespace
}  // namespace court::modules::fashion_contest
