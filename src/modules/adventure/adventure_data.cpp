// The encounter's tables read once, and their lookups.
#include "modules/adventure/adventure_data.h"

namespace court::modules::adventure {

// The four tables are read in turn and the first failure returns its own error, so `out` is filled
// only once all of them have read and a caller never holds half a set.
Result<AdventureData> AdventureData::load(common::DataManager& data) {
  auto npcs = adventure_npc_info_binding().load(data);
  if (!npcs.ok()) return npcs.error();
  auto entries = adventure_adventure_base_binding().load(data);
  if (!entries.ok()) return entries.error();
  auto events = adventure_event_base_binding().load(data);
  if (!events.ok()) return events.error();
  auto yields = adventure_npc_yield_binding().load(data);
  if (!yields.ok()) return yields.error();
  AdventureData out;
  out.npcs_ = common::KeyedRows<AdventureNpc>(std::move(npcs).value(), &AdventureNpc::npc_id);
  out.entries_ = std::move(entries).value();
  out.events_ = common::KeyedRows<AdventureEvent>(std::move(events).value(), &AdventureEvent::eid);
  out.yields_ = common::KeyedRows<AdventureYield>(std::move(yields).value(), &AdventureYield::npc_id);
  return out;
}

// The pointers point into `entries_`, so they hold only while this object lives and stays unmoved.
// Many rows may share a base_id, hence the scan over a plain vector.
std::vector<const AdventureEntry*> AdventureData::pool(int32_t base_id) const {
  std::vector<const AdventureEntry*> out;
  for (const AdventureEntry& e : entries_) {
    if (e.base_id == base_id) out.push_back(&e);
  }
  return out;
}

// The span views the row's own list.
std::span<const int32_t> AdventureData::yield_items(int32_t npc_id) const {
  const AdventureYield* y = yields_.find(npc_id);
  if (!y) return {};
  return y->items;
}

}  // namespace court::modules::adventure
