// The celestial equipment rules: ids, values, draws, growth and a hero's share.
#include "modules/hero/celestial_rules.h"

#include <algorithm>
#include <map>
#include <set>

namespace court::modules::hero {

namespace {

std::string num(int64_t v) { return std::to_string(v); }

// Fills `why` when the caller gave a place for it, then builds the failed Result. T appears only
// in the return type, so it can't be deduced and every call has to name it.
template <class T>
Result<T> refuse(CelestialRefusal* why, CelestialRefusal reason, std::string message) {
  if (why) *why = reason;
  return Error(std::move(message));
}

// A draw over weights: the index picked, with chance weight over the sum.
size_t pick(const std::vector<int64_t>& weights, Random& random) {
  // The weights must not be empty and must sum above zero, as the random bound and the fallback
  // index both depend on it.
  int64_t sum = 0;
  for (int64_t w : weights) sum += w;
  int64_t r = static_cast<int64_t>(random.below(static_cast<uint64_t>(sum)));
  // Walks the weights, taking each one off r until r falls inside one. With weights 10, 30, 60 and
  // r = 35, the first step leaves 25, which is below 30, so index 1 is picked. A weight of 0 is
  // passed over, since r is never below 0 here.
  for (size_t i = 0; i < weights.size(); ++i) {
    if (r < weights[i]) return i;
    r -= weights[i];
  }
  return weights.size() - 1;
}

// The piece must be valid; its id's parts come back.
Result<CelestialIdParts> valid_piece(const CelestialTables& t, const CelestialPiece& p, CelestialRefusal* why) {
  auto parts = celestial_id(p.id);
  // Two refusals are kept apart: an id that doesn't parse or that no suit holds is unknown_piece,
  // while a known id with a bad star, quality or extra is bad_state. The suit lookup is made here
  // because check_celestial_piece looks only at the form of the id.
  if (!parts || !t.suit_of(p.id)) return refuse<CelestialIdParts>(why, CelestialRefusal::unknown_piece, "no celestial piece " + num(p.id));
  if (auto st = check_celestial_piece(t, p); !st.ok()) {
    return refuse<CelestialIdParts>(why, CelestialRefusal::bad_state, st.error().message);
  }
  return *parts;
}

}  // namespace

// Splits the id by its decimal digits: 200023 leaves rest 23, so position 3, suit index 3, kind
// 123 and suit id 10003. 200010 leaves position 0 and is refused, as the numbering has gaps
// between suits.
std::optional<CelestialIdParts> celestial_id(int32_t id) {
  const int32_t rest = id - 200000;
  if (rest < 1 || rest > 44) return std::nullopt;
  const int position = rest % 10;
  const int suit_index = rest / 10 + 1;
  if (position < 1 || position > kCelestialPositions || suit_index > kCelestialSuits) return std::nullopt;
  return CelestialIdParts{suit_index, position, 120 + position, 10000 + suit_index};
}

// The inverse of celestial_id: suit index 3 and position 3 give 200000 + 20 + 3 = 200023. 0 can
// stand for "none" because celestial_id refuses it.
int32_t celestial_piece_id(int suit_index, int position) {
  if (suit_index < 1 || suit_index > kCelestialSuits || position < 1 || position > kCelestialPositions) return 0;
  return 200000 + 10 * (suit_index - 1) + position;
}

Status check_celestial_piece(const CelestialTables& t, const CelestialPiece& p) {
  auto parts = celestial_id(p.id);
  if (!parts) return Error("no celestial piece " + num(p.id));
  if (p.star < 1 || p.star > kCelestialStarTop) return Error("star " + num(p.star) + " is outside 1-5");
  if (p.quality < 1 || p.quality > kCelestialQualityTop) return Error("quality " + num(p.quality) + " is outside 1-3");
  // Quality doubles as the number of extras, so whatever changes one must redraw or resize the
  // other.
  if (p.extras.size() != static_cast<size_t>(p.quality)) {
    return Error("a piece of quality " + num(p.quality) + " carries " + num(p.quality) + " extras, not " +
                 num(static_cast<int64_t>(p.extras.size())));
  }
  // The rows are those of the piece's current star, so the same extras are judged against
  // different limits when the star changes.
  const auto rows = t.extras(parts->kind, p.star);
  std::set<int32_t> seen;
  for (const CelestialExtra& e : p.extras) {
    // The insert fails when the attribute is already in the set, which catches a duplicate in the
    // same pass.
    if (!seen.insert(e.attr).second) return Error("extra attribute " + num(e.attr) + " twice");
    auto row = std::find_if(rows.begin(), rows.end(), [&](const CelestialExtraRow* r) { return r->type == e.attr; });
    if (row == rows.end()) return Error("attribute " + num(e.attr) + " is no extra of kind " + num(parts->kind));
    if (e.value < 1 || e.value > (*row)->max) {
      return Error("extra " + num(e.attr) + " value " + num(e.value) + " is outside 1-" + num((*row)->max));
    }
  }
  return {};
}

Result<std::vector<common::AttrValue>> celestial_base(const CelestialTables& t, int32_t id, int star, int quality) {
  const CelestialBaseRow* row = t.base(id, star, quality);
  if (!row) return Error("no base attributes for piece " + num(id) + " at star " + num(star) + ", quality " + num(quality));
  std::vector<common::AttrValue> out;
  // Base attributes are numbered 1 to 8, and walking them in that order gives the sorted result.
  // Zeros are left out, so a row of zeros gives an empty list, not an error.
  for (int a = 1; a <= 8; ++a) {
    if (row->value(a) != 0) out.push_back({a, row->value(a)});
  }
  return out;
}

Result<common::AttrTotals> celestial_piece_attrs(const CelestialTables& t, const CelestialPiece& p) {
  if (auto st = check_celestial_piece(t, p); !st.ok()) return st.error();
  auto base = celestial_base(t, p.id, p.star, p.quality);
  if (!base.ok()) return base.error();
  common::AttrTotals out;
  // Both loops add into the same totals, so an extra on an attribute the base also has is summed:
  // base 100 and extra 20 give 120.
  for (const common::AttrValue& a : *base) out[a.attr_id] += a.value;
  for (const CelestialExtra& e : p.extras) out[e.attr] += e.value;
  return out;
}

// Draws in three steps: a row among the open ones, a band of that row, then a value in that band.
// Each step uses `random` in turn, so reordering them changes what a given random sequence
// produces.
Result<CelestialExtra> draw_celestial_extra(const CelestialTables& t, int32_t kind, int star,
                                            std::span<const CelestialExtra> taken, Random& random) {
  const auto rows = t.extras(kind, star);
  std::vector<const CelestialExtraRow*> open;
  std::vector<int64_t> weights;
  for (const CelestialExtraRow* r : rows) {
    const bool used = std::any_of(taken.begin(), taken.end(), [&](const CelestialExtra& e) { return e.attr == r->type; });
    // `open` and `weights` grow together, so the index picked from one is valid in the other. Rows
    // of weight 0 are dropped here, which keeps the sum above zero whenever `open` is not empty.
    if (!used && r->weight > 0) {
      open.push_back(r);
      weights.push_back(r->weight);
    }
  }
  if (open.empty()) return Error("no extra attribute left to draw for kind " + num(kind) + " at star " + num(star));
  const CelestialExtraRow* row = open[pick(weights, random)];
  if (row->attr.empty()) return Error("extra attribute " + num(row->type) + " has no bands");
  std::vector<int64_t> band_weights;
  for (const ValueBand& b : row->attr) band_weights.push_back(b.weight);
  const ValueBand& band = row->attr[pick(band_weights, random)];
  // The 1 makes the high end reachable: a band of 5 to 10 has a span of 6, and a draw of 0 to 5
  // added to 5 gives 5 to 10. The sum is done in 64 bits so a wide band can't overflow.
  const int64_t span = static_cast<int64_t>(band.high) - band.low + 1;
  const int32_t value = band.low + static_cast<int32_t>(random.below(static_cast<uint64_t>(span)));
  // The row's `max` caps the value, keeping it within what check_celestial_piece accepts. With a
  // band of 5 to 10 and a max of 8, draws of 9 and 10 both become 8.
  return CelestialExtra{row->type, std::min(value, row->max)};
}

Result<std::vector<CelestialExtra>> draw_celestial_extras(const CelestialTables& t, int32_t kind, int star, int count,
                                                          Random& random) {
  std::vector<CelestialExtra> out;
  for (int i = 0; i < count; ++i) {
    // The extras drawn so far are passed as the taken ones, which is what keeps attributes
    // distinct. If the attributes run out before `count` is reached, the whole call fails and the
    // partial list is dropped.
    auto e = draw_celestial_extra(t, kind, star, out, random);
    if (!e.ok()) return e.error();
    out.push_back(*e);
  }
  return out;
}

int draw_celestial_quality(Random& random) { return 1 + static_cast<int>(random.below(kCelestialQualityTop)); }

Result<CelestialPiece> make_celestial(const CelestialTables& t, int32_t id, int star, int quality, Random& random,
                                      CelestialRefusal* why) {
  auto parts = celestial_id(id);
  if (!parts || !t.suit_of(id)) return refuse<CelestialPiece>(why, CelestialRefusal::unknown_piece, "no celestial piece " + num(id));
  // Checked before drawing, since quality is used directly as the number of extras to draw.
  if (star < 1 || star > kCelestialStarTop || quality < 1 || quality > kCelestialQualityTop) {
    return refuse<CelestialPiece>(why, CelestialRefusal::bad_request,
                                  "star " + num(star) + ", quality " + num(quality) + " is outside 1-5, 1-3");
  }
  auto extras = draw_celestial_extras(t, parts->kind, star, quality, random);
  if (!extras.ok()) return refuse<CelestialPiece>(why, CelestialRefusal::bad_state, extras.error().message);
  return CelestialPiece{id, star, quality, std::move(extras).value()};
}

Result<CelestialPiece> grant_celestial(const CelestialTables& t, int32_t id, Random& random, CelestialRefusal* why) {
  // The id is checked before the quality is drawn, so a refused id uses up no random numbers.
  // make_celestial checks it again for its other callers.
  if (!celestial_id(id) || !t.suit_of(id)) return refuse<CelestialPiece>(why, CelestialRefusal::unknown_piece, "no celestial piece " + num(id));
  const int quality = draw_celestial_quality(random);
  return make_celestial(t, id, 1, quality, random, why);
}

Result<CelestialStep> celestial_star_up(const CelestialTables& t, const CelestialPiece& p, CelestialRefusal* why) {
  auto parts = valid_piece(t, p, why);
  if (!parts.ok()) return parts.error();
  // This comes before the price lookup so that a piece at the top is reported as at_top whatever
  // its row holds; celestial_star_price relies on that reason.
  if (p.star >= kCelestialStarTop) return refuse<CelestialStep>(why, CelestialRefusal::at_top, "piece " + num(p.id) + " is at star 5");
  // The price is read at the star being left, not the one reached: going from 3 to 4 pays row 3.
  const CelestialElseRow* row = t.price(p.star);
  if (!row) return refuse<CelestialStep>(why, CelestialRefusal::bad_state, "no price at star " + num(p.star));
  CelestialStep out{row->cost, p};
  out.after.star = p.star + 1;
  return out;
}

// Runs the star-up as a trial and keeps only its cost. The refusal reason separates the outcomes:
// at_top becomes an empty optional inside a successful result, and other refusals stay errors.
Result<std::optional<std::vector<common::ItemCount>>> celestial_star_price(const CelestialTables& t,
                                                                           const CelestialPiece& p) {
  CelestialRefusal why{};
  auto step = celestial_star_up(t, p, &why);
  if (step.ok()) return std::optional<std::vector<common::ItemCount>>(step->cost);
  if (why == CelestialRefusal::at_top) return std::optional<std::vector<common::ItemCount>>();
  return step.error();
}

Result<CelestialStep> celestial_recoin(const CelestialTables& t, const CelestialPiece& p, Random& random,
                                       CelestialRefusal* why) {
  auto parts = valid_piece(t, p, why);
  if (!parts.ok()) return parts.error();
  const CelestialElseRow* row = t.price(p.star);
  if (!row) return refuse<CelestialStep>(why, CelestialRefusal::bad_state, "no price at star " + num(p.star));
  CelestialStep out{row->recoin, p};
  // Quality has to be drawn first because it sets how many extras follow. It may go down: a piece
  // of quality 3 can come back at quality 1 with a single extra.
  out.after.quality = draw_celestial_quality(random);
  auto extras = draw_celestial_extras(t, parts->kind, p.star, out.after.quality, random);
  if (!extras.ok()) return refuse<CelestialStep>(why, CelestialRefusal::bad_state, extras.error().message);
  out.after.extras = std::move(extras).value();
  return out;
}

Result<CelestialStep> celestial_recoin_extra(const CelestialTables& t, const CelestialPiece& p, Random& random,
                                             CelestialRefusal* why) {
  auto parts = valid_piece(t, p, why);
  if (!parts.ok()) return parts.error();
  const CelestialElseRow* row = t.price(p.star);
  if (!row) return refuse<CelestialStep>(why, CelestialRefusal::bad_state, "no price at star " + num(p.star));
  CelestialStep out{row->recoin_extra, p};
  // The old extras are not passed as taken, so the same attributes can be drawn again. Using the
  // kept quality as the count preserves the match between quality and extras.
  auto extras = draw_celestial_extras(t, parts->kind, p.star, p.quality, random);
  if (!extras.ok()) return refuse<CelestialStep>(why, CelestialRefusal::bad_state, extras.error().message);
  out.after.extras = std::move(extras).value();
  return out;
}

Result<std::vector<common::ItemCount>> celestial_break_yield(const CelestialTables& t, const CelestialPiece& p,
                                                             CelestialRefusal* why) {
  auto parts = valid_piece(t, p, why);
  if (!parts.ok()) return parts.error();
  const CelestialElseRow* row = t.price(p.star);
  if (!row) return refuse<std::vector<common::ItemCount>>(why, CelestialRefusal::bad_state, "no yield at star " + num(p.star));
  return row->decompose;
}

Status check_celestial_worn(const CelestialTables& t, std::span<const CelestialPiece> worn, CelestialRefusal* why) {
  std::map<int, int32_t> at_position;
  for (const CelestialPiece& p : worn) {
    auto parts = valid_piece(t, p, why);
    if (!parts.ok()) return parts.error();
    // Keyed by position, not by id, so 200001 and 200011 clash although they belong to different
    // suits. A failed emplace keeps the earlier piece, which lets the message name both. An empty
    // set passes.
    auto [it, fresh] = at_position.emplace(parts->position, p.id);
    if (!fresh) {
      if (why) *why = CelestialRefusal::bad_request;
      return Error("pieces " + num(it->second) + " and " + num(p.id) + " both sit at position " + num(parts->position));
    }
  }
  return {};
}

std::vector<CelestialSuitBonus> celestial_suit_bonuses(const CelestialTables& t, int32_t suit_id, int worn, int star) {
  std::vector<CelestialSuitBonus> out;
  const CelestialSuitRow* suit = t.suit(suit_id);
  if (!suit) return out;
  // The groups are cumulative and ascending, so the loop can stop at the first one not reached: 3
  // worn gives the group of 2 alone, 4 gives both.
  for (int pieces : {2, 4}) {
    if (worn < pieces) break;
    // The values are given by place and must follow the field order of CelestialSuitBonus. A group
    // with no effect or text row at this star is still listed, with those fields empty.
    CelestialSuitBonus b{suit_id, suit->name, worn, star, pieces, {}, {}, {}};
    if (const SuitEffect* e = suit->effect_at(pieces, star)) b.effects = e->effects;
    if (const SuitText* x = suit->text_at(pieces, star)) {
      b.label = x->label;
      b.value = x->value;
    }
    out.push_back(std::move(b));
  }
  return out;
}

Result<CelestialShare> celestial_share(const CelestialTables& t, std::span<const CelestialPiece> worn) {
  // The whole set is checked first; this also proves that each piece has a suit, which the
  // unchecked suit pointer below depends on.
  if (auto st = check_celestial_worn(t, worn); !st.ok()) return st.error();
  CelestialShare out;
  std::map<int32_t, std::pair<int, int>> suits;  // suit id -> (count, lowest star)
  for (const CelestialPiece& p : worn) {
    auto attrs = celestial_piece_attrs(t, p);
    if (!attrs.ok()) return attrs.error();
    for (const auto& [attr, value] : *attrs) out.attrs[attr] += value;
    const CelestialSuitRow* suit = t.suit_of(p.id);
    // emplace inserts the starting pair for the first piece of a suit and otherwise returns the
    // existing entry. Two pieces at stars 5 and 3 go from (0, 5) to (1, 5) to (2, 3), so the
    // weakest piece sets the star of the suit's bonuses.
    auto it = suits.emplace(suit->id, std::make_pair(0, p.star)).first;
    it->second.first += 1;
    it->second.second = std::min(it->second.second, p.star);
  }
  // The map iterates by ascending suit id, which gives the order promised for `suits`.
  for (const auto& [suit_id, share] : suits) {
    auto bonuses = celestial_suit_bonuses(t, suit_id, share.first, share.second);
    for (auto& b : bonuses) out.suits.push_back(std::move(b));
  }
  return out;
}

Result<Decimal> celestial_power(const common::FightRatios& ratios, const common::AttrTotals& attrs) {
  std::vector<common::AttrValue> list;
  for (const auto& [attr, value] : attrs) list.push_back({attr, static_cast<int32_t>(value)});
  return common::combat_power(ratios, list);
}

std::string celestial_items_text(std::span<const common::ItemCount> items) {
  std::string out;
  // The comma is written ahead of each item but the first, so none trails: two items read as
  // {10030,500},{10031,2}.
  for (const common::ItemCount& i : items) out += (out.empty() ? "{" : ",{") + num(i.item_id) + "," + num(i.count) + "}";
  return out;
}

}  // namespace court::modules::hero
