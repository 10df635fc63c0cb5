// Screen adaptation: corner groups move to the corners of screens of other shapes.
#include <gtest/gtest.h>

#include "component/auto_screen.h"
#include "engine/node.h"
#include "engine/widgets.h"

namespace court::component {
namespace {

using engine::Node;
using engine::Size;
using engine::Vec2;

// Fits the 1334 by 750 canvas to several screens, then adapts one small tree twice and reads the
// group positions back. The smaller of the width and height ratios becomes the scale, and half the
// room left over in the other direction is the margin by which corner groups move.
TEST(AutoScreen, FitsTheCanvasAndMovesEachCornerGroup) {
  struct Case {
    Size screen;
    double scale;
    Vec2 margin;
  };
  const Case cases[] = {
      {{1334, 750}, 1, {0, 0}},
      {{2668, 1500}, 2, {0, 0}},
      {{2436, 1125}, 1.5, {145, 0}},     // wider: 1624 canvas pixels across
      {{1024, 768}, 1024.0 / 1334, {0, (768 / (1024.0 / 1334) - 750) / 2}},  // taller
  };
  for (const Case& c : cases) {
    ScreenFit f = AutoScreen::fit(c.screen);
    EXPECT_NEAR(f.scale, c.scale, 1e-9);
    EXPECT_NEAR(f.margin.x, c.margin.x, 1e-9);
    EXPECT_NEAR(f.margin.y, c.margin.y, 1e-9);
  }

  auto root = std::make_shared<Node>("Node");
  Node& lt = root->add_child(std::make_shared<Node>("node_left_top"));
  Node& rb = root->add_child(std::make_shared<Node>("node_right_bottom"));
  Node& frame = root->add_child(std::make_shared<Node>("node_frame"));
  Node& bottom = frame.add_child(std::make_shared<Node>("node_bottom"));  // found at any depth
  // The same words in another order name a corner group too.
  Node& rt = root->add_child(std::make_shared<Node>("right_top_node"));
  Node& other = root->add_child(std::make_shared<Node>("node_mid"));
  auto& btn = rb.add_child(std::make_shared<engine::GUIButton>("btn_x"));
  btn.set_position({1294, 40});

  AutoScreen::adapt(*root, {2436, 1125});
  EXPECT_EQ(lt.position(), (Vec2{-145, 0}));
  EXPECT_EQ(rb.position(), (Vec2{145, 0}));
  EXPECT_EQ(rt.position(), (Vec2{145, 0}));
  EXPECT_EQ(bottom.position(), (Vec2{0, 0}));
  EXPECT_EQ(other.position(), (Vec2{0, 0}));
  // 40 px from the real right edge (1334 + 145) as designed.
  EXPECT_DOUBLE_EQ(btn.world_box().x + btn.world_box().width / 2, 1294 + 145);

  // The same tree is adapted again, and the new shift must replace the old one: lt goes from -145
  // back to 0 across. Here the margin is upward, (1000.5 - 750) / 2 = 125.25.
  AutoScreen::adapt(*root, {1024, 768});
  double dy = AutoScreen::fit({1024, 768}).margin.y;
  EXPECT_EQ(lt.position(), (Vec2{0, dy}));
  EXPECT_EQ(rb.position(), (Vec2{0, -dy}));
  EXPECT_EQ(bottom.position(), (Vec2{0, -dy}));
}

}  // namespace
}  // namespace court::component
