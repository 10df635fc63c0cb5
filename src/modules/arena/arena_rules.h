// The arenas' rules over their tables: the rank reward of a place on either ladder,
// the paid action's price and cool-down, and the numbers the service plays by.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/result.h"
#include "modules/arena/arena_cfg.h"

namespace court::modules::arena {

// The two ladders: one per zone, and one over every zone.
enum class ArenaLadder : uint8_t { zone, cross };

// "zone" or "cross".
std::string_view ladder_name(ArenaLadder ladder);
// The ladder of a name, or none.
std::optional<ArenaLadder> ladder_of_name(std::string_view name);

// What a place pays at settlement: the row that pays it (501 for every place after
// 500), its points and (zone only; 0 across zones) its gold.
struct ArenaRankPay {
  int32_t row = 0;
  int32_t score_arena = 0;
  int32_t gold = 0;
};

// The rank reward of `rank` on a ladder; a rank below 1 is an error.
Result<ArenaRankPay> arena_rank_reward(const ArenaData& data, ArenaLadder ladder, int64_t rank);

// The paid action after `earlier` purchases: its row (price and cool-down); none
// below 0 or after the tenth.
const ArenaCostAndCold* arena_paid_price(const ArenaData& data, int64_t earlier);

// The numbers the arenas play by (ours where no table fixes them).
inline constexpr int kArenaFreeChallenges = 5;  // free challenges a service day, per ladder
inline constexpr int kArenaOpponentWindow = 5;  // a role may challenge one of the five just above

}  // namespace court::modules::arena
