// Chest keys and the chest rules, with a bad key and bad rows at their cells.
#include "modules/dungeon/dungeon_data.h"

#include <gtest/gtest.h>

#include "modules/dungeon/feature.h"

namespace court::modules::dungeon {
namespace {

// A chest key is a brace pair of chapter and chest id. A refused text yields an error that carries
// its own column, which the table reader in the next test builds on to name a cell.
TEST(DungeonDataTest, ChestKeysParseOrFailAtTheirColumn) {
  auto k = read_chest_key("{15,24004}");
  ASSERT_TRUE(k.ok());
  EXPECT_EQ(k->chapter, 15);
  EXPECT_EQ(k->chest_id, 24004);
  struct Bad {
    const char* text;
    int column;
  };
  // Columns count from 1 inside the text. A wrong shape, two groups or an empty string is reported
  // at column 1, while a bad member is reported where it begins: the 0 of {0,10001} at 2, the
  // quoted a of {1,"a"} at 4.
  for (const Bad& b : {Bad{"{15}", 1}, Bad{"{1,2},{3,4}", 1}, Bad{"{0,10001}", 2}, Bad{"{1,\"a\"}", 4}, Bad{"", 1}}) {
    SCOPED_TRACE(b.text);
    auto r = read_chest_key(b.text);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().pos.column, b.column) << r.error().message;
  }
}

TEST(DungeonDataTest, ABadKeyFailsTheReadAtItsCell) {
  auto t = common::parse_table("dungeon_normal_reward", "id:str\tneed_star:int\trewards:str\n{1,10001}\t9\t{51023,1}\n{1,x}\t15\t{120005,1}\n",
                               "reward.tsv");
  ASSERT_TRUE(t.ok()) << t.error().format();
  auto rows = dungeon_normal_reward_binding().read(*t);
  ASSERT_FALSE(rows.ok());
  EXPECT_EQ(rows.error().pos.line, 3);
  EXPECT_EQ(rows.error().pos.path, "reward.tsv");
}

TEST(DungeonDataTest, TheCheckFindsRowsOutOfRule) {
  // Chapter 1's second chest names the wrong id and does not rise.
  std::string text = "id:str\tneed_star:int\trewards:str\n{1,10001}\t9\t{51023,1}\n{1,10003}\t9\t{120005,1}\n";
  auto t = common::parse_table("dungeon_normal_reward", text, "reward.tsv");
  ASSERT_TRUE(t.ok()) << t.error().format();
  auto rows = dungeon_normal_reward_binding().read(*t);
  ASSERT_TRUE(rows.ok()) << rows.error().format();
  common::CheckReport report;
  check_star_chests(*t, *rows, report);
  // The second row breaks two rules by itself, its id and its unchanged need_star of 9. The third
  // error concerns the whole table, which holds 2 rows where 15 chapters of 4 chests need 60.
  ASSERT_EQ(report.errors().size(), 3u);
  EXPECT_EQ(report.errors()[0].format(),
            "reward.tsv:3:1: error: row 2 must be chest {1,10002} (chapter 1, chest 2)");
  EXPECT_EQ(report.errors()[1].pos.line, 3);
  EXPECT_NE(report.errors()[1].message.find("rise"), std::string::npos);
  EXPECT_NE(report.errors()[2].message.find("chapters 1 to 15 need 60"), std::string::npos);
}

}  // namespace
}  // namespace court::modules::dungeon
