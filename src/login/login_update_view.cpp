// The update screen's view.
#include "login/login_update_view.h"

#include <algorithm>

#include "engine/scene.h"
#include "login/login_texts.h"

namespace court::login {

using common::LayoutExtend;

LoginUpdateView::LoginUpdateView(const common::Layout& layout, Region region, platform::UpdateProgress first)
    : common::View("LoginUpdateView", {}), layout_(layout), region_(region), first_(std::move(first)) {}

double LoginUpdateView::marker_x(const engine::GUILoadingBar& bar, double percent) {
  double p = std::clamp(percent, 0.0, 100.0);
  double left = bar.position().x - bar.anchor().x * bar.size().width;
  return left + bar.size().width * p / 100.0;
}

Result<engine::Node*> LoginUpdateView::build(engine::Scene& scene) {
  tree_ = layout_.create();
  const engine::Node& root = *tree_.root;
  bar_ = LayoutExtend::find_child_as<engine::GUILoadingBar>(root, "bar_process");
  marker_ = LayoutExtend::find_child_as<engine::GUIImage>(root, "img_process_flag");
  process_ = LayoutExtend::find_child_as<engine::GUIText>(root, "lb_process");
  version_cur_ = LayoutExtend::find_child_as<engine::GUIText>(root, "lb_version_cur");
  version_new_ = LayoutExtend::find_child_as<engine::GUIText>(root, "lb_version_new");
  if (!bar_ || !marker_ || !process_ || !version_cur_ || !version_new_) {
    return Error(layout_.file() + ": the update screen lacks one of its controls");
  }
  show_progress(first_);
  return &scene.add(tree_.root);
}

void LoginUpdateView::show_progress(const platform::UpdateProgress& progress) {
  if (!bar_) return;
  version_cur_->set_text(std::string(login_text(region_, LoginText::version_current)) + progress.current_version);
  version_new_->set_text(std::string(login_text(region_, LoginText::version_newest)) + progress.newest_version);
  bar_->set_percent(progress.percent);
  marker_->set_position({marker_x(*bar_, progress.percent), marker_->position().y});
  process_->set_text(update_progress_text(region_, progress));
  if (progress.stage == platform::UpdateStage::done) close();
}

}  // namespace court::login
