// The lucky-day table and its lookup.
#include "common/lucky_day.h"

#include "common/data_manager.h"

namespace court::common {

// Binds the columns of act_sub_lucky_day to the LuckyDay fields, loads the rows through that
// binding, and finds a row by scanning them in order. The bonus check joins such a row, which
// gives the level needed, with a run handed in by the caller, which gives the time window.
const TableBinding<LuckyDay>& act_sub_lucky_day_binding() {
  static const auto kBinding = [] {
    TableBinding<LuckyDay> b("act_sub_lucky_day");
    b.field<CellForm::integer>("id", &LuckyDay::id)
        .field<CellForm::text>("title", &LuckyDay::title)
        .field<CellForm::text>("desc", &LuckyDay::desc)
        .field<CellForm::window_id>("jump_info", &LuckyDay::jump_info)
        .field<CellForm::integer>("min_lev", &LuckyDay::min_lev)
        .line(&LuckyDay::line);
    return b;
  }();
  return kBinding;
}

Result<LuckyDays> LuckyDays::load(DataManager& data) {
  auto rows = act_sub_lucky_day_binding().load(data);
  if (!rows.ok()) return rows.error();
  return LuckyDays(std::move(rows).value());
}

const LuckyDay* LuckyDays::find(int32_t id) const {
  for (const LuckyDay& d : rows_) {
    if (d.id == id) return &d;
  }
  return nullptr;
}

bool runs_at(const LuckyRun& run, int64_t now) { return run.from <= now && now < run.to; }

bool LuckyDays::bonus_holds(int32_t id, const std::optional<LuckyRun>& run, int64_t now, int role_level) const {
  const LuckyDay* day = find(id);
  // The order of the tests matters: a missing row or an absent run gives false before either is
  // dereferenced.
  return day && run && run->id == id && runs_at(*run, now) && role_level >= day->min_lev;
}

}  // namespace court::common
