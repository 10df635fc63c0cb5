// The artifact's tables as typed records (grades, skills, skill levels, skins, the
// five constants, the wash level track, wash prices, weights, bands and caps), the
// two notations of their own (effect layer list, lock cost list), and the one read of
// them all with the lookups the rules use.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.h"
#include "common/keyed_rows.h"
#include "common/notation.h"
#include "common/table_binding.h"

namespace court::common {
class DataManager;
}

namespace court::modules::hired_ware {

inline constexpr int32_t kArtifactFeature = 10080;
inline constexpr int32_t kGold = 10001;
inline constexpr int32_t kStepItem = 21015;       // pays grade steps
inline constexpr int32_t kBreakItem = 21016;      // pays breakthroughs
inline constexpr int32_t kWashLevelItem = 21017;  // pays wash levels and normal washes
inline constexpr int32_t kSeniorWashItem = 21018;
inline constexpr int32_t kSkillItem = 21019;      // pays skill levels

inline constexpr int kTopGrade = 30;
inline constexpr int kTopSkillLevel = 30;
inline constexpr int kTopWashLevel = 2000;
inline constexpr int32_t kFirstSkin = 10001;  // owned and worn from the feature's opening
inline constexpr int32_t kLastSkin = 10011;
inline constexpr int32_t kFirstSlot = 10001;
inline constexpr int32_t kLastSlot = 10020;
inline constexpr int kSlotCount = 20;
inline constexpr int kMaxLocks = 2;

// Skill types of artifact_skill and artifact_skill_upgrade.
inline constexpr int32_t kActiveSkill = 1;
inline constexpr int32_t kPassiveSkill = 2;

// Depths of the effect layer list: behind the figure, in front of it.
inline constexpr int32_t kBackDepth = 0;
inline constexpr int32_t kFrontDepth = 3000;

enum class WashKind : int32_t { normal = 1, senior = 2 };

// ---- Notations of these tables ---------------------------------------------------

// Effect layer list {"effect id",depth},...: one or two groups, each an effect id
// (five digits, "_", lowercase latin words) and a depth of 0 or 3000.
struct EffectLayer {
  std::string effect;
  int32_t depth = 0;
  bool front() const { return depth == kFrontDepth; }
  friend bool operator==(const EffectLayer&, const EffectLayer&) = default;
};
Result<std::vector<EffectLayer>> read_effect_layers(std::string_view text);

// Lock cost list {n,itemId,amount},...: n counts the locked slots from 1, in order
// without gaps; the group n is the extra price of a wash with n slots locked.
struct LockCost {
  int32_t locked = 0;
  int32_t item_id = 0;
  int32_t amount = 0;
  friend bool operator==(const LockCost&, const LockCost&) = default;
};
Result<std::vector<LockCost>> read_lock_costs(std::string_view text);

// ---- Records ---------------------------------------------------------------------

// artifact_advanced (keyed `lev`): one grade.
struct GradeRow {
  int32_t lev = 0;
  std::string name;
  int32_t exp = 0;  // steps in this grade
  std::vector<common::ItemCount> expend;
  std::vector<common::AttrValue> attr_up;
  std::vector<common::ItemCount> break_cost;
  std::vector<common::AttrValue> break_attr;
  std::vector<common::AttrValue> attr_sum;  // running total of the earlier grades
  std::vector<int32_t> skill_unlock;
  int32_t skin_unlock = 0;
  std::string desc;  // preview of the next breakthrough (text markup)
  int line = 0;
};

// artifact_skill: one skill in display order with its unlock text.
struct SkillRow {
  int32_t type = 0;
  int32_t skill_id = 0;
  std::string desc;
  int line = 0;
};

// artifact_skill_upgrade: the price of raising a skill of `type` from `lev`.
struct SkillLevelRow {
  int32_t type = 0;
  int32_t lev = 0;
  std::vector<common::ItemCount> cost;  // empty at the top
  int line = 0;
};

// artifact_skin (keyed `skin`).
struct SkinRow {
  int32_t skin = 0;
  std::string name;
  std::vector<common::AttrValue> attr;
  std::string desc;
  std::vector<int32_t> skill;
  int32_t shape_id = 0;
  std::vector<EffectLayer> effect;
  int32_t scale = 100;
  int line = 0;
};

// artifact_fight: one constant by type.
struct FightConstRow {
  int32_t type = 0;
  int32_t num = 0;
  int line = 0;
};

// artifact_quenching (keyed `lev`): one wash level.
struct WashLevelRow {
  int32_t lev = 0;
  std::vector<common::ItemCount> cost;   // rising to lev + 1; empty at the top
  std::vector<common::AttrValue> attr;   // held at this level (a total)
  int32_t position_id = 0;               // the slot opening here, 0 none
  int line = 0;
};

// artifact_quenching_cost: one wash kind's price.
struct WashCostRow {
  int32_t type = 0;
  std::vector<common::ItemCount> cost;
  std::vector<LockCost> lock_cost;
  int line = 0;
};

// artifact_normal_quenching / artifact_senior_quenching: one attribute's weight in a slot.
struct WashWeightRow {
  int32_t position_id = 0;
  int32_t type = 0;  // attribute id
  int32_t rand = 0;
  int line = 0;
};

// artifact_normal_quenching_att / artifact_senior_quenching_att: one value band.
struct WashBandRow {
  int32_t position_id = 0;
  int32_t type = 0;
  std::optional<common::MinMax> num;
  int line = 0;
};

// artifact_quenching_scope: the bounds of a slot and attribute.
struct WashScopeRow {
  int32_t position_id = 0;
  int32_t type = 0;
  int32_t limie_down = 0;  // so written in the table
  int32_t limit_up = 0;
  int line = 0;
};

const common::TableBinding<GradeRow>& artifact_advanced_binding();
const common::TableBinding<SkillRow>& artifact_skill_binding();
const common::TableBinding<SkillLevelRow>& artifact_skill_upgrade_binding();
const common::TableBinding<SkinRow>& artifact_skin_binding();
const common::TableBinding<FightConstRow>& artifact_fight_binding();
const common::TableBinding<WashLevelRow>& artifact_quenching_binding();
const common::TableBinding<WashCostRow>& artifact_quenching_cost_binding();
const common::TableBinding<WashWeightRow>& artifact_normal_quenching_binding();
const common::TableBinding<WashWeightRow>& artifact_senior_quenching_binding();
const common::TableBinding<WashBandRow>& artifact_normal_quenching_att_binding();
const common::TableBinding<WashBandRow>& artifact_senior_quenching_att_binding();
const common::TableBinding<WashScopeRow>& artifact_quenching_scope_binding();

// One slot's three bands of one attribute, low to high.
struct SlotBands {
  int32_t attr = 0;
  common::MinMax band[3] = {};
};

// All artifact tables, read once, with the lookups the rules use.
struct HiredWareTables {
  common::KeyedRows<GradeRow> grades;
  std::vector<SkillRow> skills;
  std::vector<SkillLevelRow> skill_levels;
  common::KeyedRows<SkinRow> skins;
  std::vector<FightConstRow> fight;
  common::KeyedRows<WashLevelRow> wash_levels;
  std::vector<WashCostRow> wash_costs;
  std::vector<WashWeightRow> normal_weights;
  std::vector<WashWeightRow> senior_weights;
  std::vector<WashBandRow> normal_bands;
  std::vector<WashBandRow> senior_bands;
  std::vector<WashScopeRow> scopes;
  // (slot, the wash level opening it), ascending slot: from artifact_quenching.
  std::vector<std::pair<int32_t, int>> slot_levels;

