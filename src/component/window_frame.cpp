// The window frame, built into its window's tree.
#include "component/window_frame.h"

#include "common/view.h"
#include "component/auto_screen.h"
#include "component/dialog_parts.h"

namespace court::component {

// Checks the title frame and both required controls before touching the window, so each error
// return leaves `window` as it was. Adding the child is the last step.
Result<engine::Node*> WindowFrame::attach(const common::Layout& layout, const engine::SpriteFrameRegistry& frames,
                                          engine::Node& window, const std::string& title_frame,
                                          std::function<void()> close, engine::Size screen) {
  if (!frames.contains(title_frame)) return Error{"window title frame '" + title_frame + "' is not registered"};
  common::LayoutResult tree = layout.create();
  common::Controls c(layout, tree);
  auto* title = c.require<engine::GUIImage>({"node_left_top", "img_win_title"});
  auto* close_btn = c.require<engine::GUIButton>({"node_right_top", "btn_close"});
  if (!c.status().ok()) return c.status().error();
  title->set_frame(title_frame);
  // An empty `close` is accepted: the tap then does nothing.
  close_btn->set_on_tap([fn = std::move(close)](engine::Node&) {
    if (fn) fn();
  });
  // The tree is adapted here because the next statement moves its root away.
  AutoScreen::adapt(*tree.root, screen);
  return &window.add_child(class_node(std::string(kClass), std::move(tree.root)));
}

}  // namespace court::component
