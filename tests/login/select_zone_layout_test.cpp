// The zone board and zone-entry layouts as built: controls, frames, keys and words.
#include <gtest/gtest.h>

#include "app/shipped_layouts.h"
#include "base/utf8.h"

namespace court::testing {
namespace {

using engine::NodeKind;

// Checks the zone board and the zone entry as built, before a view fills them, and then the words
// meant for their text nodes. The first two tests create a tree from the shipped layouts and
// compare names, controls and boxes. The last one needs no tree: it measures the keyed words of
// both regions against limits that follow from the text widths in those control tables. The entry
// size of 394 by 71 links the tests, as the recent area must leave room for one row of that
// height.
TEST(SelectZoneLayout, TheBoardHoldsItsFrameAndThreeFramedAreas) {
  ShippedLayouts shipped;
  shipped.load();
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  auto tree = shipped.layout("res/ui/login/select_zone_view").create();
  EXPECT_EQ(child_names(*tree.root),
            (std::vector<std::string>{"node_bg", "node_menu", "node_recent", "node_zone_list"}));
  expect_controls(tree, {
      {{"node_bg"}, NodeKind::GUINode, "", {0, 0}},
      {{"node_bg", "Image_2"}, NodeKind::GUIImage, "login_bg_1", {1090, 650}},
      {{"node_bg", "Image_4"}, NodeKind::GUIImage, "login_deco_3", {1000, 40}},
      {{"node_bg", "Image_9"}, NodeKind::GUIImage, "login_deco_2", {1040, 40}},
      {{"node_bg", "Image_12"}, NodeKind::GUIImage, "login_deco_4", {200, 40}},
      {{"node_bg", "Image_13"}, NodeKind::GUIImage, "login_title_bg_2", {380, 70}},
      {{"node_bg", "Image_16"}, NodeKind::GUIImage, "i18n_login_zone_title_name", {160, 40}},
      {{"node_bg", "btn_close"}, NodeKind::GUIButton, "login_btn_4_up", {84, 85}},
      {{"node_bg", "btn_close", "Image_28"}, NodeKind::GUIImage, "deco_btn_close", {100, 100}},
      {{"node_bg", "btn_close", "Image_30"}, NodeKind::GUIImage, "login_deco_16", {40, 40}},
      {{"node_menu"}, NodeKind::GUIImage, "login_bg_2", {213, 580}},
      {{"node_recent"}, NodeKind::GUIImage, "login_bg_2", {818, 151}},
      {{"node_recent", "Image_11"}, NodeKind::GUIImage, "login_title_bg_4", {300, 36}},
      {{"node_recent", "Text_1"}, NodeKind::GUIText, "", {154, 22}},
      {{"node_zone_list"}, NodeKind::GUIImage, "login_bg_2", {818, 425}},
      {{"node_zone_list", "Image_11_0"}, NodeKind::GUIImage, "login_title_bg_4", {300, 36}},
      {{"node_zone_list", "lb_menu_name"}, NodeKind::GUIText, "", {132, 22}},
  });
  EXPECT_EQ(tree.find_path_as<engine::GUIButton>({"node_bg", "btn_close"})->pressed_frame(), "login_btn_4_down");
  // Each of these has a partner named with "_0", such as Image_5 and Image_5_0, which shows the
  // same frame flipped, so one picture serves both sides.
  for (const char* p : {"Image_5", "Image_7", "Image_14"}) {
    auto* a = tree.find_path_as<engine::GUIImage>({"node_bg", p});
    auto* b = tree.find_path_as<engine::GUIImage>({"node_bg", std::string(p) + "_0"});
    // Both pointers are dereferenced below, so a missing partner has to end the test here.
    ASSERT_TRUE(a && b) << p;
    EXPECT_EQ(a->frame(), b->frame()) << p;
    EXPECT_TRUE(b->flipped_x() && !a->flipped_x()) << "the second of a pair is mirrored: " << p;
  }
  // login_bg_2 is used at 213x580, 818x151 and 818x425; nine-slice scaling lets one frame fill
  // such different shapes without stretching its corners.
  EXPECT_TRUE(tree.find_path_as<engine::GUIImage>({"node_menu"})->slice9().enabled);
  // The board's frame has to take taps on its empty parts, or they would go past it to whatever
  // lies behind.
  EXPECT_TRUE(tree.find_path({"node_bg", "Image_2"})->touchable());
  EXPECT_TRUE(names_where(*tree.root, [](const engine::Node& n) { return !n.visible(); }).empty());
  // The recent area holds one row of two entries below its title plate.
  engine::Rect recent = tree.find_path({"node_recent"})->world_box();
  engine::Rect plate = tree.find_path({"node_recent", "Image_11"})->world_box();
  // y grows upwards, so this difference is the free height from the area's lower edge to the
  // plate: 71 for an entry and 10 to spare.
  EXPECT_GE(plate.y - recent.y, 71 + 10);
}

TEST(SelectZoneLayout, AZoneEntryCovers394By71FromItsOrigin) {
  ShippedLayouts shipped;
  shipped.load();
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  auto tree = shipped.layout("res/ui/login/select_zone_item").create();
  EXPECT_EQ(child_names(*tree.root), (std::vector<std::string>{"img_bg", "img_status", "lb_name", "lb_desc"}));
  expect_controls(tree, {
      {{"img_bg"}, NodeKind::GUIImage, "login_btn_8_up", {394, 71}},
      {{"img_status"}, NodeKind::GUIImage, "login_zone_status_1", {28, 28}},
      {{"lb_name"}, NodeKind::GUIText, "", {187, 22}},
      {{"lb_desc"}, NodeKind::GUIText, "", {110, 22}},
  });
  // With its box starting at 0,0, an entry placed at some point covers 394 px to the right of it
  // and 71 px up.
  EXPECT_EQ(tree.find_path({"img_bg"})->world_box(), (engine::Rect{0, 0, 394, 71}));
  EXPECT_FALSE(tree.find_path({"img_bg"})->touchable()) << "the view makes it touchable";
  engine::Rect name = tree.find_path({"lb_name"})->world_box();
  // 197 is half of 394. The name is 187 wide, so its left edge must lie below 103.5.
  EXPECT_LT(name.x + name.width / 2, 197) << "centred left of the middle";
}

TEST(SelectZoneLayout, KeyedWordsFitTheirDesignWidthsInBothRegions) {
  // chars is the width of the text node divided by the font size of 22: 154 gives 7, 132 gives 6,
  // 187 gives 8.5 and 110 gives 5.
  struct Key {
    const char* layout;
    int index;
    double chars;
  };
  const Key keys[] = {{"select_zone_view", 1, 7}, {"select_zone_view", 2, 6},
                      {"select_zone_item", 1, 8.5}, {"select_zone_item", 2, 5}};
  // Index 0 holds zh_cn and index 1 zh_tw; the comparison that picks the index below turns into 0
  // or 1.
  std::vector<size_t> lengths[2];
  for (Region r : {Region::zh_cn, Region::zh_tw}) {
    auto table = i18n::StringTable::load(COURT_SOURCE_DIR, r);
    ASSERT_TRUE(table.ok()) << table.error().format();
    for (const Key& k : keys) {
      auto words = table->find("login", k.layout, k.index);
      ASSERT_TRUE(words.has_value()) << k.layout << " " << k.index;
      // Dividing the measured width by the font size gives it in full character widths, the unit
      // of chars.
      EXPECT_LE(common::design_size(*words, 22).width / 22, k.chars) << *words;
      lengths[r == Region::zh_tw].push_back(utf8::length(*words));
    }
  }
  // Both regions go through keys in the same order, so the vectors match entry by entry and not
  // just in total.
  EXPECT_EQ(lengths[0], lengths[1]) << "zh_tw words are as long as zh_cn ones";
}

}  // namespace
}  // namespace court::testing
