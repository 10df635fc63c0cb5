// RoleExpView: the experience label (`res/ui/mainui/role_exp`): "a/b" in lb_exp and
// the bar in node_bar at a/b, refreshed whenever the role's experience changes.
#pragma once

#include <string_view>

#include "base/result.h"
#include "common/layout.h"
#include "common/role_state.h"
#include "engine/widgets.h"
#include "mainui/widget_deps.h"

namespace court::mainui {

class RoleExpView {
 public:
  static constexpr std::string_view kLayout = "res/ui/mainui/role_exp";
  static constexpr std::string_view kBarFrame = "role_exp_bar";
  static constexpr engine::Size kBarSize{474, 10};

  explicit RoleExpView(const WidgetDeps& deps) : deps_(deps) {}
  ~RoleExpView();
  RoleExpView(const RoleExpView&) = delete;
  RoleExpView& operator=(const RoleExpView&) = delete;

  // Builds the layout into `holder` with its root at `at`.
  Status build(engine::Node& holder, engine::Vec2 at);
  const common::LayoutResult& layout() const { return tree_; }
  void refresh();

 private:
  const WidgetDeps& deps_;
  common::RoleState* role_ = nullptr;
  int role_handle_ = 0;
  common::LayoutResult tree_;
  engine::GUIText* lb_exp_ = nullptr;
  engine::GUILoadingBar* bar_ = nullptr;
};

}  // namespace court::mainui
