// Convert gold's binding, rule and claim.
#include "modules/festival_games/convert_gold.h"

namespace court::modules::festival_games {

using common::CellForm;

// Binds the gold table and settles the claim of a run. change_gold_of picks the row for a VIP
// level, and convert_gold pays that row's num unless the claim is refused.
const common::TableBinding<ChangeGoldRow>& change_gold_binding() {
  static const auto kBinding = [] {
    common::TableBinding<ChangeGoldRow> b("festival_act_change_gold");
    b.field<CellForm::integer>("vip_lev", &ChangeGoldRow::vip_lev)
        .field<CellForm::integer>("num", &ChangeGoldRow::num)
        .line(&ChangeGoldRow::line);
    return b;
  }();
  return kBinding;
}

// Level 8 gives 100 x 2 + 30 x 2 = 260.
int64_t convert_amount_by_rule(int32_t vip) { return 100 * static_cast<int64_t>(vip / 3) + 30 * (vip % 3); }

const ChangeGoldRow* change_gold_of(const std::vector<ChangeGoldRow>& rows, int32_t vip) {
  if (vip < 0 || rows.empty()) return nullptr;
  const ChangeGoldRow* top = &rows.front();
  for (const ChangeGoldRow& r : rows) {
    if (r.vip_lev == vip) return &r;
    if (r.vip_lev > top->vip_lev) top = &r;
  }
  // Rows need no sorting, as the loop tracks the highest level itself. A level missing below that
  // top gets null, not a neighbouring row.
  return vip > top->vip_lev ? top : nullptr;
}

ConvertGrant convert_gold(const std::vector<ChangeGoldRow>& rows, int32_t vip, bool claimed_in_run) {
  const ChangeGoldRow* row = change_gold_of(rows, vip);
  if (!row) return {SmallRefusal::unknown_id, 0};
  if (claimed_in_run) return {SmallRefusal::already_claimed, 0};
  if (row->num <= 0) return {SmallRefusal::not_reached, 0};
  return {std::nullopt, row->num};
}

}  // namespace court::modules::festival_games
