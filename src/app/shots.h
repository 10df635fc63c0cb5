// Screenshots of a run: one PNG of the whole scene per screen, drawn by the renderer
// on Mesa's software GL ES.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "base/region.h"
#include "base/result.h"
#include "engine/geometry.h"
#include "engine/gl_context.h"
#include "engine/node.h"
#include "engine/renderer.h"

namespace court::app {

class ShotWriter {
 public:
  // Makes the GL context and the renderer; fails when no GL ES is available.
  static Result<std::unique_ptr<ShotWriter>> create(const std::filesystem::path& dir, engine::Size screen,
                                                    Region region, const std::filesystem::path& base_dir);

  // Draws the scene's `root` as the screen shows it (the canvas fitted and centred,
  // see component::AutoScreen) and writes `<dir>/<NN>_<screen>.png`; returns the file.
  Result<std::string> shoot(engine::Node& root, const std::string& screen);

 private:
  ShotWriter() = default;
  std::filesystem::path dir_;
  engine::Size screen_;
  std::unique_ptr<engine::GlContext> gl_;
  std::unique_ptr<engine::Renderer> renderer_;
  int count_ = 0;
};

}  // namespace court::app
