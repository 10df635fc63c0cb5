// Door-god charms: a use spends the charm and its `gold`, plays its effect and
// succeeds by its chance.
#pragma once

#include <string>

#include "base/random.h"
#include "common/table_binding.h"
#include "modules/festival_games/small_games_base.h"

namespace court::modules::festival_games {

struct CharmRow {
  int32_t charm_id = 0;  // the charm's item id and the key
  std::string name;
  std::string use_effects;  // an effect id, played with the shared settings
  int32_t rand = 0;         // chance of success per ten thousand
  int32_t gold_cost = 0;
  int32_t select_type = 0;  // shown, drives nothing
  int line = 0;
};
const common::TableBinding<CharmRow>& charm_binding();

inline constexpr int32_t kChanceScale = 10000;

const CharmRow* charm_of(const std::vector<CharmRow>& rows, int32_t charm_id);

// What one use takes: the charm item and its `gold` (none when free).
Goods charm_price(const CharmRow& charm);

struct CharmUse {
  std::optional<SmallRefusal> refused;
  Goods spend;
  std::string effect;
  bool success = false;
};
// One use with the role's holdings; a refused use draws nothing, a use draws once.
CharmUse charm_use(const std::vector<CharmRow>& rows, int32_t charm_id, int64_t charms_held, int64_t gold_held,
                   Random& random);

}  // namespace court::modules::festival_games
