// The money tree's tables as typed records: the price of each shake of a period
// (cash_cow_num), the token exchanges (cash_cow_exchange) and what a shake yields
// (cash_cow_yield, the local service's), with the rules over them.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "base/result.h"
#include "common/data_manager.h"
#include "common/notation.h"
#include "common/table_binding.h"

namespace court::modules::cash_cow {

// The tree's token, which shakes yield and exchanges spend.
inline constexpr int32_t kTreeToken = 10034;
// The money tree's feature in activate_base.
inline constexpr int32_t kTreeFeature = 10089;

struct ShakePrice {
  int32_t num = 0;  // the shake's number within the period, from 1
  std::vector<common::ItemCount> cost;
  int line = 0;
};

struct TreeExchange {
  int32_t id = 0;
  std::vector<common::ItemCount> cost;    // tokens given
  std::vector<common::ItemCount> reward;  // item received
  int line = 0;
};

struct ShakeYield {
  int32_t num = 0;  // the shake it belongs to
  std::vector<common::ItemCount> reward;
  int line = 0;
};

const common::TableBinding<ShakePrice>& cash_cow_num_binding();
const common::TableBinding<TreeExchange>& cash_cow_exchange_binding();
const common::TableBinding<ShakeYield>& cash_cow_yield_binding();

struct CashCowCfg {
  std::vector<ShakePrice> shakes;
  std::vector<TreeExchange> exchanges;  // in table order, the display order
  std::vector<ShakeYield> yields;
  static Result<CashCowCfg> load(common::DataManager& data);
};

// The next shake after `made` shakes of the period, or none when no row is left.
const ShakePrice* next_shake(const CashCowCfg& cfg, int64_t made);
// What the shake numbered `num` yields (empty when no row gives it).
std::vector<common::ItemCount> shake_yield(const CashCowCfg& cfg, int32_t num);
const TreeExchange* find_exchange(const CashCowCfg& cfg, int32_t id);
// How many times the exchange can be made holding `held_tokens` tokens (0: not
// offered); a cost of nothing or of another item is never offered.
int64_t exchange_times(const TreeExchange& exchange, int64_t held_tokens);

}  // namespace court::modules::cash_cow
