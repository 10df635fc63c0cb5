// The scene graph: a node with its geometry, touch and tree operations (the widget
// kinds are in engine/widgets.h).
//
// Ownership: a parent owns its children through shared pointers; a child knows its
// parent by a plain pointer that is cleared when it is removed. Views keep NodePtr
// (or plain Node* into a tree they own) and add a tree's root to the Scene.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/geometry.h"
#include "engine/gl_uniforms.h"

namespace court::engine {

// Node kinds, named as layouts and printed trees name them.
enum class NodeKind : uint8_t {
  GUINode,
  GUIImage,
  GUIText,
  GUIButton,
  GUICheckBox,
  GUIScrollView,
  GUILoadingBar,
  GUIEditBox,
};

// "GUINode", "GUIImage", ...
std::string_view kind_name(NodeKind kind);
// The kind of a name, or nullopt for an unknown one.
std::optional<NodeKind> parse_kind(std::string_view name);

class Node;
using NodePtr = std::shared_ptr<Node>;
// Called when a tap lands on a touchable node (after the node's own reaction,
// such as a check box toggling).
using TapHandler = std::function<void(Node&)>;

// A plain node (`GUINode`): a group, a holder, or with a size a panel. Plain nodes
// and scroll areas are anchored at (0, 0) when made, every other kind at its centre;
// buttons, check boxes, scroll areas and edit boxes are touchable when made.
class Node {
 public:
  static constexpr NodeKind kKind = NodeKind::GUINode;

  explicit Node(std::string name = {});
  virtual ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  NodeKind kind() const { return kind_; }

  // ---- Identity
  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }
  // Design-tool tags repeat and identify nothing; nullopt when absent.
  std::optional<int> tag() const { return tag_; }
  void set_tag(std::optional<int> tag) { tag_ = tag; }

  // ---- Geometry (canvas pixels, in the parent's space)
  // Where the anchor point lies in the parent's space.
  Vec2 position() const { return position_; }
  void set_position(Vec2 p) { position_ = p; }
  // The point of the own box on the position, as fractions of the box from its
  // bottom-left corner.
  Vec2 anchor() const { return anchor_; }
  void set_anchor(Vec2 a) { anchor_ = a; }
  Size size() const { return size_; }
  virtual void set_size(Size s) { size_ = s; }
  // Negative factors mirror the node and its subtree about the anchor.
  double scale_x() const { return scale_x_; }
  double scale_y() const { return scale_y_; }
  void set_scale(double sx, double sy) { scale_x_ = sx; scale_y_ = sy; }
  // Degrees; positive turns clockwise, about the anchor.
  double rotation() const { return rotation_; }
  void set_rotation(double degrees) { rotation_ = degrees; }
  // Mirror only the picture inside the own box; moves nothing.
  bool flipped_x() const { return flipped_x_; }
  bool flipped_y() const { return flipped_y_; }
  void set_flipped(bool x, bool y) { flipped_x_ = x; flipped_y_ = y; }

  // ---- State
  // A hidden node hides its whole subtree, for drawing and for taps.
  bool visible() const { return visible_; }
  void set_visible(bool v) { visible_ = v; }
  // A touchable node takes the taps inside its box and keeps them from nodes behind.
  bool touchable() const { return touchable_; }
  void set_touchable(bool t) { touchable_ = t; }
  // Visible here and in every ancestor.
  bool visible_in_tree() const;
  // A modal node takes every tap that no node drawn over it takes, wherever on the
  // screen it lands, touchable or not: nothing beneath it reacts while it shows.
  bool modal() const { return modal_; }
  void set_modal(bool m) { modal_ = m; }

  // ---- Drawing
  // A disabled control is drawn greyed out (the grey program), with its subtree, and
  // does nothing when tapped, nor does its subtree; it still covers what lies behind it.
  bool enabled() const { return enabled_; }
  void set_enabled(bool e) { enabled_ = e; }
  // Enabled here and in every ancestor.
  bool enabled_in_tree() const;
  // A shader program to draw this node with instead of the standard one (a name
  // such as "UI_OutLine"; empty: standard), and the values of its own uniforms.
  const std::string& program() const { return program_; }
  const UniformValues& program_uniforms() const { return program_uniforms_; }
  void set_program(std::string name, UniformValues uniforms = {}) {
    program_ = std::move(name);
    program_uniforms_ = std::move(uniforms);
  }

  // ---- Taps
  void set_on_tap(TapHandler handler) { on_tap_ = std::move(handler); }
  // What a tap does on this node: the kind's own reaction, then the handler; nothing
  // while the node is disabled in its tree.
  void tap();

  // ---- Tree
  Node* parent() const { return parent_; }
  // Children in the order added; later ones draw over earlier ones.
  const std::vector<NodePtr>& children() const { return children_; }
  // Appends `child` as the last child. A child that has a parent is moved here.
  Node& add_child(NodePtr child);
  // Inserts `child` before the child now at `index` (at the end when `index` is past
  // the last), so that it draws under the later ones. A child that has a parent is
  // moved here; the index counts the children without it.
  Node& insert_child(size_t index, NodePtr child);
  // Detaches `child` (no-op if it is not a child here); returns it.
  NodePtr remove_child(Node& child);
  // Detaches this node from its parent, if any.
  void remove_from_parent();
  // The first child (in order added) with this name, or nullptr.
  Node* child_by_name(std::string_view name) const;

  // Typed view of this node, or nullptr if it is of another kind.
  template <class T>
  T* as() {
    return kind_ == T::kKind ? static_cast<T*>(this) : nullptr;
  }
  template <class T>
  const T* as() const {
    return kind_ == T::kKind ? static_cast<const T*>(this) : nullptr;
  }

  // ---- World geometry
  // Maps the node's own space (origin at its box's bottom-left corner) into the
  // parent's space: position + rotate(scale(p - anchor * size)).
  Affine local_transform() const;
  // Own space to the canvas (the space of the topmost ancestor).
  Affine world_transform() const;
  // The canvas-aligned box holding this node's box on the canvas.
  Rect world_box() const;
  // Whether a canvas point lies in this node's own box (rotation and scale included).
  bool box_holds(Vec2 canvas_point) const;

  // Kind-specific words for printed trees (text, title, frames). Never secrets.
  virtual std::string describe() const { return {}; }

  // Where the children's space lies in the own space: a scroll area moves its
  // content by its scroll offset; every other node keeps its children in place.
  virtual Vec2 content_shift() const { return {}; }

 protected:
  Node(NodeKind kind, std::string name);
  // The kind's own reaction to a tap (a check box toggles).
  virtual void on_tapped() {}

 private:
  NodeKind kind_;
  std::string name_;
  std::optional<int> tag_;
  Vec2 position_;
  Vec2 anchor_;
  Size size_;
  double scale_x_ = 1;
  double scale_y_ = 1;
  double rotation_ = 0;
  bool flipped_x_ = false;
  bool flipped_y_ = false;
  bool visible_ = true;
  bool touchable_ = false;
  bool modal_ = false;
  Node* parent_ = nullptr;
  std::vector<NodePtr> children_;
  TapHandler on_tap_;
  bool enabled_ = true;
  std::string program_;
  UniformValues program_uniforms_;
};

using GUINode = Node;

}  // namespace court::engine
