// The sprite-frame registry.
#include "engine/sprite_frames.h"

namespace court::engine {

// Stores frames by flat name and looks them up by string view without building a string. Adding a
// name again overwrites the frame in place, so a pointer from find() then shows the new data.
// flat_name_of() turns a resource path into the key find() takes.
void SpriteFrameRegistry::add(std::string name, Size size) {
  SpriteFrame f{name, size};
  frames_.insert_or_assign(std::move(name), std::move(f));
}

void SpriteFrameRegistry::add_sheet_frame(std::string name, SheetRect sheet) {
  Size size{sheet.rect.width, sheet.rect.height};
  SpriteFrame f{name, size, std::move(sheet)};
  frames_.insert_or_assign(std::move(name), std::move(f));
}

const SpriteFrame* SpriteFrameRegistry::find(std::string_view name) const {
  auto it = frames_.find(name);
  return it == frames_.end() ? nullptr : &it->second;
}

std::optional<std::string_view> SpriteFrameRegistry::flat_name_of(std::string_view res_path) {
  constexpr std::string_view kPre = "res/", kSuf = ".png";
  // Equal length is refused too: "res/.png" would leave an empty name.
  if (res_path.size() <= kPre.size() + kSuf.size()) return std::nullopt;
  if (!res_path.starts_with(kPre) || !res_path.ends_with(kSuf)) return std::nullopt;
  std::string_view flat = res_path.substr(kPre.size(), res_path.size() - kPre.size() - kSuf.size());
  if (flat.find('/') != std::string_view::npos || flat.find('\\') != std::string_view::npos) {
    return std::nullopt;
  }
  // A view into `res_path`, valid as long as the caller's characters are.
  return flat;
}

}  // namespace court::engine
