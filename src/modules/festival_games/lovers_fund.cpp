// The lovers' fund's bindings, its purchase, targets and exchange.
#include "modules/festival_games/lovers_fund.h"

#include <limits>

namespace court::modules::festival_games {

using common::CellForm;

namespace {

// Goods counts are 32-bit: a purchase of more is refused, never wrapped.
constexpr int64_t kMostCount = std::numeric_limits<int32_t>::max();

}  // namespace

// Built on the first call and kept for the program's life, so the returned reference stays valid.
const common::TableBinding<CoupleMisc>& couple_misc_binding() {
  static const auto kBinding = [] {
    common::TableBinding<CoupleMisc> b("festival_act_couple_misc");
    b.field<CellForm::integer>("fund_cost", &CoupleMisc::fund_cost)
        .field<CellForm::integer>("charge", &CoupleMisc::charge)
        .field<CellForm::integer>("show_fund_cost", &CoupleMisc::show_fund_cost)
        .field<CellForm::integer>("show_top_rewards", &CoupleMisc::show_top_rewards)
        .line(&CoupleMisc::line);
    return b;
  }();
  return kBinding;
}

// Targets keep their sheet order once loaded; claims below address them by position.
const common::TableBinding<FundTarget>& couple_progress_binding() {
  static const auto kBinding = [] {
    common::TableBinding<FundTarget> b("festival_act_couple_progress_award");
    b.field<CellForm::integer>("target", &FundTarget::target)
        .field<CellForm::item_list>("target_rewards", &FundTarget::target_rewards)
        .line(&FundTarget::line);
    return b;
  }();
  return kBinding;
}

// `reward` and `cost` hold the goods for a single exchange; fund_exchange multiplies them.
const common::TableBinding<FundGoods>& couple_shop_binding() {
  static const auto kBinding = [] {
    common::TableBinding<FundGoods> b("festival_act_couple_exchange_shop");
    b.field<CellForm::integer>("id", &FundGoods::id)
        .field<CellForm::item_list>("reward", &FundGoods::reward)
        .field<CellForm::integer>("lim_num", &FundGoods::lim_num)
        .field<CellForm::item_list>("cost", &FundGoods::cost)
        .line(&FundGoods::line);
    return b;
  }();
  return kBinding;
}

// Decides without changing anything: the caller takes the returned cost and records the purchase.
// The order of tests sets the reason given, so a player who bought already hears that first, even
// when short of gold. Amounts equal to the charge or the cost are enough.
FundBuy fund_buy(const CoupleMisc& misc, int64_t topped_up_in_run, int64_t gold_held, bool bought) {
  if (bought) return {SmallRefusal::already_claimed, {}};
  if (topped_up_in_run < misc.charge) return {SmallRefusal::not_reached, {}};
  if (gold_held < misc.fund_cost) return {SmallRefusal::short_of_goods, {}};
  return {std::nullopt, {{kGoldItem, misc.fund_cost}}};
}

std::vector<size_t> fund_targets_reached(const std::vector<FundTarget>& targets, int64_t topped_up_in_run) {
  std::vector<size_t> out;
  for (size_t i = 0; i < targets.size(); ++i) {
    // Rows are numbered from 1, as fund_target_claim expects: targets 100, 300, 500 with 300
    // topped up give {1, 2}.
    if (topped_up_in_run >= targets[i].target) out.push_back(i + 1);
  }
  return out;
}

FundClaim fund_target_claim(const std::vector<FundTarget>& targets, size_t row, int64_t topped_up_in_run, bool holder,
                            bool claimed) {
  // Must come before the lookup below: row 0 would wrap around in row - 1.
  if (row < 1 || row > targets.size()) return {SmallRefusal::unknown_id, {}};
  if (!holder) return {SmallRefusal::not_owned, {}};
  if (claimed) return {SmallRefusal::already_claimed, {}};
  const FundTarget& t = targets[row - 1];
  if (topped_up_in_run < t.target) return {SmallRefusal::not_reached, {}};
  return {std::nullopt, t.target_rewards};
}

const FundGoods* fund_goods_of(const std::vector<FundGoods>& shop, int32_t id) {
  for (const FundGoods& g : shop) {
    if (g.id == id) return &g;
  }
  return nullptr;
}

FundExchange fund_exchange(const std::vector<FundGoods>& shop, int32_t id, int32_t times, int64_t bought,
                           int64_t tokens_held) {
  const FundGoods* goods = fund_goods_of(shop, id);
  // An unknown id outranks a bad count: a missing id with times 0 gives unknown_id, a known one
  // gives bad_request.
  if (!goods || times < 1) return {goods ? SmallRefusal::bad_request : SmallRefusal::unknown_id, {}, {}};
  // A limit at or above kUnlimitedPurchases means no cap. Otherwise earlier purchases count: limit
  // 5 with 3 bought allows 2 more, and 3 is at_cap.
  if (goods->lim_num < common::kUnlimitedPurchases && bought + times > goods->lim_num) {
    return {SmallRefusal::at_cap, {}, {}};
  }
  FundExchange out;
  for (const common::ItemCount& c : goods->cost) {
    // Widened before multiplying, so 2,000,000 times 2,000 gives 4,000,000,000 and is refused
    // instead of wrapping.
    const int64_t need = static_cast<int64_t>(c.count) * times;
    if (need > kMostCount) return {SmallRefusal::bad_request, {}, {}};
    // The fund token is the one accepted payment; a cost in another item is refused as
    // short_of_goods.
    if (c.item_id != kFundToken || tokens_held < need) return {SmallRefusal::short_of_goods, {}, {}};
    out.spend.push_back({c.item_id, static_cast<int32_t>(need)});
  }
  for (const common::ItemCount& r : goods->reward) {
    const int64_t got = static_cast<int64_t>(r.count) * times;
    // A refusal here returns a fresh result, so the spend list already filled is not handed out.
    if (got > kMostCount) return {SmallRefusal::bad_request, {}, {}};
    out.reward.push_back({r.item_id, static_cast<int32_t>(got)});
  }
  return out;
}

}  // namespace court::modules::festival_games
