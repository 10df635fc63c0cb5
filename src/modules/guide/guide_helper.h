// GuideHelper: the tutorial's routines as plain functions: which step may start, where
// its target stands, how the lock tiles the screen around it, where the bubble goes.
#pragma once

#include <array>
#include <optional>

#include "common/role_state.h"
#include "engine/geometry.h"
#include "engine/node.h"
#include "modules/guide/guide_cfg.h"
#include "modules/guide/guide_data.h"

namespace court::modules::guide {

class GuideHelper {
 public:
  // Both of the step's tokens hold for the role.
  static bool tokens_hold(const GuideStep& step, const common::RoleState& role);

  // The node at the step's path below the scene's tree named after its screen, or null.
  static engine::Node* find_in_screen(engine::Node& scene_root, const std::string& screen, const NodePath& path);

  // The target is shown and a tap at the centre of its box would reach it (nothing
  // drawn over it takes the tap first).
  static bool takes_tap(engine::Node& scene_root, const engine::Node& target);

  // The step a tutorial would start with now: tutorials in the id order of their first
  // steps, each at its first step not done; the first whose tokens hold and whose
  // target takes a tap. None when no tutorial can start.
  static std::optional<int> step_to_start(const GuideCfg& cfg, const GuideData& data, engine::Node& scene_root);

  // What a device screen shows of the canvas: the canvas and the margins beyond it.
  static engine::Rect visible_area(engine::Size screen);

  // Four boxes tiling `visible` around `target` (left, right, below, above; clipped to
  // `visible`, an empty one where the target reaches the edge).
  static std::array<engine::Rect, 4> lock_tiles(const engine::Rect& visible, const engine::Rect& target);

  // The bubble's bottom-left corner: beside the target (right, else left), level with
  // its middle, kept inside `visible`.
  static engine::Vec2 bubble_corner(const engine::Rect& visible, const engine::Rect& target, engine::Size bubble);

  // The margin between a target and its bubble.
  static constexpr double kBubbleGap = 10;
};

}  // namespace court::modules::guide
