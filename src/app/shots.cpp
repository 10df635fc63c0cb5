// Pictures of screens: the screen fit, layout pictures and the shots of a run.
#include "app/shots.h"

#include <cctype>
#include <cstdio>

#include "component/auto_screen.h"

namespace court::app {

Result<std::unique_ptr<ScreenPainter>> ScreenPainter::create(engine::Size screen, Region region,
                                                             const std::filesystem::path& base_dir) {
  std::unique_ptr<ScreenPainter> p(new ScreenPainter());
  p->screen_ = screen;
  auto gl = engine::GlContext::create();
  if (!gl.ok()) return gl.error();
  p->gl_ = std::move(gl).value();
  p->shaders_ = std::make_unique<common::ShaderManager>(base_dir.string());
  engine::RenderOptions options;
  options.width = static_cast<int>(screen.width);
  options.height = static_cast<int>(screen.height);
  options.region = std::string(region_name(region));
  options.sprite_dirs = {(base_dir / "res").string()};
  options.picture_dir = (base_dir / "res" / "shape").string();
  options.mask_secrets = true;  // a picture is a file: no password in it, even shown in clear
  auto renderer = engine::Renderer::create(options, p->shaders_.get());
  if (!renderer.ok()) return renderer.error();
  p->renderer_ = std::move(renderer).value();
  return p;
}

Status ScreenPainter::draw(engine::Node& root) {
  // For the draw only, the root also carries the screen's fit: the canvas origin moved
  // in by the margin the corner groups moved out by, then everything scaled.
  component::ScreenFit fit = component::AutoScreen::fit(screen_);
  const engine::Vec2 pos = root.position();
  const double sx = root.scale_x(), sy = root.scale_y();
  root.set_scale(sx * fit.scale, sy * fit.scale);
  root.set_position({(pos.x + fit.margin.x) * fit.scale, (pos.y + fit.margin.y) * fit.scale});
  Status drawn = renderer_->draw(root);
  root.set_scale(sx, sy);
  root.set_position(pos);
  stats_ = renderer_->stats();
  stats_.problems.insert(stats_.problems.end(), shaders_->failures().begin(), shaders_->failures().end());
  return drawn;
}

Status draw_layout_png(engine::Node& root, const std::string& png_path, engine::Size screen, Region region,
                       const std::filesystem::path& base_dir, engine::RenderStats* stats) {
  auto painter = ScreenPainter::create(screen, region, base_dir);
  if (!painter.ok()) return painter.error();
  component::AutoScreen::adapt(root, screen);
  // Problems of single nodes still give a picture; they are handed back in `stats`.
  (void)(*painter)->draw(root);
  if (stats) *stats = (*painter)->stats();
  return (*painter)->write_png(png_path);
}

Result<std::unique_ptr<ShotWriter>> ShotWriter::create(const std::filesystem::path& dir, engine::Size screen,
                                                       Region region, const std::filesystem::path& base_dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) return Error("cannot make the shots folder " + dir.string() + ": " + ec.message());
  auto painter = ScreenPainter::create(screen, region, base_dir);
  if (!painter.ok()) return painter.error();
  std::unique_ptr<ShotWriter> w(new ShotWriter());
  w->dir_ = dir;
  w->painter_ = std::move(painter).value();
  return w;
}

Result<std::string> ShotWriter::shoot(engine::Node& root, const std::string& screen) {
  if (Status drawn = painter_->draw(root); !drawn.ok()) return drawn.error();
  char prefix[16];
  std::snprintf(prefix, sizeof prefix, "%02d_", ++count_);
  // Screen names are view classes ([A-Za-z]+), never outside input.
  std::string safe;
  for (char c : screen) safe += (std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
  std::string path = (dir_ / (prefix + safe + ".png")).string();
  if (auto st = painter_->write_png(path); !st.ok()) return st.error();
  return path;
}

}  // namespace court::app
