// Keyed words fit the room their layout gives them: each line of an auto-sized text
// its recorded width, a title its button's width, in every region.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/layout_check.h"
#include "common/layout_fixture.h"

namespace court::common {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

TEST(LayoutWordFit, EveryLineAndEveryTitleWithinItsWidthInEachRegion) {
  engine::SpriteFrameRegistry frames = testing::fixture_frames();
  frames.add("btn_up", {100, 40});
  const std::string text =
      "GUINode Node\n"
      "  GUIText caption text=@ font=22 size=88,22\n"
      "  GUIText lines text=@ font=20 size=80,20\n"
      "  GUIText wrapped text=@ font=20 area=60,60 size=60,60\n"
      "  GUIButton ok normal=res/btn_up.png pressed=res/btn_up.png title=@ title_font=24 title_color=1,1,1 size=100,40\n";
  auto l = Layout::parse(text, "f.layout", "res/ui/test/f", frames, nullptr);
  ASSERT_TRUE(l.ok()) << l.error().format();
  testing::MapTexts cn, tw;
  cn.add("test", "f", 1, "四个字符");             // 88 at 22: fits exactly
  cn.add("test", "f", 2, "一二三四\n一二三四五");  // the second line is 100 at 20
  cn.add("test", "f", 3, "一段会换行的文字");  // an area wraps: no width rule (three lines fill it)
  cn.add("test", "f", 4, "确 定");
  tw.add("test", "f", 1, "四個字符號");           // 110 at 22
  tw.add("test", "f", 2, "一二三四\nabcd");
  tw.add("test", "f", 3, "一段");
  tw.add("test", "f", 4, "確定確定確定");         // 144 at 24
  std::vector<std::string> got;
  for (const Error& e : check_layout(*l, {{"zh_cn", &cn}, {"zh_tw", &tw}})) got.push_back(e.format());
  EXPECT_THAT(got,
              ElementsAre(HasSubstr("f.layout:2:1: error: keyed text caption: \"四個字符號\" in zh_tw measures 110 at "
                                    "font 22, wider than its 88"),
                          HasSubstr("f.layout:3:1: error: keyed text lines: \"一二三四五\" in zh_cn measures 100 at "
                                    "font 20, wider than its 80"),
                          HasSubstr("f.layout:5:1: error: keyed title of ok: \"確定確定確定\" in zh_tw measures 144 at "
                                    "font 24, wider than its 100")));
}

}  // namespace
}  // namespace court::common
