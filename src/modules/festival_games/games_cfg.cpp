// The four activities' notations, bindings and the load of all their tables.
#include "modules/festival_games/games_cfg.h"

#include <limits>
#include <utility>

#include "base/utf8.h"
#include "common/data_check.h"
#include "common/table_read.h"
#include "modules/festival_games/games_check.h"

namespace court::modules::festival_games {

using common::CellForm;
using common::NotationValue;

namespace {

// Reads the cell notations of the activity tables, binds each table to its row type, and loads
// them all into one GamesTables. Each table passes through read_checked, which parses it with its
// binding and then runs a check over the rows. The milestone table is loaded last because its
// check needs the mountain height from the climb base table. Results reach the caller only after
// every table has passed, so a failed load leaves the output as it was.
constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();

Error fail_at(int column, std::string msg) { return Error(std::move(msg), SourcePos{"", 1, column}); }

// Both bounds are inclusive. `most` must fit in int32, since the value is cast down once it is in
// range. `what` opens the message, as in "a count must be a whole number".
Result<int32_t> whole(const NotationValue& v, const char* what, int64_t least, int64_t most) {
  if (!v.is_integer()) return fail_at(v.column, std::string(what) + " must be a whole number");
  if (v.integer < least || v.integer > most) {
    return fail_at(v.column, std::string(what) + " must be " + std::to_string(least) + " to " + std::to_string(most));
  }
  return static_cast<int32_t>(v.integer);
}

// A label must be exactly this head, the digits and the tail, with no spaces between.
constexpr std::string_view kCakeLabelHead = "蛋糕重量";
constexpr std::string_view kCakeLabelTail = "克";

}  // namespace

// ---- Notations ----------------------------------------------------------------------

Result<std::vector<WeightedItem>> read_weighted_items(std::string_view text) {
  auto n = common::read_notation(text);
  if (!n.ok()) return n.error();
  std::vector<WeightedItem> out;
  int64_t total = 0;
  for (const NotationValue& g : *n) {
    // The group test comes first, so `items` is examined only on a group. Exactly three entries
    // are required, which makes the indexing below valid.
    if (!g.is_group() || g.items.size() != 3) return fail_at(g.column, "expected groups {itemId,count,weight}");
    auto item = whole(g.items[0], "an item id", 1, kInt32Max);
    if (!item.ok()) return item.error();
    auto count = whole(g.items[1], "a count", 1, kInt32Max);
    if (!count.ok()) return count.error();
    auto weight = whole(g.items[2], "a weight", 1, kWeightTotal);
    if (!weight.ok()) return weight.error();
    // Summed in 64 bits, so a long list of weights does not overflow before the total is compared.
    total += *weight;
    out.push_back({*item, *count, *weight});
  }
  // An empty list is accepted without a total. A wrong sum belongs to the whole cell rather than
  // to one group, so it is reported at column 1.
  if (!out.empty() && total != kWeightTotal) {
    return fail_at(1, "the weights sum to " + std::to_string(total) + ", not " + std::to_string(kWeightTotal));
  }
  return out;
}

Result<CakeLabel> read_cake_label(std::string_view text) {
  // The head is four characters but twelve bytes: columns count characters, while the substr calls
  // count bytes. In "蛋糕重量250克" the digits start at column 5 and the tail is at column 8.
  const int head_chars = static_cast<int>(utf8::length(kCakeLabelHead));
  if (text.substr(0, kCakeLabelHead.size()) != kCakeLabelHead) {
    return fail_at(1, "a cake label reads \"蛋糕重量N克\"");
  }
  std::string_view rest = text.substr(kCakeLabelHead.size());
  size_t digits = 0;
  while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
  const int digits_at = head_chars + 1;
  // At most nine digits are taken, and 999999999 fits in int32, so the conversion below cannot
  // overflow. A lone "0" gets past this test and is refused after conversion.
  if (digits == 0 || (digits > 1 && rest[0] == '0') || digits > 9) {
    return fail_at(digits_at, "the weight must be a whole number of grams from 1, without a leading zero");
  }
  // Compares everything after the digits, so a missing tail and extra text behind it both fail
  // here, at the column following the last digit.
  if (rest.substr(digits) != kCakeLabelTail) {
    return fail_at(digits_at + static_cast<int>(digits), "the weight ends in \"克\" and the label with it");
  }
  int64_t grams = 0;
  for (size_t i = 0; i < digits; ++i) grams = grams * 10 + (rest[i] - '0');
  if (grams < 1) return fail_at(digits_at, "the weight must be a whole number of grams from 1, without a leading zero");
  return CakeLabel{std::string(text), static_cast<int32_t>(grams)};
}

// ---- Bindings -----------------------------------------------------------------------

namespace {

// Two tables share the LadderStep shape and differ in table name and threshold column, "value" for
// active rewards and "num" for cake progress. Both thresholds land in the same field, so later
// code can treat the ladders alike.
common::TableBinding<LadderStep> ladder(const char* table, const char* threshold) {
  common::TableBinding<LadderStep> b(table);
  b.field<CellForm::integer>(threshold, &LadderStep::threshold)
      .field<CellForm::item_list>("reward", &LadderStep::reward)
      .line(&LadderStep::line);
  return b;
}

}  // namespace

const common::TableBinding<LadderStep>& active_reward_binding() {
  // Built on the first call and kept for the rest of the program, so the returned reference stays
  // valid and later calls reuse it.
  static const auto kBinding = ladder("festival_act_active_reward", "value");
  return kBinding;
}

const common::TableBinding<CakeOrder>& cake_making_binding() {
  static const auto kBinding = [] {
    common::TableBinding<CakeOrder> b("festival_act_cake_making");
    b.field<CellForm::integer>("id", &CakeOrder::id)
        .field<CellForm::item_list>("task_need", &CakeOrder::task_need)
        .field("desc", "cake label", &read_cake_label, &CakeOrder::label)
        .field<CellForm::item_list>("task_reward", &CakeOrder::task_reward)
        .line(&CakeOrder::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<LadderStep>& cake_prog_binding() {
  static const auto kBinding = ladder("festival_act_cake_prog", "num");
  return kBinding;
}

const common::TableBinding<PlaceRow>& cake_rank_binding() {
  static const auto kBinding = [] {
    common::TableBinding<PlaceRow> b("festival_act_cake_rank");
    b.field<CellForm::integer>("type", &PlaceRow::type)
        .field<CellForm::integer>("rank", &PlaceRow::rank)
        .field<CellForm::item_list>("reward", &PlaceRow::reward)
        .field<CellForm::integer>("limit", &PlaceRow::limit)
        .line(&PlaceRow::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<CardPriceRow>& card_price_binding() {
  static const auto kBinding = [] {
    common::TableBinding<CardPriceRow> b("festival_act_card");
    b.field<CellForm::integer>("open_card", &CardPriceRow::open_card)
        .field<CellForm::item_list>("gold", &CardPriceRow::gold)
        .field<CellForm::item_list>("coupon", &CardPriceRow::coupon)
        .line(&CardPriceRow::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<CardBoardRow>& card_pool_binding() {
  static const auto kBinding = [] {
    common::TableBinding<CardBoardRow> b("festival_act_card_pool");
    // best_item goes through read_weighted_items, so the weight total is tested as part of reading
    // the cell, ahead of check_card_pool.
    b.field<CellForm::integer>("day", &CardBoardRow::day)
        .field<CellForm::integer>("id", &CardBoardRow::id)
        .field("best_item", "weighted item list", &read_weighted_items, &CardBoardRow::best_item)
        .field<CellForm::integer>("show", &CardBoardRow::show)
        .line(&CardBoardRow::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<CardResetRow>& card_reset_binding() {
  static const auto kBinding = [] {
    common::TableBinding<CardResetRow> b("festival_act_card_reset");
    b.field<CellForm::integer>("time", &CardResetRow::time)
        .field<CellForm::integer>("price", &CardResetRow::price)
        .line(&CardResetRow::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<ClimbBaseRow>& climb_base_binding() {
  static const auto kBinding = [] {
    common::TableBinding<ClimbBaseRow> b("festival_act_climb_base");
    b.field<CellForm::integer>("hight", &ClimbBaseRow::hight).line(&ClimbBaseRow::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<ClimbItemRow>& climb_property_binding() {
  static const auto kBinding = [] {
    common::TableBinding<ClimbItemRow> b("festival_act_climb_property");
    b.field<CellForm::integer>("id", &ClimbItemRow::id)
        .field<CellForm::integer>("type", &ClimbItemRow::type)
        .field<CellForm::integer>("effect", &ClimbItemRow::effect)
        .field<CellForm::integer>("time", &ClimbItemRow::time)
        .line(&ClimbItemRow::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<PlaceRow>& climb_rank_binding() {
  static const auto kBinding = [] {
    common::TableBinding<PlaceRow> b("festival_act_climb_rank");
    // Fills the same PlaceRow as the cake ranking, but this binding has no type column, so `type`
    // keeps its initial value.
    b.field<CellForm::integer>("rank", &PlaceRow::rank)
        .field<CellForm::item_list>("reward", &PlaceRow::reward)
        .field<CellForm::integer>("limit", &PlaceRow::limit)
        .line(&PlaceRow::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<ClimbMilestoneRow>& climb_reward_binding() {
  static const auto kBinding = [] {
    common::TableBinding<ClimbMilestoneRow> b("festival_act_climb_reward");
    b.field<CellForm::markup>("desc", &ClimbMilestoneRow::desc)
        .field<CellForm::integer>("num", &ClimbMilestoneRow::num)
        .field<CellForm::item_list>("reward", &ClimbMilestoneRow::reward)
        .line(&ClimbMilestoneRow::line);
    return b;
  }();
  return kBinding;
}

// ---- Loading ------------------------------------------------------------------------

namespace {

// Reads one table into `out` and runs its check over it; the first fault is the load's.
template <class R, class Check>
Status read_checked(common::DataManager& data, const common::TableBinding<R>& binding, std::vector<R>& out,
                    Check check) {
  // Rows are collected locally and moved into `out` only after the check passes, so a failed read
  // or check leaves `out` unchanged.
  std::vector<R> rows;
  auto table = common::read_bound_table(data, binding, rows);
  if (!table.ok()) return table.error();
  common::CheckReport report;
  check(**table, rows, report);
  // The check may report several faults, but only the first is passed on.
  if (!report.ok()) return report.errors().front();
  out = std::move(rows);
  return {};
}

}  // namespace

Status load_games_tables(common::DataManager& data, GamesTables& out) {
  using T = const common::ConfigTable&;
  using common::CheckReport;
  // Filled step by step and moved to `out` at the very end, so the caller does not see a
  // half-loaded set.
  GamesTables t;
  // Kept apart from `t` because only the height is taken from it.
  std::vector<ClimbBaseRow> base;
  // The braces evaluate left to right and run every read, even after one has failed; the loop
  // below then returns the first failure in this order. The lambdas supply what the shared ladder
  // and place checks need besides the rows: the binding and, for ladders, the threshold column.
  const Status steps[] = {
      read_checked(data, active_reward_binding(), t.active_reward,
                   [](T tb, const auto& r, CheckReport& rep) { check_ladder(tb, active_reward_binding(), r, "value", rep); }),
      read_checked(data, cake_making_binding(), t.cake_orders, check_cake_orders),
      read_checked(data, cake_prog_binding(), t.cake_prog,
                   [](T tb, const auto& r, CheckReport& rep) { check_ladder(tb, cake_prog_binding(), r, "num", rep); }),
      read_checked(data, cake_rank_binding(), t.cake_rank,
                   [](T tb, const auto& r, CheckReport& rep) { check_places(tb, cake_rank_binding(), r, rep); }),
      read_checked(data, card_price_binding(), t.card_prices, check_card_prices),
      read_checked(data, card_pool_binding(), t.card_boards, check_card_pool),
      read_checked(data, card_reset_binding(), t.card_resets, check_card_resets),
      read_checked(data, climb_base_binding(), base, check_climb_base),
      read_checked(data, climb_property_binding(), t.climb_items, check_climb_items),
      read_checked(data, climb_rank_binding(), t.climb_rank,
                   [](T tb, const auto& r, CheckReport& rep) { check_places(tb, climb_rank_binding(), r, rep); }),
  };
  for (const Status& st : steps) {
    if (!st.ok()) return st;
  }
  // Must stay after the loop: had the base read failed, `base` would be empty and front()
  // undefined.
  t.mountain = base.front().hight;  // the check holds exactly one row
  const int32_t mountain = t.mountain;
  // Not part of the array above, since its check takes the height, which is known only once the
  // base table has loaded. The lambda captures a plain copy of that number.
  if (auto st = read_checked(data, climb_reward_binding(), t.climb_milestones,
                             [mountain](T tb, const auto& r, CheckReport& rep) { check_climb_milestones(tb, r, mountain, rep); });
      !st.ok()) {
    return st;
  }
  out = std::move(t);
  return {};
}

// Wraps load_games_tables for callers that want a value: they get either the complete set or the
// error, not partly filled tables.
Result<GamesTables> GamesTables::load(common::DataManager& data) {
  GamesTables t;
  if (auto st = load_games_tables(data, t); !st.ok()) return st.error();
  return t;
}

}  // namespace court::modules::festival_games
