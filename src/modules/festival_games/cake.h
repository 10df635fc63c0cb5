// Cake making: handing in the cakes of an order.
#pragma once

#include <cstdint>
#include <vector>

#include "base/result.h"
#include "common/notation.h"
#include "modules/festival_games/games_cfg.h"

namespace court::modules::festival_games {

// The order of an id, or null.
const CakeOrder* find_cake_order(const std::vector<CakeOrder>& orders, int32_t id);

// What `times` cakes of one order do: the ingredients taken, the reward paid, and the
// grams (the order's label weight, 30 for 10003) counted into both the progress
// ladder and the ranking score. An order may be handed in any number of times.
struct CakeHandIn {
  std::vector<common::ItemCount> take;
  std::vector<common::ItemCount> pay;
  int64_t grams = 0;
  friend bool operator==(const CakeHandIn&, const CakeHandIn&) = default;
};
inline constexpr int64_t kMostCakesAtOnce = 999;
// Refused unless 1 <= times <= kMostCakesAtOnce.
Result<CakeHandIn> cake_hand_in(const CakeOrder& order, int64_t times);

}  // namespace court::modules::festival_games
