// The score games' data rules as plain functions: what a figure level pays, score
// levels on two tracks, rankings by place or band (the palace draw's too), lanterns,
// pet stars and tokens, shops and the extra pet game's price. The games' boards and
// moves are not here; the local service decides with these same functions.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "base/result.h"
#include "common/operate_sheets.h"
#include "modules/prize_draws/prize_draws_cfg.h"

namespace court::modules::prize_draws {

// ---- Figure board: levels --------------------------------------------------------------

inline constexpr int32_t kTopFigureLevel = 10;
// The prop that raises a figure works only below this level.
inline constexpr int32_t kRaiseBelowLevel = 7;
inline constexpr int32_t kSwapProp = 90866;
inline constexpr int32_t kClearProp = 90867;
inline constexpr int32_t kRaiseProp = 90868;
inline constexpr int32_t kStaminaProp = 90869;
inline constexpr int32_t kStaminaPropGain = 25;

// What a figure reaching `level` pays: the level's `point` (L - 1), and its unlock
// `reward` when it is the run's first figure of that level. Nullopt for a level
// without a row (1, or above the top).
struct FigureGain {
  int32_t points = 0;
  std::vector<common::ItemCount> reward;
};
std::optional<FigureGain> figure_reached(const std::vector<GiftLevelRow>& levels, int32_t level, bool first_of_level);
// Whether a figure of `level` may merge or be raised one level.
bool can_merge(int32_t level);  // below the top
bool can_raise(int32_t level);  // below 7

// ---- Score levels and targets -----------------------------------------------------------

// The score levels `score` reaches, as indexes in sheet order.
std::vector<size_t> score_levels_reached(const std::vector<ScoreLevelRow>& rows, int64_t score);
// The highest level reached (its `lev`), 0 below the first.
int32_t score_level(const std::vector<ScoreLevelRow>& rows, int64_t score);
// The score the next level needs, or nullopt at the last.
std::optional<int32_t> next_level_point(const std::vector<ScoreLevelRow>& rows, int64_t score);

// ---- Rankings -----------------------------------------------------------------------------

// A ranking's sheet as the frame's rank rows: one place per row (palace, lantern,
// pets of `type`), or by band (gift ranking `type`).
std::vector<common::RankRow> place_sheet(const std::vector<PlaceRankRow>& rows, int32_t type = 0);
std::vector<common::RankRow> gift_sheet(const std::vector<GiftRankRow>& rows, int32_t type);

// Settles a ranking over a sheet's places by the frame's ranking function (ties to
// the earlier, minimums, the unplaced).
std::vector<common::RankPlace> settle(const std::vector<common::RankRow>& sheet,
                                      std::vector<common::RankEntrant> entrants);

// The places whose minimum `score` meets, in place order (the places a score could
// hold, whatever others score).
std::vector<int32_t> places_met(const std::vector<common::RankRow>& sheet, int64_t score);

// What place p pays in a gift ranking: its band's reward, and its title where the row
// has one (ranking 2, places 1-3). Empty when no band holds p.
std::vector<common::ItemCount> gift_place_pay(const std::vector<GiftRankRow>& rows, int32_t type, int32_t place);

// ---- Lanterns ----------------------------------------------------------------------------

// Lighting `count` lanterns of `kind` (the row's place, from 1): what is spent, the
// points gained and what is granted. An error for an unknown kind or a count below 1.
struct LanternLight {
  std::vector<common::ItemCount> spend;
  int64_t points = 0;
  std::vector<common::ItemCount> grant;
};
Result<LanternLight> light_lanterns(const std::vector<LanternKindRow>& kinds, int32_t kind, int32_t count);

// ---- Pet match ------------------------------------------------------------------------------

// The highest star row a game's score reaches, or null below the first (no star, no
// token). Its `reward` is the tokens granted: the highest row's only.
const PetsStarRow* pets_stars(const std::vector<PetsStarRow>& rows, int64_t score);

// The `gold` price of the next extra game after `bought` purchases this service day:
// the row whose `num` is `bought`; nullopt past the last row (refused).
std::optional<int32_t> extra_game_price(const std::vector<PetsVipRow>& rows, int32_t bought);

// ---- Shops -------------------------------------------------------------------------------------

// Buying `count` of goods after `bought` this run: refused past `lim_num` (999999
// none). The lantern shop's price is in points (`points`), the others' in items.
struct Purchase {
  std::vector<common::ItemCount> spend;  // items (count times the cost)
  int64_t points = 0;                    // lantern points (count times the cost)
  std::vector<common::ItemCount> grant;
};
// Nullopt when the limit refuses it, or `count` is below 1.
std::optional<Purchase> shop_purchase(const ShopGoods& goods, int32_t bought, int32_t count);
// Purchases left, or nullopt without a practical limit.
std::optional<int32_t> purchases_left(const ShopGoods& goods, int32_t bought);
// A goods by id, or null.
const ShopGoods* goods_of(const std::vector<ShopGoods>& shop, int32_t id);

}  // namespace court::modules::prize_draws
