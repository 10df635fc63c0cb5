// The main screen's layout as built: groups, buttons on their places, the status
// strip, visibility and touch.
#include <gtest/gtest.h>

#include "app/shipped_layouts.h"
#include "common/data_manager.h"
#include "mainui/main_ui_data.h"

namespace court::testing {
namespace {

using engine::NodeKind;

// Builds the shipped main screen layout into a node tree and compares it with places, sizes and
// frames written out here. No view is opened, so what is seen is the state before unlocks, taps or
// device status change anything. Positions are mostly read as world boxes, with y growing upwards,
// and many checks are about how controls stand to each other. The last test joins the layout to
// the screen's tables by looking up every path they name.
class MainLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    shipped_.load();
    // A fatal failure inside load() does not end SetUp by itself, and the layout below must not be
    // asked for after one.
    ASSERT_FALSE(HasFatalFailure());
    tree_ = shipped_.layout("res/ui/mainui/mainui").create();
  }
  ShippedLayouts shipped_;
  // Made new for each test, as gtest builds a separate fixture for each of them.
  common::LayoutResult tree_;
};

// Comparing whole vectors fixes the order as well as the names. With every group at the origin, a
// child's position inside its group is also its position on the canvas.
TEST_F(MainLayoutTest, EightGroupsInBuildOrderAtTheOrigin) {
  EXPECT_EQ(child_names(*tree_.root),
            (std::vector<std::string>{"node_left_bottom", "node_right_bottom", "node_left_top", "node_right_top",
                                      "node_bottom", "node_task", "node_activity", "node_special"}));
  for (const auto& g : tree_.root->children()) {
    EXPECT_EQ(g->kind(), NodeKind::GUINode) << g->name();
    EXPECT_EQ(g->position(), (engine::Vec2{0, 0})) << g->name();
  }
  // These five groups are built without children of their own; the controls of this layout stand
  // in the other three.
  for (const char* empty : {"node_left_bottom", "node_left_top", "node_bottom", "node_task", "node_activity"}) {
    EXPECT_TRUE(tree_.root->child_by_name(empty)->children().empty()) << empty;
  }
}

// Eleven buttons share nine places. btn_hired_ware and btn_child both stand at 984, btn_friend and
// btn_marriage both at 1084; the layout hides btn_child and btn_marriage, so as built one button
// shows at each place.
TEST_F(MainLayoutTest, TheBottomBarHasElevenButtonsOnePlaceEvery100Pixels) {
  struct Place {
    const char* name;
    const char* frame;
    double x;
  };
  // Listed in build order, because the loop pairs row i with child i of the bar. The x values are
  // the centres of the buttons.
  const Place places[] = {
      {"btn_hero", "i18n_anniu1_anwei", 384},          {"btn_eqm", "i18n_anniu1_zhuangbei", 484},
      {"btn_fashion", "i18n_anniu1_shizhuang", 584},   {"btn_cosmetic", "i18n_anniu1_huazhuanghe", 684},
      {"btn_pet", "i18n_anniu1_chongwu", 784},         {"btn_ride", "i18n_anniu1_zuoqi", 884},
      {"btn_hired_ware", "i18n_anniu1_yuqi", 984},     {"btn_child", "i18n_anniu1_huangzi", 984},
      {"btn_friend", "i18n_anniu1_shejiao", 1084},     {"btn_marriage", "i18n_anniu1_hunjie", 1084},
      {"btn_battle", "i18n_anniu1_gongdou", 1184},
  };
  engine::Node* bar = tree_.find_path({"node_right_bottom", "node_btn_bottom"});
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->size(), (engine::Size{1334, 115}));
  // The bar covers the full canvas width, yet it must not take taps itself; that is left to the
  // buttons in it.
  EXPECT_FALSE(bar->touchable());
  // Has to hold before the loop, which indexes the children by the length of this table.
  ASSERT_EQ(bar->children().size(), std::size(places));
  for (size_t i = 0; i < std::size(places); ++i) {
    // Gives null when the child is not a button, so the next line checks the kind too.
    auto* b = bar->children()[i]->as<engine::GUIButton>();
    ASSERT_NE(b, nullptr) << i;
    EXPECT_EQ(b->name(), places[i].name);
    EXPECT_EQ(b->normal_frame(), places[i].frame) << b->name();
    // The pressed state uses the same picture as the normal one.
    EXPECT_EQ(b->pressed_frame(), places[i].frame) << b->name();
    EXPECT_TRUE(b->title().empty()) << b->name();
    EXPECT_EQ(b->size(), (engine::Size{100, 100})) << b->name();
    engine::Rect box = b->world_box();
    // Tests the centre because the table gives centres: a 100 wide button at place 384 has its
    // left edge at 334. The centre height of 59 puts its edges at 9 and 109, inside the bar's 115.
    EXPECT_DOUBLE_EQ(box.x + box.width / 2, places[i].x) << b->name();
    EXPECT_DOUBLE_EQ(box.y + box.height / 2, 59) << b->name();
  }
}

