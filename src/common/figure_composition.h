// Figure composition as the screens ask for it: the figure of a role (from its sex and
// what it wears) or of an NPC, composed as one node into a holder the caller gives.
//
// The composition from part images (shape records, offsets, piece depths) comes with
// the dress-up feature; until then modules::figure::EmptyFigureComposition stands in.
// The interface lives here, below the features, so that shared screens (src/component)
// can compose figures without including a feature folder.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "engine/node.h"

namespace court::common {

// Sex codes, as the wearable, shape and rater tables carry them.
inline constexpr int kSexFemale = 0;
inline constexpr int kSexMale = 1;
inline bool valid_sex(int sex) { return sex == kSexFemale || sex == kSexMale; }

// What a role's figure is made from.
struct RoleLook {
  int sex = kSexFemale;
  // Part type list: {partType, fashionId}, one item per part type, ascending.
  std::vector<std::pair<int, int>> worn;
  // The pose shown (0: none).
  int pose = 0;
  // The look override of the role's buffs for its sex: {partType, shapeId}, a shape
  // id above 0 fills the slot, 0 empties it.
  std::vector<std::pair<int, int>> look_override;
};

class FigureComposition {
 public:
  virtual ~FigureComposition() = default;

  // Composes the role's figure as one node, adds it to `holder` (standing on the
  // holder's origin, a point between its feet) and returns it. Reports no failure.
  virtual engine::Node& compose_role(engine::Node& holder, const RoleLook& look) = 0;
  // The same for an NPC by its NPC id.
  virtual engine::Node& compose_npc(engine::Node& holder, int npc_id) = 0;
  // The role's enlarged face (its makeup's close-up parts); a composition without
  // close-ups composes the figure.
  virtual engine::Node& compose_face(engine::Node& holder, const RoleLook& look) { return compose_role(holder, look); }

  // Lets a composed figure walk into its place from a direction code (2 from the
  // right, 3 from the left), then calls `arrived`; a composition without walks stands
  // it there at once.
  virtual void walk_in(engine::Node& /*figure*/, int /*dir*/, std::function<void()> arrived) { arrived(); }
  // Shows the figure talking, or no longer talking.
  virtual void set_talking(engine::Node& /*figure*/, bool /*on*/) {}
  // Ends a walk-in at once without calling its `arrived` (the screen closes under it).
  virtual void stop(engine::Node& /*figure*/) {}
};

}  // namespace court::common
