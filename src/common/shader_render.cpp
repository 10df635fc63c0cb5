// Screenshots of node trees and the shader test card, each in a context of its own.
#include "common/shader_render.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "common/shader_manager.h"
#include "engine/gl_context.h"
#include "engine/png_io.h"
#include "engine/render_target.h"

namespace court::common {

// Renders PNG pictures, either of a node tree or of a generated test card run through one program.
// Each drawing call makes its own GL context first and declares it ahead of the shader manager,
// renderer, textures and target, so it is destroyed after them. A step that fails ends the call
// with its error. parse_uniform_arg turns NAME=VALUES text into a name and floats of the kind the
// card drawing takes as uniforms.
std::string default_sprite_dir(const std::string& root) { return root + "/res"; }

Status draw_tree_png(const engine::Node& root, const std::string& png_path, Region region, int width, int height,
                     engine::RenderStats* stats) {
  auto gl = engine::GlContext::create();
  if (!gl) return gl.error();
  // Declared before the renderer, which is handed its address, and read again after the draw for
  // the build failures it gathered.
  ShaderManager shaders;
  engine::RenderOptions options;
  options.width = width;
  options.height = height;
  options.sprite_dirs = {default_sprite_dir()};
  options.region = std::string(region_name(region));
  auto renderer = engine::Renderer::create(options, &shaders);
  if (!renderer) return renderer.error();
  // Problems of single nodes (a picture that does not load, a program that fell back to
  // the standard one) still give a picture; they are handed back in `stats`.
  (void)(*renderer)->draw(root);
  // Filled before the PNG is written, so a failed write still leaves the caller with stats. The
  // assignment replaces what the caller had, so the shader failures must be appended after it.
  if (stats) {
    *stats = (*renderer)->stats();
    stats->problems.insert(stats->problems.end(), shaders.failures().begin(), shaders.failures().end());
  }
  return (*renderer)->write_png(png_path);
}

engine::Image shader_test_card() {
  constexpr int kW = 754, kH = 376;
  engine::Image card(kW, kH);
  // Clamping comes before the cast because a value outside 0 to 255 would wrap in a uint8_t. For
  // example, 0.85 gives 216.75, rounded to 217. It overwrites the pixel and does not blend.
  auto put = [&](int x, int y, double r, double g, double b, double a) {
    uint8_t* p = card.at(x, y);
    p[0] = static_cast<uint8_t>(std::lround(std::clamp(r, 0.0, 1.0) * 255));
    p[1] = static_cast<uint8_t>(std::lround(std::clamp(g, 0.0, 1.0) * 255));
    p[2] = static_cast<uint8_t>(std::lround(std::clamp(b, 0.0, 1.0) * 255));
    p[3] = static_cast<uint8_t>(std::lround(std::clamp(a, 0.0, 1.0) * 255));
  };
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      // Dividing by the last column's index lets the ramps reach both ends: x = 0 gives 0 and x =
      // 753 gives exactly 1.
      double u = x / (kW - 1.0);
      if (y < 60) {
        // Hue sweep, opaque.
        double h = u * 6.0;
        // Each channel is a clamped ramp over six sectors. h = 0 gives (1, 0, 0), h = 1 gives (1,
        // 1, 0) and h = 3 gives (0, 1, 1); red is high at both ends, so the sweep closes on
        // itself.
        double r = std::clamp(std::fabs(h - 3.0) - 1.0, 0.0, 1.0);
        double g = std::clamp(2.0 - std::fabs(h - 2.0), 0.0, 1.0);
        double b = std::clamp(2.0 - std::fabs(h - 4.0), 0.0, 1.0);
        put(x, y, r, g, b, 1);
      } else if (y < 100) {
        put(x, y, u, u, u, 1);  // grey ramp
      } else if (y < 130) {
        put(x, y, 1, 1, 1, u);  // white, alpha ramp
      }
    }
  // Shapes in the lower part on transparent ground.
  for (int y = 150; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      double dx = x - 130.0, dy = y - 260.0;
      if (dx * dx + dy * dy <= 90.0 * 90.0) put(x, y, 0.85, 0.2, 0.25, 1);  // hard disc
      double ex = x - 370.0, ey = y - 260.0, d = std::sqrt(ex * ex + ey * ey);
      // Alpha is full up to 65 pixels from the centre, 0.5 at 80 and 0 at 95.
      if (d <= 95.0) put(x, y, 0.2, 0.5, 0.9, std::clamp((95.0 - d) / 30.0, 0.0, 1.0));  // soft rim
      // Triangle with its apex up.
      double tx = x - 610.0, ty = y - 170.0;
      // The half-width grows by 0.6 pixel a row, from a single pixel at y = 170 to 108 either side
      // at y = 350.
      if (ty >= 0 && ty <= 180 && std::fabs(tx) <= ty * 0.6) put(x, y, 0.3, 0.8, 0.3, 1);
    }
  return card;
}

