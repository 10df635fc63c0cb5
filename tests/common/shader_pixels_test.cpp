// The seven programs drawn on the real driver: one table of texel, vertex colour, uniforms and result.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "common/shader_manager.h"
#include "engine/gl_test_context.h"
#include "engine/render_target.h"

namespace court::common {
namespace {

using engine::Quad;
using engine::RenderTarget;
using engine::UniformValues;
using RGBA = std::array<float, 4>;

constexpr RGBA kClear{0, 0, 0, 0};
constexpr RGBA kWhite{1, 1, 1, 1};
// In bytes this is 249, 170, 33, the same orange as kOrange8 below.
constexpr RGBA kOrange{0.9765f, 0.6667f, 0.1294f, 1.0f};

// One texel set by hand; y counts down from the top, as the probe does, so equal numbers mean the
// same pixel when texture and target have one size.
struct Texel {
  int x, y;  // y counted from the picture's top row
  RGBA rgba;
};

// One draw and the one pixel to check. Texture and target share a size, so each texel covers
// exactly one pixel. Uniforms left out of the list keep the zeros they have after linking.
struct Case {
  const char* what;
  std::string_view program;
  int width, height;            // texture and target size
  std::vector<Texel> texels;    // the rest of the texture is (0, 0, 0, 0)
  RGBA vertex;                  // V
  UniformValues uniforms;
  int probe_x, probe_y;         // from the top-left
  RGBA expected;
};

// Rows first: row i gives output channel i.
std::vector<float> rows(std::initializer_list<float> v) { return v; }
// Leaves the colour as it is. Its first element is not 0, which matters because a matrix starting
// with 0 means no recolouring at all.
const std::vector<float> kIdentity = rows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});

