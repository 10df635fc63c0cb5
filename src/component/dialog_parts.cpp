// The shared dialogs' common parts.
#include "component/dialog_parts.h"

#include "engine/scene.h"
#include "engine/text_metrics.h"

namespace court::component {

// Supplies the nodes and label sizing the dialogs build on: a named wrapper for a layout tree, a
// tap-catching panel, and text that wraps only when its measured width calls for it.
engine::NodePtr class_node(const std::string& class_name, engine::NodePtr tree) {
  auto top = std::make_shared<engine::Node>(class_name);
  top->add_child(std::move(tree));
  return top;
}

engine::NodePtr screen_panel(const std::string& name, std::function<void()> on_tap) {
  auto panel = std::make_shared<engine::Node>(name);
  panel->set_size(engine::kCanvasSize);
  panel->set_touchable(true);
  if (on_tap) panel->set_on_tap([fn = std::move(on_tap)](engine::Node&) { fn(); });
  return panel;
}

void set_wrapped_text(engine::GUIText& label, const std::string& text, double width) {
  // Clearing the text area first lets the width test see the unwrapped text.
  label.set_text_area({});
  label.set_text(text);
  if (label.size().width <= width) return;
  const int px = label.font_size();
  const auto lines = engine::wrap_lines(text, px, width);
  // Three wrapped lines at font size 22 give a height of 66.
  label.set_text_area({width, static_cast<double>(lines.size()) * px});
}

}  // namespace court::component
