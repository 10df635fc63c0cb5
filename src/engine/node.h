// The scene graph: a node with its geometry, and the widget kinds the screens are made of.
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

  // ---- Drawing
  // A disabled control is drawn greyed out (the grey program), with its subtree.
  bool enabled() const { return enabled_; }
  void set_enabled(bool e) { enabled_ = e; }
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
  // What a tap does on this node: the kind's own reaction, then the handler.
  void tap();

  // ---- Tree
  Node* parent() const { return parent_; }
  // Children in the order added; later ones draw over earlier ones.
  const std::vector<NodePtr>& children() const { return children_; }
  // Appends `child` as the last child. A child that has a parent is moved here.
  Node& add_child(NodePtr child);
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
  Node* parent_ = nullptr;
  std::vector<NodePtr> children_;
  TapHandler on_tap_;
  bool enabled_ = true;
  std::string program_;
  UniformValues program_uniforms_;
};

using GUINode = Node;

// 9-slice insets in the frame's own pixels: x, y are the left and top border
// widths, width and height the size of the centre piece.
struct Slice9 {
  bool enabled = false;
  Rect insets;
};

// Horizontal and vertical alignment of a text inside its box.
enum class HAlign : uint8_t { left, center, right };
enum class VAlign : uint8_t { top, center };

// An image showing one frame (flat frame name, no `res/` and no `.png`).
class GUIImage : public Node {
 public:
  static constexpr NodeKind kKind = NodeKind::GUIImage;
  explicit GUIImage(std::string name = {});
  const std::string& frame() const { return frame_; }
  void set_frame(std::string flat_name) { frame_ = std::move(flat_name); }
  const Slice9& slice9() const { return slice9_; }
  void set_slice9(Slice9 s) { slice9_ = s; }
  std::string describe() const override;

 private:
  std::string frame_;
  Slice9 slice9_;
};

// A text label. With a text area of 0 x 0 it is auto-sized: its box follows its
// words (see text_metrics.h); with a text area its box is that area and words wrap.
class GUIText : public Node {
 public:
  static constexpr NodeKind kKind = NodeKind::GUIText;
  explicit GUIText(std::string name = {});
  const std::string& text() const { return text_; }
  // Sets the words; an auto-sized text resizes to them, keeping its anchor point.
  void set_text(std::string text);
  int font_size() const { return font_size_; }
  void set_font_size(int px);
  Color3 color() const { return color_; }
  void set_color(Color3 c) { color_ = c; }
  Size text_area() const { return text_area_; }
  void set_text_area(Size area);
  bool auto_sized() const { return text_area_.width == 0 && text_area_.height == 0; }
  HAlign h_align() const { return h_align_; }
  VAlign v_align() const { return v_align_; }
  void set_alignment(HAlign h, VAlign v) { h_align_ = h; v_align_ = v; }
  // The lines as drawn: split at line breaks, and wrapped at the area's width
  // when the text has an area.
  std::vector<std::string> lines() const;
  std::string describe() const override;

 private:
  void refit();
  std::string text_;
  int font_size_ = 20;
  Color3 color_;
  Size text_area_;
  HAlign h_align_ = HAlign::left;
  VAlign v_align_ = VAlign::top;
};

// A button: normal and pressed frames, an optional title. Touchable when made.
class GUIButton : public Node {
 public:
  static constexpr NodeKind kKind = NodeKind::GUIButton;
  explicit GUIButton(std::string name = {});
  const std::string& normal_frame() const { return normal_; }
  const std::string& pressed_frame() const { return pressed_; }
  void set_frames(std::string normal, std::string pressed) {
    normal_ = std::move(normal);
    pressed_ = std::move(pressed);
  }
  // Empty when the button has no title.
  const std::string& title() const { return title_; }
  void set_title(std::string t) { title_ = std::move(t); }
  int title_font_size() const { return title_font_size_; }
  void set_title_font_size(int px) { title_font_size_ = px; }
  Color3 title_color() const { return title_color_; }
  void set_title_color(Color3 c) { title_color_ = c; }
  const Slice9& slice9() const { return slice9_; }
  void set_slice9(Slice9 s) { slice9_ = s; }
  std::string describe() const override;

