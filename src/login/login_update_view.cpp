// The update screen's view.
#include "login/login_update_view.h"

#include <algorithm>

#include "engine/scene.h"
#include "login/login_texts.h"

namespace court::login {

// Shows update reports on its own screen and closes itself on the one that says done. build()
// finds the controls and passes the first report to show_progress(), the same path later reports
// take, before the tree joins the scene.
LoginUpdateView::LoginUpdateView(const common::Layout& layout, const common::WordSource& words,
                                 platform::UpdateProgress first)
    : common::View("LoginUpdateView", {}), layout_(layout), words_(words), first_(std::move(first)) {}

// Example: a bar at x 300 with anchor 0.5 and width 200 has its left end at 200, so 45 percent
// gives 290. A percent of 120 is clamped and gives 400.
double LoginUpdateView::marker_x(const engine::GUILoadingBar& bar, double percent) {
  double p = std::clamp(percent, 0.0, 100.0);
  double left = bar.position().x - bar.anchor().x * bar.size().width;
  return left + bar.size().width * p / 100.0;
}

Result<engine::Node*> LoginUpdateView::build(engine::Scene& scene) {
  tree_ = layout_.create();
  common::Controls c(layout_, tree_);
  bar_ = c.require<engine::GUILoadingBar>({"bar_process"});
  marker_ = c.require<engine::GUIImage>({"img_process_flag"});
  process_ = c.require<engine::GUIText>({"lb_process"});
  version_cur_ = c.require<engine::GUIText>({"lb_version_cur"});
  version_new_ = c.require<engine::GUIText>({"lb_version_new"});
  // The bar may have been found while another control was missing, so its pointer alone would not
  // show that the build failed.
  if (!c.status().ok()) {
    bar_ = nullptr;  // show_progress() shows nothing on a screen that never opened
    return c.status().error();
  }
  show_progress(first_);
  return &scene.add(tree_.root);
}

void LoginUpdateView::show_progress(const platform::UpdateProgress& progress) {
  if (!bar_) return;
  version_cur_->set_text(login_text(words_, LoginText::version_current) + progress.current_version);
  version_new_->set_text(login_text(words_, LoginText::version_newest) + progress.newest_version);
  bar_->set_percent(progress.percent);
  // Only x follows the percent; the marker keeps the height the layout gave it.
  marker_->set_position({marker_x(*bar_, progress.percent), marker_->position().y});
  process_->set_text(update_progress_text(words_, progress));
  if (progress.stage == platform::UpdateStage::done) close();
}

}  // namespace court::login
