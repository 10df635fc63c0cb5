// The zone and cross-server arenas' tables as records: the two rank sheets and the
// paid action's price by use count, read and checked together as ArenaData.
#pragma once

#include <cstdint>
#include <vector>

#include "base/result.h"
#include "common/data_check.h"
#include "common/data_manager.h"
#include "common/notation.h"
#include "common/table_binding.h"

namespace court::modules::arena {

// arena_arena_rank_reward: one row per zone rank 1-500, then row 501 for every lower place.
struct ArenaRankReward {
  int32_t rank_id = 0;
  int32_t score_arena = 0;  // arena points
  int32_t gold = 0;         // count of item 10001
  int line = 0;
};

// arena_server_rank_reward: the cross-server sheet, points only.
struct ArenaServerRankReward {
  int32_t rank_id = 0;
  int32_t score_arena = 0;
  int line = 0;
};

// arena_cost_and_cold: the paid action after `count` earlier ones.
struct ArenaCostAndCold {
  int32_t count = 0;
  std::vector<common::ItemCount> cost;
  int32_t cold = 0;  // cool-down in seconds
  int line = 0;
};

// Ranks with a row of their own; the row after them pays every lower place.
inline constexpr int32_t kArenaListedRanks = 500;
inline constexpr int32_t kArenaSheetRows = kArenaListedRanks + 1;
// The paid action's rows: counts 0-9.
inline constexpr int32_t kArenaPaidRows = 10;
inline constexpr int32_t kGoldItemId = 10001;

const common::TableBinding<ArenaRankReward>& arena_arena_rank_reward_binding();
const common::TableBinding<ArenaServerRankReward>& arena_server_rank_reward_binding();
const common::TableBinding<ArenaCostAndCold>& arena_cost_and_cold_binding();

// The three tables, read and checked: rows in order and complete, so a rank or a
// count indexes its row directly.
struct ArenaData {
  std::vector<ArenaRankReward> zone;          // 501 rows, rank_id = index + 1
  std::vector<ArenaServerRankReward> cross;   // 501 rows, rank_id = index + 1
  std::vector<ArenaCostAndCold> paid;         // 10 rows, count = index

  // Reads and checks the three tables; the first fault fails the load at its cell.
  static Result<ArenaData> load(common::DataManager& data);
};

// Every fault of the arena tables at its position: sheets of ranks 1-501 in order,
// neither column rising, the cross sheet twice the zone's points, the paid rows by
// their rule (count 0-9, cost {10001,200 x (count + 1)}, cold 3600). A table that
// does not read is one fault.
void check_arena_tables(common::DataManager& data, common::CheckReport& report);

}  // namespace court::modules::arena
