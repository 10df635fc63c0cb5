// `court layout MODULE [--region zh_cn|zh_tw] [--screen WxH] [--png FILE]`: build a layout and
// print its tree, or draw it into a PNG.
#include <cstdio>
#include <string>

#include "args.h"
#include "base/region.h"
#include "commands.h"
#include "common/shader_render.h"
#include "component/auto_screen.h"
#include "engine/node_print.h"
#include "i18n/layout_word_check.h"

namespace court::cli {

namespace {

// "1624x750" -> width, height (both positive).
bool parse_screen(const std::string& s, engine::Size& out) {
  size_t x = s.find('x');
  if (x == std::string::npos || x == 0 || x + 1 >= s.size()) return false;
  try {
    size_t a = 0, b = 0;
    int w = std::stoi(s.substr(0, x), &a), h = std::stoi(s.substr(x + 1), &b);
    if (a != x || b != s.size() - x - 1 || w <= 0 || h <= 0) return false;
    out = {static_cast<double>(w), static_cast<double>(h)};
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace

int cmd_layout(const Argv& argv) {
  // Options of the command; further output forms join this list.
  auto args = parse_args(argv, {"region", "screen", "png"});
  if (!args) return 2;
  if (args->positional.size() != 1) {
    std::fprintf(stderr, "usage: court layout MODULE [--region zh_cn|zh_tw] [--screen WxH] [--png FILE]\n");
    return 2;
  }
  auto region = parse_region(args->get_or("region", "zh_cn"));
  if (!region) {
    std::fprintf(stderr, "error: unknown region '%s' (zh_cn or zh_tw)\n", args->get_or("region", "").c_str());
    return 2;
  }
  engine::Size screen{};
  bool adapt = args->get("screen").has_value();
  if (adapt && !parse_screen(*args->get("screen"), screen)) {
    std::fprintf(stderr, "error: --screen takes WIDTHxHEIGHT in pixels, such as 1624x750\n");
    return 2;
  }

  auto built = i18n::build_module(COURT_SOURCE_DIR, args->positional[0], *region);
  if (!built) {
    std::fprintf(stderr, "%s\n", built.error().format().c_str());
    return 1;
  }
  if (adapt) component::AutoScreen::adapt(*built->root, screen);
  if (auto png = args->get("png")) {
    int width = adapt ? static_cast<int>(screen.width) : engine::kCanvasWidth;
    int height = adapt ? static_cast<int>(screen.height) : engine::kCanvasHeight;
    engine::RenderStats stats;
    Status drawn = common::draw_tree_png(*built->root, *png, *region, width, height, &stats);
    if (!drawn.ok()) {
      std::fprintf(stderr, "%s\n", drawn.error().format().c_str());
      return 1;
    }
    for (const Error& e : stats.problems) std::fprintf(stderr, "warning: %s\n", e.format().c_str());
    std::printf("wrote %s (%d x %d, %d nodes, %d placeholder frames; frame textures: %zu bytes RGBA8888, "
                "%zu bytes RGBA4444)\n",
                png->c_str(), width, height, stats.nodes_drawn, stats.placeholders, stats.texture_bytes_8888,
                stats.texture_bytes_4444);
    return 0;
  }
  std::fputs(engine::print_tree(*built->root).c_str(), stdout);
  return 0;
}

}  // namespace court::cli
