// Figure composition as the screens ask for it: the figure of a role (from its sex and
// what it wears) or of an NPC, composed as one node into a holder the caller gives.
//
// The composition from part images (shape records, offsets, piece depths) comes with
// the dress-up feature; until then EmptyFigureComposition stands in and adds an empty
// figure node, so that screens can place, replace and count figures already.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/node.h"

namespace court::modules::figure {

// Sex codes, as the wearable, shape and rater tables carry them.
inline constexpr int kSexFemale = 0;
inline constexpr int kSexMale = 1;
inline bool valid_sex(int sex) { return sex == kSexFemale || sex == kSexMale; }

// What a role's figure is made from.
struct RoleLook {
  int sex = kSexFemale;
  // Part type list: {partType, fashionId}, one item per part type, ascending.
  std::vector<std::pair<int, int>> worn;
};

class FigureComposition {
 public:
  virtual ~FigureComposition() = default;

  // Composes the role's figure as one node, adds it to `holder` (standing on the
  // holder's origin, a point between its feet) and returns it. Reports no failure.
  virtual engine::Node& compose_role(engine::Node& holder, const RoleLook& look) = 0;
  // The same for an NPC by its NPC id.
  virtual engine::Node& compose_npc(engine::Node& holder, int npc_id) = 0;
};

// The stand-in: an empty plain node named "figure_role_<sex>" or "figure_npc_<id>" at
// the holder's origin.
class EmptyFigureComposition final : public FigureComposition {
 public:
  engine::Node& compose_role(engine::Node& holder, const RoleLook& look) override;
  engine::Node& compose_npc(engine::Node& holder, int npc_id) override;

  // Figures composed so far (screens must not compose again without need).
  int composed() const { return composed_; }

 private:
  engine::Node& add(engine::Node& holder, std::string name);
  int composed_ = 0;
};

}  // namespace court::modules::figure
