// Figures drawn by the renderer and read back: the pieces stack by depth.
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "engine/gl_test_context.h"
#include "engine/renderer.h"
#include "modules/figure/figure_fixture.h"
#include "modules/figure/shape_composition.h"

namespace court::modules::figure {
namespace {

using Rgb = std::array<int, 3>;

// Every colour_at call builds its own renderer, draws the whole tree and reads back one pixel, so
// nothing carries over between calls except the tree itself. Tests change which nodes are visible
// and compare the colours they get.
class FigureDrawTest : public engine::testing::GlTest {
 protected:
  static constexpr int kW = 400, kH = 900;

  Rgb colour_at(const engine::Node& root, int x, int y) {
    engine::RenderOptions options;
    options.width = kW;
    options.height = kH;
    auto r = engine::Renderer::create(options);
    EXPECT_TRUE(r.ok()) << r.error().format();
    // A fatal assertion cannot be used in a function that returns a value, so a failed renderer is
    // reported above and black is returned before it can be dereferenced.
    if (!r.ok()) return {};
    Status st = (*r)->draw(root);
    EXPECT_TRUE(st.ok()) << st.error().format();
    engine::Image img = (*r)->read_pixels();
    // Image rows count from the opposite end to the scene's y: y 510 in a picture 900 high is row
    // 389.
    const uint8_t* p = img.at(x, kH - 1 - y);
    return {p[0], p[1], p[2]};
  }
};

TEST_F(FigureDrawTest, HairOneOverClothesOverHairTwo) {
  testing::ShapeTables t;
  t.base += "10001\t10001\t1\t1\t0\t{1,900},{2,200}\t\n10004\t10004\t1\t4\t0\t{1,500}\t\n";
  t.offset +=
      "role/hair/0/10001/hair_1.png\t0.0\t300\n"
      "role/hair/0/10001/hair_2.png\t0.0\t300\n"
      "role/clothes/0/10004/clothes_1.png\t0.0\t0\n";
  auto data = t.load();
  ASSERT_TRUE(data.ok()) << data.error().format();
  ShapeFigureComposition figures(std::make_shared<const FashionShapeData>(std::move(data).value()));
  engine::Node root("Node");
  auto& holder = root.add_child(std::make_shared<engine::Node>("node_role"));
  holder.set_position({kW / 2.0, 10});
  common::RoleLook look;
  look.worn = {{1, 10001}, {4, 10004}};
  engine::Node& figure = figures.compose_role(holder, look);
  // Every piece covers this point (off the labels at the boxes' top-left corners).
  const int x = kW / 2 + 40, y = 10 + 500;
  // The lambda leaves the other pieces hidden, so the stacking checks must first show them all
  // again.
  auto only = [&](const char* shown) {
    for (const auto& c : figure.children()) c->set_visible(c->name() == shown);
    return colour_at(root, x, y);
  };
  const Rgb hair1 = only("10001_hair_1"), hair2 = only("10001_hair_2"), clothes = only("10004_clothes_1");
  // If two pieces had the same colour here, the comparisons below could pass with the wrong piece
  // in front.
  ASSERT_NE(hair1, hair2);
  ASSERT_NE(hair1, clothes);
  ASSERT_NE(hair2, clothes);
  for (const auto& c : figure.children()) c->set_visible(true);
  EXPECT_EQ(colour_at(root, x, y), hair1) << "hair 1 (900) in front";
  figure.child_by_name("10001_hair_1")->set_visible(false);
  EXPECT_EQ(colour_at(root, x, y), clothes) << "clothes (500) over hair 2 (200)";
  figure.child_by_name("10004_clothes_1")->set_visible(false);
  EXPECT_EQ(colour_at(root, x, y), hair2);
}

}  // namespace
}  // namespace court::modules::figure
