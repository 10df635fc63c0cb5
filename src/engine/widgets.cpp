// The widget kinds: images, texts, buttons, check boxes, scroll areas, bars, edit boxes.
#include <algorithm>
#include <cstdio>

#include "engine/widgets.h"
#include "engine/text_metrics.h"

namespace court::engine {

namespace {

// Holds the widgets' state rules and the one-line descriptions of each kind. Setters that touch a
// derived value bring it up to date at once: a text's box follows its words, a scroll offset stays
// within its content and an edit value within its length limit. Descriptions escape quotes,
// backslashes and line breaks in the words they print, and leave out the words of secret texts and
// of secret or masked edit boxes.
std::string quoted(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '\n') out += "\\n";
    else if (c == '"') out += "\\\"";
    else if (c == '\\') out += "\\\\";
    else out += c;
  }
  out += '"';
  return out;
}

std::string slice_text(const Slice9& s) {
  if (!s.enabled) return {};
  char buf[96];
  std::snprintf(buf, sizeof buf, " 9slice=%g,%g,%g,%g", s.insets.x, s.insets.y, s.insets.width,
                s.insets.height);
  return buf;
}

std::string color_text(Color3 c) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d,%d,%d", c.r, c.g, c.b);
  return buf;
}

}  // namespace

GUIImage::GUIImage(std::string name) : Node(kKind, std::move(name)) { set_anchor({0.5, 0.5}); }

std::string GUIImage::describe() const {
  std::string out = "frame=" + frame_ + slice_text(slice9_);
  if (flipped_x() || flipped_y()) out += std::string(" flip=") + (flipped_x() ? "x" : "") + (flipped_y() ? "y" : "");
  return out;
}

GUIText::GUIText(std::string name) : Node(kKind, std::move(name)) { set_anchor({0.5, 0.5}); }

void GUIText::set_text(std::string text) {
  text_ = std::move(text);
  refit();
}

void GUIText::set_font_size(int px) {
  font_size_ = px;
  refit();
}

void GUIText::set_text_area(Size area) {
  text_area_ = area;
  // Going back to an area of 0 x 0 makes the box follow the words again.
  if (auto_sized()) refit();
  else Node::set_size(area);
}

void GUIText::refit() {
  // With a text area the box is left alone. Otherwise "ab" at size 20 measures 2 * 0.5 * 20 = 20
  // wide and 20 high.
  if (auto_sized()) Node::set_size(measure_text(text_, font_size_));
}

std::vector<std::string> GUIText::lines() const {
  if (auto_sized()) return split_lines(text_);
  // Only the width limits the text: 100 pixels at size 20 hold five full-width or ten narrow
  // characters a line, and lines beyond the area's height are still returned.
  return wrap_lines(text_, font_size_, text_area_.width);
}

std::string GUIText::describe() const {
  std::string out = (secret_ ? std::string("secret text") : "text=" + quoted(text_)) + " font=" + std::to_string(font_size_);
  if (color_ != Color3{}) out += " color=" + color_text(color_);
  return out;
}

GUIButton::GUIButton(std::string name) : Node(kKind, std::move(name)) {
  set_anchor({0.5, 0.5});
  set_touchable(true);
}

std::string GUIButton::describe() const {
  std::string out = "normal=" + normal_ + " pressed=" + pressed_;
  if (!title_.empty()) out += " title=" + quoted(title_);
  return out + slice_text(slice9_);
}

GUICheckBox::GUICheckBox(std::string name) : Node(kKind, std::move(name)) {
  set_anchor({0.5, 0.5});
  set_touchable(true);
}

std::string GUICheckBox::describe() const {
  return "box=" + frames_.box + " tick=" + frames_.tick + (ticked_ ? " ticked" : "");
}

GUIScrollView::GUIScrollView(std::string name) : Node(kKind, std::move(name)) {
  // Touchable so that a tap on an empty part of the area stops here and does not reach what lies
  // behind it.
  set_touchable(true);
}

void GUIScrollView::set_inner_size(Size s) {
  inner_size_ = s;
  // Clamps the old offset again: with a box 200 wide and an offset of 80, shrinking the content
  // from 300 to 250 pulls the offset back to 50.
  set_offset(offset_);
}

void GUIScrollView::set_size(Size s) {
  // The new box size has to be in place first, since max_offset() reads it.
  Node::set_size(s);
  set_offset(offset_);
}

Vec2 GUIScrollView::max_offset() const {
  // Content smaller than the box gives 0, not a negative limit, which std::clamp in set_offset()
  // could not take as its upper bound.
  return {std::max(0.0, inner_size_.width - size().width), std::max(0.0, inner_size_.height - size().height)};
}

void GUIScrollView::set_offset(Vec2 offset) {
  Vec2 most = max_offset();
  offset_ = {std::clamp(offset.x, 0.0, most.x), std::clamp(offset.y, 0.0, most.y)};
}

std::string GUIScrollView::describe() const {
  char buf[96];
  if (offset_.x != 0 || offset_.y != 0) {
    std::snprintf(buf, sizeof buf, "inner=%g,%g bounce=%d offset=%g,%g", inner_size_.width, inner_size_.height,
                  bounce_ ? 1 : 0, offset_.x, offset_.y);
  } else {
    std::snprintf(buf, sizeof buf, "inner=%g,%g bounce=%d", inner_size_.width, inner_size_.height, bounce_ ? 1 : 0);
  }
  return buf;
}

GUILoadingBar::GUILoadingBar(std::string name) : Node(kKind, std::move(name)) { set_anchor({0.5, 0.5}); }

void GUILoadingBar::set_percent(double p) { percent_ = std::clamp(p, 0.0, 100.0); }

std::string GUILoadingBar::describe() const {
  char buf[32];
  std::snprintf(buf, sizeof buf, " percent=%g", percent_);
  return "frame=" + frame_ + buf;
}

GUIEditBox::GUIEditBox(std::string name) : Node(kKind, std::move(name)) {
  set_anchor({0.5, 0.5});
  set_touchable(true);
}

void GUIEditBox::set_value(std::string v) {
  // The limit counts code points while resize counts bytes, so the cut falls at the end of the
  // last whole character: with a limit of 2, "aéb" (4 bytes) keeps its first 3. A limit of 0 skips
  // the cut.
  if (max_length_ > 0) v.resize(first_chars(v, static_cast<size_t>(max_length_)).size());
  value_ = std::move(v);
}

void GUIEditBox::set_max_length(int n) {
  max_length_ = std::max(0, n);
  // Cuts the present value to the new limit; raising the limit later does not bring the lost
  // characters back.
  set_value(std::move(value_));
}

std::string GUIEditBox::display_text(bool hide_secret) const {
  // An empty box shows its placeholder in clear, even when masked.
  if (value_.empty()) return placeholder_;
  if (!masked_ && !(hide_secret && secret_)) return value_;
  std::string out;
  // Counts characters, not bytes, so "aé" gives two bullets, not three.
  for (size_t i = 0, n = count_chars(value_); i < n; ++i) out += "\u2022";
  return out;
}

std::string GUIEditBox::describe() const {
  std::string out = "placeholder=" + quoted(placeholder_);
  // Returns before the value is added, so neither its text nor its length shows. A box that is
  // both masked and secret reads as masked.
  if (masked_) return out + " masked";
  if (secret_) return out + " secret";
  return out + " value=" + quoted(value_);
}

}  // namespace court::engine
