// Node tree links and world geometry: anchors, nested spaces, scale, rotation.
#include <gtest/gtest.h>

#include "engine/node.h"
#include "engine/widgets.h"
#include "engine/node_print.h"

namespace court::engine {
namespace {

// Small node trees are built by hand, and their links, world boxes, widget values and printed form
// are checked against worked-out results. A node's position is given from the bottom-left corner
// of its parent's box, and its anchor says which point of its own box lies there. The geometry
// tests build their nodes with `make` and compare boxes with `expect_rect`, while the widget tests
// read a whole tree back through `print_tree`.
NodePtr make(std::string name, Vec2 pos, Vec2 anchor, Size size) {
  auto n = std::make_shared<Node>(std::move(name));
  n->set_position(pos);
  n->set_anchor(anchor);
  n->set_size(size);
  return n;
}

// Compared with a small tolerance, since rotated corners come from floating-point arithmetic and
// need not be exact.
void expect_rect(Rect got, Rect want) {
  EXPECT_NEAR(got.x, want.x, 1e-9);
  EXPECT_NEAR(got.y, want.y, 1e-9);
  EXPECT_NEAR(got.width, want.width, 1e-9);
  EXPECT_NEAR(got.height, want.height, 1e-9);
}

TEST(Node, ChildrenKeepOrderAndMoveBetweenParents) {
  auto a = std::make_shared<Node>("a"), b = std::make_shared<Node>("b");
  auto c1 = std::make_shared<Node>("x"), c2 = std::make_shared<Node>("x");
  a->add_child(c1);
  a->add_child(c2);
  // Both children are named `x`; the first one added is found.
  EXPECT_EQ(a->child_by_name("x"), c1.get());
  EXPECT_EQ(c2->parent(), a.get());
  b->add_child(c1);  // moves
  EXPECT_EQ(a->children().size(), 1u);
  EXPECT_EQ(a->child_by_name("x"), c2.get());
  EXPECT_EQ(c1->parent(), b.get());
  c1->remove_from_parent();
  EXPECT_EQ(c1->parent(), nullptr);
  EXPECT_TRUE(b->children().empty());
  // `c1` is no longer a child of `a`, and removing it again gives null and changes nothing.
  EXPECT_EQ(a->remove_child(*c1), nullptr);
}

// Freeing a tree takes it apart without recursing once per level (a chain this deep
// ran off the call stack), and a subtree still held elsewhere survives whole.
TEST(Node, ADeepTreeIsFreedWholeAndAHeldSubtreeSurvives) {
  auto root = std::make_shared<Node>("root");
  // A plain pointer walks down the chain, so apart from `held` the tree is the only owner of its
  // nodes.
  Node* at = root.get();
  NodePtr held;
  std::weak_ptr<Node> leaf;
  for (int d = 0; d < 300000; ++d) {
    auto n = std::make_shared<Node>("n");
    // The copy must be taken before `n` is moved into the tree below, which leaves `n` empty.
    if (d == 10) held = n;
    leaf = n;
    at = &at->add_child(std::move(n));
  }
  root.reset();
  ASSERT_NE(held, nullptr);
  // The parent was freed, so the link to it must be cleared rather than left dangling.
  EXPECT_EQ(held->parent(), nullptr);
  EXPECT_FALSE(leaf.expired());  // below `held`, which is still owned
  held.reset();
  EXPECT_TRUE(leaf.expired());
}

TEST(Node, ChildSpaceStartsAtParentBoxCorner) {
  // The window frame's close button and its decoration 38 px below its bottom edge.
  auto root = make("Node", {0, 0}, {0, 0}, {});
  auto& close = root->add_child(make("btn_close", {1294, 701}, {0.5, 0.5}, {84, 85}));
  auto& deco = close.add_child(make("img_deco", {42, -38}, {0.5, 0.5}, {10, 10}));
  // The anchor is the middle, so the corner is 1294 - 42 and 701 - 42.5. The decoration then
  // counts from that corner: 1252 + 42 - 5 = 1289 across and 658.5 - 38 - 5 = 615.5 up.
  expect_rect(close.world_box(), {1252, 658.5, 84, 85});
  expect_rect(deco.world_box(), {1289, 615.5, 10, 10});
}

TEST(Node, ScaleAndRotationTurnTheSubtreeAboutTheAnchor) {
  auto root = make("Node", {0, 0}, {0, 0}, {});
  auto& parent = root->add_child(make("p", {100, 100}, {0.5, 0.5}, {20, 10}));
  auto& child = parent.add_child(make("c", {20, 5}, {0, 0}, {4, 2}));  // right middle of p
  parent.set_rotation(90);  // clockwise: the right side goes down
  expect_rect(parent.world_box(), {95, 90, 10, 20});
  // Unrotated, the child's box runs from (110, 100) to (114, 102). A quarter turn clockwise about
  // (100, 100) takes an offset (x, y) to (y, -x), so (10, 0) and (14, 2) become (0, -10) and (2,
  // -14), which gives x from 100 to 102 and y from 86 to 90.
  expect_rect(child.world_box(), {100, 86, 2, 4});
  parent.set_rotation(0);
  parent.set_scale(2, -1);
  expect_rect(parent.world_box(), {80, 95, 40, 10});
  // The same offsets scaled by 2 and -1 are (20, 0) and (28, -2). The negative scale mirrors the
  // child downwards, but its world box still has a positive height.
  expect_rect(child.world_box(), {120, 98, 8, 2});
  EXPECT_TRUE(parent.box_holds({81, 96}));
  EXPECT_FALSE(parent.box_holds({79, 96}));
  parent.set_scale(0, 1);
  // With a scale of 0 the box has no width, so it holds no point, not even its own anchor.
  EXPECT_FALSE(parent.box_holds({100, 100}));
}

TEST(EditBox, MaskedValueNeverPrinted) {
  auto root = std::make_shared<Node>("Node");
  auto box = std::make_shared<GUIEditBox>("edit_pwd");
  box->set_placeholder("请输入密码");
  box->set_masked(true);
  box->set_value("s3cr\u00e9t");
  root->add_child(box);
  // One dot for each character, not each byte: the accented letter takes two bytes in UTF-8, yet
  // the value shows six dots.
  EXPECT_EQ(box->display_text(), "\u2022\u2022\u2022\u2022\u2022\u2022");
  std::string printed = print_tree(*root);
  EXPECT_EQ(printed.find("s3cr"), std::string::npos) << printed;
  EXPECT_NE(printed.find("masked"), std::string::npos);
  box->set_masked(false);
  EXPECT_EQ(box->display_text(), "s3cr\u00e9t");
  box->set_value("");
  // The placeholder stands in only while the value is empty.
  EXPECT_EQ(box->display_text(), "请输入密码");
  box->set_max_length(3);
  // The limit counts characters too. Each of these takes three bytes, and the first three are kept
  // whole.
  box->set_value("一二三四");
  EXPECT_EQ(box->value(), "一二三");
}

TEST(EditBox, ASecretValueIsNeverPrintedEvenShownInClear) {
  auto root = std::make_shared<Node>("Node");
  auto box = std::make_shared<GUIEditBox>("edit_pwd");
  box->set_secret(true);
  // Masking governs what is shown and `secret` what may be printed, so turning the mask off must
  // not bring the value into the printed tree.
  box->set_masked(false);  // "show password" ticked
  box->set_value("s3cret");
  root->add_child(box);
  EXPECT_EQ(box->display_text(), "s3cret") << "the player sees it";
  EXPECT_FALSE(box->value_printable());
  std::string printed = print_tree(*root);
  EXPECT_EQ(printed.find("s3cret"), std::string::npos) << printed;
  EXPECT_NE(printed.find("secret"), std::string::npos) << printed;
}

TEST(Widgets, CheckBoxToggleBarClampAndPrint) {
  auto root = std::make_shared<Node>("Node");
  auto ck = std::make_shared<GUICheckBox>("ck_box");
  int taps = 0;
  ck->set_on_tap([&](Node& n) { taps += n.as<GUICheckBox>()->ticked() ? 1 : 10; });
  root->add_child(ck);
  EXPECT_FALSE(ck->ticked());
  ck->tap();
  EXPECT_TRUE(ck->ticked());
  ck->tap();
  EXPECT_EQ(taps, 11);  // the handler sees the toggled state
  auto bar = std::make_shared<GUILoadingBar>("bar");
  bar->set_percent(140);
  EXPECT_DOUBLE_EQ(bar->percent(), 100);
  bar->set_percent(-3);
  EXPECT_DOUBLE_EQ(bar->percent(), 0);
  auto txt = std::make_shared<GUIText>("txt");
  txt->set_font_size(24);
  txt->set_text("提示");
  txt->set_position({100, 50});
  root->add_child(txt);
  // `add_child` returns the node it was given, so the position is set on the child and not on
  // `root`.
  root->add_child(std::make_shared<Node>("far")).set_position({10000.25, -145.5});
  root->add_child(std::make_shared<Node>("hid")).set_visible(false);
  // Children print in the order they were added, indented two spaces a level. The text has two
  // characters at size 24, so its box is 48 by 24, centred on (100, 50), which puts its corner at
  // (76, 38). `bar` was not added to the tree and so has no line.
  EXPECT_EQ(print_tree(*root),
            "GUINode Node (0, 0, 0, 0)\n"
            "  GUICheckBox ck_box [touch] (0, 0, 0, 0) box= tick=\n"
            "  GUIText txt (76, 38, 48, 24) text=\"提示\" font=24\n"
            "  GUINode far (10000.25, -145.5, 0, 0)\n"
            "  GUINode hid [hidden] (0, 0, 0, 0)\n");
}

}  // namespace
}  // namespace court::engine
