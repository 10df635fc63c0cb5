// What the shared dialogs have in common: the class-named top node, the full-screen
// panel that keeps taps from the screen behind, and the text wrap of their messages.
#pragma once

#include <functional>
#include <string>

#include "engine/node.h"
#include "engine/widgets.h"

namespace court::component {

// A plain node named after the class, holding the layout's tree.
engine::NodePtr class_node(const std::string& class_name, engine::NodePtr tree);

// A full-screen touchable panel named `name` that takes every tap on the canvas;
// `on_tap` (may be empty) runs for each.
engine::NodePtr screen_panel(const std::string& name, std::function<void()> on_tap);

// Sets `text` on an auto-sized label anchored at its top edge, kept as written (line
// breaks included), wrapping at `width` pixels when a line is wider: the label then
// gets a text area of that width and as many lines as the wrap makes.
void set_wrapped_text(engine::GUIText& label, const std::string& text, double width);

}  // namespace court::component
