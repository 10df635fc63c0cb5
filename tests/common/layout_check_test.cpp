// The layout check: recorded text sizes against the design rule, and keys per region.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "common/layout_check.h"
#include "common/layout_fixture.h"

namespace court::common {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// What the check says of a layout with these words in the two regions, formatted.
std::vector<std::string> check_in_both(const Layout& l, const testing::MapTexts& cn, const testing::MapTexts& tw) {
  std::vector<std::string> got;
  // The labels given here are the region names that appear in the messages.
  for (const Error& e : check_layout(l, {{"zh_cn", &cn}, {"zh_tw", &tw}})) got.push_back(e.format());
  return got;
}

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
  // zh_tw gets no entry for index 2, which is the fault expected of keyed2.
  tw.add("test", "c", 1, "一");
  // A Chinese character measures the full font size and a digit half of it: 提示 at 24 gives the
  // recorded 48, while 999 at 26 gives 3 × 13 = 39 and not 40. A text with an area must record
  // that area as its size.
  EXPECT_THAT(check_in_both(*l, cn, tw),
              ElementsAre(HasSubstr("c.layout:3:1: error: auto-sized text wide records size 40,26; its "
                                    "design text measures 39,26"),
                          HasSubstr("c.layout:4:1: error: text area has a text area of 100,60 but records "
                                    "size 100,40"),
                          HasSubstr("c.layout:6:1: error: key (test, c, 2) of keyed2 has no words in zh_tw")));
  // Record 0 is the root, so record 4 is keyed: its recorded width of 200 at font 20 makes 10
  // characters.
  EXPECT_DOUBLE_EQ(design_width_chars(l->records()[4]), 10);
}

// A text with an area holds its words once wrapped at the area's width: literal
// words, and keyed words in each region apart.
TEST(LayoutCheck, WordsWrappedWithinTheirArea) {
  engine::SpriteFrameRegistry frames = testing::fixture_frames();
  // An area 100 wide at font 20 holds five Chinese characters a line. The first text has a line
  // break after the fifth, so its two lines fill the 40 px exactly and it passes.
  const std::string text =
      "GUINode Node\n"
      "  GUIText two text=\"一二三四五\\n六七\" font=20 area=100,40 size=100,40\n"
      "  GUIText wraps text=\"一二三四五六\" font=20 area=100,20 size=100,20\n"
      "  GUIText keyed text=@ font=20 area=100,40 size=100,40\n";
  auto l = Layout::parse(text, "w.layout", "res/ui/test/w", frames, nullptr);
  ASSERT_TRUE(l.ok()) << l.error().format();
  testing::MapTexts cn, tw;
  cn.add("test", "w", 1, "一二三四五六七八九十");   // two lines: fits
  tw.add("test", "w", 1, "一二三四五六七八九十一");  // a third line
  // Six characters wrap to two lines, 40 px in an area 20 high. The keyed text fits with ten
  // characters in zh_cn, but the eleventh in zh_tw starts a third line, 60 px against 40, so only
  // zh_tw is named.
  EXPECT_THAT(check_in_both(*l, cn, tw),
              ElementsAre(HasSubstr("w.layout:3:1: error: text wraps overflows its area: 2 lines at font 20 "
                                    "(40 px) in an area 20 high"),
                          HasSubstr("w.layout:4:1: error: keyed text keyed in zh_tw overflows its area: 3 "
                                    "lines")));
}

// The complete example of docs/layout-format.md loads, numbers its keys as the
// document says and records its design sizes.
TEST(LayoutCheck, TheFormatDocumentsExampleHolds) {
  std::ifstream in(COURT_SOURCE_DIR "/docs/layout-format.md");
  std::stringstream doc;
  doc << in.rdbuf();
  std::smatch m;
  // The match keeps iterators into the searched string, so it needs a named string that outlives m
  // and not the temporary returned by str(). If the document cannot be opened the string is empty
  // and the search below fails the test.
  const std::string text = doc.str();
  ASSERT_TRUE(std::regex_search(text, m, std::regex("## Example\\s+```\\n([^`]*)```")));
  // Group 1 is the body of the first fenced block under the Example heading; it ends at the first
  // backtick.
  const std::string example = m[1];
  engine::SpriteFrameRegistry frames;
  const std::regex frame_re("res/(\\w+)\\.png");
  // An unknown frame would make parse refuse the example, so each frame it names is registered
  // first with a made-up size.
  for (auto it = std::sregex_iterator(example.begin(), example.end(), frame_re); it != std::sregex_iterator(); ++it) {
    frames.add((*it)[1], {100, 100});
  }
  auto l = Layout::parse(example, "cfm_box.layout", "res/ui/component/cfm_box", frames, nullptr);
  ASSERT_TRUE(l.ok()) << l.error().format();
  std::vector<std::pair<std::string, int>> keys;
  for (const NodeRecord& r : l->records()) {
    // A key of 0 marks a node without keyed text; real keys count from 1.
    if (r.key) keys.emplace_back(l->str(r.name), r.key);
  }
  EXPECT_THAT(keys, ElementsAre(std::pair<std::string, int>{"txt_msg", 1}, std::pair<std::string, int>{"txt_tip", 2},
                                std::pair<std::string, int>{"btn_ok", 3}));
  testing::MapTexts words;
  // One short word for each of the three keys, shared by both regions, leaves the check nothing to
  // report.
  for (int k = 1; k <= 3; ++k) words.add("component", "cfm_box", k, "字");
  EXPECT_THAT(check_layout(*l, {{"zh_cn", &words}, {"zh_tw", &words}}), ::testing::IsEmpty());
}

}  // namespace
}  // namespace court::common
