// The weighted item list and the cake label: what reads, and where a fault is placed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modules/festival_games/games_cfg.h"

namespace court::modules::festival_games {
namespace {

// Runs the two text readers of the festival games, the weighted item list and the cake weight
// label, over good and faulty strings. Each call gives either a value or an Error, and the tests
// check the value's fields or the Error's message and column. Columns count from 1 in characters,
// not bytes, which matters for the Chinese labels.
TEST(WeightedItems, EveryGroupIsAPrizeOfItsOwnAndTheWeightsMakeTenThousand) {
  auto board = read_weighted_items("{90870,1,500},{21014,1,1900},{60128,4,1900},{13001,2,1900},{13001,3,1900},{21006,8,1900}");
  ASSERT_TRUE(board.ok()) << board.error().format();
  ASSERT_EQ(board->size(), 6u);
  EXPECT_EQ((*board)[3], (WeightedItem{13001, 2, 1900}));
  EXPECT_EQ((*board)[4], (WeightedItem{13001, 3, 1900}));
  auto none = read_weighted_items("");
  ASSERT_TRUE(none.ok());
  EXPECT_TRUE(none->empty());

  struct Bad {
    const char* text;
    // Left empty where only the refusal and the range of the column are checked, not the wording.
    std::string error;
  };
  for (const Bad& c : {
           Bad{"{1,1,5000},{2,1,4999}", "error: the weights sum to 9999, not 10000"},
           Bad{"{1,1,5000},{2,1,5000},{3,1,1}", "error: the weights sum to 10001, not 10000"},
           Bad{"{1,1,10001}", "error: a weight must be 1 to 10000"},
           Bad{"{1,1,10000},{2,0,1}", "error: a count must be 1 to 2147483647"},
           Bad{"{1,1}", "error: expected groups {itemId,count,weight}"},
           Bad{"{1,1,2.5}", "error: a weight must be a whole number"},
           Bad{"{1,1,10000}x", ""},
       }) {
    auto r = read_weighted_items(c.text);
    ASSERT_FALSE(r.ok()) << c.text;
    if (!c.error.empty()) {
      Error e = r.error();
      // Without its path the error formats as bare severity and message, so the position is
      // checked apart.
      e.pos.path.clear();
      EXPECT_EQ(e.format(), c.error) << c.text;
    }
    EXPECT_GE(r.error().pos.column, 1) << c.text;
    // One past the last character is allowed, since a fault may lie at the end of the text.
    EXPECT_LE(r.error().pos.column, static_cast<int>(std::string(c.text).size()) + 1) << c.text;
  }
  // A fault is placed at its element.
  EXPECT_EQ(read_weighted_items("{1,1,5000},{2,-1,5000}").error().pos.column, 15);
}

TEST(CakeLabel, TheWeightInsideTheLabel) {
  struct Case {
    const char* text;
    int32_t grams;  // 0: refused
    int column;     // of the fault
  };
  // A missing number is placed where it should begin, column 5 after the four characters of 蛋糕重量.
  // With 30 read from columns 5 and 6, a wrong ending is placed at 7.
  for (const Case& c : {Case{"蛋糕重量30克", 30, 0}, Case{"蛋糕重量1225克", 1225, 0}, Case{"蛋糕重量克", 0, 5},
                        Case{"蛋糕重量030克", 0, 5}, Case{"蛋糕重量0克", 0, 5}, Case{"蛋糕重量30", 0, 7},
                        Case{"蛋糕重量30克重", 0, 7}, Case{"蛋糕30克", 0, 1}, Case{"", 0, 1},
                        Case{"蛋糕重量9999999999克", 0, 5}}) {
    auto r = read_cake_label(c.text);
    if (c.grams) {
      ASSERT_TRUE(r.ok()) << c.text << ": " << r.error().format();
      EXPECT_EQ(r->grams, c.grams);
      EXPECT_EQ(r->text, c.text);
    } else {
      ASSERT_FALSE(r.ok()) << c.text;
      EXPECT_EQ(r.error().pos.column, c.column) << c.text << ": " << r.error().format();
    }
  }
}

}  // namespace
}  // namespace court::modules::festival_games
