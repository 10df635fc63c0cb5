// ShapeFigureComposition: figures composed from part images into their holders, with
// walk-in and talking as the stand-in shows them.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "common/figure_composition.h"
#include "engine/node.h"
#include "engine/scheduler.h"
#include "modules/figure/figure_composition.h"
#include "modules/figure/figure_parts.h"
#include "modules/figure/shape_data.h"

namespace court::modules::figure {

// The figure node: a plain node that keeps the composition it shows.
class FigureNode : public engine::Node {
 public:
  FigureNode(std::string name, FigureParts parts) : engine::Node(std::move(name)), parts_(std::move(parts)) {}
  const FigureParts& figure_parts() const { return parts_; }

 private:
  FigureParts parts_;
};

// The box a part image takes while no art ships, by its kind (canvas pixels at scale 1).
engine::Size part_box(std::string_view kind);

class ShapeFigureComposition final : public common::FigureComposition {
 public:
  explicit ShapeFigureComposition(std::shared_ptr<const FashionShapeData> data) : data_(std::move(data)) {}

  // "figure_role_<sex>" with an image per part in draw order, named
  // "<record>_<kind>_<piece>", its bottom-edge middle at the part's offset.
  engine::Node& compose_role(engine::Node& holder, const common::RoleLook& look) override;
  engine::Node& compose_face(engine::Node& holder, const common::RoleLook& look) override;
  // "figure_npc_<id>".
  engine::Node& compose_npc(engine::Node& holder, int npc_id) override;

  void walk_in(engine::Node& figure, int dir, std::function<void()> arrived) override {
    motion_.walk_in(figure, dir, std::move(arrived));
  }
  void set_talking(engine::Node& figure, bool on) override { motion_.set_talking(figure, on); }
  void stop(engine::Node& figure) override { motion_.stop(figure); }

  void set_scheduler(engine::Scheduler* scheduler) { motion_.set_scheduler(scheduler); }
  void set_log(std::function<void(const std::string&)> log) { motion_.set_log(std::move(log)); }

  const FashionShapeData& data() const { return *data_; }
  int composed() const { return composed_; }

 private:
  engine::Node& add(engine::Node& holder, std::string name, FigureParts parts);
  std::shared_ptr<const FashionShapeData> data_;
  // Walks and talking marks move and mark the figure node alone, as the stand-in does.
  EmptyFigureComposition motion_;
  int composed_ = 0;
};

// The composition of the figure under a holder (its FigureNode child), or null.
const FigureParts* figure_in(const engine::Node& holder);

}  // namespace court::modules::figure
