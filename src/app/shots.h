// Pictures of screens: node trees drawn as a device screen shows them, by the renderer
// on Mesa's software GL ES, for `court run --shots` and `court layout --png`.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "base/region.h"
#include "base/result.h"
#include "common/shader_manager.h"
#include "engine/geometry.h"
#include "engine/gl_context.h"
#include "engine/node.h"
#include "engine/renderer.h"

namespace court::app {

// ---- ScreenPainter
// Draws the design canvas fitted to a device screen (component::AutoScreen::fit:
// scaled uniformly, centred) with the shader programs, secrets as bullets. Every
// picture of a screen is drawn here, so a shot of a run and the picture of a layout
// agree pixel for pixel.
class ScreenPainter {
 public:
  // Makes the GL context, the programs (from `<base_dir>/res/shader`) and the renderer
  // with the sprites of `<base_dir>/res`; fails when no GL ES is available.
  static Result<std::unique_ptr<ScreenPainter>> create(engine::Size screen, Region region,
                                                       const std::filesystem::path& base_dir);

  // Draws `root`, whose corner groups already stand where this screen puts them
  // (component::AutoScreen::adapt, as every screen's view does). The root's own
  // position and scale are put back afterwards. A problem of single nodes fails the
  // status but the picture is drawn all the same; stats() has every problem.
  Status draw(engine::Node& root);
  const engine::RenderStats& stats() const { return stats_; }
  engine::Image read_pixels() const { return renderer_->read_pixels(); }
  Status write_png(const std::string& path) const { return renderer_->write_png(path); }
  engine::Size screen() const { return screen_; }

 private:
  ScreenPainter() = default;
  engine::Size screen_;
  // The context outlives the programs and the renderer that use it.
  std::unique_ptr<engine::GlContext> gl_;
  std::unique_ptr<common::ShaderManager> shaders_;
  std::unique_ptr<engine::Renderer> renderer_;
  engine::RenderStats stats_;
};

// `court layout --png`: moves the corner groups of a freshly built layout to their
// places for `screen`, as its view would, and writes the picture of that screen.
// `stats`, when given, receives what the draw did, with the problems of single nodes
// (which still draw, as placeholders or with the standard program). Errors: no GL, no PNG.
Status draw_layout_png(engine::Node& root, const std::string& png_path, engine::Size screen, Region region,
                       const std::filesystem::path& base_dir, engine::RenderStats* stats = nullptr);

// ---- ShotWriter
// One PNG of the whole scene per screen a run reaches.
class ShotWriter {
 public:
  // Makes the folder and the painter; fails when no GL ES is available.
  static Result<std::unique_ptr<ShotWriter>> create(const std::filesystem::path& dir, engine::Size screen,
                                                    Region region, const std::filesystem::path& base_dir);

  // Draws the scene's `root` as the screen shows it (ScreenPainter) and writes
  // `<dir>/<NN>_<screen>.png`; returns the file. A draw with problems writes nothing.
  Result<std::string> shoot(engine::Node& root, const std::string& screen);

 private:
  ShotWriter() = default;
  std::filesystem::path dir_;
  std::unique_ptr<ScreenPainter> painter_;
  int count_ = 0;
};

}  // namespace court::app
