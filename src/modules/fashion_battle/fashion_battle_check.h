// `court check`'s checks of the night banquet's tables: the grades climb, each pool
// ascends, the VIP rows run from 0, and every pooled subject costs the same (a bought
// challenge is priced by them).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "common/data_check.h"
#include "common/notation.h"
#include "modules/fashion_battle/fashion_battle_cfg.h"

namespace court::modules::fashion_battle {

// A fault of record `index` in `field`.
struct RowFault {
  size_t index = 0;
  std::string field;
  std::string message;
};

// Grades 1, 2, ... in order, `score` rising, each pool not empty and ascending.
std::vector<RowFault> grade_faults(std::span<const BanquetGrade> grades);
// VIP levels 0, 1, ... in order, counts not negative.
std::vector<RowFault> buy_count_faults(std::span<const BanquetBuyCount> buys);

// A pooled subject whose `cost` differs from the first pooled subject's.
struct CostFault {
  int32_t subject = 0;
  std::string message;
};
// Subjects without a row are the id register's to report.
std::vector<CostFault> cost_faults(std::span<const BanquetGrade> grades,
                                   const std::map<int32_t, std::vector<common::ItemCount>>& costs);

void check_banquet(common::CheckContext& context, common::CheckReport& report);

}  // namespace court::modules::fashion_battle
