// AdventureData: the encounter's tables read once, with the lookups the scene, the
// manager, the command and the local service share.
#pragma once

#include <cstdint>
#include <vector>

#include "base/result.h"
#include "common/data_manager.h"
#include "common/keyed_rows.h"
#include "modules/adventure/adventure_cfg.h"

namespace court::modules::adventure {

class AdventureData {
 public:
  // Reads the NPCs, pools, events and yields (not the dialogues: the story player's
  // catalogue holds those); the first bad cell fails it at its position.
  static Result<AdventureData> load(common::DataManager& data);

  // The NPCs in file order, NPC 0 among them.
  std::span<const AdventureNpc> npcs() const { return npcs_.rows(); }
  // By id, or null; 0 finds the row that stands for no NPC.
  const AdventureNpc* npc(int32_t npc_id) const { return npcs_.find(npc_id); }
  // The rows of a pool in row order (none for an unknown pool).
  std::vector<const AdventureEntry*> pool(int32_t base_id) const;
  const AdventureEvent* event(int32_t eid) const { return events_.find(eid); }
  // The materials an NPC yields; empty for an NPC without a row.
  std::span<const int32_t> yield_items(int32_t npc_id) const;

  std::span<const AdventureEntry> entries() const { return entries_; }
  std::span<const AdventureEvent> events() const { return events_.rows(); }
  std::span<const AdventureYield> yields() const { return yields_.rows(); }

 private:
  common::KeyedRows<AdventureNpc> npcs_;
  std::vector<AdventureEntry> entries_;
  common::KeyedRows<AdventureEvent> events_;
  common::KeyedRows<AdventureYield> yields_;
};

}  // namespace court::modules::adventure
