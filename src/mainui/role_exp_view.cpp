// The experience label.
#include "mainui/role_exp_view.h"

#include <algorithm>
#include <memory>

namespace court::mainui {

// Shows the role's experience as text and as a bar, both drawn from one clamped number. build
// finds the role state, creates the bar inside the loaded layout, fills both and then subscribes,
// so later experience changes lead to refresh. The destructor drops that subscription because its
// callback captures this. refresh uses pointers set by build and needs a successful build first.
RoleExpView::~RoleExpView() {
  if (role_ && role_handle_) role_->unsubscribe(role_handle_);
}

Status RoleExpView::build(engine::Node& holder, engine::Vec2 at) {
  role_ = deps_.context.find<common::RoleState>();
  if (!role_) return Error("RoleExpView: no role state");
  auto layout = deps_.context.layouts().load(kLayout);
  if (!layout.ok()) return layout.error();
  tree_ = (*layout)->create();
  common::Controls c(**layout, tree_);
  engine::Node* holder_bar = c.require({"node_bar"});
  lb_exp_ = c.require<engine::GUIText>({"lb_exp"});
  if (!c.status().ok()) return c.status();
  auto bar = std::make_shared<engine::GUILoadingBar>("bar_exp");
  bar->set_frame(std::string(kBarFrame));
  bar->set_size(kBarSize);
  bar->set_anchor({0, 0});
  bar_ = static_cast<engine::GUILoadingBar*>(&holder_bar->add_child(std::move(bar)));
  tree_.root->set_position(at);
  holder.add_child(tree_.root);
  refresh();
  role_handle_ = role_->subscribe([this](common::RoleField f) {
    if (f == common::RoleField::exp) refresh();
  });
  return Status::success();
}

void RoleExpView::refresh() {
  // Experience 150 with a need of 100 shows "100/100". The inner max keeps the upper bound from
  // falling below 0, since std::clamp is undefined when its bounds cross.
  const int64_t need = role_->exp_need();
  const int64_t exp = std::clamp<int64_t>(role_->exp(), 0, std::max<int64_t>(need, 0));
  lb_exp_->set_text(std::to_string(exp) + "/" + std::to_string(need));
  // A need of 0 or less gives an empty bar instead of a division by zero.
  bar_->set_percent(need > 0 ? 100.0 * static_cast<double>(exp) / static_cast<double>(need) : 0);
}

}  // namespace court::mainui
