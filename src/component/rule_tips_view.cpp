// The rules panel's driver: title, the text in a scroll area over the inner panel,
// taps outside the frame close it.
#include "component/rule_tips_view.h"

#include "component/dialog_parts.h"
#include "engine/scene.h"
#include "engine/text_metrics.h"

namespace court::component {

namespace {
constexpr int kTextFont = 22;
constexpr double kMargin = 10;
}  // namespace

const common::TableBinding<RuleTipsData>& rule_tips_binding() {
  static const auto kBinding = [] {
    common::TableBinding<RuleTipsData> b("rule_tips");
    b.field<common::CellForm::integer>("id", &RuleTipsData::id)
        .field<common::CellForm::text>("title", &RuleTipsData::title)
        .field<common::CellForm::text>("text", &RuleTipsData::text)
        .line(&RuleTipsData::line);
    return b;
  }();
  return kBinding;
}

Result<RuleTipsData> RuleTipsView::find(const std::vector<RuleTipsData>& rows, int32_t id) {
  for (const auto& r : rows) {
    if (r.id == id) return r;
  }
  return Error{"rule_tips has no row " + std::to_string(id)};
}

RuleTipsView::RuleTipsView(const common::Layout& layout, RuleTipsData rules)
    : View(std::string(kClass), {}), layout_(layout), rules_(std::move(rules)) {}

Result<engine::Node*> RuleTipsView::build(engine::Scene& scene) {
  common::LayoutResult tree = layout_.create();
  common::Controls c(layout_, tree);
  auto* title = c.require<engine::GUIText>({"txt_title"});
  auto* inner = c.require({"node_bg", "Image_6"});
  if (!c.status().ok()) return c.status().error();
  if (!rules_.title.empty()) title->set_text(rules_.title);

  // The text wraps at 710 in a scroll area over the inner panel; a longer text scrolls.
  const engine::Rect box = inner->world_box();
  auto area = std::make_shared<engine::GUIScrollView>("sv_rules");
  area->set_position({box.x + kMargin, box.y + kMargin});
  area->set_size({box.width - 2 * kMargin, box.height - 2 * kMargin});
  area->set_bounce(false);
  auto text = std::make_shared<engine::GUIText>("txt_rules");
  text->set_font_size(kTextFont);
  text->set_color({90, 60, 40});
  const auto lines = engine::wrap_lines(rules_.text, kTextFont, kTextWidth);
  const double height = static_cast<double>(lines.size()) * kTextFont;
  text->set_text(rules_.text);
  text->set_text_area({kTextWidth, height});
  text->set_anchor({0, 1});
  const double width = area->size().width;
  text->set_position({(width - kTextWidth) / 2, area->size().height - kMargin});
  area->set_inner_size({width, std::max(area->size().height, height + 2 * kMargin)});
  area->add_child(text);
  // Over the inner panel, under the title.
  tree.root->insert_child(1, area);

  // Taps inside the frame stay on it; anywhere else they reach the panel behind, which closes.
  auto top = std::make_shared<engine::Node>(class_name());
  top->add_child(screen_panel("panel_close", [this] { close(); }));
  top->add_child(std::move(tree.root));
  return &scene.add(std::move(top));
}

}  // namespace court::component