 private:
  std::string normal_;
  std::string pressed_;
  std::string title_;
  int title_font_size_ = 14;
  Color3 title_color_;
  Slice9 slice9_;
};

// A check box with five frames; not ticked when made, a tap toggles it.
class GUICheckBox : public Node {
 public:
  static constexpr NodeKind kKind = NodeKind::GUICheckBox;
  struct Frames {
    std::string box, box_ticked, box_disabled, tick, tick_disabled;
  };
  explicit GUICheckBox(std::string name = {});
  const Frames& frames() const { return frames_; }
  void set_frames(Frames f) { frames_ = std::move(f); }
  bool ticked() const { return ticked_; }
  void set_ticked(bool t) { ticked_ = t; }
  std::string describe() const override;

 protected:
  void on_tapped() override { ticked_ = !ticked_; }

 private:
  Frames frames_;
  bool ticked_ = false;
};

// A scroll area: its box is a window onto content of the inner size. Its children
// lie in its own space (origin at its box's bottom-left corner, like any node's)
// and show, and take taps, only inside its box.
class GUIScrollView : public Node {
 public:
  static constexpr NodeKind kKind = NodeKind::GUIScrollView;
  explicit GUIScrollView(std::string name = {});
  Size inner_size() const { return inner_size_; }
  void set_inner_size(Size s) { inner_size_ = s; }
  bool bounce() const { return bounce_; }
  void set_bounce(bool b) { bounce_ = b; }
  std::string describe() const override;

 private:
  Size inner_size_;
  bool bounce_ = true;
};

// A horizontal progress bar filling from the left, percent 0 to 100.
class GUILoadingBar : public Node {
 public:
  static constexpr NodeKind kKind = NodeKind::GUILoadingBar;
  explicit GUILoadingBar(std::string name = {});
  const std::string& frame() const { return frame_; }
  void set_frame(std::string flat_name) { frame_ = std::move(flat_name); }
  double percent() const { return percent_; }
  // Clamped to 0..100.
  void set_percent(double p);
  std::string describe() const override;

 private:
  std::string frame_;
  double percent_ = 0;
};

// A text-entry box that a view lays over an input frame. In masked mode it shows
// one bullet per character. A secret box (a password) may show its text in clear
// on screen, but its value never appears in describe() or logs, masked or not.
class GUIEditBox : public Node {
 public:
  static constexpr NodeKind kKind = NodeKind::GUIEditBox;
  explicit GUIEditBox(std::string name = {});
  // The typed value; read it only to hand it on (to a request), never to print.
  const std::string& value() const { return value_; }
  void set_value(std::string v);
  const std::string& placeholder() const { return placeholder_; }
  void set_placeholder(std::string p) { placeholder_ = std::move(p); }
  bool masked() const { return masked_; }
  void set_masked(bool m) { masked_ = m; }
  bool secret() const { return secret_; }
  void set_secret(bool s) { secret_ = s; }
  // Whether printers may show the value: never for a secret or masked box.
  bool value_printable() const { return !secret_ && !masked_; }
  int font_size() const { return font_size_; }
  void set_font_size(int px) { font_size_ = px; }
  // Characters at most; 0 means no limit. Longer values are cut on set_value.
  int max_length() const { return max_length_; }
  void set_max_length(int n);
  // What the box shows: the placeholder when empty, bullets when masked (or when it
  // is secret and `hide_secret` is set), else the value.
  std::string display_text(bool hide_secret = false) const;
  // The placeholder, and the value only when value_printable().
  std::string describe() const override;

 private:
  std::string value_;
  std::string placeholder_;
  bool masked_ = false;
  bool secret_ = false;
  int font_size_ = 24;
  int max_length_ = 0;
};

}  // namespace court::engine
