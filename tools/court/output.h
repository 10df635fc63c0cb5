// What several subcommands print the same way.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/shots.h"
#include "base/region.h"
#include "engine/node.h"
#include "engine/scene.h"

namespace court::cli {

// Draws the scene's root on the canvas into `png` (as `court layout --png` does) and
// says what it wrote; the exit status: 0, or 1 with the error printed.
inline int write_scene_png(engine::Node& root, const std::string& png, Region region,
                           const std::filesystem::path& base_dir) {
  engine::RenderStats stats;
  Status drawn = app::draw_layout_png(root, png, engine::kCanvasSize, region, base_dir, &stats);
  if (!drawn.ok()) {
    std::fprintf(stderr, "%s\n", drawn.error().format().c_str());
    return 1;
  }
  std::printf("wrote %s (%d nodes, %d placeholder frames)\n", png.c_str(), stats.nodes_drawn, stats.placeholders);
  return 0;
}

}  // namespace court::cli
