// The artifact's own notations: the effect layer list and the lock cost list, read
// with every fault at its column.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modules/hired_ware/hired_ware_cfg.h"

namespace court::modules::hired_ware {
namespace {

// Reads the two cell notations of the artifact tables from plain strings, without any table or
// file. For each notation one test compares the parsed values and another walks through malformed
// text. A refusal is judged by its column, counted from 1 within the cell, and by a telling piece
// of its message, so the rest of the wording may change freely. The loader's messages build on
// these columns, so a change here moves the positions reported for whole files too.
TEST(EffectLayerList, ReadsOneOrTwoLayersInWrittenOrder) {
  struct Case {
    const char* text;
    std::vector<EffectLayer> layers;
  };
  // Empty text is a valid cell with no layers. The last case lists depth 3000 before 0 and must
  // come back that way: the reader does not sort, and putting layers behind or in front is left to
  // the figure.
  const Case cases[] = {
      {"", {}},
      {R"({"20049_yuqi_mengbishenghua",3000})", {{"20049_yuqi_mengbishenghua", 3000}}},
      {R"({"50055_yuqi_a",3000},{"50055_yuqi_b",0})", {{"50055_yuqi_a", 3000}, {"50055_yuqi_b", 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto r = read_effect_layers(c.text);
    // Stops before the result is dereferenced, and shows the reader's own message.
    ASSERT_TRUE(r.ok()) << r.error().message;
    EXPECT_EQ(*r, c.layers);
  }
}

TEST(EffectLayerList, RefusesEachFaultAtItsColumn) {
  struct Case {
    const char* text;
    int column;
    const char* message_part;
  };
  // The column points at the smallest part that is wrong. In {"20049_yuqi",1500} the brace, the
  // quoted id and the comma fill 1 to 14, so the depth is at 15. A group with too few values is
  // reported at its opening brace, and a surplus third group at its own brace: two groups of 13
  // characters and two commas put it at 29.
  const Case cases[] = {
      {R"({"20049_yuqi",1500})", 15, "0 (behind the figure) or 3000"},
      {R"({"20049_yuqi",-1})", 15, "0 (behind the figure) or 3000"},
      {R"({20049,3000})", 2, "quoted text"},
      {R"({"2004_yuqi",0})", 2, "effect id"},
      {R"({"20049_../x",0})", 2, "effect id"},
      {R"({"20049_yuqi"})", 1, "{\"effect id\",depth}"},
      {R"({"20049_a",0},{"20049_b",0},{"20049_c",0})", 29, "one or two groups"},
      {R"("20049_yuqi",0)", 14, "all brace groups"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto r = read_effect_layers(c.text);
    ASSERT_FALSE(r.ok());
    // Both checks print the full message, because the column alone would not tell which rule
    // fired.
    EXPECT_EQ(r.error().pos.column, c.column) << r.error().message;
    EXPECT_NE(r.error().message.find(c.message_part), std::string::npos) << r.error().message;
  }
}

TEST(LockCostList, ReadsTheGroupsCountingLockedSlots) {
  auto r = read_lock_costs("{1,10001,300},{2,10001,800}");
  ASSERT_TRUE(r.ok()) << r.error().message;
  // A group reads as locked slots, item id and amount, so the second one says that two locks cost
  // 800 of item 10001.
  EXPECT_EQ(*r, (std::vector<LockCost>{{1, 10001, 300}, {2, 10001, 800}}));
  // An empty cell is no error. The normal wash, which cannot lock, has its cell empty.
  auto none = read_lock_costs("");
  ASSERT_TRUE(none.ok());
  EXPECT_TRUE(none->empty());
}

TEST(LockCostList, RefusesEachFaultAtItsColumn) {
  struct Case {
    const char* text;
    int column;
    const char* message_part;
  };
  // The first number of each group must equal the group's place in the list. A list that starts
  // with 2 is refused at that 2, and a repeated 1 in the second group is refused at column 16,
  // after 13 characters, a comma and a brace. The other cases cover a missing value, a zero item
  // id, and an amount that is negative or not whole.
  const Case cases[] = {
      {"{2,10001,800}", 2, "expected 1"},
      {"{1,10001,300},{1,10001,800}", 16, "expected 2"},
      {"{1,10001}", 1, "{locked,itemId,amount}"},
      {"{1,0,300}", 4, "item id"},
      {"{1,10001,-5}", 10, "negative"},
      {"{1,10001,2.5}", 10, "whole numbers"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto r = read_lock_costs(c.text);
    // The error may only be read once the result is known to have failed.
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().pos.column, c.column) << r.error().message;
    EXPECT_NE(r.error().message.find(c.message_part), std::string::npos) << r.error().message;
  }
}

}  // namespace
}  // namespace court::modules::hired_ware
