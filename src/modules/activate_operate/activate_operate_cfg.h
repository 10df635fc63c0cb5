// The timed-operations frame's tables: the parameter store act_sub_misc (each
// structured value read in its key's notation), the chest bonus, the top-up ranking,
// the group buy, the count ranges and the frame's tabs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/result.h"
#include "common/notation.h"
#include "common/operate_sheets.h"
#include "common/table_binding.h"

namespace court::common {
class DataManager;
}

namespace court::modules::activate_operate {

// Sub-activity types the frame and the service know. 101-104 are ours: no table
// numbers the chest bonus, the top-up ranking, the group buy or the lucky days.
inline constexpr int32_t kCombatRace = 7;
inline constexpr int32_t kLevelRace = 8;
inline constexpr int32_t kGuildRace = 9;
inline constexpr int32_t kPartnerRace = 10;
inline constexpr int32_t kCharmRace = 13;
inline constexpr int32_t kSignIn = 19;
inline constexpr int32_t kLuckyCat = 21;
inline constexpr int32_t kFixedGold = 53;
inline constexpr int32_t kLuckyRanking = 114;
inline constexpr int32_t kChestBonus = 101;
inline constexpr int32_t kTopUpRanking = 102;
inline constexpr int32_t kGroupBuy = 103;
inline constexpr int32_t kLuckyDays = 104;
// The lucky day that halves the lucky cat's price.
inline constexpr int32_t kLuckyCatLuckyDay = 10005;

struct OperateParam {
  int32_t type = 0;
  std::string name;
  int32_t value_int = 0;
  std::string value_term;
  int line = 0;
};

struct ChestBonusRow {
  int32_t value = 0;
  std::vector<common::ItemCount> reward;
  int line = 0;
};

struct ChargeRankRow {
  int32_t rank = 0;
  std::vector<common::ItemCount> reward;
  int32_t limit = 0;
  int line = 0;
};

struct GroupBuyRow {
  int32_t id = 0;
  int32_t type = 0;
  std::vector<common::ItemCount> item;
  int32_t price = 0;
  std::vector<common::DiscountStep> discount;
  int32_t limit = 0;
  int line = 0;
};

// A tab of the frame: the sub-activity type, the word a window id may name it by,
// and the view that shows it ("" : the frame shows the tab itself).
struct OperateTab {
  int32_t type = 0;
  std::string word;
  std::string view;
  int line = 0;
};

// A row of comment_probability: the upper bound of a count range.
struct CountRangeRow {
  int32_t id = 0;
  int line = 0;
};

const common::TableBinding<OperateParam>& act_sub_misc_binding();
const common::TableBinding<ChestBonusRow>& act_sub_active_box_reward_binding();
const common::TableBinding<ChargeRankRow>& act_sub_charge_rank_binding();
const common::TableBinding<GroupBuyRow>& act_sub_group_buy_binding();
const common::TableBinding<OperateTab>& act_sub_tab_binding();
const common::TableBinding<CountRangeRow>& comment_probability_binding();

// The notation a parameter key's `value_term` is written in.
enum class TermNotation { plain, weighted_list, span_amounts, count_rewards, target_tiers, id_list };
TermNotation notation_of_key(std::string_view name);

// A parsed `value_term`: nothing for a plain parameter, else its key's notation.
using ParamTerm = std::variant<std::monostate, std::vector<common::WeightedChoice>, std::vector<common::SpanAmount>,
                               std::vector<common::CountReward>, std::vector<common::TargetTier>, std::vector<int32_t>>;
// Reads the term in its key's notation; a plain key must hold the empty string.
Result<ParamTerm> parse_term(const OperateParam& param);

// The lucky cat's parameters (type 21), read together.
struct CatParams {
  int32_t below_lev = 0;
  int64_t below_lev_coin = 0;
  int64_t beyond_lev_coin_step = 0;
  int64_t fee_min = 0;
  int64_t fee_max = 0;
  int64_t fee_step = 0;
  int32_t free_draw_num = 0;
  int64_t free_wait = 0;  // seconds after the last free draw
  std::vector<common::WeightedChoice> crit_rate;
};

// The tables, read whole.
class ActivateOperateCfg {
 public:
  static Result<ActivateOperateCfg> load(common::DataManager& data);

  // By (type, name); null when the type does not own the name.
  const OperateParam* param(int32_t type, std::string_view name) const;
  const std::vector<OperateParam>& params() const { return params_; }

  // Typed readers of the parameters the rules need; an absent or unreadable one is
  // an error naming it.
  Result<CatParams> cat() const;
  Result<std::vector<common::SpanAmount>> fix_gold() const;
  Result<std::vector<common::CountReward>> signin_totals() const;
  Result<std::vector<common::TargetTier>> race_tiers(int32_t race_type) const;
  Result<int32_t> race_places(int32_t race_type) const;  // the lucky ranking's too
  Result<std::vector<int32_t>> lucky_rank_ids() const;

  const std::vector<ChestBonusRow>& chest_bonus() const { return chest_bonus_; }
  const std::vector<ChargeRankRow>& charge_rank() const { return charge_rank_; }
  const std::vector<GroupBuyRow>& group_buy() const { return group_buy_; }
  const GroupBuyRow* goods(int32_t id) const;
  const std::vector<OperateTab>& tabs() const { return tabs_; }
  const std::vector<CountRangeRow>& count_ranges() const { return ranges_; }

  ActivateOperateCfg() = default;
  ActivateOperateCfg(std::vector<OperateParam> params, std::vector<ChestBonusRow> chest, std::vector<ChargeRankRow> rank,
                     std::vector<GroupBuyRow> group, std::vector<OperateTab> tabs, std::vector<CountRangeRow> ranges)
      : params_(std::move(params)),
        chest_bonus_(std::move(chest)),
        charge_rank_(std::move(rank)),
        group_buy_(std::move(group)),
        tabs_(std::move(tabs)),
        ranges_(std::move(ranges)) {}

 private:
  Result<const OperateParam*> need(int32_t type, std::string_view name) const;

  std::vector<OperateParam> params_;
  std::vector<ChestBonusRow> chest_bonus_;
  std::vector<ChargeRankRow> charge_rank_;
  std::vector<GroupBuyRow> group_buy_;
  std::vector<OperateTab> tabs_;
  std::vector<CountRangeRow> ranges_;
};

// The key names of a race type: its places ("combat_rank") and its tiers
// ("combat_target"); empty for a type that is no race.
std::string_view race_rank_key(int32_t race_type);
std::string_view race_target_key(int32_t race_type);

}  // namespace court::modules::activate_operate
