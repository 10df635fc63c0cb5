// The timed operations' rules as plain functions: the lucky cat's price, yield and
// multiplier, fixed gold, sign-in totals, race tiers and places, the top-up
// ranking, the group buy, the count ranges and which tab the frame opens on. The
// local service decides with the same functions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/decimal.h"
#include "base/random.h"
#include "base/result.h"
#include "modules/activate_operate/activate_operate_cfg.h"

namespace court::modules::activate_operate {

// ---- Lucky cat -----------------------------------------------------------------

// The `gold` price of the n-th paid draw of a service day (n from 1): fee_min,
// rising by fee_step, never above fee_max; halved (rounded down) while lucky day
// 10005 runs.
int64_t cat_paid_price(const CatParams& cat, int64_t n, bool lucky_halved);
// The `coin` yield of a draw at role level L: below_lev_coin, plus
// beyond_lev_coin_step for each level above below_lev.
int64_t cat_yield(const CatParams& cat, int level);
// One draw of crit_rate: the multiplier of the yield.
Result<int32_t> cat_multiplier(const CatParams& cat, Random& random);

// A role's lucky cat within one service day.
struct CatDay {
  int32_t free_used = 0;
  int64_t paid_used = 0;
  int64_t last_free_at = 0;  // unix seconds; meaningful once a free draw was made
};
// What the next draw is: free while one is left and the wait since the last free
// one has passed; else paid at the day's next price.
struct CatNext {
  bool free = false;
  int32_t free_left = 0;
  int64_t wait = 0;   // seconds until the next free draw (0: one is due, or none left)
  int64_t price = 0;  // the paid price (0 when the draw is free)
};
CatNext cat_next(const CatParams& cat, const CatDay& day, int64_t now, bool lucky_halved);

// ---- Fixed gold, sign-in, tiers --------------------------------------------------

// The amount of the span holding day d (from 1), or nullopt outside every span.
std::optional<int64_t> fixed_gold_of_day(const std::vector<common::SpanAmount>& spans, int64_t day);
// The count rewards reached at `days` signed days, in order.
std::vector<common::CountReward> signin_totals_at(const std::vector<common::CountReward>& totals, int64_t days);
// The tiers `value` reaches, in order.
std::vector<common::TargetTier> tiers_reached(const std::vector<common::TargetTier>& tiers, int64_t value);

// ---- Rankings ----------------------------------------------------------------------

// The top-up ranking's sheet as a rank sheet (one place per row).
std::vector<common::RankRow> charge_rank_sheet(const std::vector<ChargeRankRow>& rows);
// The top-up ranking of a run's entrants (their totals in `gold`).
std::vector<common::RankPlace> topup_ranking(const std::vector<ChargeRankRow>& rows,
                                             std::vector<common::RankEntrant> entrants);
// A race's ranking (or the lucky ranking's): `places` places, no minimum.
std::vector<common::RankPlace> race_ranking(int32_t places, std::vector<common::RankEntrant> entrants);

// ---- Group buy ---------------------------------------------------------------------

struct GroupPrice {
  int32_t percent = 0;
  Decimal exact;         // price x percent / 100, exactly (127.5)
  int64_t charged = 0;   // what a purchase takes: the exact price rounded down
};
// The price at `buyers` buyers: the last step whose buyer count they reached.
GroupPrice group_buy_price(const GroupBuyRow& goods, int64_t buyers);
// "127.5", "1350": the exact price without trailing zeros.
std::string price_text(const Decimal& d);

// ---- Count ranges, tabs ----------------------------------------------------------

// The range number (from 1) of a count: the first row whose bound is at least n;
// nullopt for a count below 1 or above the last bound.
std::optional<int32_t> count_range(const std::vector<CountRangeRow>& ranges, int64_t n);

// Which tab the frame opens on: the argument names a type ("21") or a word
// ("LuckyCat"); a running type's tab opens, else the first running tab, and
// `not_running` tells that the argument's was not running (the frame says so).
struct TabChoice {
  std::optional<int32_t> type;  // none: nothing runs
  bool not_running = false;     // the argument named a tab that does not run now
  bool unknown = false;         // the argument names no tab
};
TabChoice choose_tab(const std::vector<OperateTab>& tabs, const std::vector<int32_t>& running, const std::string& arg);
// The tab a type or word names, or null.
const OperateTab* find_tab(const std::vector<OperateTab>& tabs, const std::string& arg);

}  // namespace court::modules::activate_operate
