// The data checks of the prize draws' and score games' tables, each adding its faults
// at their cells (court check runs them over the shipped data; tests over fixtures).
#pragma once

#include <vector>

#include "common/data_check.h"
#include "modules/prize_draws/prize_draws_cfg.h"

namespace court::modules::prize_draws {

// The national pool: one prize a row, ids once.
void check_national_reward(const common::ConfigTable& table, const std::vector<NationalPrizeRow>& rows,
                           common::CheckReport& report);
// Picked tiers: qualities once; one weight and one flag a tier; a candidate once in
// its tier; `num` from 1 to the candidates; a label's quality the row's; the full
// pool (num x weight over the tiers) 10000.
void check_prize_tiers(const common::ConfigTable& table, const common::TableBinding<PrizeTier>& binding,
                       const std::vector<PrizeTier>& rows, common::CheckReport& report);
// draw_num 1 to 12 in order; prices never falling.
void check_optional_draw(const common::ConfigTable& table, const std::vector<OptionalDrawRow>& rows,
                         common::CheckReport& report);
// Bands contiguous and rising, weights 100; `range` the first band's least and the
// last band's most; the least pay above the price, in the price's item.
void check_eggs(const common::ConfigTable& table, const std::vector<EggRow>& rows, common::CheckReport& report);
// A limit of 1 or more, a critical interval of 1 or more.
void check_hammers(const common::ConfigTable& table, const std::vector<HammerRow>& rows, common::CheckReport& report);
// 1 <= min_num <= max_num, lim_num from 1; every prize item once.
void check_wishes(const common::ConfigTable& table, const std::vector<WishRow>& rows, common::CheckReport& report);
// One-place rank sheets (per `type` where the table has two): places 1, 2, 3 ... and
// minimums never rising. `limit_field` names the minimum's column.
void check_place_ranks(const common::ConfigTable& table, const common::TableBinding<PlaceRankRow>& binding,
                       const std::vector<PlaceRankRow>& rows, const char* limit_field, common::CheckReport& report);
// Per ranking: bands from place 1 without gap or overlap, minimums never rising,
// `gears` = type x 10000 + the band's number.
void check_gift_rank(const common::ConfigTable& table, const std::vector<GiftRankRow>& rows,
                     common::CheckReport& report);
// `point` = `lev` - 1.
void check_gift_box(const common::ConfigTable& table, const std::vector<GiftLevelRow>& rows,
                    common::CheckReport& report);
// Levels 1, 2, 3 ...; level 1 at 200, and level k + 1 at level k's + 200 x ceil(k / 2).
void check_gift_reward(const common::ConfigTable& table, const std::vector<ScoreLevelRow>& rows,
                       common::CheckReport& report);
// Thresholds positive and rising (every ladder on a count).
void check_ladder(const common::ConfigTable& table, const common::TableBinding<LadderStep>& binding,
                  const std::vector<LadderStep>& rows, const char* count_field, common::CheckReport& report);
// Lantern shop prices whole numbers from 1.
void check_lantern_shop(const common::ConfigTable& table, const std::vector<ShopGoods>& rows,
                        common::CheckReport& report);

// Every check above over the shipped tables.
void check_prize_tables(common::CheckContext& context, common::CheckReport& report);

}  // namespace court::modules::prize_draws
