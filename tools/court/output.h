// What several subcommands do and print the same way.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/run_command.h"
#include "app/shots.h"
#include "base/region.h"
#include "common/data_manager.h"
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

// The table pack named by --pack (none without the option) into `pack`; false, with
// the error printed, when it does not open.
inline bool open_pack_option(const std::optional<std::string>& file, const std::string& data_dir,
                             std::shared_ptr<const common::TablePack>& pack) {
  if (!file) return true;
  auto opened = common::TablePack::open(*file, data_dir);
  if (!opened.ok()) {
    std::fprintf(stderr, "%s\n", opened.error().format().c_str());
    return false;
  }
  pack = *opened;
  return true;
}

// The service file of --service (`given`), or else the one under the user's cache
// folder, into `options`; false, with the usage error printed, when neither is known.
inline bool service_file_option(const std::string& given, app::RunOptions& options) {
  options.service_file = given;
  if (!options.service_file.empty()) return true;
  auto cache = app::cache_dir(std::getenv("XDG_CACHE_HOME"), std::getenv("HOME"));
  if (!cache) {
    std::fprintf(stderr, "error: no cache folder ($XDG_CACHE_HOME and $HOME unset): give --service\n");
    return false;
  }
  app::apply_default_folders(options, *cache);
  return true;
}

}  // namespace court::cli
