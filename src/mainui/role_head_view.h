// RoleHeadView: the head plate (`res/ui/mainui/role_head`): name, level, avatar,
// combat power right of Image_11 and the VIP level on btn_vip_show, each refreshed
// when the role changes; btn_vip_show opens VipView.
#pragma once

#include <optional>
#include <string_view>

#include "base/result.h"
#include "common/attr.h"
#include "common/layout.h"
#include "common/role_state.h"
#include "common/window_router.h"
#include "engine/widgets.h"
#include "mainui/widget_deps.h"

namespace court::mainui {

class RoleHeadView {
 public:
  static constexpr std::string_view kLayout = "res/ui/mainui/role_head";
  static constexpr int kValueFont = 20;

  explicit RoleHeadView(const WidgetDeps& deps) : deps_(deps) {}
  ~RoleHeadView();
  RoleHeadView(const RoleHeadView&) = delete;
  RoleHeadView& operator=(const RoleHeadView&) = delete;

  Status build(engine::Node& holder, engine::Vec2 at);
  const common::LayoutResult& layout() const { return tree_; }
  void refresh(common::RoleField field);

 private:
  void refresh_power();

  const WidgetDeps& deps_;
  common::RoleState* role_ = nullptr;
  int role_handle_ = 0;
  std::optional<common::FightRatios> ratios_;  // none: the power is not shown
  common::LayoutResult tree_;
  engine::GUIText* lb_name_ = nullptr;
  engine::GUIText* lb_level_ = nullptr;
  engine::GUIText* lb_power_ = nullptr;
  engine::GUIText* lb_vip_ = nullptr;
  engine::Node* icon_holder_ = nullptr;
};

}  // namespace court::mainui
