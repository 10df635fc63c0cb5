// Screenshots of a run.
#include "app/shots.h"

#include <cctype>
#include <cstdio>

#include "component/auto_screen.h"

namespace court::app {

Result<std::unique_ptr<ShotWriter>> ShotWriter::create(const std::filesystem::path& dir, engine::Size screen,
                                                       Region region, const std::filesystem::path& base_dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) return Error("cannot make the shots folder " + dir.string() + ": " + ec.message());
  std::unique_ptr<ShotWriter> w(new ShotWriter());
  w->dir_ = dir;
  w->screen_ = screen;
  auto gl = engine::GlContext::create();
  if (!gl.ok()) return gl.error();
  w->gl_ = std::move(gl).value();
  engine::RenderOptions options;
  options.width = static_cast<int>(screen.width);
  options.height = static_cast<int>(screen.height);
  options.region = std::string(region_name(region));
  options.sprite_dirs = {(base_dir / "res").string()};
  options.mask_secrets = true;  // a shot is a file: no password in it, even shown in clear
  auto renderer = engine::Renderer::create(options);
  if (!renderer.ok()) return renderer.error();
  w->renderer_ = std::move(renderer).value();
  return w;
}

Result<std::string> ShotWriter::shoot(engine::Node& root, const std::string& screen) {
  // For the draw only, the scene root carries the screen's fit: scale, then the
  // canvas origin moved in by the margin the corner groups moved out by.
  component::ScreenFit fit = component::AutoScreen::fit(screen_);
  engine::Vec2 pos = root.position();
  double sx = root.scale_x(), sy = root.scale_y();
  root.set_scale(fit.scale, fit.scale);
  root.set_position({fit.margin.x * fit.scale, fit.margin.y * fit.scale});
  Status drawn = renderer_->draw(root);
  root.set_scale(sx, sy);
  root.set_position(pos);
  if (!drawn.ok()) return drawn.error();
  char prefix[16];
  std::snprintf(prefix, sizeof prefix, "%02d_", ++count_);
  // Screen names are view classes ([A-Za-z]+), never outside input.
  std::string safe;
  for (char c : screen) safe += (std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
  std::string path = (dir_ / (prefix + safe + ".png")).string();
  if (auto st = renderer_->write_png(path); !st.ok()) return st.error();
  return path;
}

}  // namespace court::app
