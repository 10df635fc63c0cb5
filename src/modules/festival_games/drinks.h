// Drinks: a make names a material and draws a drink; drink type n pays once 2n
// different drinks are made.
#pragma once

#include <set>
#include <string>

#include "base/random.h"
#include "common/table_binding.h"
#include "modules/festival_games/small_games_base.h"

namespace court::modules::festival_games {

struct DrinkRow {
  int32_t id = 0;
  std::string name;
  int32_t icon_id = 0;
  int line = 0;
};
struct DrinkMakeRow {
  int32_t material = 0;
  std::vector<common::WeightedChoice> drink;  // drink ids weighing 100 in all
  int line = 0;
};
struct DrinkRewardRow {
  int32_t drink_type = 0;
  Goods reward;
  int line = 0;
};
const common::TableBinding<DrinkRow>& drink_binding();
const common::TableBinding<DrinkMakeRow>& drink_make_binding();
const common::TableBinding<DrinkRewardRow>& drink_reward_binding();

const DrinkRow* drink_of(const std::vector<DrinkRow>& rows, int32_t id);
const DrinkMakeRow* material_of(const std::vector<DrinkMakeRow>& rows, int32_t material);
const DrinkRewardRow* drink_reward_of(const std::vector<DrinkRewardRow>& rows, int32_t drink_type);

// Different drinks a drink type asks for.
int64_t drinks_needed(int32_t drink_type);

struct DrinkMake {
  std::optional<SmallRefusal> refused;
  int32_t drink = 0;
};
// One make: free; a material without a row draws nothing.
DrinkMake drink_make(const std::vector<DrinkMakeRow>& rows, int32_t material, Random& random);

struct DrinkClaim {
  std::optional<SmallRefusal> refused;
  Goods reward;
};
// A drink type's reward; `made` holds the different drinks the role made in the run.
DrinkClaim drink_claim(const std::vector<DrinkRewardRow>& rows, int32_t drink_type, const std::set<int32_t>& made,
                       bool claimed);

}  // namespace court::modules::festival_games
