// Wearable attributes and growth: the tables of attributes by rule and quality, the
// reinforce levels, materials, inheritance shares and step-up stones, and the growth
// rules as plain functions (the local service decides with the same ones).
//
// Readings where the tables leave a choice:
// - A triple {a,b,c} under attribute n: a 0 adds c to attribute n, a 10 adds c per ten
//   thousand (attribute id 100 + n); b 1 the role, b 2 the role's heroes.
// - At reinforce level L an item gives base + growth x L of each triple.
// - `cost_exp` of level l is the experience from l - 1 to l; items start at level 0
//   with 0 experience; level 40 takes no more.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "common/notation.h"
#include "common/table_binding.h"

namespace court::common {
class DataManager;
}

namespace court::modules::fashion {

inline constexpr int kTopQuality = 5;
inline constexpr int kTopReinforceLevel = 40;
// Lucky day 10009 adds a fifth of a request's reinforce experience (floor).
inline constexpr int kReinforceLuckyDay = 10009;
inline constexpr int kReinforceLuckyDivisor = 5;

// ---- Records ------------------------------------------------------------------------

// One group {a,b,c} of a growth triple list.
enum class TripleKind : int { flat = 0, per_ten_thousand = 10 };
enum class TripleTarget : int { role = 1, heroes = 2 };
struct Triple {
  TripleKind kind = TripleKind::flat;
  TripleTarget target = TripleTarget::role;
  int32_t c = 0;
  friend bool operator==(const Triple&, const Triple&) = default;
};
// One or two groups; the forms {0,1,c}, {10,1,c}, {10,2,c} and the pair
// {0,1,c},{10,2,c}; c a positive whole number; "" none.
Result<std::vector<Triple>> read_triple_list(std::string_view text);

// The eight attribute cells of both attribute tables, named by their fields.
struct AttrCells {
  std::vector<Triple> hp_max, atk, def, aspd, hitrate, evasion, critrate, tenacity;
  // The cell of attribute 1-8 (empty for any other id).
  const std::vector<Triple>& cell(int attr) const;
};

// fashion_base_attr: the attributes of an attribute rule at a quality.
struct BaseAttrRow : AttrCells {
  int32_t id = 0;
  int quality = 0;
  int32_t rule_id = 0;  // growth rule, 0: none
  int line = 0;
};
// fashion_grow_attr_rule: the gain per reinforce level of a growth rule at a quality.
struct GrowAttrRow : AttrCells {
  int32_t id = 0;
  int quality = 0;
  int line = 0;
};
struct ReinforceCostRow {
  int lev = 0;
  int32_t cost_exp = 0;
  int line = 0;
};
struct MaterialExpRow {
  int32_t item_base_id = 0;
  int32_t exp = 0;
  int line = 0;
};
struct InheritRow {
  int32_t item_id = 0;  // the catalyst, 0: none
  int32_t exp_ratio = 0;
  int line = 0;
};
struct StepCostRow {
  int quality = 0;
  std::vector<common::ItemCount> cost;
  int line = 0;
};

const common::TableBinding<BaseAttrRow>& fashion_base_attr_binding();
const common::TableBinding<GrowAttrRow>& fashion_grow_attr_rule_binding();
const common::TableBinding<ReinforceCostRow>& fashion_reinforce_cost_binding();
const common::TableBinding<MaterialExpRow>& fashion_material_exp_binding();
const common::TableBinding<InheritRow>& fashion_inherit_binding();
const common::TableBinding<StepCostRow>& fashion_step_cost_binding();
// The two tables without columns: read, and nothing reads from them.
common::TableSchema fashion_reinforce_score_schema();
common::TableSchema fashion_steps_score_schema();

// ---- The tables read once --------------------------------------------------------

class GrowthTables {
 public:
  GrowthTables() = default;
  GrowthTables(std::vector<BaseAttrRow> base, std::vector<GrowAttrRow> growth, std::vector<ReinforceCostRow> costs,
               std::vector<MaterialExpRow> materials, std::vector<InheritRow> inherit,
               std::vector<StepCostRow> steps);
  static Result<GrowthTables> load(common::DataManager& data);