// Results can be worked out by hand. The non-symmetric hue on (0.8, 0.4, 0.2) gives red 0.5*0.8 +
// 0.25*0.4 = 0.5, green 0.2 and blue 0.1*0.8 = 0.08. Grey is 0.3 red + 0.59 green * gray_val +
// 0.11 blue, so white at 0.5 gives 0.3 + 0.295 + 0.11 = 0.705. The outline rows sit on both sides
// of their limits: an own alpha of 0.5 or 0.49, a neighbour's alpha of 0.1 or 0.09.
const Case kCases[] = {
    // HueChange
    {"identity, alpha 1: unchanged", "HueChange", 1, 1, {{0, 0, {0.2f, 0.4f, 0.6f, 0.8f}}}, kWhite,
     {{"u_hue", kIdentity}, {"u_alpha", {1}}}, 0, 0, {0.2f, 0.4f, 0.6f, 0.8f}},
    {"first element 0: unchanged whatever the rest", "HueChange", 1, 1, {{0, 0, {0.2f, 0.4f, 0.6f, 1}}}, kWhite,
     {{"u_hue", rows({0, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9})}, {"u_alpha", {1}}}, 0, 0,
     {0.2f, 0.4f, 0.6f, 1}},
    {"u_alpha 0: transparent black even where opaque", "HueChange", 1, 1, {{0, 0, {0.9f, 0.5f, 0.1f, 1}}}, kWhite,
     {{"u_hue", kIdentity}, {"u_alpha", {0}}}, 0, 0, kClear},
    {"u_alpha 0.5 on an opaque texel: colour kept, alpha halved", "HueChange", 1, 1, {{0, 0, {0.2f, 0.4f, 0.6f, 1}}},
     kWhite, {{"u_hue", kIdentity}, {"u_alpha", {0.5f}}}, 0, 0, {0.2f, 0.4f, 0.6f, 0.5f}},
    {"node opacity 0 is ignored", "HueChange", 1, 1, {{0, 0, {0.2f, 0.4f, 0.6f, 0.8f}}}, {0.3f, 0.3f, 0.3f, 0},
     {{"u_hue", kIdentity}, {"u_alpha", {1}}}, 0, 0, {0.2f, 0.4f, 0.6f, 0.8f}},
    // Non-symmetric: transposed it would give red 0.5*0.8 + 0.1*0.2 = 0.42; row 4 (alpha) is unused.
    {"non-symmetric u_hue is taken row by row", "HueChange", 1, 1, {{0, 0, {0.8f, 0.4f, 0.2f, 1}}}, kWhite,
     {{"u_hue", rows({0.5f, 0.25f, 0, 0, 0, 0, 1, 0, 0.1f, 0, 0, 0, 0, 0, 0, 0.3f})}, {"u_alpha", {1}}}, 0, 0,
     {0.5f, 0.2f, 0.08f, 1}},
    {"unset uniforms: no recolouring and nothing drawn", "HueChange", 1, 1, {{0, 0, {0.2f, 0.4f, 0.6f, 1}}}, kWhite,
     {}, 0, 0, kClear},
    // Single-channel tints
    {"green on white", "UI_Common_Green", 1, 1, {{0, 0, kWhite}}, kWhite, {}, 0, 0, {0, 1, 0, 1}},
    {"green ignores the vertex colour", "UI_Common_Green", 1, 1, {{0, 0, kWhite}}, {0, 0, 0, 0}, {}, 0, 0,
     {0, 1, 0, 1}},
    {"red weights", "UI_Common_Red", 1, 1, {{0, 0, {0.5f, 0.25f, 1, 0.6f}}}, kWhite, {}, 0, 0, {0.925f, 0, 0, 0.6f}},
    {"shallow green clamps at 1", "UI_Common_Shallow_Green", 1, 1, {{0, 0, kWhite}}, kWhite, {}, 0, 0, {0, 1, 0, 1}},
    {"shallow green weights", "UI_Common_Shallow_Green", 1, 1, {{0, 0, {0.5f, 0.2f, 0.5f, 1}}}, kWhite, {}, 0, 0,
     {0, 0.45f, 0, 1}},
    {"shallow red on mid grey is 0.85", "UI_Common_Shallow_Red", 1, 1, {{0, 0, {0.5f, 0.5f, 0.5f, 1}}}, kWhite, {}, 0,
     0, {0.85f, 0, 0, 1}},
    // Grey
    {"grey of green, gray_val 1", "UI_Gray", 1, 1, {{0, 0, {0, 1, 0, 1}}}, kWhite, {{"gray_val", {1}}}, 0, 0,
     {0.59f, 0.59f, 0.59f, 1}},
    {"grey of green, gray_val 0", "UI_Gray", 1, 1, {{0, 0, {0, 1, 0, 1}}}, kWhite, {{"gray_val", {0}}}, 0, 0,
     {0, 0, 0, 1}},
    {"grey of green, gray_val unset", "UI_Gray", 1, 1, {{0, 0, {0, 1, 0, 1}}}, kWhite, {}, 0, 0, {0, 0, 0, 1}},
    {"grey of red ignores gray_val", "UI_Gray", 1, 1, {{0, 0, {1, 0, 0, 1}}}, kWhite, {{"gray_val", {0}}}, 0, 0,
     {0.3f, 0.3f, 0.3f, 1}},
    {"gray_val scales the green term only", "UI_Gray", 1, 1, {{0, 0, {1, 1, 1, 1}}}, kWhite, {{"gray_val", {0.5f}}},
     0, 0, {0.705f, 0.705f, 0.705f, 1}},
    {"grey of vertex colour times texel", "UI_Gray", 1, 1, {{0, 0, {1, 0, 1, 1}}}, {0.5f, 1, 1, 0.5f},
     {{"gray_val", {1}}}, 0, 0, {0.26f, 0.26f, 0.26f, 0.5f}},
    // Outline, on its own texture size so one texel is one pixel
    {"alpha exactly 0.5 draws as V x T", "UI_OutLine", 754, 376, {{10, 10, {0.4f, 0.6f, 0.8f, 0.5f}}},
     {1, 0.5f, 1, 1}, {}, 10, 10, {0.4f, 0.3f, 0.8f, 0.5f}},
    {"alpha 0.49 beside a neighbour of exactly 0.1 turns orange", "UI_OutLine", 754, 376,
     {{10, 10, {0.4f, 0.6f, 0.8f, 0.49f}}, {11, 10, {0, 0, 0, 0.1f}}}, kWhite, {}, 10, 10, kOrange},
    {"the outline is tinted by V", "UI_OutLine", 754, 376, {{11, 10, {0, 0, 0, 1}}}, {1, 1, 1, 0.5f}, {}, 10, 10,
     {0.9765f, 0.6667f, 0.1294f, 0.5f}},
    {"alpha 0.3 with all neighbours below 0.1 keeps itself", "UI_OutLine", 754, 376,
     {{10, 10, {0.4f, 0.6f, 0.8f, 0.3f}}, {11, 10, {0, 0, 0, 0.09f}}, {10, 11, {0, 0, 0, 0.09f}}}, kWhite, {}, 10, 10,
     {0.4f, 0.6f, 0.8f, 0.3f}},
};

