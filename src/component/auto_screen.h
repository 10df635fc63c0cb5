// Screen adaptation: fitting the 1334 x 750 canvas to a device screen and moving
// each corner group as a whole to its own corner or edge.
//
// Rule: the whole canvas is scaled uniformly to fit inside the screen and centred
// (nothing designed is ever cut off). On a wider screen the visible area reaches
// `margin.x` canvas pixels beyond each side, on a taller one `margin.y` beyond top
// and bottom. A corner group (standing at 0, 0 in every layout) moves by
// -margin.x when it hugs the left, +margin.x the right, +margin.y the top and
// -margin.y the bottom, so its children keep their designed distances to the real
// screen's edges. Everything else stays where the designer put it.
#pragma once

#include <optional>
#include <string_view>

#include "engine/geometry.h"
#include "engine/node.h"

namespace court::component {

struct ScreenFit {
  double scale = 1;     // screen pixels per canvas pixel
  engine::Vec2 margin;  // canvas pixels visible beyond each side of the canvas
};

// Which way a corner group hugs: -1 left or bottom, +1 right or top, 0 neither.
struct CornerSide {
  int x = 0;
  int y = 0;
};

class AutoScreen {
 public:
  // The fit of the canvas to a screen of `screen` pixels (both sides positive).
  static ScreenFit fit(engine::Size screen);

  // The side of a corner group by its name, or nullopt for other names.
  static std::optional<CornerSide> corner_side(std::string_view name);

  // Moves every corner group in the tree to its place for `screen`. Calling it
  // again with another screen moves them again (positions are set, not added).
  static void adapt(engine::Node& root, engine::Size screen);
};

}  // namespace court::component
