// Layout loading and building (the parser lands next).
#include "common/layout.h"

#include "engine/text_metrics.h"

namespace court::common {

engine::Node* LayoutExtend::find_child(const engine::Node& node, std::string_view name) {
  return node.child_by_name(name);
}

engine::Node* LayoutExtend::find_path(const engine::Node& from, std::initializer_list<std::string_view> path) {
  const engine::Node* n = &from;
  for (std::string_view step : path) {
    n = n->child_by_name(step);
    if (!n) return nullptr;
  }
  return const_cast<engine::Node*>(n);
}

engine::Node* LayoutExtend::find_path(const engine::Node& from, const std::vector<std::string>& path) {
  const engine::Node* n = &from;
  for (const std::string& step : path) {
    n = n->child_by_name(step);
    if (!n) return nullptr;
  }
  return const_cast<engine::Node*>(n);
}

LayoutResult Layout::create(const CallBackProvider&) const {
  LayoutResult r;
  r.root = std::make_shared<engine::Node>("Node");
  return r;
}

Result<Layout> Layout::parse(std::string_view, const std::string& file, const std::string&,
                             const engine::SpriteFrameRegistry&, const TextSource*) {
  return Error("layout parser not built yet", {file, 1, 1});
}

Result<ModulePath> parse_module_path(std::string_view module) {
  return Error("layout loading not built yet: " + std::string(module));
}

LayoutLibrary::LayoutLibrary(std::filesystem::path base_dir, const engine::SpriteFrameRegistry& frames,
                             const TextSource* texts)
    : base_dir_(std::move(base_dir)), frames_(frames), texts_(texts) {}

Result<const Layout*> LayoutLibrary::load(std::string_view module) {
  return Error("layout loading not built yet: " + std::string(module));
}

std::vector<std::string> LayoutLibrary::list_modules() const { return {}; }

engine::Size design_size(std::string_view text, int font_size) {
  return engine::measure_text(text, font_size);
}

double design_width_chars(const NodeRecord& r) { return r.font_size ? r.size.width / r.font_size : 0; }

}  // namespace court::common
