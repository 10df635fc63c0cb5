// Drawing with the shader programs: greyed controls, per-node programs, test cards and screenshots.
#include "common/shader_render.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/shader_manager.h"
#include "engine/gl_test_context.h"
#include "engine/png_io.h"

namespace court::common {
namespace {

using RGB = std::array<int, 3>;

// Covers both sides of the parse: a name, an equals sign, then floats joined by commas. A missing
// name or an empty item fails the whole argument, as do characters left after a number, and nan.
TEST(ParseUniformArg, NamesAndCommaJoinedFloats) {
  struct Case {
    std::string_view arg;
    bool ok;
    std::string name;
    std::vector<float> values;
  };
  const Case cases[] = {
      {"u_alpha=0.5", true, "u_alpha", {0.5f}},
      {"gray_val=1", true, "gray_val", {1}},
      {"u_hue=1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1", true, "u_hue", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
      {"u_alpha=-0.25", true, "u_alpha", {-0.25f}},
      {"u_alpha", false, "", {}},
      {"=1", false, "", {}},
      {"u_alpha=", false, "", {}},
      {"u_alpha=1,,2", false, "", {}},
      {"u_alpha=0.5x", false, "", {}},
      {"u_alpha=nan", false, "", {}},
  };
  for (const Case& c : cases) {
    auto r = parse_uniform_arg(c.arg);
    ASSERT_EQ(r.ok(), c.ok) << c.arg;
    if (!c.ok) continue;
    EXPECT_EQ(r->first, c.name);
    // Exact float comparison holds because every value in the table has an exact binary form.
    EXPECT_EQ(r->second, c.values);
  }
}

// Gives each test a temporary directory with one 8x8 red sprite and a ShaderManager that outlives
// the renderer made for each draw. Tests build a node tree, draw it and probe single pixels with
// at.
class ShaderRenderTest : public engine::testing::GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    // The base SetUp may skip or fail the test. Returning here leaves dir_ empty, which tells
    // TearDown, run by gtest even then, that there is nothing to remove.
    if (IsSkipped() || HasFatalFailure()) return;
    dir_ = std::filesystem::temp_directory_path() / ("court_shader_render_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    engine::Image red(8, 8);
    for (size_t i = 0; i < red.rgba.size(); i += 4) red.rgba[i] = 255, red.rgba[i + 3] = 255;
    ASSERT_TRUE(engine::write_png((dir_ / "btn_red_up.png").string(), red).ok());
  }
  void TearDown() override {
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  // Makes a new 100x60 renderer for each call, while shaders_ is shared by the draws of one test.
  // Failures are recorded with EXPECT because ASSERT needs a void function.
  engine::Image draw(const engine::Node& root) {
    engine::RenderOptions options;
    options.width = 100;
    options.height = 60;
    options.sprite_dirs = {dir_.string()};
    auto r = engine::Renderer::create(options, &shaders_);
    EXPECT_TRUE(r.ok()) << r.error().format();
    if (!r.ok()) return {};
    Status s = (*r)->draw(root);
    EXPECT_TRUE(s.ok()) << s.error().format();
    return (*r)->read_pixels();
  }
  // Node coordinates grow upward but image rows run downward, so y is flipped: with height 60, y
  // 45 reads row 14.
  static RGB at(const engine::Image& img, int x, int y) {
    const uint8_t* p = img.at(x, img.height - 1 - y);
    return {p[0], p[1], p[2]};
  }

  ShaderManager shaders_;
  std::filesystem::path dir_;
};

TEST_F(ShaderRenderTest, DisabledButtonIsDrawnGrey) {
  auto root = std::make_shared<engine::Node>("Node");
  auto button = std::make_shared<engine::GUIButton>("btn_ok");
  button->set_frames("btn_red_up", "btn_red_up");
  button->set_position({50, 30});
  button->set_size({80, 40});
  button->set_title("确 定");
  button->set_title_font_size(24);
  button->set_title_color({0, 0, 255});
  button->add_child(engine::testing::image_node("btn_red_up", {0, 0}, {8, 8}));
  root->add_child(button);

  engine::Image live = draw(*root);
  EXPECT_EQ(at(live, 12, 45), (RGB{255, 0, 0}));

  button->set_enabled(false);
  engine::Image greyed = draw(*root);
  // Red frame: grey 0.3; the blue title: 0.11; the child greys with it.
  EXPECT_EQ(at(greyed, 80, 45), (RGB{77, 77, 77}));
  EXPECT_EQ(at(greyed, 12, 12), (RGB{77, 77, 77}));
  int coloured = 0, title_ink = 0;
  for (int y = 10; y < 50; ++y)  // the button's box
    for (int x = 10; x < 90; ++x) {
      RGB c = at(greyed, x, y);
      // A background pixel (31, 31, 36) would count as coloured, so this also shows that the frame
      // covers the whole box.
      if (c[0] != c[1] || c[1] != c[2]) ++coloured;
      // The frame is 0.3 x 255 = 77 and solid title ink 0.11 x 255 = 28, so 70 catches the ink and
      // leaves the frame out.
      if (c[0] < 70) ++title_ink;
    }
  EXPECT_EQ(coloured, 0);
  EXPECT_GT(title_ink, 20) << "the title is drawn, greyed too";
  EXPECT_TRUE(shaders_.failures().empty());
}

TEST_F(ShaderRenderTest, NodeDrawsWithItsOwnProgramAndUniforms) {
  auto root = std::make_shared<engine::Node>("Node");
  auto image = engine::testing::image_node("btn_red_up", {0, 0}, {100, 60});
  root->add_child(image);
  struct Case {
    std::string program;
    engine::UniformValues uniforms;
    RGB expected;
  };
  // In the matrix case each row of four gives one output channel: with r = 255 the first row makes
  // 0.5 x 255 = 128 red and the third 255 blue. The next case repeats HueChange without uniforms,
  // so an alpha left over from the draw before would show as colour.
  const Case cases[] = {
      {"UI_Common_Red", {}, {51, 0, 0}},     // 0.2 x red
      {"UI_Common_Green", {}, {0, 51, 0}},
      // Red to blue by the third row: (0, 0, 1, 0) x (r, g, b, a) = 0 ... the first row keeps red.
      {"HueChange", {{"u_hue", {0.5f, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1}}, {"u_alpha", {1}}}, {128, 0, 255}},
      // Unset u_alpha draws nothing: the background stays.
      {"HueChange", {}, {31, 31, 36}},
      // An unknown program draws with the standard one.
      {"NoSuchProgram", {}, {255, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    image->set_program(c.program, c.uniforms);
    EXPECT_EQ(at(draw(*root), 50, 30), c.expected);
  }
}

TEST_F(ShaderRenderTest, CardsAndScreenshotsAreWritten) {
  std::string card = (dir_ / "card.png").string();
  ASSERT_TRUE(draw_shader_card_png("UI_OutLine", {}, card).ok());
  auto back = engine::read_png(card);
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(back->width, 754);
  EXPECT_EQ(back->height, 376);
  // A node with an unknown program falls back to the standard one, but a card refuses it. It also
  // refuses a uniform the program doesn't take and a wrong number of values.
  EXPECT_FALSE(draw_shader_card_png("Nope", {}, card).ok());
  EXPECT_FALSE(draw_shader_card_png("UI_Gray", {{"u_alpha", {1}}}, card).ok());
  EXPECT_FALSE(draw_shader_card_png("UI_Gray", {{"gray_val", {1, 2}}}, card).ok());

  auto root = std::make_shared<engine::Node>("Node");
  root->add_child(engine::testing::image_node("i18n_not_drawn_yet", {320, 240}, {200, 100}, {0.5, 0.5}));
  std::string shot = (dir_ / "shot.png").string();
  engine::RenderStats stats;
  ASSERT_TRUE(draw_tree_png(*root, shot, Region::zh_tw, 640, 480, &stats).ok());
  // A missing sprite doesn't fail the draw; it is counted as a placeholder.
  EXPECT_EQ(stats.placeholders, 1);
  auto pixels = engine::read_png(shot);
  ASSERT_TRUE(pixels.ok());
  EXPECT_EQ(pixels->width, 640);
  EXPECT_EQ(pixels->height, 480);
}

}  // namespace
}  // namespace court::common
