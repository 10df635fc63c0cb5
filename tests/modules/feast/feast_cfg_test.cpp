// The feast's own cell forms: what a rules text and a one-group item cell read as.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modules/feast/feast_cfg.h"

namespace court::modules::feast {
namespace {

TEST(FeastCells, RulesTextsReadAsTheirLines) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;  // empty: refused
    int column = 0;                  // where a refusal stands
  };
  const Case cases[] = {
      {"·一{newline}·二", {"·一", "·二"}},
      {"·一{newline}·二{newline}", {"·一", "·二"}},  // the last line may keep its mark
      {"·一{newline}·二{newline}·三{newline}·四", {"·一", "·二", "·三", "·四"}},
      {"·{string,FF0000,红}字{newline}·二", {"·{string,FF0000,红}字", "·二"}},
      {"·一", {}, 3},
      {"", {}, 1},
      {"·一{newline}{newline}·二", {}, 12},  // an empty line between
      {"·一\n·二", {}, 3},
      {"一{newline}·二", {}, 1},
      {"·一{newline}·二{newline}·三{newline}·四{newline}·五", {}, 45},
      {"·{string,FF00,x}{newline}·二", {}, 0},  // bad markup: refused by the markup reader
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto r = read_feast_desc(c.text);
    if (c.lines.empty()) {
      ASSERT_FALSE(r.ok());
      if (c.column) {
        EXPECT_EQ(r.error().pos.column, c.column) << r.error().message;
      }
    } else {
      ASSERT_TRUE(r.ok()) << r.error().message;
      EXPECT_EQ(*r, c.lines);
    }
  }
}

TEST(FeastCells, OneItemCellsHoldOneGroup) {
  EXPECT_EQ(*read_one_item("{51009,5}"), (ItemCount{51009, 5}));
  for (const char* text : {"", "{51009,5},{51017,2}", "{51009,0}", "{51009}", "51009,5"}) {
    EXPECT_FALSE(read_one_item(text).ok()) << text;
  }
}

}  // namespace
}  // namespace court::modules::feast
