// Line splitting and wrapping by the design widths.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/text_metrics.h"

namespace court::engine {
namespace {

using ::testing::ElementsAre;

TEST(TextMetrics, SplitsAndWraps) {
  EXPECT_THAT(split_lines(""), ElementsAre(""));
  EXPECT_THAT(split_lines("a\n\nb"), ElementsAre("a", "", "b"));
  // 10 px per narrow, 20 per full-width character at font 20.
  EXPECT_THAT(wrap_lines("abcd一二", 20, 40), ElementsAre("abcd", "一二"));
  EXPECT_THAT(wrap_lines("ab一\n一二三", 20, 40), ElementsAre("ab一", "一二", "三"));
  // A character wider than the box still gets a line of its own.
  EXPECT_THAT(wrap_lines("一二", 20, 10), ElementsAre("一", "二"));
  EXPECT_EQ(measure_text("", 20), (Size{0, 20}));
  EXPECT_EQ(count_chars("a一\xff"), 3u);
  EXPECT_EQ(first_chars("一二三", 2), "一二");
}

}  // namespace
}  // namespace court::engine
