// Edit boxes over input frames, full-canvas backgrounds, and the buttons and texts of rows.
#include "common/view_parts.h"

#include <memory>
#include <utility>

#include "engine/scene.h"

namespace court::common {

engine::GUIEditBox& lay_edit_box(engine::Node& frame, const EditBoxSpec& spec) {
  auto box = std::make_shared<engine::GUIEditBox>(spec.name);
  // The frame's size is read once, here, so the frame must have its final size before the call;
  // resizing it later does not resize the box through this code.
  box->set_size(frame.size());
  box->set_position({frame.size().width / 2, frame.size().height / 2});
  // Masking and secrecy are set separately, so the text can later be shown in clear while the box
  // stays secret.
  box->set_masked(spec.secret);
  box->set_secret(spec.secret);
  box->set_max_length(static_cast<int>(spec.max_length));
  box->set_font_size(spec.font_size);
  // add_child hands back a plain node; the cast holds because that node is the box made above. The
  // reference is good only while the tree keeps the box.
  return static_cast<engine::GUIEditBox&>(frame.add_child(std::move(box)));
}

engine::GUIImage& add_canvas_background(engine::Node& parent, std::string name, std::string frame) {
  auto bg = std::make_shared<engine::GUIImage>(std::move(name));
  bg->set_frame(std::move(frame));
  bg->set_size(engine::kCanvasSize);
  bg->set_position({engine::kCanvasSize.width / 2, engine::kCanvasSize.height / 2});
  return static_cast<engine::GUIImage&>(parent.add_child(std::move(bg)));
}

// The button comes back without a parent or a tap handler; the caller sets both.
std::shared_ptr<engine::GUIButton> make_game_button(std::string name, std::string title, engine::Vec2 at) {
  auto b = std::make_shared<engine::GUIButton>(std::move(name));
  b->set_frames("btn_1_up", "btn_1_down");
  b->set_size({138, 56});
  b->set_title(std::move(title));
  b->set_position(at);
  return b;
}

std::shared_ptr<engine::GUIText> make_text(std::string name, std::string words, engine::Vec2 at) {
  auto t = std::make_shared<engine::GUIText>(std::move(name));
  t->set_text(std::move(words));
  t->set_position(at);
  return t;
}

}  // namespace court::common
