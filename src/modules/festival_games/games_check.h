// The data checks of the activity-point ladder's, cake making's, the card flip's and
// the climb's tables, each adding its faults at their cells (court check runs them
// over the shipped data, load_games_tables refuses a table that fails one, tests run
// them over small tables).
#pragma once

#include <vector>

#include "common/data_check.h"
#include "modules/festival_games/games_cfg.h"

namespace court::modules::festival_games {

// Thresholds positive and rising from row to row; `field` names the threshold column.
void check_ladder(const common::ConfigTable& table, const common::TableBinding<LadderStep>& binding,
                  const std::vector<LadderStep>& rows, const char* field, common::CheckReport& report);
// Ids once; two ingredient groups of 90917-90921; one reward group; label weights
// never falling from order to order.
void check_cake_orders(const common::ConfigTable& table, const std::vector<CakeOrder>& rows,
                       common::CheckReport& report);
// Places 1-20 in order without gap; minimums from 0, never rising.
void check_places(const common::ConfigTable& table, const common::TableBinding<PlaceRow>& binding,
                  const std::vector<PlaceRow>& rows, common::CheckReport& report);
// `open_card` 0-5 in order; one `gold` group {10001,n} and one coupon group
// {51175,m} with n = 20 x m.
void check_card_prices(const common::ConfigTable& table, const std::vector<CardPriceRow>& rows,
                       common::CheckReport& report);
// Days 1-7 with ten boards each, `id` = 10 x (day - 1) + k; six prizes a board, the
// day's top prize first (count 1, weight 500), the others at 1900 and the same on
// board k of every day; top prize and `show` one for a day, shared by days 1-2, 3-4
// and 5-6.
void check_card_pool(const common::ConfigTable& table, const std::vector<CardBoardRow>& rows,
                     common::CheckReport& report);
// Resets 1-50 in order, reset n at min(10 x n, 50).
void check_card_resets(const common::ConfigTable& table, const std::vector<CardResetRow>& rows,
                       common::CheckReport& report);
// One row, a mountain's height from 1.
void check_climb_base(const common::ConfigTable& table, const std::vector<ClimbBaseRow>& rows,
                      common::CheckReport& report);
// Ids once; types 1-4; the three items of each type 1-3 in id order at effect type x
// 1, 3 and 5 with `time` 0; type 4 a positive percent held 7200 seconds.
void check_climb_items(const common::ConfigTable& table, const std::vector<ClimbItemRow>& rows,
                       common::CheckReport& report);
// Heights multiples of 10000, rising; each text by the milestone rule over a mountain
// of `mountain` metres; every sixth row coloured and paying 90101 x 1, 2, 3 ...
void check_climb_milestones(const common::ConfigTable& table, const std::vector<ClimbMilestoneRow>& rows,
                            int32_t mountain, common::CheckReport& report);

// Every check above over the shipped tables.
void check_games_tables(common::CheckContext& context, common::CheckReport& report);

}  // namespace court::modules::festival_games
