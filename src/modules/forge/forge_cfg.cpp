// The forge tables' bindings, and the one read of them all with its lookups.
#include "modules/forge/forge_cfg.h"

#include "common/data_manager.h"
#include "common/table_read.h"

namespace court::modules::forge {

using common::CellForm;

// Describes how the forge's table columns land in row structs, then reads the tables into one
// ForgeTables and answers lookups on it. Each binding is built once and handed out by reference,
// so the feature registration and load_forge_tables use the same one. The loader fills the row
// lists first and calls index() last, because the maps hold row positions and the growth sums are
// added up from the decay rows. Row lookups answer null for a missing row, and growth_sum answers
// -1 where a level has no ratio.
int32_t EqmAttrRow::value(int attr) const {
  // An unknown attribute number reads as 0, so a caller cannot tell it from a field that is really
  // 0.
  switch (attr) {
    case 1: return hp_max;
    case 2: return atk;
    case 3: return def;
    case 4: return aspd;
    case 5: return hitrate;
    case 6: return evasion;
    case 7: return critrate;
    case 8: return tenacity;
    default: return 0;
  }
}

namespace {

// eqm_base_attr and eqm_reinforce_base both bind EqmAttrRow here, so a column added or renamed
// changes what is expected of both tables.
common::TableBinding<EqmAttrRow> attr_binding(std::string table) {
  common::TableBinding<EqmAttrRow> b(std::move(table));
  b.field<CellForm::integer>("id", &EqmAttrRow::id)
      .field<CellForm::integer>("quality", &EqmAttrRow::quality)
      .field<CellForm::integer>("hp_max", &EqmAttrRow::hp_max)
      .field<CellForm::integer>("atk", &EqmAttrRow::atk)
      .field<CellForm::integer>("def", &EqmAttrRow::def)
      .field<CellForm::integer>("aspd", &EqmAttrRow::aspd)
      .field<CellForm::integer>("hitrate", &EqmAttrRow::hitrate)
      .field<CellForm::integer>("evasion", &EqmAttrRow::evasion)
      .field<CellForm::integer>("critrate", &EqmAttrRow::critrate)
      .field<CellForm::integer>("tenacity", &EqmAttrRow::tenacity)
      .line(&EqmAttrRow::line);
  return b;
}

// Shared by eqm_reinforce_cost and eqm_heir, both a coin cost by level.
common::TableBinding<LevelCoin> level_coin_binding(std::string table) {
  common::TableBinding<LevelCoin> b(std::move(table));
  b.field<CellForm::integer>("lev", &LevelCoin::lev)
      .field<CellForm::integer>("cost_coin", &LevelCoin::cost_coin)
      .line(&LevelCoin::line);
  return b;
}

using common::read_into;
using common::read_keyed;

}  // namespace

// The static is built on the first call and lives to the program's end, so the returned reference
// stays good. C++ makes that build happen once even with several threads.
const common::TableBinding<EqmAttrRow>& eqm_base_attr_binding() {
  static const auto kBinding = attr_binding("eqm_base_attr");
  return kBinding;
}

const common::TableBinding<EqmAttrRow>& eqm_reinforce_base_binding() {
  static const auto kBinding = attr_binding("eqm_reinforce_base");
  return kBinding;
}

const common::TableBinding<LevelCoin>& eqm_reinforce_cost_binding() {
  static const auto kBinding = level_coin_binding("eqm_reinforce_cost");
  return kBinding;
}

const common::TableBinding<LevelCoin>& eqm_heir_binding() {
  static const auto kBinding = level_coin_binding("eqm_heir");
  return kBinding;
}

const common::TableBinding<DecayRange>& eqm_reinforce_decay_binding() {
  // A lambda called on the spot lets the static be const though its fields are added step by step.
  static const auto kBinding = [] {
    common::TableBinding<DecayRange> b("eqm_reinforce_decay");
    b.field<CellForm::integer>("min_lev", &DecayRange::min_lev)
        .field<CellForm::integer>("max_lev", &DecayRange::max_lev)
        .field<CellForm::integer>("grow_ratio", &DecayRange::grow_ratio)
        .line(&DecayRange::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<WholeBonus>& eqm_reinforce_all_binding() {
  static const auto kBinding = [] {
    common::TableBinding<WholeBonus> b("eqm_reinforce_all");
    b.field<CellForm::integer>("lev", &WholeBonus::lev)
        .field<CellForm::attribute_list>("attr", &WholeBonus::attr)
        .line(&WholeBonus::line);
    return b;
  }();
  return kBinding;
}

// A return row is told apart by id, quality and godblesslev together, so the loader keeps a plain
// list and index() builds the key from all three.
const common::TableBinding<ReturnRow>& eqm_eqm_reback_binding() {
  static const auto kBinding = [] {
    common::TableBinding<ReturnRow> b("eqm_eqm_reback");
    b.field<CellForm::integer>("id", &ReturnRow::id)
        .field<CellForm::integer>("quality", &ReturnRow::quality)
        .field<CellForm::integer>("godblesslev", &ReturnRow::godblesslev)
        .field<CellForm::integer>("cost", &ReturnRow::cost)
        .field<CellForm::item_list>("gain", &ReturnRow::gain)
        .line(&ReturnRow::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<BlessTypeRow>& eqm_attr_type_god_bless_binding() {
  static const auto kBinding = [] {
    common::TableBinding<BlessTypeRow> b("eqm_attr_type_god_bless");
    b.field<CellForm::integer>("type_id", &BlessTypeRow::type_id)
        .field<CellForm::weighted_list>("weight", &BlessTypeRow::weight)
        .line(&BlessTypeRow::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<BlessCostRow>& eqm_cost_god_bless_binding() {
  static const auto kBinding = [] {
    common::TableBinding<BlessCostRow> b("eqm_cost_god_bless");
    b.field<CellForm::integer>("id", &BlessCostRow::id)
        .field<CellForm::item_list>("cost", &BlessCostRow::cost)
        .field<CellForm::integer>("exp", &BlessCostRow::exp)
        .line(&BlessCostRow::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<BlessLevelRow>& eqm_leveup_god_bless_binding() {
  static const auto kBinding = [] {
    common::TableBinding<BlessLevelRow> b("eqm_leveup_god_bless");
    b.field<CellForm::integer>("lev", &BlessLevelRow::lev)
        .field<CellForm::integer>("exp", &BlessLevelRow::exp)
        .line(&BlessLevelRow::line);
    return b;
  }();
  return kBinding;
}

// id here is an attribute number, not a piece: bless_value() passes attr for it.
const common::TableBinding<BlessValueRow>& eqm_god_bless_attr_binding() {
  static const auto kBinding = [] {
    common::TableBinding<BlessValueRow> b("eqm_god_bless_attr");
    b.field<CellForm::integer>("id", &BlessValueRow::id)
        .field<CellForm::integer>("quality", &BlessValueRow::quality)
        .field<CellForm::integer>("lev", &BlessValueRow::lev)
        .field<CellForm::integer>("data", &BlessValueRow::data)
        .line(&BlessValueRow::line);
    return b;
  }();
  return kBinding;
}

// id and type together pick a row, so the lookup is built in index() and not by a keyed read.
const common::TableBinding<RerollCostRow>& eqm_cost_reset_god_bless_binding() {
  static const auto kBinding = [] {
    common::TableBinding<RerollCostRow> b("eqm_cost_reset_god_bless");
    b.field<CellForm::integer>("id", &RerollCostRow::id)
        .field<CellForm::integer>("type", &RerollCostRow::type)
        .field<CellForm::item_list>("cost", &RerollCostRow::cost)
        .line(&RerollCostRow::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<RerollQualityRow>& eqm_reset_all_quality_binding() {
  static const auto kBinding = [] {
    common::TableBinding<RerollQualityRow> b("eqm_reset_all_quality");
    b.field<CellForm::integer>("quality", &RerollQualityRow::quality)
        .field<CellForm::weighted_list>("weight", &RerollQualityRow::weight)
        .line(&RerollQualityRow::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<StepCostRow>& eqm_step_cost_binding() {
  static const auto kBinding = [] {
    common::TableBinding<StepCostRow> b("eqm_step_cost");
    b.field<CellForm::integer>("quality", &StepCostRow::quality)
        .field<CellForm::item_list>("cost", &StepCostRow::cost)
        .line(&StepCostRow::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<SuitRow>& eqm_suit_binding() {
  static const auto kBinding = [] {
    common::TableBinding<SuitRow> b("eqm_suit");
    b.field<CellForm::integer>("id", &SuitRow::id)
        .field<CellForm::integer>("num", &SuitRow::num)
        .field<CellForm::attribute_list>("attr", &SuitRow::attr)
        .field<CellForm::text>("name", &SuitRow::name)
        .line(&SuitRow::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<ProduceRow>& eqm_produce_binding() {
  static const auto kBinding = [] {
    common::TableBinding<ProduceRow> b("eqm_produce");
    b.field<CellForm::integer>("id", &ProduceRow::id)
        .field<CellForm::item_list>("cost", &ProduceRow::cost)
        .field<CellForm::item_list>("material", &ProduceRow::material)
        .line(&ProduceRow::line);
    return b;
  }();
  return kBinding;
}

// Keyed by paper_id when read; eqm_id is the piece, which the feature declares as a reference into
// eqm_base_attr.
const common::TableBinding<PaperRow>& eqm_paper_eqm_binding() {
  static const auto kBinding = [] {
    common::TableBinding<PaperRow> b("eqm_paper_eqm");
    b.field<CellForm::integer>("paper_id", &PaperRow::paper_id)
        .field<CellForm::integer>("eqm_id", &PaperRow::eqm_id)
        .line(&PaperRow::line);
    return b;
  }();
  return kBinding;
}

// The id is the whole row: being present in this table is all it can say about a piece.
const common::TableBinding<TransformFromRow>& eqm_transform_from_binding() {
  static const auto kBinding = [] {
    common::TableBinding<TransformFromRow> b("eqm_transform_from");
    b.field<CellForm::integer>("id", &TransformFromRow::id).line(&TransformFromRow::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<TransformRow>& eqm_transform_binding() {
  static const auto kBinding = [] {
    common::TableBinding<TransformRow> b("eqm_transform");
    b.field<CellForm::integer>("id", &TransformRow::id)
        .field<CellForm::integer>("cost_gold", &TransformRow::cost_gold)
        .line(&TransformRow::line);
    return b;
  }();
  return kBinding;
}

// ---- ForgeTables ------------------------------------------------------------------------

void ForgeTables::index() {
  // emplace leaves an existing key alone, so without the clearing a second call would keep
  // positions from the earlier rows.
  base_at_.clear();
  gain_at_.clear();
  return_at_.clear();
  bless_value_at_.clear();
  reroll_at_.clear();
  // The maps store positions, not pointers, so they stay right when the tables are moved or
  // copied. Of two rows with one key the first wins, since emplace does not overwrite.
  for (size_t i = 0; i < base_attr.size(); ++i) base_at_.emplace(key(base_attr[i].id, base_attr[i].quality), i);
  for (size_t i = 0; i < reinforce_base.size(); ++i) {
    gain_at_.emplace(key(reinforce_base[i].id, reinforce_base[i].quality), i);
  }
  for (size_t i = 0; i < reback.size(); ++i) {
    return_at_.emplace(key(reback[i].id, reback[i].quality, reback[i].godblesslev), i);
  }
  for (size_t i = 0; i < bless_values.size(); ++i) {
    const BlessValueRow& r = bless_values[i];
    bless_value_at_.emplace(key(r.id, r.quality, r.lev), i);
  }
  for (size_t i = 0; i < reroll_cost.size(); ++i) reroll_at_.emplace(key(reroll_cost[i].id, reroll_cost[i].type), i);
  // growth_sums_[n] is the sum of grow_ratio over levels 1 to n, and entry 0 is 0. With ratio 100
  // for levels 1 and 2 and 90 for level 3 it runs 0, 100, 200, 290.
  growth_sums_.assign(1, 0);
  for (int n = 1; n <= kRatioTopLevel; ++n) {
    const DecayRange* r = decay_range(n);
    const int64_t before = growth_sums_.back();
    // A level in no range gives -1, and before < 0 carries it on to the later levels. With level 3
    // uncovered the list goes 200, -1, -1 even if level 4 has a range: a sum that skipped a level
    // would look valid but be short.
    growth_sums_.push_back(r == nullptr || before < 0 ? -1 : before + r->grow_ratio);
  }
}

namespace {
// it->second is used without a bounds check, so index() must run again after the rows change. The
// pointer leads into rows and is good until that vector is changed.
template <class R>
const R* at(const std::unordered_map<int64_t, size_t>& index, const std::vector<R>& rows, int64_t k) {
  auto it = index.find(k);
  return it == index.end() ? nullptr : &rows[it->second];
}
}  // namespace

const EqmAttrRow* ForgeTables::base(int32_t id, int quality) const { return at(base_at_, base_attr, key(id, quality)); }
const EqmAttrRow* ForgeTables::gain(int32_t id, int quality) const {
  return at(gain_at_, reinforce_base, key(id, quality));
}

const DecayRange* ForgeTables::decay_range(int level) const {
  // Both ends count: a range of 1 to 10 covers level 10. If ranges overlap, the first in table
  // order wins. The cached and the direct sums both go through here, so they agree.
  for (const DecayRange& r : decay) {
    if (level >= r.min_lev && level <= r.max_lev) return &r;
  }
  return nullptr;
}

int64_t ForgeTables::growth_sum(int level) const {
  // -1 means there is no sum, so a caller must test for it before using the result as a growth.
  if (level < 0) return -1;
  if (static_cast<size_t>(level) < growth_sums_.size()) return growth_sums_[static_cast<size_t>(level)];
  // Beyond the cached levels (tables built by hand in a test): sum directly.
  int64_t sum = 0;
  // Same rule as the cache: start at level 1, add one ratio a level, give up at the first gap.
  for (int n = 1; n <= level; ++n) {
    const DecayRange* r = decay_range(n);
    if (r == nullptr) return -1;
    sum += r->grow_ratio;
  }
  return sum;
}

const ReturnRow* ForgeTables::return_row(int32_t id, int quality, int bless_level) const {
  // Only qualities and bless levels from 0 to 63 reach key(), which folds the three numbers into
  // one 64-bit value; others answer null without a lookup.
  if (quality < 0 || quality >= 64 || bless_level < 0 || bless_level >= 64) return nullptr;
  return at(return_at_, reback, key(id, quality, bless_level));
}

// A plain scan in table order: null if no row matches, the first row if several do. bless_level()
// and reroll_weights() work the same way.
const BlessTypeRow* ForgeTables::bless_type(int32_t type_id) const {
  for (const BlessTypeRow& r : bless_types) {
    if (r.type_id == type_id) return &r;
  }
  return nullptr;
}

const BlessLevelRow* ForgeTables::bless_level(int level) const {
  for (const BlessLevelRow& r : bless_levels) {
    if (r.lev == level) return &r;
  }
  return nullptr;
}

const BlessValueRow* ForgeTables::bless_value(int32_t attr, int quality, int level) const {
  // The range test is the one return_row() makes, for the same kind of three-part key.
  if (quality < 0 || quality >= 64 || level < 0 || level >= 64) return nullptr;
  return at(bless_value_at_, bless_values, key(attr, quality, level));
}

const RerollCostRow* ForgeTables::reroll(int32_t id, int type) const {
  if (type < 0 || type >= 64) return nullptr;
  return at(reroll_at_, reroll_cost, key(id, type));
}

const RerollQualityRow* ForgeTables::reroll_weights(int quality) const {
  for (const RerollQualityRow& r : reroll_quality) {
    if (r.quality == quality) return &r;
  }
  return nullptr;
}

// Nothing half-read gets out: the first table that fails ends the load with its error, and t is
// dropped.
Result<ForgeTables> load_forge_tables(common::DataManager& data) {
  ForgeTables t;
  Status s;
  if (s = read_into(eqm_base_attr_binding(), data, t.base_attr); !s.ok()) return s.error();
  if (s = read_into(eqm_reinforce_base_binding(), data, t.reinforce_base); !s.ok()) return s.error();
  // read_keyed takes the member to key by, so it serves tables where one field picks the row.
  // Tables with a key of several fields or with level ranges go through read_into and keep their
  // row lists.
  if (s = read_keyed(eqm_reinforce_cost_binding(), data, t.reinforce_cost, &LevelCoin::lev); !s.ok()) return s.error();
  if (s = read_into(eqm_reinforce_decay_binding(), data, t.decay); !s.ok()) return s.error();
  if (s = read_into(eqm_reinforce_all_binding(), data, t.whole_bonus); !s.ok()) return s.error();
  if (s = read_keyed(eqm_heir_binding(), data, t.heir, &LevelCoin::lev); !s.ok()) return s.error();
  if (s = read_into(eqm_eqm_reback_binding(), data, t.reback); !s.ok()) return s.error();
  if (s = read_into(eqm_attr_type_god_bless_binding(), data, t.bless_types); !s.ok()) return s.error();
  if (s = read_keyed(eqm_cost_god_bless_binding(), data, t.bless_cost, &BlessCostRow::id); !s.ok()) return s.error();
  if (s = read_into(eqm_leveup_god_bless_binding(), data, t.bless_levels); !s.ok()) return s.error();
  if (s = read_into(eqm_god_bless_attr_binding(), data, t.bless_values); !s.ok()) return s.error();
  if (s = read_into(eqm_cost_reset_god_bless_binding(), data, t.reroll_cost); !s.ok()) return s.error();
  if (s = read_into(eqm_reset_all_quality_binding(), data, t.reroll_quality); !s.ok()) return s.error();
  if (s = read_keyed(eqm_step_cost_binding(), data, t.step_cost, &StepCostRow::quality); !s.ok()) return s.error();
  if (s = read_into(eqm_suit_binding(), data, t.suits); !s.ok()) return s.error();
  if (s = read_keyed(eqm_produce_binding(), data, t.produce, &ProduceRow::id); !s.ok()) return s.error();
  if (s = read_keyed(eqm_paper_eqm_binding(), data, t.papers, &PaperRow::paper_id); !s.ok()) return s.error();
  if (s = read_keyed(eqm_transform_from_binding(), data, t.transform_from, &TransformFromRow::id); !s.ok()) {
    return s.error();
  }
  if (s = read_keyed(eqm_transform_binding(), data, t.transform, &TransformRow::id); !s.ok()) return s.error();
  // Must come after the reads: run earlier, it would index empty lists and fill the growth sums
  // past entry 0 with -1.
  t.index();
  return t;
}

}  // namespace court::modules::forge
