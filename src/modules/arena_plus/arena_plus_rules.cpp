// The tiered arena's rules over its checked tables.
#include "modules/arena_plus/arena_plus_rules.h"

#include <algorithm>
#include <string>

namespace court::modules::arena_plus {

// Pure lookups and arithmetic over the loaded tables: score to grade, VIP level to challenges,
// tier and rank to reward, fight to new score. The grade search walks from the last row back and
// takes the first start it reaches, so grades must be sorted by rising score. Returned rows point
// into `data` and are valid only as long as it is.
Result<const ArenaPlusParagraph*> tier_grade(const ArenaPlusData& data, int64_t score) {
  if (score < 0) return Error("score " + std::to_string(score) + ": a score is never below 0");
  for (auto it = data.grades.rbegin(); it != data.grades.rend(); ++it) {
    if (score >= it->score) return &*it;
  }
  return Error("score " + std::to_string(score) + ": no grade starts at or below it");
}

int32_t tier_challenges(const ArenaPlusData& data, int64_t vip) {
  if (data.challenges.empty()) return 0;
  if (vip < 1) return data.challenges.front().count;
  // VIP 3 reads row 2; with 20 rows, VIP 25 is held to 20 and reads row 19.
  const size_t row = std::min<int64_t>(vip, static_cast<int64_t>(data.challenges.size())) - 1;
  return data.challenges[row].count;
}

Result<const ArenaPlusRankReward*> tier_rank_reward(const ArenaPlusData& data, int32_t tier, int64_t rank) {
  if (tier < 1 || tier > kTierCount) return Error("tier " + std::to_string(tier) + ": tiers run 1-3");
  if (rank < 1) return Error("rank " + std::to_string(rank) + ": ranks start at 1");
  // The load checked tiers 3, 2, 1 of 1001 rows each, in order.
  const size_t at = static_cast<size_t>(kTierCount - tier) * kTierSheetRows +
                    static_cast<size_t>(std::min<int64_t>(rank, kTierSheetRows) - 1);
  if (at >= data.ranks.size()) return Error("the tiered arena's rank sheet is not loaded");
  return &data.ranks[at];
}

int64_t tier_score_after(int64_t score, bool won) {
  if (won) return score + kTierWinPoints;
  return std::max<int64_t>(0, score - kTierLossPoints);
}

}  // namespace court::modules::arena_plus
