// The role's avatar frames.
#include "mainui/head_icon_manager.h"

#include <memory>

#include "engine/widgets.h"

namespace court::mainui {

// Derives a frame name from career and sex, and keeps a single named image under the holder; no
// state is held here.
std::string HeadIconManager::frame_of(int career, int sex) {
  return "role_head_icon_" + std::to_string(career) + "_" + std::to_string(sex);
}

void HeadIconManager::show(engine::Node& holder, int career, int sex, const std::string& buff_icon) {
  // The old avatar is found by the name the new image gets below; should the two literals differ,
  // avatars would pile up.
  if (engine::Node* old = holder.child_by_name("img_head_icon")) holder.remove_child(*old);
  auto icon = std::make_shared<engine::GUIImage>("img_head_icon");
  icon->set_frame(buff_icon.empty() ? frame_of(career, sex) : buff_icon);
  icon->set_size({kIconSize, kIconSize});
  holder.add_child(std::move(icon));
}

}  // namespace court::mainui
