// The tutorial overlay.
#include "modules/guide/guide_view.h"

#include "engine/scene.h"
#include "modules/guide/guide_helper.h"

namespace court::modules::guide {

using engine::Node;
using engine::Rect;

namespace {

// Builds the tutorial overlay and moves its panels around a target. build finds the layout's
// controls, adds three lock panels, wires the taps and leaves the wrapper hidden; show_step and
// show_between then place the panels and reveal it, and do nothing while there is no wrapper. The
// click and skip callbacks are looked up at tap time, so they can be set before or after build.
void place(Node& n, const Rect& r) {
  n.set_anchor({0, 0});
  n.set_position({r.x, r.y});
  n.set_size({std::max(0.0, r.width), std::max(0.0, r.height)});
  n.set_visible(r.width > 0 && r.height > 0);
}

}  // namespace

GuideView::GuideView(const common::Layout& layout) : common::View(std::string(kClass), {}), layout_(layout) {}

// Closes here because the view's own members are already destroyed when the base destructor runs.
GuideView::~GuideView() { close(); }

Result<Node*> GuideView::build(engine::Scene& scene) {
  tree_ = layout_.create();
  common::Controls c(layout_, tree_);
  click_ = c.require({"panel_click"});
  lock_ = c.require({"panel_lock"});
  desc_ = c.require({"node_desc"});
  bubble_ = c.require<engine::GUIImage>({"node_desc", "img_bg"});
  Node* skip = c.require<engine::GUIButton>({"btn_skip"});
  if (!c.status().ok()) return c.status().error();
  // Kept so that a step without a bubble frame can return to it after an earlier step has set
  // another.
  layout_bubble_ = bubble_->frame();
  // The view's own panels go just above panel_lock, under the bubble and btn_skip.
  for (size_t i = 0; i < extra_.size(); ++i) {
    auto panel = std::make_shared<Node>("panel_lock_" + std::to_string(i + 2));
    panel->set_touchable(true);
    // Index 2 is just above panel_lock only while that panel is the root's second child, so the
    // layout's order matters here.
    extra_[i] = &tree_.root->insert_child(2 + i, std::move(panel));
  }
  click_->set_on_tap([this](Node&) {
    if (on_click_) on_click_();
  });
  skip->set_on_tap([this](Node&) {
    if (on_skip_) on_skip_();
  });
  auto wrapper = std::make_shared<Node>(std::string(kClass));
  wrapper->add_child(tree_.root);
  // Nothing shows until a step or the lock has placed the panels.
  wrapper->set_visible(false);
  wrapper_ = &scene.add_top(std::move(wrapper));
  return wrapper_;
}

void GuideView::show_step(const Rect& target, engine::Size screen, const std::string& bubble_frame) {
  if (!wrapper_) return;
  const Rect visible = GuideHelper::visible_area(screen);
  place(*click_, target);
  auto tiles = GuideHelper::lock_tiles(visible, target);
  place(*lock_, tiles[0]);
  // panel_lock holds the left tile, and these take right, below and above in turn. place hides a
  // panel whose tile is empty.
  for (size_t i = 0; i < extra_.size(); ++i) place(*extra_[i], tiles[i + 1]);
  bubble_->set_frame(bubble_frame.empty() ? layout_bubble_ : bubble_frame);
  // The size is read after the frame is set, so the corner is worked out for the image now shown.
  desc_->set_position(GuideHelper::bubble_corner(visible, target, bubble_->size()));
  desc_->set_visible(true);
  wrapper_->set_visible(true);
}

void GuideView::show_between(engine::Size screen) {
  if (!wrapper_) return;
  place(*lock_, GuideHelper::visible_area(screen));
  click_->set_visible(false);
  // The next show_step brings these back, since place sets visibility again from each box.
  for (Node* n : extra_) n->set_visible(false);
  desc_->set_visible(false);
  wrapper_->set_visible(true);
}

}  // namespace court::modules::guide
