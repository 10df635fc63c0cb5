// The arenas' rules over their checked tables.
#include "modules/arena/arena_rules.h"

#include <string>

namespace court::modules::arena {

// Converts ladders to and from their words, and answers what a place pays or a paid action costs
// by indexing the checked tables.
std::string_view ladder_name(ArenaLadder ladder) {
  switch (ladder) {
    case ArenaLadder::zone: return "zone";
    case ArenaLadder::cross: return "cross";
  }
  return "zone";
}

std::optional<ArenaLadder> ladder_of_name(std::string_view name) {
  if (name == "zone") return ArenaLadder::zone;
  if (name == "cross") return ArenaLadder::cross;
  return std::nullopt;
}

// Every place after 500 shares the last row: rank 1 reads index 0, rank 500 index 499, and ranks
// 501 and 90000 both index 500, whose rank_id is 501.
Result<ArenaRankPay> arena_rank_reward(const ArenaData& data, ArenaLadder ladder, int64_t rank) {
  if (rank < 1) return Error("rank " + std::to_string(rank) + ": ranks start at 1");
  // The load checked ranks 1-501 in order, so the row index is the rank's.
  const size_t row = rank > kArenaListedRanks ? kArenaListedRanks : static_cast<size_t>(rank - 1);
  if (ladder == ArenaLadder::zone) {
    if (row >= data.zone.size()) return Error("the zone arena's rank sheet is not loaded");
    const ArenaRankReward& r = data.zone[row];
    return ArenaRankPay{r.rank_id, r.score_arena, r.gold};
  }
  if (row >= data.cross.size()) return Error("the cross-server arena's rank sheet is not loaded");
  const ArenaServerRankReward& r = data.cross[row];
  return ArenaRankPay{r.rank_id, r.score_arena, 0};
}

const ArenaCostAndCold* arena_paid_price(const ArenaData& data, int64_t earlier) {
  // With ten rows, 0 to 9 find a price and 10 gives null. The result points into data.paid, so it
  // must not outlive that vector or a change to it.
  if (earlier < 0 || earlier >= static_cast<int64_t>(data.paid.size())) return nullptr;
  return &data.paid[static_cast<size_t>(earlier)];
}

}  // namespace court::modules::arena
