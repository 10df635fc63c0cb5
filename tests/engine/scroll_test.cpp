// Scroll areas: the offset moves the content (clamped), taps and drawing follow it,
// and a drag scrolls the area under the finger; children inserted at a place.
#include <gtest/gtest.h>

#include "base/clock.h"
#include "engine/node.h"
#include "engine/scene.h"
#include "engine/widgets.h"

namespace court::engine {
namespace {

struct ScrollFixture : ::testing::Test {
  ManualClock clock;
  Scene scene{clock};
  GUIScrollView* area = nullptr;
  GUIButton* low = nullptr;  // lies below the box until the content scrolls up

  void SetUp() override {
    auto tree = std::make_shared<Node>("Node");
    auto sv = std::make_shared<GUIScrollView>("sv");
    sv->set_position({100, 100});
    sv->set_size({200, 100});
    sv->set_inner_size({200, 300});
    auto btn = std::make_shared<GUIButton>("btn_low");
    btn->set_position({100, -50});  // 50 below the box's bottom edge
    btn->set_size({80, 40});
    sv->add_child(btn);
    area = sv.get();
    low = btn.get();
    tree->add_child(sv);
    scene.add(tree);
  }
};

TEST_F(ScrollFixture, OffsetIsClampedToTheContent) {
  struct Case {
    Vec2 set, want;
  } cases[] = {
      {{0, 50}, {0, 50}}, {{0, 500}, {0, 200}}, {{-5, -5}, {0, 0}}, {{30, 10}, {0, 10}},  // no room across
  };
  for (const Case& c : cases) {
    area->set_offset(c.set);
    EXPECT_EQ(area->offset(), c.want) << c.set.x << "," << c.set.y;
  }
  area->set_offset({0, 200});
  area->set_inner_size({200, 150});
  EXPECT_EQ(area->offset(), (Vec2{0, 50})) << "a smaller content pulls the offset back";
}

TEST_F(ScrollFixture, TapsFollowTheScrolledContent) {
  Rect before = low->world_box();
  EXPECT_EQ(scene.tap({200, 70}), nullptr) << "content outside the box takes no tap";
  area->set_offset({0, 100});
  EXPECT_EQ(low->world_box().y, before.y + 100);
  EXPECT_EQ(scene.tap({200, 150}), low);
}

TEST_F(ScrollFixture, DragScrollsTheAreaUnderTheFinger) {
  EXPECT_EQ(scene.drag({150, 120}, {150, 180}), area);
  EXPECT_EQ(area->offset(), (Vec2{0, 60}));
  scene.drag({150, 180}, {150, 1000});
  EXPECT_EQ(area->offset(), (Vec2{0, 200})) << "clamped at the content's end";
  EXPECT_EQ(scene.drag({600, 600}, {600, 700}), nullptr) << "no area under the finger";
  area->set_visible(false);
  EXPECT_EQ(scene.drag({150, 120}, {150, 100}), nullptr) << "a hidden area does not scroll";
}

TEST(InsertChild, PlacesTheChildAtItsIndex) {
  Node parent("p");
  for (const char* n : {"a", "b", "c"}) parent.add_child(std::make_shared<Node>(n));
  auto names = [&] {
    std::string s;
    for (const auto& c : parent.children()) s += c->name();
    return s;
  };
  parent.insert_child(0, std::make_shared<Node>("x"));
  EXPECT_EQ(names(), "xabc");
  parent.insert_child(2, std::make_shared<Node>("y"));
  EXPECT_EQ(names(), "xaybc");
  parent.insert_child(99, std::make_shared<Node>("z"));
  EXPECT_EQ(names(), "xaybcz");
  // A child moved within its own parent: the index counts the others.
  NodePtr c = parent.children()[4];
  parent.insert_child(0, c);
  EXPECT_EQ(names(), "cxaybz");
  EXPECT_EQ(c->parent(), &parent);
}

}  // namespace
}  // namespace court::engine
