// The money tree's bindings and rules.
#include "modules/cash_cow/cash_cow_cfg.h"

#include <algorithm>
#include <climits>

namespace court::modules::cash_cow {

using common::CellForm;

// Reads the tree's three tables into typed records and answers questions about them. Each binding
// is built on the first call and the same object is returned afterwards, so the references stay
// valid. CashCowCfg::load runs all three, and the lookups then scan its vectors from the front,
// where the first match wins. The pointers they return point into those vectors and last only as
// long as the vectors are unchanged.
const common::TableBinding<ShakePrice>& cash_cow_num_binding() {
  static const auto kBinding = [] {
    common::TableBinding<ShakePrice> b("cash_cow_num");
    b.field<CellForm::integer>("num", &ShakePrice::num)
        .field<CellForm::item_list>("cost", &ShakePrice::cost)
        .line(&ShakePrice::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<TreeExchange>& cash_cow_exchange_binding() {
  static const auto kBinding = [] {
    common::TableBinding<TreeExchange> b("cash_cow_exchange");
    b.field<CellForm::integer>("id", &TreeExchange::id)
        .field<CellForm::item_list>("cost", &TreeExchange::cost)
        .field<CellForm::item_list>("reward", &TreeExchange::reward)
        .line(&TreeExchange::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<ShakeYield>& cash_cow_yield_binding() {
  static const auto kBinding = [] {
    common::TableBinding<ShakeYield> b("cash_cow_yield");
    b.field<CellForm::integer>("num", &ShakeYield::num)
        .field<CellForm::item_list>("reward", &ShakeYield::reward)
        .line(&ShakeYield::line);
    return b;
  }();
  return kBinding;
}

// All or nothing: the first table that fails ends the load with its error, so a caller does not
// get a partly filled config.
Result<CashCowCfg> CashCowCfg::load(common::DataManager& data) {
  CashCowCfg cfg;
  auto shakes = cash_cow_num_binding().load(data);
  if (!shakes.ok()) return shakes.error();
  auto exchanges = cash_cow_exchange_binding().load(data);
  if (!exchanges.ok()) return exchanges.error();
  auto yields = cash_cow_yield_binding().load(data);
  if (!yields.ok()) return yields.error();
  cfg.shakes = std::move(shakes).value();
  cfg.exchanges = std::move(exchanges).value();
  cfg.yields = std::move(yields).value();
  return cfg;
}

const ShakePrice* next_shake(const CashCowCfg& cfg, int64_t made) {
  // The upper bound keeps `made + 1` within the range of `num`. With 0 shakes made the row
  // numbered 1 is sought.
  if (made < 0 || made >= INT32_MAX) return nullptr;
  for (const ShakePrice& s : cfg.shakes) {
    if (s.num == made + 1) return &s;
  }
  return nullptr;
}

std::vector<common::ItemCount> shake_yield(const CashCowCfg& cfg, int32_t num) {
  for (const ShakeYield& y : cfg.yields) {
    if (y.num == num) return y.reward;
  }
  return {};
}

const TreeExchange* find_exchange(const CashCowCfg& cfg, int32_t id) {
  for (const TreeExchange& e : cfg.exchanges) {
    if (e.id == id) return &e;
  }
  return nullptr;
}

int64_t exchange_times(const TreeExchange& exchange, int64_t held_tokens) {
  int64_t per_time = 0;
  for (const common::ItemCount& c : exchange.cost) {
    if (c.item_id != kTreeToken) return 0;  // the tree's exchanges spend only its token
    // Several token groups add up: costs of 5 and 3 make 8 per time, so 20 held tokens allow 2
    // exchanges.
    per_time += c.count;
  }
  // Also guards the division below against an empty or zero cost.
  if (per_time <= 0) return 0;
  // A negative holding counts as 0.
  return std::max<int64_t>(0, held_tokens) / per_time;
}

}  // namespace court::modules::cash_cow
