// The real-name form and the under-18 notice as built: their texts exactly, the entry
// frames, the reward slot's samples, and the notice's two lines in its area.
#include <gtest/gtest.h>

#include "base/utf8.h"
#include "common/layout.h"
#include "common/layout_frames.h"
#include "engine/text_metrics.h"
#include "engine/widgets.h"
#include "modules/health_game/identity_rules.h"

namespace court::modules::health_game {
namespace {

// Builds the two identity layouts from the source tree and compares their widgets with the
// expected texts, sizes and line breaks. Each test calls build() once for its module and then
// find() for typed nodes by path, both of which report a failure and let the test go on. The
// form's example is also run through the identity rules, and the notice's text through the
// line-wrapping functions, so a change in either can fail these tests.
class IdentityLayouts : public ::testing::Test {
 protected:
  // A failed load gives an empty result with a null root, so callers assert the root before they
  // look for nodes.
  common::LayoutResult build(std::string_view module) {
    auto layout = layouts.load(module);
    EXPECT_TRUE(layout.ok()) << (layout.ok() ? "" : layout.error().format());
    return layout.ok() ? (*layout)->create() : common::LayoutResult{};
  }
  template <class T>
  T* find(common::LayoutResult& r, std::initializer_list<std::string_view> path) {
    T* n = r.find_path_as<T>(path);
    // The failure names the last part of the path, the node that was wanted. The null is still
    // returned, so a caller that goes on to use the node asserts it first.
    EXPECT_NE(n, nullptr) << *(path.end() - 1);
    return n;
  }

  // Must stay above layouts: members are built in declaration order, and layouts is constructed
  // from *frames.
  Result<engine::SpriteFrameRegistry> frames = common::load_sprite_frames(COURT_SOURCE_DIR);
  common::LayoutLibrary layouts{COURT_SOURCE_DIR, *frames, nullptr};
};

TEST_F(IdentityLayouts, TheFormHoldsItsTextsAndFrames) {
  auto form = build("res/ui/login/login_identity_cfm_view");
  ASSERT_NE(form.root, nullptr);
  const std::pair<const char*, const char*> texts[] = {
      {"identity_cfm", "实名认证"}, {"Text_1", "尊敬的用户："}, {"Text_4", "姓名："},
      {"Text_4_0", "身份证号："}, {"Text_6", "示例："},
  };
  for (auto [name, words] : texts) {
    auto* t = find<engine::GUIText>(form, {"node_mid", name});
    ASSERT_NE(t, nullptr) << name;
    EXPECT_EQ(t->text(), words) << name;
  }
  for (const char* frame : {"img_name_bg", "img_id_bg"}) {
    auto* img = find<engine::GUIImage>(form, {"node_mid", frame});
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->size().width, 236);
    EXPECT_EQ(img->size().height, 27);
  }
  for (auto [name, title] : {std::pair{"btn_delay", "稍后验证"}, std::pair{"btn_commit", "提 交"}}) {
    auto* b = find<engine::GUIButton>(form, {"node_mid", name});
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->title(), title);
  }
  // The example: a two-character name and an 18-digit number that is no one's (its
  // check digit is wrong).
  auto* name = find<engine::GUIText>(form, {"node_mid", "Text_6_0"});
  auto* number = find<engine::GUIText>(form, {"node_mid", "Text_6_0_0"});
  ASSERT_TRUE(name && number);
  const std::string caption_name = "姓名：", caption_number = "身份证号：";
  // rfind with position 0 tests for a prefix. The caption is then cut off by its size in bytes,
  // which suits substr because both count bytes.
  ASSERT_EQ(name->text().rfind(caption_name, 0), 0u);
  ASSERT_EQ(number->text().rfind(caption_number, 0), 0u);
  const std::string example_name = name->text().substr(caption_name.size());
  const std::string example_number = number->text().substr(caption_number.size());
  // Counts characters, not bytes: two Chinese characters take six bytes in UTF-8.
  EXPECT_EQ(utf8::length(example_name), 2u);
  EXPECT_FALSE(check_real_name(example_name).has_value());
  // The length is asserted first because the check below takes the first 17 characters and the
  // last one. Bytes equal digits here, as the next line confirms.
  ASSERT_EQ(example_number.size(), 18u);
  EXPECT_EQ(example_number.find_first_not_of("0123456789"), std::string::npos);
  // The day is fixed so that the result does not depend on when the test runs.
  EXPECT_EQ(check_identity_number(example_number, {2026, 12, 26}), Reason::bad_identity_number);
  // The refusal alone could have another cause, such as the birth date; this pins it to the check
  // digit.
  EXPECT_NE(identity_check_char(example_number.substr(0, 17)), example_number.back());
  // The slot's samples, which the view replaces before the first draw.
  auto* count = find<engine::GUIText>(form, {"node_mid", "node_item", "txt_item_num"});
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(count->text(), "100");
  EXPECT_EQ(count->font_size(), 24);
}

TEST_F(IdentityLayouts, TheNoticeShowsItsTwoSentencesOnTwoLines) {
  auto notice = build("res/ui/login/login_identity_cfm_success_view");
  ASSERT_NE(notice.root, nullptr);
  EXPECT_EQ(find<engine::GUIText>(notice, {"node_mid", "Text_9"})->text(), "验证成功");
  auto* cfm = find<engine::GUIButton>(notice, {"node_mid", "btn_cfm"});
  ASSERT_NE(cfm, nullptr);
  EXPECT_EQ(cfm->title(), "确 定");
  auto* desc = find<engine::GUIText>(notice, {"node_mid", "txt_desc"});
  ASSERT_NE(desc, nullptr);
  EXPECT_EQ(desc->font_size(), 22);
  EXPECT_EQ(desc->text_area().width, 484);
  EXPECT_EQ(desc->text_area().height, 76);
  EXPECT_EQ(desc->h_align(), engine::HAlign::center);
  EXPECT_EQ(desc->v_align(), engine::VAlign::center);
  const std::vector<std::string> two = {"由于您未满18岁，已为小主开启防沉迷信息提示。", "请合理安排游戏时长，享受健康游戏生活。"};
  EXPECT_EQ(desc->lines(), two);
  // The first line fills the area exactly: a larger font or a narrower area wraps it.
  EXPECT_DOUBLE_EQ(engine::line_width_em(two[0]) * 22, 484);
  // At size 23 the first sentence needs 22 * 23 = 506 and splits in two, while the second, 19 em
  // or 437, still fits: three lines. One unit less width splits the first sentence in the same
  // way.
  EXPECT_EQ(engine::wrap_lines(desc->text(), 23, 484).size(), 3u);
  EXPECT_EQ(engine::wrap_lines(desc->text(), 22, 483).size(), 3u);
}

}  // namespace
}  // namespace court::modules::health_game