class ShaderPixelsTest : public engine::testing::GlTest {
 protected:
  // A float texture (so texels such as 0.1 and 0.5 are exact), nearest sampling.
  GLuint make_texture(const Case& c) {
    // Starts as all zeros, so only the listed texels are visible. The cast makes the size a size_t
    // product before the multiplication, not after it.
    std::vector<float> data(static_cast<size_t>(c.width) * c.height * 4, 0.0f);
    // Rows are stored from the top, four floats to a texel: (11, 10) at width 754 starts at
    // (10*754 + 11)*4 = 30204.
    for (const Texel& t : c.texels)
      for (int k = 0; k < 4; ++k) data[(static_cast<size_t>(t.y) * c.width + t.x) * 4 + k] = t.rgba[k];
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    // The default minifying filter expects mipmaps, which are not made here; without this setting
    // the texture would be incomplete and would sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // OpenGL ES 2.0 allows sizes that are not powers of two, such as 754 x 376, only with clamped
    // edges; the default repeat would leave the texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, c.width, c.height, 0, GL_RGBA, GL_FLOAT, data.data());
    return id;
  }
};

TEST_F(ShaderPixelsTest, EveryProgramMatchesItsFormulaWithinOneStep) {
  // Stored as bytes, 0.5 would become 127/255 or 128/255, and the cases lying exactly on a limit
  // could fall on the wrong side.
  ASSERT_TRUE(gl_->has_extension("GL_OES_texture_float")) << "the pixel cases need exact float texels";
  ShaderManager shaders;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    auto program = shaders.build(c.program);
    ASSERT_TRUE(program.ok()) << program.error().format();
    // A fresh target for each case, cleared to half grey rather than zero. The cases that expect
    // (0, 0, 0, 0) therefore pass only if the program really wrote it.
    auto target = RenderTarget::create(c.width, c.height);
    ASSERT_TRUE(target.ok()) << target.error().format();
    (*target)->clear(0.5f, 0.5f, 0.5f, 0.5f);
    GLuint texture = make_texture(c);
    const float w = static_cast<float>(c.width), h = static_cast<float>(c.height);
    const RGBA& v = c.vertex;
    // Each vertex is x, y, u, v and colour. The v axis runs against y: y = h has v = 0, the
    // picture's top row, which is also the row that probes count from. All four corners share one
    // colour, so interpolation cannot change it.
    Quad q{{{0, 0, 0, 1, v[0], v[1], v[2], v[3]},
            {w, 0, 1, 1, v[0], v[1], v[2], v[3]},
            {0, h, 0, 0, v[0], v[1], v[2], v[3]},
            {w, h, 1, 0, v[0], v[1], v[2], v[3]}}};
    // Blending is off so that the pixel holds the program's own output, alpha included, and
    // nothing of the clear colour.
    Status drawn = (*target)->draw(**program, c.uniforms, texture, {q}, engine::Blend::Off);
    ASSERT_TRUE(drawn.ok()) << drawn.error().format();
    engine::Image pixels = (*target)->read_pixels();
    // A raw GL name has no owner, so it is freed here, once the pixels have been read back.
    glDeleteTextures(1, &texture);
    const uint8_t* p = pixels.at(c.probe_x, c.probe_y);
    // The target holds bytes, so one step of 1/255 is allowed for rounding: 0.3 is 76.5 steps and
    // may be read as 76 or 77. The tiny extra covers error in the division.
    for (int k = 0; k < 4; ++k)
      EXPECT_NEAR(p[k] / 255.0, c.expected[k], 1.0 / 255 + 1e-6) << c.program << " channel " << "rgba"[k];
  }
}

