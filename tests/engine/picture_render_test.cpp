// Picture files under the renderer's picture folder: their own pixel format read back,
// placeholders of their box in that format, and paths that would leave the folder
// refused before any file opens.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "engine/gl_test_context.h"
#include "engine/png_io.h"
#include "engine/renderer.h"

namespace court::engine {
namespace {

// Each test writes real PNG files into a scratch folder, draws one image node through a fresh
// renderer, and judges the result by the pixels read back and the renderer's statistics. ramp()
// makes the input: one grey level per column, so the number of distinct values along a row tells
// how the file was stored, or whether it was read at all. draw() joins the two halves, pointing
// the renderer at pictures_. SetUp must have run first, as both paths come from it.
class PictureRenderTest : public testing::GlTest {
 protected:
  static constexpr int kW = 300, kH = 40;

  void SetUp() override {
    GlTest::SetUp();
    // A return from the base SetUp does not end this one. Leaving here keeps dir_ empty, which
    // TearDown takes as nothing to remove.
    if (IsSkipped() || HasFatalFailure()) return;
    // Process id and test name keep tests running at the same time out of each other's folders.
    dir_ = std::filesystem::temp_directory_path() / ("court_picture_" + std::to_string(::getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
    pictures_ = dir_ / "shape";
    std::filesystem::create_directories(pictures_ / "role" / "cheek" / "0" / "20063");
  }
  void TearDown() override {
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  // A 256 x 8 picture whose column x is grey level x.
  static void ramp(const std::filesystem::path& file) {
    Image img(256, 8);
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) {
        uint8_t* p = img.at(x, y);
        p[0] = p[1] = p[2] = static_cast<uint8_t>(x);
        p[3] = 255;
      }
    std::filesystem::create_directories(file.parent_path());
    // A failed ASSERT leaves only ramp(), so the calling test runs on without its picture.
    ASSERT_TRUE(write_png(file.string(), img).ok());
  }

  struct Drawn {
    Image pixels;
    RenderStats stats;
  };
  Drawn draw(const std::string& frame, Size size, PixelFormat format) {
    Node root("Node");
    auto img = testing::image_node(frame, {0, 0}, size);
    img->set_picture_format(format);
    root.add_child(img);
    RenderOptions options;
    options.width = kW;
    options.height = kH;
    options.picture_dir = pictures_.string();
    // Black ground lets a test tell undrawn pixels by a colour sum of 0.
    options.background[0] = options.background[1] = options.background[2] = 0;
    auto r = Renderer::create(options);
    EXPECT_TRUE(r.ok()) << r.error().format();
    if (!r.ok()) return {};
    (void)(*r)->draw(root);
    // The status of draw() is dropped because refused paths are expected here; tests look at
    // stats.problems instead. Pixels and statistics are held by value, since the renderer ends
    // with this function.
    return {(*r)->read_pixels(), (*r)->stats()};
  }

  std::filesystem::path dir_, pictures_;
};

TEST_F(PictureRenderTest, AListedPictureKeepsAll256LevelsAndAnUnlistedOneHas16) {
  ramp(pictures_ / "role/cheek/0/20063/cheek_1.png");
  struct Case {
    PixelFormat format;
    size_t levels;
  };
  for (const Case& c : {Case{PixelFormat::RGBA8888, 256}, Case{PixelFormat::RGBA4444, 16}}) {
    SCOPED_TRACE(pixel_format_name(c.format));
    Drawn d = draw("res/shape/role/cheek/0/20063/cheek_1.png", {256, 8}, c.format);
    ASSERT_TRUE(d.stats.problems.empty()) << d.stats.problems.front().format();
    EXPECT_EQ(d.stats.placeholders, 0);
    std::set<int> levels;
    // Row kH - 4 is 36 from the top, 3 above the canvas bottom, so it crosses the 8-pixel-high
    // picture. Drawn at its own size, each column shows one texel; 4 bits a channel leave 16
    // levels.
    for (int x = 0; x < 256; ++x) levels.insert(d.pixels.at(x, kH - 4)[0]);
    EXPECT_EQ(levels.size(), c.levels);
    EXPECT_EQ(c.format == PixelFormat::RGBA8888 ? d.stats.texture_bytes_8888 : d.stats.texture_bytes_4444,
              256u * 8u * static_cast<size_t>(bytes_per_texel(c.format)));
  }
}

TEST_F(PictureRenderTest, APictureWithoutItsFileIsAPlaceholderOfItsBoxInItsOwnFormat) {
  Drawn d = draw("res/shape/role/clothes/0/10004/clothes_1.png", {100, 30}, PixelFormat::RGBA4444);
  // A missing file is no problem to report, unlike a refused path.
  ASSERT_TRUE(d.stats.problems.empty());
  EXPECT_EQ(d.stats.placeholders, 1);
  EXPECT_EQ(d.stats.texture_bytes_4444, 100u * 30u * 2u);
  EXPECT_EQ(d.stats.texture_bytes_8888, 0u);
  // Filled (not the black ground) over its box and nothing outside it.
  const uint8_t* inside = d.pixels.at(50, kH - 15);
  EXPECT_GT(inside[0] + inside[1] + inside[2], 60);
  const uint8_t* outside = d.pixels.at(150, kH - 15);
  EXPECT_EQ(outside[0] + outside[1] + outside[2], 0);
  EXPECT_EQ(picture_label("role/clothes/0/10004/clothes_1.png"), "clothes 1");
  EXPECT_EQ(picture_label("npc/10005/npc_2.png"), "npc 2");
}

TEST_F(PictureRenderTest, APathLeavingThePictureFolderIsNeverOpened) {
  // A bright picture just outside the folder, and one inside reached by a bad path.
  ramp(dir_ / "secret.png");
  // Without this file, the doubled-slash and dot spellings would find nothing on disk and prove
  // little.
  ramp(pictures_ / "role/cheek/0/20063/cheek_1.png");
  const std::string refused[] = {
      "res/shape/../secret.png",
      "res/shape/role/../../secret.png",
      "res/shape//secret.png",
      "res/shape/role//cheek/0/20063/cheek_1.png",
      "res/shape/./role/cheek/0/20063/cheek_1.png",
      "res/shape/role\\cheek/0/20063/cheek_1.png",
      "res/shape/" + dir_.string() + "/secret.png",
  };
  for (const std::string& frame : refused) {
    SCOPED_TRACE(frame);
    EXPECT_FALSE(safe_picture_path(frame.substr(std::string("res/shape/").size())));
    Drawn d = draw(frame, {256, 8}, PixelFormat::RGBA8888);
    ASSERT_EQ(d.stats.problems.size(), 1u);
    EXPECT_NE(d.stats.problems.front().message.find("picture path refused"), std::string::npos);
    EXPECT_EQ(d.stats.placeholders, 1) << "drawn as a placeholder, not from the file";
    std::set<int> levels;
    for (int x = 0; x < 256; ++x) levels.insert(d.pixels.at(x, kH - 4)[0]);
    // A ramp read from disk would give 256 levels; a placeholder's row has only a few colours.
    EXPECT_LT(levels.size(), 10u) << "the ramp was read";
  }
  // No such file exists in the scratch folder: the check passes on the path's text alone.
  EXPECT_TRUE(safe_picture_path("role/brows_high_big/0/20079/brows_1.png"));
  EXPECT_FALSE(safe_picture_path("role/cheek/0/20063/cheek_1.txt"));
}

}  // namespace
}  // namespace court::engine
