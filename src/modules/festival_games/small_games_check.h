// The data checks of the small festival games' tables, each adding its faults at
// their cells (court check runs them over the shipped data; tests over fixtures).
#pragma once

#include "common/checked_rows.h"
#include "common/data_check.h"
#include "modules/festival_games/small_games_cfg.h"

namespace court::modules::festival_games {

// The first gift id and how many there are; the numbered lines of each bracket's
// description by type 1 to 7.
inline constexpr int32_t kFirstGiftId = 572101;
inline constexpr int32_t kGiftIds = 21;
inline constexpr int kGiftLines[] = {3, 3, 3, 4, 5, 5, 5};

// Types 1, 2, 3 ... in order; brackets from VIP 0 up without gap or overlap, only the
// last one open; gift ids from 572101 to 572121 without gap in row order; each
// description the heading and its numbered lines "1." ... as markup.
void check_christmas(const common::CheckedRows<ChristmasRow>& gifts, common::CheckReport& report);
// VIP levels 0, 1, 2 ... in order, each amount by the rule.
void check_change_gold(const common::CheckedRows<ChangeGoldRow>& rows, common::CheckReport& report);
// The slots 1, 2, ... of each group, each of the items 90786-90795 once; each group
// with its reward entry and each entry with its group.
void check_collect(const common::CheckedRows<CollectRow>& slots, const common::CheckedRows<CollectRewardRow>& groups,
                   common::CheckReport& report);
// Materials 2 to 7 once each; material m's list the drink 10000 + (m - 1) at 50 first,
// then every other drink of the drink table in rising id order at 10.
void check_drink_make(const common::CheckedRows<DrinkMakeRow>& make, const common::CheckedRows<DrinkRow>& drinks,
                      common::CheckReport& report);
// Chances 0 to 10000, costs from 0.
void check_charms(const common::CheckedRows<CharmRow>& charms, common::CheckReport& report);
// Levels 1, 2, 3 ... in order; places' settings 0 to 3; rounds and time from 1.
void check_eyesight(const common::CheckedRows<EyesightRow>& levels, common::CheckReport& report);
// The shown price the price; targets rising, each paying `gold` and tokens alike;
// the shown return the sum of both.
void check_fund(const common::CheckedRows<CoupleMisc>& misc, const common::CheckedRows<FundTarget>& targets,
                common::CheckReport& report);
// Goods 1, 2, 3 ... in order, limits from 1, each price in fund tokens 90846 only.
void check_fund_shop(const common::CheckedRows<FundGoods>& shop, common::CheckReport& report);

// Every check above over the shipped tables.
void check_small_games(common::CheckContext& context, common::CheckReport& report);

}  // namespace court::modules::festival_games
