// Reading the growth tables, and the rules of reinforcing, inheriting and stepping up.
#include "modules/fashion/fashion_growth.h"

#include <algorithm>
#include <limits>

#include "common/data_manager.h"

namespace court::modules::fashion {

using common::CellForm;
using common::NotationValue;

namespace {

Error fail(int column, std::string message) { return Error(std::move(message), SourcePos{"", 1, column}); }

// One description shared by the eight attribute cells, which all have the same form.
constexpr const char* kTripleForm = "growth triple list";

// The eight attribute cells, bound into the record's AttrCells.
template <class R>
void bind_attr_cells(common::TableBinding<R>& b) {
  using Cell = std::vector<Triple> R::*;
  // The members belong to AttrCells, but the binding wants pointers to members of R. The cast
  // makes that step from base to derived, so R must derive from AttrCells.
  b.field("hp_max", kTripleForm, &read_triple_list, static_cast<Cell>(&AttrCells::hp_max))
      .field("atk", kTripleForm, &read_triple_list, static_cast<Cell>(&AttrCells::atk))
      .field("def", kTripleForm, &read_triple_list, static_cast<Cell>(&AttrCells::def))
      .field("aspd", kTripleForm, &read_triple_list, static_cast<Cell>(&AttrCells::aspd))
      .field("hitrate", kTripleForm, &read_triple_list, static_cast<Cell>(&AttrCells::hitrate))
      .field("evasion", kTripleForm, &read_triple_list, static_cast<Cell>(&AttrCells::evasion))
      .field("critrate", kTripleForm, &read_triple_list, static_cast<Cell>(&AttrCells::critrate))
      .field("tenacity", kTripleForm, &read_triple_list, static_cast<Cell>(&AttrCells::tenacity));
}

// Callers that do not want the reason pass null, and it is simply not stored.
void set_refusal(GrowthRefusal* out, GrowthRefusal r) {
  if (out) *out = r;
}

}  // namespace

// Maps attribute numbers 1 to 8 to their cells; item_attributes loops over the same numbers. Any
// other number gives an empty list, held in a static so that the returned reference stays valid.
const std::vector<Triple>& AttrCells::cell(int attr) const {
  static const std::vector<Triple> kNone;
  switch (attr) {
    case 1: return hp_max;
    case 2: return atk;
    case 3: return def;
    case 4: return aspd;
    case 5: return hitrate;
    case 6: return evasion;
    case 7: return critrate;
    case 8: return tenacity;
    default: return kNone;
  }
}

// Accepts no group, one group, or the fixed pair {0,1,c},{10,2,c}. Each fault is reported at the
// column of the value that caused it.
Result<std::vector<Triple>> read_triple_list(std::string_view text) {
  auto n = common::read_notation(text);
  if (!n.ok()) return n.error();
  std::vector<Triple> out;
  for (const NotationValue& g : *n) {
    // The size is settled before items 0 to 2 are indexed below, and the loop that follows makes
    // sure each is an integer before its value is read.
    if (!g.is_group() || g.items.size() != 3) return fail(g.column, "expected a group {a,b,c}");
    for (const NotationValue& v : g.items) {
      if (!v.is_integer()) return fail(v.column, "a, b and c must be whole numbers");
    }
    const int64_t a = g.items[0].integer, b = g.items[1].integer, c = g.items[2].integer;
    if (a != 0 && a != 10) return fail(g.items[0].column, "a must be 0 (a value) or 10 (per ten thousand)");
    if (b != 1 && b != 2) return fail(g.items[1].column, "b must be 1 (the role) or 2 (its heroes)");
    // The heroes have no flat form: {0,2,5} fails here, while {10,1,5} and {10,2,5} both pass.
    if (b == 2 && a != 10) return fail(g.items[1].column, "b 2 (the heroes) takes a 10 (per ten thousand)");
    // c is still 64 bits wide here; the upper bound is what lets the cast to int32_t below keep
    // its value.
    if (c < 1 || c > std::numeric_limits<int32_t>::max()) {
      return fail(g.items[2].column, "c must be a positive whole number");
    }
    // Tested before the push, so a third group is reported at its own column.
    if (out.size() == 2) return fail(g.column, "at most two groups");
    out.push_back({static_cast<TripleKind>(a), static_cast<TripleTarget>(b), static_cast<int32_t>(c)});
  }
  // Order counts as well: {10,2,5},{0,1,5} is refused although each group is good alone. The fault
  // lies in the pair as a whole, hence column 1.
  if (out.size() == 2 && !(out[0].kind == TripleKind::flat && out[0].target == TripleTarget::role &&
                           out[1].kind == TripleKind::per_ten_thousand && out[1].target == TripleTarget::heroes)) {
    return fail(1, "two groups must be the pair {0,1,c},{10,2,c}");
  }
  return out;
}

// A row is identified by id and quality together. Its rule_id names the growth rule that
// item_attributes looks up next, at the same quality.
const common::TableBinding<BaseAttrRow>& fashion_base_attr_binding() {
  static const auto kBinding = [] {
    common::TableBinding<BaseAttrRow> b("fashion_base_attr");
    b.field<CellForm::integer>("id", &BaseAttrRow::id).field<CellForm::integer>("quality", &BaseAttrRow::quality);
    bind_attr_cells(b);
    b.field<CellForm::integer>("rule_id", &BaseAttrRow::rule_id).line(&BaseAttrRow::line);
    return b;
  }();
  return kBinding;
}

// The same eight cells as the base rows, but here each value is the gain per reinforce level.
const common::TableBinding<GrowAttrRow>& fashion_grow_attr_rule_binding() {
  static const auto kBinding = [] {
    common::TableBinding<GrowAttrRow> b("fashion_grow_attr_rule");
    b.field<CellForm::integer>("id", &GrowAttrRow::id).field<CellForm::integer>("quality", &GrowAttrRow::quality);
    bind_attr_cells(b);
    b.line(&GrowAttrRow::line);
    return b;
  }();
  return kBinding;
}

// cost_exp is the cost of that one level, not a running total; the GrowthTables constructor adds
// the costs up.
const common::TableBinding<ReinforceCostRow>& fashion_reinforce_cost_binding() {
  static const auto kBinding = [] {
    common::TableBinding<ReinforceCostRow> b("fashion_reinforce_cost");
    b.field<CellForm::integer>("lev", &ReinforceCostRow::lev)
        .field<CellForm::integer>("cost_exp", &ReinforceCostRow::cost_exp)
        .line(&ReinforceCostRow::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<MaterialExpRow>& fashion_material_exp_binding() {
  static const auto kBinding = [] {
    common::TableBinding<MaterialExpRow> b("fashion_material_exp");
    b.field<CellForm::integer>("item_base_id", &MaterialExpRow::item_base_id)
        .field<CellForm::integer>("exp", &MaterialExpRow::exp)
        .line(&MaterialExpRow::line);
    return b;
  }();
  return kBinding;
}

// exp_ratio is a percentage: inherit() multiplies by it and divides by 100.
const common::TableBinding<InheritRow>& fashion_inherit_binding() {
  static const auto kBinding = [] {
    common::TableBinding<InheritRow> b("fashion_inherit");
    b.field<CellForm::integer>("item_id", &InheritRow::item_id)
        .field<CellForm::integer>("exp_ratio", &InheritRow::exp_ratio)
        .line(&InheritRow::line);
    return b;
  }();
  return kBinding;
}

// The quality is the one being stepped up to, so the cost of going from 2 to 3 stands in the row
// for 3.
const common::TableBinding<StepCostRow>& fashion_step_cost_binding() {
  static const auto kBinding = [] {
    common::TableBinding<StepCostRow> b("fashion_step_cost");
    b.field<CellForm::integer>("quality", &StepCostRow::quality)
        .field<CellForm::item_list>("cost", &StepCostRow::cost)
        .line(&StepCostRow::line);
    return b;
  }();
  return kBinding;
}

// These two tables are declared by name with an empty field list, and GrowthTables::load does not
// read them.
common::TableSchema fashion_reinforce_score_schema() { return {"fashion_reinforce_score", {}}; }
common::TableSchema fashion_steps_score_schema() { return {"fashion_steps_score", {}}; }

// ---- GrowthTables ---------------------------------------------------------------------

GrowthTables::GrowthTables(std::vector<BaseAttrRow> base, std::vector<GrowAttrRow> growth,
                           std::vector<ReinforceCostRow> costs, std::vector<MaterialExpRow> materials,
                           std::vector<InheritRow> inherit, std::vector<StepCostRow> steps)
    : base_(std::move(base)), growth_(std::move(growth)), costs_(std::move(costs)) {
  // The key is the pair of id and quality. emplace keeps the first of two rows with the same pair,
  // and the index stores positions in the vector rather than pointers.
  for (size_t i = 0; i < base_.size(); ++i) base_index_.emplace(std::pair{base_[i].id, base_[i].quality}, i);
  for (size_t i = 0; i < growth_.size(); ++i) growth_index_.emplace(std::pair{growth_[i].id, growth_[i].quality}, i);
  // These maps are filled by assignment, so here the last of several rows with the same key wins,
  // unlike the two indexes above.
  for (const auto& m : materials) materials_[m.item_base_id] = m.exp;
  for (const auto& r : inherit) inherit_[r.item_id] = r.exp_ratio;
  for (auto& s : steps) steps_[s.quality] = std::move(s.cost);
  // Levels 1, 2, ... as long as the rows run on without a gap (the check reports gaps).
  std::map<int, int32_t> by_level;
  // Sorting by level first makes the file order of the cost rows irrelevant.
  for (const auto& c : costs_) by_level[c.lev] = c.cost_exp;
  // Stops at the first gap: rows 1, 2 and 4 give levels 1 and 2 only. count() is asked before
  // by_level[l] is read, because reading a level that is not there would insert it.
  for (int l = 1; by_level.count(l) && l <= kTopReinforceLevel; ++l) {
    // Each entry is the total up to that level, so cumulative_ must already hold its entry for
    // level 0. Costs of 100 and 150 put the next two entries 100 and 250 above it. A negative cost
    // counts as 0, which keeps the totals from falling, and level_of relies on that.
    cumulative_.push_back(cumulative_.back() + std::max<int64_t>(0, by_level[l]));
  }
}

// Stops at the first table that fails, so the constructor only ever sees six complete sets of
// rows.
Result<GrowthTables> GrowthTables::load(common::DataManager& data) {
  auto base = fashion_base_attr_binding().load(data);
  if (!base.ok()) return base.error();
  auto growth = fashion_grow_attr_rule_binding().load(data);
  if (!growth.ok()) return growth.error();
  auto costs = fashion_reinforce_cost_binding().load(data);
  if (!costs.ok()) return costs.error();
  auto materials = fashion_material_exp_binding().load(data);
  if (!materials.ok()) return materials.error();
  auto inherit = fashion_inherit_binding().load(data);
  if (!inherit.ok()) return inherit.error();
  auto steps = fashion_step_cost_binding().load(data);
  if (!steps.ok()) return steps.error();
  return GrowthTables(std::move(*base), std::move(*growth), std::move(*costs), std::move(*materials),
                      std::move(*inherit), std::move(*steps));
}

const BaseAttrRow* GrowthTables::base(int32_t rule, int quality) const {
  // Rule 0 means no rule, so it gives null even if a row with id 0 exists.
  if (rule == 0) return nullptr;
  auto it = base_index_.find({rule, quality});
  return it == base_index_.end() ? nullptr : &base_[it->second];
}

// Follows the same conventions as base(): rule 0 or an unknown pair gives null, and the pointer
// leads into the tables' own rows.
const GrowAttrRow* GrowthTables::growth(int32_t rule, int quality) const {
  if (rule == 0) return nullptr;
  auto it = growth_index_.find({rule, quality});
  return it == growth_index_.end() ? nullptr : &growth_[it->second];
}

// An empty result means the item is no material at all, which differs from a material worth 0;
// reinforce() refuses the first and accepts the second.
std::optional<int32_t> GrowthTables::material_exp(int32_t item_id) const {
  auto it = materials_.find(item_id);
  if (it == materials_.end()) return std::nullopt;
  return it->second;
}

// Empty when the item is no catalyst, which inherit() turns into not_catalyst.
std::optional<int32_t> GrowthTables::inherit_ratio(int32_t catalyst) const {
  auto it = inherit_.find(catalyst);
  if (it == inherit_.end()) return std::nullopt;
  return it->second;
}

const std::vector<common::ItemCount>* GrowthTables::step_cost(int quality) const {
  // Rows outside 1 to kTopQuality are never handed out, even if the table holds them.
  if (quality < 1 || quality > kTopQuality) return nullptr;
  auto it = steps_.find(quality);
  return it == steps_.end() ? nullptr : &it->second;
}

int64_t GrowthTables::exp_to_reach(int level) const {
  // Levels out of range are clamped, so a negative level reads as 0 and one above the top reads as
  // the top, and the index stays inside cumulative_.
  return cumulative_[static_cast<size_t>(std::clamp(level, 0, top_level()))];
}

// ---- Rules ----------------------------------------------------------------------------

int level_of(const GrowthTables& tables, int64_t exp) {
  // Climbs while the total for the next level is reached. With totals of 100 for level 1 and 250
  // for level 2, experience 99 is level 0, 100 and 249 are level 1, and 250 is level 2. The loop
  // tests the top level first, because exp_to_reach clamps and would give the same total again
  // beyond it.
  int level = 0;
  while (level < tables.top_level() && exp >= tables.exp_to_reach(level + 1)) ++level;
  return level;
}

// What is still missing to the next level, or nothing at the top. With totals of 100 and 250,
// experience 120 is level 1 and needs 130 more.
std::optional<int64_t> next_need(const GrowthTables& tables, int64_t exp) {
  const int level = level_of(tables, exp);
  if (level >= tables.top_level()) return std::nullopt;
  return tables.exp_to_reach(level + 1) - exp;
}

// Follows rule and quality to the base row, then the base row's own rule_id to the growth row, and
// sums base + growth * level for each attribute.
ItemAttrs item_attributes(const GrowthTables& tables, int32_t rule, int quality, int level) {
  ItemAttrs out;
  const BaseAttrRow* base = tables.base(rule, quality);
  // Without a base row both maps stay empty. A missing growth row is milder: the base values are
  // then used alone, whatever the level.
  if (!base) return out;
  const GrowAttrRow* growth = tables.growth(base->rule_id, quality);
  for (int attr = 1; attr <= 8; ++attr) {
    const auto& b = base->cell(attr);
    const std::vector<Triple>* g = growth ? &growth->cell(attr) : nullptr;
    for (size_t i = 0; i < b.size(); ++i) {
      int64_t value = b[i].c;
      // The growth triple of the same form (the check holds the forms equal).
      if (g && i < g->size() && (*g)[i].kind == b[i].kind && (*g)[i].target == b[i].target) {
        // A base triple {0,1,100} with growth {0,1,12} at level 5 gives 100 + 12 * 5 = 160. The
        // factor is widened first so that the product is taken in 64 bits.
        value += int64_t((*g)[i].c) * level;
      }
      // Flat and per-ten-thousand values need separate ids as they can not be added together:
      // attribute 2 is id 2 when flat and 102 when per ten thousand.
      const int id = b[i].kind == TripleKind::flat ? attr : 100 + attr;
      (b[i].target == TripleTarget::role ? out.role : out.heroes)[id] += value;
    }
  }
  return out;
}

// Works out the outcome only; neither the item nor the materials are changed, so storing exp_after
// and taking the materials is left to the caller. An empty material list succeeds with a gain of
// 0.
Result<ReinforceResult> reinforce(const GrowthTables& tables, const WearableGrowth& item,
                                  std::span<const common::ItemCount> materials, bool lucky, GrowthRefusal* refusal) {
  const int64_t top = tables.exp_to_reach(tables.top_level());
  // Checked before the materials, so an item at the top is refused whatever is offered.
  if (item.exp >= top) {
    set_refusal(refusal, GrowthRefusal::at_top);
    return Error("item " + std::to_string(item.id) + " is at reinforce level " + std::to_string(tables.top_level()));
  }
  int64_t gained = 0;
  for (const auto& m : materials) {
    auto exp = tables.material_exp(m.item_id);
    // One unsuitable item refuses the whole batch, not just its own share.
    if (!exp) {
      set_refusal(refusal, GrowthRefusal::not_material);
      return Error("item " + std::to_string(m.item_id) + " is no reinforce material");
    }
    // Widened before the multiplication, so a large count does not overflow 32 bits.
    gained += int64_t(*exp) * m.count;
  }
  ReinforceResult r;
  // The lucky bonus is a share of the materials' total, taken once after the sum and rounded down.
  r.bonus = lucky ? gained / kReinforceLuckyDivisor : 0;
  r.gained = gained + r.bonus;
  // Experience beyond the top is lost, while gained still reports the full amount: with a top of
  // 250, an item at 200 gaining 80 ends at 250 with gained 80.
  r.exp_after = std::min(top, item.exp + r.gained);
  return r;
}

// Moves a percentage of the giver's experience to the receiver. The checks run in a fixed order,
// and the first that fails decides the refusal.
Result<InheritResult> inherit(const GrowthTables& tables, const WearableGrowth& giver, const WearableGrowth& receiver,
                              int32_t catalyst, GrowthRefusal* refusal) {
  // Without this, one item would get two results, a raised total as receiver and 0 as giver.
  if (giver.id == receiver.id) {
    set_refusal(refusal, GrowthRefusal::same_item);
    return Error("an item can not inherit from itself");
  }
  auto ratio = tables.inherit_ratio(catalyst);
  if (!ratio) {
    set_refusal(refusal, GrowthRefusal::not_catalyst);
    return Error("item " + std::to_string(catalyst) + " is no inheritance catalyst");
  }
  if (giver.exp <= 0) {
    set_refusal(refusal, GrowthRefusal::nothing_to_pass);
    return Error("item " + std::to_string(giver.id) + " has no experience to pass on");
  }
  const int64_t top = tables.exp_to_reach(tables.top_level());
  if (receiver.exp >= top) {
    set_refusal(refusal, GrowthRefusal::at_top);
    return Error("item " + std::to_string(receiver.id) + " is at reinforce level " +
                 std::to_string(tables.top_level()));
  }
  InheritResult r;
  // Multiplied before dividing, so only the end result is rounded down: 255 at 50 percent passes
  // on 127. Dividing first would give 100.
  r.gained = giver.exp * *ratio / 100;
  r.receiver_exp = std::min(top, receiver.exp + r.gained);
  // The giver loses everything, including the part the ratio holds back and whatever the cap cuts
  // off the receiver.
  r.giver_exp = 0;
  return r;
}

Result<std::vector<common::ItemCount>> step_up_cost(const GrowthTables& tables, int quality, GrowthRefusal* refusal) {
  // Costs are filed under the quality reached, hence the + 1.
  const auto* cost = tables.step_cost(quality + 1);
  // A quality whose next row is not in the table counts as final too, and is refused with the same
  // at_top as the highest quality.
  if (quality >= kTopQuality || !cost) {
    set_refusal(refusal, GrowthRefusal::at_top);
    return Error("quality " + std::to_string(quality) + " is final");
  }
  // Returns a copy, so the caller may keep or change the list without touching the tables.
  return *cost;
}

}  // namespace court::modules::fashion
