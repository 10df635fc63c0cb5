// The widget kinds the screens are made of: images, texts, buttons, check boxes,
// scroll areas, loading bars and edit boxes, each a Node with its own properties.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/node.h"
#include "engine/texture.h"

namespace court::engine {

// 9-slice insets in the frame's own pixels: x, y are the left and top border
// widths, width and height the size of the centre piece.
struct Slice9 {
  bool enabled = false;
  Rect insets;
};

// Horizontal and vertical alignment of a text inside its box.
enum class HAlign : uint8_t { left, center, right };
enum class VAlign : uint8_t { top, center };

// An image showing one frame (flat frame name, no `res/` and no `.png`), or a picture
// file by its path under the renderer's picture folder (RenderOptions::picture_prefix
// and the path below it).
class GUIImage : public Node {
 public:
  static constexpr NodeKind kKind = NodeKind::GUIImage;
  explicit GUIImage(std::string name = {});
  const std::string& frame() const { return frame_; }
  void set_frame(std::string flat_name) { frame_ = std::move(flat_name); }
  // The format a picture file loads in (frames take theirs from the renderer's list).
  PixelFormat picture_format() const { return picture_format_; }
  void set_picture_format(PixelFormat f) { picture_format_ = f; }
  const Slice9& slice9() const { return slice9_; }
  void set_slice9(Slice9 s) { slice9_ = s; }
  std::string describe() const override;

 private:
  std::string frame_;
  Slice9 slice9_;
  PixelFormat picture_format_ = kDefaultPixelFormat;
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
  // A secret text (a generated password shown once) never appears in printed trees
  // or the transcript; pictures draw it as bullets.
  bool secret() const { return secret_; }
  void set_secret(bool s) { secret_ = s; }
  std::string describe() const override;

 private:
  void refit();
  bool secret_ = false;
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
// moved by the scroll offset, and show, and take taps, only inside its box.
//
// The content's top-left corner meets the box's top-left corner at offset (0, 0);
// content wider or taller than the box scrolls: offset.x moves it left, offset.y
// up, each clamped to 0..(inner - box), so no scroll shows past the content.
class GUIScrollView : public Node {
 public:
  static constexpr NodeKind kKind = NodeKind::GUIScrollView;
  explicit GUIScrollView(std::string name = {});
  Size inner_size() const { return inner_size_; }
  // Keeps the offset within the new bounds.
  void set_inner_size(Size s);
  void set_size(Size s) override;
  bool bounce() const { return bounce_; }
  void set_bounce(bool b) { bounce_ = b; }
  Vec2 offset() const { return offset_; }
  // Clamped as above.
  void set_offset(Vec2 offset);
  // The largest offset the content allows.
  Vec2 max_offset() const;
  Vec2 content_shift() const override { return {-offset_.x, offset_.y}; }
  std::string describe() const override;

 private:
  Size inner_size_;
  bool bounce_ = true;
  Vec2 offset_;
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
