// The prize draws' and score games' tables as typed records, and the four notations
// their cells are written in (weighted prizes, tier labels, banded amounts, rank bands).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/decimal.h"
#include "base/result.h"
#include "common/notation.h"
#include "common/operate_sheets.h"
#include "common/table_binding.h"

namespace court::common {
class DataManager;
}

namespace court::modules::prize_draws {

// Sub-activity types of the frame's tabs. None is numbered by a table: ours, after
// the frame's own 101-104.
inline constexpr int32_t kNationalTreasure = 105;
inline constexpr int32_t kOptionalDraw = 106;
inline constexpr int32_t kPalaceTreasure = 107;
inline constexpr int32_t kWish = 108;
inline constexpr int32_t kSmashEgg = 109;
inline constexpr int32_t kGiftBox = 110;
inline constexpr int32_t kLantern = 111;
inline constexpr int32_t kPetsMatch = 112;

// ---- Notations ------------------------------------------------------------------
// Errors carry the 1-based column within the text (the binding moves them to the
// cell). The empty string is the empty list (or nullopt).

// Weighted prizes {itemId,count,weight,flag}: count and weight above 0, flag 0 or 1,
// in written order. Not an item list: a tier may hold more than twelve groups and an
// item may stand twice (the checks decide what a table allows).
struct WeightedPrize {
  int32_t item_id = 0;
  int32_t count = 0;
  int32_t weight = 0;
  int32_t flag = 0;
  friend bool operator==(const WeightedPrize&, const WeightedPrize&) = default;
};
Result<std::vector<WeightedPrize>> read_weighted_prizes(std::string_view text);

// Tier label "quality:name:rule": a whole quality from 1, a name and a rule, neither
// empty nor holding a colon.
struct TierLabel {
  int32_t quality = 0;
  std::string name;
  std::string rule;
  friend bool operator==(const TierLabel&, const TierLabel&) = default;
};
Result<std::optional<TierLabel>> read_tier_label(std::string_view text);

// Banded amount {item,[{min,max,weight,flag},...]}: an item id and at least one band,
// each min <= max, weight above 0, flag 0 or 1. Whether the bands join and weigh 100
// is a check of the egg table (it names the row).
struct AmountBand {
  int32_t min = 0;
  int32_t max = 0;
  int32_t weight = 0;
  int32_t flag = 0;
  friend bool operator==(const AmountBand&, const AmountBand&) = default;
};
struct BandedAmount {
  int32_t item_id = 0;
  std::vector<AmountBand> bands;
  friend bool operator==(const BandedAmount&, const BandedAmount&) = default;
};
Result<std::optional<BandedAmount>> read_banded_amount(std::string_view text);

// Rank band "a,b": two places from 1, a <= b ("1,1" a single place).
Result<common::PlaceBand> read_rank_band(std::string_view text);

// ---- Records ----------------------------------------------------------------------

// A draw price by kind: type 1 one draw, 2 ten draws (national and palace).
struct DrawCostRow {
  int32_t type = 0;
  std::vector<common::ItemCount> cost;
  int line = 0;
};
inline constexpr int32_t kOneDraw = 1;
inline constexpr int32_t kTenDraws = 2;

struct NationalPrizeRow {
  int32_t type = 0;  // 1 an item, 2 `gold`
  int32_t id = 0;
  std::vector<WeightedPrize> rewards;  // one group
  int32_t lim = 0;                     // wins a role may have; 9999 without limit
  int line = 0;
};

// A threshold ladder row on a count: `num` (or `value`, `target`, `point`) and its
// reward, whatever the table calls the two.
struct LadderStep {
  int32_t num = 0;
  std::vector<common::ItemCount> reward;
  int line = 0;
};

// A prize tier of the picked pools: the self-chosen draw's (type 0, no label) and
// the palace's (type 1 fixed once picked, 2 re-pickable).
struct PrizeTier {
  int32_t type = 0;
  int32_t quality = 0;
  int32_t num = 0;
  std::vector<WeightedPrize> rewards;
  std::optional<TierLabel> label;
  int line = 0;
};
inline constexpr int32_t kFixedTier = 1;
inline constexpr int32_t kRepickableTier = 2;

struct OptionalDrawRow {
  int32_t draw_num = 0;
  int32_t gold_cost = 0;
  int32_t silver_cost = 0;
  std::vector<common::ItemCount> target_reward;
  int line = 0;
};

// A rank sheet row with one place and a minimum (palace, lantern, pets).
struct PlaceRankRow {
  int32_t type = 0;  // pets: ranking 1 or 2; 0 where the table has one ranking
  int32_t rank = 0;
  std::vector<common::ItemCount> reward;
  int32_t limit = 0;
  int line = 0;
};

struct WishRow {
  int32_t id = 0;
  std::vector<common::ItemCount> reward;
  int32_t lim_num = 0;
  int32_t max_num = 0;
  int32_t min_num = 0;
  int32_t anno_num = 0;
  int32_t item_id = 0;
  std::vector<common::ItemCount> gain;
  int line = 0;
};

// A shop sheet's goods; `cost` an item list (the lantern shop's a number string,
// read into `points`).
struct ShopGoods {
  int32_t id = 0;
  std::vector<common::ItemCount> reward;
  int32_t lim_num = 0;
  std::vector<common::ItemCount> cost;
  std::optional<Decimal> points;
  int line = 0;
};

struct EggRow {
  int32_t egg_id = 0;
  int32_t egg_type = 0;
  int32_t ham_type = 0;
  std::vector<common::ItemCount> cost;
  std::optional<BandedAmount> reward_range;
  std::optional<common::MinMax> range;
  int line = 0;
};

struct HammerRow {
  int32_t ham_type = 0;
  int32_t ham_lim = 0;
  int32_t crti_num = 0;  // spelt so in the table; 9999 never
  std::vector<common::ItemCount> crti_reward;
  int line = 0;
};

// act_sub_egg_act_reward: `reward` is the number string "1", which names no goods.
struct EggLadderRow {
  int32_t value = 0;
  std::optional<Decimal> reward;
  int line = 0;
};

struct GiftLevelRow {
  int32_t lev = 0;
  std::string gift;
  int32_t type = 0;
  std::string desc;
  int32_t point = 0;
  std::vector<common::ItemCount> reward;
  int line = 0;
};

// A prop of a game (figure board and pet match): its effect text and `use`, the most
// times one game may use it.
struct PropRow {
  int32_t item = 0;
  std::string effect;
  int32_t use = 0;
  int line = 0;
};

// A score level on two tracks (the pets' has no special track).
struct ScoreLevelRow {
  int32_t lev = 0;
  std::vector<common::ItemCount> normal;
  std::vector<common::ItemCount> special;
  int32_t point = 0;
  int line = 0;
};

struct GiftRankRow {
  int32_t type = 0;
  int32_t gears = 0;
  common::PlaceBand rank;
  std::vector<common::ItemCount> rank_reward;
  std::vector<common::ItemCount> title;
  int32_t limit = 0;
  int line = 0;
};

struct LanternKindRow {
  std::vector<common::ItemCount> cost;
  int32_t integral = 0;
  std::vector<common::ItemCount> rewards;
  int line = 0;
};

struct PetsStarRow {
  int32_t point = 0;
  int32_t star = 0;
  std::vector<common::ItemCount> reward;
  int line = 0;
};

struct PetsVipRow {
  int32_t num = 0;
  int32_t frequency = 0;
  int line = 0;
};

// ---- Bindings (one per table, in each table's field order) --------------------------

const common::TableBinding<DrawCostRow>& national_cost_binding();
const common::TableBinding<NationalPrizeRow>& national_reward_binding();
const common::TableBinding<LadderStep>& national_rank_binding();
const common::TableBinding<PrizeTier>& optional_reward_binding();
const common::TableBinding<OptionalDrawRow>& optional_draw_binding();
const common::TableBinding<DrawCostRow>& palace_cost_binding();
const common::TableBinding<PrizeTier>& palace_reward_binding();
const common::TableBinding<LadderStep>& palace_target_binding();
const common::TableBinding<PlaceRankRow>& palace_rank_binding();
const common::TableBinding<WishRow>& wish_reward_binding();
const common::TableBinding<ShopGoods>& wish_shop_binding();
const common::TableBinding<EggRow>& smash_egg_binding();
const common::TableBinding<HammerRow>& hammer_binding();
const common::TableBinding<EggLadderRow>& egg_ladder_binding();
const common::TableBinding<GiftLevelRow>& gift_box_binding();
const common::TableBinding<PropRow>& gift_item_binding();
const common::TableBinding<ScoreLevelRow>& gift_reward_binding();
const common::TableBinding<LadderStep>& gift_target_binding();
const common::TableBinding<GiftRankRow>& gift_rank_binding();
const common::TableBinding<LanternKindRow>& lantern_integral_binding();
const common::TableBinding<LadderStep>& lantern_target_binding();
const common::TableBinding<PlaceRankRow>& lantern_rank_binding();
const common::TableBinding<ShopGoods>& lantern_shop_binding();
const common::TableBinding<PropRow>& pets_item_binding();
const common::TableBinding<PetsStarRow>& pets_star_binding();
const common::TableBinding<ScoreLevelRow>& pets_reward_binding();
const common::TableBinding<PlaceRankRow>& pets_rank_binding();
const common::TableBinding<ShopGoods>& pets_park_binding();
const common::TableBinding<PetsVipRow>& petsvip_buy_binding();

// ---- All of it, read once ------------------------------------------------------------

struct PrizeDrawsCfg {
  std::vector<DrawCostRow> national_cost;
  std::vector<NationalPrizeRow> national_reward;
  std::vector<LadderStep> national_rank;
  std::vector<PrizeTier> optional_reward;
  std::vector<OptionalDrawRow> optional_draw;
  std::vector<DrawCostRow> palace_cost;
  std::vector<PrizeTier> palace_reward;
  std::vector<LadderStep> palace_target;
  std::vector<PlaceRankRow> palace_rank;
  std::vector<WishRow> wish_reward;
  std::vector<ShopGoods> wish_shop;
  std::vector<EggRow> smash_egg;
  std::vector<HammerRow> hammer;
  std::vector<EggLadderRow> egg_ladder;
  std::vector<GiftLevelRow> gift_box;
  std::vector<PropRow> gift_item;
  std::vector<ScoreLevelRow> gift_reward;
  std::vector<LadderStep> gift_target;
  std::vector<GiftRankRow> gift_rank;
  std::vector<LanternKindRow> lantern_integral;
  std::vector<LadderStep> lantern_target;
  std::vector<PlaceRankRow> lantern_rank;
  std::vector<ShopGoods> lantern_shop;
  std::vector<PropRow> pets_item;
  std::vector<PetsStarRow> pets_star;
  std::vector<ScoreLevelRow> pets_reward;
  std::vector<PlaceRankRow> pets_rank;
  std::vector<ShopGoods> pets_park;
  std::vector<PetsVipRow> petsvip_buy;

  // Every table through its binding; the first that fails is the error.
  static Result<PrizeDrawsCfg> load(common::DataManager& data);

  // Lookups by the id a request names; null when there is none.
  const DrawCostRow* draw_cost(int32_t sub_type, int32_t kind) const;  // kNationalTreasure or kPalaceTreasure
  const WishRow* wish(int32_t id) const;
  const EggRow* egg(int32_t egg_id) const;
  const HammerRow* hammer_of(int32_t ham_type) const;
  const PropRow* gift_prop(int32_t item) const;
  const PropRow* pets_prop(int32_t item) const;
  // A shop by its table name ("act_sub_wish_shop", "act_sub_lantern_shop",
  // "act_sub_pets_park"), or null.
  const std::vector<ShopGoods>* shop(std::string_view table) const;
};

}  // namespace court::modules::prize_draws
