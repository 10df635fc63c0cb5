// WindowFrame: the frame of a full-screen window (`res/ui/component/com_scene_view`),
// built into the window's own tree as its last child: the title frame on the plate,
// the close button, both corner groups moved to the screen's corners.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "common/layout.h"
#include "engine/node.h"
#include "engine/sprite_frames.h"

namespace court::component {

class WindowFrame {
 public:
  static constexpr std::string_view kClass = "WindowFrame";
  static constexpr std::string_view kModule = "res/ui/component/com_scene_view";

  // Adds the frame to `window` (its tree's top node), showing `title_frame` (a
  // registered flat frame name; otherwise an error and nothing is added) and
  // calling `close` when btn_close is tapped. The frame lives as long as the tree.
  static Result<engine::Node*> attach(const common::Layout& layout, const engine::SpriteFrameRegistry& frames,
                                      engine::Node& window, const std::string& title_frame,
                                      std::function<void()> close, engine::Size screen);
};

}  // namespace court::component