TEST_F(MainLayoutTest, ControlsOfTheColumnTheToggleTheTopRightAndTheSpecialColumn) {
  // Each entry holds the path from the root, the kind, the frame and the size. Nodes without a
  // picture, such as the column and the time label, have "" for the frame.
  const std::vector<Control> controls = {
      {{"node_right_bottom", "node_btn_right"}, NodeKind::GUINode, "", {132, 293}},
      {{"node_right_bottom", "node_btn_right", "btn_shop"}, NodeKind::GUIButton, "i18n_anniu1_shangcheng", {100, 100}},
      {{"node_right_bottom", "node_btn_right", "btn_bag"}, NodeKind::GUIButton, "i18n_anniu1_beibao", {100, 100}},
      {{"node_right_bottom", "btn_storage"}, NodeKind::GUIImage, "mainui_storage_btn", {86, 86}},
      {{"node_right_bottom", "btn_storage", "img_storage"}, NodeKind::GUIImage, "mainui_storage_img", {62, 62}},
      {{"node_right_top", "node_state", "Image_3"}, NodeKind::GUIImage, "shoujishijian_di", {150, 26}},
      {{"node_right_top", "node_state", "gprs_status_img"}, NodeKind::GUIImage, "mainui_gprs", {21, 20}},
      {{"node_right_top", "node_state", "wifi_status_img"}, NodeKind::GUIImage, "mainui_wifi", {24, 19}},
      {{"node_right_top", "node_state", "Image_5"}, NodeKind::GUIImage, "battery_bg", {33, 14}},
      {{"node_right_top", "node_state", "battery_prog_img"}, NodeKind::GUIImage, "battery_prog_bar", {22, 6}},
      {{"node_right_top", "node_state", "time_label"}, NodeKind::GUIText, "", {55, 22}},
      {{"node_right_top", "btn_lucky_day"}, NodeKind::GUIButton, "i18n_btn_activate_operate_lucky_day", {50, 50}},
      {{"node_right_top", "btn_courtyard"}, NodeKind::GUIButton, "i18n_anniu3_tingyuan", {106, 106}},
      {{"node_right_top", "btn_guild"}, NodeKind::GUIButton, "i18n_anniu3_bangpailingdi", {106, 106}},
      {{"node_special", "btn_time_limit"}, NodeKind::GUIButton, "i18n_anniu2_zhanlibiping", {110, 110}},
      {{"node_special", "btn_calendar"}, NodeKind::GUIButton, "i18n_anniu2_huodongrili", {90, 94}},
      {{"node_special", "btn_rank"}, NodeKind::GUIButton, "i18n_anniu2_paihangbang", {90, 94}},
      {{"node_special", "btn_help"}, NodeKind::GUIButton, "i18n_anniu2_xiaozhushou", {90, 94}},
      {{"node_special", "btn_identity_cfm"}, NodeKind::GUIButton, "i18n_mainui_btn_identity_cfm", {60, 58}},
  };
  expect_controls(tree_, controls);
  // Uses the found node without a null check, so each path given to it must exist in the layout.
  auto box = [&](std::initializer_list<std::string_view> p) { return tree_.find_path(p)->world_box(); };
  // The column stands on the bar's right end; the toggle is right of the last place, under the bag.
  EXPECT_DOUBLE_EQ(box({"node_right_bottom", "node_btn_right"}).y, 115);
  // The last place is centred on 1184 and is 100 wide, so it ends at 1234; the toggle has to start
  // beyond that.
  EXPECT_GT(box({"node_right_bottom", "btn_storage"}).x, 1234);
  // Adding the toggle's height of 86 to its lower edge gives its top, which may touch the lower
  // edge of the bag button but not cross it.
  EXPECT_LE(box({"node_right_bottom", "btn_storage"}).y + 86, box({"node_right_bottom", "node_btn_right", "btn_bag"}).y);
  EXPECT_DOUBLE_EQ(tree_.find_path({"node_right_bottom", "btn_storage", "img_storage"})->rotation(), -45);
  // The fill starts 4 px right of the outline's left end; both icons share a centre.
  EXPECT_DOUBLE_EQ(box({"node_right_top", "node_state", "battery_prog_img"}).x -
                       box({"node_right_top", "node_state", "Image_5"}).x, 4);
  auto centre = [&](std::initializer_list<std::string_view> p) {
    engine::Rect r = box(p);
    return engine::Vec2{r.x + r.width / 2, r.y + r.height / 2};
  };
  // The icons measure 21 by 20 and 24 by 19, so their corners differ even when they are well
  // placed. Only the centres can be compared.
  EXPECT_EQ(centre({"node_right_top", "node_state", "gprs_status_img"}),
            centre({"node_right_top", "node_state", "wifi_status_img"}));
  // The strip is 26 high and the canvas 750, so its lower edge must be at 724.
  EXPECT_DOUBLE_EQ(box({"node_right_top", "node_state", "Image_3"}).y + 26, 750) << "along the top edge";
  // lucky day, courtyard, guild from left to right under the strip; the column bottom to top.
  EXPECT_LT(box({"node_right_top", "btn_lucky_day"}).x, box({"node_right_top", "btn_courtyard"}).x);
  EXPECT_LT(box({"node_right_top", "btn_courtyard"}).x, box({"node_right_top", "btn_guild"}).x);
  // 106 is the guild button's height, so its top has to stay below the lower edge of the strip.
  EXPECT_LT(box({"node_right_top", "btn_guild"}).y + 106, box({"node_right_top", "node_state", "Image_3"}).y);
  // A smaller y is lower on the screen, so these three comparisons run up the column from
  // btn_time_limit to btn_help.
  EXPECT_LT(box({"node_special", "btn_time_limit"}).y, box({"node_special", "btn_calendar"}).y);
  EXPECT_LT(box({"node_special", "btn_calendar"}).y, box({"node_special", "btn_rank"}).y);
  EXPECT_LT(box({"node_special", "btn_rank"}).y, box({"node_special", "btn_help"}).y);
  // btn_help is 90 wide, so the identity button must begin to the right of its right edge.
  EXPECT_GT(box({"node_special", "btn_identity_cfm"}).x, box({"node_special", "btn_help"}).x + 90);
  auto* time = tree_.find_path_as<engine::GUIText>({"node_right_top", "node_state", "time_label"});
  // This is the text the layout is built with. The real time appears only once a view writes it.
  EXPECT_EQ(time->text(), "00:00");
  EXPECT_EQ(time->font_size(), 22);
}

