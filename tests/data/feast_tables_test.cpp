// The shipped feast tables: the given rows cell for cell, the ruled ones as
// tools/gen_feast writes them, and the festival NPCs named as npc_name names them.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/shipped_data.h"

namespace court {
namespace {

using data_testing::cells;
using data_testing::Rows;

// Compares the shipped feast tables with cells written out here, after checking that the generated
// ones match what gen_feast writes. The tests read the same loaded tables through cells, which
// gives the named columns as strings in the order asked for, so a row literal must list its values
// in that order. Fixed content is compared as a whole table; content that is freer is checked by
// count, id run and the set of values it uses. The last test joins tables by NPC id. No test
// depends on another having run.
TEST(FeastTables, GeneratedFilesAsTheGeneratorWritesThem) {
  data_testing::expect_generator_writes("gen_feast", false, data_testing::Written::as_in_tree,
                                        {"feast_feast_cumulate", "feast_feast_rank", "feast_feast_over_reward"});
}

TEST(FeastTables, TheGivenRows) {
  struct Table {
    const char* name;
    // Sets the column order of rows; reordering one without the other makes the comparison fail.
    std::vector<std::string> fields;
    Rows rows;
  };
  const Table tables[] = {
      {"feast_feast_base",
       {"id", "type", "round", "cost", "num", "time", "title"},
       {{"1", "1", "1", "{10000,5200000}", "30", "1050", "夫妻双方举办普通级别的婚宴"},
        {"2", "1", "2", "{10001,8888}", "30", "1740", "夫妻双方举办豪华级别的婚宴"},
        {"3", "2", "2", "{10001,888}", "30", "1740", "举办个人的宴会"},
        {"4", "3", "2", "{10001,888}", "30", "1740", "举办个人的宴会"}}},
      {"feast_feast_action",
       {"type", "contr", "cost", "number", "reward"},
       {{"1", "5", "", "20", "{10006,2400},{10002,5}"},
        {"2", "10", "", "11", ""},
        {"3", "5", "", "3", ""},
        {"4", "50", "{10001,50}", "3", ""},
        {"5", "5", "", "0", ""},
        {"6", "50", "", "10", "{51008,1}"}}},
      {"feast_feast_npc_reward",
       {"id", "round", "number", "npcid"},
       {{"10001", "1", "3500", "10031"},
        {"10002", "1", "4200", "10032"},
        {"10003", "1", "5000", "10033"},
        {"20001", "2", "6000", "10007"},
        {"20002", "2", "7500", "10009"},
        {"20003", "2", "9000", "10017"}}},
      {"feast_feast_flower",
       {"id", "type", "flower_id", "effect_id", "count", "cost", "contr", "charisma"},
       {{"59300", "1", "59300", "", "0", "{10001,20}", "20", "20"},
        {"59301", "1", "59301", "", "0", "{10001,40}", "40", "40"},
        {"59302", "2", "0", "10186_yanhua", "3", "{10001,80}", "80", "80"},
        {"59303", "2", "0", "10187_jiehunsonhua", "2", "{10001,100}", "100", "100"}}},
      {"feast_feast_gift",
       {"id", "cost", "name"},
       {{"1", "{10000,88888}", "88888铜钱礼金"},
        {"2", "{10001,50}", "50元宝礼金"},
        {"3", "{10001,100}", "100元宝礼金"},
        {"4", "{10001,200}", "200元宝礼金"}}},
      {"feast_feast_draw_reward",
       {"id", "cost", "count"},
       {{"{51009,5}", "{10000,10000}", "50"},
        {"{51017,2}", "{10000,10000}", "40"},
        {"{51003,50}", "{10000,10000}", "50"},
        {"{80066,1}", "{10000,20000}", "40"},
        {"{80047,1}", "{10000,10000}", "40"},
        {"{51009,3}", "{10000,10000}", "30"},
        {"{13000,2}", "{10000,20000}", "40"},
        {"{13001,1}", "{10000,10000}", "50"},
        {"{80065,2}", "{10000,10000}", "40"},
        {"{52000,5}", "{10000,20000}", "25"}}},
      {"feast_festival_npc",
       {"id", "npc_id"},
       {{"10001", "10098"}, {"10002", "10050"}, {"10003", "10074"}, {"10004", "10009"}, {"10005", "10018"}}},
  };
  // Whole tables are compared, so a missing, extra or moved row fails just as a changed cell does.
  for (const Table& t : tables) {
    // The seven tables share one comparison line, so the trace is what tells which of them failed.
    SCOPED_TRACE(t.name);
    EXPECT_EQ(cells(data_testing::data(), t.name, t.fields), t.rows);
  }

  Rows box;
  // The counter runs on through both loops: the sixteen items of the first take 10001 to 10016,
  // the six of the second 10017 to 10022.
  int32_t id = 10001;
  for (int item : {19002, 19003, 19102, 19103, 19202, 19203, 19302, 19303, 19402, 19403, 19502, 19503, 19602, 19603,
                   21001, 21002}) {
    // These items come one at a time, so the cell is built from the id alone: 19002 becomes
    // {19002,1}.
    box.push_back({std::to_string(id++), "{" + std::to_string(item) + ",1}"});
  }
  // The counts differ here, so the cells are spelled out in full.
  for (const char* item : {"{52000,2}", "{52001,1}", "{51003,20}", "{51016,2}", "{51017,1}", "{51013,1}"}) {
    box.push_back({std::to_string(id++), item});
  }
  EXPECT_EQ(cells(data_testing::data(), "feast_feast_sugar_box", {"reward_id", "item_id"}), box);
}

TEST(FeastTables, TheRowsLeftToUsHoldWhatTheFeastUses) {
  // Ten questions (a feast asks ten), every right answer's number among them.
  const Rows questions = cells(data_testing::data(), "feast_feast_question", {"id", "result"});
  ASSERT_EQ(questions.size(), 10u);
  std::set<std::string> results;
  for (size_t i = 0; i < questions.size(); ++i) {
    // Ids must run without a gap in table order, 10001 to 10010.
    EXPECT_EQ(questions[i][0], std::to_string(10001 + i));
    results.insert(questions[i][1]);
  }
  // The set drops repeats, so this fixes which numbers occur, with no other allowed, but not how
  // often each one does.
  EXPECT_EQ(results, (std::set<std::string>{"1", "2", "3", "4"}));
  // Three banter rows: three games a feast.
  EXPECT_EQ(cells(data_testing::data(), "feast_feast_word", {"id"}), (Rows{{"10001"}, {"10002"}, {"10003"}}));
  // The prize stock over the table.
  int stock = 0;
  // The ten counts add up as 50+40+50+40+40+30+40+50+40+25 = 405; changing one prize's count means
  // changing this sum along with the given rows above.
  for (const auto& r : cells(data_testing::data(), "feast_feast_draw_reward", {"count"})) stock += std::stoi(r[0]);
  EXPECT_EQ(stock, 405);
}

TEST(FeastTables, EveryFeastNpcHasOneName) {
  std::map<std::string, std::string> names;
  for (const auto& r : cells(data_testing::data(), "npc_name", {"npc_id", "name"})) {
    // emplace keeps the first name when an id repeats and returns false in second, which is how a
    // duplicate shows up.
    EXPECT_TRUE(names.emplace(r[0], r[1]).second) << "NPC " << r[0] << " named twice";
  }
  for (const auto& r : cells(data_testing::data(), "feast_festival_npc", {"npc_id", "npc_name"})) {
    // operator[] adds an empty name for an unknown id, so an NPC absent from npc_name fails here
    // unless its festival name is empty too; the list below, which holds the five festival NPCs,
    // catches that case.
    EXPECT_EQ(names[r[0]], r[1]) << "NPC " << r[0];
  }
  // Ten of these ids come from the festival and reward tables above, with 10009 in both; 10067 and
  // 20180 are in neither.
  for (const char* npc : {"10007", "10009", "10017", "10018", "10031", "10032", "10033", "10050", "10067", "10074",
                          "10098", "20180"}) {
    EXPECT_FALSE(names[npc].empty()) << "NPC " << npc;
  }
}

}  // namespace
}  // namespace court
