// The set and custom-set rules and the reading of their tables.
#include "modules/fashion/fashion_sets.h"

#include <algorithm>
#include <limits>
#include <map>

#include "common/figure_composition.h"

namespace court::modules::fashion {

using common::CellForm;

namespace {
// The position carries no file name, and its line is fixed at 1. Only the column means something:
// it counts within the one cell text that read_custom_options was given.
Error fail(int column, std::string message) { return Error(std::move(message), SourcePos{"", 1, column}); }
}  // namespace

// Reads the cell with the shared notation reader, then checks each group in turn and stops at the
// first fault, so a caller gets either the whole list or one error. The order of the groups is
// kept, because standing() settles equal scores by it.
Result<std::vector<CustomOption>> read_custom_options(std::string_view text) {
  auto n = common::read_notation(text);
  if (!n.ok()) return n.error();
  // An empty cell has no group whose column could be named, so the error points at column 1.
  if (n->empty()) return fail(1, "expected one group {score,fashionId} or more");
  std::vector<CustomOption> out;
  std::set<int64_t> seen;
  for (const common::NotationValue& g : *n) {
    if (!g.is_group() || g.items.size() != 2) return fail(g.column, "expected a group {score,fashionId}");
    const auto& score = g.items[0];
    const auto& id = g.items[1];
    // The range is checked on the wide integer before the cast below. A larger number would
    // otherwise be narrowed to a different score without notice.
    if (!score.is_integer() || score.integer < 0 || score.integer > std::numeric_limits<int32_t>::max()) {
      return fail(score.column, "score must be a whole number, 0 or more");
    }
    // 0 must stay out of the ids because CustomPick uses fashion_id 0 to mean that no option is
    // owned.
    if (!id.is_integer() || id.integer <= 0 || id.integer > std::numeric_limits<int32_t>::max()) {
      return fail(id.column, "fashionId must be a wearable id");
    }
    // The duplicate check covers this one list only; a piece that also stands in another row's
    // list is not noticed here.
    if (!seen.insert(id.integer).second) return fail(id.column, "piece " + std::to_string(id.integer) + " given twice");
    out.push_back({static_cast<int32_t>(score.integer), static_cast<int32_t>(id.integer)});
  }
  return out;
}

// The binding is built on the first call and shared by reference from then on. The language makes
// the initialisation of a function-local static run once even when threads race for it.
const common::TableBinding<FashionSet>& fashion_sets_binding() {
  static const auto kBinding = [] {
    common::TableBinding<FashionSet> b("fashion_sets");
    b.field<CellForm::integer>("id", &FashionSet::id)
        .field<CellForm::integer>("type", &FashionSet::type)
        .field<CellForm::integer>("custom", &FashionSet::custom)
        .field<CellForm::integer>("sex", &FashionSet::sex)
        .field<CellForm::text>("name", &FashionSet::name)
        .field<CellForm::integer>("ftype", &FashionSet::ftype)
        .field<CellForm::integer>("sort", &FashionSet::sort)
        .field<CellForm::text>("tname", &FashionSet::tname)
        .field<CellForm::part_types>("show", &FashionSet::show)
        .field<CellForm::part_types>("sets", &FashionSet::sets)
        .field<CellForm::text>("pose", &FashionSet::pose)
        .field<CellForm::attribute_list>("attrs", &FashionSet::attrs)
        .field<CellForm::item_list>("rewards", &FashionSet::rewards)
        .field<CellForm::text>("desc", &FashionSet::desc)
        .field<CellForm::integer>("label_tw", &FashionSet::label_tw)
        .field<CellForm::integer>("label_cn", &FashionSet::label_cn)
        .line(&FashionSet::line);
    return b;
  }();
  return kBinding;
}

// Unlike the other columns, `sets` has no ready cell form here, so read_custom_options is passed
// in as its parser.
const common::TableBinding<CustomPart>& fashion_custom_sets_binding() {
  static const auto kBinding = [] {
    common::TableBinding<CustomPart> b("fashion_custom_sets");
    b.field<CellForm::integer>("id", &CustomPart::id)
        .field<CellForm::integer>("type", &CustomPart::type)
        .field("sets", "scored option list", &read_custom_options, &CustomPart::options)
        .line(&CustomPart::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<CustomTier>& fashion_custom_sets_reward_binding() {
  static const auto kBinding = [] {
    common::TableBinding<CustomTier> b("fashion_custom_sets_reward");
    b.field<CellForm::integer>("id", &CustomTier::id)
        .field<CellForm::integer>("score", &CustomTier::score)
        .field<CellForm::attribute_list>("attrs", &CustomTier::attrs)
        .field<CellForm::item_list>("rewards", &CustomTier::rewards)
        .line(&CustomTier::line);
    return b;
  }();
  return kBinding;
}

// The index is filled from the member sets_, since the parameter has been moved from by then. It
// stores positions rather than pointers, so it stays right when the whole object is copied or
// moved. For a repeated id emplace keeps the first row.
SetTables::SetTables(std::vector<FashionSet> sets, std::vector<CustomPart> parts, std::vector<CustomTier> tiers)
    : sets_(std::move(sets)), parts_(std::move(parts)), tiers_(std::move(tiers)) {
  for (size_t i = 0; i < sets_.size(); ++i) index_.emplace(sets_[i].id, i);
}

// Loads the three tables one after another and returns the first error, so no partly filled
// SetTables ever comes out.
Result<SetTables> SetTables::load(common::DataManager& data) {
  auto sets = fashion_sets_binding().load(data);
  if (!sets.ok()) return sets.error();
  auto parts = fashion_custom_sets_binding().load(data);
  if (!parts.ok()) return parts.error();
  auto tiers = fashion_custom_sets_reward_binding().load(data);
  if (!tiers.ok()) return tiers.error();
  return SetTables(std::move(*sets), std::move(*parts), std::move(*tiers));
}

// The pointer leads into sets_ and is good only as long as this object lives and is not assigned
// to. The same holds for tiers_of and custom_set.
const FashionSet* SetTables::set(int32_t id) const {
  auto it = index_.find(id);
  return it == index_.end() ? nullptr : &sets_[it->second];
}

std::vector<const CustomTier*> SetTables::tiers_of(int32_t set_id) const {
  std::vector<const CustomTier*> out;
  for (const CustomTier& t : tiers_) {
    if (t.id == set_id) out.push_back(&t);
  }
  // The table may list tiers in any order, while standing() and rewards_due() stop at the first
  // threshold not reached and so depend on this sort. Tiers with equal thresholds keep their table
  // order.
  std::stable_sort(out.begin(), out.end(), [](const CustomTier* a, const CustomTier* b) { return a->score < b->score; });
  return out;
}

const FashionSet* SetTables::custom_set(int sex) const {
  for (const FashionSet& s : sets_) {
    // The first matching row wins if several custom sets carry the same sex.
    if (s.custom == 1 && s.sex == sex) return &s;
  }
  return nullptr;
}

bool set_complete(const FashionSet& set, const OwnsItem& owns) {
  // all_of is true for an empty list, so without this check a set that names no pieces would count
  // as complete for everyone, and its attributes and rewards would be given out.
  if (set.sets.empty()) return false;
  return std::all_of(set.sets.begin(), set.sets.end(), [&](const common::PartTypeId& p) { return owns(p.id); });
}

std::vector<const FashionSet*> complete_sets(const SetTables& tables, int sex, const OwnsItem& owns) {
  std::vector<const FashionSet*> out;
  for (const FashionSet& s : tables.sets()) {
    if (s.custom == 0 && s.sex == sex && set_complete(s, owns)) out.push_back(&s);
  }
  return out;
}

// Both ranges start at 2 past the round number and mirror each other, so applying the function
// twice gives back the id: 70010 gives 80010, which gives 70010. Ids such as 70001 and 80001 have
// no twin and give 0.
int32_t set_twin(int32_t set_id) {
  if (set_id >= 70002 && set_id < 80000) return set_id + 10000;
  if (set_id >= 80002 && set_id < 90000) return set_id - 10000;
  return 0;
}

namespace {

// The shared core of custom_standing and custom_standing_of, which differ only in what `owns`
// answers. It picks the best option for each part type, adds up the picks, then climbs the tiers.
// With thresholds 50, 100 and 150, a score of 120 gives tier 2 and `top` at the 100 tier.
CustomStanding standing(const SetTables& tables, int32_t set_id, const OwnsItem& owns) {
  CustomStanding out;
  std::map<int32_t, CustomPick> by_type;
  for (const CustomPart& part : tables.custom_parts()) {
    if (part.id != set_id) continue;
    // The entry is created before any option is tested, so a part type with nothing owned still
    // appears among the picks, with id 0 and score 0. Several rows of one type share a single
    // pick.
    CustomPick& pick = by_type[part.type];
    pick.type = part.type;
    for (const CustomOption& o : part.options) {
      // The test for id 0 lets an owned option worth 0 points be picked at all. The strict
      // comparison keeps the earlier option on a tie: with 10, 30 and 30 all owned, the second is
      // chosen.
      if (owns(o.fashion_id) && (pick.fashion_id == 0 || o.score > pick.score)) {
        pick.fashion_id = o.fashion_id;
        pick.score = o.score;
      }
    }
  }
  // The map is walked by ascending type, which gives the picks their order whatever the order of
  // the table.
  for (const auto& [type, pick] : by_type) {
    out.score += pick.score;
    out.picks.push_back(pick);
  }
  for (const CustomTier* t : tables.tiers_of(set_id)) {
    if (out.score < t->score) break;
    ++out.tier;
    out.top = t;
  }
  return out;
}

}  // namespace

CustomStanding custom_standing(const SetTables& tables, int32_t set_id, const OwnsItem& owns) {
  return standing(tables, set_id, owns);
}

CustomStanding custom_standing_of(const SetTables& tables, int32_t set_id, std::span<const int32_t> pieces) {
  // As a set, the chosen pieces count once however often they are repeated. Two different pieces
  // of one part type do not add up either, since standing() keeps only the better one.
  const std::set<int32_t> chosen(pieces.begin(), pieces.end());
  return standing(tables, set_id, [&](int32_t id) { return chosen.count(id) > 0; });
}

int tier_of(const SetTables& tables, int32_t set_id, int64_t score) {
  int tier = 0;
  for (const CustomTier* t : tables.tiers_of(set_id)) {
    if (score >= t->score) ++tier;
  }
  return tier;
}

std::vector<common::AttrValue> set_attr_values(const SetTables& tables, int sex, const OwnsItem& owns) {
  // Sums are kept in 64 bits and limited only at the end, so that a passing excess can still be
  // offset by a negative value. The map also makes the result ascend by attribute id, with one
  // entry for each.
  std::map<int32_t, int64_t> sum;
  for (const FashionSet* s : complete_sets(tables, sex, owns)) {
    for (const common::AttrValue& a : s->attrs) sum[a.attr_id] += a.value;
  }
  if (const FashionSet* custom = tables.custom_set(sex)) {
    CustomStanding st = custom_standing(tables, custom->id, owns);
    if (st.top) {
      for (const common::AttrValue& a : st.top->attrs) sum[a.attr_id] += a.value;
    }
  }
  std::vector<common::AttrValue> out;
  for (const auto& [id, v] : sum) {
    // For example, 2,000,000,000 plus 500,000,000 is 2,500,000,000, which is cut to 2,147,483,647
    // instead of wrapping to a negative number.
    const int64_t clamped = std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    out.push_back({id, static_cast<int32_t>(clamped)});
  }
  return out;
}

// Only computes what is owed and records nothing. The caller has to enter each grant in `granted`,
// by set_id or by the pair of set_id and tier_score, or the next call returns it again.
std::vector<SetGrant> rewards_due(const SetTables& tables, int sex, const OwnsItem& owns, const GrantedSets& granted) {
  std::vector<SetGrant> out;
  for (const FashionSet* s : complete_sets(tables, sex, owns)) {
    if (!s->rewards.empty() && !granted.sets.count(s->id)) out.push_back({s->id, 0, s->rewards});
  }
  if (const FashionSet* custom = tables.custom_set(sex)) {
    const CustomStanding st = custom_standing(tables, custom->id, owns);
    // Unlike the attributes, where only the top tier counts, every reached tier owes its own
    // reward. A role that jumps from no tier to the third receives all three.
    for (const CustomTier* t : tables.tiers_of(custom->id)) {
      if (st.score < t->score) break;
      if (!t->rewards.empty() && !granted.tiers.count({custom->id, t->score})) {
        out.push_back({custom->id, t->score, t->rewards});
      }
    }
  }
  return out;
}

}  // namespace court::modules::fashion
