// Taps reach the topmost visible, touchable node under the finger.
#include <gtest/gtest.h>

#include "base/clock.h"
#include "engine/node.h"
#include "engine/widgets.h"
#include "engine/scene.h"
#include "engine/touch.h"

namespace court::engine {
namespace {

// Creates a node, places it and hangs it under the parent. The returned reference stays valid
// through the parent's share in the node, so it must not be used after the parent lets go of it.
template <class T>
T& add(Node& parent, std::string name, Vec2 pos, Size size) {
  auto n = std::make_shared<T>(std::move(name));
  n->set_position(pos);
  n->set_size(size);
  parent.add_child(n);
  return *n;
}

class TouchTest : public ::testing::Test {
 protected:
  TouchTest() : scene_(clock_) {
    tree_ = std::make_shared<Node>("Node");
    Node& t = *tree_;
    back_ = &add<GUIButton>(t, "btn_back", {667, 375}, {150, 60});
    low_ = &add<GUIButton>(t, "btn_low", {200, 100}, {150, 60});
    // Placed at the origin without a size, so its children use the same coordinates as the tree's
    // own, and hiding it hides the frame with everything in it.
    Node& popup = add<Node>(t, "node_popup", {0, 0}, {});
    // Position is the centre here, so the frame spans 267..1067 x 125..625 and covers btn_back.
    // Its children count from its lower left corner: btn_inner at (400, 100) lies at (667, 225) on
    // the canvas.
    frame_ = &add<GUIImage>(popup, "img_frame", {667, 375}, {800, 500});
    frame_->set_touchable(true);
    inner_ = &add<GUIButton>(*frame_, "btn_inner", {400, 100}, {150, 60});
    ck_ = &add<GUICheckBox>(*frame_, "ck_box", {100, 250}, {40, 40});
    add<GUIImage>(popup, "img_deco", {667, 375}, {40, 60});  // not touchable: passes taps on
    hidden_ = &add<GUIButton>(t, "btn_hidden", {200, 100}, {150, 60});
    hidden_->set_visible(false);
    // The cast gives the braced list a single element type; with a GUICheckBox* among Node* the
    // loop would not compile.
    for (Node* n : {back_, low_, frame_, inner_, static_cast<Node*>(ck_)}) {
      n->set_on_tap([this](Node& hit) { tapped_ += hit.name() + ";"; });
    }
    scene_.add(tree_);
  }

