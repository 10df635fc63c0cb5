// Collection: ten slots of one group, each filled by putting its item in.
#pragma once

#include <set>

#include "common/table_binding.h"
#include "modules/festival_games/small_games_base.h"

namespace court::modules::festival_games {

struct CollectRow {
  int32_t base_id_group = 0;
  int32_t base_id = 0;  // the slot
  int32_t item_id = 0;
  int line = 0;
};
// The group's reward entry: a key only, no goods.
struct CollectRewardRow {
  int32_t base_id_group = 0;
  int line = 0;
};
const common::TableBinding<CollectRow>& collect_binding();
const common::TableBinding<CollectRewardRow>& collect_reward_binding();

const CollectRow* collect_slot(const std::vector<CollectRow>& rows, int32_t group, int32_t base_id);
const CollectRow* slot_of_item(const std::vector<CollectRow>& rows, int32_t item_id);

struct CollectPut {
  std::optional<SmallRefusal> refused;
  Goods spend;             // the slot's item, one
  bool group_full = false;  // every slot of the group filled now (it pays nothing)
};
// Puts the slot's item in; `filled` holds the group's slots filled before.
CollectPut collect_put(const std::vector<CollectRow>& rows, int32_t group, int32_t base_id,
                       const std::set<int32_t>& filled, int64_t item_held);

}  // namespace court::modules::festival_games
