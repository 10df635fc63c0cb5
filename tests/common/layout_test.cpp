// Building layouts: fresh trees, lookups, geometry of the placement cases, keys in build order.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/layout.h"
#include "common/layout_fixture.h"
#include "base/clock.h"
#include "engine/node.h"
#include "engine/widgets.h"
#include "engine/scene.h"

namespace court::common {
namespace {

using engine::GUIButton;
using engine::GUIImage;
using engine::GUIText;
using engine::Rect;
using testing::fixture_frames;
using testing::kLayoutFixtures;
using testing::MapTexts;

// Members are built in the order they are declared, whatever order the initializer list uses:
// texts_, then frames_, then lib_. The library's constructor is handed frames_ and the address of
// texts_, so lib_ has to stay last. gtest makes a new fixture for each TEST_F, so layouts loaded
// by one test are not seen by the next.
class LayoutTest : public ::testing::Test {
 protected:
  // The words go in after lib_ already has the address of texts_, which works because loading only
  // starts in the tests. The numbers 1 to 3 must match the build order that
  // KeysAreNumberedInBuildOrder checks.
  LayoutTest() : frames_(fixture_frames()), lib_(kLayoutFixtures, frames_, &texts_) {
    texts_.add("test", "keyed", 1, "标题");
    texts_.add("test", "keyed", 2, "确 定");
    texts_.add("test", "keyed", 3, "第三个");
  }
  // Uses EXPECT_TRUE because gtest's fatal assertions need a function returning void. The first
  // dereference opens the result, the second the pointer to the layout. Callers get a reference to
  // the library's layout, not a copy.
  const Layout& load(std::string_view module) {
    auto l = lib_.load(module);
    EXPECT_TRUE(l.ok()) << l.error().format();
    return **l;
  }
  // Compares in canvas coordinates, after all parent transforms. The tolerance absorbs rounding
  // from anchors, scales and rotation. A null node ends this helper only, and the calling test
  // goes on to its next line.
  static void expect_box(const engine::Node* n, Rect want) {
    ASSERT_NE(n, nullptr);
    Rect b = n->world_box();
    EXPECT_NEAR(b.x, want.x, 1e-6) << n->name();
    EXPECT_NEAR(b.y, want.y, 1e-6) << n->name();
    EXPECT_NEAR(b.width, want.width, 1e-6) << n->name();
    EXPECT_NEAR(b.height, want.height, 1e-6) << n->name();
  }

