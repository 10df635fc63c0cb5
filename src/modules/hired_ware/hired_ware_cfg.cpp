// The artifact tables' bindings, the two notations of their own, and the one read of
// them all with its lookups.
#include "modules/hired_ware/hired_ware_cfg.h"

#include <algorithm>

#include "common/data_manager.h"
#include "common/table_read.h"
#include "effect/effect_data_reader.h"

namespace court::modules::hired_ware {

using common::CellForm;

namespace {

Error fail_at(const common::NotationValue& v, std::string msg) {
  return Error(std::move(msg), SourcePos{"", 1, v.column});
}

}  // namespace

// ---- Notations ------------------------------------------------------------------------

Result<std::vector<EffectLayer>> read_effect_layers(std::string_view text) {
  // When the notation holds no group, the loop below does not run and an empty list comes back
  // without an error.
  auto n = common::read_notation(text);
  if (!n.ok()) return n.error();
  std::vector<EffectLayer> out;
  // The count is tested before any group is read, so a list of three fails at its third group even
  // if the first is also bad.
  if (n->size() > 2) return fail_at((*n)[2], "an effect layer list holds one or two groups");
  for (const common::NotationValue& g : *n) {
    // The size test has to come before items[0] and items[1] are bound below, or a short group
    // would be read past its end.
    if (!g.is_group() || g.items.size() != 2) {
      return fail_at(g, "an effect layer is a group {\"effect id\",depth}");
    }
    const common::NotationValue& id = g.items[0];
    const common::NotationValue& depth = g.items[1];
    if (!id.is_text()) return fail_at(id, "the effect id must be a quoted text");
    // The id becomes a path when the effect plays: refuse anything else here.
    if (auto st = effect::check_effect_id(id.text); !st.ok()) return fail_at(id, st.error().message);
    // Only the two depth constants get through, which also makes the narrowing cast to int32_t
    // below lossless.
    if (!depth.is_integer() || (depth.integer != kBackDepth && depth.integer != kFrontDepth)) {
      return fail_at(depth, "the depth must be 0 (behind the figure) or 3000 (in front of it)");
    }
    out.push_back({id.text, static_cast<int32_t>(depth.integer)});
  }
  return out;
}

// The number of a group is tied to its place in the list. This reader sets no upper limit on the
// groups; check_wash_costs holds the count to kMaxLocks.
Result<std::vector<LockCost>> read_lock_costs(std::string_view text) {
  auto n = common::read_notation(text);
  if (!n.ok()) return n.error();
  std::vector<LockCost> out;
  for (const common::NotationValue& g : *n) {
    if (!g.is_group() || g.items.size() != 3) return fail_at(g, "a lock cost is a group {locked,itemId,amount}");
    // All three values are proved whole numbers here, so the `integer` members can be read below
    // without another test.
    for (const common::NotationValue& v : g.items) {
      if (!v.is_integer()) return fail_at(v, "a lock cost holds whole numbers");
    }
    const auto& locked = g.items[0];
    const auto& item = g.items[1];
    const auto& amount = g.items[2];
    // out.size() is the count of groups already accepted, so the next one must be numbered one
    // higher. For {1,21018,5},{3,21018,9} the second group is met with out.size() at 1, is
    // expected to be 2, and fails at the 3.
    if (locked.integer != static_cast<int64_t>(out.size()) + 1) {
      return fail_at(locked, "the groups count the locked slots 1, 2, ... in order: expected " +
                                 std::to_string(out.size() + 1));
    }
    // The upper bounds here and on the amount keep the 64-bit values inside int32_t before they
    // are cast. An amount of 0 is accepted, an item id of 0 is not.
    if (item.integer <= 0 || item.integer > INT32_MAX) return fail_at(item, "the item id must be positive");
    if (amount.integer < 0 || amount.integer > INT32_MAX) return fail_at(amount, "the amount must not be negative");
    out.push_back({static_cast<int32_t>(locked.integer), static_cast<int32_t>(item.integer),
                   static_cast<int32_t>(amount.integer)});
  }
  return out;
}

// ---- Bindings ---------------------------------------------------------------------------

const common::TableBinding<GradeRow>& artifact_advanced_binding() {
  // The binding is built on the first call and lives until the program ends. Callers may keep the
  // reference, as Read in the table checks does.
  static const auto kBinding = [] {
    common::TableBinding<GradeRow> b("artifact_advanced");
    // The quoted names are the table's columns. The checks pass the same strings to position() to
    // place a fault, so a column renamed here must be renamed there too.
    b.field<CellForm::integer>("lev", &GradeRow::lev)
        .field<CellForm::text>("name", &GradeRow::name)
        .field<CellForm::integer>("exp", &GradeRow::exp)
        .field<CellForm::item_list>("expend", &GradeRow::expend)
        .field<CellForm::attribute_list>("attr_up", &GradeRow::attr_up)
        .field<CellForm::item_list>("break_cost", &GradeRow::break_cost)
        .field<CellForm::attribute_list>("break_attr", &GradeRow::break_attr)
        .field<CellForm::attribute_list>("attr_sum", &GradeRow::attr_sum)
        .field<CellForm::id_list>("skill_unlock", &GradeRow::skill_unlock)
        .field<CellForm::integer>("skin_unlock", &GradeRow::skin_unlock)
        .field<CellForm::markup>("desc", &GradeRow::desc)
        .line(&GradeRow::line);
    return b;
  }();
  return kBinding;
}

// No key is set for skills: load keeps the rows in table order, and a repeated skill_id is
// reported by check_skills.
const common::TableBinding<SkillRow>& artifact_skill_binding() {
  static const auto kBinding = [] {
    common::TableBinding<SkillRow> b("artifact_skill");
    b.field<CellForm::integer>("type", &SkillRow::type)
        .field<CellForm::integer>("skill_id", &SkillRow::skill_id)
        .field<CellForm::text>("desc", &SkillRow::desc)
        .line(&SkillRow::line);
    return b;
  }();
  return kBinding;
}

// A row is identified by type and lev together, so these rows stay a plain vector that
// skill_level() scans for both.
const common::TableBinding<SkillLevelRow>& artifact_skill_upgrade_binding() {
  static const auto kBinding = [] {
    common::TableBinding<SkillLevelRow> b("artifact_skill_upgrade");
    b.field<CellForm::integer>("type", &SkillLevelRow::type)
        .field<CellForm::integer>("lev", &SkillLevelRow::lev)
        .field<CellForm::item_list>("cost", &SkillLevelRow::cost)
        .line(&SkillLevelRow::line);
    return b;
  }();
  return kBinding;
}

// The effect column is the one that needs a reader of its own: read_effect_layers runs on the
// cell, and its error becomes the error of the read.
const common::TableBinding<SkinRow>& artifact_skin_binding() {
  static const auto kBinding = [] {
    common::TableBinding<SkinRow> b("artifact_skin");
    b.field<CellForm::integer>("skin", &SkinRow::skin)
        .field<CellForm::text>("name", &SkinRow::name)
        .field<CellForm::attribute_list>("attr", &SkinRow::attr)
        .field<CellForm::text>("desc", &SkinRow::desc)
        .field<CellForm::id_list>("skill", &SkinRow::skill)
        .field<CellForm::integer>("shape_id", &SkinRow::shape_id)
        .field("effect", "effect layer list", &read_effect_layers, &SkinRow::effect)
        .field<CellForm::integer>("scale", &SkinRow::scale)
        .line(&SkinRow::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<FightConstRow>& artifact_fight_binding() {
  static const auto kBinding = [] {
    common::TableBinding<FightConstRow> b("artifact_fight");
    b.field<CellForm::integer>("type", &FightConstRow::type)
        .field<CellForm::integer>("num", &FightConstRow::num)
        .line(&FightConstRow::line);
    return b;
  }();
  return kBinding;
}

// A position_id of 0 means that no slot opens at the level; load turns the other values into
// slot_levels.
const common::TableBinding<WashLevelRow>& artifact_quenching_binding() {
  static const auto kBinding = [] {
    common::TableBinding<WashLevelRow> b("artifact_quenching");
    b.field<CellForm::integer>("lev", &WashLevelRow::lev)
        .field<CellForm::item_list>("cost", &WashLevelRow::cost)
        .field<CellForm::attribute_list>("attr", &WashLevelRow::attr)
        .field<CellForm::integer>("position_id", &WashLevelRow::position_id)
        .line(&WashLevelRow::line);
    return b;
  }();
  return kBinding;
}

// The lock prices go through read_lock_costs, so a row that loads has its lock groups numbered
// from 1 without gaps.
const common::TableBinding<WashCostRow>& artifact_quenching_cost_binding() {
  static const auto kBinding = [] {
    common::TableBinding<WashCostRow> b("artifact_quenching_cost");
    b.field<CellForm::integer>("type", &WashCostRow::type)
        .field<CellForm::item_list>("cost", &WashCostRow::cost)
        .field("lock_cost", "lock cost list", &read_lock_costs, &WashCostRow::lock_cost)
        .line(&WashCostRow::line);
    return b;
  }();
  return kBinding;
}

namespace {

// The normal and senior weight tables have the same columns and differ only in name. The binding
// is returned by value, and each caller below keeps its own in a static.
common::TableBinding<WashWeightRow> weight_binding(std::string table) {
  common::TableBinding<WashWeightRow> b(std::move(table));
  b.field<CellForm::integer>("position_id", &WashWeightRow::position_id)
      .field<CellForm::integer>("type", &WashWeightRow::type)
      .field<CellForm::integer>("rand", &WashWeightRow::rand)
      .line(&WashWeightRow::line);
  return b;
}

// `num` lands in an optional, so code that uses a band has to test it first, as bands() and
// check_bands do.
common::TableBinding<WashBandRow> band_binding(std::string table) {
  common::TableBinding<WashBandRow> b(std::move(table));
  b.field<CellForm::integer>("position_id", &WashBandRow::position_id)
      .field<CellForm::integer>("type", &WashBandRow::type)
      .field<CellForm::min_max>("num", &WashBandRow::num)
      .line(&WashBandRow::line);
  return b;
}

using common::read_into;
using common::read_keyed;

// The rows of a slot in a table ordered by slot: a binary search, since the wash
// reads twenty slots a wash.
template <class R>
std::span<const R> slot_rows(const std::vector<R>& rows, int32_t slot) {
  // With slots 10001, 10001, 10002, 10002, 10002, 10003 and slot 10002, `lo` stops at index 2 and
  // `hi` at index 5, which gives a span of three rows.
  auto lo = std::lower_bound(rows.begin(), rows.end(), slot,
                             [](const R& r, int32_t s) { return r.position_id < s; });
  // upper_bound hands the searched value to the comparison first and the row second, the reverse
  // of lower_bound, hence the swapped parameters. Starting from `lo` skips the rows already
  // passed.
  auto hi = std::upper_bound(lo, rows.end(), slot, [](int32_t s, const R& r) { return s < r.position_id; });
  // The start is computed from data() and an offset, so a slot without rows gives an empty span
  // and never dereferences the end iterator. The span points into `rows` and is valid only while
  // that vector is unchanged.
  return {rows.data() + (lo - rows.begin()), static_cast<size_t>(hi - lo)};
}

// Equal neighbours count as ordered, since a slot has several rows. An empty table is ordered too.
template <class R>
bool ordered_by_slot(const std::vector<R>& rows) {
  return std::is_sorted(rows.begin(), rows.end(),
                        [](const R& a, const R& b) { return a.position_id < b.position_id; });
}

}  // namespace

const common::TableBinding<WashWeightRow>& artifact_normal_quenching_binding() {
  static const auto kBinding = weight_binding("artifact_normal_quenching");
  return kBinding;
}

const common::TableBinding<WashWeightRow>& artifact_senior_quenching_binding() {
  static const auto kBinding = weight_binding("artifact_senior_quenching");
  return kBinding;
}

const common::TableBinding<WashBandRow>& artifact_normal_quenching_att_binding() {
  static const auto kBinding = band_binding("artifact_normal_quenching_att");
  return kBinding;
}

const common::TableBinding<WashBandRow>& artifact_senior_quenching_att_binding() {
  static const auto kBinding = band_binding("artifact_senior_quenching_att");
  return kBinding;
}

// The lower bound's column name is matched as text, so its spelling here has to stay the same as
// in the table.
const common::TableBinding<WashScopeRow>& artifact_quenching_scope_binding() {
  static const auto kBinding = [] {
    common::TableBinding<WashScopeRow> b("artifact_quenching_scope");
    b.field<CellForm::integer>("position_id", &WashScopeRow::position_id)
        .field<CellForm::integer>("type", &WashScopeRow::type)
        .field<CellForm::integer>("limie_down", &WashScopeRow::limie_down)
        .field<CellForm::integer>("limit_up", &WashScopeRow::limit_up)
        .line(&WashScopeRow::line);
    return b;
  }();
  return kBinding;
}

// ---- The read and its lookups ---------------------------------------------------------

Result<HiredWareTables> HiredWareTables::load(common::DataManager& data) {
  HiredWareTables t;
  // The braced list is evaluated in full, left to right, before the loop body first runs. All the
  // tables are therefore read even after a failure, and the error returned is the first in this
  // order.
  for (Status st : {read_keyed(artifact_advanced_binding(), data, t.grades, &GradeRow::lev),
                    read_into(artifact_skill_binding(), data, t.skills),
                    read_into(artifact_skill_upgrade_binding(), data, t.skill_levels),
                    read_keyed(artifact_skin_binding(), data, t.skins, &SkinRow::skin),
                    read_into(artifact_fight_binding(), data, t.fight),
                    read_keyed(artifact_quenching_binding(), data, t.wash_levels, &WashLevelRow::lev),
                    read_into(artifact_quenching_cost_binding(), data, t.wash_costs),
                    read_into(artifact_normal_quenching_binding(), data, t.normal_weights),
                    read_into(artifact_senior_quenching_binding(), data, t.senior_weights),
                    read_into(artifact_normal_quenching_att_binding(), data, t.normal_bands),
                    read_into(artifact_senior_quenching_att_binding(), data, t.senior_bands),
                    read_into(artifact_quenching_scope_binding(), data, t.scopes)}) {
    if (!st.ok()) return st.error();
  }
  // The slot lookups search by slot; a table out of slot order would find nothing.
  // `court check` places the fault; here it only keeps the lookups honest.
  for (const auto& [ordered, table] :
       {std::pair{ordered_by_slot(t.normal_weights), "artifact_normal_quenching"},
        std::pair{ordered_by_slot(t.senior_weights), "artifact_senior_quenching"},
        std::pair{ordered_by_slot(t.normal_bands), "artifact_normal_quenching_att"},
        std::pair{ordered_by_slot(t.senior_bands), "artifact_senior_quenching_att"},
        std::pair{ordered_by_slot(t.scopes), "artifact_quenching_scope"}}) {
    // This error names the table but has no position. Without the stop, the binary search in
    // slot_rows could miss rows that are present.
    if (!ordered) return Error(std::string(table) + ": rows must be ordered by slot");
  }
  // Turns the level track around, from level to slot into slot to level: a row of level 40 with
  // position_id 10003 adds the pair (10003, 40).
  for (const WashLevelRow& r : t.wash_levels.rows()) {
    if (r.position_id != 0) t.slot_levels.emplace_back(r.position_id, r.lev);
  }
  // Pairs sort by slot and then by level, so if a slot were listed twice, slot_opening would meet
  // its lowest level first.
  std::sort(t.slot_levels.begin(), t.slot_levels.end());
  return t;
}

// The first row with the id wins. The pointer refers into `skills`, so it must not outlive these
// tables.
const SkillRow* HiredWareTables::skill(int32_t id) const {
  for (const SkillRow& r : skills) {
    if (r.skill_id == id) return &r;
  }
  return nullptr;
}

// A null means there is no such row. The top level is a different case: it has a row, with an
// empty cost.
const SkillLevelRow* HiredWareTables::skill_level(int32_t type, int lev) const {
  for (const SkillLevelRow& r : skill_levels) {
    if (r.type == type && r.lev == lev) return &r;
  }
  return nullptr;
}

// The values of WashKind are the numbers in the type column, 1 for normal and 2 for senior, so the
// cast is the whole mapping.
const WashCostRow* HiredWareTables::wash_cost(WashKind kind) const {
  for (const WashCostRow& r : wash_costs) {
    if (r.type == static_cast<int32_t>(kind)) return &r;
  }
  return nullptr;
}

// Every kind other than senior reads the normal table, so a third WashKind would need a branch
// here and in bands().
std::span<const WashWeightRow> HiredWareTables::weights(WashKind kind, int32_t slot) const {
  return slot_rows(kind == WashKind::senior ? senior_weights : normal_weights, slot);
}

std::optional<SlotBands> HiredWareTables::bands(WashKind kind, int32_t slot, int32_t attr) const {
  // Bands are stored in the order of their rows and are not sorted here. That they run low to high
  // rests on the table, where check_bands requires each band to start just above the one before.
  SlotBands out;
  out.attr = attr;
  int found = 0;
  for (const WashBandRow& r : slot_rows(kind == WashKind::senior ? senior_bands : normal_bands, slot)) {
    // A row without a pair is passed over and not counted, so it can neither fill a band nor make
    // a set too long.
    if (r.type != attr || !r.num) continue;
    // This test has to come before the write below, because band[3] would lie outside the array.
    if (found == 3) return std::nullopt;  // more than three: not a band set the wash can use
    out.band[found++] = *r.num;
  }
  // A short set is refused whole: with two bands found the caller gets none, not a set whose last
  // band is zero.
  if (found != 3) return std::nullopt;
  return out;
}

// The first match is returned; check_scope reports a slot that lists an attribute twice.
const WashScopeRow* HiredWareTables::scope(int32_t slot, int32_t attr) const {
  for (const WashScopeRow& r : slot_rows(scopes, slot)) {
    if (r.type == attr) return &r;
  }
  return nullptr;
}

// The optional separates a constant whose value is 0 from a type that has no row.
std::optional<int32_t> HiredWareTables::fight_const(int32_t type) const {
  for (const FightConstRow& r : fight) {
    if (r.type == type) return r.num;
  }
  return std::nullopt;
}

// Slot 0 is never found, because load leaves rows with position_id 0 out of slot_levels.
std::optional<int> HiredWareTables::slot_opening(int32_t slot) const {
  for (const auto& [s, lev] : slot_levels) {
    if (s == slot) return lev;
  }
  return std::nullopt;
}

}  // namespace court::modules::hired_ware
