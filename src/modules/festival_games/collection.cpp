// The collection's bindings and the putting in of an item.
#include "modules/festival_games/collection.h"

namespace court::modules::festival_games {

using common::CellForm;

// Binds the two collection tables and decides whether an item may go into a slot. collect_put
// finds the slot by group and base id, refuses a filled slot or a missing item, then reports the
// spend and whether the group is complete. It does not add the slot to `filled`; the result only
// describes the put.
const common::TableBinding<CollectRow>& collect_binding() {
  static const auto kBinding = [] {
    common::TableBinding<CollectRow> b("festival_act_collect");
    b.field<CellForm::integer>("base_id_group", &CollectRow::base_id_group)
        .field<CellForm::integer>("base_id", &CollectRow::base_id)
        .field<CellForm::integer>("item_id", &CollectRow::item_id)
        .line(&CollectRow::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<CollectRewardRow>& collect_reward_binding() {
  static const auto kBinding = [] {
    common::TableBinding<CollectRewardRow> b("festival_act_collect_reward");
    b.field<CellForm::integer>("base_id_group", &CollectRewardRow::base_id_group).line(&CollectRewardRow::line);
    return b;
  }();
  return kBinding;
}

const CollectRow* collect_slot(const std::vector<CollectRow>& rows, int32_t group, int32_t base_id) {
  for (const CollectRow& r : rows) {
    if (r.base_id_group == group && r.base_id == base_id) return &r;
  }
  return nullptr;
}

const CollectRow* slot_of_item(const std::vector<CollectRow>& rows, int32_t item_id) {
  for (const CollectRow& r : rows) {
    if (r.item_id == item_id) return &r;
  }
  return nullptr;
}

CollectPut collect_put(const std::vector<CollectRow>& rows, int32_t group, int32_t base_id,
                       const std::set<int32_t>& filled, int64_t item_held) {
  CollectPut out;
  const CollectRow* slot = collect_slot(rows, group, base_id);
  if (!slot) {
    out.refused = SmallRefusal::unknown_id;
    return out;
  }
  // Only the base id is looked up, so ids from another group in `filled` would block this slot
  // wrongly.
  if (filled.count(base_id)) {
    out.refused = SmallRefusal::already_claimed;
    return out;
  }
  if (item_held < 1) {
    out.refused = SmallRefusal::short_of_goods;
    return out;
  }
  out.spend = {{slot->item_id, 1}};
  // Assumes a full group until another slot is found empty. With slots 1, 2 and 3, putting 3 gives
  // true for filled {1, 2}, but false for {1}, because slot 2 is open.
  out.group_full = true;
  for (const CollectRow& r : rows) {
    if (r.base_id_group == group && r.base_id != base_id && !filled.count(r.base_id)) out.group_full = false;
  }
  return out;
}

}  // namespace court::modules::festival_games
