// The night banquet's tables: its grades with their subject pools
// (`fashion_banquet_score_base`) and the extra challenges a VIP level may buy
// (`fashion_banquet_buy_count`).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/result.h"
#include "common/table_binding.h"

namespace court::common {
class DataManager;
}

namespace court::modules::fashion_battle {

// One grade of the ladder.
struct BanquetGrade {
  int32_t id = 0;       // grade 1-12
  std::string name;     // shown as the grade's name
  int32_t score = 0;    // the banquet points at which it is reached
  std::vector<int32_t> subject_ids;  // the pool drawn from at this grade, ascending
  int line = 0;
};

// The extra challenges a VIP level may buy.
struct BanquetBuyCount {
  int32_t lev = 0;  // VIP level
  int32_t count = 0;
  int line = 0;
};

const common::TableBinding<BanquetGrade>& fashion_banquet_score_base_binding();
const common::TableBinding<BanquetBuyCount>& fashion_banquet_buy_count_binding();

// Both tables, read once.
struct BanquetTables {
  std::vector<BanquetGrade> grades;  // in file order (ascending)
  std::vector<BanquetBuyCount> buys;
  static Result<BanquetTables> load(common::DataManager& data);
};

}  // namespace court::modules::fashion_battle
