// The fairy beside a hero: its place, its shift and its effect.
#include "modules/forge/fairy_node.h"

#include <memory>
#include <string>

#include "modules/forge/fairy_rules.h"

namespace court::modules::forge {

// Looks the effect up before touching the holder, so an unknown skin leaves the fairy already
// there in place; then swaps in a new node, sets its position and starts the effect on it.
Result<FairyNode*> FairyNode::place(const FairyTables& t, engine::Node& holder, int32_t skin, int32_t hero_id,
                                    bool in_battle, effect::EffectManager& effects) {
  auto effect = fairy_effect(t, skin);
  if (!effect) return Error("skin " + std::to_string(skin) + " is not in fairy_skin");
  for (const auto& child : holder.children()) {
    if (child->name() == kName) {
      holder.remove_child(*child);
      // Stop at once: the removal changes the list this loop walks.
      break;
    }
  }
  auto node = std::make_shared<FairyNode>();
  node->skin_ = skin;
  const FairyShift shift = fairy_shift(t, hero_id, in_battle);
  node->set_position({kPlace.x + shift.x, kPlace.y + shift.y});
  // Taken before the move leaves node empty.
  FairyNode* out = node.get();
  holder.add_child(std::move(node));
  auto played = effects.play(*effect, *out, in_battle);
  if (!played.ok()) return played.error();
  return out;
}

}  // namespace court::modules::forge
