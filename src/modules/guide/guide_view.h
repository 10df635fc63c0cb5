// GuideView: the tutorial overlay (`res/ui/guide/guide`) in the scene's top layer.
// While a step waits, `panel_click` lies exactly over the target and `panel_lock` with
// three more undrawn panels tiles the rest of the visible screen, so that only the
// target and `btn_skip` take taps; between steps `panel_lock` covers it all.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "common/layout.h"
#include "common/view.h"
#include "engine/geometry.h"
#include "engine/node.h"
#include "engine/widgets.h"

namespace court::modules::guide {

inline constexpr std::string_view kGuideLayout = "res/ui/guide/guide";

class GuideView final : public common::View {
 public:
  static constexpr std::string_view kClass = "GuideView";

  // `layout` must outlive the view.
  explicit GuideView(const common::Layout& layout);
  ~GuideView() override;

  // A tap inside panel_click, and one on btn_skip.
  void set_on_click(std::function<void()> fn) { on_click_ = std::move(fn); }
  void set_on_skip(std::function<void()> fn) { on_skip_ = std::move(fn); }

  // Points at `target` (a canvas box) on a screen of `screen` pixels, with the
  // step's bubble frame (empty: the layout's own), and shows the overlay.
  void show_step(const engine::Rect& target, engine::Size screen, const std::string& bubble_frame);
  // Locks the whole visible screen (waiting for the service's record) and shows it.
  void show_between(engine::Size screen);

  engine::Node* panel_click() const { return click_; }
  engine::Node* panel_lock() const { return lock_; }
  // The three panels of the view's own beside panel_lock.
  const std::array<engine::Node*, 3>& extra_locks() const { return extra_; }
  engine::Node* node_desc() const { return desc_; }

 protected:
  Result<engine::Node*> build(engine::Scene& scene) override;

 private:
  const common::Layout& layout_;
  common::LayoutResult tree_;
  engine::Node* wrapper_ = nullptr;
  engine::Node* click_ = nullptr;
  engine::Node* lock_ = nullptr;
  std::array<engine::Node*, 3> extra_{};
  engine::Node* desc_ = nullptr;
  engine::GUIImage* bubble_ = nullptr;
  std::string layout_bubble_;
  std::function<void()> on_click_;
  std::function<void()> on_skip_;
};

}  // namespace court::modules::guide
