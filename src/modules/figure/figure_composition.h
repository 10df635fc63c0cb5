// The stand-in figure composition (until the dress-up feature composes part images):
// it adds an empty figure node, so that screens can place, replace and count figures
// already. The interface is common::FigureComposition.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "common/figure_composition.h"
#include "engine/node.h"
#include "engine/scheduler.h"

namespace court::modules::figure {

// The stand-in: an empty plain node named "figure_role_<sex>" or "figure_npc_<id>" at
// the holder's origin.
class EmptyFigureComposition final : public common::FigureComposition {
 public:
  engine::Node& compose_role(engine::Node& holder, const common::RoleLook& look) override;
  engine::Node& compose_npc(engine::Node& holder, int npc_id) override;

  // Slides the figure in over kWalkMs on the scheduler (2 from the right, 3 from the
  // left), then calls `arrived`; without a scheduler, or for any other code, it stands
  // at once (another code is logged).
  void walk_in(engine::Node& figure, int dir, std::function<void()> arrived) override;
  // Talking shows as a child node "talking" of the figure, so printed trees show it.
  void set_talking(engine::Node& figure, bool on) override;
  void stop(engine::Node& figure) override;

  // Walks run on this scheduler (null: figures stand at once).
  void set_scheduler(engine::Scheduler* scheduler) { scheduler_ = scheduler; }
  // Where the stand-in notes what it cannot do (an unknown direction code).
  void set_log(std::function<void(const std::string&)> log) { log_ = std::move(log); }

  // Figures composed so far (screens must not compose again without need).
  int composed() const { return composed_; }

  static constexpr int64_t kWalkMs = 600;
  // How far off its place a walk starts, in canvas pixels.
  static constexpr double kWalkFrom = 400;

 private:
  engine::Node& add(engine::Node& holder, std::string name);
  int composed_ = 0;
  engine::Scheduler* scheduler_ = nullptr;
  std::function<void(const std::string&)> log_;
  std::map<engine::Node*, engine::TimerId> walks_;
};

}  // namespace court::modules::figure
