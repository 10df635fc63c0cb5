// The main screen (`res/ui/mainui/mainui`) driven by MainUIView: feature buttons shown
// or hidden by the unlock rules, the unlock announcement flown to its outPos, the fold
// toggle and the status strip (clock, battery fill, network icons).
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/layout.h"
#include "common/view.h"
#include "common/window_router.h"
#include "engine/node.h"
#include "engine/widgets.h"
#include "engine/scheduler.h"
#include "mainui/main_ui_data.h"
#include "mainui/mini_chat_view.h"
#include "mainui/mini_task_view.h"
#include "mainui/role_exp_view.h"
#include "mainui/role_head_view.h"
#include "mainui/widget_deps.h"
#include "modules/activate/activate_manager.h"
#include "modules/activate/unlock_rules.h"
#include "platform/device_status.h"
#include "service/game_service.h"

namespace court::mainui {

// The main screen's timings and measures.
struct MainUIConstants {
  static constexpr int64_t kFlightMs = 800;             // one unlock flight
  static constexpr int64_t kStatusRefreshMs = 1000;     // how often the strip reads the device
  static constexpr double kBatteryFillWidth = 22;       // battery_prog_img at full charge
  static constexpr double kStorageUnfoldedAngle = -45;  // img_storage as built (counter-clockwise)
  static constexpr double kStorageFoldedAngle = 0;
  static constexpr engine::Vec2 kFlightStart{667, 375};  // flights start at the canvas centre
  // Where the widgets' roots stand in their holders (the mini chat and the tracker
  // are drawn in canvas coordinates and stand at their holders' origins).
  static constexpr engine::Vec2 kHeadPlateAt{0, 642};  // in node_left_top: the plate's top at the canvas top
  static constexpr engine::Vec2 kExpLabelAt{430, 118};  // in node_bottom: just above the button bar
};

using modules::activate::OutPos;

struct MainUIDeps {
  const common::Layout& layout;  // res/ui/mainui/mainui
  const MainUIData& data;        // the buttons' views and the slots' buttons
  modules::activate::ActivateManager& unlock;
  common::WindowRouter& router;
  const platform::DeviceStatus& device;
  // One line per thing that happens on the screen (taps, flights); may be empty.
  std::function<void(const std::string&)> note;
  // What the four widgets run on; none: the screen alone, without them.
  std::shared_ptr<const WidgetDeps> widgets = nullptr;
};

class MainUIView final : public common::View {
 public:
  explicit MainUIView(MainUIDeps deps);
  ~MainUIView() override;

  const common::LayoutResult& layout() const { return tree_; }

  // MainUIManager's state: the fold of the bar and what the strip shows.
  bool folded() const { return folded_; }
  void toggle_fold();

  // Reads the device and fills the strip (also done on a timer while open).
  void refresh_status();

  // Shows or hides every hideBtn 1 button by its feature's state (buttons whose
  // flight is still on its way stay hidden until it lands).
  void apply_unlock_state();

  // The flight on its way, if any.
  struct Flight {
    int feature_id = 0;
    OutPos target;
    int64_t started_ms = 0;
    engine::GUIImage* image = nullptr;
  };
  const std::optional<Flight>& flight() const { return flight_; }
  // Where a flight to `out_pos` ends now, on the canvas (a point's third and fourth
  // numbers are not used); none for an empty target or a slot without a button.
  std::optional<engine::Vec2> flight_target(const OutPos& out_pos) const;
  // The button of a hideBtn 1 feature (its frame is the feature's icon), or null.
  engine::GUIButton* feature_button(int feature_id) const;

  // The role's current story task as the service sent it (the tracker's story tab).
  void on_story_task(const service::StoryTask& task);

  // The widgets, built once when the screen opens (null without WidgetDeps).
  MiniChatView* mini_chat() const { return mini_chat_.get(); }
  MiniTaskView* mini_task() const { return mini_task_.get(); }
  RoleExpView* role_exp() const { return role_exp_.get(); }
  RoleHeadView* role_head() const { return role_head_.get(); }

 protected:
  Result<engine::Node*> build(engine::Scene& scene) override;
  void before_close() override;

 private:
  Status build_widgets(common::Controls& c);
  void on_feature_opened(int feature_id);
  void start_next_flight();
  void step_flight();
  void note(const std::string& line) const;

  MainUIDeps deps_;
  common::LayoutResult tree_;
  engine::Node* wrapper_ = nullptr;
  engine::Scheduler* scheduler_ = nullptr;
  bool folded_ = false;
  int unlock_handle_ = 0;
  engine::TimerId status_timer_ = 0;
  engine::TimerId flight_timer_ = 0;
  std::deque<int> waiting_flights_;
  std::optional<Flight> flight_;
  engine::Node* bar_ = nullptr;
  engine::Node* storage_mark_ = nullptr;
  engine::GUIText* time_label_ = nullptr;
  engine::Node* battery_fill_ = nullptr;
  engine::Node* wifi_ = nullptr;
  engine::Node* gprs_ = nullptr;
  std::unique_ptr<MiniChatView> mini_chat_;
  std::unique_ptr<MiniTaskView> mini_task_;
  std::unique_ptr<RoleExpView> role_exp_;
  std::unique_ptr<RoleHeadView> role_head_;
};

}  // namespace court::mainui