// The outline program drawn 1:1 over a w x h texture holding one opaque texel at (x, y).
engine::Image outline_of_one_texel(int w, int h, int x, int y) {
  ShaderManager shaders;
  auto program = shaders.build("UI_OutLine");
  EXPECT_TRUE(program.ok());
  // ASSERT cannot be used in a function that returns a value, so a failure is recorded and an
  // empty image returned; the callers check the width before they read a pixel.
  if (!program.ok()) return {};
  engine::Image picture(w, h);
  uint8_t* t = picture.at(x, y);
  // As fractions this is (0.2, 0.4, 0.6, 1). The colour differs clearly from the orange, so the
  // texel cannot be mistaken for its own outline.
  t[0] = 51, t[1] = 102, t[2] = 153, t[3] = 255;
  auto texture = engine::Texture::upload(picture, engine::PixelFormat::RGBA8888, engine::Filter::Nearest);
  auto target = RenderTarget::create(w, h);
  EXPECT_TRUE(texture.ok() && target.ok());
  if (!texture.ok() || !target.ok()) return {};
  (*target)->clear(0, 0, 0, 0);
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  // No vertex colour is given. The program multiplies by it and the tests expect the texel back
  // unchanged, so the default has to be white.
  Quad q{{{0, 0, 0, 1}, {fw, 0, 1, 1}, {0, fh, 0, 0}, {fw, fh, 1, 0}}};
  EXPECT_TRUE((*target)->draw(**program, {}, **texture, {q}, engine::Blend::Off).ok());
  return (*target)->read_pixels();
}

// Allows one step of rounding in each channel, as the table test does, but reports a result
// instead of failing, so that the ring test can count pixels.
bool pixel_is(const engine::Image& img, int x, int y, std::array<int, 4> rgba) {
  const uint8_t* p = img.at(x, y);
  for (int k = 0; k < 4; ++k)
    if (std::abs(p[k] - rgba[k]) > 1) return false;
  return true;
}

constexpr std::array<int, 4> kOrange8{249, 170, 33, 255}, kClear8{0, 0, 0, 0};

// A single opaque texel: it draws as itself, its four side neighbours turn orange, the
// diagonal ones may (their samples land on texel edges), and nothing further away changes.
TEST_F(ShaderPixelsTest, OutlineRingsOneOpaqueTexelOnItsOwnTextureSize) {
  // The texel sits at the middle, 754/2 and 376/2, far from the edges, so clamped sampling cannot
  // repeat it into the ring.
  constexpr int kW = 754, kH = 376, kX = 377, kY = 188;
  engine::Image out = outline_of_one_texel(kW, kH, kX, kY);
  ASSERT_EQ(out.width, kW);
  EXPECT_TRUE(pixel_is(out, kX, kY, {51, 102, 153, 255}));
  // The side neighbours are checked by name, since the count below could also be reached with
  // diagonal ones.
  for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
    EXPECT_TRUE(pixel_is(out, kX + dx, kY + dy, kOrange8)) << dx << "," << dy;
  int rung = 0, stray = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      if (x == kX && y == kY) continue;
      // The 3 x 3 square around the texel; with the centre skipped above it leaves eight pixels.
      bool near = std::abs(x - kX) <= 1 && std::abs(y - kY) <= 1;
      // A near pixel that is not orange still goes to the second test: it may be empty, but any
      // other colour counts as stray, just as it would further away.
      if (near && pixel_is(out, x, y, kOrange8)) ++rung;
      else if (!pixel_is(out, x, y, kClear8)) ++stray;
    }
  // Four for the sides, up to eight if all the diagonals turn orange as well.
  EXPECT_GE(rung, 4);
  EXPECT_LE(rung, 8);
  EXPECT_EQ(stray, 0);
}

// The texture size is compiled in: on a texture twice as large each way the outline
// stands two texels off across and two texels off up and down, not one.
TEST_F(ShaderPixelsTest, OutlineOnAnotherTextureSizeKeepsItsCompiledSize) {
  // Twice 754 x 376. One compiled step is 1/754 of the width, which here spans 1508/754 = 2
  // texels, and likewise 752/376 = 2 in height.
  constexpr int kW = 1508, kH = 752, kX = 700, kY = 300;
  engine::Image out = outline_of_one_texel(kW, kH, kX, kY);
  ASSERT_EQ(out.width, kW);
  for (auto [dx, dy] : {std::pair{2, 0}, {-2, 0}, {0, 2}, {0, -2}})
    EXPECT_TRUE(pixel_is(out, kX + dx, kY + dy, kOrange8)) << dx << "," << dy;
  // The direct neighbours must stay empty: their samples jump over the opaque texel, which leaves
  // a gap between it and its outline.
  for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
    EXPECT_TRUE(pixel_is(out, kX + dx, kY + dy, kClear8)) << dx << "," << dy;
}

}  // namespace
}  // namespace court::common
