// The role-creation layout as built: groups, the career column, the sex buttons with
// the ring behind them, the career art, the name field and the two buttons.
#include <gtest/gtest.h>

#include "app/shipped_layouts.h"

namespace court::testing {
namespace {

using engine::NodeKind;

// Builds the role-creation tree once from the shipped layouts and checks it as it stands, with no
// view running, so each frame, size and position is the built one. It goes from structure to
// detail: the order of the groups, a table of controls, the pressed frames and titles that the
// table has no column for, then positions. Two sweeps over the whole tree end it, so a hidden node
// or a stray touchable one fails even if no table row names it. The checks share one tree and
// change nothing in it.
TEST(RoleCreateLayout, EveryControlWithItsFrameAndSize) {
  ShippedLayouts shipped;
  shipped.load();
  // An ASSERT that fails inside load() returns from load() alone, so the test has to ask for the
  // failure itself before it uses the layouts.
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  auto tree = shipped.layout("res/ui/login/role_create").create();
  EXPECT_EQ(child_names(*tree.root), (std::vector<std::string>{"node_bg", "node_role", "node_menu", "node_info",
                                                                "node_name", "node_func"}));
  EXPECT_EQ(child_names(*tree.find_path({"node_menu"})), (std::vector<std::string>{"node_career", "node_sex"}));
  // Comparing whole vectors fixes the order as well as the names. The ring has to come first,
  // because earlier children are drawn behind later ones and it must not cover the buttons.
  EXPECT_EQ(child_names(*tree.find_path({"node_menu", "node_sex"})),
            (std::vector<std::string>{"img_sex_select", "btn_sex_male", "btn_sex_female"}));
  // Each row gives the path of names from the root, the node kind, the frame and the size.
  expect_controls(tree, {
      {{"node_bg"}, NodeKind::GUINode, "", {0, 0}},
      {{"node_role"}, NodeKind::GUINode, "", {0, 0}},
      {{"node_menu", "node_career", "Image_2"}, NodeKind::GUIImage, "zhiye_diban", {250, 636}},
      {{"node_menu", "node_career", "Image_3"}, NodeKind::GUIImage, "dibankuang6", {250, 16}},
      {{"node_menu", "node_career", "Image_4"}, NodeKind::GUIImage, "zhiye_diban2", {220, 60}},
      {{"node_menu", "node_career", "Image_5"}, NodeKind::GUIImage, "i18n_create_role_chuangjianjuese", {160, 40}},
      {{"node_menu", "node_career", "btn_career_1"}, NodeKind::GUIButton, "i18n_create_role_jinweitubiao1", {138, 138}},
      {{"node_menu", "node_career", "btn_career_2"}, NodeKind::GUIButton, "i18n_create_role_xueshitubiao1", {138, 138}},
      {{"node_menu", "node_career", "btn_career_3"}, NodeKind::GUIButton, "i18n_create_role_yueshitubiao1", {138, 138}},
      {{"node_menu", "node_sex", "img_sex_select"}, NodeKind::GUIImage, "create_role_xingbiexuanzhong", {90, 90}},
      {{"node_menu", "node_sex", "btn_sex_male"}, NodeKind::GUIButton, "i18n_create_role_xingbie1", {78, 70}},
      {{"node_menu", "node_sex", "btn_sex_female"}, NodeKind::GUIButton, "i18n_create_role_xingbie2", {78, 70}},
      {{"node_info", "Image_10"}, NodeKind::GUIImage, "zhiye_di", {65, 203}},
      {{"node_info", "img_name"}, NodeKind::GUIImage, "i18n_create_role_name_1_0", {43, 158}},
      {{"node_info", "img_desc"}, NodeKind::GUIImage, "i18n_create_role_desc_1", {107, 491}},
      {{"node_name", "Image_6"}, NodeKind::GUIImage, "juesemingzi_di", {196, 49}},
      {{"node_name", "Text_1"}, NodeKind::GUIText, "", {104, 26}},
      {{"node_name", "btn_random"}, NodeKind::GUIButton, "create_role_suiji", {43, 48}},
      {{"node_func", "btn_back"}, NodeKind::GUIButton, "role_create_btn_up", {138, 58}},
      {{"node_func", "btn_enter"}, NodeKind::GUIButton, "role_create_btn_up", {138, 58}},
  });
  // A table row holds one frame for each control, the normal one, so the pressed frames of the
  // career buttons are listed here with the button they belong to.
  struct Pressed {
    const char* name;
    const char* frame;
  };
  for (const Pressed& p : {Pressed{"btn_career_1", "i18n_create_role_jinweitubiao2"},
                           Pressed{"btn_career_2", "i18n_create_role_xueshitubiao2"},
                           Pressed{"btn_career_3", "i18n_create_role_yueshitubiao2"}}) {
    EXPECT_EQ(tree.find_path_as<engine::GUIButton>({"node_menu", "node_career", p.name})->pressed_frame(), p.frame);
  }
  // Both buttons use the same normal frame and size, so their titles are what tells them apart.
  auto* back = tree.find_path_as<engine::GUIButton>({"node_func", "btn_back"});
  auto* enter = tree.find_path_as<engine::GUIButton>({"node_func", "btn_enter"});
  EXPECT_EQ(back->title(), "返 回");
  EXPECT_EQ(enter->title(), "开始游戏");
  EXPECT_EQ(enter->pressed_frame(), "role_create_btn_down");
  EXPECT_EQ(enter->title_font_size(), 24);
  EXPECT_EQ(tree.find_path_as<engine::GUIButton>({"node_name", "btn_random"})->pressed_frame(), "create_role_suiji2");
  auto* caption = tree.find_path_as<engine::GUIText>({"node_name", "Text_1"});
  EXPECT_EQ(caption->text(), "角色名称");
  EXPECT_EQ(caption->font_size(), 26);

  auto box = [&](std::initializer_list<std::string_view> p) { return tree.find_path(p)->world_box(); };
  // The ring is built on the male button; the female button stands 100 px right of it.
  EXPECT_EQ(tree.find_path({"node_menu", "node_sex", "img_sex_select"})->position(),
            tree.find_path({"node_menu", "node_sex", "btn_sex_male"})->position());
  // Both buttons are 78 px wide, so a step of 100 px between their left edges leaves a gap of 22
  // px.
  EXPECT_DOUBLE_EQ(box({"node_menu", "node_sex", "btn_sex_female"}).x - box({"node_menu", "node_sex", "btn_sex_male"}).x,
                   100);
  // The figure stands on the bottom edge at the vertical centre line.
  EXPECT_EQ(tree.find_path({"node_role"})->position(), (engine::Vec2{667, 0}));
  // Careers one below the other, career 1 at the top.
  EXPECT_GT(box({"node_menu", "node_career", "btn_career_1"}).y, box({"node_menu", "node_career", "btn_career_2"}).y);
  // y grows upwards, so the larger y is the higher button; with the check before it this gives 1
  // above 2 above 3.
  EXPECT_GT(box({"node_menu", "node_career", "btn_career_2"}).y, box({"node_menu", "node_career", "btn_career_3"}).y);
  // Nothing hidden; nothing touchable but the buttons.
  EXPECT_TRUE(names_where(*tree.root, [](const engine::Node& n) { return !n.visible(); }).empty());
  for (const std::string& n : names_where(*tree.root, [](const engine::Node& n) { return n.touchable(); })) {
    // A touchable Image_5 would fail here and be printed by name, while btn_back passes.
    EXPECT_TRUE(n.starts_with("btn_")) << n;
  }
}

}  // namespace
}  // namespace court::testing
