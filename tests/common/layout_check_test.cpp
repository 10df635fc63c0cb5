// The layout check: recorded text sizes against the design rule, and keys per region.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/layout_check.h"
#include "common/layout_fixture.h"

namespace court::common {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

TEST(LayoutCheck, RecordedSizesAndKeys) {
  engine::SpriteFrameRegistry frames = testing::fixture_frames();
  const std::string text =
      "GUINode Node\n"
      "  GUIText ok text=\"提示\" font=24 size=48,24\n"
      "  GUIText wide text=\"999\" font=26 size=40,26\n"
      "  GUIText area text=\"长长的一段\" font=20 area=100,60 size=100,40\n"
      "  GUIText keyed text=@ font=20 size=200,20\n"
      "  GUIText keyed2 text=@ font=20 size=40,20\n";
  auto l = Layout::parse(text, "c.layout", "res/ui/test/c", frames, nullptr);
  ASSERT_TRUE(l.ok()) << l.error().format();
  testing::MapTexts cn, tw;
  cn.add("test", "c", 1, "一");
  cn.add("test", "c", 2, "二");
  tw.add("test", "c", 1, "一");
  std::vector<std::string> got;
  for (const Error& e : check_layout(*l, {{"zh_cn", &cn}, {"zh_tw", &tw}})) got.push_back(e.format());
  EXPECT_THAT(got, ElementsAre(HasSubstr("c.layout:3:1: error: auto-sized text wide records size 40,26; its "
                                         "design text measures 39,26"),
                               HasSubstr("c.layout:4:1: error: text area has a text area of 100,60 but records "
                                         "size 100,40"),
                               HasSubstr("c.layout:6:1: error: key (test, c, 2) of keyed2 has no words in zh_tw")));
  EXPECT_DOUBLE_EQ(design_width_chars(l->records()[4]), 10);
}

}  // namespace
}  // namespace court::common