Result<std::pair<std::string, std::vector<float>>> parse_uniform_arg(std::string_view arg) {
  size_t eq = arg.find('=');
  if (eq == std::string_view::npos || eq == 0)
    return Error("--uniform takes NAME=VALUES, such as u_alpha=0.5, not '" + std::string(arg) + "'");
  std::string name(arg.substr(0, eq));
  std::vector<float> values;
  std::string_view rest = arg.substr(eq + 1);
  while (true) {
    size_t comma = rest.find(',');
    // Without a comma the count is npos, so substr takes all that remains and the last value goes
    // through the same checks.
    std::string_view item = rest.substr(0, comma);
    float v = 0;
    auto [end, ec] = std::from_chars(item.data(), item.data() + item.size(), v);
    // from_chars stops at the first character it cannot use, so comparing `end` refuses "1x". It
    // also accepts "inf" and "nan", which isfinite refuses. An empty item covers "a=", "a=1," and
    // "a=1,,2".
    if (item.empty() || ec != std::errc() || end != item.data() + item.size() || !std::isfinite(v))
      return Error("uniform " + name + ": '" + std::string(item) + "' is not a number");
    values.push_back(v);
    if (comma == std::string_view::npos) break;
    rest = rest.substr(comma + 1);
  }
  return std::pair{std::move(name), std::move(values)};
}

Status draw_shader_card_png(std::string_view program_name, const engine::UniformValues& uniforms,
                            const std::string& png_path, std::vector<std::string>* left_at_zero,
                            const std::string& root) {
  auto gl = engine::GlContext::create();
  if (!gl) return gl.error();
  ShaderManager shaders(root);
  auto program = program_name == "standard" ? shaders.standard() : shaders.build(program_name);
  if (!program) {
    // Asked only after the build failed: an unknown name gets the list of choices, while a known
    // program keeps its own build error.
    if (!find_program_pair(program_name)) {
      std::string names;
      for (const ProgramPair& p : shader_programs()) names += (names.empty() ? "" : ", ") + std::string(p.name);
      return Error("no shader program '" + std::string(program_name) + "' (one of " + names + ", standard)");
    }
    return program.error();
  }
  for (const auto& given : uniforms) {
    const std::string& name = given.first;  // a plain name: clang 14 cannot capture a structured binding
    auto own = (*program)->own_uniforms();
    if (std::none_of(own.begin(), own.end(), [&](const auto& u) { return u.name == name; }))
      return Error("program " + std::string(program_name) + " has no uniform " + name);
  }
  if (left_at_zero) {
    left_at_zero->clear();
    for (const auto& u : (*program)->own_uniforms()) {
      if (!uniforms.count(u.name)) left_at_zero->push_back(u.name);
    }
  }
  engine::Image card = shader_test_card();
  auto texture = engine::Texture::upload(card, engine::PixelFormat::RGBA8888, engine::Filter::Nearest);
  if (!texture) return texture.error();
  auto target = engine::RenderTarget::create(card.width, card.height);
  if (!target) return target.error();

  // A checkerboard behind, so transparency shows.
  engine::Image board(card.width, card.height);
  for (int y = 0; y < board.height; ++y)
    for (int x = 0; x < board.width; ++x) {
      // Squares of 16 pixels: (16, 0) sums to 1 and is light, (16, 16) sums to 2 and is dark.
      uint8_t v = ((x / 16 + y / 16) % 2) ? 90 : 60;
      uint8_t* p = board.at(x, y);
      p[0] = p[1] = p[2] = v, p[3] = 255;
    }
  auto board_texture = engine::Texture::upload(board, engine::PixelFormat::RGBA8888, engine::Filter::Nearest);
  auto standard = shaders.standard();
  if (!board_texture || !standard) return Error("cannot prepare the test card's background");
  const float w = static_cast<float>(card.width), h = static_cast<float>(card.height);
  // Position in pixels, then texture coordinates, with v falling from 1 to 0 as y grows. Both
  // draws share this quad, so board and card line up.
  engine::Quad q{{{0, 0, 0, 1}, {w, 0, 1, 1}, {0, h, 0, 0}, {w, h, 1, 0}}};
  (*target)->clear(0, 0, 0, 1);
  // The board goes first with blending off and replaces the cleared colour; the card is then drawn
  // over it.
  Status s = (*target)->draw(**standard, {}, **board_texture, {q}, engine::Blend::Off);
  if (!s.ok()) return s;
  s = (*target)->draw(**program, uniforms, **texture, {q});
  if (!s.ok()) return s;
  return engine::write_png(png_path, (*target)->read_pixels());
}

}  // namespace court::common
