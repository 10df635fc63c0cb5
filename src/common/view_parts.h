// Parts screens build the same way: an edit box laid over an input frame, a picture
// over the whole design canvas, and the buttons and texts of rows built in code.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "engine/node.h"
#include "engine/widgets.h"

namespace court::common {

// What an edit box over an input frame takes.
struct EditBoxSpec {
  std::string name = "edit_box";
  size_t max_length = 0;  // characters; 0: no limit
  int font_size = 22;
  // A secret box takes a password: it is masked when laid and its value is never
  // printed, even while the player shows it in clear.
  bool secret = false;
};

// Lays an edit box of the frame's size over the frame, as its last child, and returns it.
engine::GUIEditBox& lay_edit_box(engine::Node& frame, const EditBoxSpec& spec);

// Adds a picture of `frame` over the whole canvas to `parent` (a node standing at the
// canvas origin, such as a view's root) and returns it. It takes no taps: a view that
// keeps taps from the screens beneath is modal.
engine::GUIImage& add_canvas_background(engine::Node& parent, std::string name, std::string frame);

// A button of the game look standing at `at`, sized so that a finger (or a script's
// tap) finds it.
std::shared_ptr<engine::GUIButton> make_game_button(std::string name, std::string title, engine::Vec2 at);

// A text showing `words` at `at`.
std::shared_ptr<engine::GUIText> make_text(std::string name, std::string words, engine::Vec2 at);

}  // namespace court::common
