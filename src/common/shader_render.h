// Drawing with the shader programs end to end: screenshots of node trees and program test cards.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/region.h"
#include "base/result.h"
#include "base/source_root.h"
#include "engine/gl_uniforms.h"
#include "engine/node.h"
#include "engine/renderer.h"
#include "engine/texture.h"

namespace court::common {

// The sprite folder of the shipped frames: `res/<flat>.png`, regional pictures of
// `i18n_` frames under `res/<region>/`.
std::string default_sprite_dir(const std::string& root = source_root().string());

// Makes a GL context, draws `root` into a width x height framebuffer (the canvas
// by default) with the seven programs available, and writes the PNG. The tree is drawn
// as it stands, at canvas scale; a device screen's picture (fitted, corner groups at its
// edges) is app::ScreenPainter's. `stats`, when
// given, receives what the draw did, with the problems of single nodes (which still
// draw, as placeholders or with the standard program). Errors: no GL, no PNG.
Status draw_tree_png(const engine::Node& root, const std::string& png_path, Region region,
                     int width = engine::kCanvasWidth, int height = engine::kCanvasHeight,
                     engine::RenderStats* stats = nullptr);

// The fixed test card: a 754 x 376 picture (the outline program's texture size) with
// a colour gradient, an alpha ramp, a hard-edged disc, a soft-edged disc and a triangle
// on transparent ground, so every program shows what it does.
engine::Image shader_test_card();

// "u_hue=1,0,0,0,..." -> name and values. Values are decimal floats joined by commas.
Result<std::pair<std::string, std::vector<float>>> parse_uniform_arg(std::string_view arg);

// Draws the test card with `program` (one of the seven, or "standard") and the given
// uniforms over a grey checkerboard and writes the PNG. A uniform the program does not
// have, or a value of the wrong length, is an error. `left_at_zero`, when given,
// receives the program's own uniforms that `uniforms` did not set (they draw as 0).
// The shader modules come from `root`/res/shader.
Status draw_shader_card_png(std::string_view program, const engine::UniformValues& uniforms,
                            const std::string& png_path, std::vector<std::string>* left_at_zero = nullptr,
                            const std::string& root = source_root().string());

}  // namespace court::common
