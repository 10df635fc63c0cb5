// The store catalogue's bindings and lookups.
#include "modules/charge/charge_cfg.h"

#include <algorithm>

#include "modules/charge/charge_rules.h"

namespace court::modules::charge {

// Binds the two store tables to typed records, loads both into one ChargeCfg and answers lookups
// over the rows it holds. The team, currency, tier key and price cells go through the readers of
// charge_rules, while the other cells use the binding's plain text and integer forms. load() runs
// both bindings; products() and product() then hand out pointers into the catalogue's own rows, so
// a pointer is good only as long as those rows are.
const common::TableBinding<ChargeProduct>& charge_product_binding() {
  // Built on the first call and kept until the program ends, so callers share one binding and may
  // hold the reference.
  static const auto kBinding = [] {
    using common::CellForm;
    common::TableBinding<ChargeProduct> b("charge_product");
    b.field("charge_team", "store team code", &read_store_team, &ChargeProduct::charge_team)
        .field("cur", "currency code", &read_currency, &ChargeProduct::cur)
        .field<CellForm::text>("id", &ChargeProduct::id)
        .field("first_charge", "first-purchase tier key", &read_tier_key, &ChargeProduct::first_charge)
        .field<CellForm::integer>("quadruple_charge", &ChargeProduct::quadruple_charge)
        .field<CellForm::integer>("idx", &ChargeProduct::idx)
        .field<CellForm::integer>("funcId", &ChargeProduct::funcId)
        .field("price", "price", &read_price, &ChargeProduct::price)
        .field<CellForm::integer>("item_id", &ChargeProduct::item_id)
        .field<CellForm::integer>("item_num", &ChargeProduct::item_num)
        .field<CellForm::text>("name", &ChargeProduct::name)
        .field<CellForm::text>("icon", &ChargeProduct::icon)
        .field<CellForm::text>("desc", &ChargeProduct::desc)
        .field<CellForm::integer>("platform_id", &ChargeProduct::platform_id)
        .line(&ChargeProduct::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<MultiCharge>& charge_multi_charge_binding() {
  static const auto kBinding = [] {
    common::TableBinding<MultiCharge> b("charge_multi_charge");
    b.line(&MultiCharge::line);
    return b;
  }();
  return kBinding;
}

ChargeCfg::ChargeCfg(std::vector<ChargeProduct> rows, size_t multi_charge_rows)
    : rows_(std::move(rows)), multi_charge_rows_(multi_charge_rows) {}

// The first table that fails ends the load with its error, so no half-read catalogue comes out. Of
// charge_multi_charge only the row count is kept.
Result<ChargeCfg> ChargeCfg::load(common::DataManager& data) {
  auto rows = charge_product_binding().load(data);
  if (!rows.ok()) return rows.error();
  auto multi = charge_multi_charge_binding().load(data);
  if (!multi.ok()) return multi.error();
  return ChargeCfg(std::move(rows).value(), multi->size());
}

std::vector<const ChargeProduct*> ChargeCfg::products(std::string_view team) const {
  std::vector<const ChargeProduct*> out;
  for (const ChargeProduct& p : rows_) {
    if (p.charge_team == team) out.push_back(&p);
  }
  // Stable, so rows with equal `idx` stay in table order: 2, 1, 2 comes out as the second row, the
  // first, the third.
  std::stable_sort(out.begin(), out.end(), [](const ChargeProduct* a, const ChargeProduct* b) { return a->idx < b->idx; });
  return out;
}

const ChargeProduct* ChargeCfg::product(std::string_view team, std::string_view id) const {
  for (const ChargeProduct& p : rows_) {
    if (p.charge_team == team && p.id == id) return &p;
  }
  return nullptr;
}

}  // namespace court::modules::charge
