// The scene: one root node on the canvas, the scheduler, and the entry for taps.
#pragma once

#include <vector>

#include "base/clock.h"
#include "engine/geometry.h"
#include "engine/node.h"
#include "engine/scheduler.h"
#include "engine/widgets.h"

namespace court::engine {

// The design canvas every layout is made for.
inline constexpr Size kCanvasSize{1334, 750};

// Views add their trees to root() and remove them when their screen closes.
class Scene {
 public:
  explicit Scene(const Clock& clock, Size screen = kCanvasSize);

  Node& root() { return *root_; }
  const Node& root() const { return *root_; }
  Scheduler& scheduler() { return scheduler_; }

  // Adds a tree on top of everything shown, though under the top layer; returns its root.
  Node& add(NodePtr tree);
  // Adds a tree to the top layer: it stays above every tree added later with add()
  // (a tutorial overlay over the popups that open beneath it). Later top trees go
  // over earlier ones.
  Node& add_top(NodePtr tree);
  // Removes a tree added before (to either layer).
  void remove(Node& tree);

  // A tap at a canvas point; returns the node that took it, or nullptr.
  Node* tap(Vec2 canvas_point);
  // Taps the centre of a node's box on the canvas, as a finger would.
  Node* tap_node(const Node& node);
  // A finger drawn from `from` to `to`: the topmost shown scroll area whose box holds
  // `from` scrolls its content along with the finger (clamped). Returns that area,
  // or nullptr when none lies under `from`.
  GUIScrollView* drag(Vec2 from, Vec2 to);

  // The device screen in pixels (the canvas unless set otherwise).
  Size screen() const { return screen_; }
  void set_screen(Size s) { screen_ = s; }

 private:
  // The scheduler outlives the tree: nodes that hold timers (frame animations, say)
  // cancel them as the tree goes, which the scene destroys first.
  Scheduler scheduler_;
  NodePtr root_;
  // The trees of the top layer, in the order added; all are children of root_ at its end.
  std::vector<Node*> top_;
  Size screen_;
};

}  // namespace court::engine
