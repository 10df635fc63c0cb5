// The rules of the fashion dungeon's dressing and of the two dungeon rankings: coin by
// stars, the order of a ranking and the rank sheets that pay its places
// (`dungeon_day_rewards`, `dungeon_max_rewards`).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "common/data_check.h"
#include "common/feature_registry.h"
#include "common/notation.h"
#include "common/stage_rules.h"
#include "common/table_binding.h"

namespace court::modules::biography {

// ---- Fashion stages -------------------------------------------------------------------

// The coin a dressing of `stars` (0-3, from the subject's thresholds by the one grading
// function) pays from the stage's star value list: nothing for 0 stars or no list; on
// the fashion lucky day x 3/2, rounded down.
int64_t fashion_coin(const std::optional<common::StarValues>& coin, int stars, const common::LuckyFacts& lucky);

// ---- Rankings -------------------------------------------------------------------------

// Places a ranking pays; none past the last.
inline constexpr int kRankedPlaces = 100;

// A role's standing: its score (the sum over fashion stages of its best score of the
// day, or ever) and when it reached it (a moment or sequence number: smaller is earlier).
struct RankEntry {
  int64_t role_id = 0;
  int64_t score = 0;
  int64_t reached = 0;
  friend bool operator==(const RankEntry&, const RankEntry&) = default;
};

// Every entry with a score above 0 in place order: the higher score first, ties to the
// earlier to reach it, then the lower role id. Place p is element p - 1.
std::vector<RankEntry> rank_order(std::vector<RankEntry> entries);

// The place of a role in an ordered ranking (1 on), or none when it is not in it.
std::optional<int> place_of(std::span<const RankEntry> ordered, int64_t role_id);

// One row of `dungeon_day_rewards`: a place's coin and charisma.
struct DayReward {
  int32_t rank_id = 0;
  std::vector<common::ItemCount> rewards;
  int32_t charisma = 0;
  int line = 0;
};
const common::TableBinding<DayReward>& dungeon_day_rewards_binding();

// One row of `dungeon_max_rewards`: a place's gold.
struct MaxReward {
  int32_t rank_id = 0;
  int32_t gold = 0;
  int line = 0;
};
const common::TableBinding<MaxReward>& dungeon_max_rewards_binding();

// The row of a place, or null (a place below 1 or past the sheet's last: nothing).
const DayReward* day_reward(std::span<const DayReward> rows, int64_t place);
const MaxReward* max_reward(std::span<const MaxReward> rows, int64_t place);

// The checks of the rank sheets: places 1 to 100 once each, in order; rewards that
// never rise from one place to the next. Each fault at its cell.
void check_day_rewards(const common::ConfigTable& table, std::span<const DayReward> rows,
                       common::CheckReport& report);
void check_max_rewards(const common::ConfigTable& table, std::span<const MaxReward> rows,
                       common::CheckReport& report);

// Declares both rank sheets and their checks (one line in the biography registration).
void register_rank_sheets(common::FeatureRegistry& registry);

}  // namespace court::modules::biography