  // Reads every table; the first bad cell fails the read at its position.
  static Result<HiredWareTables> load(common::DataManager& data);

  const GradeRow* grade(int lev) const { return grades.find(lev); }
  const SkinRow* skin(int32_t id) const { return skins.find(id); }
  const WashLevelRow* wash_level(int lev) const { return wash_levels.find(lev); }
  // The artifact_skill row of a skill, or null.
  const SkillRow* skill(int32_t id) const;
  // The cost row of (type, lev), or null.
  const SkillLevelRow* skill_level(int32_t type, int lev) const;
  // The price row of a wash kind, or null.
  const WashCostRow* wash_cost(WashKind kind) const;
  // The weights of a slot in a wash kind, in attribute order (empty: none).
  std::span<const WashWeightRow> weights(WashKind kind, int32_t slot) const;
  // The three bands of (kind, slot, attribute); none when the kind can not roll it.
  std::optional<SlotBands> bands(WashKind kind, int32_t slot, int32_t attr) const;
  // The bounds of (slot, attribute), or null.
  const WashScopeRow* scope(int32_t slot, int32_t attr) const;
  // `num` of artifact_fight by type, or none.
  std::optional<int32_t> fight_const(int32_t type) const;
  // The level at which a slot opens, or none.
  std::optional<int> slot_opening(int32_t slot) const;
};

}  // namespace court::modules::hired_ware
