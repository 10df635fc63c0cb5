// The attribute popup's driver.
#include "component/attr_info_show_view.h"

#include <string>

#include "common/attr.h"
#include "engine/scene.h"

namespace court::component {

namespace {

Error missing(std::string_view what) {
  return Error("attribute popup layout has no " + std::string(what));
}

}  // namespace

AttrInfoShowView::AttrInfoShowView(const common::Layout& layout, std::array<int64_t, 8> values)
    : View(std::string(kClass), {}), layout_(layout), values_(values) {}

Result<engine::Node*> AttrInfoShowView::build(engine::Scene& scene) {
  using common::LayoutExtend;
  common::LayoutResult built = layout_.create();
  engine::Node* mid = LayoutExtend::find_child(*built.root, "node_mid");
  if (!mid) return missing("node_mid");

  // The three controls of a row share their names with the other rows: find them
  // through the row, never from the top.
  for (int n = 1; n <= common::kMainAttrCount; ++n) {
    std::string row_name = "img_attr_" + std::to_string(n);
    engine::Node* row = LayoutExtend::find_child(*mid, row_name);
    if (!row) return missing(row_name);
    auto* icon = LayoutExtend::find_child_as<engine::GUIImage>(*row, "img_attr");
    auto* name = LayoutExtend::find_child_as<engine::GUIText>(*row, "txt_name");
    auto* val = LayoutExtend::find_child_as<engine::GUIText>(*row, "txt_val");
    if (!icon || !name || !val) return missing("img_attr, txt_name or txt_val in " + row_name);
    icon->set_frame(common::attr_icon(n));
    name->set_text(std::string(common::attr_display_name(n)));
    val->set_text(std::to_string(values_[n - 1]));
  }

  // Taps on the frame stay on the popup instead of reaching the screen behind.
  if (engine::Node* frame = LayoutExtend::find_path(*mid, {"node_other", "Image_7"})) {
    frame->set_touchable(true);
  }

  auto* close_btn = LayoutExtend::find_child_as<engine::GUIButton>(*mid, "btn_close");
  if (!close_btn) return missing("btn_close");
  close_btn->set_on_tap([this](engine::Node&) { close(); });

  return &scene.add(std::move(built.root));
}

}  // namespace court::component
