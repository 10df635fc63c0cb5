// Pictures of screens: a layout's picture and a run's shot of the same screen agree,
// and the canvas fits the screen with the corner groups at its edges.
#include "app/shots.h"

#include <gtest/gtest.h>

#include "base/clock.h"
#include "component/auto_screen.h"
#include "engine/gl_test_context.h"
#include "engine/png_io.h"
#include "engine/scene.h"
#include "i18n/layout_word_check.h"
#include "platform/temp_folder.h"

namespace court::app {
namespace {

using RGB = std::array<int, 3>;

class ShotsTest : public engine::testing::GlTest {
 protected:
  engine::NodePtr main_screen() {
    auto built = i18n::build_module(COURT_SOURCE_DIR, "res/ui/mainui/mainui", Region::zh_cn);
    EXPECT_TRUE(built.ok()) << built.error().format();
    return built.ok() ? built->root : nullptr;
  }
  platform::testing::TempDir dir_{"court_shots_"};
};

// Colour at screen pixel (x, y), origin bottom-left.
RGB at(const engine::Image& img, int x, int y) {
  const uint8_t* p = img.at(x, img.height - 1 - y);
  return {p[0], p[1], p[2]};
}

TEST_F(ShotsTest, ALayoutsPictureIsTheShotOfItsScreenFittedWithTheCornerGroupsAtTheEdges) {
  const RGB background{31, 31, 36};
  for (engine::Size screen : {engine::Size{1624, 750}, engine::Size{1334, 1000}, engine::Size{2668, 1500}}) {
    SCOPED_TRACE(std::to_string(int(screen.width)) + "x" + std::to_string(int(screen.height)));
    // The way of `court layout --png`.
    engine::NodePtr alone = main_screen();
    ASSERT_NE(alone, nullptr);
    std::string picture = (dir_.path() / "layout.png").string();
    engine::RenderStats stats;
    ASSERT_TRUE(draw_layout_png(*alone, picture, screen, Region::zh_cn, COURT_SOURCE_DIR, &stats).ok());
    EXPECT_GT(stats.placeholders, 10);
    // The way of `court run --shots`: the tree in a scene, placed by its view.
    ManualClock clock;
    engine::Scene scene(clock, screen);
    engine::NodePtr shown = main_screen();
    ASSERT_NE(shown, nullptr);
    component::AutoScreen::adapt(*shown, scene.screen());
    scene.add(shown);
    auto shots = ShotWriter::create(dir_.path() / "shots", screen, Region::zh_cn, COURT_SOURCE_DIR);
    ASSERT_TRUE(shots.ok()) << shots.error().format();
    auto shot = (*shots)->shoot(scene.root(), "MainUIView");
    ASSERT_TRUE(shot.ok()) << shot.error().format();

    auto a = engine::read_png(picture), b = engine::read_png(*shot);
    ASSERT_TRUE(a.ok() && b.ok());
    ASSERT_EQ(a->width, int(screen.width));
    ASSERT_EQ(a->height, int(screen.height));
    EXPECT_TRUE(a->rgba == b->rgba) << "the two ways draw different pictures";
    EXPECT_EQ(scene.root().position(), (engine::Vec2{0, 0})) << "the fit is for the draw only";
    EXPECT_EQ(scene.root().scale_x(), 1);

    // The corner groups' buttons keep their designed distance to the real screen's
    // right edge (and bottom edge), scaled: the guild button 25 canvas pixels from
    // the right, the store button 7 from the right and from the bottom.
    const double scale = component::AutoScreen::fit(screen).scale;
    const int w = int(screen.width), h = int(screen.height);
    struct Edge {
      const char* button;
      int right_gap;  // canvas pixels between the button and the right edge
      int y;          // screen row through the button
    };
    const Edge edges[] = {
        {"btn_guild", 25, h - int((750 - 650) * scale)},
        {"btn_storage", 7, int(50 * scale)},
    };
    for (const Edge& e : edges) {
      SCOPED_TRACE(e.button);
      const int inside = w - 1 - int((e.right_gap + 3) * scale), outside = w - 1 - int((e.right_gap - 2) * scale);
      EXPECT_NE(at(*a, inside, e.y), background);
      EXPECT_EQ(at(*a, outside, e.y), background);
    }
    const int store_x = w - 1 - int(40 * scale);
    EXPECT_NE(at(*a, store_x, int(10 * scale)), background) << "the store button above the bottom edge";
    EXPECT_EQ(at(*a, store_x, int(5 * scale)), background);
  }
}

}  // namespace
}  // namespace court::app
