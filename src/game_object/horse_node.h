// HorseNode: a mount's figure, its sheets loaded as the mount hints
// (`res/shape/horse_ext_data`) say: 32-bit or the default format, one to four sheets.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "effect/effect_data_reader.h"
#include "engine/texture.h"
#include "engine/widgets.h"

namespace court::game_object {

struct MountLook {
  std::string key;
  engine::PixelFormat format = engine::kDefaultPixelFormat;
  std::vector<std::string> sheets;  // "res/horse/<key>.png", "res/horse/<key>_2.png", ...
};

// The look of a mount by its key ([a-z0-9_]+; otherwise an error, no path is made).
Result<MountLook> mount_look(const effect::EffectDataReader& data, std::string_view key);

// A mount on screen: an image named after its key, showing the frame of that name.
class HorseNode : public engine::GUIImage {
 public:
  static Result<std::shared_ptr<HorseNode>> create(const effect::EffectDataReader& data, std::string_view key);
  explicit HorseNode(MountLook look);
  const MountLook& look() const { return look_; }

 private:
  MountLook look_;
};

}  // namespace court::game_object
