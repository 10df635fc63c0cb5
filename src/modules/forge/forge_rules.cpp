// The forge rules.
#include "modules/forge/forge_rules.h"

#include <algorithm>
#include <array>
#include <climits>
#include <string>

namespace court::modules::forge {

namespace {

// Growth ratios are parts of this whole: a growth sum of 10000 adds the gain once, and 25000 adds
// it two and a half times.
constexpr int64_t kRatioWhole = 10000;
// Type 1 draws a new attribute and type 2 also draws the quality. Type 1's price is also the price
// of opening a blessing.
constexpr int kFirstRerollType = 1;
constexpr int kLastRerollType = 2;

std::string num(int64_t v) { return std::to_string(v); }

// A refusal has two outputs: the reason for code to act on and the message for people. Callers
// that do not need the reason may pass null.
template <class T>
Result<T> refuse(ForgeRefusal* why, ForgeRefusal reason, std::string message) {
  if (why != nullptr) *why = reason;
  return Error(std::move(message));
}

// A piece state that fits its tables, or the refusal bad_state.
Status fits(const ForgeTables& t, const PieceState& p, ForgeRefusal* why) {
  Status s = check_piece(t, p);
  if (!s.ok() && why != nullptr) *why = ForgeRefusal::bad_state;
  return s;
}

// Being listed is enough, whatever the weight, so an attribute with weight 0 still counts as one
// the type can hold.
bool drawable(const BlessTypeRow& type, int32_t attr) {
  return std::any_of(type.weight.begin(), type.weight.end(),
                     [attr](const common::WeightedChoice& c) { return c.choice == attr; });
}

}  // namespace

// ---- States and values --------------------------------------------------------------

Status check_piece(const ForgeTables& t, const PieceState& p) {
  // The checks run from the id outward, because the later ones rest on the earlier: the quality
  // range and the blessing type come from the decoded id. The first misfit is the one reported.
  const EqmId e = decode_eqm(p.id);
  if (!e.is_equipment()) return Error(num(p.id) + " is not an equipment id");
  if (!e.has_quality(p.quality)) {
    return Error("piece " + num(p.id) + " has no quality " + num(p.quality) + " (qualities " +
                 num(e.entry_quality) + "-" + num(e.top_quality) + ")");
  }
  if (p.level < 0 || p.level > kTopLevel) {
    return Error("reinforce level " + num(p.level) + " is outside 0-" + num(kTopLevel));
  }
  if (!e.reinforceable() && p.level != 0) return Error("piece " + num(p.id) + " is not reinforced");
  const Blessing& b = p.bless;
  // An unopened blessing must be all zeros, so leftovers of an attribute or experience are refused
  // instead of being ignored.
  if (!b.opened()) {
    if (b.level != 0 || b.attr != 0 || b.quality != 0 || b.exp != 0) {
      return Error("an unopened blessing holds no attribute, quality or experience");
    }
    return {};
  }
  // A missing type and a type without a table row end in the same refusal: neither has weights to
  // draw from.
  auto type = bless_type_of(e);
  const BlessTypeRow* weights = type ? t.bless_type(*type) : nullptr;
  if (weights == nullptr) return Error("piece " + num(p.id) + " can not be blessed");
  if (!drawable(*weights, b.attr)) {
    return Error("blessing type " + num(*type) + " can not draw attribute " + num(b.attr));
  }
  if (b.quality < 1 || b.quality > kBlessQualityTop) {
    return Error("blessing quality " + num(b.quality) + " is outside 1-" + num(kBlessQualityTop));
  }
  if (b.level > kBlessTop) return Error("blessing level " + num(b.level) + " is outside 0-" + num(kBlessTop));
  // Experience must stay below the need of the next level, because reaching it would have raised
  // the level. With a need of 100, 0 to 99 fit. At the top level, or where the need has no row,
  // only 0 fits.
  const auto need = level_need(t, b.level + 1);
  const int64_t limit = b.level == kBlessTop ? 0 : (need ? *need - 1 : 0);
  if (b.exp < 0 || b.exp > limit) {
    return Error("blessing experience " + num(b.exp) + " does not fit level " + num(b.level));
  }
  return {};
}

// This is the ratio of the one range the level falls in, not the sum over the levels below;
// piece_attrs uses growth_sum for that.
std::optional<int32_t> growth_ratio(const ForgeTables& t, int level) {
  const DecayRange* r = t.decay_range(level);
  if (r == nullptr) return std::nullopt;
  return r->grow_ratio;
}

// Unopened and missing from the table give the same empty result; piece_attrs checks opened()
// first, so there an empty result means a missing row.
std::optional<int32_t> blessing_value(const ForgeTables& t, const Blessing& b) {
  if (!b.opened()) return std::nullopt;
  const BlessValueRow* r = t.bless_value(b.attr, b.quality, b.level);
  if (r == nullptr) return std::nullopt;
  return r->data;
}

// Builds each attribute from base, reinforced gain and blessing, keeping the parts beside the
// total so a screen can show them separately.
Result<std::vector<PieceAttr>> piece_attrs(const ForgeTables& t, const PieceState& p) {
  if (Status s = check_piece(t, p); !s.ok()) return s.error();
  const EqmAttrRow* base = t.base(p.id, p.quality);
  const EqmAttrRow* gain = t.gain(p.id, p.quality);
  if (base == nullptr || gain == nullptr) {
    return Error("piece " + num(p.id) + " has no attribute rows at quality " + num(p.quality));
  }
  // A negative sum signals a level without a ratio, so it has to be caught before it is multiplied
  // into the gains.
  const int64_t growth = t.growth_sum(p.level);
  if (growth < 0) return Error("reinforce level " + num(p.level) + " has no growth ratio");
  std::vector<PieceAttr> out;
  const EqmId e = decode_eqm(p.id);
  for (int a = 1; a <= kAttrColumns; ++a) {
    const int64_t bv = base->value(a);
    const int64_t gv = gain->value(a);
    if (bv == 0 && gv == 0) continue;
    // The value starts at the base. The gain is multiplied before the division, which drops the
    // fraction: base 200, gain 15 and growth 12500 add 187500 / 10000 = 18, making 218. Dividing
    // first would lose far more.
    PieceAttr pa{a, bv, gv, 0, bv};
    // The ring and 999994 hold their base: their gains are data only.
    if (e.reinforceable()) pa.value += gv * growth / kRatioWhole;
    out.push_back(pa);
  }
  if (p.bless.opened()) {
    auto data = blessing_value(t, p.bless);
    if (!data) {
      return Error("blessing attribute " + num(p.bless.attr) + " has no value at quality " +
                   num(p.bless.quality) + " level " + num(p.bless.level));
    }
    // A blessing on an attribute the piece already has joins that row. Otherwise it gets a row of
    // its own at the end, so the list is not strictly in ascending order.
    auto it = std::find_if(out.begin(), out.end(), [&](const PieceAttr& a) { return a.attr == p.bless.attr; });
    if (it == out.end()) {
      out.push_back(PieceAttr{p.bless.attr, 0, 0, *data, *data});
    } else {
      it->bless = *data;
      it->value += *data;
    }
  }
  return out;
}

// Flattens the parts into totals by attribute id, which also puts them in ascending order.
Result<AttrMap> piece_values(const ForgeTables& t, const PieceState& p) {
  auto attrs = piece_attrs(t, p);
  if (!attrs.ok()) return attrs.error();
  AttrMap out;
  for (const PieceAttr& a : *attrs) out[a.attr] += a.value;
  return out;
}

// ---- Reinforce, inherit, return -------------------------------------------------------

Result<ReinforceTerms> reinforce_terms(const ForgeTables& t, const PieceState& p, int levels, ForgeRefusal* why) {
  if (Status s = fits(t, p, why); !s.ok()) return s.error();
  if (!decode_eqm(p.id).reinforceable()) {
    return refuse<ReinforceTerms>(why, ForgeRefusal::not_offered, "piece " + num(p.id) + " is not reinforced");
  }
  if (levels < 1) return refuse<ReinforceTerms>(why, ForgeRefusal::bad_request, "reinforce at least one level");
  // The remaining room is compared instead of the sum, so a huge request can not overflow. The
  // check of the piece has already put its level between 0 and the top.
  if (levels > kTopLevel - p.level) {
    return refuse<ReinforceTerms>(why, ForgeRefusal::at_top,
                                  "level " + num(p.level) + " can not rise " + num(levels) + " to past " +
                                      num(kTopLevel));
  }
  ReinforceTerms out{p.level + levels, 0};
  // Row n prices the step that reaches level n. Going from level 3 by 2 levels adds rows 4 and 5;
  // a gap in the table refuses the whole request.
  for (int n = p.level + 1; n <= out.to_level; ++n) {
    const LevelCoin* row = t.reinforce_cost.find(n);
    if (row == nullptr) {
      return refuse<ReinforceTerms>(why, ForgeRefusal::not_offered, "level " + num(n) + " has no price");
    }
    out.coin += row->cost_coin;
  }
  return out;
}

Result<InheritTerms> inherit_terms(const ForgeTables& t, const PieceState& giver, const PieceState& receiver,
                                   ForgeRefusal* why) {
  // Both pieces must fit the tables before their levels are compared; the giver is checked first,
  // so its fault is the one reported when both are bad.
  if (Status s = fits(t, giver, why); !s.ok()) return s.error();
  if (Status s = fits(t, receiver, why); !s.ok()) return s.error();
  if (!decode_eqm(giver.id).reinforceable() || !decode_eqm(receiver.id).reinforceable()) {
    return refuse<InheritTerms>(why, ForgeRefusal::not_offered, "only reinforced pieces pass levels on");
  }
  if (giver.level < 1) return refuse<InheritTerms>(why, ForgeRefusal::bad_request, "the giver is at level 0");
  // Equal levels are refused too, since the receiver would gain nothing.
  if (receiver.level >= giver.level) {
    return refuse<InheritTerms>(why, ForgeRefusal::bad_request,
                                "the receiver at level " + num(receiver.level) + " is not below " + num(giver.level));
  }
  // The price depends on the giver's level alone. A giver at 12 and a receiver at 5 pay row 12,
  // and the receiver ends at 12; its own 5 levels neither add to that nor lower the price.
  const LevelCoin* row = t.heir.find(giver.level);
  if (row == nullptr) {
    return refuse<InheritTerms>(why, ForgeRefusal::not_offered, "level " + num(giver.level) + " has no price");
  }
  return InheritTerms{giver.level, row->cost_coin};
}

Result<ReturnTerms> return_terms(const ForgeTables& t, const PieceState& p, ForgeRefusal* why) {
  if (Status s = fits(t, p, why); !s.ok()) return s.error();
  // The row is chosen by id, quality and blessing level. The reinforce level and the blessing's
  // experience play no part in the cost or the gain.
  const ReturnRow* row = t.return_row(p.id, p.quality, p.bless.level);
  if (row == nullptr) {
    return refuse<ReturnTerms>(why, ForgeRefusal::not_offered,
                               "piece " + num(p.id) + " at quality " + num(p.quality) + " can not be returned");
  }
  return ReturnTerms{row->cost, row->gain};
}

// ---- Blessing -----------------------------------------------------------------------------

const BlessTypeRow* bless_weights(const ForgeTables& t, int32_t id) {
  // Null covers both an id without a blessing type and a type without a row, so callers test once
  // to learn whether a piece can be blessed.
  auto type = bless_type_of(decode_eqm(id));
  return type ? t.bless_type(*type) : nullptr;
}

std::optional<int32_t> level_need(const ForgeTables& t, int level) {
  // Level 1 comes from opening the blessing, so needs start at 2. Asking for the level past the
  // top is allowed and gives an empty result.
  if (level < 2 || level > kBlessTop) return std::nullopt;
  const BlessLevelRow* r = t.bless_level(level);
  if (r == nullptr) return std::nullopt;
  return r->exp;
}

Result<int32_t> draw_bless_attr(const ForgeTables& t, int32_t id, Random& random) {
  const BlessTypeRow* w = bless_weights(t, id);
  if (w == nullptr) return Error("piece " + num(id) + " has no blessing type");
  return common::draw(w->weight, random);
}

Result<int> draw_bless_quality(const ForgeTables& t, int quality, Random& random) {
  const RerollQualityRow* r = t.reroll_weights(quality);
  if (r == nullptr) return Error("blessing quality " + num(quality) + " has no re-roll row");
  // The row is picked by the current quality, and its draw can only hold or raise it: at quality
  // 3, a drawn 2 leaves 3 and a drawn 4 gives 4.
  auto drawn = common::draw(r->weight, random);
  if (!drawn.ok()) return drawn.error();
  // A re-roll never lowers the quality, whatever the row says.
  return std::max<int>(quality, *drawn);
}

namespace {

// Shared by opening and re-rolling. It does not look at whether the blessing is open, because the
// two callers need opposite answers to that.
Result<std::vector<common::ItemCount>> reroll_price_of(const ForgeTables& t, const PieceState& p, int type,
                                                       ForgeRefusal* why) {
  if (bless_weights(t, p.id) == nullptr) {
    return refuse<std::vector<common::ItemCount>>(why, ForgeRefusal::not_offered,
                                                  "piece " + num(p.id) + " can not be blessed");
  }
  const RerollCostRow* row = t.reroll(p.id, type);
  if (row == nullptr) {
    return refuse<std::vector<common::ItemCount>>(why, ForgeRefusal::not_offered,
                                                  "piece " + num(p.id) + " has no re-roll " + num(type));
  }
  return row->cost;
}

}  // namespace

Result<std::vector<common::ItemCount>> open_price(const ForgeTables& t, const PieceState& p, ForgeRefusal* why) {
  if (Status s = fits(t, p, why); !s.ok()) return s.error();
  // The price is looked up before the opened check, so a piece that can not be blessed is told so
  // whatever its blessing state.
  auto price = reroll_price_of(t, p, kFirstRerollType, why);
  if (!price.ok()) return price;
  if (p.bless.opened()) {
    return refuse<std::vector<common::ItemCount>>(why, ForgeRefusal::bad_request, "the blessing is open already");
  }
  return price;
}

Result<BlessOpen> bless_open(const ForgeTables& t, const PieceState& p, Random& random, ForgeRefusal* why) {
  auto price = open_price(t, p, why);
  if (!price.ok()) return price.error();
  // The draw comes after the checks, so a refused request uses up no random numbers. A failing
  // draw returns an error without setting a refusal reason.
  auto attr = draw_bless_attr(t, p.id, random);
  if (!attr.ok()) return attr.error();
  // A fresh blessing starts at quality 1 and level 1 with no experience; only its attribute is
  // left to chance.
  return BlessOpen{std::move(price).value(), Blessing{*attr, 1, 1, 0}};
}

Result<BlessRun> bless_terms(const ForgeTables& t, const PieceState& p, int times, ForgeRefusal* why) {
  if (Status s = fits(t, p, why); !s.ok()) return s.error();
  // The cost row counts only for a piece that has blessing weights, so a row in the cost table
  // alone does not make a piece blessable.
  const BlessCostRow* row = bless_weights(t, p.id) != nullptr ? t.bless_cost.find(p.id) : nullptr;
  if (row == nullptr) {
    return refuse<BlessRun>(why, ForgeRefusal::not_offered, "piece " + num(p.id) + " can not be blessed");
  }
  if (!p.bless.opened()) return refuse<BlessRun>(why, ForgeRefusal::not_blessed, "the blessing is not open");
  if (times < 1) return refuse<BlessRun>(why, ForgeRefusal::bad_request, "bless at least once");
  BlessRun out;
  out.times = times;
  out.after = p.bless;
  // The run is played out one blessing at a time on a copy. If the top is reached with blessings
  // still to go, the whole run is refused instead of being cut short, so the caller must ask for a
  // number that fits.
  for (int i = 0; i < times; ++i) {
    if (out.after.level >= kBlessTop) {
      return refuse<BlessRun>(why, ForgeRefusal::at_top,
                              "blessing " + num(i + 1) + " of " + num(times) + " would fall at level " +
                                  num(kBlessTop));
    }
    out.after.exp += row->exp;
    // This total counts what was gained, including experience that a level-up then discards, so it
    // can exceed the change seen in the blessing itself.
    out.exp += row->exp;
    const auto need = level_need(t, out.after.level + 1);
    if (!need) {
      return refuse<BlessRun>(why, ForgeRefusal::not_offered,
                              "blessing level " + num(out.after.level + 1) + " has no need");
    }
    // A level-up starts again from 0 and drops the surplus. With 10 per blessing and a need of 25,
    // the third blessing reaches 30, raises the level and loses 5.
    if (out.after.exp >= *need) {
      ++out.after.level;
      out.after.exp = 0;
    }
  }
  // The cost is added once for the whole run, after the loop has shown that every blessing in it
  // can take place.
  add_items(out.cost, row->cost, times);
  return out;
}

int blessings_to_top(const ForgeTables& t, const Blessing& b) {
  // The experience of one blessing is taken from the first cost row, not looked up by piece; 10 is
  // used when there is no row or its value is not positive.
  const BlessCostRow* any = t.bless_cost.rows().empty() ? nullptr : &t.bless_cost.rows().front();
  const int64_t per = any != nullptr && any->exp > 0 ? any->exp : 10;
  int64_t count = 0;
  int64_t exp = b.exp;
  // An unopened blessing is counted from level 1, without the opening itself. A level whose need
  // is missing ends the count there.
  for (int level = std::max(b.level, 1); level < kBlessTop; ++level) {
    const auto need = level_need(t, level + 1);
    if (!need) break;
    const int64_t short_of = std::max<int64_t>(0, *need - exp);
    // Rounds up, as a partly used blessing still has to be made: need 25 with 10 held leaves 15,
    // which takes 2. Held experience helps the first level only, matching the reset in
    // bless_terms.
    count += (short_of + per - 1) / per;
    exp = 0;
  }
  return static_cast<int>(count);
}

Result<std::vector<common::ItemCount>> reroll_price(const ForgeTables& t, const PieceState& p, int type,
                                                    ForgeRefusal* why) {
  if (Status s = fits(t, p, why); !s.ok()) return s.error();
  // The type is checked before the table is read, so a wrong number is a bad request and not a
  // missing offer.
  if (type < kFirstRerollType || type > kLastRerollType) {
    return refuse<std::vector<common::ItemCount>>(why, ForgeRefusal::bad_request,
                                                  "re-roll type " + num(type) + " is not 1 or 2");
  }
  auto price = reroll_price_of(t, p, type, why);
  if (!price.ok()) return price;
  // Comes after the price lookup: a piece that can not be blessed at all is refused for that, not
  // for being unopened.
  if (!p.bless.opened()) {
    return refuse<std::vector<common::ItemCount>>(why, ForgeRefusal::not_blessed, "the blessing is not open");
  }
  return price;
}

Result<Reroll> reroll_terms(const ForgeTables& t, const PieceState& p, int type, Random& random, ForgeRefusal* why) {
  auto price = reroll_price(t, p, type, why);
  if (!price.ok()) return price.error();
  // The result starts from the present blessing, so its level and experience survive a re-roll;
  // only the drawn fields are replaced. The new attribute may turn out to be the old one.
  Reroll out{type, std::move(price).value(), p.bless};
  auto attr = draw_bless_attr(t, p.id, random);
  if (!attr.ok()) return attr.error();
  out.after.attr = *attr;
  // The quality draw follows the attribute draw. Keep that order, or the same random sequence
  // would give different results.
  if (type == kLastRerollType) {
    auto q = draw_bless_quality(t, p.bless.quality, random);
    if (!q.ok()) return q.error();
    out.after.quality = *q;
  }
  return out;
}

// ---- Step-up, crafting, transform, papers ------------------------------------------------

Result<StepUpTerms> step_up_terms(const ForgeTables& t, const PieceState& p, ForgeRefusal* why) {
  if (Status s = fits(t, p, why); !s.ok()) return s.error();
  const EqmId e = decode_eqm(p.id);
  if (e.kind != EqmKind::ordinary) {
    return refuse<StepUpTerms>(why, ForgeRefusal::not_offered, "piece " + num(p.id) + " takes no step-up");
  }
  // The top depends on the piece's tier, so this comes before the price lookup: a price row for
  // the next quality may exist for higher tiers.
  if (p.quality >= e.top_quality) {
    return refuse<StepUpTerms>(why, ForgeRefusal::at_top,
                               "quality " + num(p.quality) + " is the top of tier " + num(e.tier));
  }
  // The row is keyed by the quality being reached: a step from 2 to 3 pays row 3.
  const StepCostRow* row = t.step_cost.find(p.quality + 1);
  if (row == nullptr) {
    return refuse<StepUpTerms>(why, ForgeRefusal::not_offered, "quality " + num(p.quality + 1) + " has no price");
  }
  return StepUpTerms{p.quality + 1, row->cost};
}

Result<CraftTerms> craft_terms(const ForgeTables& t, int32_t id, ForgeRefusal* why) {
  const EqmId e = decode_eqm(id);
  const ProduceRow* row = t.produce.find(id);
  if (row == nullptr || !e.is_equipment()) {
    return refuse<CraftTerms>(why, ForgeRefusal::not_offered, "piece " + num(id) + " is not crafted");
  }
  // A crafted piece begins at its entry quality, level 0 and unblessed. Cost and material stay
  // apart here; a caller that wants one list has to merge them.
  CraftTerms out{row->cost, row->material, PieceState{id, e.entry_quality, 0, {}}};
  // The new piece goes through the same check as an existing one, so a recipe can not promise a
  // state the other rules would refuse.
  if (Status s = fits(t, out.piece, why); !s.ok()) return s.error();
  return out;
}

Result<TransformTerms> transform_terms(const ForgeTables& t, const PieceState& p, ForgeRefusal* why) {
  if (Status s = fits(t, p, why); !s.ok()) return s.error();
  const auto twin = transform_twin(decode_eqm(p.id));
  // The twin is looked up as a target and the piece itself as a source; both tables must agree
  // before the transform is offered. The gold price is read from the target's row.
  const TransformRow* target = twin ? t.transform.find(*twin) : nullptr;
  if (t.transform_from.find(p.id) == nullptr || target == nullptr) {
    return refuse<TransformTerms>(why, ForgeRefusal::not_offered, "piece " + num(p.id) + " can not be transformed");
  }
  // Only the id changes: quality, reinforce level and blessing pass to the twin as they are.
  PieceState after = p;
  after.id = *twin;
  return TransformTerms{*twin, target->cost_gold, after};
}

PaperUse paper_use(const ForgeTables& t, int32_t paper) {
  PaperUse out;
  // The two directions are independent: a paper without a row of its own can still be listed by
  // the recipes that ask for it.
  if (const PaperRow* row = t.papers.find(paper)) out.names = row->eqm_id;
  for (const ProduceRow& r : t.produce.rows()) {
    // A recipe is added once even if the paper stands in its material list more than once.
    const bool asks = std::any_of(r.material.begin(), r.material.end(),
                                  [paper](const common::ItemCount& c) { return c.item_id == paper; });
    if (asks) out.asked_by.push_back(r.id);
  }
  std::sort(out.asked_by.begin(), out.asked_by.end());
  return out;
}

// ---- A hero's equipment ----------------------------------------------------------------------

Status check_worn(const ForgeTables& t, std::span<const PieceState> worn) {
  // Each place holds the id of the piece found there, with 0 for empty, so a clash can name both
  // pieces. The slot is used as an index only after check_piece has accepted the id as equipment.
  std::array<int32_t, kSlots + 1> in_slot{};
  for (const PieceState& p : worn) {
    if (Status s = check_piece(t, p); !s.ok()) return s;
    const EqmId e = decode_eqm(p.id);
    int32_t& taken = in_slot[static_cast<size_t>(e.slot)];
    if (taken != 0) {
      const std::string where = e.slot == kRingSlot ? "the ring's place" : "slot " + num(e.slot);
      return Error("pieces " + num(taken) + " and " + num(p.id) + " are both in " + where);
    }
    taken = p.id;
  }
  return {};
}

Result<HeroEquipment> hero_equipment(const ForgeTables& t, std::span<const PieceState> worn) {
  // The set is checked as a whole first, so two pieces in one slot can not both add to the sums or
  // the suit counts.
  if (Status s = check_worn(t, worn); !s.ok()) return s.error();
  HeroEquipment out;
  int counts[2] = {0, 0};
  for (const PieceState& p : worn) {
    auto attrs = piece_attrs(t, p);
    if (!attrs.ok()) return attrs.error();
    for (const PieceAttr& a : *attrs) out.pieces[a.attr] += a.value;
    const EqmId e = decode_eqm(p.id);
    // Suits are counted by their offset from the first suit id, with room for two; a suit id of 0
    // means the piece belongs to none.
    if (const int32_t suit = suit_of(e); suit != 0) ++counts[suit - kSuitFirst];
    // Pieces that take no reinforcement are left out, so a ring at level 0 does not pull the
    // lowest level down. With no reinforceable piece the level stays empty and no whole bonus
    // applies.
    if (e.reinforceable()) out.lowest_level = std::min(out.lowest_level.value_or(p.level), p.level);
  }
  // From here on suit shares and the whole bonus go into the total only, leaving the pieces' own
  // sums apart.
  out.total = out.pieces;
  for (int s = 0; s < 2; ++s) {
    if (counts[s] == 0) continue;
    SuitShare share{kSuitFirst + s, counts[s], {}};
    for (const SuitRow& r : t.suits) {
      // Suit rows add up: with rows for 2 and 4 pieces, wearing 3 brings the first row and wearing
      // 4 brings both.
      if (r.id != share.suit || r.num > share.count) continue;
      // The result points to the table's own rows, here and for the whole bonus, so the tables
      // must outlive it.
      share.rows.push_back(&r);
      for (const common::AttrValue& a : r.attr) out.total[a.attr_id] += a.value;
    }
    out.suits.push_back(std::move(share));
  }
  if (out.lowest_level) {
    for (const WholeBonus& b : t.whole_bonus) {
      // Unlike suit rows, whole bonuses do not add up: the highest level reached replaces the
      // lower ones. With rows at 5, 10 and 15 and a lowest level of 12, the row at 10 counts.
      if (b.lev <= *out.lowest_level && (out.bonus == nullptr || b.lev > out.bonus->lev)) out.bonus = &b;
    }
    if (out.bonus != nullptr) {
      for (const common::AttrValue& a : out.bonus->attr) out.total[a.attr_id] += a.value;
    }
  }
  return out;
}

Result<Decimal> equipment_power(const common::FightRatios& ratios, const AttrMap& attrs) {
  std::vector<common::AttrValue> flat;
  flat.reserve(attrs.size());
  for (const auto& [id, v] : attrs) {
    // An id outside the range is an error here and not skipped, as leaving it out would give a
    // power that looks complete but is too low.
    if (id < common::kAttrFirst || id > common::kAttrLast) {
      return Error("attribute " + num(id) + " has no combat power ratio");
    }
    // The sums are 64-bit while an attribute value holds 32 bits; clamping keeps a very large sum
    // at the limit instead of letting it wrap to another number.
    flat.push_back({id, static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX))});
  }
  return common::combat_power(ratios, flat);
}

