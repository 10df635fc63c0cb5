// The festival dungeon's shipped tables: the given rows as conformance tables, the rows
// given by rule as tools/gen_festival_dungeon writes them, and their subjects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/shipped_data.h"

namespace court::modules::festival_dungeon {
namespace {

using data_testing::cells;
using data_testing::Rows;

// Rows are compared whole and in order, so moving a row fails as surely as changing a cell. A pass
// goal names its run's last stage, such as 11007 for run 10002. The top star goal asks three stars
// on every stage: 30 for run 10001's ten stages, 21 for the seven of each other run.
TEST(FestivalDungeonTables, TheGoalsAsGiven) {
  const Rows want = {
      {"10001", "10001", "{\"pass\",10010}", "通关副本", "{51076,8},{80093,2},{80030,1},{11201,1}"},
      {"10001", "10002", "{\"star\",15}", "副本总星数15星", "{51076,8},{80093,2},{80030,2},{11201,1}"},
      {"10001", "10003", "{\"star\",20}", "副本总星数20星", "{51076,8},{80093,2},{80028,1},{11201,1}"},
      {"10001", "10004", "{\"star\",30}", "副本总星数30星", "{51076,8},{80093,2},{80028,1},{11201,2}"},
      {"10002", "10011", "{\"pass\",11007}", "通关副本", "{80095,2},{80030,1},{11201,1}"},
      {"10002", "10012", "{\"star\",10}", "副本总星数10星", "{80095,2},{80030,2},{11201,1}"},
      {"10002", "10013", "{\"star\",14}", "副本总星数14星", "{80095,2},{80028,1},{11201,1}"},
      {"10002", "10014", "{\"star\",21}", "副本总星数21星", "{80095,2},{80028,1},{11201,2}"},
      {"10003", "10021", "{\"pass\",12007}", "通关副本", "{60098,1},{80030,1},{11201,1}"},
      {"10003", "10022", "{\"star\",10}", "副本总星数10星", "{60098,1},{80030,2},{11201,1}"},
      {"10003", "10023", "{\"star\",14}", "副本总星数14星", "{60098,1},{80028,1},{11201,1}"},
      {"10003", "10024", "{\"star\",21}", "副本总星数21星", "{60098,1},{80028,1},{11201,2}"},
  };
  EXPECT_EQ(cells(data_testing::data(), "festival_act_fashion_reward", {"sub_id", "id", "condition", "name", "reward"}),
            want);
}

// The items are deliberately not in number order: 91010 stands before 91009 and 91018 before
// 91017. The comparison keeps the table's row order, so sorting either side breaks it.
TEST(FestivalDungeonTables, TheBagInItsOrder) {
  Rows want;
  for (int item : {91005, 91006, 91010, 91009, 91002, 91008, 91011, 91001, 91003, 91007, 91004, 91012, 91013,
                   91014, 91015, 91016, 91018, 91017, 91019, 91207, 91208, 91209, 91210, 91211, 91212}) {
    // The query asks for one column, so each expected row is a list of one text cell.
    want.push_back({std::to_string(item)});
  }
  EXPECT_EQ(cells(data_testing::data(), "festival_act_fashion_bag", {"item"}), want);
}

// Every row of a run repeats the same chapter title and NPC. The subject test below builds its
// search text from that NPC, so a changed `shownpc` has to be matched in the run's dialogue
// scripts too.
TEST(FestivalDungeonTables, TheStagesNamesTitlesAndNpcs) {
  const Rows want = {
      {"10001", "10001", "宫中闲聊", "公主出宫记", "20180"}, {"10001", "10002", "计划出宫", "公主出宫记", "20180"},
      {"10001", "10003", "强买强卖", "公主出宫记", "20180"}, {"10001", "10004", "宫外杂语", "公主出宫记", "20180"},
      {"10001", "10005", "堡中赴宴", "公主出宫记", "20180"}, {"10001", "10006", "路遇喜事", "公主出宫记", "20180"},
      {"10001", "10007", "误入黑店", "公主出宫记", "20180"}, {"10001", "10008", "江湖夜袭", "公主出宫记", "20180"},
      {"10001", "10009", "戏班援手", "公主出宫记", "20180"}, {"10001", "10010", "合家团圆", "公主出宫记", "20180"},
      {"10002", "11001", "她的用心", "素锦年华", "10067"},   {"10002", "11002", "余生有灵", "素锦年华", "10067"},
      {"10002", "11003", "今生相约", "素锦年华", "10067"},   {"10002", "11004", "山贼亦安", "素锦年华", "10067"},
      {"10002", "11005", "木鱼木鱼", "素锦年华", "10067"},   {"10002", "11006", "如意之约", "素锦年华", "10067"},
      {"10002", "11007", "黑衣剑客", "素锦年华", "10067"},   {"10003", "12001", "夏日马赛", "晓梦一夏", "10009"},
      {"10003", "12002", "夺得头魁", "晓梦一夏", "10009"},   {"10003", "12003", "凉亭文斗", "晓梦一夏", "10009"},
      {"10003", "12004", "忽现苗女", "晓梦一夏", "10009"},   {"10003", "12005", "闹市踱步", "晓梦一夏", "10009"},
      {"10003", "12006", "上朝面圣", "晓梦一夏", "10009"},   {"10003", "12007", "借泳消愁", "晓梦一夏", "10009"},
  };
  EXPECT_EQ(cells(data_testing::data(), "festival_act_fashion", {"sub_id", "id", "name", "chapter_name", "shownpc"}),
            want);
}

// Both sheets named here also have cells pinned by literals in this file. A change to the
// generator's rules therefore has to agree with the shipped sheets and with those expected rows.
TEST(FestivalDungeonTables, TheGeneratorWritesTheStagesAndTheRankSheet) {
  data_testing::expect_generator_writes("gen_festival_dungeon", false, data_testing::Written::as_in_tree,
                                        {"festival_act_fashion", "festival_act_fashion_rank"});
}

TEST(FestivalDungeonTables, TheRankSheetsBandsWrittenOutPerRun) {
  // Index 0 is place 1. Places 1, 2 and 3 have a reward each, 4 to 6 share one, 7 to 9 share one,
  // and place 10 differs from 7 to 9 only in the count of 11201.
  const std::vector<std::string> by_place = {
      "{19804,1},{80030,3},{11201,5}", "{19803,2},{80030,3},{11201,5}", "{19803,1},{80030,3},{11201,5}",
      "{19802,2},{80030,2},{11201,4}", "{19802,2},{80030,2},{11201,4}", "{19802,2},{80030,2},{11201,4}",
      "{19802,1},{80030,1},{11201,3}", "{19802,1},{80030,1},{11201,3}", "{19802,1},{80030,1},{11201,3}",
      "{19802,1},{80030,1},{11201,2}"};
  Rows want;
  // The run is the outer loop because the sheet lists places 1 to 10 of one run before the next
  // run begins, 30 rows in all.
  for (const char* run : {"10001", "10002", "10003"}) {
    for (size_t p = 0; p < by_place.size(); ++p) want.push_back({run, std::to_string(p + 1), by_place[p]});
  }
  EXPECT_EQ(cells(data_testing::data(), "festival_act_fashion_rank", {"sub_id", "rank", "reward"}), want);
}

TEST(FestivalDungeonTables, EachStagesSubjectShipsWithItsRunsDialogues) {
  // Run r's subjects play the run's three dialogues, each held by fashion_subject_talk.
  auto stages = data_testing::data().get("festival_act_fashion");
  auto subjects = data_testing::data().get("fashion_score_score_base");
  auto talk = data_testing::data().get("fashion_subject_talk");
  // All three tables must have loaded before the loop dereferences them; the assertion ends the
  // test otherwise.
  ASSERT_TRUE(stages.ok() && subjects.ok() && talk.ok());
  for (const common::ConfigRow& s : (*stages)->rows()) {
    const int32_t run = *s.get_int("sub_id");
    const int32_t subject = *s.get_int("fashion_subject");
    const common::ConfigRow* row = (*subjects)->find(subject);
    // A missing subject ends the test here, since the lines below read through the pointer.
    ASSERT_NE(row, nullptr) << subject;
    // Each run owns three consecutive dialogue ids, in the order talk, success, failure. Run 10001
    // starts at 70901, run 10002 at 70901 + 3 x 1 = 70904 and run 10003 at 70907, so run 10002's
    // failure dialogue is 70906.
    const int32_t first = 70901 + 3 * (run - 10001);
    EXPECT_EQ(*row->get_int("talk_id"), first) << subject;
    EXPECT_EQ(*row->get_int("success_id"), first + 1) << subject;
    EXPECT_EQ(*row->get_int("failure_id"), first + 2) << subject;
    // The same three dialogues are looked up again for each stage of the run, so a missing script
    // is reported at the run's first stage.
    for (int32_t d = first; d < first + 3; ++d) {
      const common::ConfigRow* script = (*talk)->find(d);
      ASSERT_NE(script, nullptr) << d;
      // The run's NPC speaks its dialogues.
      EXPECT_NE(std::string(*script->get_str("content")).find("npcid=" + std::to_string(*s.get_int("shownpc"))),
                std::string::npos)
          << d;
    }
  }
}

}  // namespace
}  // namespace court::modules::festival_dungeon
