// The cattle treasure: three cattle in the scene, each found once a festival day.
#pragma once

#include <set>
#include <string>

#include "common/table_binding.h"
#include "modules/festival_games/small_games_base.h"

namespace court::modules::festival_games {

struct CattleRow {
  int32_t monster_id = 0;
  std::string effect;  // an effect id, played with the shared settings
  int32_t pos_x = 0;
  int32_t pos_y = 0;
  Goods reward;
  int line = 0;
};
const common::TableBinding<CattleRow>& cattle_treasure_binding();

const CattleRow* cattle_of(const std::vector<CattleRow>& rows, int32_t monster_id);

struct CattleFind {
  std::optional<SmallRefusal> refused;
  Goods reward;
};
// A find of a cattle; `found_today` holds the cattle the role found on this festival
// day (a new day empties it).
CattleFind cattle_find(const std::vector<CattleRow>& rows, int32_t monster_id, const std::set<int32_t>& found_today);

}  // namespace court::modules::festival_games
