// Mounts by their loading hints.
#include "game_object/horse_node.h"

namespace court::game_object {

// Turns a mount key into a pixel format and sheet paths, and passes a bad key's error on before
// any node is built.
Result<MountLook> mount_look(const effect::EffectDataReader& data, std::string_view key) {
  if (!effect::valid_mount_key(key)) return Error{"'" + std::string(key) + "' is not a mount key ([a-z0-9_]+)"};
  MountLook look;
  look.key = std::string(key);
  look.format = data.mount_is_32bit(key) ? engine::PixelFormat::RGBA8888 : engine::kDefaultPixelFormat;
  const int count = data.mount_sheet_count(key);
  // Sheets count from 1 and the first has no suffix: a count of 2 for key "a" gives a.png and
  // a_2.png.
  for (int n = 1; n <= count; ++n) {
    look.sheets.push_back("res/horse/" + look.key + (n == 1 ? "" : "_" + std::to_string(n)) + ".png");
  }
  return look;
}

Result<std::shared_ptr<HorseNode>> HorseNode::create(const effect::EffectDataReader& data, std::string_view key) {
  auto look = mount_look(data, key);
  if (!look.ok()) return look.error();
  return std::make_shared<HorseNode>(std::move(*look));
}

// look is moved from by now, so the frame name comes from look_.
HorseNode::HorseNode(MountLook look) : GUIImage(look.key), look_(std::move(look)) { set_frame(look_.key); }

}  // namespace court::game_object
