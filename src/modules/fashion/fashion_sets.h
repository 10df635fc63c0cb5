// Sets and the custom set (fashion_sets, fashion_custom_sets, fashion_custom_sets_reward):
// records, bindings and the rules of completion, score, tiers, bonuses and rewards.
#pragma once

#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/result.h"
#include "common/notation.h"
#include "common/table_binding.h"
#include "modules/fashion/fashion_shop.h"

namespace court::common {
class DataManager;
}

namespace court::modules::fashion {

// fashion_sets: one set.
struct FashionSet {
  int32_t id = 0;
  int32_t type = 1;    // 1 garment set, 2 makeup set
  int32_t custom = 0;  // 1: the custom set, scored by fashion_custom_sets
  int32_t sex = 0;
  std::string name;
  int32_t ftype = 0;
  int32_t sort = 0;
  std::string tname;
  std::vector<common::PartTypeId> show;
  std::vector<common::PartTypeId> sets;
  std::string pose;
  std::vector<common::AttrValue> attrs;
  std::vector<common::ItemCount> rewards;
  std::string desc;
  int32_t label_tw = 0, label_cn = 0;
  int line = 0;
};

// {score,fashionId}: one option of a custom set's part type.
struct CustomOption {
  int32_t score = 0;
  int32_t fashion_id = 0;
  friend bool operator==(const CustomOption&, const CustomOption&) = default;
};
// A scored option list: one group or more, scores 0 or more, no piece twice.
Result<std::vector<CustomOption>> read_custom_options(std::string_view text);

// fashion_custom_sets: the options of one custom set's part type, in their order.
struct CustomPart {
  int32_t id = 0;  // the custom set
  int32_t type = 0;
  std::vector<CustomOption> options;
  int line = 0;
};

// fashion_custom_sets_reward: one tier of a custom set.
struct CustomTier {
  int32_t id = 0;
  int32_t score = 0;  // threshold
  std::vector<common::AttrValue> attrs;
  std::vector<common::ItemCount> rewards;
  int line = 0;
};

const common::TableBinding<FashionSet>& fashion_sets_binding();
const common::TableBinding<CustomPart>& fashion_custom_sets_binding();
const common::TableBinding<CustomTier>& fashion_custom_sets_reward_binding();

class SetTables {
 public:
  SetTables() = default;
  SetTables(std::vector<FashionSet> sets, std::vector<CustomPart> parts, std::vector<CustomTier> tiers);
  static Result<SetTables> load(common::DataManager& data);

  const FashionSet* set(int32_t id) const;
  std::span<const FashionSet> sets() const { return sets_; }
  std::span<const CustomPart> custom_parts() const { return parts_; }
  std::span<const CustomTier> custom_tiers() const { return tiers_; }
  // The tiers of one custom set, ascending threshold.
  std::vector<const CustomTier*> tiers_of(int32_t set_id) const;
  // The custom set of a sex (70056 / 80056), or null.
  const FashionSet* custom_set(int sex) const;

 private:
  std::vector<FashionSet> sets_;
  std::vector<CustomPart> parts_;
  std::vector<CustomTier> tiers_;
  std::unordered_map<int32_t, size_t> index_;
};

// ---- Ordinary sets -----------------------------------------------------------------

// A set is complete when every piece of its `sets` is owned.
bool set_complete(const FashionSet& set, const OwnsItem& owns);
// The ordinary (not custom) sets of a sex that are complete, in file order.
std::vector<const FashionSet*> complete_sets(const SetTables& tables, int sex, const OwnsItem& owns);
// The set id of the other sex: +10000 for a female set from 70002 on, -10000 for its
// male twin; 0 for the other sets.
int32_t set_twin(int32_t set_id);

// ---- The custom set ----------------------------------------------------------------

// The option counted for one part type: the owned option with the best score (the
// earlier on a tie); none owned counts 0.
struct CustomPick {
  int32_t type = 0;
  int32_t fashion_id = 0;  // 0: none owned
  int32_t score = 0;
};
struct CustomStanding {
  int64_t score = 0;
  int tier = 0;  // tiers reached, 0 to 5
  std::vector<CustomPick> picks;  // one per part type, ascending
  const CustomTier* top = nullptr;  // the highest tier reached, or null
};
// The custom set's score from the options a role owns, and the tiers it reaches.
CustomStanding custom_standing(const SetTables& tables, int32_t set_id, const OwnsItem& owns);
// The same from the chosen pieces alone (each a listed option; others count nothing).
CustomStanding custom_standing_of(const SetTables& tables, int32_t set_id, std::span<const int32_t> pieces);
// Tiers reached by a score: the number of thresholds at or below it.
int tier_of(const SetTables& tables, int32_t set_id, int64_t score);

// ---- What the wardrobe gains ------------------------------------------------------

// The attributes sets add to a role of `sex`: every complete ordinary set's `attrs`,
// and the top reached tier's `attrs` of the custom set (replacing the lower tiers').
std::vector<common::AttrValue> set_attr_values(const SetTables& tables, int sex, const OwnsItem& owns);

// Rewards already granted: sets by id, custom tiers by (set id, threshold).
struct GrantedSets {
  std::set<int32_t> sets;
  std::set<std::pair<int32_t, int32_t>> tiers;
};
// One grant owed now.
struct SetGrant {
  int32_t set_id = 0;
  int32_t tier_score = 0;  // 0: the set's own reward; else the custom tier's threshold
  std::vector<common::ItemCount> rewards;
};
// The rewards a role of `sex` is owed now and was not granted: complete ordinary sets
// with rewards, then the reached custom tiers in ascending order. Each is granted once.
std::vector<SetGrant> rewards_due(const SetTables& tables, int sex, const OwnsItem& owns, const GrantedSets& granted);

}  // namespace court::modules::fashion
