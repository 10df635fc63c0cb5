// HeadIconManager: the role's avatar, one frame per career and sex.
#pragma once

#include <string>

#include "engine/node.h"

namespace court::mainui {

class HeadIconManager {
 public:
  static constexpr double kIconSize = 90;

  // "role_head_icon_<career>_<sex>".
  static std::string frame_of(int career, int sex);
  // Puts the avatar (image `img_head_icon`) into `holder` at its origin, in place of
  // the one shown before; a buff's head icon frame, when given, stands in its place.
  static void show(engine::Node& holder, int career, int sex, const std::string& buff_icon = {});
};

}  // namespace court::mainui
