// Touch dispatch: topmost visible, touchable node under the point.
#include "engine/touch.h"

namespace court::engine {

Node* hit_test(Node& root, Vec2 canvas_point) {
  if (!root.visible()) return nullptr;
  // A scroll area shows its content only inside its own box: what lies outside
  // is not drawn and takes no taps.
  bool children_shown = root.kind() != NodeKind::GUIScrollView || root.box_holds(canvas_point);
  // Later children draw over earlier ones and over the parent: try them first.
  const auto& kids = root.children();
  for (auto it = kids.rbegin(); children_shown && it != kids.rend(); ++it) {
    if (Node* hit = hit_test(**it, canvas_point)) return hit;
  }
  if (root.modal()) return &root;
  if (root.touchable() && root.box_holds(canvas_point)) return &root;
  return nullptr;
}

Node* dispatch_tap(Node& root, Vec2 canvas_point) {
  Node* hit = hit_test(root, canvas_point);
  if (hit) hit->tap();
  return hit;
}

}  // namespace court::engine
