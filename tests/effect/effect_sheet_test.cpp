// An effect's sheet drawn: a small fixture sheet reads back at 8 bits when its id is
// listed for 32-bit textures and at 4 bits otherwise, its frames share one texture,
// and a sheet without a picture draws from a placeholder sheet, counted as such.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "effect/effect_manager.h"
#include "engine/gl_test_context.h"
#include "engine/png_io.h"
#include "engine/renderer.h"

namespace court::effect {
namespace {

class EffectSheet : public engine::testing::GlTest {
 protected:
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("court_fx_" + std::to_string(::getpid()));

  void SetUp() override {
    GlTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    std::filesystem::create_directories(dir / "res/effect");
    // Two 2 x 2 frames side by side: red 0x37 on the left, 0xC8 on the right.
    engine::Image sheet(4, 2);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 4; ++x) {
        uint8_t* p = sheet.at(x, y);
        p[0] = x < 2 ? 0x37 : 0xC8, p[1] = 0, p[2] = 0, p[3] = 255;
      }
    ASSERT_TRUE(engine::write_png((dir / "res/effect/10001_fix.png").string(), sheet).ok());
    std::ofstream(dir / "res/effect/10001_fix.tsv")
        << "name:str\tx:int\ty:int\twidth:int\theight:int\n10001_fix_001\t0\t0\t2\t2\n10001_fix_002\t2\t0\t2\t2\n";
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // Draws both frames of the sheet, 1:1 at the canvas's bottom-left; returns the
  // red of the first frame's pixel and the draw's stats.
  std::pair<int, engine::RenderStats> draw(bool listed, const std::string& id = "10001_fix") {
    TextureHints hints;
    if (listed) hints.rgba8888.insert(id);
    EffectDataReader data({}, hints, {});
    engine::SpriteFrameRegistry frames;
    auto plan = plan_effect(data, dir.string(), Region::zh_cn, id, false, frames);
    EXPECT_TRUE(plan.ok()) << plan.error().format();
    engine::RenderOptions options;
    options.frames = &frames;
    options.sheet_dir = dir.string();
    auto renderer = engine::Renderer::create(options);
    EXPECT_TRUE(renderer.ok()) << renderer.error().format();
    engine::Node root("root");
    for (int i = 0; i < 2; ++i) {
      auto img = std::make_shared<engine::GUIImage>("fx");
      img->set_frame(plan->frames[static_cast<size_t>(i)]);
      img->set_size({2, 2});
      img->set_position({1.0 + 4 * i, 1});
      root.add_child(img);
    }
    EXPECT_TRUE((*renderer)->draw(root).ok());
    engine::Image px = (*renderer)->read_pixels();
    return {px.at(0, px.height - 1)[0], (*renderer)->stats()};
  }
};

TEST_F(EffectSheet, ListedSheetsKeepEightBitsOthersFour) {
  auto [red32, stats32] = draw(true);
  EXPECT_NEAR(red32, 0x37, 1);
  EXPECT_EQ(stats32.texture_bytes_8888, 4u * 2 * 4) << "one texture for both frames";
  EXPECT_EQ(stats32.texture_bytes_4444, 0u);
  auto [red16, stats16] = draw(false);
  EXPECT_NEAR(red16, 0x33, 1) << "0x37 rounded to one of 16 levels";
  EXPECT_EQ(stats16.texture_bytes_4444, 4u * 2 * 2);
  EXPECT_EQ(stats16.placeholder_sheets, 0);
}

TEST_F(EffectSheet, ASheetWithoutAPictureIsAPlaceholderSheetInItsFormat) {
  auto [red, stats] = draw(true, "10002_none");
  EXPECT_EQ(stats.placeholder_sheets, 1) << "both frames from one placeholder sheet";
  EXPECT_GT(stats.texture_bytes_8888, 0u);
  EXPECT_EQ(stats.texture_bytes_4444, 0u);
}

}  // namespace
}  // namespace court::effect
