// The notice board and the agreement as built: the groups in their order, the frame
// that takes taps, the scroll areas (the agreement's 40 taller, its top 5 lower), the
// labels' places and the keyed words of both regions.
#include <gtest/gtest.h>

#include "app/shipped_layouts.h"
#include "login/board_views.h"

namespace court::login {
namespace {

using court::testing::child_names;
using court::testing::Control;
using engine::NodeKind;

TEST(BoardLayouts, BothBuildTheSameGroupsInOrder) {
  court::testing::ShippedLayouts shipped;
  shipped.load();
  for (std::string_view m : {kNoticeLayout, kAgreementLayout}) {
    common::LayoutResult tree = shipped.layout(m).create();
    // Comparing whole vectors makes the order of the children count as well as their names, so a
    // group that is added, dropped or moved fails here.
    EXPECT_EQ(child_names(*tree.root),
              (std::vector<std::string>{"node_bg", "node_info", "node_page_num", "node_empty", "btn_ok"}))
        << m;
    // These four controls are checked in both layouts because the agreement shares the board's
    // frame and button; what differs between the two is checked after the loop.
    court::testing::expect_controls(
        tree, {Control{{"node_bg", "Image_2"}, NodeKind::GUIImage, "login_bg_1", {760, 511}},
               Control{{"node_bg", "Image_16111"}, NodeKind::GUIImage, "login_bg_2", {709, 374}},
               Control{{"node_bg", "Image_12"}, NodeKind::GUIImage, "login_title_bg_2", {226, 49}},
               Control{{"btn_ok"}, NodeKind::GUIButton, "login_btn_1_up", {138, 58}}});
    EXPECT_TRUE(tree.find_path({"node_bg", "Image_2"})->touchable()) << m;
  }
  common::LayoutResult board = shipped.layout(kNoticeLayout).create();
  common::LayoutResult proto = shipped.layout(kAgreementLayout).create();
  court::testing::expect_controls(
      board, {Control{{"node_info"}, NodeKind::GUIScrollView, "", {694, 310}},
              Control{{"node_page_num", "Image_17"}, NodeKind::GUIImage, "bg_num_1", {80, 36}},
              Control{{"node_page_num", "btn_left"}, NodeKind::GUIButton, "btn_3_up", {38, 36}},
              Control{{"node_page_num", "btn_right"}, NodeKind::GUIButton, "btn_3_up", {38, 36}},
              Control{{"node_empty", "Image_1"}, NodeKind::GUIImage, "empty_holder_2", {220, 400}},
              Control{{"node_empty", "Image_1_0"}, NodeKind::GUIImage, "bubble_bg_2", {134, 69}},
              Control{{"node_bg", "Image_16"}, NodeKind::GUIImage, "i18n_login_biaoti_gonggao", {120, 36}}});
  // Both arrows use the same picture, btn_3_up, at the same size, so the negative x scale is what
  // turns the right one round.
  EXPECT_LT(board.find_path({"node_page_num", "btn_right"})->scale_x(), 0) << "the arrow mirrored";
  auto* title = proto.find_path_as<engine::GUIText>({"node_bg", "title_txt"});
  // This has to stop the test on failure, because the next two lines dereference the title.
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text(), "用户协议");
  EXPECT_EQ(title->font_size(), 28);
  EXPECT_EQ(proto.find_path_as<engine::GUIButton>({"btn_ok"})->title(), "确 定");
  // The agreement has no pages and no empty state, yet it keeps both groups as childless nodes, so
  // the order checked at the start of the test holds for it too.
  EXPECT_TRUE(proto.find_path({"node_page_num"})->children().empty());
  EXPECT_TRUE(proto.find_path({"node_empty"})->children().empty());
  const engine::Rect b = board.find_path({"node_info"})->world_box();
  const engine::Rect p = proto.find_path({"node_info"})->world_box();
  // The board's area is 310 high, so the agreement's comes to 350.
  EXPECT_DOUBLE_EQ(p.height - b.height, 40);
  // A box's y is its lower edge and y grows upwards, so y + height is the top edge. With the top 5
  // lower and the height 40 greater, the agreement's lower edge ends up 45 below the board's.
  EXPECT_DOUBLE_EQ((b.y + b.height) - (p.y + p.height), 5);
  // The labels' places in the inner area, as the view puts them back after sizing.
  using M = BoardMetrics;
  // The title is measured from the top of the inner area, the name and date from its bottom. When
  // a long body makes the area taller, the title's y has to be worked out again while the other
  // two keep theirs.
  EXPECT_DOUBLE_EQ(board.find_path({"node_info", "lb_title"})->position().y, M::kNoticeHeight - M::kTitleFromTop);
  EXPECT_DOUBLE_EQ(board.find_path({"node_info", "lb_name"})->position().y, M::kNameFromBottom);
  EXPECT_DOUBLE_EQ(board.find_path({"node_info", "lb_date"})->position().y, M::kDateFromBottom);
}

TEST(BoardLayouts, TheTwoKeysHaveWordsInBothRegions) {
  struct Case {
    Region region;
    const char* empty;
    const char* ok;
  };
  for (const Case& c : {Case{Region::zh_cn, "暂无公告", "确 定"}, Case{Region::zh_tw, "暫無公告", "確 定"}}) {
    // The layouts are loaded anew for each region, so the words of the first cannot remain in the
    // tree built for the second.
    court::testing::ShippedLayouts shipped;
    shipped.load(c.region);
    common::LayoutResult tree = shipped.layout(kNoticeLayout).create();
    EXPECT_EQ(tree.find_path_as<engine::GUIText>({"node_empty", "Text_1"})->text(), c.empty);
    EXPECT_EQ(tree.find_path_as<engine::GUIButton>({"btn_ok"})->title(), c.ok);
  }
}

}  // namespace
}  // namespace court::login
