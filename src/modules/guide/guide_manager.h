// GuideManager: runs the tutorials over the scene. A tutorial starts when its step's
// tokens hold and its target is shown and would take a tap; one runs at a time, in
// the id order of first steps. A tap in panel_click runs the target's own tap handler
// and records the step with the service; an accepted record makes its token hold in
// the role state (the unlock rules follow), a refused or timed-out one shows the step
// again. btn_skip closes the overlay and records the tutorial's remaining steps.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/layout.h"
#include "common/role_state.h"
#include "engine/scene.h"
#include "modules/guide/guide_cfg.h"
#include "modules/guide/guide_data.h"
#include "modules/guide/guide_view.h"
#include "service/game_service.h"

namespace court::modules::guide {

struct GuideDeps {
  const GuideCfg& cfg;
  common::RoleState& role;
  engine::Scene& scene;
  const common::Layout& layout;  // res/ui/guide/guide
  // Sends a step's record to the service (skip: passed over by btn_skip); the answer
  // comes on the scheduler: the role's steps now, or the refusal.
  std::function<void(int step, bool skip, service::Callback<service::GuideReply> done)> record;
  // One line per thing the tutorial does (a step shown, recorded, skipped); may be empty.
  std::function<void(const std::string&)> note;
};

class GuideManager {
 public:
  // Looks for a tutorial to start on every frame of the scene's scheduler.
  explicit GuideManager(GuideDeps deps);
  ~GuideManager();
  GuideManager(const GuideManager&) = delete;
  GuideManager& operator=(const GuideManager&) = delete;

  // Starts the tutorial that can start now, if none runs and no record is on its way;
  // returns whether one runs afterwards. Also run on every frame.
  bool try_start();

  // The step shown or being recorded, if a tutorial runs.
  std::optional<int> running_step() const { return step_; }
  // The overlay while a tutorial runs, else null.
  GuideView* view() const { return view_ && view_->is_open() ? view_.get() : nullptr; }
  const GuideData& data() const { return data_; }

 private:
  void frame();
  void show_step();
  void on_click();
  void on_skip();
  void skip_from(std::vector<int> steps);
  void recorded(int step, const service::Answer<service::GuideReply>& answer);
  void end(const std::string& why);
  void note(const std::string& line) const;

  GuideDeps deps_;
  GuideData data_;
  std::unique_ptr<GuideView> view_;
  std::optional<int> step_;
  bool recording_ = false;  // a complete or skip record is on its way
  engine::TimerId frame_timer_ = 0;
  // Answers that arrive after the manager is gone are dropped.
  std::shared_ptr<const char> alive_ = std::make_shared<const char>();
};

}  // namespace court::modules::guide
