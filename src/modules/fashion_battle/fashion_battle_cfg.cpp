// The bindings of the night banquet's tables.
#include "modules/fashion_battle/fashion_battle_cfg.h"

#include "common/data_manager.h"

namespace court::modules::fashion_battle {

using common::CellForm;

// Describes how the columns of the banquet's two tables map to struct fields, and loads both
// together. Each binding is built on the first call and the same object is returned from then on,
// so the loader and the data check share one description. A load gives both tables or the first
// error met.
const common::TableBinding<BanquetGrade>& fashion_banquet_score_base_binding() {
  static const auto kBinding = [] {
    common::TableBinding<BanquetGrade> b("fashion_banquet_score_base");
    b.field<CellForm::integer>("id", &BanquetGrade::id)
        .field<CellForm::text>("name", &BanquetGrade::name)
        .field<CellForm::integer>("score", &BanquetGrade::score)
        .field<CellForm::id_list>("subject_ids", &BanquetGrade::subject_ids)
        .line(&BanquetGrade::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<BanquetBuyCount>& fashion_banquet_buy_count_binding() {
  static const auto kBinding = [] {
    common::TableBinding<BanquetBuyCount> b("fashion_banquet_buy_count");
    b.field<CellForm::integer>("lev", &BanquetBuyCount::lev)
        .field<CellForm::integer>("count", &BanquetBuyCount::count)
        .line(&BanquetBuyCount::line);
    return b;
  }();
  return kBinding;
}

Result<BanquetTables> BanquetTables::load(common::DataManager& data) {
  auto grades = fashion_banquet_score_base_binding().load(data);
  if (!grades.ok()) return grades.error();
  auto buys = fashion_banquet_buy_count_binding().load(data);
  if (!buys.ok()) return buys.error();
  // An empty grade table is an error, while an empty purchase table is accepted.
  if (grades->empty()) return Error("fashion_banquet_score_base holds no grade");
  return BanquetTables{std::move(*grades), std::move(*buys)};
}

}  // namespace court::modules::fashion_battle
