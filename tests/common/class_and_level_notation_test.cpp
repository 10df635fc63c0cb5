// The per-class item list and the level text list: what reads, and the column of
// the first fault in what does not.
#include <gtest/gtest.h>

#include "common/notation.h"

namespace court::common {
namespace {

TEST(PerClassItems, Reads) {
  auto r = read_per_class_items("{1,[{21011,2}]},{2,[{21012,2}]},{3,[{21013,2}]}");
  ASSERT_TRUE(r.ok()) << r.error().format();
  EXPECT_EQ(*r, (std::vector<ClassItems>{{1, {{21011, 2}}}, {2, {{21012, 2}}}, {3, {{21013, 2}}}}));
  EXPECT_TRUE(read_per_class_items("")->empty());
}

TEST(PerClassItems, FaultsAtTheirColumn) {
  struct Case {
    const char* text;
    int column;
  };
  const Case cases[] = {
      {"{2,[{21012,2}]},{1,[{21011,2}]},{3,[{21013,2}]}", 2},   // classes out of order
      {"{1,[{21011,2}]},{2,[{21012,2}]}", 32},                    // class 3 missing
      {"{1,[{21011,2},{21014,1}]},{2,[{21012,2}]},{3,[{21013,2}]}", 4},  // two groups for a class
      {"{1,{21011,2}},{2,[{21012,2}]},{3,[{21013,2}]}", 1},       // no brackets
      {"{1,[{21011,0}]},{2,[{21012,2}]},{3,[{21013,2}]}", 12},    // a count of 0
      {"{1,[{21011,2}]},{2,[{21012,2}]},{3,[{21013,2}]},{4,[{1,1}]}", 49},  // a fourth class
  };
  for (const Case& c : cases) {
    auto r = read_per_class_items(c.text);
    ASSERT_FALSE(r.ok()) << c.text;
    EXPECT_EQ(r.error().pos.column, c.column) << c.text << ": " << r.error().format();
  }
}

TEST(LevelTexts, ReadsAndFaults) {
  auto r = read_level_texts(R"({1,"a{newline}b"},{2,"c"})", 2);
  ASSERT_TRUE(r.ok()) << r.error().format();
  EXPECT_EQ(*r, (std::vector<LevelText>{{1, "a{newline}b"}, {2, "c"}}));
  EXPECT_TRUE(read_level_texts("", 8)->empty());
  struct Case {
    const char* text;
    int column;
  };
  const Case cases[] = {
      {R"({2,"a"},{1,"b"})", 2},  // levels out of order
      {R"({1,"a"})", 8},          // level 2 missing
      {R"({1,""},{2,"b"})", 4},   // an empty text
      {R"({1,2},{2,"b"})", 1},    // not a text
  };
  for (const Case& c : cases) {
    auto bad = read_level_texts(c.text, 2);
    ASSERT_FALSE(bad.ok()) << c.text;
    EXPECT_EQ(bad.error().pos.column, c.column) << c.text << ": " << bad.error().format();
  }
}

}  // namespace
}  // namespace court::common
