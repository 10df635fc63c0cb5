// The forge tables as typed records (attributes per piece and quality, reinforcement,
// inherit and return, blessing, step-up, suits, crafting, transform), read once into
// one ForgeTables with the lookups the rules use.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/result.h"
#include "common/keyed_rows.h"
#include "common/notation.h"
#include "common/table_binding.h"

namespace court::common {
class DataManager;
}

namespace court::modules::forge {

inline constexpr int32_t kCoin = 10000;
inline constexpr int32_t kGold = 10001;
inline constexpr int32_t kRing = 150010;
inline constexpr int32_t kSpecial = 999994;
inline constexpr int kTopLevel = 120;      // highest reinforce level
inline constexpr int kRatioTopLevel = 200;  // the growth ratios reach past the top
inline constexpr int kBlessTop = 20;        // highest blessing level
inline constexpr int kBlessQualityTop = 5;
inline constexpr int kSuitFirst = 10001;    // series 0; series 1 is 10002
inline constexpr int kForgeFeature = 10004;

// The eight attribute columns of the two attribute tables, attribute ids 1-8 in order.
inline constexpr int kAttrColumns = 8;

// eqm_base_attr / eqm_reinforce_base: one piece at one quality, values of attributes 1-8.
struct EqmAttrRow {
  int32_t id = 0;
  int32_t quality = 0;
  int32_t hp_max = 0, atk = 0, def = 0, aspd = 0, hitrate = 0, evasion = 0, critrate = 0, tenacity = 0;
  int line = 0;
  // The column of attribute 1-8 (0 for any other id).
  int32_t value(int attr) const;
};

// eqm_reinforce_cost (keyed `lev`) and eqm_heir (keyed `lev`): coin at a level.
struct LevelCoin {
  int32_t lev = 0;
  int32_t cost_coin = 0;
  int line = 0;
};

// eqm_reinforce_decay: the share of the gain that counts in a level range.
struct DecayRange {
  int32_t min_lev = 0;
  int32_t max_lev = 0;
  int32_t grow_ratio = 0;
  int line = 0;
};

// eqm_reinforce_all: the whole-equipment bonus from a lowest level.
struct WholeBonus {
  int32_t lev = 0;
  std::vector<common::AttrValue> attr;
  int line = 0;
};

// eqm_eqm_reback: the terms of returning one (piece, quality, blessing level).
struct ReturnRow {
  int32_t id = 0;
  int32_t quality = 0;
  int32_t godblesslev = 0;
  int32_t cost = 0;  // in coin
  std::vector<common::ItemCount> gain;
  int line = 0;
};

// eqm_attr_type_god_bless: the drawable attributes of a blessing type.
struct BlessTypeRow {
  int32_t type_id = 0;
  std::vector<common::WeightedChoice> weight;
  int line = 0;
};

// eqm_cost_god_bless: the price and experience of one blessing of a piece.
struct BlessCostRow {
  int32_t id = 0;
  std::vector<common::ItemCount> cost;
  int32_t exp = 0;
  int line = 0;
};

// eqm_leveup_god_bless: experience to reach a blessing level.
struct BlessLevelRow {
  int32_t lev = 0;
  int32_t exp = 0;
  int line = 0;
};

// eqm_god_bless_attr: the value of a blessing attribute at a quality and level.
struct BlessValueRow {
  int32_t id = 0;
  int32_t quality = 0;
  int32_t lev = 0;
  int32_t data = 0;
  int line = 0;
};

// eqm_cost_reset_god_bless: the price of a re-roll type (1, 2) of a piece.
struct RerollCostRow {
  int32_t id = 0;
  int32_t type = 0;
  std::vector<common::ItemCount> cost;
  int line = 0;
};

// eqm_reset_all_quality: the quality re-roll weights from a present quality.
struct RerollQualityRow {
  int32_t quality = 0;
  std::vector<common::WeightedChoice> weight;
  int line = 0;
};

// eqm_step_cost (keyed `quality`): the price of stepping into a quality.
struct StepCostRow {
  int32_t quality = 0;
  std::vector<common::ItemCount> cost;
  int line = 0;
};

// eqm_suit: a suit's bonus at a count of pieces worn.
struct SuitRow {
  int32_t id = 0;
  int32_t num = 0;
  std::vector<common::AttrValue> attr;
  std::string name;
  int line = 0;
};

// eqm_produce (keyed `id`): crafting a piece.
struct ProduceRow {
  int32_t id = 0;
  std::vector<common::ItemCount> cost;
  std::vector<common::ItemCount> material;
  int line = 0;
};

// eqm_paper_eqm (keyed `paper_id`): the piece a paper names.
struct PaperRow {
  int32_t paper_id = 0;
  int32_t eqm_id = 0;
  int line = 0;
};

// eqm_transform_from (keyed `id`): a piece that may be transformed.
struct TransformFromRow {
  int32_t id = 0;
  int line = 0;
};

// eqm_transform (keyed `id`): a transform target and its gold price.
struct TransformRow {
  int32_t id = 0;
  int32_t cost_gold = 0;
  int line = 0;
};

const common::TableBinding<EqmAttrRow>& eqm_base_attr_binding();
const common::TableBinding<EqmAttrRow>& eqm_reinforce_base_binding();
const common::TableBinding<LevelCoin>& eqm_reinforce_cost_binding();
const common::TableBinding<DecayRange>& eqm_reinforce_decay_binding();
const common::TableBinding<WholeBonus>& eqm_reinforce_all_binding();
const common::TableBinding<LevelCoin>& eqm_heir_binding();
const common::TableBinding<ReturnRow>& eqm_eqm_reback_binding();
const common::TableBinding<BlessTypeRow>& eqm_attr_type_god_bless_binding();
const common::TableBinding<BlessCostRow>& eqm_cost_god_bless_binding();
const common::TableBinding<BlessLevelRow>& eqm_leveup_god_bless_binding();
const common::TableBinding<BlessValueRow>& eqm_god_bless_attr_binding();
const common::TableBinding<RerollCostRow>& eqm_cost_reset_god_bless_binding();
const common::TableBinding<RerollQualityRow>& eqm_reset_all_quality_binding();
const common::TableBinding<StepCostRow>& eqm_step_cost_binding();
const common::TableBinding<SuitRow>& eqm_suit_binding();
const common::TableBinding<ProduceRow>& eqm_produce_binding();
const common::TableBinding<PaperRow>& eqm_paper_eqm_binding();
const common::TableBinding<TransformFromRow>& eqm_transform_from_binding();
const common::TableBinding<TransformRow>& eqm_transform_binding();

// Every forge table, read once, with lookups. The rows keep file order; the lookups
// find the first row holding a key.
class ForgeTables {
 public:
  std::vector<EqmAttrRow> base_attr;
  std::vector<EqmAttrRow> reinforce_base;
  common::KeyedRows<LevelCoin> reinforce_cost;
  std::vector<DecayRange> decay;
  std::vector<WholeBonus> whole_bonus;
  common::KeyedRows<LevelCoin> heir;
  std::vector<ReturnRow> reback;
  std::vector<BlessTypeRow> bless_types;
  common::KeyedRows<BlessCostRow> bless_cost;
  std::vector<BlessLevelRow> bless_levels;
  std::vector<BlessValueRow> bless_values;
  std::vector<RerollCostRow> reroll_cost;
  std::vector<RerollQualityRow> reroll_quality;
  common::KeyedRows<StepCostRow> step_cost;
  std::vector<SuitRow> suits;
  common::KeyedRows<ProduceRow> produce;
  common::KeyedRows<PaperRow> papers;
  common::KeyedRows<TransformFromRow> transform_from;
  common::KeyedRows<TransformRow> transform;