  // Must stay declared before scene_, which is constructed from it: members are initialised in
  // order of declaration.
  ManualClock clock_;
  Scene scene_;
  // This share keeps the nodes alive after the scene drops the tree, so the raw pointers below
  // stay usable in tests that remove it.
  NodePtr tree_;
  Node *back_, *low_, *frame_, *inner_, *hidden_;
  GUICheckBox* ck_;
  std::string tapped_;
};

TEST_F(TouchTest, TopmostTouchableNodeTakesTheTap) {
  struct Case {
    Vec2 at;
    std::string_view want;  // "" for none
  };
  const Case cases[] = {
      {{667, 375}, "img_frame"},   // the frame over the button behind it; the decoration takes nothing
      {{667, 225}, "btn_inner"},   // child above its parent
      {{367, 375}, "ck_box"},      // 267 + 100, 125 + 250
      {{200, 100}, "btn_low"},     // the hidden button over it takes nothing
      {{1300, 40}, ""},
  };
  for (const Case& c : cases) {
    Node* hit = scene_.tap(c.at);
    EXPECT_EQ(hit ? hit->name() : "", c.want) << c.at.x << "," << c.at.y;
  }
  // The log gathers over all the cases, so it also proves the order and that the last tap, on
  // empty canvas, called no handler.
  EXPECT_EQ(tapped_, "img_frame;btn_inner;ck_box;btn_low;");
  // The box ticks itself on a tap, besides calling its handler.
  EXPECT_TRUE(ck_->ticked());
}

TEST_F(TouchTest, HiddenSubtreesAndUntouchableNodesTakeNothing) {
  frame_->parent()->set_visible(false);
  EXPECT_EQ(hit_test(*tree_, {667, 375}), back_);
  // Where btn_inner was, nothing is left: btn_back only reaches down to y = 345.
  EXPECT_EQ(hit_test(*tree_, {667, 225}), nullptr);
  back_->set_touchable(false);
  EXPECT_EQ(hit_test(*tree_, {667, 375}), nullptr);
  // Taps the given node directly, without a point to search from.
  EXPECT_EQ(scene_.tap_node(*low_), low_);
  scene_.remove(*tree_);
  EXPECT_EQ(scene_.tap({200, 100}), nullptr);
}

TEST_F(TouchTest, HandlerMayRemoveItsOwnTree) {
  // The handler takes the tree out of the scene while the tap is still being delivered; the tap
  // must still return the node it hit.
  inner_->set_on_tap([this](Node&) { scene_.remove(*tree_); });
  NodePtr keep = tree_;
  EXPECT_EQ(scene_.tap({667, 225}), inner_);
  EXPECT_TRUE(scene_.root().children().empty());
}

TEST_F(TouchTest, ADisabledControlOrOneInADisabledSubtreeDoesNothingButCoversWhatIsBehind) {
  struct Case {
    const char* what;
    Node* disabled;
    Vec2 at;
    std::string_view took;
  };
  const Case cases[] = {
      {"a button", inner_, {667, 225}, "btn_inner"},
      {"a check box", ck_, {367, 375}, "ck_box"},
      {"the panel of both", frame_, {667, 225}, "btn_inner"},
      {"the panel, tapped itself", frame_, {667, 375}, "img_frame"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tapped_.clear();
    c.disabled->set_enabled(false);
    Node* hit = scene_.tap(c.at);
    // The disabled node is still returned as the one hit. The tap neither reacts nor falls
    // through, so a disabled btn_inner does not pass it to img_frame.
    EXPECT_EQ(hit ? hit->name() : "", c.took);
    EXPECT_EQ(tapped_, "");
    EXPECT_FALSE(ck_->ticked());
    c.disabled->set_enabled(true);
    EXPECT_EQ(scene_.tap(c.at), hit);
    EXPECT_EQ(tapped_, std::string(c.took) + ";") << "enabled again, it reacts";
    // The second tap ticked the box; it is cleared because the next case expects it unticked.
    if (ck_->ticked()) ck_->set_ticked(false);
  }
}

TEST_F(TouchTest, AModalNodeTakesEveryTapNoNodeOverItTakes) {
  // A board over the tree: its panel holds a button; a popup opened later lies over it.
  auto board = std::make_shared<Node>("board");
  // The board has no size of its own, so the taps it takes below come from being modal and not
  // from its box.
  board->set_modal(true);
  Node& button = add<GUIButton>(*board, "btn_board", {1000, 600}, {100, 60});
  scene_.add(board);
  auto popup = std::make_shared<Node>("popup");
  Node& over = add<GUIButton>(*popup, "btn_over", {1000, 100}, {100, 60});
  scene_.add(popup);
  struct Case {
    Vec2 at;
    std::string_view took;
  };
  const Case cases[] = {
      {{667, 375}, "board"},     // the frame beneath the board reacts no more
      {{200, 100}, "board"},     // nor the button beneath
      {{1300, 40}, "board"},     // an empty part of the canvas
      {{-120, 375}, "board"},    // beyond the canvas, on a wider screen
      {{1000, 600}, "btn_board"},
      {{1000, 100}, "btn_over"},  // what lies over the board still takes its taps
  };
  for (const Case& c : cases) {
    Node* hit = scene_.tap(c.at);
    EXPECT_EQ(hit ? hit->name() : "", c.took) << c.at.x << "," << c.at.y;
  }
  // None of the fixture's nodes, all beneath the board, had its handler called.
  EXPECT_EQ(tapped_, "");
  EXPECT_EQ(&button, hit_test(scene_.root(), {1000, 600}));
  EXPECT_EQ(&over, hit_test(scene_.root(), {1000, 100}));
  board->set_visible(false);
  EXPECT_EQ(hit_test(scene_.root(), {667, 375}), frame_) << "a hidden modal node takes nothing";
}

TEST(Touch, ScrollAreaContentTakesTapsOnlyInsideTheArea) {
  auto root = std::make_shared<Node>("Node");
  // Added first, so it lies under the scroll area. It spans 125..275 x 205..225, just above the
  // area's top edge at 200 but within the box of btn_entry.
  Node& behind = add<GUIButton>(*root, "btn_behind", {200, 215}, {150, 20});
  Node& area = add<GUIScrollView>(*root, "sv_list", {100, 100}, {200, 100});  // 100..300 x 100..200
  Node& entry = add<GUIButton>(area, "btn_entry", {100, 100}, {150, 60});     // 125..275 x 170..230
  EXPECT_EQ(hit_test(*root, {200, 180}), &entry);
  EXPECT_EQ(hit_test(*root, {200, 215}), &behind) << "the entry's part outside the area is not shown";
  // Below the entry, which starts at y = 170, the area itself takes the tap.
  EXPECT_EQ(hit_test(*root, {200, 150}), &area);
}

}  // namespace
}  // namespace court::engine
