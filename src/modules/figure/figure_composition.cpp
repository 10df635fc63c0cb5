// The stand-in figure composition: an empty figure node per call.
#include "modules/figure/figure_composition.h"

#include <memory>

namespace court::modules::figure {

engine::Node& EmptyFigureComposition::add(engine::Node& holder, std::string name) {
  ++composed_;
  auto node = std::make_shared<engine::Node>(std::move(name));
  return holder.add_child(std::move(node));
}

engine::Node& EmptyFigureComposition::compose_role(engine::Node& holder, const RoleLook& look) {
  return add(holder, "figure_role_" + std::to_string(look.sex));
}

engine::Node& EmptyFigureComposition::compose_npc(engine::Node& holder, int npc_id) {
  return add(holder, "figure_npc_" + std::to_string(npc_id));
}

}  // namespace court::modules::figure
