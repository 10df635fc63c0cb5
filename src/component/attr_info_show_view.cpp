// The attribute popup's driver.
#include "component/attr_info_show_view.h"

#include <string>

#include "common/attr.h"
#include "engine/scene.h"

namespace court::component {

AttrInfoShowView::AttrInfoShowView(const common::Layout& layout, const common::WordSource& words,
                                   std::array<int64_t, 8> values)
    : View(std::string(kClass), {}), layout_(layout), words_(words), values_(values) {
  // A popup: while it shows, no tap reaches the screen behind it.
  set_modal(true);
}

Result<engine::Node*> AttrInfoShowView::build(engine::Scene& scene) {
  common::LayoutResult built = layout_.create();
  common::Controls c(layout_, built);

  // The three controls of a row share their names with the other rows: find them
  // through the row, never from the top.
  for (int n = 1; n <= common::kMainAttrCount; ++n) {
    std::string row = "img_attr_" + std::to_string(n);
    auto* icon = c.require<engine::GUIImage>({"node_mid", row, "img_attr"});
    auto* name = c.require<engine::GUIText>({"node_mid", row, "txt_name"});
    auto* val = c.require<engine::GUIText>({"node_mid", row, "txt_val"});
    if (!icon || !name || !val) return c.status().error();
    icon->set_frame(common::attr_icon(n));
    name->set_text(common::attr_display_name(words_, n));
    val->set_text(std::to_string(values_[n - 1]));
  }

  // A tap on the frame lands on the popup's own picture (the view is modal besides).
  engine::Node* frame = c.require({"node_mid", "node_other", "Image_7"});
  auto* close_btn = c.require<engine::GUIButton>({"node_mid", "btn_close"});
  if (!c.status().ok()) return c.status().error();
  frame->set_touchable(true);
  close_btn->set_on_tap([this](engine::Node&) { close(); });

  // The tree goes under a node named after the class, as every view's does.
  auto top = std::make_shared<engine::Node>(class_name());
  top->add_child(std::move(built.root));
  return &scene.add(std::move(top));
}

}  // namespace court::component
