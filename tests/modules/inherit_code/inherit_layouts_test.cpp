// The six inherit-code layouts as built: the shared frame, every literal text exactly
// (dashes, full-width marks, captions with one ASCII space), red values and warning,
// value boxes and input frames 300 wide, and the redeem popup's longer panel.
#include <gtest/gtest.h>

#include "app/shipped_layouts.h"
#include "engine/widgets.h"
#include "modules/inherit_code/inherit_code_views.h"

namespace court::modules::inherit_code {
namespace {

using court::testing::child_names;

// Builds the shipped inherit-code layouts and compares the finished node trees with literals.
// SetUp loads the shipped layouts, then build turns a module name into a new tree. The tests walk
// that tree by paths of node names and cast each node to its widget kind before they read words,
// colour, size or position. Where a test takes node pointers, it keeps the LayoutResult they came
// from in a local for as long as it uses them.
constexpr engine::Color3 kRed{230, 40, 40};

// googletest makes a new fixture object for each test, so the layouts are loaded again each time
// and nothing one test does to them reaches the next.
class InheritLayouts : public ::testing::Test {
 protected:
  // Runs before the test body; build relies on this load having happened.
  void SetUp() override { shipped.load(); }
  // Calls create() each time, so a test can hold two results side by side, as the redeem and check
  // comparison does.
  common::LayoutResult build(std::string_view module) { return shipped.layout(module).create(); }
  court::testing::ShippedLayouts shipped;
};

// Each row is looked up in its own newly built tree. A missing node or a wrong widget kind ends
// the test there, while wrong words are reported and the loop goes on.
TEST_F(InheritLayouts, EveryTextReadsAsWritten) {
  struct Case {
    std::string_view module;
    std::vector<std::string> path;
    std::string text;  // a text's words or a button's caption
  };
  // The module is part of the key because node names repeat with other contents: txt_tip_4 is
  // advice in kPublicLayout, a screenshot reminder in kConfirmLayout and a field label in
  // kInheritLayout.
  const Case cases[] = {
      {kHubLayout, {"txt_title"}, "继承码"},
      {kHubLayout, {"node_public", "txt_public_tips"}, "发行继承码点击这里："},
      {kHubLayout, {"node_public", "btn_public"}, "发 行"},
      {kHubLayout, {"node_check", "txt_check_tips"}, "查看继承码点击这里："},
      {kHubLayout, {"node_check", "btn_check"}, "查 看"},
      {kPublicLayout, {"txt_title"}, "发行"},
      {kPublicLayout, {"txt_tip_1"}, "————发行继承码确认————"},
      {kPublicLayout, {"txt_tip_2"}, "继承码是设备之间转移数据的必要依据"},
      {kPublicLayout, {"txt_tip_3"}, "只有最新的继承码才能使用"},
      {kPublicLayout, {"txt_tip_4"}, "推荐定期发行并谨慎管理！"},
      {kPublicLayout, {"btn_close_2"}, "关 闭"},
      {kPublicLayout, {"btn_confirm"}, "确 认"},
      {kConfirmLayout, {"txt_title"}, "查看"},
      {kConfirmLayout, {"txt_tip_1"}, "————发行继承码确认————"},
      {kConfirmLayout, {"txt_tip_2"}, "继承ID："},
      {kConfirmLayout, {"txt_tip_3"}, "继承码："},
      {kConfirmLayout, {"txt_tip_4"}, "温馨提示：预防设备故障，请截图保存！"},
      {kCheckLayout, {"txt_title"}, "查看"},
      {kCheckLayout, {"txt_tip_1"}, "————发行继承码确认————"},
      {kCheckLayout, {"txt_tip_2"}, "继承ID："},
      {kCheckLayout, {"txt_tip_3"}, "继承码："},
      {kInheritLayout, {"txt_title"}, "继承数据"},
      {kInheritLayout, {"txt_tip_1"}, "————请输入继承码————"},
      {kInheritLayout, {"txt_tip_2"}, "请输入你最后发行过的id和继承码"},
      {kInheritLayout, {"txt_tip_3"}, "继承ID："},
      {kInheritLayout, {"txt_tip_4"}, "继承码："},
      {kInheritLayout, {"btn_confirm"}, "确 认"},
      {kSuccessLayout, {"txt_title"}, "继承数据"},
      {kSuccessLayout, {"txt_tip_1"}, "————数据继承成功———"},  // three dashes after the words
      {kSuccessLayout, {"txt_tip_2"}, "恭喜！"},
      {kSuccessLayout, {"txt_tip_3"}, "新的设备上也能用原来的数据继续玩了"},
      {kSuccessLayout, {"btn_confirm"}, "确 认"},
  };
  for (const Case& c : cases) {
    common::LayoutResult tree = build(c.module);
    // The path is followed down from the root, so {"node_public", "btn_public"} must find the
    // button inside that group.
    engine::Node* n = common::LayoutExtend::find_path(*tree.root, c.path);
    ASSERT_NE(n, nullptr) << c.module << " " << c.path.back();
    // as<> gives null for another kind, which sorts the rows: a text node is handled here, and
    // whatever is left has to be a button.
    if (auto* t = n->as<engine::GUIText>()) {
      EXPECT_EQ(t->text(), c.text) << c.module << " " << c.path.back();
      // One size rule covers all the text rows: 26 for the title, 24 for the rest.
      EXPECT_EQ(t->font_size(), c.path.back() == "txt_title" ? 26 : 24) << c.path.back();
    } else {
      auto* b = n->as<engine::GUIButton>();
      ASSERT_NE(b, nullptr) << c.path.back();
      EXPECT_EQ(b->title(), c.text) << c.module << " " << c.path.back();
      EXPECT_EQ(b->normal_frame(), "btn_1_up");
    }
  }
}

TEST_F(InheritLayouts, EachSharesTheFrameAndOnlyTheNewCodePopupWarns) {
  for (std::string_view m : {kHubLayout, kPublicLayout, kConfirmLayout, kCheckLayout, kInheritLayout, kSuccessLayout}) {
    common::LayoutResult tree = build(m);
    EXPECT_EQ(tree.root->name(), "Node");
    const auto names = child_names(*tree.root);
    // Only the first eight children are compared, in order; what a layout adds of its own comes
    // after them.
    const std::vector<std::string> frame(names.begin(), names.begin() + 8);
    EXPECT_EQ(frame, (std::vector<std::string>{"Image_2", "Image_3", "Image_5", "Image_8", "txt_title", "Image_4_1",
                                               "Image_4_0_0", "btn_close"}))
        << m;
    auto* close = tree.find_path_as<engine::GUIButton>({"btn_close"});
    ASSERT_NE(close, nullptr);
    // Here the whole child list must match, so a third child under the close button fails too.
    EXPECT_EQ(child_names(*close), (std::vector<std::string>{"Image_4", "Image_6"}));
    EXPECT_EQ(close->title(), "");
    // The lookup comes first so that a layout without txt_tip_4 counts as not warning before the
    // colour is read. kPublicLayout and kInheritLayout do have that node, and theirs must not be
    // red.
    const bool warns = tree.find_path({"txt_tip_4"}) &&
                       tree.find_path_as<engine::GUIText>({"txt_tip_4"})->color() == kRed;
    // Works both ways: red is required in kConfirmLayout and refused in the other five.
    EXPECT_EQ(warns, m == kConfirmLayout) << m;
    // Nothing but the buttons takes a tap.
    std::function<void(const engine::Node&)> walk = [&](const engine::Node& n) {
      // Only the button itself is excused. Its children are still visited, so Image_4 and Image_6
      // inside btn_close must leave taps alone.
      if (n.kind() != engine::NodeKind::GUIButton) {
        EXPECT_FALSE(n.touchable()) << m << " " << n.name();
      }
      for (const auto& c : n.children()) walk(*c);
    };
    walk(*tree.root);
  }
}

TEST_F(InheritLayouts, ValueBoxesAndInputFramesAre300WideAndTheValuesRed) {
  for (std::string_view m : {kConfirmLayout, kCheckLayout}) {
    common::LayoutResult tree = build(m);
    for (const char* box : {"Image_11", "Image_11_0"}) {
      auto* img = tree.find_path_as<engine::GUIImage>({box});
      ASSERT_NE(img, nullptr) << box;
      EXPECT_EQ(img->frame(), "bg_num_1");
      EXPECT_EQ(img->size().width, 300);
    }
    for (const char* value : {"txt_inherit_id", "txt_inherit_code"}) {
      auto* t = tree.find_path_as<engine::GUIText>({value});
      ASSERT_NE(t, nullptr) << value;
      EXPECT_EQ(t->color(), kRed) << value;
    }
    // Each value sits centred on its own box.
    EXPECT_EQ(tree.find_path({"txt_inherit_id"})->position(), tree.find_path({"Image_11"})->position());
    // Both paths have a single name, so value and box are siblings under the root and their
    // positions can be compared directly.
    EXPECT_EQ(tree.find_path({"txt_inherit_code"})->position(), tree.find_path({"Image_11_0"})->position());
  }
  common::LayoutResult redeem = build(kInheritLayout);
  common::LayoutResult check = build(kCheckLayout);
  for (const char* frame : {"img_inherit_id", "img_inherit_code"}) {
    EXPECT_EQ(redeem.find_path({frame})->size().width, 300) << frame;
  }
  // The redeem panel keeps the others' top edge and reaches further down.
  const engine::Rect tall = redeem.find_path({"Image_2"})->world_box();
  // Boxes are compared with y as the bottom edge and y + height as the top. For example, y 100
  // with height 500 and y 40 with height 560 share the top edge 600, and the second reaches lower.
  const engine::Rect usual = check.find_path({"Image_2"})->world_box();
  EXPECT_DOUBLE_EQ(tall.y + tall.height, usual.y + usual.height);
  EXPECT_LT(tall.y, usual.y);
}

}  // namespace
}  // namespace court::modules::inherit_code
