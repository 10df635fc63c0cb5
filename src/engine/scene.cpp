// The scene: root node, scheduler and the tap entry.
#include "engine/scene.h"

#include <algorithm>

#include "engine/touch.h"

namespace court::engine {

Scene::Scene(const Clock& clock, Size screen)
    : scheduler_(clock), root_(std::make_shared<Node>("Scene")), screen_(screen) {
  root_->set_size(kCanvasSize);
}

Node& Scene::add(NodePtr tree) {
  // Only pointers are compared: a top tree taken out some other way may be gone, so
  // it is dropped from the list without being read.
  const auto& kids = root_->children();
  std::erase_if(top_, [&kids](Node* t) {
    return std::none_of(kids.begin(), kids.end(), [t](const NodePtr& k) { return k.get() == t; });
  });
  for (size_t i = 0; i < kids.size(); ++i) {
    if (std::find(top_.begin(), top_.end(), kids[i].get()) != top_.end()) {
      return root_->insert_child(i, std::move(tree));
    }
  }
  return root_->add_child(std::move(tree));
}

Node& Scene::add_top(NodePtr tree) {
  Node& added = root_->add_child(std::move(tree));
  top_.push_back(&added);
  return added;
}

void Scene::remove(Node& tree) {
  std::erase(top_, &tree);
  root_->remove_child(tree);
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
