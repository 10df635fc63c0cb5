// The tutorial's routines.
#include "modules/guide/guide_helper.h"

#include <algorithm>

#include "common/condition_token.h"
#include "common/layout.h"
#include "component/auto_screen.h"
#include "engine/scene.h"
#include "engine/touch.h"

namespace court::modules::guide {

using engine::Rect;

// Picks the tutorial step that can start and works out the boxes the overlay needs. step_to_start
// walks the chains of GuideCfg, testing the tokens before it searches the scene for the target.
// visible_area gives the canvas box that lock_tiles and bubble_corner fit their results into.
// Nothing is stored between calls.
bool GuideHelper::tokens_hold(const GuideStep& step, const common::RoleState& role) {
  return common::condition_holds(step.cond1, role) && common::condition_holds(step.cond2, role);
}

engine::Node* GuideHelper::find_in_screen(engine::Node& scene_root, const std::string& screen, const NodePath& path) {
  engine::Node* tree = scene_root.child_by_name(screen);
  // An empty path finds nothing, so a step without a prepare path has no node to tap.
  if (!tree || path.empty()) return nullptr;
  return common::LayoutExtend::find_path(*tree, path);
}

bool GuideHelper::takes_tap(engine::Node& scene_root, const engine::Node& target) {
  if (!target.visible_in_tree()) return false;
  Rect box = target.world_box();
  if (box.width <= 0 || box.height <= 0) return false;
  // The hit must be the target node itself; another node answering at that point, even a child of
  // the target, fails the test.
  return engine::hit_test(scene_root, {box.x + box.width / 2, box.y + box.height / 2}) == &target;
}

std::optional<int> GuideHelper::step_to_start(const GuideCfg& cfg, const GuideData& data, engine::Node& scene_root) {
  for (int first : cfg.first_steps()) {
    for (int id : cfg.chain_from(first)) {
      if (data.done(id)) continue;
      const GuideStep& s = *cfg.step(id);
      if (tokens_hold(s, data.role())) {
        engine::Node* target = find_in_screen(scene_root, s.screen, s.target);
        if (target && takes_tap(scene_root, *target)) return id;
      }
      break;  // a tutorial goes on from its first undone step only
    }
  }
  return std::nullopt;
}

Rect GuideHelper::visible_area(engine::Size screen) {
  component::ScreenFit fit = component::AutoScreen::fit(screen);
  // The origin moves out by one margin, so the size grows by two: with a margin of 50, a 1000 wide
  // canvas runs from -50 to 1050.
  return Rect{-fit.margin.x, -fit.margin.y, engine::kCanvasSize.width + 2 * fit.margin.x,
              engine::kCanvasSize.height + 2 * fit.margin.y};
}

std::array<Rect, 4> GuideHelper::lock_tiles(const Rect& v, const Rect& t) {
  const double vx1 = v.x + v.width, vy1 = v.y + v.height;
  // Clamping keeps tile sizes from going negative. With 0 to 100 visible and a target from 80 to
  // 120, x1 becomes 100 and the right tile is 0 wide.
  const double x0 = std::clamp(t.x, v.x, vx1), x1 = std::clamp(t.x + t.width, v.x, vx1);
  const double y0 = std::clamp(t.y, v.y, vy1), y1 = std::clamp(t.y + t.height, v.y, vy1);
  return {Rect{v.x, v.y, x0 - v.x, v.height}, Rect{x1, v.y, vx1 - x1, v.height}, Rect{x0, v.y, x1 - x0, y0 - v.y},
          Rect{x0, y1, x1 - x0, vy1 - y1}};
}

engine::Vec2 GuideHelper::bubble_corner(const Rect& v, const Rect& t, engine::Size b) {
  const double vx1 = v.x + v.width, vy1 = v.y + v.height;
  double x = t.x + t.width + kBubbleGap;
  if (x + b.width > vx1) x = t.x - kBubbleGap - b.width;
  // A bubble wider than the visible area would put the upper bound below the lower one, which
  // std::clamp does not allow; max pins it to the left edge instead.
  x = std::clamp(x, v.x, std::max(v.x, vx1 - b.width));
  double y = t.y + t.height / 2 - b.height / 2;
  y = std::clamp(y, v.y, std::max(v.y, vy1 - b.height));
  return {x, y};
}

}  // namespace court::modules::guide
