// Textures in their pixel formats (a real RGBA4444 conversion), PNG round trips, the GL context.
#include "engine/texture.h"

#include <EGL/egl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "engine/gl_program.h"
#include "engine/gl_test_context.h"
#include "engine/png_io.h"
#include "engine/render_target.h"
#include "engine/renderer.h"

namespace court::engine {
namespace {

// A 256 x 4 ramp: red rises 0..255 to the right, alpha stays opaque.
Image ramp() {
  Image img(256, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 256; ++x) {
      uint8_t* p = img.at(x, y);
      // Green falls as red rises and blue stays at 7, so each column has its own colour while the
      // four rows are alike. The cast loses nothing because x stops at 255.
      p[0] = static_cast<uint8_t>(x), p[1] = static_cast<uint8_t>(255 - x), p[2] = 7, p[3] = 255;
    }
  return img;
}

TEST(PixelFormat, Rgba4444RoundsEachChannelToSixteenLevels) {
  Image one(1, 1);
  uint8_t* p = one.at(0, 0);
  p[0] = 255, p[1] = 8, p[2] = 9, p[3] = 136;
  // 255 -> 15, 8 -> 0 (8 * 15 / 255 = 0.47), 9 -> 1 (0.53), 136 -> 8.
  EXPECT_EQ(to_rgba4444(one)[0], 0xF018);
  // Quantizing goes to 4 bits and back to 8, each level widening by a factor of 17: 15 gives 255,
  // 0 gives 0, 1 gives 17 and 8 gives 136. The packed value above holds the same levels, red in
  // the highest nibble and alpha in the lowest.
  Image q = quantized(one, PixelFormat::RGBA4444);
  EXPECT_EQ((std::vector<uint8_t>{q.rgba.begin(), q.rgba.end()}), (std::vector<uint8_t>{255, 0, 17, 136}));
  EXPECT_EQ(quantized(one, PixelFormat::RGBA8888).rgba, one.rgba);
}

TEST(Png, WritesAndReadsBackTheSamePixels) {
  Image img = ramp();
  // One translucent pixel, (3, 252, 7, 40), makes the round trip prove that alpha is stored and
  // that colours are not multiplied by it; scaled by 40/255, the green would come back as about
  // 40.
  img.at(3, 2)[3] = 40;
  // The process id keeps test processes running side by side from sharing a file.
  std::string path = (std::filesystem::temp_directory_path() / ("court_png_" + std::to_string(::getpid()) + ".png")).string();
  ASSERT_TRUE(write_png(path, img).ok());
  auto back = read_png(path);
  // Removed before the assertion, which would leave the test on failure and the file on disk.
  std::filesystem::remove(path);
  ASSERT_TRUE(back.ok()) << back.error().format();
  EXPECT_EQ(back->width, 256);
  EXPECT_EQ(back->height, 4);
  EXPECT_EQ(back->rgba, img.rgba);
  auto missing = read_png("/nonexistent/dir/x.png");
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().message.find("/nonexistent/dir/x.png"), std::string::npos);
  EXPECT_FALSE(write_png("/nonexistent/dir/x.png", img).ok());