  // The row of (rule, quality), or null (rule 0 has none).
  const BaseAttrRow* base(int32_t rule, int quality) const;
  const GrowAttrRow* growth(int32_t rule, int quality) const;
  // Experience of one material; none for an item that is no material.
  std::optional<int32_t> material_exp(int32_t item_id) const;
  // The share kept by a catalyst (0: none); none for an item that is no catalyst.
  std::optional<int32_t> inherit_ratio(int32_t catalyst) const;
  // The stones into quality q; none above 5 (and for q below 1).
  const std::vector<common::ItemCount>* step_cost(int quality) const;
  // Experience from level 0 to `level` (0 at 0; levels above 40 read as 40).
  int64_t exp_to_reach(int level) const;
  int top_level() const { return static_cast<int>(cumulative_.size()) - 1; }

  std::span<const BaseAttrRow> base_rows() const { return base_; }
  std::span<const GrowAttrRow> growth_rows() const { return growth_; }
  std::span<const ReinforceCostRow> cost_rows() const { return costs_; }

 private:
  std::vector<BaseAttrRow> base_;
  std::vector<GrowAttrRow> growth_;
  std::vector<ReinforceCostRow> costs_;
  std::map<int32_t, int32_t> materials_;
  std::map<int32_t, int32_t> inherit_;
  std::map<int, std::vector<common::ItemCount>> steps_;
  std::map<std::pair<int32_t, int>, size_t> base_index_, growth_index_;
  std::vector<int64_t> cumulative_{0};  // experience to reach level i
};

// ---- Rules ------------------------------------------------------------------------

// A wearable as the growth rules see it.
struct WearableGrowth {
  int32_t id = 0;
  int quality = 0;
  int64_t exp = 0;
};

// The reinforce level an experience reaches (0 to 40).
int level_of(const GrowthTables& tables, int64_t exp);
// The experience still missing to the next level; none at 40.
std::optional<int64_t> next_need(const GrowthTables& tables, int64_t exp);

// The attributes of an item of attribute rule `rule` at a quality and level, in
// attribute-list ids: n for a flat value, 100 + n for per ten thousand; apart for
// the role and for its heroes. A rule without a row gives nothing.
struct ItemAttrs {
  std::map<int, int64_t> role;
  std::map<int, int64_t> heroes;
  bool operator==(const ItemAttrs&) const = default;
};
ItemAttrs item_attributes(const GrowthTables& tables, int32_t rule, int quality, int level);

// Why a growth request is refused (the service maps each to its reason).
enum class GrowthRefusal { not_material, at_top, nothing_to_pass, not_catalyst, same_item };

// Reinforcing with materials {item, count}: the experience they give, the lucky
// day's bonus on it (a fifth, floor, once for the whole request), and the item's
// experience after it (at most the experience of level 40).
struct ReinforceResult {
  int64_t gained = 0;  // materials and bonus
  int64_t bonus = 0;
  int64_t exp_after = 0;
};
Result<ReinforceResult> reinforce(const GrowthTables& tables, const WearableGrowth& item,
                                  std::span<const common::ItemCount> materials, bool lucky,
                                  GrowthRefusal* refusal = nullptr);

// Inheritance: the receiver gains the floor of the catalyst's share of the giver's
// experience (capped at level 40); the giver drops to 0.
struct InheritResult {
  int64_t gained = 0;
  int64_t receiver_exp = 0;
  int64_t giver_exp = 0;
};
Result<InheritResult> inherit(const GrowthTables& tables, const WearableGrowth& giver, const WearableGrowth& receiver,
                              int32_t catalyst, GrowthRefusal* refusal = nullptr);

// The stones of the next quality step; refused at quality 5.
Result<std::vector<common::ItemCount>> step_up_cost(const GrowthTables& tables, int quality,
                                                    GrowthRefusal* refusal = nullptr);

}  // namespace court::modules::fashion