  // Builds the lookups over the rows above (load() calls it).
  void index();

  const EqmAttrRow* base(int32_t id, int quality) const;
  const EqmAttrRow* gain(int32_t id, int quality) const;
  // grow_ratio of the range holding level n, or null (no range).
  const DecayRange* decay_range(int level) const;
  // Sum of grow_ratio over levels 1..n (0 for n = 0); -1 when a level has no range.
  int64_t growth_sum(int level) const;
  const ReturnRow* return_row(int32_t id, int quality, int bless_level) const;
  const BlessTypeRow* bless_type(int32_t type_id) const;
  const BlessLevelRow* bless_level(int level) const;
  const BlessValueRow* bless_value(int32_t attr, int quality, int level) const;
  const RerollCostRow* reroll(int32_t id, int type) const;
  const RerollQualityRow* reroll_weights(int quality) const;

 private:
  static int64_t key(int64_t a, int64_t b, int64_t c = 0) { return (a * 64 + b) * 64 + c; }
  std::unordered_map<int64_t, size_t> base_at_, gain_at_, return_at_, bless_value_at_, reroll_at_;
  // growth_sums_[n]: the sum over levels 1..n, -1 from the first level without a range.
  std::vector<int64_t> growth_sums_;
};

// Reads every forge table; the first table that does not read fails the load.
Result<ForgeTables> load_forge_tables(common::DataManager& data);

}  // namespace court::modules::forge