  // Wider than any texture: refused before a picture of that size is allocated.
  ASSERT_TRUE(write_png(path, Image(static_cast<int>(kMaxPngSide) + 1, 1)).ok());
  // The writer accepts this width; only the reader applies the limit. Its message has to name the
  // size, here one pixel past kMaxPngSide.
  auto huge = read_png(path);
  std::filesystem::remove(path);
  ASSERT_FALSE(huge.ok());
  EXPECT_NE(huge.error().message.find("16385 x 1 pixels"), std::string::npos) << huge.error().message;
}

class TextureTest : public testing::GlTest {};

TEST_F(TextureTest, ContextIsMesaWithoutAWindow) {
  EXPECT_TRUE(gl_->platform() == "surfaceless" || gl_->platform() == "pbuffer") << gl_->platform();
  EXPECT_FALSE(gl_->renderer().empty());
}

// A command that makes its own context (a screenshot) inside a caller's leaves the
// caller's context current and alive.
TEST_F(TextureTest, AContextMadeAndEndedInsideAnotherLeavesItWorking) {
  EGLContext outer = eglGetCurrentContext();
  ASSERT_NE(outer, EGL_NO_CONTEXT);
  {
    // Creating the inner context makes it current. It ends with this block, and its end has to
    // make the outer one current again.
    auto inner = GlContext::create();
    ASSERT_TRUE(inner.ok()) << inner.error().format();
    EXPECT_NE(eglGetCurrentContext(), outer);
  }
  EXPECT_EQ(eglGetCurrentContext(), outer);
  // An equal handle alone would not show that the outer context still works, so a program, a
  // texture and a target are built in it and a picture is drawn and read back.
  auto standard = Program::build_standard();
  ASSERT_TRUE(standard.ok()) << standard.error().format();
  auto texture = Texture::upload(ramp(), PixelFormat::RGBA8888, Filter::Nearest);
  ASSERT_TRUE(texture.ok()) << texture.error().format();
  auto target = RenderTarget::create(256, 4);
  ASSERT_TRUE(target.ok()) << target.error().format();
  (*target)->clear(0, 0, 0, 0);
  // Each corner is x, y in target pixels, then u, v in the texture. The quad is exactly as large
  // as the ramp, and v runs against y: 1 at y = 0, 0 at y = 4.
  Quad q{{{0, 0, 0, 1}, {256, 0, 1, 1}, {0, 4, 0, 0}, {256, 4, 1, 0}}};
  // With nearest filtering, a 1:1 quad and blending off, each texel lands unchanged on one pixel,
  // so the result can be compared byte for byte.
  ASSERT_TRUE((*target)->draw(**standard, {}, **texture, {q}, Blend::Off).ok());
  EXPECT_EQ((*target)->read_pixels().rgba, ramp().rgba);
}

// Drawn 1:1, the 8888 ramp keeps all 256 levels; the 4444 one shows 16, each a multiple of 17.
TEST_F(TextureTest, FormatsDrawAsLoaded) {
  auto standard = Program::build_standard();
  ASSERT_TRUE(standard.ok()) << standard.error().format();
  for (PixelFormat format : {PixelFormat::RGBA8888, PixelFormat::RGBA4444}) {
    SCOPED_TRACE(pixel_format_name(format));
    auto texture = Texture::upload(ramp(), format, Filter::Nearest);
    ASSERT_TRUE(texture.ok()) << texture.error().format();
    // 4 bytes per pixel make 4096, 2 bytes make 2048.
    EXPECT_EQ((*texture)->bytes(), 256u * 4 * (format == PixelFormat::RGBA8888 ? 4 : 2));
    auto target = RenderTarget::create(256, 4);
    ASSERT_TRUE(target.ok());
    (*target)->clear(0, 0, 0, 0);
    Quad q{{{0, 0, 0, 1}, {256, 0, 1, 1}, {0, 4, 0, 0}, {256, 4, 1, 0}}};
    ASSERT_TRUE((*target)->draw(**standard, {}, **texture, {q}, Blend::Off).ok());
    Image out = (*target)->read_pixels();
    std::set<int> reds;
    // One row is enough, as the rows of the ramp are alike.
    for (int x = 0; x < 256; ++x) reds.insert(out.at(x, 1)[0]);
    // What the GPU shows must equal the conversion done on the CPU, so quantized() can stand for
    // the drawn result.
    EXPECT_EQ(out.rgba, quantized(ramp(), format).rgba);
    if (format == PixelFormat::RGBA8888) {
      EXPECT_EQ(reds.size(), 256u);
    } else {
      EXPECT_EQ(reds.size(), 16u);
      for (int r : reds) EXPECT_EQ(r % 17, 0) << r;
    }
  }
  // An image without pixels is refused with an error instead of becoming an empty texture.
  EXPECT_FALSE(Texture::upload(Image{}, PixelFormat::RGBA8888).ok());
}

TEST_F(TextureTest, ListedFramesLoadAs8888AndTheRestAs4444) {
  auto dir = std::filesystem::temp_directory_path() / ("court_fmt_" + std::to_string(::getpid()));
  // Creates the base folder along with the region folder inside it.
  std::filesystem::create_directories(dir / "zh_tw");
  ASSERT_TRUE(write_png((dir / "figure.png").string(), ramp()).ok());
  ASSERT_TRUE(write_png((dir / "icon.png").string(), ramp()).ok());
  ASSERT_TRUE(write_png((dir / "i18n_title.png").string(), ramp()).ok());
  // The same frame name in both folders, so the lookup has to choose between them.
  ASSERT_TRUE(write_png((dir / "zh_tw" / "i18n_title.png").string(), ramp()).ok());
  RenderOptions options;
  options.width = 300;
  options.height = 20;
  options.sprite_dirs = {dir.string()};
  options.region = "zh_tw";
  options.rgba8888_frames = {"figure"};
  auto r = Renderer::create(options);
  ASSERT_TRUE(r.ok()) << r.error().format();
  EXPECT_EQ((*r)->format_of("figure"), PixelFormat::RGBA8888);
  EXPECT_EQ((*r)->format_of("icon"), PixelFormat::RGBA4444);
  // The region's picture wins over the base one; icon, which the region folder lacks, falls back
  // to the base folder.
  EXPECT_EQ((*r)->frame_path("i18n_title"), (dir / "zh_tw" / "i18n_title.png").string());
  EXPECT_EQ((*r)->frame_path("icon"), (dir / "icon.png").string());
  // Seen from the region folder, this name would lead to the existing icon.png, yet the lookup
  // yields no path for it.
  EXPECT_EQ((*r)->frame_path("../icon"), std::nullopt);
  EXPECT_EQ((*r)->frame_path("nothing"), std::nullopt);

  auto root = std::make_shared<Node>("Node");
  for (const char* name : {"figure", "icon"}) root->add_child(testing::image_node(name, {0, 0}, {256, 4}));
  ASSERT_TRUE((*r)->draw(*root).ok());
  // Only the two drawn frames count: 4096 bytes for figure and 2048 for icon. The i18n_title
  // pictures are never drawn and add nothing.
  EXPECT_EQ((*r)->stats().texture_bytes_8888, 256u * 4 * 4);
  EXPECT_EQ((*r)->stats().texture_bytes_4444, 256u * 4 * 2);
  EXPECT_EQ((*r)->stats().placeholders, 0);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace court::engine
