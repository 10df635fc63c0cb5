// The festival coupons' binding.
#include "modules/festival_games/coupons.h"

namespace court::modules::festival_games {

// Binds the coupon table, which holds just an id per row, and tells whether an item id is among
// the rows passed in; with no rows the answer is false.
const common::TableBinding<CouponRow>& coupon_binding() {
  static const auto kBinding = [] {
    common::TableBinding<CouponRow> b("festival_act_coupon");
    b.field<common::CellForm::integer>("id", &CouponRow::id).line(&CouponRow::line);
    return b;
  }();
  return kBinding;
}

bool is_coupon(const std::vector<CouponRow>& rows, int32_t item_id) {
  for (const CouponRow& r : rows) {
    if (r.id == item_id) return true;
  }
  return false;
}

}  // namespace court::modules::festival_games
