// Shots written the fast way (libpng's fast settings, read back into a kept buffer,
// rows written bottom-up) are the picture drawn, pixel for pixel.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/gl_program.h"
#include "engine/gl_test_context.h"
#include "engine/png_io.h"
#include "engine/render_target.h"

namespace court::engine {
namespace {

// A picture whose every pixel differs from its neighbours: a flipped or shifted row shows.
Image pattern(int w, int h, int seed) {
  Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = img.at(x, y);
      p[0] = static_cast<uint8_t>(x * 3 + seed), p[1] = static_cast<uint8_t>(y * 5), p[2] = static_cast<uint8_t>(x ^ y);
      p[3] = 255;
    }
  return img;
}

class PngShotTest : public testing::GlTest {};

TEST_F(PngShotTest, AShotIsThePictureDrawnAndTheBufferIsReused) {
  const int w = 97, h = 61;  // odd sizes: no row happens to line up
  auto standard = Program::build_standard();
  ASSERT_TRUE(standard.ok()) << standard.error().format();
  auto target = RenderTarget::create(w, h);
  ASSERT_TRUE(target.ok()) << target.error().format();
  const auto dir = std::filesystem::temp_directory_path();
  for (int seed : {0, 101}) {
    SCOPED_TRACE(seed);
    auto texture = Texture::upload(pattern(w, h, seed), PixelFormat::RGBA8888, Filter::Nearest);
    ASSERT_TRUE(texture.ok()) << texture.error().format();
    (*target)->clear(0, 0, 0, 0);
    Quad q{{{0, 0, 0, 1}, {float(w), 0, 1, 1}, {0, float(h), 0, 0}, {float(w), float(h), 1, 0}}};
    ASSERT_TRUE((*target)->draw(**standard, {}, **texture, {q}, Blend::Off).ok());
    const Image drawn = (*target)->read_pixels();
    ASSERT_EQ(drawn.rgba, pattern(w, h, seed).rgba);  // top row first, as drawn

    const std::string fast = (dir / "court_png_shot_fast.png").string();
    const std::string plain = (dir / "court_png_shot_image.png").string();
    ASSERT_TRUE((*target)->write_png(fast));
    ASSERT_TRUE(write_png(plain, drawn));
    for (const std::string& file : {fast, plain}) {
      auto back = read_png(file);
      ASSERT_TRUE(back.ok()) << back.error().format();
      EXPECT_EQ(back->width, w);
      EXPECT_EQ(back->height, h);
      EXPECT_EQ(back->rgba, drawn.rgba) << file;
      std::filesystem::remove(file);
    }
  }
}

}  // namespace
}  // namespace court::engine
