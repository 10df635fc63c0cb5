// The stand-in figure composition: an empty figure node per call.
#include "modules/figure/figure_composition.h"

#include <memory>

namespace court::modules::figure {

// Stands in for real figures with empty named nodes, which can still be walked in, marked as
// talking and stopped. Composing counts the call and hangs a new node under the holder, which then
// shares its ownership. Running walks are kept in walks_ by node address, so a figure must outlive
// its walk or be passed to stop first.
engine::Node& EmptyFigureComposition::add(engine::Node& holder, std::string name) {
  ++composed_;
  auto node = std::make_shared<engine::Node>(std::move(name));
  return holder.add_child(std::move(node));
}

engine::Node& EmptyFigureComposition::compose_role(engine::Node& holder, const common::RoleLook& look) {
  return add(holder, "figure_role_" + std::to_string(look.sex));
}

engine::Node& EmptyFigureComposition::compose_npc(engine::Node& holder, int npc_id) {
  return add(holder, "figure_npc_" + std::to_string(npc_id));
}

}  // namespace court::modules::figure

namespace court::modules::figure {

void EmptyFigureComposition::walk_in(engine::Node& figure, int dir, std::function<void()> arrived) {
  stop(figure);
  const double side = dir == 2 ? 1 : dir == 3 ? -1 : 0;
  if (side == 0 && log_) log_("figure " + figure.name() + ": direction code " + std::to_string(dir) + " is not a side; it stands at once");
  const engine::Vec2 place = figure.position();
  // Here `arrived` runs before walk_in returns, so callers must be ready for that.
  if (side == 0 || !scheduler_) {
    arrived();
    return;
  }
  figure.set_position({place.x + side * kWalkFrom, place.y});
  const int64_t start = scheduler_->now_ms();
  engine::Node* f = &figure;
  walks_[f] = scheduler_->on_update([this, f, place, side, start, arrived = std::move(arrived)](int64_t) {
    const int64_t t = scheduler_->now_ms() - start;
    if (t < kWalkMs) {
      // The distance left shrinks evenly with time: a quarter of the way through, 0.75 of
      // kWalkFrom remains.
      const double left = 1.0 - static_cast<double>(t) / kWalkMs;
      f->set_position({place.x + side * kWalkFrom * left, place.y});
      return;
    }
    f->set_position(place);
    scheduler_->cancel(walks_[f]);
    walks_.erase(f);
    // Called after the walk's entry is gone, so a new walk that it starts on this figure keeps its
    // own entry.
    arrived();
  });
}

void EmptyFigureComposition::set_talking(engine::Node& figure, bool on) {
  // The child node is itself the state, so repeating a call with the same value changes nothing.
  engine::Node* mark = figure.child_by_name("talking");
  if (on && !mark) figure.add_child(std::make_shared<engine::Node>("talking"));
  if (!on && mark) figure.remove_child(*mark);
}

// Leaves the figure where the last update put it and does not call `arrived`.
void EmptyFigureComposition::stop(engine::Node& figure) {
  auto it = walks_.find(&figure);
  if (it == walks_.end()) return;
  if (scheduler_) scheduler_->cancel(it->second);
  walks_.erase(it);
}

}  // namespace court::modules::figure
