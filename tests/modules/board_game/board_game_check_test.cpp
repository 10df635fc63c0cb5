// The board game's data checks: the shipped tables pass, each fault is found at its cell
// in a copy with one edit, a table with a fault does not load, and the drop tables
// stay empty.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/data_manager.h"
#include "modules/board_game/board_game_cfg.h"
#include "modules/fashion/data_edit_fixture.h"
#include "platform/temp_folder.h"

namespace court::modules::board_game {
namespace {

// Changes one spot in the board game's shipped tables and expects a precise error, both from the
// checks themselves and from BoardGameData::load. The shared list in cases() compares the first
// error of each edit. Two further tests compare the complete error list: one where a single edit
// breaks two rules at the same cell, and one that replaces a drop table with a file that has a
// field and a row. That last test prepares its own folder, since it writes a whole file instead of
// editing text.
constexpr const char* kTables[] = {"board_game_base",  "board_game_buff",        "board_game_explain",
                                   "board_game_rank",  "board_game_stage",       "board_game_second_drop",
                                   "board_game_third_drop"};

void check(common::CheckContext& c, common::CheckReport& report) { check_board_game_tables(c.zh_cn, report); }

void load(common::CheckContext& c, common::CheckReport& report) {
  auto d = BoardGameData::load(c.zh_cn);
  // The load hands back a single error, while check can add several to its report.
  if (!d.ok()) report.add(d.error());
}

TEST(BoardGameChecks, TheShippedTablesPass) {
  EXPECT_EQ(check_test::run_check(common::default_data_dir(), check), std::vector<std::string>{});
}

const std::vector<check_test::EditCase>& cases() {
  static const std::vector<check_test::EditCase> kCases = {
      {"board_game_base", "\n5\t5\t120\n", "\n5\t5\t120\n5\t5\t120\n",
       "board_game_base.tsv:1:1: error: board_game_base: the settings are one row, not 2"},
      {"board_game_buff", "\t{3,500}\t", "\t{9,500}\t",
       "board_game_buff.tsv:3:10: error: num: a raise is of attribute 2, 3 or 4"},
      {"board_game_buff", "10003\t2\t20", "10003\t2\t0.5",
       "board_game_buff.tsv:4:9: error: num: a heal or revive is a whole percentage"},
      {"board_game_buff", "10004\t3\t20", "10004\t5\t20",
       "board_game_buff.tsv:5:9: error: num: buff type 5 is none of 1 (raise), 2 (heal), 3 (revive)"},
      {"board_game_buff", "\n10005\t1\t", "\n10001\t1\t", "board_game_buff.tsv:6:1: error: id: buff 10001 stands twice"},
      {"board_game_explain", "\n1\t10075\t", "\n1\t10076\t",
       "board_game_explain.tsv:3:3: error: id: row 2 explains 10075 (ids in their given order), not 10076"},
      {"board_game_explain", "\n1\t10075\t", "\n2\t10075\t",
       "board_game_explain.tsv:3:1: error: type: row 2 is of type 1, not 2"},
      {"board_game_explain", "使敌方全体中毒。（免疫一切减益，开场自带气势）", "使敌方全体中毒。（免疫一切减益）",
       "board_game_explain.tsv:4:13: error: desc: the remark \"（免疫一切减益）\" differs from the first row's "
       "\"（免疫一切减益，开场自带气势）\""},
      {"board_game_explain", "对单个敌人造成强力伤害。（免疫一切减益，开场自带气势）", "对单个敌人造成强力伤害。",
       "board_game_explain.tsv:7:14: error: desc: an enemy kind's description ends with its remark in full-width "
       "brackets"},
      {"board_game_explain", "2\t20043\t秦怀瑾\t", "2\t20043\t秦怀瑾\t勇",
       "board_game_explain.tsv:15:13: error: desc: a hero's row has no description"},
      {"board_game_rank", "\n11\t{10031,50}", "\n11\t{10031,90}",
       "board_game_rank.tsv:12:4: error: reward: 90 rises above the rank before"},
      {"board_game_rank", "\n50\t{10031,30}", "\n50\t{10030,30}",
       "board_game_rank.tsv:51:4: error: reward: a rank pays one count of item 10031"},
      {"board_game_rank", "\n7\t{10031,80}", "\n8\t{10031,80}",
       "board_game_rank.tsv:8:1: error: num: row 7 holds rank 8 (ranks run 1-50 in order)"},
      {"board_game_stage", "10500\t10501\t500", "10500\t10502\t500",
       "board_game_stage.tsv:501:7: error: next_id: the stage after 10500 is 10501, not 10502"},
      {"board_game_stage", "\n10500\t10501\t500\t", "\n20500\t20501\t500\t",
       "board_game_stage.tsv:501:1: error: id: stage 500 has id 10500, not 20500"},
      {"board_game_stage", "\n10500\t10501\t500\t", "\n10500\t10501\t499\t",
       "board_game_stage.tsv:501:13: error: num: stage 499 stands twice"},
      {"board_game_stage", "{100006,1}", "{100007,1}",
       "board_game_stage.tsv:3:15: error: team: unit 1 of stage 2 is 100006, not 100007"},
      {"board_game_stage", "\t57\t466\n", "\t30\t466\n",
       "board_game_stage.tsv:4:92: error: x_coordinate: 30 does not rise past stage 2's 37"},
      {"board_game_stage", "{10031,72}\t{10031,35}\t9931", "{10031,72}\t{10031,23}\t9931",
       "board_game_stage.tsv:501:83: error: daily_reward: a stage pays one count of item 10031 within 24-106, not "
       "\"{10031,23}\""},
      {"board_game_stage", "\t{200002,1}\t", "\t{10031,40}\t",
       "board_game_stage.tsv:11:71: error: first_reward: stage 10 pays \"{200002,1}\", not \"{10031,40}\""},
      {"board_game_stage", "\t19864\t412", "\t19864\t413",
       "board_game_stage.tsv:1001:102: error: y_coordinate: stage 1000 stands at 412, not 413"},
      {"board_game_stage", "{100001,1},{100002,3},{100003,4},{100004,7},{100005,9}",
       "{100001,1},{100002,3},{100003,4},{100004,7},{100005,8}",
       "board_game_stage.tsv:2:15: error: team: stage 1's team is "
       "{100001,1},{100002,3},{100003,4},{100004,7},{100005,9}"},
      // A team that does not read fails the table at the fault.
      {"board_game_stage", "{100010,8}", "{100010,5}",
       "board_game_stage.tsv:3:67: error: team: cell 5 does not follow cell 5 (cells ascend, each once)"},
  };
  return kCases;
}

TEST(BoardGameChecks, EachFindsItsFaultAtItsCell) { check_test::expect_first_errors(kTables, cases(), check); }

// Most of these edits still parse, so they fail the load just because it applies the same rules as
// check.
TEST(BoardGameChecks, ATableWithAFaultDoesNotLoad) { check_test::expect_first_errors(kTables, cases(), load); }

TEST(BoardGameChecks, AHeroOutsideTheRosterIsNamedBesideItsOrder) {
  std::vector<std::string> errors;
  // A fatal assertion inside a helper leaves only the helper. This wrapper ends the test as well,
  // so the comparison below does not run on errors that were never collected.
  ASSERT_NO_FATAL_FAILURE(
      check_test::run_on_edited_copy(kTables, {"board_game_explain", "\n2\t20015\t", "\n2\t20076\t"}, check, errors));
  // 20076 breaks two rules at once: row 15 must explain 20015, and heroes end at 20075. The full
  // list is compared because the shared cases look at the first error and would not show the
  // second.
  EXPECT_EQ(errors, (std::vector<std::string>{
                        "board_game_explain.tsv:16:3: error: id: row 15 explains 20015 (ids in their given order), not 20076",
                        "board_game_explain.tsv:16:3: error: id: 20076 is no hero (20001-20075)"}));
}

TEST(BoardGameChecks, ADropTableWithARowIsAFault) {
  for (const char* drop : {"board_game_second_drop", "board_game_third_drop"}) {
    // A new folder for each drop table keeps the file changed in one round out of the next, so one
    // fault is present at a time.
    platform::testing::TempDir dir("board_drop_");
    // The whole set is copied, including the table about to be replaced, so that the remaining
    // tables are the shipped ones and add no errors of their own.
    for (const char* t : kTables) {
      std::filesystem::copy_file(std::filesystem::path(common::default_data_dir()) / (std::string(t) + ".tsv"),
                                 dir.path() / (std::string(t) + ".tsv"));
    }
    // Opening the stream empties the copied file, and the unnamed stream is closed at the end of
    // this statement, so the text is on disk before the check reads it. Binary mode keeps the line
    // breaks as written on Windows too.
    std::ofstream(dir.path() / (std::string(drop) + ".tsv"), std::ios::binary) << "id:int\n1\n";
    // The field and the row together give one error. The expected text starts with the temporary
    // folder's path, so it has to be built at run time.
    EXPECT_EQ(check_test::run_check(dir.path().string(), check),
              (std::vector<std::string>{dir.path().string() + "/" + drop + ".tsv:1:1: error: " + drop +
                                        ": a drop table holds no fields and no rows"}));
  }
}

}  // namespace
}  // namespace court::modules::board_game