  MapTexts texts_;
  engine::SpriteFrameRegistry frames_;
  LayoutLibrary lib_;
};

TEST_F(LayoutTest, TwoBuildsShareNoNode) {
  const Layout& l = load("res/ui/test/keyed");
  LayoutResult a = l.create(), b = l.create();
  ASSERT_TRUE(a.root && b.root);
  EXPECT_EQ(a.root->name(), "Node");
  EXPECT_EQ(a.root->kind(), engine::NodeKind::GUINode);
  EXPECT_NE(a.root.get(), b.root.get());
  auto* ta = a.find_path_as<GUIText>({"node_a", "txt_sample"});
  auto* tb = b.find_path_as<GUIText>({"node_a", "txt_sample"});
  ASSERT_TRUE(ta && tb);
  EXPECT_NE(ta, tb);
  // Writing to one tree and reading the other proves the text is separate too, not just the node's
  // address.
  ta->set_text("changed");
  EXPECT_EQ(tb->text(), "Text Label");
  // The same library hands out the same loaded layout.
  EXPECT_EQ(&l, &load("res/ui/test/keyed"));
}

// The fixture repeats names on purpose, so a child is only identified by its parent. A bare
// "txt_val" is not found from the root because find_child looks at direct children only. A missing
// step in a path, or a node of another kind than the one asked for, gives null.
TEST_F(LayoutTest, LookupGoesThroughTheParentAndFirstSiblingWins) {
  LayoutResult r = load("res/ui/test/repeat").create();
  auto* third = r.find_path_as<GUIText>({"node_mid", "img_attr_3", "txt_val"});
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->text(), "3");
  EXPECT_EQ(LayoutExtend::find_child(*r.root, "txt_val"), nullptr);
  auto* deco = LayoutExtend::find_child_as<GUIImage>(*r.find_path({"node_fashion"}), "Image_7_0_0");
  ASSERT_NE(deco, nullptr);
  EXPECT_EQ(deco->frame(), "bg_1");
  EXPECT_EQ(r.find_path({"node_mid", "missing", "txt_val"}), nullptr);
  EXPECT_EQ(r.find_path_as<GUIButton>({"node_mid", "img_attr_3", "txt_val"}), nullptr);
}

TEST_F(LayoutTest, PlacementFollowsAnchorsScalesAndRotation) {
  LayoutResult r = load("res/ui/test/placement").create();
  // The right-hand column: a child given at 64, 58 lands at canvas 1283, 157.
  const engine::Node* btn = r.find_path({"node_right_bottom", "node_btn_right", "btn_task"});
  // The 80 by 80 button is anchored at its centre, so its corner lies 40 before the point on both
  // axes: 1243, 117.
  expect_box(btn, {1283 - 40, 157 - 40, 80, 80});
  // Mirrored about the centre: the same place; about the right edge: the other side.
  expect_box(r.find_path({"img_mirror_c"}), {180, 470, 40, 60});
  // The anchor is at x 300. Unmirrored, the 40 wide image would cover 260 to 300; mirrored about
  // that edge it covers 300 to 340.
  expect_box(r.find_path({"img_mirror_r"}), {300, 470, 40, 60});
  // Turned 90 degrees about its centre: 60 wide, 40 high.
  expect_box(r.find_path({"img_flip"}), {370, 480, 60, 40});
  // Flipping about the centre leaves the box where it was, so the box check above can't reveal a
  // lost flip and the flags are read directly.
  const engine::Node* flip = r.find_path({"img_flip"});
  EXPECT_TRUE(flip->flipped_x() && flip->flipped_y());
  // A hidden parent positions its children like any other.
  expect_box(r.find_path({"img_hidden", "img_under_hidden"}), {480 + 20 - 20, 470 + 30 - 30, 40, 60});
}

// An auto-sized text changes width with its words, and the anchor decides which side moves. At
// font 26 a digit is 13 wide: "123456" doubles the width from 39 to 78, so the left edge goes from
// 561 to 522 while the right stays at 600. The left text grows to 6 × 24 = 144 from a fixed x of
// 100.
TEST_F(LayoutTest, EdgeAnchoredTextsKeepTheirEdge) {
  LayoutResult r = load("res/ui/test/placement").create();
  auto* right = r.find_path_as<GUIText>({"txt_right"});
  auto* left = r.find_path_as<GUIText>({"txt_left"});
  ASSERT_TRUE(right && left);
  expect_box(right, {600 - 39, 287, 39, 26});
  right->set_text("123456");
  expect_box(right, {600 - 78, 287, 78, 26});
  left->set_text("提示提示提示");
  expect_box(left, {100, 288, 144, 24});
}

TEST_F(LayoutTest, TextDefaultsLinesAndWrapping) {
  LayoutResult r = load("res/ui/test/placement").create();
  auto* left = r.find_path_as<GUIText>({"txt_left"});
  auto* right = r.find_path_as<GUIText>({"txt_right"});
  EXPECT_EQ(left->color(), (engine::Color3{255, 255, 255}));
  EXPECT_EQ(right->color(), (engine::Color3{255, 0, 0}));
  EXPECT_EQ(left->h_align(), engine::HAlign::left);
  EXPECT_EQ(left->v_align(), engine::VAlign::top);

  auto* two = r.find_path_as<GUIText>({"txt_two"});
  // Only the explicit line break splits this text. The second line alone sets the width: 200
  // narrow characters of 10 each make 2000.
  two->set_text("第一行\n" + std::string(200, 'x'));
  EXPECT_EQ(two->lines().size(), 2u);  // never wraps, however long
  EXPECT_DOUBLE_EQ(two->size().width, 2000);

  auto* area = r.find_path_as<GUIText>({"txt_area"});
  // A text with an area keeps that size whatever it holds, and wraps at its width: five characters
  // of 20 fill 100, so ten make two lines.
  EXPECT_EQ(area->size(), (engine::Size{100, 60}));
  EXPECT_THAT(area->lines(), ::testing::ElementsAre("一二三四五", "六七八九十"));
}

// visible() reports a node's own flag, while visible_in_tree() also takes its parents into
// account, so a child of a hidden image answers true to one and false to the other. Touch and
// anchor defaults depend on the kind: the button and the scroll list take touches, the image does
// not.
TEST_F(LayoutTest, DefaultsVisibilityAndTouch) {
  LayoutResult r = load("res/ui/test/placement").create();
  EXPECT_FALSE(r.find_path({"img_hidden"})->visible());
  EXPECT_TRUE(r.find_path({"img_hidden", "img_under_hidden"})->visible());
  EXPECT_FALSE(r.find_path({"img_hidden", "img_under_hidden"})->visible_in_tree());
  EXPECT_TRUE(r.find_path({"node_state_a"})->visible());
  EXPECT_TRUE(r.find_path({"node_state_b"})->visible());
  EXPECT_TRUE(r.find_path({"node_right_bottom", "node_btn_right", "btn_task"})->touchable());
  EXPECT_TRUE(r.find_path({"sv_list"})->touchable());
  EXPECT_FALSE(r.find_path({"img_mirror_c"})->touchable());
  EXPECT_EQ(r.find_path({"img_mirror_c"})->anchor(), (engine::Vec2{0.5, 0.5}));
  EXPECT_EQ(r.find_path({"sv_list"})->anchor(), (engine::Vec2{0, 0}));
  EXPECT_EQ(r.root->tag(), std::nullopt);
  EXPECT_EQ(r.find_path({"img_mirror_c"})->tag(), 8);
  auto* bar = r.find_path_as<engine::GUILoadingBar>({"bar_load"});
  EXPECT_DOUBLE_EQ(bar->percent(), 35);
}

TEST_F(LayoutTest, KeysAreNumberedInBuildOrder) {
  const Layout& l = load("res/ui/test/keyed");
  // Two texts and one button title are keyed. Titles share a single count with texts, so btn_ok
  // takes number 2 between them. btn_plain is not counted, and its title is not among the
  // fixture's words. Adding a keyed node earlier in the layout shifts the numbers after it.
  EXPECT_EQ(l.key_count(), 3);
  LayoutResult r = l.create();
  EXPECT_EQ(r.find_path_as<GUIText>({"node_a", "txt_title"})->text(), "标题");
  EXPECT_EQ(r.find_path_as<GUIButton>({"node_a", "btn_ok"})->title(), "确 定");
  EXPECT_EQ(r.find_path_as<GUIText>({"node_b", "txt_third"})->text(), "第三个");
  EXPECT_EQ(r.find_path_as<GUIButton>({"node_b", "btn_plain"})->title(), "取 消");
  // The box of a keyed auto-sized text follows the region's words.
  EXPECT_EQ(r.find_path({"node_b", "txt_third"})->size(), (engine::Size{66, 22}));
}

// Needs its own library, since lib_ is tied to the filled texts_. A key without words is no load
// error: the node is still built, with an empty text.
TEST_F(LayoutTest, MissingWordsBuildEmpty) {
  MapTexts none;
  LayoutLibrary lib(kLayoutFixtures, frames_, &none);
  auto l = lib.load("res/ui/test/keyed");
  ASSERT_TRUE(l.ok());
  // The temporary result owns the tree and lives until the end of this statement, so the found
  // pointer must not be kept beyond it.
  EXPECT_EQ((*l)->create().find_path_as<GUIText>({"node_a", "txt_title"})->text(), "");
}

TEST_F(LayoutTest, BuiltTouchFlagsDecideWhereTapsGo) {
  ManualClock clock;
  engine::Scene scene(clock);
  LayoutResult r = load("res/ui/test/taps").create();
  // The root is shared with the scene, not moved into it, so r can still look up the check box
  // below.
  scene.add(r.root);
  struct Case {
    engine::Vec2 at;
    std::string_view want;
  };
  const Case cases[] = {
      {{667, 375}, "img_frame"},  // the touchable popup frame keeps the tap from btn_back
      {{667, 225}, "btn_inner"},
      {{200, 100}, "btn_low"},    // not the hidden button over it
      {{1000, 100}, ""},          // a button built untouchable is a mark
  };
  for (const Case& c : cases) {
    // A tap that reaches no touchable node returns null, which the empty name in the table stands
    // for.
    engine::Node* hit = scene.tap(c.at);
    EXPECT_EQ(hit ? hit->name() : "", c.want) << c.at.x << "," << c.at.y;
  }
  auto* ck = r.find_path_as<engine::GUICheckBox>({"node_popup", "img_frame", "ck_box"});
  ASSERT_NE(ck, nullptr);
  EXPECT_FALSE(ck->ticked());
  // Taps the node itself instead of a point, so this check does not depend on where the box is
  // placed.
  scene.tap_node(*ck);
  EXPECT_TRUE(ck->ticked());
}

TEST_F(LayoutTest, ModulePaths) {
  struct Case {
    std::string_view module;
    bool ok;
  };
  // The accepted paths have exactly a folder and a name below res/ui, in lower case. One part too
  // few or too many, an empty part, a capital or a ".." is refused by parsing alone, before any
  // lookup.
  for (const Case& c : {Case{"res/ui/component/cfm_box", true}, Case{"res/ui/login/select_zone_item", true},
                        Case{"res/ui/../secret", false}, Case{"res/ui/login/../x", false},
                        Case{"res/ui/Login/x", false}, Case{"res/ui/login", false},
                        Case{"/etc/passwd", false}, Case{"res/ui/a/b/c", false}, Case{"res/ui//x", false}}) {
    EXPECT_EQ(parse_module_path(c.module).ok(), c.ok) << c.module;
  }
  // This path is well formed, so the failure comes from the lookup and not from the parser.
  auto missing = lib_.load("res/ui/test/no_such_layout");
  ASSERT_FALSE(missing.ok());
  EXPECT_THAT(missing.error().message, ::testing::HasSubstr("unknown layout module"));
  EXPECT_THAT(lib_.list_modules(), ::testing::Contains("res/ui/test/placement"));
}

// A full-width character, punctuation included, is as wide as the font size and a narrow one half
// of that: "确 定" at 24 is 24 + 12 + 24 = 60. With several lines the widest one gives the width and
// each line adds one font size of height, so "第一行\nab" at 20 is 60 by 40.
TEST(DesignSize, FullWidthAndNarrowCharacters) {
  struct Case {
    std::string_view text;
    int font;
    engine::Size want;
  };
  for (const Case& c : {Case{"提示", 24, {48, 24}}, Case{"999", 26, {39, 26}}, Case{"Text Label", 24, {120, 24}},
                        Case{"确 定", 24, {60, 24}}, Case{"第一行\nab", 20, {60, 40}},
                        Case{"——", 20, {40, 20}}, Case{"，。", 20, {40, 20}}, Case{"lv.20", 20, {50, 20}}}) {
    EXPECT_EQ(design_size(c.text, c.font), c.want) << c.text;
  }
}

}  // namespace
}  // namespace court::common
