// The tiered arena's tables as records: challenges by VIP level, the nine grades in
// three tiers, and each tier's rank sheet, read and checked together as ArenaPlusData.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/result.h"
#include "common/data_check.h"
#include "common/data_manager.h"
#include "common/notation.h"
#include "common/table_binding.h"

namespace court::modules::arena_plus {

// arena_plus_challenge_count: VIP levels 1-20 in order.
struct ArenaPlusChallengeCount {
  int32_t vip = 0;
  int32_t count = 0;
  int line = 0;
};

// arena_plus_paragraph: one grade, from the lowest.
struct ArenaPlusParagraph {
  int32_t paragraph = 0;  // tier 1-3
  int32_t id = 0;         // grade 1-9
  std::string name;
  int32_t score = 0;      // the least score of the grade
  std::vector<common::ItemCount> reward;
  int line = 0;
};

// arena_plus_rank_reward: tier 3, 2, 1, ranks 1-1001 each.
struct ArenaPlusRankReward {
  int32_t paragraph = 0;
  int32_t rank = 0;
  std::vector<common::ItemCount> reward;
  int line = 0;
};

inline constexpr int32_t kTierCount = 3;
inline constexpr int32_t kGradesPerTier = 3;
inline constexpr int32_t kTierListedRanks = 1000;  // row 1001 pays every lower place
inline constexpr int32_t kTierSheetRows = kTierListedRanks + 1;
inline constexpr int32_t kVipRows = 20;
inline constexpr int32_t kTierCurrency = 10027;

const common::TableBinding<ArenaPlusChallengeCount>& arena_plus_challenge_count_binding();
const common::TableBinding<ArenaPlusParagraph>& arena_plus_paragraph_binding();
const common::TableBinding<ArenaPlusRankReward>& arena_plus_rank_reward_binding();

// The three tables, read and checked, so a VIP level, a grade or a (tier, rank)
// indexes its row directly.
struct ArenaPlusData {
  std::vector<ArenaPlusChallengeCount> challenges;  // vip = index + 1
  std::vector<ArenaPlusParagraph> grades;           // id = index + 1
  std::vector<ArenaPlusRankReward> ranks;           // tier 3, 2, 1 of 1001 rows each

  // Reads and checks the three tables; the first fault fails the load at its cell.
  static Result<ArenaPlusData> load(common::DataManager& data);
};

// Every fault of the tiered arena's tables at its position: VIP 1-20 with counts
// never falling; grades 1-9, three a tier, named tier name + "三阶", "二阶", "一阶",
// scores and rewards strictly rising; the rank sheet tiers 3, 2, 1 of ranks 1-1001,
// no item count rising within a tier, each of the sixteen band rewards used by a band
// of two or more ranks.
void check_arena_plus_tables(common::DataManager& data, common::CheckReport& report);

}  // namespace court::modules::arena_plus
