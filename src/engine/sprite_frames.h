// The sprite-frame registry: every frame of the loaded sheets by flat name, with its pixel size.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/geometry.h"
#include "engine/texture.h"

namespace court::engine {

// A frame that is a rectangle of a sheet picture: the sheet's file (relative to the
// folder the client reads from, "res/effect/10001_daoguang1.png"), the rectangle
// in the sheet's pixels (x, y from its top-left corner) and the pixel format the
// sheet loads in. Each sheet is loaded once and its frames share the texture.
struct SheetRect {
  std::string sheet;
  Rect rect;
  PixelFormat format = kDefaultPixelFormat;
};

struct SpriteFrame {
  std::string name;  // flat name: no folder, no `res/`, no `.png`
  Size size;         // the frame's own pixels
  std::optional<SheetRect> sheet;  // none: a picture of its own, `res/<name>.png`
};

class SpriteFrameRegistry {
 public:
  // Adds or replaces a frame.
  void add(std::string name, Size size);
  // Adds or replaces a frame that is a rectangle of a sheet.
  void add_sheet_frame(std::string name, SheetRect sheet);
  const SpriteFrame* find(std::string_view name) const;
  bool contains(std::string_view name) const { return find(name) != nullptr; }
  size_t size() const { return frames_.size(); }

  // `res/<flat>.png` -> `<flat>`; nullopt when the path is not of that form
  // (a folder part, an empty name, another suffix).
  static std::optional<std::string_view> flat_name_of(std::string_view res_path);

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, SpriteFrame, Hash, std::equal_to<>> frames_;
};

}  // namespace court::engine
