// The update screen (`res/ui/login/login_update_view`): versions, the progress bar
// with its marker, the progress text; it closes itself when the update ends.
#pragma once

#include "common/feature_registry.h"
#include "common/layout.h"
#include "common/view.h"
#include "engine/node.h"
#include "engine/widgets.h"
#include "platform/login_update_mgr.h"

namespace court::login {

class LoginUpdateView final : public common::View {
 public:
  // `first` is what the screen shows before it is seen (the built sample values
  // never show). The layout and the words must outlive the view.
  LoginUpdateView(const common::Layout& layout, const common::WordSource& words, platform::UpdateProgress first);

  // One progress report: percent, marker, progress text, versions; done closes.
  void show_progress(const platform::UpdateProgress& progress);

  // The built tree; valid while open.
  const common::LayoutResult& layout() const { return tree_; }

  // Where the marker stands for a percent: the end of the fill, p / 100 of the bar's
  // width right of its left end, p clamped to 0..100 (x in the bar's parent space).
  static double marker_x(const engine::GUILoadingBar& bar, double percent);

 protected:
  Result<engine::Node*> build(engine::Scene& scene) override;

 private:
  const common::Layout& layout_;
  const common::WordSource& words_;
  platform::UpdateProgress first_;
  common::LayoutResult tree_;
  engine::GUILoadingBar* bar_ = nullptr;
  engine::GUIImage* marker_ = nullptr;
  engine::GUIText* process_ = nullptr;
  engine::GUIText* version_cur_ = nullptr;
  engine::GUIText* version_new_ = nullptr;
};

}  // namespace court::login
