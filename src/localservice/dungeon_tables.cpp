// The stage dungeons' tables beyond the stages and chests, as the handlers read them.
#include "localservice/dungeon_service.h"
#include "modules/dungeon/dungeon_data.h"
#include "modules/dungeon/dungeon_rules.h"

namespace court::localservice {

// Both tables are read and checked before rules is touched, so a failed load or a refresh table
// without exactly one row leaves the caller's rules as they were.
Status load_dungeon_extras(common::DataManager& data, DungeonRules& rules) {
  auto dates = modules::dungeon::dungeon_dream_date_binding().load(data);
  if (!dates.ok()) return dates.error();
  auto refresh = modules::dungeon::dungeon_pet_refresh_binding().load(data);
  if (!refresh.ok()) return refresh.error();
  if (refresh->size() != 1) return Error("dungeon_pet_refresh holds one row");
  rules.dream_dates = std::move(*dates);
  const modules::dungeon::PetRefresh& r = refresh->front();
  rules.free_refreshes = r.pet_free;
  // The order matters: the first, second and third paid price stand at positions 0, 1 and 2 of the
  // list that next_refresh_price hands on.
  rules.paid_refreshes = {r.pet_payfirst, r.pet_paysecond, r.pet_paythird};
  return Status::success();
}

std::vector<common::ItemCount> next_refresh_price(const DungeonRules& rules, int64_t made) {
  return modules::dungeon::refresh_price(rules.free_refreshes, rules.paid_refreshes, made);
}

}  // namespace court::localservice
