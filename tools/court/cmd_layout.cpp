// `court layout MODULE [--region zh_cn|zh_tw] [--screen WxH] [--png FILE]`: build a layout and
// print its tree, or draw it into a PNG.
#include <cstdio>
#include <string>

#include "app/shots.h"
#include "args.h"
#include "base/region.h"
#include "commands.h"
#include "component/auto_screen.h"
#include "engine/node_print.h"
#include "engine/scene.h"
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

const CommandSpec& layout_spec() {
  static const CommandSpec kSpec{
      "layout", "layout MODULE [--region zh_cn|zh_tw] [--screen WxH] [--png FILE]",
      "builds one layout and prints its tree, or draws it into a PNG",
      {region_option(), root_option(), {"screen", "WxH", "the device screen, such as 1624x750 (default 1334x750)"},
       {"png", "FILE", "draw the layout into a PNG instead of printing its tree"}},
      "0 built, 1 the layout does not build or can not be drawn, 2 bad usage",
      "MODULE: res/ui/<folder>/<name>, or the file's path res/ui/<folder>/<name>.layout."};
  return kSpec;
}

int cmd_layout(const Argv& argv) {
  auto args = parse_args(argv, layout_spec());
  if (!args) return args.exit_code;
  if (args->positional.size() != 1) {
    std::fprintf(stderr, "usage: court %s\n", layout_spec().synopsis.c_str());
    return 2;
  }
  auto region = args->region();
  if (!region) return 2;
  auto root = args->root();
  if (!root) return 2;
  // The path a shell completes names the file: the module is that path without
  // its extension.
  std::string module = args->positional[0];
  if (module.rfind("./", 0) == 0) module = module.substr(2);
  if (module.size() > 7 && module.ends_with(".layout")) module.resize(module.size() - 7);
  engine::Size screen{};
  bool adapt = args->get("screen").has_value();
  if (adapt && !parse_screen(*args->get("screen"), screen)) {
    std::fprintf(stderr, "error: --screen takes WIDTHxHEIGHT in pixels, such as 1624x750\n");
    return 2;
  }

  auto built = i18n::build_module(*root, module, *region);
  if (!built) {
    std::fprintf(stderr, "%s\n", built.error().format().c_str());
    return 1;
  }
  if (auto png = args->get("png")) {
    // Drawn as `court run --shots` draws a screen: the canvas fitted to the screen, the
    // corner groups at its edges.
    if (!adapt) screen = engine::kCanvasSize;
    engine::RenderStats stats;
    Status drawn = app::draw_layout_png(*built->root, *png, screen, *region, *root, &stats);
    if (!drawn.ok()) {
      std::fprintf(stderr, "%s\n", drawn.error().format().c_str());
      return 1;
    }
    for (const Error& e : stats.problems) std::fprintf(stderr, "warning: %s\n", e.format().c_str());
    std::printf("wrote %s (%d x %d, %d nodes, %d placeholder frames; frame textures: %zu bytes RGBA8888, "
                "%zu bytes RGBA4444)\n",
                png->c_str(), static_cast<int>(screen.width), static_cast<int>(screen.height), stats.nodes_drawn,
                stats.placeholders, stats.texture_bytes_8888, stats.texture_bytes_4444);
    return 0;
  }
  if (adapt) component::AutoScreen::adapt(*built->root, screen);
  std::fputs(engine::print_tree(*built->root).c_str(), stdout);
  return 0;
}

}  // namespace court::cli
