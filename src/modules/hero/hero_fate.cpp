// The fate star chart's records and its lighting rules.
#include "modules/hero/hero_fate.h"

#include <algorithm>

#include "common/attr.h"


namespace court::modules::hero {

// Turns the two fate tables into an indexed star chart and answers the lighting questions from it.
// load reads both tables and hands the rows to from, which sorts the stars by id and groups their
// positions by fate; the lookups then search that grouping. A hero's progress comes in as a count
// of lit stars per fate, and that count doubles as the index of the next star. Because a star row
// holds a running total, a fate contributes its last lit row alone, not a sum of rows.
Result<StarCost> read_star_cost(std::string_view text) {
  auto n = common::read_notation(text);
  if (!n.ok()) return n.error();
  // The text {0} reads as one group holding the single integer 0. It is matched before the item
  // list reader runs, so it becomes the mark and not an item.
  if (n->size() == 1 && (*n)[0].is_group() && (*n)[0].items.size() == 1 && (*n)[0].items[0].is_integer() &&
      (*n)[0].items[0].integer == 0) {
    return StarCost{true, {0, 0}};
  }
  auto items = common::read_item_list(text);
  if (!items.ok()) return items.error();
  // An empty list and a list of two or more groups are both refused, so front() below has exactly
  // one group to take.
  if (items->size() != 1) return Error("a star costs one item group, or \"{0}\" for none", SourcePos{"", 1, 1});
  return StarCost{false, items->front()};
}

// An id outside 1-10 gives 0, the same value as an attribute the star does not raise, so callers
// treat both as absent.
int32_t FateStar::attr(int attr_id) const {
  switch (attr_id) {
    case 1: return hp_max;
    case 2: return atk;
    case 3: return def;
    case 4: return aspd;
    case 5: return hitrate;
    case 6: return evasion;
    case 7: return critrate;
    case 8: return tenacity;
    case 9: return dmg_ratio;
    case 10: return hurt_ratio;
    default: return 0;
  }
}

// Walking the ids upwards gives the ascending order: a row with hp_max 100 and def 20 yields
// {1,100} and {3,20}.
std::vector<common::AttrValue> FateStar::attributes() const {
  std::vector<common::AttrValue> out;
  for (int a = 1; a <= kFateAttrs; ++a) {
    if (attr(a) != 0) out.push_back({a, attr(a)});
  }
  return out;
}

// The binding is built on the first call and lives until the program ends, so the returned
// reference stays valid.
const common::TableBinding<FateOpen>& fate_open_limit_binding() {
  static const auto kBinding = [] {
    common::TableBinding<FateOpen> b("fate_open_limit");
    b.field<common::CellForm::integer>("fate_id", &FateOpen::fate_id)
        .field<common::CellForm::integer>("hero_star", &FateOpen::hero_star)
        .line(&FateOpen::line);
    return b;
  }();
  return kBinding;
}

// star_active is the one column with its own reader, read_star_cost; the others use the stock cell
// forms.
const common::TableBinding<FateStar>& fate_star_data_binding() {
  static const auto kBinding = [] {
    using F = common::CellForm;
    common::TableBinding<FateStar> b("fate_star_data");
    b.field<F::integer>("id", &FateStar::id)
        .field<F::integer>("fate_id", &FateStar::fate_id)
        .field<F::integer>("star_id", &FateStar::star_id)
        .field<F::text>("star_name", &FateStar::star_name)
        .field("star_active", "star cost", &read_star_cost, &FateStar::star_active)
        .field<F::integer>("hp_max", &FateStar::hp_max)
        .field<F::integer>("atk", &FateStar::atk)
        .field<F::integer>("def", &FateStar::def)
        .field<F::integer>("aspd", &FateStar::aspd)
        .field<F::integer>("hitrate", &FateStar::hitrate)
        .field<F::integer>("evasion", &FateStar::evasion)
        .field<F::integer>("critrate", &FateStar::critrate)
        .field<F::integer>("tenacity", &FateStar::tenacity)
        .field<F::integer>("dmg_ratio", &FateStar::dmg_ratio)
        .field<F::integer>("hurt_ratio", &FateStar::hurt_ratio)
        .field<F::screen_point>("star_display1", &FateStar::star_display1)
        .field<F::screen_point>("star_display2", &FateStar::star_display2)
        .field<F::screen_point>("star_display3", &FateStar::star_display3)
        .field<F::screen_point>("name_display1", &FateStar::name_display1)
        .field<F::screen_point>("name_display2", &FateStar::name_display2)
        .field<F::screen_point>("name_display3", &FateStar::name_display3)
        .line(&FateStar::line);
    return b;
  }();
  return kBinding;
}

// The first table that fails ends the load with its error, so a chart is built only from two
// tables that both read.
Result<HeroFateData> HeroFateData::load(common::DataManager& data) {
  auto open = fate_open_limit_binding().load(data);
  if (!open.ok()) return open.error();
  auto stars = fate_star_data_binding().load(data);
  if (!stars.ok()) return stars.error();
  return from(std::move(*open), std::move(*stars));
}

HeroFateData HeroFateData::from(std::vector<FateOpen> open, std::vector<FateStar> stars) {
  HeroFateData d;
  d.open_ = std::move(open);
  d.stars_ = std::move(stars);
  // Within a fate the stars are lit in id order, whatever the file order.
  std::stable_sort(d.stars_.begin(), d.stars_.end(), [](const FateStar& a, const FateStar& b) { return a.id < b.id; });
  // The positions are taken after the sort, so reordering stars_ later would break them. The map
  // iterates by ascending fate id, the order that the binary search in fate_stars and the walk in
  // fate_attributes rely on. If the sorted stars belong to fates 2, 1, 2, by_fate_ becomes fate 1
  // with place 0-based 1, and fate 2 with places 0 and 2.
  std::map<int32_t, std::vector<uint32_t>> by_fate;
  for (size_t i = 0; i < d.stars_.size(); ++i) by_fate[d.stars_[i].fate_id].push_back(static_cast<uint32_t>(i));
  for (auto& [fate, places] : by_fate) d.by_fate_.push_back({fate, std::move(places)});
  return d;
}

bool HeroFateData::listed(int32_t fate_id) const {
  return std::any_of(open_.begin(), open_.end(), [&](const FateOpen& o) { return o.fate_id == fate_id; });
}

// A fate listed more than once appears once, and its lowest level decides: rows at levels 3 and 5
// open it from 3.
std::vector<int32_t> HeroFateData::open_fates(int32_t hero_star) const {
  std::vector<int32_t> out;
  for (const FateOpen& o : open_) {
    if (o.hero_star <= hero_star && std::find(out.begin(), out.end(), o.fate_id) == out.end()) out.push_back(o.fate_id);
  }
  return out;
}

const HeroFateData::FateStars* HeroFateData::fate_stars(int32_t fate_id) const {
  auto it = std::lower_bound(by_fate_.begin(), by_fate_.end(), fate_id,
                             [](const FateStars& f, int32_t id) { return f.fate_id < id; });
  // lower_bound stops at the first fate not below the wanted id, which is a larger one when the
  // fate is absent, hence the equality test.
  return it != by_fate_.end() && it->fate_id == fate_id ? &*it : nullptr;
}

// The pointers lead into stars_, so they must not outlive this object or be kept across an
// assignment to it.
std::vector<const FateStar*> HeroFateData::stars_of(int32_t fate_id) const {
  std::vector<const FateStar*> out;
  const FateStars* f = fate_stars(fate_id);
  if (!f) return out;
  out.reserve(f->places.size());
  for (uint32_t i : f->places) out.push_back(&stars_[i]);
  return out;
}

size_t HeroFateData::star_count(int32_t fate_id) const {
  const FateStars* f = fate_stars(fate_id);
  return f ? f->places.size() : 0;
}

const FateStar* HeroFateData::star_of(int32_t fate_id, size_t k) const {
  const FateStars* f = fate_stars(fate_id);
  if (!f || k >= f->places.size()) return nullptr;
  return &stars_[f->places[k]];
}

// Stars are lit in order, so the count already lit is the 0-based index of the next: with 2 lit,
// index 2 is the third star.
const FateStar* next_star(const HeroFateData& data, int32_t fate_id, int32_t lit) {
  if (lit < 0) return nullptr;
  return data.star_of(fate_id, static_cast<size_t>(lit));
}

FateRefusal fate_refusal(const HeroFateData& data, int32_t hero_star, const std::map<int32_t, int32_t>& lit,
                         int32_t fate_id) {
  const bool has_stars = data.star_count(fate_id) != 0;
  // A fate that has stars but no row in the limit table is reported as not open; one with neither
  // is unknown.
  if (!data.listed(fate_id)) return has_stars ? FateRefusal::not_open : FateRefusal::unknown_fate;
  auto open = data.open_fates(hero_star);
  if (std::find(open.begin(), open.end(), fate_id) == open.end()) return FateRefusal::not_open;
  auto it = lit.find(fate_id);
  // A fate missing from the map has nothing lit, so its first star is next. A listed fate without
  // stars gets null here and ends as all_lit.
  const FateStar* next = next_star(data, fate_id, it == lit.end() ? 0 : it->second);
  // The mark costs nothing and is never lit.
  if (!next || next->star_active.none) return FateRefusal::all_lit;
  return FateRefusal::none;
}

namespace {

// The running total of the last lit star replaces the fate's earlier totals: that
// star (null for none lit or a fate with no stars).
const FateStar* last_lit_star(const HeroFateData& data, int32_t fate_id, int32_t lit) {
  if (lit <= 0) return nullptr;
  const size_t count = data.star_count(fate_id);
  if (count == 0) return nullptr;
  // A count above the number of stars is held to the last one: 7 lit in a fate of 5 gives min(7,
  // 5) - 1 = index 4.
  return data.star_of(fate_id, std::min(static_cast<size_t>(lit), count) - 1);
}

}  // namespace

std::vector<common::AttrValue> fate_total(const HeroFateData& data, int32_t fate_id, int32_t lit) {
  const FateStar* last = last_lit_star(data, fate_id, lit);
  return last ? last->attributes() : std::vector<common::AttrValue>{};
}

std::vector<common::AttrValue> fate_attributes(const HeroFateData& data, const std::map<int32_t, int32_t>& lit) {
  common::AttrSum sum;
  // Both lists ascend by fate: one walk along the two.
  auto at = data.by_fate_.begin();
  for (const auto& [fate, count] : lit) {
    while (at != data.by_fate_.end() && at->fate_id < fate) ++at;
    // Later fates in lit are larger still, so none of them can match once the chart is exhausted.
    if (at == data.by_fate_.end()) break;
    // The position stays put on a mismatch because it may match a later fate in lit. Counts of 0
    // or less must be skipped before the subtraction below, where 0 - 1 would wrap to a huge
    // index.
    if (at->fate_id != fate || count <= 0) continue;
    const size_t k = std::min(static_cast<size_t>(count), at->places.size()) - 1;
    const FateStar& last = data.stars_[at->places[k]];
    for (int a = 1; a <= kFateAttrs; ++a) {
      if (const int32_t v = last.attr(a); v != 0) sum.add(a, v);
    }
  }
  return sum.values();
}

}  // namespace court::modules::hero