TEST_F(MainLayoutTest, OnlyThePrinceAndMarriageButtonsAreHiddenAndOnlyButtonsTakeTaps) {
  // Looks at each node's own flag, so the list names the nodes that are hidden themselves. An
  // extra hidden node makes the lists differ.
  EXPECT_EQ(names_where(*tree_.root, [](const engine::Node& n) { return !n.visible(); }),
            (std::vector<std::string>{"btn_child", "btn_marriage"}));
  for (const std::string& n :
       names_where(*tree_.root, [](const engine::Node& n) { return n.touchable(); })) {
    EXPECT_TRUE(n.starts_with("btn_")) << n;
  }
  // The toggle's name would pass the prefix check above, so its flag needs a check of its own. It
  // is an image, not a button.
  EXPECT_FALSE(tree_.find_path({"node_right_bottom", "btn_storage"})->touchable()) << "the view makes it touchable";
}

TEST_F(MainLayoutTest, TheBarAndTheShopColumnAreTheOnlyPanels) {
  // A plain node has a size only where it is a panel; the strip's band is its picture.
  EXPECT_EQ(names_where(*tree_.root,
                        [](const engine::Node& n) {
                          // Images and buttons are left out by the kind test, as they have sizes
                          // of their own. One side above zero is enough, so a node with a width
                          // but no height would be listed too.
                          return n.kind() == NodeKind::GUINode && (n.size().width > 0 || n.size().height > 0);
                        }),
            (std::vector<std::string>{"node_btn_bottom", "node_btn_right"}));
}

TEST_F(MainLayoutTest, EveryButtonOfTheScreensTablesIsAButtonOfTheLayout) {
  common::DataManager data(common::default_data_dir(), Region::zh_cn);
  auto tables = mainui::MainUIData::load(data);
  ASSERT_TRUE(tables.ok()) << tables.error().format();
  // Pairs a label for the failure text with a pointer into the loaded rows. The pointers stay
  // valid only while tables is alive and its rows are not changed.
  std::vector<std::pair<std::string, const std::vector<std::string>*>> paths;
  for (const auto& b : tables->buttons) paths.emplace_back("mainui_button line " + std::to_string(b.line), &b.button);
  for (const auto& s : tables->slots) paths.emplace_back("mainui_slot line " + std::to_string(s.line), &s.button);
  // Two empty tables would let the loop pass without checking anything.
  ASSERT_FALSE(paths.empty());
  for (const auto& [where, path] : paths) {
    engine::Node* n = common::LayoutExtend::find_path(*tree_.root, *path);
    ASSERT_NE(n, nullptr) << where << ": no node " << path->back();
    // Finding the node is not enough: an image with a button's name, such as btn_storage, would
    // fail here.
    EXPECT_EQ(n->kind(), NodeKind::GUIButton) << where << ": " << path->back();
  }
}

}  // namespace
}  // namespace court::testing
