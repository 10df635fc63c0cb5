// The lovers' fund: bought once for `fund_cost` `gold` after `charge` `gold` topped up
// in the run; targets on the `gold` topped up in the run pay a holder once each; the
// exchange shop sells for fund tokens.
#pragma once

#include "common/operate_sheets.h"
#include "common/table_binding.h"
#include "modules/festival_games/small_games_base.h"

namespace court::modules::festival_games {

struct CoupleMisc {
  int32_t fund_cost = 0;
  int32_t charge = 0;
  int32_t show_fund_cost = 0;
  int32_t show_top_rewards = 0;
  int line = 0;
};
struct FundTarget {
  int32_t target = 0;
  Goods target_rewards;
  int line = 0;
};
struct FundGoods {
  int32_t id = 0;
  Goods reward;
  int32_t lim_num = 0;  // 999999: no practical limit
  Goods cost;
  int line = 0;
};
const common::TableBinding<CoupleMisc>& couple_misc_binding();
const common::TableBinding<FundTarget>& couple_progress_binding();
const common::TableBinding<FundGoods>& couple_shop_binding();

struct FundBuy {
  std::optional<SmallRefusal> refused;
  Goods spend;
};
FundBuy fund_buy(const CoupleMisc& misc, int64_t topped_up_in_run, int64_t gold_held, bool bought);

// The targets (1-based rows) the `gold` topped up in the run reaches.
std::vector<size_t> fund_targets_reached(const std::vector<FundTarget>& targets, int64_t topped_up_in_run);

struct FundClaim {
  std::optional<SmallRefusal> refused;
  Goods reward;
};
// Target `row` (1-based) for a role: a holder of the fund only, once, when reached.
FundClaim fund_target_claim(const std::vector<FundTarget>& targets, size_t row, int64_t topped_up_in_run, bool holder,
                            bool claimed);

const FundGoods* fund_goods_of(const std::vector<FundGoods>& shop, int32_t id);

struct FundExchange {
  std::optional<SmallRefusal> refused;
  Goods spend;
  Goods reward;
};
// `times` of goods `id` after `bought` in the run, with `tokens_held` fund tokens.
FundExchange fund_exchange(const std::vector<FundGoods>& shop, int32_t id, int32_t times, int64_t bought,
                           int64_t tokens_held);

}  // namespace court::modules::festival_games
