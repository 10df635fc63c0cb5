// The scene: root node, scheduler and the tap entry.
#include "engine/scene.h"

#include "engine/touch.h"

namespace court::engine {

Scene::Scene(const Clock& clock, Size screen)
    : root_(std::make_shared<Node>("Scene")), scheduler_(clock), screen_(screen) {
  root_->set_size(kCanvasSize);
}

Node* Scene::tap(Vec2 canvas_point) { return dispatch_tap(*root_, canvas_point); }

Node* Scene::tap_node(const Node& node) {
  Rect box = node.world_box();
  return tap({box.x + box.width / 2, box.y + box.height / 2});
}

}  // namespace court::engine
