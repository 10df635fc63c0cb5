// The score games' data rules: figure levels, score levels, rankings, lanterns, pet
// stars, the extra game's price and shops.
#include "modules/prize_draws/score_rules.h"

#include <algorithm>
#include <limits>

namespace court::modules::prize_draws {

// ---- Figure board ------------------------------------------------------------------------

std::optional<FigureGain> figure_reached(const std::vector<GiftLevelRow>& levels, int32_t level, bool first_of_level) {
  // The first row whose `lev` matches decides; the rows need no order, and a level without one
  // falls through to nullopt.
  for (const GiftLevelRow& r : levels) {
    if (r.lev != level) continue;
    FigureGain g;
    g.points = r.point;
    // Points are paid each time the level is reached, the unlock reward only on the first;
    // otherwise `reward` stays empty.
    if (first_of_level) g.reward = r.reward;
    return g;
  }
  return std::nullopt;
}

// With the top at 10, a level 9 figure may still merge and a 10 may not; zero and negative levels
// are refused in both checks.
bool can_merge(int32_t level) { return level >= 1 && level < kTopFigureLevel; }
bool can_raise(int32_t level) { return level >= 1 && level < kRaiseBelowLevel; }

// ---- Score levels ------------------------------------------------------------------------------

std::vector<size_t> score_levels_reached(const std::vector<ScoreLevelRow>& rows, int64_t score) {
  std::vector<size_t> out;
  for (size_t i = 0; i < rows.size(); ++i) {
    // Each row is tested on its own, so the sheet need not be sorted by `point`; a score equal to
    // the point counts as reached.
    if (score >= rows[i].point) out.push_back(i);
  }
  return out;
}

int32_t score_level(const std::vector<ScoreLevelRow>& rows, int64_t score) {
  int32_t lev = 0;
  for (const ScoreLevelRow& r : rows) {
    // Taking the maximum keeps the answer independent of row order.
    if (score >= r.point) lev = std::max(lev, r.lev);
  }
  return lev;
}

std::optional<int32_t> next_level_point(const std::vector<ScoreLevelRow>& rows, int64_t score) {
  std::optional<int32_t> next;
  for (const ScoreLevelRow& r : rows) {
    // The comparison is strict, so a score exactly on a row's point looks past it: points 100,
    // 300, 200 and score 100 give 200.
    if (r.point > score && (!next || r.point < *next)) next = r.point;
  }
  return next;
}

// ---- Rankings ---------------------------------------------------------------------------------------

std::vector<common::RankRow> place_sheet(const std::vector<PlaceRankRow>& rows, int32_t type) {
  std::vector<common::RankRow> out;
  for (const PlaceRankRow& r : rows) {
    if (r.type != type) continue;
    // A single place becomes a band that starts and ends on it, so `settle` and `places_met` can
    // take either kind of sheet.
    out.push_back(common::RankRow{common::PlaceBand{r.rank, r.rank}, r.reward, r.limit});
  }
  return out;
}

std::vector<common::RankRow> gift_sheet(const std::vector<GiftRankRow>& rows, int32_t type) {
  std::vector<common::RankRow> out;
  for (const GiftRankRow& r : rows) {
    if (r.type != type) continue;
    // The reward is copied before the title is appended, which leaves the table row unchanged.
    std::vector<common::ItemCount> pay = r.rank_reward;
    pay.insert(pay.end(), r.title.begin(), r.title.end());
    out.push_back(common::RankRow{r.rank, std::move(pay), r.limit});
  }
  return out;
}

std::vector<common::RankPlace> settle(const std::vector<common::RankRow>& sheet,
                                      std::vector<common::RankEntrant> entrants) {
  // The minimums are built with the same arguments as in `places_met`; change both together or the
  // two will disagree on what a place needs.
  return common::rank_entrants(std::move(entrants), common::place_minimums(sheet, false));
}

std::vector<int32_t> places_met(const std::vector<common::RankRow>& sheet, int64_t score) {
  const std::vector<int64_t> minimums = common::place_minimums(sheet, false);
  std::vector<int32_t> out;
  for (size_t i = 0; i < minimums.size(); ++i) {
    // A place no band lists stays empty; place_minimums gives it no row to meet.
    if (!common::rank_row_of(sheet, static_cast<int32_t>(i + 1), false)) continue;
    // Index i stands for place i + 1, hence the shift here and in the row lookup.
    if (score >= minimums[i]) out.push_back(static_cast<int32_t>(i + 1));
  }
  return out;
}

std::vector<common::ItemCount> gift_place_pay(const std::vector<GiftRankRow>& rows, int32_t type, int32_t place) {
  for (const GiftRankRow& r : rows) {
    if (r.type != type || !r.rank.holds(place)) continue;
    // The pay is put together as in `gift_sheet`, reward first and then title, so a change to one
    // belongs in the other.
    std::vector<common::ItemCount> pay = r.rank_reward;
    pay.insert(pay.end(), r.title.begin(), r.title.end());
    return pay;
  }
  return {};
}

// ---- Lanterns ---------------------------------------------------------------------------------------

namespace {
std::vector<common::ItemCount> times(const std::vector<common::ItemCount>& items, int64_t n) {
  std::vector<common::ItemCount> out;
  for (const common::ItemCount& i : items) {
    // The product is taken in 64 bits and then capped at the int32 maximum: 2,000,000 times 2,000
    // gives 2,147,483,647 instead of overflowing.
    const int64_t c = static_cast<int64_t>(i.count) * n;
    out.push_back({i.item_id, static_cast<int32_t>(std::min<int64_t>(c, std::numeric_limits<int32_t>::max()))});
  }
  return out;
}
}  // namespace

Result<LanternLight> light_lanterns(const std::vector<LanternKindRow>& kinds, int32_t kind, int32_t count) {
  // The lower bound is tested first, so a negative kind never reaches the unsigned cast.
  if (kind < 1 || static_cast<size_t>(kind) > kinds.size()) {
    return Error("no lantern kind " + std::to_string(kind) + " (1 to " + std::to_string(kinds.size()) + ")");
  }
  if (count < 1) return Error("a lantern count must be 1 or more");
  // Kinds are found by position, not by an id in the row: kind 3 reads index 2, so reordering the
  // table changes what a kind means.
  const LanternKindRow& k = kinds[static_cast<size_t>(kind - 1)];
  // Points are multiplied in 64 bits and not capped, unlike the item counts from `times`.
  return LanternLight{times(k.cost, count), static_cast<int64_t>(k.integral) * count, times(k.rewards, count)};
}

// ---- Pet match --------------------------------------------------------------------------------------

const PetsStarRow* pets_stars(const std::vector<PetsStarRow>& rows, int64_t score) {
  const PetsStarRow* best = nullptr;
  for (const PetsStarRow& r : rows) {
    // Rows may come in any order, and on equal points the earlier one stays. The result points
    // into `rows`, so it must not outlive that vector.
    if (score >= r.point && (!best || r.point > best->point)) best = &r;
  }
  return best;
}

std::optional<int32_t> extra_game_price(const std::vector<PetsVipRow>& rows, int32_t bought) {
  for (const PetsVipRow& r : rows) {
    // `num` must match exactly; a gap in the table refuses the purchase just as running past its
    // end does.
    if (r.num == bought) return r.frequency;
  }
  return std::nullopt;
}

// ---- Shops -----------------------------------------------------------------------------------------------

std::optional<int32_t> purchases_left(const ShopGoods& goods, int32_t bought) {
  // Nullopt here means no limit, while 0 means sold out; callers must keep the two apart.
  if (goods.lim_num >= common::kUnlimitedPurchases) return std::nullopt;
  return std::max(0, goods.lim_num - bought);
}

std::optional<Purchase> shop_purchase(const ShopGoods& goods, int32_t bought, int32_t count) {
  if (count < 1) return std::nullopt;
  // The check is asked about the last unit of the order: with 3 bought and a count of 2 it passes
  // 4. Widening first keeps a large count from overflowing the sum.
  if (!common::purchase_allowed(goods.lim_num, static_cast<int64_t>(bought) + count - 1)) return std::nullopt;
  Purchase p;
  p.spend = times(goods.cost, count);
  // The price is cut to a whole number before multiplying, so 2.5 points for 4 goods costs 8, not
  // 10. Goods without a points price leave `points` at 0.
  if (goods.points) p.points = goods.points->to_integer(Rounding::toward_zero) * count;
  p.grant = times(goods.reward, count);
  return p;
}

const ShopGoods* goods_of(const std::vector<ShopGoods>& shop, int32_t id) {
  for (const ShopGoods& g : shop) {
    if (g.id == id) return &g;
  }
  return nullptr;
}

}  // namespace court::modules::prize_draws
