// The scene: root node, scheduler and the tap entry.
#include "engine/scene.h"

#include "engine/touch.h"

namespace court::engine {

Scene::Scene(const Clock& clock, Size screen)
    : scheduler_(clock), root_(std::make_shared<Node>("Scene")), screen_(screen) {
  root_->set_size(kCanvasSize);
}

Node* Scene::tap(Vec2 canvas_point) { return dispatch_tap(*root_, canvas_point); }

Node* Scene::tap_node(const Node& node) {
  Rect box = node.world_box();
  return tap({box.x + box.width / 2, box.y + box.height / 2});
}

namespace {

// The topmost shown scroll area under a point: later siblings over earlier ones,
// children over their parent, content outside an area's box not reached.
GUIScrollView* scroll_area_at(Node& node, Vec2 p) {
  if (!node.visible()) return nullptr;
  auto* area = node.as<GUIScrollView>();
  bool inside = area && node.box_holds(p);
  if (!area || inside) {
    const auto& kids = node.children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
      if (GUIScrollView* hit = scroll_area_at(**it, p)) return hit;
    }
  }
  return inside ? area : nullptr;
}

}  // namespace

GUIScrollView* Scene::drag(Vec2 from, Vec2 to) {
  GUIScrollView* area = scroll_area_at(*root_, from);
  if (!area) return nullptr;
  Vec2 o = area->offset();
  area->set_offset({o.x - (to.x - from.x), o.y + (to.y - from.y)});
  return area;
}

}  // namespace court::engine
