// The activity-point ladder's, cake making's, the card flip's and the climb's tables
// as typed records, and the two notations their cells are written in (weighted item
// lists and the cake's weight label).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "common/data_manager.h"
#include "common/notation.h"
#include "common/table_binding.h"

namespace court::modules::festival_games {

// Sub-activity types of the operations frame's tabs: no table numbers these
// activities, so they are ours (act_sub_tab holds their rows).
inline constexpr int32_t kActiveLadderType = 128;
inline constexpr int32_t kCakeType = 129;
inline constexpr int32_t kCardFlipType = 130;
inline constexpr int32_t kClimbType = 131;

// Goods the tables' rules name.
inline constexpr int32_t kCardGold = 10001;         // `gold`: what flips and resets cost
inline constexpr int32_t kCardCoupon = 51175;       // the flip's coupon
inline constexpr int32_t kFirstIngredient = 90917;  // the cake ingredients 90917-90921
inline constexpr int32_t kLastIngredient = 90921;
inline constexpr int32_t kClimbBadge = 90101;       // paid on every sixth milestone

// ---- Notations ------------------------------------------------------------------
// Errors carry the 1-based column within the text (the binding moves them to the
// cell).

// Weighted item list {itemId,count,weight}: every group a prize of its own (an item
// may stand twice, with two counts), item ids, counts and weights from 1, the weights
// summing to 10000. The empty string is the empty list.
struct WeightedItem {
  int32_t item_id = 0;
  int32_t count = 0;
  int32_t weight = 0;
  friend bool operator==(const WeightedItem&, const WeightedItem&) = default;
};
inline constexpr int32_t kWeightTotal = 10000;
Result<std::vector<WeightedItem>> read_weighted_items(std::string_view text);

// A cake order's label "蛋糕重量N克": the text as written and the weight N in grams
// (a whole number from 1, no leading zero). The weight is a label: no rule sums it
// from the ingredients.
struct CakeLabel {
  std::string text;
  int32_t grams = 0;
  friend bool operator==(const CakeLabel&, const CakeLabel&) = default;
};
Result<CakeLabel> read_cake_label(std::string_view text);

// ---- Records ----------------------------------------------------------------------

// A threshold ladder's row: the counted value to reach and what it pays once
// (festival_act_active_reward's `value`, festival_act_cake_prog's `num`).
struct LadderStep {
  int32_t threshold = 0;
  std::vector<common::ItemCount> reward;
  int line = 0;
};

struct CakeOrder {
  int32_t id = 0;
  std::vector<common::ItemCount> task_need;
  CakeLabel label;  // `desc`
  std::vector<common::ItemCount> task_reward;
  int line = 0;
};

// One place of a rank sheet with its minimum (cake and climb; `type` only in the cake
// sheet, where it drives nothing).
struct PlaceRow {
  int32_t type = 0;
  int32_t rank = 0;
  std::vector<common::ItemCount> reward;
  int32_t limit = 0;
  int line = 0;
};

// The price of the next flip with `open_card` cards already open.
struct CardPriceRow {
  int32_t open_card = 0;
  std::vector<common::ItemCount> gold;
  std::vector<common::ItemCount> coupon;
  int line = 0;
};

struct CardBoardRow {
  int32_t day = 0;
  int32_t id = 0;
  std::vector<WeightedItem> best_item;  // the six prizes, one under each card
  int32_t show = 0;                     // an NPC shown with the day's boards
  int line = 0;
};

struct CardResetRow {
  int32_t time = 0;  // the reset's number, from 1
  int32_t price = 0;
  int line = 0;
};

struct ClimbBaseRow {
  int32_t hight = 0;  // metres to a mountain (the column is spelt so)
  int line = 0;
};

struct ClimbItemRow {
  int32_t id = 0;
  int32_t type = 0;    // 1-3 climb at once, 4 a timed boost
  int32_t effect = 0;  // types 1-3: tens of thousands of metres; type 4: percent
  int32_t time = 0;    // seconds a type-4 boost holds
  int line = 0;
};
inline constexpr int32_t kBoostType = 4;

struct ClimbMilestoneRow {
  std::string desc;  // text markup
  int32_t num = 0;   // metres
  std::vector<common::ItemCount> reward;
  int line = 0;
};

const common::TableBinding<LadderStep>& active_reward_binding();
const common::TableBinding<CakeOrder>& cake_making_binding();
const common::TableBinding<LadderStep>& cake_prog_binding();
const common::TableBinding<PlaceRow>& cake_rank_binding();
const common::TableBinding<CardPriceRow>& card_price_binding();
const common::TableBinding<CardBoardRow>& card_pool_binding();
const common::TableBinding<CardResetRow>& card_reset_binding();
const common::TableBinding<ClimbBaseRow>& climb_base_binding();
const common::TableBinding<ClimbItemRow>& climb_property_binding();
const common::TableBinding<PlaceRow>& climb_rank_binding();
const common::TableBinding<ClimbMilestoneRow>& climb_reward_binding();

// Every table of the four activities, read and checked together: the rules assume
// what the checks hold (six prizes a board, places without gaps, one mountain's
// height), so a table that fails a check does not load.
struct GamesTables {
  std::vector<LadderStep> active_reward;
  std::vector<CakeOrder> cake_orders;
  std::vector<LadderStep> cake_prog;
  std::vector<PlaceRow> cake_rank;
  std::vector<CardPriceRow> card_prices;
  std::vector<CardBoardRow> card_boards;
  std::vector<CardResetRow> card_resets;
  int32_t mountain = 0;  // festival_act_climb_base's one `hight`
  std::vector<ClimbItemRow> climb_items;
  std::vector<PlaceRow> climb_rank;
  std::vector<ClimbMilestoneRow> climb_milestones;

  // load_games_tables as a value.
  static Result<GamesTables> load(common::DataManager& data);
};
// The first fault (a cell that does not read, or a check's) fails the whole load at
// its position and leaves `out` as it was.
Status load_games_tables(common::DataManager& data, GamesTables& out);

}  // namespace court::modules::festival_games
