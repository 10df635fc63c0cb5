// The head plate.
#include "mainui/role_head_view.h"

#include <memory>

#include "mainui/head_icon_manager.h"

namespace court::mainui {

namespace {

// A value label of the view's own: left end at `at`, vertically centred.
engine::GUIText* add_value(engine::Node& parent, std::string name, engine::Vec2 at, int font) {
  auto t = std::make_shared<engine::GUIText>(std::move(name));
  t->set_font_size(font);
  // With the anchor at the left edge, longer numbers grow to the right and do not run back over
  // the mark.
  t->set_anchor({0, 0.5});
  t->set_position(at);
  // The parent takes over the node; the returned pointer does not own it and is valid only while
  // the node lives.
  return static_cast<engine::GUIText*>(&parent.add_child(std::move(t)));
}

// The point just right of `node`, at its middle height, in its parent's space.
engine::Vec2 right_of(const engine::Node& node, double gap) {
  const engine::Size s = node.size();
  const engine::Vec2 p = node.position();
  const engine::Vec2 a = node.anchor();
  // The anchor says which part of the node sits at its position. With x 100, width 40, anchor 0.5
  // and gap 4, the right side is 100 + 20 + 4 = 124.
  return {p.x + s.width * (1 - a.x) + gap, p.y + s.height * (0.5 - a.y)};
}

}  // namespace

// The callback captures this, so it must not outlive the view. The handle stays 0 when build
// failed or never ran.
RoleHeadView::~RoleHeadView() {
  if (role_ && role_handle_) role_->unsubscribe(role_handle_);
}

// Errors return before the root joins the holder and before the subscription. The order matters
// further down too: both value labels must exist before the first refresh writes to them.
Status RoleHeadView::build(engine::Node& holder, engine::Vec2 at) {
  constexpr double kGap = 4;
  role_ = deps_.context.find<common::RoleState>();
  if (!role_) return Error("RoleHeadView: no role state");
  auto layout = deps_.context.layouts().load(kLayout);
  if (!layout.ok()) return layout.error();
  tree_ = (*layout)->create();
  common::Controls c(**layout, tree_);
  lb_name_ = c.require<engine::GUIText>({"lb_name"});
  lb_level_ = c.require<engine::GUIText>({"lb_level"});
  icon_holder_ = c.require({"node_role_icon"});
  engine::Node* power_mark = c.require({"Image_11"});
  engine::Node* vip_mark = c.require({"Image_12"});
  engine::Node* vip = c.require({"btn_vip_show"});
  if (!c.status().ok()) return c.status();
  // A failed load is not an error here: ratios_ stays empty and the power label stays blank.
  if (auto ratios = common::FightRatios::load(deps_.context.data()); ratios.ok()) ratios_ = std::move(*ratios);
  lb_power_ = add_value(*tree_.root, "lb_power", right_of(*power_mark, kGap), kValueFont);
  // On the button, right of the mark over its left half (in the button's own space).
  const engine::Vec2 mark_right = right_of(*vip_mark, kGap);
  // The button's corner in the parent's space; subtracting it turns the mark's point into the
  // button's own space. A button at x 200, 100 wide with anchor 0.5, starts at 150, so a point at
  // 190 becomes 40.
  const engine::Vec2 button_origin{vip->position().x - vip->size().width * vip->anchor().x,
                                   vip->position().y - vip->size().height * vip->anchor().y};
  lb_vip_ = add_value(*vip, "lb_vip", {mark_right.x - button_origin.x, mark_right.y - button_origin.y}, kValueFont);
  vip->set_on_tap([this](engine::Node&) {
    // Looked up at the tap, so a missing router makes the tap do nothing and does not fail the
    // build.
    if (auto* router = deps_.context.find<common::WindowRouter>()) {
      deps_.say("tap btn_vip_show: " + common::describe_acted(router->open("VipView")));
    }
  });
  tree_.root->set_position(at);
  holder.add_child(tree_.root);
  // Fills each field that refresh has a case for, so the plate is complete before any change is
  // reported.
  for (auto f : {common::RoleField::name, common::RoleField::level, common::RoleField::look,
                 common::RoleField::attributes, common::RoleField::vip_level}) {
    refresh(f);
  }
  role_handle_ = role_->subscribe([this](common::RoleField f) { refresh(f); });
  return Status::success();
}

// The subscription passes every reported field here; those without a case change nothing on the
// plate.
void RoleHeadView::refresh(common::RoleField field) {
  switch (field) {
    // Player-made: set as plain text, never read as markup.
    case common::RoleField::name: lb_name_->set_text(role_->name()); break;
    // Auto-sized and centred on the badge, so "100" shows whole around the same centre.
    case common::RoleField::level: lb_level_->set_text(std::to_string(role_->level())); break;
    // Career, sex and head icon are read together, so one look change redraws the whole avatar.
    case common::RoleField::look:
      HeadIconManager::show(*icon_holder_, role_->career(), role_->sex(), role_->head_icon());
      break;
    case common::RoleField::attributes: refresh_power(); break;
    case common::RoleField::vip_level: lb_vip_->set_text(std::to_string(role_->vip_level())); break;
    default: break;
  }
}

void RoleHeadView::refresh_power() {
  if (!ratios_) {
    lb_power_->set_text("");
    return;
  }
  std::vector<common::AttrValue> values;
  for (const auto& [id, v] : role_->attributes()) {
    // Clamped before narrowing: 3000000000 becomes 2147483647 instead of wrapping to a negative
    // value.
    values.push_back({id, static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX))});
  }
  auto power = common::combat_power(*ratios_, values);
  // A failed calculation blanks the label, so no outdated power stays on show.
  lb_power_->set_text(power.ok() ? std::to_string(common::combat_power_for_display(*power)) : "");
}

}  // namespace court::mainui
