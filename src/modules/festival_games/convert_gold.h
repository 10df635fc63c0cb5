// Convert gold: an amount of `gold` by VIP level, claimed once a run.
#pragma once

#include "common/table_binding.h"
#include "modules/festival_games/small_games_base.h"

namespace court::modules::festival_games {

struct ChangeGoldRow {
  int32_t vip_lev = 0;
  int32_t num = 0;
  int line = 0;
};
const common::TableBinding<ChangeGoldRow>& change_gold_binding();

// The rule the table is written by: 100 x (level div 3) + 30 x (level mod 3).
int64_t convert_amount_by_rule(int32_t vip);

// The row of a VIP level; a level above the last row takes the last row (the table
// ends at the highest level it prices). Null for a negative level or no rows.
const ChangeGoldRow* change_gold_of(const std::vector<ChangeGoldRow>& rows, int32_t vip);

struct ConvertGrant {
  std::optional<SmallRefusal> refused;
  int64_t gold = 0;
};
// The claim of a run: `num` gold at the role's VIP level, once. An amount of 0 (VIP 0)
// is not reached: the claim stays open for a higher level within the run.
ConvertGrant convert_gold(const std::vector<ChangeGoldRow>& rows, int32_t vip, bool claimed_in_run);

}  // namespace court::modules::festival_games
