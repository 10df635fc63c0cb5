// The tiered arena's rules: the grade and tier of a score, the challenges of a VIP
// level, a tier's rank reward, and how a fight moves the score.
#pragma once

#include <cstdint>

#include "base/result.h"
#include "modules/arena_plus/arena_plus_cfg.h"

namespace court::modules::arena_plus {

// The grade of a score: the highest grade whose least score it reaches (its tier is
// the row's `paragraph`). A negative score is an error.
Result<const ArenaPlusParagraph*> tier_grade(const ArenaPlusData& data, int64_t score);

// Challenges a day at VIP level `vip`: its row; VIP 0 (and below) takes the lowest
// row's, above 20 the highest row's.
int32_t tier_challenges(const ArenaPlusData& data, int64_t vip);

// The rank reward of `rank` in `tier` (1-3): its row, row 1001 for every rank after
// 1000. A tier outside 1-3 or a rank below 1 is an error.
Result<const ArenaPlusRankReward*> tier_rank_reward(const ArenaPlusData& data, int32_t tier, int64_t rank);

// The score after a fight: +20 for a win, -10 for a loss, never below 0.
inline constexpr int64_t kTierWinPoints = 20;
inline constexpr int64_t kTierLossPoints = 10;
int64_t tier_score_after(int64_t score, bool won);

}  // namespace court::modules::arena_plus
