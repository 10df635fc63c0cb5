// The celestial tables' bindings, the readers of their notations, and the one read of
// them all with its lookups.
#include "modules/hero/celestial_cfg.h"

#include <climits>

#include "common/data_manager.h"

namespace court::modules::hero {

using common::CellForm;
using common::NotationValue;

namespace {

// Turns the four celestial tables into typed rows and answers lookups on them. Each binding maps
// columns to record fields, and the cells with a notation of their own go through the read_
// functions, which parse the text into a value tree and then check its shape before its numbers.
// load_celestial_tables loads the tables in turn, moves the rows into one CelestialTables and then
// calls index(), without which base, extras, suit and suit_of find nothing. A parse failure
// carries the column of the value at fault.
Error fail_at(const NotationValue& v, std::string msg) { return Error(std::move(msg), SourcePos{"", 1, v.column}); }

Result<int32_t> int_of(const NotationValue& v, const char* what) {
  if (!v.is_integer()) return fail_at(v, std::string(what) + " must be an integer");
  // The parsed integer is compared at its full width before the cast, so a value too large is
  // refused instead of wrapped.
  if (v.integer < INT32_MIN || v.integer > INT32_MAX) return fail_at(v, std::string(what) + " is outside the 32-bit range");
  return static_cast<int32_t>(v.integer);
}

// pieces 2 or 4, star 1-5: the two leading elements of a suit group.
Status pieces_and_star(const NotationValue& g, int32_t& pieces, int32_t& star) {
  // The caller must have checked that the group has at least two elements. The outputs are written
  // after both values pass, so a failure leaves them as they were.
  auto p = int_of(g.items[0], "pieces");
  if (!p.ok()) return p.error();
  if (*p != 2 && *p != 4) return fail_at(g.items[0], "pieces must be 2 or 4");
  auto s = int_of(g.items[1], "star");
  if (!s.ok()) return s.error();
  if (*s < 1 || *s > kCelestialStarTop) return fail_at(g.items[1], "star must be 1 to 5");
  pieces = *p;
  star = *s;
  return {};
}

// Packs the three parts into one number, with room for 0 to 7 in star and in quality: id 100, star
// 5, quality 3 gives (800 + 5) * 8 + 3 = 6443. A star or quality of 8 would run into the next key,
// so a higher top for either needs a larger factor.
int64_t base_key(int64_t id, int64_t star, int64_t quality) { return (id * 8 + star) * 8 + quality; }
// The same packing with one small part: kind 121 at star 5 is 973.
int64_t extra_key(int64_t kind, int64_t star) { return kind * 8 + star; }

}  // namespace

Result<std::vector<ValueBand>> read_band_list(std::string_view text) {
  auto n = common::read_notation(text);
  if (!n.ok()) return n.error();
  std::vector<ValueBand> out;
  for (const NotationValue& g : *n) {
    // The size test stands before items[1] is touched, so a short group fails with a message and
    // not with a read past its end.
    if (!g.is_group() || g.items.size() != 2 || !g.items[1].is_list() || g.items[1].items.size() != 2) {
      return fail_at(g, "expected a group {weight,[low,high]}");
    }
    auto weight = int_of(g.items[0], "weight");
    if (!weight.ok()) return weight.error();
    if (*weight <= 0) return fail_at(g.items[0], "weight must be above 0");
    auto low = int_of(g.items[1].items[0], "low");
    if (!low.ok()) return low.error();
    auto high = int_of(g.items[1].items[1], "high");
    if (!high.ok()) return high.error();
    if (*low < 0) return fail_at(g.items[1].items[0], "low must not be negative");
    // Equal ends are allowed and make a band of a single value.
    if (*high < *low) return fail_at(g.items[1].items[1], "high must not be below low");
    out.push_back({*weight, *low, *high});
  }
  return out;
}

Result<std::vector<SuitEffect>> read_suit_effects(std::string_view text) {
  auto n = common::read_notation(text);
  if (!n.ok()) return n.error();
  std::vector<SuitEffect> out;
  for (const NotationValue& g : *n) {
    // Three elements are required before pieces_and_star reads the first two.
    if (!g.is_group() || g.items.size() != 3 || !g.items[2].is_list()) {
      return fail_at(g, "expected a group {pieces,star,[{effect,1}]}");
    }
    SuitEffect e;
    if (auto st = pieces_and_star(g, e.pieces, e.star); !st.ok()) return st.error();
    if (g.items[2].items.empty()) return fail_at(g.items[2], "a suit group grants at least one effect");
    for (const NotationValue& f : g.items[2].items) {
      if (!f.is_group() || f.items.size() != 2) return fail_at(f, "expected an effect {effect,1}");
      auto id = int_of(f.items[0], "effect");
      if (!id.ok()) return id.error();
      if (*id <= 0) return fail_at(f.items[0], "effect must be above 0");
      auto one = int_of(f.items[1], "effect count");
      if (!one.ok()) return one.error();
      // The count is checked and then dropped, since the record keeps effect ids alone:
      // {2,1,[{28001,1}]} becomes pieces 2, star 1, effects {28001}.
      if (*one != 1) return fail_at(f.items[1], "an effect is written {effect,1}");
      e.effects.push_back(*id);
    }
    out.push_back(std::move(e));
  }
  return out;
}

Result<std::vector<SuitText>> read_suit_texts(std::string_view text) {
  auto n = common::read_notation(text);
  if (!n.ok()) return n.error();
  std::vector<SuitText> out;
  for (const NotationValue& g : *n) {
    // Both texts must be text values in the notation; a bare number in either place is refused
    // here, before the check for empty strings.
    if (!g.is_group() || g.items.size() != 4 || !g.items[2].is_text() || !g.items[3].is_text()) {
      return fail_at(g, "expected a group {pieces,star,\"label\",\"value\"}");
    }
    SuitText t;
    if (auto st = pieces_and_star(g, t.pieces, t.star); !st.ok()) return st.error();
    if (g.items[2].text.empty()) return fail_at(g.items[2], "empty label");
    if (g.items[3].text.empty()) return fail_at(g.items[3], "empty value");
    t.label = g.items[2].text;
    t.value = g.items[3].text;
    out.push_back(std::move(t));
  }
  return out;
}

int32_t CelestialBaseRow::value(int attr) const {
  // The case numbers are the attribute ids used across the celestial tables. Extras can also be
  // attributes 9 and 10, which have no column here and so give 0.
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

const SuitEffect* CelestialSuitRow::effect_at(int pieces, int star) const {
  // Returns the first match as a pointer into this row's own list, so it lasts until the list
  // changes or the row is moved or destroyed.
  for (const SuitEffect& e : effect) {
    if (e.pieces == pieces && e.star == star) return &e;
  }
  return nullptr;
}

const SuitText* CelestialSuitRow::text_at(int pieces, int star) const {
  for (const SuitText& t : desc) {
    if (t.pieces == pieces && t.star == star) return &t;
  }
  return nullptr;
}

const common::TableBinding<CelestialBaseRow>& celestial_eqm_base_attr_binding() {
  // Built on the first call and kept for the life of the program, so the returned reference stays
  // good and later calls share one binding. The other three bindings follow the same pattern.
  static const auto kBinding = [] {
    common::TableBinding<CelestialBaseRow> b("celestial_eqm_base_attr");
    b.field<CellForm::integer>("id", &CelestialBaseRow::id)
        .field<CellForm::integer>("star", &CelestialBaseRow::star)
        .field<CellForm::integer>("quality", &CelestialBaseRow::quality)
        .field<CellForm::integer>("hp_max", &CelestialBaseRow::hp_max)
        .field<CellForm::integer>("atk", &CelestialBaseRow::atk)
        .field<CellForm::integer>("def", &CelestialBaseRow::def)
        .field<CellForm::integer>("aspd", &CelestialBaseRow::aspd)
        .field<CellForm::integer>("hitrate", &CelestialBaseRow::hitrate)
        .field<CellForm::integer>("evasion", &CelestialBaseRow::evasion)
        .field<CellForm::integer>("critrate", &CelestialBaseRow::critrate)
        .field<CellForm::integer>("tenacity", &CelestialBaseRow::tenacity)
        .line(&CelestialBaseRow::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<CelestialExtraRow>& celestial_eqm_extra_attr_binding() {
  static const auto kBinding = [] {
    common::TableBinding<CelestialExtraRow> b("celestial_eqm_extra_attr");
    // The attr cell goes through read_band_list, so a malformed band fails while the table is
    // being loaded.
    b.field<CellForm::integer>("type_id", &CelestialExtraRow::type_id)
        .field<CellForm::integer>("star", &CelestialExtraRow::star)
        .field<CellForm::integer>("weight", &CelestialExtraRow::weight)
        .field<CellForm::integer>("type", &CelestialExtraRow::type)
        .field("attr", "weighted band list", &read_band_list, &CelestialExtraRow::attr)
        .field<CellForm::integer>("max", &CelestialExtraRow::max)
        .line(&CelestialExtraRow::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<CelestialElseRow>& celestial_eqm_else_binding() {
  static const auto kBinding = [] {
    common::TableBinding<CelestialElseRow> b("celestial_eqm_else");
    b.field<CellForm::integer>("star", &CelestialElseRow::star)
        .field<CellForm::item_list>("cost", &CelestialElseRow::cost)
        .field<CellForm::item_list>("recoin", &CelestialElseRow::recoin)
        .field<CellForm::item_list>("recoin_extra", &CelestialElseRow::recoin_extra)
        .field<CellForm::item_list>("decompose", &CelestialElseRow::decompose)
        .line(&CelestialElseRow::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<CelestialSuitRow>& celestial_eqm_suit_binding() {
  static const auto kBinding = [] {
    common::TableBinding<CelestialSuitRow> b("celestial_eqm_suit");
    // effect and desc have a reader each, and the two lists are not matched against each other
    // here.
    b.field<CellForm::integer>("id", &CelestialSuitRow::id)
        .field<CellForm::text>("name", &CelestialSuitRow::name)
        .field<CellForm::id_list>("suit", &CelestialSuitRow::suit)
        .field("effect", "suit effect list", &read_suit_effects, &CelestialSuitRow::effect)
        .field("desc", "suit text list", &read_suit_texts, &CelestialSuitRow::desc)
        .line(&CelestialSuitRow::line);
    return b;
  }();
  return kBinding;
}

void CelestialTables::index() {
  // Clearing first lets index() run again after the rows change. The maps hold positions in the
  // vectors, so adding, removing or reordering rows calls for a new run.
  base_at_.clear();
  extras_at_.clear();
  suit_of_piece_.clear();
  suit_at_.clear();
  for (size_t i = 0; i < base_attr.size(); ++i) {
    const CelestialBaseRow& r = base_attr[i];
    // emplace leaves an existing key alone, which is what makes the first row win on a duplicate.
    base_at_.emplace(base_key(r.id, r.star, r.quality), i);
  }
  for (size_t i = 0; i < extra_attr.size(); ++i) {
    // Rows that share a kind and star are gathered, not dropped, and pushing them in loop order
    // keeps the file order.
    extras_at_[extra_key(extra_attr[i].type_id, extra_attr[i].star)].push_back(i);
  }
  for (size_t i = 0; i < suits.size(); ++i) {
    suit_at_.emplace(suits[i].id, i);
    // A piece listed by two suits stays with the earlier one.
    for (int32_t piece : suits[i].suit) suit_of_piece_.emplace(piece, i);
  }
}

const CelestialBaseRow* CelestialTables::base(int32_t id, int star, int quality) const {
  auto it = base_at_.find(base_key(id, star, quality));
  return it == base_at_.end() ? nullptr : &base_attr[it->second];
}

std::vector<const CelestialExtraRow*> CelestialTables::extras(int32_t kind, int star) const {
  std::vector<const CelestialExtraRow*> out;
  auto it = extras_at_.find(extra_key(kind, star));
  if (it == extras_at_.end()) return out;
  out.reserve(it->second.size());
  // The pointers lead into extra_attr of this object, so they must not outlive it or a change to
  // that vector.
  for (size_t i : it->second) out.push_back(&extra_attr[i]);
  return out;
}

const CelestialSuitRow* CelestialTables::suit_of(int32_t piece) const {
  auto it = suit_of_piece_.find(piece);
  return it == suit_of_piece_.end() ? nullptr : &suits[it->second];
}

const CelestialSuitRow* CelestialTables::suit(int32_t suit_id) const {
  auto it = suit_at_.find(suit_id);
  return it == suit_at_.end() ? nullptr : &suits[it->second];
}

Result<CelestialTables> load_celestial_tables(common::DataManager& data) {
  CelestialTables t;
  // The first table that fails ends the load with its error, and no partly filled set is returned.
  auto base = celestial_eqm_base_attr_binding().load(data);
  if (!base.ok()) return base.error();
  auto extra = celestial_eqm_extra_attr_binding().load(data);
  if (!extra.ok()) return extra.error();
  auto prices = celestial_eqm_else_binding().load(data);
  if (!prices.ok()) return prices.error();
  auto suits = celestial_eqm_suit_binding().load(data);
  if (!suits.ok()) return suits.error();
  t.base_attr = std::move(base).value();
  t.extra_attr = std::move(extra).value();
  // Prices get their lookup by star from KeyedRows, so index() does not touch them.
  t.prices = common::KeyedRows<CelestialElseRow>(std::move(prices).value(), &CelestialElseRow::star);
  t.suits = std::move(suits).value();
  // Has to follow the moves above, because it walks the rows in their final vectors.
  t.index();
  return t;
}

}  // namespace court::modules::hero
