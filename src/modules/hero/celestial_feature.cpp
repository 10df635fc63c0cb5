// Celestial equipment's declarations and data checks.
#include "modules/hero/celestial_feature.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/checked_rows.h"
#include "modules/hero/celestial_cfg.h"
#include "modules/hero/celestial_rules.h"

namespace court::modules::hero {

namespace {

// Declares the celestial tables, views and data check to the registry, and checks the table
// contents against the rules their numbers follow. Each check takes one table and walks it in the
// exact order its rows should have, so the expected key comes from the loop counters and the found
// row is compared with it. A row out of place ends or skips the checks that depend on its
// position, while a wrong value is reported and the walk goes on. Expected values are computed
// from an anchor in the table itself, such as a piece's top row or a suit's first text.
std::string num(int64_t v) { return std::to_string(v); }

// Attribute 8 stands between 5 and 6 in the file, so the expected type is looked up here and not
// counted.
constexpr int kExtraOrder[kCelestialExtraAttrs] = {1, 2, 3, 4, 5, 8, 6, 7, 9, 10};
// Indexed by quality directly; entry 0 fills the place below quality 1.
constexpr int kQualityPercent[kCelestialQualityTop + 1] = {0, 90, 95, 100};

// floor(V x 2^(s-5) x f) in integers.
int64_t base_at(int64_t v, int star, int quality) {
  // All the multiplying comes before the one division, so rounding happens once. With V = 1000,
  // star 1 and quality 1 give 1000 * 1 * 90 / 1600 = 56, and star 5 with quality 3 gives back V.
  // star must be at least 1 for the shift.
  return v * (int64_t{1} << (star - 1)) * kQualityPercent[quality] / (16 * 100);
}

std::vector<ValueBand> bands_of(int32_t m, int star) {
  // Star 1 starts from 1 because there is no lower star to continue from. A max of 156 gives
  // [1,78] and [78,156].
  if (star == 1) return {{7000, 1, m / 2}, {3000, m / 2, m}};
  // From star 2 on the range starts at half the max, which is where the star before ended: 313
  // gives [156,234] and [234,313], following a max of 156. The two bands share their border value.
  return {{7000, m / 2, 3 * m / 4}, {3000, 3 * m / 4, m}};
}

std::string bands_text(const std::vector<ValueBand>& bands) {
  std::string out;
  for (const ValueBand& b : bands) {
    // Writes the bands in the table's own notation, so the expected cell in a fault message can be
    // compared directly with the file.
    out += (out.empty() ? "{" : ",{") + num(b.weight) + ",[" + num(b.low) + "," + num(b.high) + "]}";
  }
  return out;
}

// A shown value split around its number: "+1%" is ("+", 10 tenths, "%"), "0.5%气血"
// ("", 5, "%气血"). None without a number.
struct ShownValue {
  std::string before, after;
  int64_t tenths = 0;
};
std::optional<ShownValue> split_value(const std::string& text) {
  // Looking for ASCII digits byte by byte works in UTF-8 text, because the bytes of a longer
  // character are all 0x80 or above.
  size_t start = text.find_first_of("0123456789");
  if (start == std::string::npos) return std::nullopt;
  size_t end = start;
  int64_t whole = 0;
  while (end < text.size() && text[end] >= '0' && text[end] <= '9') whole = whole * 10 + (text[end++] - '0');
  int64_t tenth = 0;
  // One decimal digit is read. A dot with no digit behind it stays in the text after the number.
  if (end + 1 < text.size() && text[end] == '.' && text[end + 1] >= '0' && text[end + 1] <= '9') {
    tenth = text[end + 1] - '0';
    end += 2;
  }
  return ShownValue{text.substr(0, start), text.substr(end), whole * 10 + tenth};
}
// Leaves out a zero decimal, so 30 becomes "3" and 15 becomes "1.5".
std::string tenths_text(int64_t t) { return t % 10 == 0 ? num(t / 10) : num(t / 10) + "." + num(t % 10); }

void check_base(const common::CheckedRows<CelestialBaseRow>& rows, common::CheckReport& report) {
  // The rows in order: every piece x star x quality once, ascending.
  size_t i = 0;
  // i runs through the whole table while the loops supply the key expected at that place: 5 suits,
  // 4 positions, 5 stars and 3 qualities make 300 rows.
  for (int suit = 1; suit <= kCelestialSuits; ++suit) {
    for (int position = 1; position <= kCelestialPositions; ++position) {
      const int32_t id = celestial_piece_id(suit, position);
      const size_t first = i;
      for (int star = 1; star <= kCelestialStarTop; ++star) {
        for (int quality = 1; quality <= kCelestialQualityTop; ++quality, ++i) {
          if (i >= rows.rows.size()) {
            // The missing row has no place of its own, so the fault goes to the last row, or to
            // index 0 in an empty table.
            rows.fault(report, rows.rows.empty() ? 0 : rows.rows.size() - 1, "id",
                       "the rows end before piece " + num(id) + " at star " + num(star) + ", quality " + num(quality));
            return;
          }
          const CelestialBaseRow& r = rows.rows[i];
          report.count("celestial base rows");
          if (r.id != id) {
            rows.fault(report, i, "id", "expected piece " + num(id) + " here, not " + num(r.id));
            // Stops at the first misplaced row, since one missing or extra row would shift the
            // rest and fault them all.
            return;
          }
          if (r.star != star) {
            rows.fault(report, i, "star", "expected star " + num(star) + " here");
            return;
          }
          if (r.quality != quality) {
            rows.fault(report, i, "quality", "expected quality " + num(quality) + " here");
            return;
          }
        }
      }
      // The value rule from V, the piece's value at star 5 and quality 3; one attribute
      // a piece, hp_max at position 1 and aspd at position 4.
      const CelestialBaseRow& top = rows.rows[i - 1];
      int carried = 0, attr = 0;
      for (int a = 1; a <= 8; ++a) {
        if (top.value(a) != 0) {
          ++carried;
          attr = a;
        }
      }
      // 0 means that positions 2 and 3 have no set attribute here; they still have to carry
      // exactly one.
      const int fixed = position == 1 ? 1 : position == 4 ? 4 : 0;
      if (carried != 1) {
        rows.fault(report, i - 1, "id", "piece " + num(id) + " carries one attribute, not " + num(carried));
      } else if (fixed != 0 && attr != fixed) {
        rows.fault(report, i - 1, std::string(common::attr_field_name(fixed)),
                   "position " + num(position) + " carries " + std::string(common::attr_field_name(fixed)));
      }
      // All eight attributes are compared, not just the carried one: where V is 0 the expected
      // value is 0, so a stray number at a lower star is found too. The row keys were matched
      // above, which keeps star and quality within the range base_at needs.
      for (size_t k = first; k < i; ++k) {
        const CelestialBaseRow& r = rows.rows[k];
        for (int a = 1; a <= 8; ++a) {
          const int64_t want = base_at(top.value(a), r.star, r.quality);
          if (r.value(a) != want) {
            rows.fault(report, k, std::string(common::attr_field_name(a)),
                       "piece " + num(id) + " at star " + num(r.star) + ", quality " + num(r.quality) + " holds " +
                           num(want) + " (V " + num(top.value(a)) + "), not " + num(r.value(a)));
          }
        }
      }
    }
  }
  // Reached when every expected row was found; the fault marks the first surplus row.
  if (i < rows.rows.size()) rows.fault(report, i, "id", "a row past the last piece");
}

void check_extras(const common::CheckedRows<CelestialExtraRow>& rows, common::CheckReport& report) {
  size_t i = 0;
  // Overwritten at each star, so while star s is read it supplies the maximum from star s - 1.
  std::map<std::pair<int32_t, int>, int32_t> max_of;  // (kind, attr) -> max at the star before
  for (int32_t kind = 121; kind <= 124; ++kind) {
    for (int star = 1; star <= kCelestialStarTop; ++star) {
      int64_t weights = 0;
      const size_t first = i;
      // Ten rows for each kind and star, so 4 kinds at 5 stars make 200 rows in all.
      for (int k = 0; k < kCelestialExtraAttrs; ++k, ++i) {
        if (i >= rows.rows.size()) {
          rows.fault(report, rows.rows.empty() ? 0 : rows.rows.size() - 1, "type_id",
                     "the rows end before kind " + num(kind) + " at star " + num(star));
          return;
        }
        const CelestialExtraRow& r = rows.rows[i];
        report.count("celestial extra rows");
        if (r.type_id != kind || r.star != star) {
          rows.fault(report, i, r.type_id != kind ? "type_id" : "star",
                     "expected kind " + num(kind) + " at star " + num(star) + " here");
          return;
        }
        // A wrong attribute is reported without stopping, because kind and star already show that
        // the row belongs to this group.
        if (r.type != kExtraOrder[k]) {
          rows.fault(report, i, "type", "expected attribute " + num(kExtraOrder[k]) + " here (order 1,2,3,4,5,8,6,7,9,10)");
        }
        if (r.weight <= 0) rows.fault(report, i, "weight", "a weight is above 0");
        weights += r.weight;
        if (r.max < 1) rows.fault(report, i, "max", "max is at least 1");
        // The bands are derived from the row's own max, so a wrong max can also show up as a fault
        // on attr.
        const auto want = bands_of(r.max, star);
        if (r.attr != want) rows.fault(report, i, "attr", "the bands of max " + num(r.max) + " are " + bands_text(want));
        auto before = max_of.find({kind, r.type});
        // One more than double is accepted because halving an odd max rounds down: after 156, both
        // 312 and 313 halve to 156. The lookup may find nothing when the star before had a wrong
        // attribute in this place, and the rule is then passed over.
        if (star > 1 && before != max_of.end() && r.max != 2 * before->second && r.max != 2 * before->second + 1) {
          rows.fault(report, i, "max", "max " + num(r.max) + " is not double " + num(before->second) + " (or one more)");
        }
        max_of[{kind, r.type}] = r.max;
      }
      // The sum belongs to the whole group, so its fault is put on the group's first row.
      if (weights != 10000) {
        rows.fault(report, first, "weight", "the weights of kind " + num(kind) + " at star " + num(star) + " sum to " + num(weights) + ", not 10000");
      }
    }
  }
  if (i < rows.rows.size()) rows.fault(report, i, "type_id", "a row past kind 124 at star 5");
}

int32_t count_of(const std::vector<common::ItemCount>& items, int32_t item) {
  // Takes the first entry of the item and does not add up repeated ones. 0 means the item is
  // absent.
  for (const auto& i : items) {
    if (i.item_id == item) return i.count;
  }
  return 0;
}

bool only(const std::vector<common::ItemCount>& items, std::initializer_list<int32_t> allowed) {
  for (const auto& i : items) {
    if (std::find(allowed.begin(), allowed.end(), i.item_id) == allowed.end()) return false;
  }
  // An empty list does not pass, so a missing price or yield is reported like a wrong item.
  return !items.empty();
}

void check_prices(const common::CheckedRows<CelestialElseRow>& rows, common::CheckReport& report) {
  constexpr int32_t kCoin = 10000;
  // A wrong row count does not end the check; the rows that are there are still tested one by one.
  if (rows.rows.size() != static_cast<size_t>(kCelestialStarTop)) {
    rows.fault(report, 0, "star", "one row a star 1-5, not " + num(static_cast<int64_t>(rows.rows.size())) + " rows");
  }
  for (size_t i = 0; i < rows.rows.size(); ++i) {
    const CelestialElseRow& r = rows.rows[i];
    report.count("celestial prices");
    if (r.star != static_cast<int32_t>(i) + 1) rows.fault(report, i, "star", "expected star " + num(static_cast<int64_t>(i) + 1) + " here");
    if (!only(r.cost, {kCelestialItem})) rows.fault(report, i, "cost", "a star-up is paid in item 10030 alone");
    if (!only(r.decompose, {kCelestialItem})) rows.fault(report, i, "decompose", "breaking down yields item 10030 alone");
    if (!only(r.recoin, {kCelestialItem, kCoin}) || r.recoin.size() != 2) {
      rows.fault(report, i, "recoin", "a re-draw is paid in item 10030 and coin");
    }
    for (int32_t item : {kCelestialItem, kCoin}) {
      // Half is rounded down, so a recoin count of 5 expects 2 in recoin_extra.
      const int32_t half = count_of(r.recoin, item) / 2;
      if (count_of(r.recoin_extra, item) != half || r.recoin_extra.size() != 2) {
        rows.fault(report, i, "recoin_extra", "the second re-draw is half of recoin, " + num(half) + " of item " + num(item));
        // One fault for the row is enough, even when both items are off.
        break;
      }
    }
    // The tripling rules compare with the row before, which the first row lacks.
    if (i == 0) continue;
    const CelestialElseRow& b = rows.rows[i - 1];
    const int32_t cost = count_of(r.cost, kCelestialItem), cost_before = count_of(b.cost, kCelestialItem);
    const int32_t yield = count_of(r.decompose, kCelestialItem), yield_before = count_of(b.decompose, kCelestialItem);
    // Star 5's cost is never charged (nothing rises from 5), so it keeps no rule.
    if (r.star < kCelestialStarTop && cost != 3 * cost_before) {
      // The message widens to 64 bits before multiplying, so the number it prints does not
      // overflow.
      rows.fault(report, i, "cost", "the star-up price triples, " + num(3 * int64_t{cost_before}) + " not " + num(cost));
    }
    // Unlike the cost, the yield has to triple up to star 5 as well.
    if (yield != 3 * yield_before) {
      rows.fault(report, i, "decompose", "the yield triples, " + num(3 * int64_t{yield_before}) + " not " + num(yield));
    }
  }
  // A loop of its own, because the one above leaves the first row before its last rules. It ends
  // at star 4 since star 5's cost follows no rule.
  for (size_t i = 0; i < rows.rows.size() && i < 4; ++i) {
    const CelestialElseRow& r = rows.rows[i];
    // Doubling the yield instead of halving the cost also catches an odd cost: 2 * 1 is not 3,
    // though 3 / 2 is 1.
    if (2 * count_of(r.decompose, kCelestialItem) != count_of(r.cost, kCelestialItem)) {
      rows.fault(report, i, "decompose", "the yield is half the star-up price at stars 1-4");
    }
  }
}

void check_suits(const common::CheckedRows<CelestialSuitRow>& rows, common::CheckReport& report) {
  if (rows.rows.size() != static_cast<size_t>(kCelestialSuits)) {
    rows.fault(report, 0, "id", "five suits, not " + num(static_cast<int64_t>(rows.rows.size())));
  }
  for (size_t i = 0; i < rows.rows.size(); ++i) {
    const CelestialSuitRow& s = rows.rows[i];
    report.count("celestial suits");
    const int index = static_cast<int>(i) + 1;
    if (s.id != kCelestialSuitFirst + static_cast<int32_t>(i)) {
      rows.fault(report, i, "id", "expected suit " + num(kCelestialSuitFirst + static_cast<int64_t>(i)) + " here");
      // The expected pieces and effect ids below are worked out from the row's place, so they
      // would mean nothing for a suit in the wrong place.
      continue;
    }
    std::vector<int32_t> pieces;
    for (int p = 1; p <= kCelestialPositions; ++p) pieces.push_back(celestial_piece_id(index, p));
    // The comparison covers order as well as content, so the right pieces in another order are a
    // fault.
    if (s.suit != pieces) rows.fault(report, i, "suit", "the pieces of suit " + num(s.id) + " are " + num(pieces[0]) + "-" + num(pieces[3]) + " in position order");
    if (s.name.empty()) rows.fault(report, i, "name", "a suit has a name");
    // Ten groups (2,1), (4,1), ..., (4,5) in both lists, effect ids by rule.
    if (s.effect.size() != 10) rows.fault(report, i, "effect", "ten groups, not " + num(static_cast<int64_t>(s.effect.size())));
    if (s.desc.size() != 10) rows.fault(report, i, "desc", "ten groups, not " + num(static_cast<int64_t>(s.desc.size())));
    // The bound of ten keeps surplus groups out; the size check above has reported those already.
    for (size_t g = 0; g < s.effect.size() && g < 10; ++g) {
      // Even groups are for 2 pieces and odd ones for 4, with the star rising every second group:
      // g = 3 is (4, 2).
      const int pieces_n = g % 2 == 0 ? 2 : 4, star = static_cast<int>(g / 2) + 1;
      const SuitEffect& e = s.effect[g];
      // Suit 1 at (2,1) gives 28001, and suit 2 at (4,2) gives 28000 + 100 + 10 + 2 = 28112.
      const int32_t want = 28000 + (pieces_n == 4 ? 100 : 0) + 10 * (star - 1) + index;
      if (e.pieces != pieces_n || e.star != star) {
        rows.fault(report, i, "effect", "group " + num(static_cast<int64_t>(g) + 1) + " is (" + num(pieces_n) + "," + num(star) + ")");
        // The first bad group ends this list, so one slipped group does not bring a fault for each
        // group behind it. The texts are still checked.
        break;
      }
      if (e.effects != std::vector<int32_t>{want}) {
        rows.fault(report, i, "effect", "the effect of (" + num(pieces_n) + "," + num(star) + ") is " + num(want));
        break;
      }
    }
    for (size_t g = 0; g < s.desc.size() && g < 10; ++g) {
      const int pieces_n = g % 2 == 0 ? 2 : 4, star = static_cast<int>(g / 2) + 1;
      const SuitText& t = s.desc[g];
      if (t.pieces != pieces_n || t.star != star) {
        rows.fault(report, i, "desc", "group " + num(static_cast<int64_t>(g) + 1) + " is (" + num(pieces_n) + "," + num(star) + ")");
        break;
      }
      // The star 1 group with the same number of pieces, at place 0 or 1. It exists whenever group
      // g does, and its label and value are the model for the higher stars.
      const SuitText& first = s.desc[g % 2];
      if (t.label != first.label) {
        rows.fault(report, i, "desc", "the label of (" + num(pieces_n) + "," + num(star) + ") is \"" + first.label + "\"");
        break;
      }
      auto v1 = split_value(first.value);
      auto v = split_value(t.value);
      // The star 1 number times the star, set back into the same surrounding text: "+1%" at star 3
      // must read "+3%", and "0.5%" must read "1.5%".
      const std::string want = v1 ? v1->before + tenths_text(star * v1->tenths) + v1->after : std::string();
      // At star 1 the value is compared with its own rebuilt form, so "+1.0%" is a fault where
      // "+1%" passes. A star 1 value without a number fails too, with an empty expected text.
      if (!v1 || !v || t.value != want) {
        rows.fault(report, i, "desc", "the value of (" + num(pieces_n) + "," + num(star) + ") is \"" + want + "\", not \"" + t.value + "\"");
        break;
      }
    }
  }
}

}  // namespace

void register_celestial(common::FeatureRegistry& registry) {
  // These are the same binding objects that check_celestial reads through, so loading and checking
  // share one description of the columns.
  registry.table(celestial_eqm_base_attr_binding())
      .table(celestial_eqm_extra_attr_binding())
      .table(celestial_eqm_else_binding())
      .table(celestial_eqm_suit_binding())
      .view("HeroImmortalEquipView")
      .view("HeroImmortalEquipDetailView")
      .view("HeroImmortalEquipSelView")
      .view("HeroImmortalEquipUpStarView")
      .view("HeroImmortalEquipWashView")
      .view("HeroImmortalEquipAnewWashView")
      .view("HeroImmortalEquipResolveView")
      .check("celestial equipment", check_celestial);
  // -- 26c: client lines (manager, ask verbs) below --
}

void check_celestial(common::CheckContext& ctx, common::CheckReport& report) {
  auto base = common::checked_rows(ctx, celestial_eqm_base_attr_binding());
  auto extras = common::checked_rows(ctx, celestial_eqm_extra_attr_binding());
  auto prices = common::checked_rows(ctx, celestial_eqm_else_binding());
  auto suits = common::checked_rows(ctx, celestial_eqm_suit_binding());
  // Each table is tested by itself, so one that yields no rows object is passed over and the other
  // three are still checked.
  if (base) check_base(base, report);
  if (extras) check_extras(extras, report);
  if (prices) check_prices(prices, report);
  if (suits) check_suits(suits, report);
}

}  // namespace court::modules::hero
