// FairyNode: the fairy beside a hero: the worn skin's shape_id played through the
// effect manager, at our place beside the hero's holder, shifted by the hero's
// offsets (the battle ones in battle).
#pragma once

#include <cstdint>

#include "base/result.h"
#include "effect/effect_manager.h"
#include "engine/geometry.h"
#include "engine/node.h"
#include "modules/forge/fairy_cfg.h"

namespace court::modules::forge {

class FairyNode : public engine::Node {
 public:
  static constexpr const char* kName = "FairyNode";
  // No Part places the unshifted fairy: ours stands at the hero's left shoulder,
  // from the holder's origin at the hero's feet.
  static constexpr engine::Vec2 kPlace{-90, 120};

  // Adds a fairy in `skin` to `holder` (one a holder: a fairy there before is
  // replaced) for the hero `hero_id`, and plays its effect. An unknown skin is an error.
  static Result<FairyNode*> place(const FairyTables& t, engine::Node& holder, int32_t skin, int32_t hero_id,
                                  bool in_battle, effect::EffectManager& effects);

  int32_t skin() const { return skin_; }

  FairyNode() : engine::Node(kName) {}

 private:
  int32_t skin_ = 0;
};

}  // namespace court::modules::forge
