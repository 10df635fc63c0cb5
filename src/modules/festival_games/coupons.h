// Festival coupons: the six coupon items, listed; no rule spends them.
#pragma once

#include "common/table_binding.h"
#include "modules/festival_games/small_games_base.h"

namespace court::modules::festival_games {

struct CouponRow {
  int32_t id = 0;
  int line = 0;
};
const common::TableBinding<CouponRow>& coupon_binding();

bool is_coupon(const std::vector<CouponRow>& rows, int32_t item_id);

}  // namespace court::modules::festival_games
