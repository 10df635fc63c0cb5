// Screen adaptation of corner groups.
#include "component/auto_screen.h"

#include <algorithm>
#include <array>
#include <utility>

#include "engine/scene.h"

namespace court::component {

namespace {

// Fits the canvas to a screen and moves corner groups into the spare margin. adapt() gets the
// margin from fit() and walks the whole tree, looking each node's name up in this table through
// corner_side(); a name not listed here stays put.
constexpr std::array<std::pair<std::string_view, CornerSide>, 10> kCorners = {{
    {"node_left_top", {-1, 1}},
    {"node_right_top", {1, 1}},
    {"node_left_bottom", {-1, -1}},
    {"node_right_bottom", {1, -1}},
    {"node_top_l", {-1, 1}},
    {"node_top_r", {1, 1}},
    {"node_bottom_left", {-1, -1}},
    {"node_bottom", {0, -1}},
    {"right_top_node", {1, 1}},
    {"node_section_rt", {1, 1}},
}};

void adapt_node(engine::Node& n, engine::Vec2 margin) {
  if (auto side = AutoScreen::corner_side(n.name())) {
    n.set_position({side->x * margin.x, side->y * margin.y});
  }
  for (const auto& c : n.children()) adapt_node(*c, margin);
}

}  // namespace

ScreenFit AutoScreen::fit(engine::Size screen) {
  const engine::Size canvas = engine::kCanvasSize;
  if (screen.width <= 0 || screen.height <= 0) return {};
  double scale = std::min(screen.width / canvas.width, screen.height / canvas.height);
  // For the 1334 x 750 canvas on a 2668 x 1600 screen, scale is min(2, 2.13) = 2, so margin.x is 0
  // and margin.y is (800 - 750) / 2 = 25.
  return {scale, {(screen.width / scale - canvas.width) / 2, (screen.height / scale - canvas.height) / 2}};
}

std::optional<CornerSide> AutoScreen::corner_side(std::string_view name) {
  for (const auto& [n, side] : kCorners) {
    if (n == name) return side;
  }
  return std::nullopt;
}

void AutoScreen::adapt(engine::Node& root, engine::Size screen) { adapt_node(root, fit(screen).margin); }

}  // namespace court::component