// ---- Item lists ---------------------------------------------------------------------------------

void add_items(std::vector<common::ItemCount>& into, std::span<const common::ItemCount> more, int64_t times) {
  for (const common::ItemCount& c : more) {
    // The count is widened before multiplying, so a large count times many runs does not overflow.
    const int64_t add = static_cast<int64_t>(c.count) * times;
    // Nothing to add leaves no row behind, so zero counts do not clutter a price list.
    if (add == 0) continue;
    auto it = std::find_if(into.begin(), into.end(),
                           [&](const common::ItemCount& have) { return have.item_id == c.item_id; });
    if (it == into.end()) {
      into.push_back({c.item_id, static_cast<int32_t>(std::clamp<int64_t>(add, 0, INT32_MAX))});
    } else {
      // The sum is held between 0 and the int32 limit. A negative number of times therefore takes
      // away down to 0: 5 held and 8 taken leaves a row with 0, which is not removed.
      it->count = static_cast<int32_t>(std::clamp<int64_t>(it->count + add, 0, INT32_MAX));
    }
  }
}

// Writes 5 of item 101 and 3 of item 102 as {101,5},{102,3}, in list order without spaces; an
// empty list gives an empty string.
std::string items_text(std::span<const common::ItemCount> items) {
  std::string out;
  for (const common::ItemCount& c : items) {
    if (!out.empty()) out += ',';
    out += '{' + num(c.item_id) + ',' + num(c.count) + '}';
  }
  return out;
}

}  // namespace court::modules::forge
