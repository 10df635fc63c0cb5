// The node tree: identity, geometry and the parent-child links.
#include "engine/node.h"
#include "engine/widgets.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace court::engine {

namespace {
// Indexed by the enum's value in kind_name() and parse_kind(), so the order here must match
// NodeKind and a new kind needs an entry in both places.
constexpr std::array<std::string_view, 8> kKindNames = {
    "GUINode", "GUIImage", "GUIText", "GUIButton", "GUICheckBox", "GUIScrollView", "GUILoadingBar",
    "GUIEditBox"};
}  // namespace

std::string_view kind_name(NodeKind kind) { return kKindNames[static_cast<size_t>(kind)]; }

// The match is exact and case-sensitive; the position found is cast back to the enum.
std::optional<NodeKind> parse_kind(std::string_view name) {
  for (size_t i = 0; i < kKindNames.size(); ++i) {
    if (kKindNames[i] == name) return static_cast<NodeKind>(i);
  }
  return std::nullopt;
}

Node::Node(std::string name) : Node(NodeKind::GUINode, std::move(name)) {}

Node::Node(NodeKind kind, std::string name) : kind_(kind), name_(std::move(name)) {}

// Children this node alone holds are taken apart here, level by level, before they
// are freed: a tree built in code far deeper than any layout would otherwise recurse
// once per level on its way out. A child held elsewhere too keeps its own subtree.
Node::~Node() {
  std::vector<NodePtr> doomed;
  auto take_children = [&doomed](Node& n) {
    for (auto& c : n.children_) {
      // A child that someone else still holds outlives this node, so its back pointer is cleared
      // before it could dangle.
      c->parent_ = nullptr;
      doomed.push_back(std::move(c));
    }
    n.children_.clear();
  };
  take_children(*this);
  while (!doomed.empty()) {
    NodePtr n = std::move(doomed.back());
    doomed.pop_back();
    // A count of 1 means the local pointer is the last owner. Its children move to the list first,
    // so its own destructor finds none. In a chain A, B, C, B is freed with no children and C is
    // freed on the next round.
    if (n.use_count() == 1) take_children(*n);
  }
}

bool Node::visible_in_tree() const {
  for (const Node* n = this; n; n = n->parent_) {
    if (!n->visible_) return false;
  }
  return true;
}

bool Node::enabled_in_tree() const {
  for (const Node* n = this; n; n = n->parent_) {
    if (!n->enabled_) return false;
  }
  return true;
}

void Node::tap() {
  if (!enabled_in_tree()) return;
  on_tapped();
  if (on_tap_) {
    // Copy first: a handler may replace itself or remove this node.
    TapHandler handler = on_tap_;
    // Nothing here reads the node after this call, so a handler may drop the last pointer to it.
    handler(*this);
  }
}

Node& Node::add_child(NodePtr child) {
  // The reference is taken before the pointer is moved from. The child must not be null.
  Node& ref = *child;
  if (ref.parent_) ref.parent_->remove_child(ref);
  ref.parent_ = this;
  children_.push_back(std::move(child));
  return ref;
}

Node& Node::insert_child(size_t index, NodePtr child) {
  Node& ref = *child;
  // Detaching comes before the clamp below: moving A to index 2 of A, B, C first leaves B, C and
  // then gives B, C, A.
  if (ref.parent_) ref.parent_->remove_child(ref);
  ref.parent_ = this;
  index = std::min(index, children_.size());
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), std::move(child));
  return ref;
}

NodePtr Node::remove_child(Node& child) {
  auto it = std::find_if(children_.begin(), children_.end(),
                         [&](const NodePtr& c) { return c.get() == &child; });
  if (it == children_.end()) return nullptr;
  // Moved out before the erase, so the child stays alive and the caller decides whether it is
  // kept.
  NodePtr out = std::move(*it);
  children_.erase(it);
  out->parent_ = nullptr;
  return out;
}

void Node::remove_from_parent() {
  // The returned pointer is dropped, so a node that its parent alone held is destroyed here; touch
  // nothing of it afterwards.
  if (parent_) parent_->remove_child(*this);
}

Node* Node::child_by_name(std::string_view name) const {
  for (const auto& c : children_) {
    if (c->name_ == name) return c.get();
  }
  return nullptr;
}

Affine Node::local_transform() const {
  // Scale, then turn clockwise (y is up, so clockwise is a negative math angle).
  double rad = rotation_ * std::numbers::pi / 180.0;
  // At 90 degrees with scale 1 the own point (1, 0) maps to (0, -1): right turns to down, which is
  // clockwise.
  double cs = std::cos(rad), sn = std::sin(rad);
  Affine m;
  m.a = cs * scale_x_;
  m.b = -sn * scale_x_;
  m.c = sn * scale_y_;
  m.d = cs * scale_y_;
  Vec2 pivot{anchor_.x * size_.width, anchor_.y * size_.height};
  // The translation puts the pivot on the position. A 100 x 40 box anchored at its centre, scaled
  // by 2 and placed at (200, 100), gets tx = 200 - 100 = 100 and ty = 100 - 40 = 60.
  m.tx = position_.x - (m.a * pivot.x + m.c * pivot.y);
  m.ty = position_.y - (m.b * pivot.x + m.d * pivot.y);
  return m;
}

Affine Node::world_transform() const {
  Affine m = local_transform();
  for (const Node* p = parent_; p; p = p->parent_) {
    // The parent's scroll shift applies to the child before the parent's own transform, the same
    // order the renderer uses.
    Vec2 shift = p->content_shift();
    if (shift.x != 0 || shift.y != 0) {
      Affine t;
      t.tx = shift.x;
      t.ty = shift.y;
      m = t.then_inner(m);
    }
    m = p->local_transform().then_inner(m);
  }
  return m;
}

Rect Node::world_box() const {
  Affine m = world_transform();
  std::array<Vec2, 4> pts = {m.apply({0, 0}), m.apply({size_.width, 0}),
                             m.apply({0, size_.height}), m.apply({size_.width, size_.height})};
  double x0 = pts[0].x, x1 = pts[0].x, y0 = pts[0].y, y1 = pts[0].y;
  for (const Vec2& p : pts) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

bool Node::box_holds(Vec2 canvas_point) const {
  if (size_.width <= 0 || size_.height <= 0) return false;
  Affine m = world_transform();
  // A scale of 0 flattens the box and leaves no inverse to map the point back with.
  if (std::abs(m.determinant()) < 1e-12) return false;
  Vec2 p = m.inverse().apply(canvas_point);
  constexpr double kEps = 1e-9;
  return p.x >= -kEps && p.x <= size_.width + kEps && p.y >= -kEps && p.y <= size_.height + kEps;
}

}  // namespace court::engine
