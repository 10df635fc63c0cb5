// The forge table checks.
#include "modules/forge/forge_check.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <tuple>

#include "common/data_manager.h"
#include "modules/forge/equipment_id.h"
#include "modules/forge/forge_cfg.h"
#include "modules/forge/forge_rules.h"

namespace court::modules::forge {

namespace {

// Shortens the message building below; integers of narrower types widen to int64_t on the way in.
std::string num(int64_t v) { return std::to_string(v); }

// Slot attributes, by slot 0-4.
const std::vector<int> kSlotAttrs[kSlots] = {{1}, {3, 8}, {5, 7}, {2}, {4, 6}};
// Tier-11 gains lie within these shares of their base, per thousand.
constexpr int64_t kGainShareLow = 148;
// Both bounds are inclusive and are compared by cross-multiplication: at a base of 1000, gains
// from 148 to 167 pass.
constexpr int64_t kGainShareHigh = 167;
// Experience step between blessing levels: level 1 needs 0, level 2 needs 10 and level 20 needs
// 190.
constexpr int kBlessLevelExp = 10;
// Lowest and highest coin price of a return row, both inclusive.
constexpr int64_t kReturnCostLow = 600000;
constexpr int64_t kReturnCostHigh = 1600000;
// Multiplies the item counts of a type 1 re-roll to give the price that type 2 must have.
constexpr int kRerollTimes = 3;

// Adds errors at the cells of one table's records.
class TableFaults {
 public:
  // Keeps references, so the data manager and the report must outlive this object; check_forge
  // creates it on its stack for one run.
  TableFaults(common::DataManager& data, common::CheckReport& report) : data_(data), report_(report) {}

  // The index is the record's place in file order, which the typed rows keep, so a caller must
  // pass the loop index of the table that the binding names. A sorted or filtered copy would put
  // the error at the wrong cell.
  template <class R>
  void add(const common::TableBinding<R>& b, size_t index, std::string_view field, std::string message) {
    // The typed records carry no cell positions, so the raw table is fetched again to place the
    // error. If that fails, the table's own error is reported in place of the message.
    auto table = data_.get(b.schema().table);
    if (!table.ok()) {
      report_.add(table.error());
      return;
    }
    report_.add(Error(std::move(message), b.position(**table, index, field)));
  }

 private:
  common::DataManager& data_;
  common::CheckReport& report_;
};

using Items = std::map<int32_t, int64_t>;

// Turns a price list into counts per item, so two lists compare equal whatever their order and
// however an item is split: 3 and 2 of the same item become 5. The times factor scales the counts,
// as for a number of blessings.
Items as_items(std::span<const common::ItemCount> list, int64_t times = 1) {
  Items out;
  for (const auto& c : list) out[c.item_id] += c.count * times;
  return out;
}
void add_to(Items& into, const Items& more) {
  for (const auto& [id, n] : more) into[id] += n;
}
// Ascending item id, from the map's order: 5 of item 10000 and 2 of item 10001 print as
// {10000,5},{10001,2}.
std::string items_string(const Items& m) {
  std::string out;
  for (const auto& [id, n] : m) out += (out.empty() ? "{" : ",{") + num(id) + "," + num(n) + "}";
  return out.empty() ? "nothing" : out;
}

// Every ordinary piece, the ring and 999994 with each quality it can have, ascending.
std::vector<std::pair<int32_t, int>> expected_attr_rows() {
  // The order matters as much as the content, since check_attr_tables compares this list with the
  // file position by position. Ids ascend through the loops, the ring 150010 follows 150009, and
  // 999994 closes the list.
  std::vector<std::pair<int32_t, int>> out;
  for (int tier = 11; tier <= 15; ++tier) {
    for (int index = 0; index < 10; ++index) {
      // The id is the tier times 10000 plus the index: tier 12 with index 3 gives 120003.
      const EqmId e = decode_eqm(tier * 10000 + index);
      for (int q = e.entry_quality; q <= e.top_quality; ++q) out.emplace_back(e.id, q);
    }
  }
  const EqmId ring = decode_eqm(kRing);
  for (int q = ring.entry_quality; q <= ring.top_quality; ++q) out.emplace_back(kRing, q);
  // This piece has a single row, at its entry quality.
  out.emplace_back(kSpecial, decode_eqm(kSpecial).entry_quality);
  return out;
}

// Works in two passes. The first holds each table alone against the expected list of pieces and
// qualities; the second walks both tables in step and compares row i of one with row i of the
// other, which rests on both having the same order.
void check_attr_tables(const ForgeTables& t, TableFaults& f, common::CheckReport& report) {
  const auto want = expected_attr_rows();
  const common::TableBinding<EqmAttrRow>* bindings[2] = {&eqm_base_attr_binding(), &eqm_reinforce_base_binding()};
  const std::vector<EqmAttrRow>* tables[2] = {&t.base_attr, &t.reinforce_base};
  for (int k = 0; k < 2; ++k) {
    const auto& rows = *tables[k];
    for (size_t i = 0; i < rows.size(); ++i) {
      report.count("equipment rows");
      const EqmAttrRow& r = rows[i];
      // The tests run from the most basic to the positional one, so a row gets one error at most.
      // Because the last test is by position, a row missing in the middle shifts the rows after it
      // and they are reported too.
      const EqmId e = decode_eqm(r.id);
      if (!e.is_equipment()) {
        f.add(*bindings[k], i, "id", num(r.id) + " is not an equipment id");
      } else if (!e.has_quality(r.quality)) {
        f.add(*bindings[k], i, "quality",
              "piece " + num(r.id) + " has no quality " + num(r.quality) + " (qualities " + num(e.entry_quality) +
                  "-" + num(e.top_quality) + ")");
      } else if (i >= want.size() || want[i] != std::make_pair(r.id, static_cast<int>(r.quality))) {
        f.add(*bindings[k], i, "id",
              "row " + num(static_cast<int64_t>(i) + 1) + " is " + num(r.id) + " at quality " + num(r.quality) +
                  ", not in ascending id and quality with one row per quality");
      }
    }
    // A missing row has no cell of its own, so the error goes to the last row present, or to index
    // 0 when the table is empty.
    if (rows.size() < want.size()) {
      const auto& [id, q] = want[rows.size()];
      f.add(*bindings[k], rows.empty() ? 0 : rows.size() - 1, "id",
            "piece " + num(id) + " has no row at quality " + num(q));
    }
  }
  // The twin rows, their columns and the content rules.
  const size_t n = std::min(t.base_attr.size(), t.reinforce_base.size());
  // Stopping at the shorter table keeps both indexes in range. A difference in length has already
  // been reported above, as at least one of the tables then differs in size from the expected
  // list.
  for (size_t i = 0; i < n; ++i) {
    const EqmAttrRow& b = t.base_attr[i];
    const EqmAttrRow& g = t.reinforce_base[i];
    if (b.id != g.id || b.quality != g.quality) {
      f.add(eqm_reinforce_base_binding(), i, "id",
            "row " + num(static_cast<int64_t>(i) + 1) + " is not the twin of eqm_base_attr's (" + num(b.id) + ", " +
                num(b.quality) + ")");
      // Comparing the columns of two different pieces would only add misleading errors.
      continue;
    }
    const EqmId e = decode_eqm(b.id);
    for (int a = 1; a <= kAttrColumns; ++a) {
      const std::string field(common::attr_field_name(a));
      // A piece gains in exactly the attributes it has at base: both values are zero or both are
      // non-zero.
      if ((b.value(a) != 0) != (g.value(a) != 0)) {
        f.add(eqm_reinforce_base_binding(), i, field,
              field + " of " + num(b.id) + " at quality " + num(b.quality) + " is non-zero in one twin only");
      }
      // The slot, tier and quality rules hold for ordinary pieces. The guard also protects the
      // lookup by slot, as kSlotAttrs has entries for slots 0-4 alone.
      if (e.kind == EqmKind::ordinary) {
        const auto& slot = kSlotAttrs[e.slot];
        const bool ours = std::find(slot.begin(), slot.end(), a) != slot.end();
        // Fails in both directions. Slot 1 lists attributes 3 and 8, so def and tenacity must be
        // non-zero there and the other six columns must be 0.
        if (ours != (b.value(a) != 0)) {
          f.add(eqm_base_attr_binding(), i, field,
                field + " of " + num(b.id) + " " + (ours ? "is 0 in its slot" : "is outside slot " + num(e.slot)));
        }
        // Multiplying both sides avoids the rounding of an integer division. A base of 200 allows
        // 29600 to 33400 on the left, so gains 30 to 33 pass while 29 and 34 fail.
        if (e.tier == 11 && b.value(a) > 0 &&
            (g.value(a) * 1000 < kGainShareLow * b.value(a) || g.value(a) * 1000 > kGainShareHigh * b.value(a))) {
          f.add(eqm_reinforce_base_binding(), i, field,
                "gain " + num(g.value(a)) + " is not 14.8-16.7 % of base " + num(b.value(a)));
        }
        // In the expected order the row before, if it is the same piece, is its next lower
        // quality. The first quality of a piece follows a different id and has nothing to compare
        // with. The rise is strict, so equal values fail.
        if (i > 0 && t.base_attr[i - 1].id == b.id && b.value(a) != 0) {
          const EqmAttrRow& pb = t.base_attr[i - 1];
          const EqmAttrRow& pg = t.reinforce_base[i - 1];
          if (b.value(a) <= pb.value(a)) f.add(eqm_base_attr_binding(), i, field, field + " does not rise with quality");
          if (g.value(a) <= pg.value(a)) {
            f.add(eqm_reinforce_base_binding(), i, field, field + " does not rise with quality");
          }
        }
      }
    }
    // Slot 2 carries hitrate and critrate, and the two must be equal in base and in gain.
    if (e.kind == EqmKind::ordinary && e.slot == 2) {
      if (b.hitrate != b.critrate) f.add(eqm_base_attr_binding(), i, "critrate", "critrate differs from hitrate");
      if (g.hitrate != g.critrate) f.add(eqm_reinforce_base_binding(), i, "critrate", "critrate differs from hitrate");
    }
    if (e.kind == EqmKind::ordinary && e.slot == 4) {
      // The partner is found by id and quality, not by row position. A partner without a row is
      // passed over here, since the expected-list pass reports missing rows.
      const EqmAttrRow* tb = t.base(b.id - 2, b.quality);
      const EqmAttrRow* tg = t.gain(b.id - 2, b.quality);
      if (tb != nullptr && tb->hitrate != b.evasion) {
        f.add(eqm_base_attr_binding(), i, "evasion", "evasion differs from the hitrate of " + num(b.id - 2));
      }
      if (tg != nullptr && tg->hitrate != g.evasion) {
        f.add(eqm_reinforce_base_binding(), i, "evasion", "evasion differs from the hitrate of " + num(b.id - 2));
      }
    }
    if (e.kind == EqmKind::special) {
      for (int a = 1; a <= kAttrColumns; ++a) {
        // Column 4 must be non-zero and the others 0, and the gain must equal the base in all
        // eight. The first column that breaks this ends the loop, so the piece gets one error,
        // placed in the gain table.
        if ((a == 4) != (b.value(a) != 0) || b.value(a) != g.value(a)) {
          f.add(eqm_reinforce_base_binding(), i, common::attr_field_name(a),
                "piece " + num(kSpecial) + " holds aspd alone and gains its whole base");
          break;
        }
      }
    }
  }
}

void check_prices(const ForgeTables& t, TableFaults& f, common::CheckReport& report) {
  // Reinforce and inherit prices at levels 1-120 in order; reinforce never falls,
  // inherit rises strictly.
  const common::TableBinding<LevelCoin>* bindings[2] = {&eqm_reinforce_cost_binding(), &eqm_heir_binding()};
  const common::KeyedRows<LevelCoin>* tables[2] = {&t.reinforce_cost, &t.heir};
  // The index k selects both the table and its rule: 0 is reinforcement, where neighbouring prices
  // of 500 and 500 pass, and 1 is inheriting, where they fail.
  for (int k = 0; k < 2; ++k) {
    const auto rows = tables[k]->rows();
    for (size_t i = 0; i < rows.size(); ++i) {
      report.count("forge prices");
      // Row i must hold level i + 1, which catches gaps, duplicates and disorder at once. Prices
      // are compared only for a row that holds its proper level.
      if (rows[i].lev != static_cast<int32_t>(i) + 1) {
        f.add(*bindings[k], i, "lev", "row " + num(static_cast<int64_t>(i) + 1) + " holds level " + num(rows[i].lev));
      } else if (i > 0 && (k == 0 ? rows[i].cost_coin < rows[i - 1].cost_coin
                                  : rows[i].cost_coin <= rows[i - 1].cost_coin)) {
        f.add(*bindings[k], i, "cost_coin",
              "the price of level " + num(rows[i].lev) + (k == 0 ? " falls" : " does not rise"));
      }
    }
    // The row test cannot see a table that simply stops early or runs past the top level with
    // correct numbering, so the size is tested as well.
    if (rows.size() != static_cast<size_t>(kTopLevel)) {
      f.add(*bindings[k], rows.empty() ? 0 : rows.size() - 1, "lev",
            "levels 1-" + num(kTopLevel) + " need one row each, not " + num(static_cast<int64_t>(rows.size())));
    }
  }
  // Decay: contiguous from 0 to 200, never rising.
  int next = 0;
  for (size_t i = 0; i < t.decay.size(); ++i) {
    const DecayRange& r = t.decay[i];
    // The variable next is the level at which this range has to start. Ranges 0-40 and 41-200 move
    // it from 0 to 41 and then to 201. A range that ends before it starts is reported here too.
    if (r.min_lev != next || r.max_lev < r.min_lev) {
      f.add(eqm_reinforce_decay_binding(), i, "min_lev",
            "the range " + num(r.min_lev) + "-" + num(r.max_lev) + " does not start at " + num(next));
    }
    if (i > 0 && r.grow_ratio > t.decay[i - 1].grow_ratio) {
      f.add(eqm_reinforce_decay_binding(), i, "grow_ratio", "the ratio rises from the range before");
    }
    // Continues from what this row says even when the row failed, so that one gap does not make
    // the following ranges fail as well.
    next = r.max_lev + 1;
  }
  // A full cover leaves next at 201. An empty table leaves it at 0 and fails here.
  if (next != kRatioTopLevel + 1) {
    f.add(eqm_reinforce_decay_binding(), t.decay.empty() ? 0 : t.decay.size() - 1, "max_lev",
          "the ranges end at " + num(next - 1) + ", not " + num(kRatioTopLevel));
  }
  // Whole-equipment bonus: ascending levels, each row holding the one before.
  for (size_t i = 1; i < t.whole_bonus.size(); ++i) {
    const WholeBonus& r = t.whole_bonus[i];
    const WholeBonus& prev = t.whole_bonus[i - 1];
    if (r.lev <= prev.lev) f.add(eqm_reinforce_all_binding(), i, "lev", "levels do not ascend");
    for (const common::AttrValue& a : prev.attr) {
      // An attribute of the row before must still be present with at least the same value; new
      // attributes may join. If level 10 grants 100 of attribute 1, a level 20 row without
      // attribute 1 fails, and one with 100 of it passes.
      auto it = std::find_if(r.attr.begin(), r.attr.end(),
                             [&](const common::AttrValue& b) { return b.attr_id == a.attr_id; });
      if (it == r.attr.end() || it->value < a.value) {
        f.add(eqm_reinforce_all_binding(), i, "attr",
              "attribute " + num(a.attr_id) + " falls below the " + num(a.value) + " of level " + num(prev.lev));
      }
    }
  }
  // Step-up prices for qualities 2-5.
  for (size_t i = 0; i < t.step_cost.rows().size(); ++i) {
    // The key is the quality being stepped into, so quality 1 is out of range: nothing steps up
    // into it.
    const int32_t q = t.step_cost.rows()[i].quality;
    if (q < 2 || q > kBlessQualityTop) f.add(eqm_step_cost_binding(), i, "quality", "step-ups reach qualities 2-5");
  }
}

void check_blessing(const ForgeTables& t, TableFaults& f, common::CheckReport& report) {
  // Collected first, as the value checks below need the full set of attributes that a blessing can
  // draw. The set merges attributes shared by several types.
  std::set<int32_t> drawable;
  for (const BlessTypeRow& r : t.bless_types) {
    for (const auto& c : r.weight) drawable.insert(c.choice);
  }
  // Level needs: exp = 10 x (lev - 1), levels 1-20 in order.
  for (size_t i = 0; i < t.bless_levels.size(); ++i) {
    const BlessLevelRow& r = t.bless_levels[i];
    // The experience is tested only when the level fits its row, since the expected amount is
    // derived from the level: row 3 must hold level 3 and 20 experience.
    if (r.lev != static_cast<int32_t>(i) + 1) {
      f.add(eqm_leveup_god_bless_binding(), i, "lev", "row " + num(static_cast<int64_t>(i) + 1) + " holds level " +
                                                          num(r.lev));
    } else if (r.exp != kBlessLevelExp * (r.lev - 1)) {
      f.add(eqm_leveup_god_bless_binding(), i, "exp",
            "level " + num(r.lev) + " needs " + num(kBlessLevelExp * (r.lev - 1)) + ", not " + num(r.exp));
    }
  }
  if (t.bless_levels.size() != static_cast<size_t>(kBlessTop)) {
    f.add(eqm_leveup_god_bless_binding(), t.bless_levels.empty() ? 0 : t.bless_levels.size() - 1, "lev",
          "blessing levels 1-20 need one row each");
  }
  // Values: 100 rows per drawable attribute, never falling, quality 2 near 1.25 x quality 1.
  std::map<int32_t, int> rows_of;
  for (size_t i = 0; i < t.bless_values.size(); ++i) {
    const BlessValueRow& r = t.bless_values[i];
    report.count("blessing values");
    // Counted before the checks that skip a row, so a row with a bad quality or level still counts
    // towards its attribute's 100.
    ++rows_of[r.id];
    if (drawable.count(r.id) == 0) {
      f.add(eqm_god_bless_attr_binding(), i, "id", "attribute " + num(r.id) + " is drawn by no blessing type");
      continue;
    }
    if (r.quality < 1 || r.quality > kBlessQualityTop || r.lev < 1 || r.lev > kBlessTop) {
      f.add(eqm_god_bless_attr_binding(), i, "quality", "quality 1-5 and level 1-20 only");
      continue;
    }
    // Null means there is no lower neighbour, as at level 1, and the comparison is skipped. Equal
    // values pass.
    if (const BlessValueRow* below = t.bless_value(r.id, r.quality, r.lev - 1); below && below->data > r.data) {
      f.add(eqm_god_bless_attr_binding(), i, "data", "the value falls from level " + num(r.lev - 1));
    }
    if (const BlessValueRow* lower = t.bless_value(r.id, r.quality - 1, r.lev); lower) {
      if (lower->data > r.data) f.add(eqm_god_bless_attr_binding(), i, "data", "the value falls from quality " +
                                                                                    num(r.quality - 1));
      // The test |4 x data - 5 x lower| <= 4 is |data - 1.25 x lower| <= 1 without fractions. For
      // a lower value of 50 the target is 62.5: 63 gives 252 - 250 = 2 and passes, 64 gives 6 and
      // fails. The casts keep the products from overflowing.
      if (r.quality == 2 && std::abs(4 * static_cast<int64_t>(r.data) - 5 * static_cast<int64_t>(lower->data)) > 4) {
        f.add(eqm_god_bless_attr_binding(), i, "data",
              num(r.data) + " is not within one unit of 1.25 x " + num(lower->data));
      }
    }
  }
  for (int32_t a : drawable) {
    // Indexing the map creates a 0 for an attribute that has no rows, so it is reported as having
    // 0 of the 100 (5 qualities x 20 levels).
    if (rows_of[a] != kBlessQualityTop * kBlessTop) {
      f.add(eqm_god_bless_attr_binding(), t.bless_values.empty() ? 0 : t.bless_values.size() - 1, "id",
            "attribute " + num(a) + " has " + num(rows_of[a]) + " value rows, not 100");
    }
  }
  // Blessable pieces: a type, a price, both re-rolls with type 2 at three times type 1.
  for (size_t i = 0; i < t.bless_cost.rows().size(); ++i) {
    const BlessCostRow& r = t.bless_cost.rows()[i];
    if (!bless_type_of(decode_eqm(r.id))) {
      f.add(eqm_cost_god_bless_binding(), i, "id", "piece " + num(r.id) + " has no blessing type");
    }
  }
  for (size_t i = 0; i < t.reroll_cost.size(); ++i) {
    const RerollCostRow& r = t.reroll_cost[i];
    // One half of a two-way match: a re-roll price needs a blessing price here, and the loop after
    // this one demands both re-roll types for a piece with a blessing price.
    if (t.bless_cost.find(r.id) == nullptr) {
      f.add(eqm_cost_reset_god_bless_binding(), i, "id", "piece " + num(r.id) + " has no blessing price");
    }
    if (r.type == 2) {
      // Looked up by key, so type 1 may stand before or after type 2 in the file. A missing type 1
      // row gives the same error as a wrong price.
      const RerollCostRow* one = t.reroll(r.id, 1);
      if (one == nullptr || as_items(one->cost, kRerollTimes) != as_items(r.cost)) {
        f.add(eqm_cost_reset_god_bless_binding(), i, "cost", "type 2 does not cost three times type 1");
      }
    } else if (r.type != 1) {
      f.add(eqm_cost_reset_god_bless_binding(), i, "type", "re-roll types are 1 and 2");
    }
  }
  for (size_t i = 0; i < t.bless_cost.rows().size(); ++i) {
    const int32_t id = t.bless_cost.rows()[i].id;
    if (t.reroll(id, 1) == nullptr || t.reroll(id, 2) == nullptr) {
      f.add(eqm_cost_god_bless_binding(), i, "id", "piece " + num(id) + " lacks a re-roll price");
    }
  }
  for (size_t i = 0; i < t.reroll_quality.size(); ++i) {
    const RerollQualityRow& r = t.reroll_quality[i];
    for (const auto& c : r.weight) {
      // A re-roll may keep or raise the quality but not lower it; from quality 5 the sole
      // permitted result is 5.
      if (c.choice < r.quality || c.choice > kBlessQualityTop) {
        f.add(eqm_reset_all_quality_binding(), i, "weight",
              "quality " + num(r.quality) + " may re-roll to " + num(c.choice));
      }
    }
  }
}

// The gain a return row must hold, or none where the rule needs a table not shipped.
std::optional<Items> return_gain(const ForgeTables& t, const ReturnRow& r, const EqmId& e) {
  Items want;
  // The sum of (lev - 1) over levels 1 to godblesslev, which is the level needs of check_blessing
  // without their factor of 10. Level 4 gives 0 + 1 + 2 + 3 = 6.
  const int64_t blessings = static_cast<int64_t>(r.godblesslev) * (r.godblesslev - 1) / 2;
  // Adds the type 1 re-roll price once and then the blessing price times the count above. Level 0
  // adds nothing and succeeds; false means that a price row is absent.
  auto add_blessing = [&]() {
    if (r.godblesslev < 1) return true;
    const RerollCostRow* open = t.reroll(r.id, 1);
    const BlessCostRow* bless = t.bless_cost.find(r.id);
    if (open == nullptr || bless == nullptr) return false;
    add_to(want, as_items(open->cost));
    add_to(want, as_items(bless->cost, blessings));
    return true;
  };
  // The ring's gain cannot be derived from these tables alone, so check_returns compares its rows
  // with one another.
  if (e.kind == EqmKind::ring) return std::nullopt;
  // The entry quality costs no step: a piece that enters at 2 and stands at 4 pays the steps into
  // 3 and 4. When a step has no price the result is none, and check_returns then does not compare
  // the gain of an ordinary piece.
  for (int q = e.entry_quality + 1; q <= r.quality; ++q) {
    const StepCostRow* step = t.step_cost.find(q);
    if (step == nullptr) return std::nullopt;
    add_to(want, as_items(step->cost));
  }
  if (e.crafted()) {
    const ProduceRow* p = t.produce.find(r.id);
    if (p == nullptr) return std::nullopt;
    // The crafting row's material comes back on return; its cost field does not enter the gain.
    add_to(want, as_items(p->material));
  }
  if (!add_blessing()) return std::nullopt;
  return want;
}

// Goes through the rows once in file order and carries three pieces of state along: the
// combinations seen, the key before this one, and the gain of each unblessed ring row. Rows
// skipped as out of range touch none of them.
void check_returns(const ForgeTables& t, TableFaults& f, common::CheckReport& report) {
  std::set<std::tuple<int32_t, int32_t, int32_t>> seen;
  std::tuple<int32_t, int32_t, int32_t> prev{0, 0, 0};
  std::map<std::pair<int32_t, int32_t>, Items> ring_unblessed;
  for (size_t i = 0; i < t.reback.size(); ++i) {
    const ReturnRow& r = t.reback[i];
    report.count("return rows");
    const EqmId e = decode_eqm(r.id);
    const std::tuple<int32_t, int32_t, int32_t> k{r.id, r.quality, r.godblesslev};
    // The ring may be returned at any quality it has; an ordinary piece must be of tier 12 or
    // higher and at quality 4 or higher.
    const bool returnable = (e.kind == EqmKind::ring && e.has_quality(r.quality)) ||
                            (e.kind == EqmKind::ordinary && e.tier >= 12 && r.quality >= 4 && e.has_quality(r.quality));
    // The ring and crafted pieces have blessing levels 0-20; for the rest, 0 is the one level
    // allowed.
    const int top_bless = e.kind == EqmKind::ring || e.crafted() ? kBlessTop : 0;
    if (!returnable) {
      f.add(eqm_eqm_reback_binding(), i, "quality",
            "piece " + num(r.id) + " at quality " + num(r.quality) + " is not returnable");
      continue;
    }
    if (r.godblesslev < 0 || r.godblesslev > top_bless) {
      f.add(eqm_eqm_reback_binding(), i, "godblesslev",
            "piece " + num(r.id) + " has blessing levels 0-" + num(top_bless));
      continue;
    }
    // The insert must come first, because it also records the combination for the count at the
    // end. Tuples compare by id, then quality, then blessing level.
    if (!seen.insert(k).second || k <= prev) {
      f.add(eqm_eqm_reback_binding(), i, "id", "rows are not in ascending id, quality and blessing level");
    }
    prev = k;
    if (r.cost < kReturnCostLow || r.cost > kReturnCostHigh) {
      f.add(eqm_eqm_reback_binding(), i, "cost", "the price " + num(r.cost) + " is outside 600000-1600000");
    }
    // Compares with the neighbour one quality lower and the one a blessing level lower. A null
    // neighbour is skipped, and an equal price passes.
    for (const ReturnRow* lower : {t.return_row(r.id, r.quality - 1, r.godblesslev),
                                   t.return_row(r.id, r.quality, r.godblesslev - 1)}) {
      if (lower != nullptr && lower->cost > r.cost) f.add(eqm_eqm_reback_binding(), i, "cost", "the price falls");
    }
    const Items have = as_items(r.gain);
    if (auto want = return_gain(t, r, e)) {
      if (*want != have) {
        f.add(eqm_eqm_reback_binding(), i, "gain", "the yield is " + items_string(*want) + ", not " + items_string(have));
      }
    } else if (e.kind == EqmKind::ring) {
      // The fairy levels' prices come with their own table: here the blessing's part
      // above the unblessed row of the same fairy level.
      if (r.godblesslev == 0) {
        // Later rows of the same id and quality build on this gain, so the level 0 row has to come
        // before them; without it their gains are not compared.
        ring_unblessed[{r.id, r.quality}] = have;
      } else if (auto it = ring_unblessed.find({r.id, r.quality}); it != ring_unblessed.end()) {
        Items want = it->second;
        // The level is at least 1 on this branch. At level 3 the expected gain is the unblessed
        // gain, one type 1 re-roll price and 3 x 2 / 2 = 3 blessing prices.
        const int64_t blessings = static_cast<int64_t>(r.godblesslev) * (r.godblesslev - 1) / 2;
        if (const RerollCostRow* open = t.reroll(r.id, 1)) add_to(want, as_items(open->cost));
        if (const BlessCostRow* bless = t.bless_cost.find(r.id)) add_to(want, as_items(bless->cost, blessings));
        if (want != have) {
          f.add(eqm_eqm_reback_binding(), i, "gain",
                "the yield is " + items_string(want) + ", not " + items_string(have));
        }
      }
    }
  }
  // Every returnable combination has its row.
  size_t expected = 0;
  for (int tier = 12; tier <= 15; ++tier) {
    for (int index = 0; index < 10; ++index) {
      const EqmId e = decode_eqm(tier * 10000 + index);
      // A crafted piece counts 21 rows per quality, for blessing levels 0-20, and another piece
      // counts one. Starting at quality 4 matches the returnable test above, so the two must
      // change together.
      for (int q = std::max(4, e.entry_quality); q <= e.top_quality; ++q) expected += e.crafted() ? kBlessTop + 1 : 1;
    }
  }
  // Counts the ring's qualities from 0 up to its top, hence the + 1, with 21 blessing levels at
  // each.
  expected += static_cast<size_t>(decode_eqm(kRing).top_quality + 1) * (kBlessTop + 1);
  // The set holds distinct combinations that passed the range tests, so comparing sizes is enough
  // to reveal a missing one.
  if (seen.size() != expected) {
    f.add(eqm_eqm_reback_binding(), t.reback.empty() ? 0 : t.reback.size() - 1, "id",
          num(static_cast<int64_t>(seen.size())) + " returnable combinations have rows, not " +
              num(static_cast<int64_t>(expected)));
  }
}

void check_pieces(const ForgeTables& t, TableFaults& f, common::CheckReport& report) {
  // Papers: the rule, each crafted piece once.
  std::set<int32_t> named;
  for (size_t i = 0; i < t.papers.rows().size(); ++i) {
    const PaperRow& r = t.papers.rows()[i];
    report.count("papers");
    // The paper id is derived from the piece and compared with the file; no value means that the
    // piece has no paper by rule.
    const auto want = paper_of(decode_eqm(r.eqm_id));
    if (!want) {
      f.add(eqm_paper_eqm_binding(), i, "eqm_id", "piece " + num(r.eqm_id) + " is not crafted");
    } else if (*want != r.paper_id) {
      f.add(eqm_paper_eqm_binding(), i, "paper_id",
            "the paper of " + num(r.eqm_id) + " is " + num(*want) + ", not " + num(r.paper_id));
    }
    // The table is keyed by paper, so two papers naming one piece would not clash on the key and
    // are caught here.
    if (!named.insert(r.eqm_id).second) {
      f.add(eqm_paper_eqm_binding(), i, "eqm_id", "piece " + num(r.eqm_id) + " has two papers");
    }
  }
  // Crafting, transform: pieces of tiers 14 and 15 only; every source has a target.
  for (size_t i = 0; i < t.produce.rows().size(); ++i) {
    if (!decode_eqm(t.produce.rows()[i].id).crafted()) {
      f.add(eqm_produce_binding(), i, "id", "piece " + num(t.produce.rows()[i].id) + " is not of tier 14 or 15");
    }
  }
  for (size_t i = 0; i < t.transform_from.rows().size(); ++i) {
    const int32_t id = t.transform_from.rows()[i].id;
    const auto twin = transform_twin(decode_eqm(id));
    // The target must exist by rule and also have a row in the transform table, which is keyed by
    // target and holds the price.
    if (!twin || t.transform.find(*twin) == nullptr) {
      f.add(eqm_transform_from_binding(), i, "id", "piece " + num(id) + " has no transform target");
    }
  }
  for (size_t i = 0; i < t.transform.rows().size(); ++i) {
    if (!decode_eqm(t.transform.rows()[i].id).crafted()) {
      f.add(eqm_transform_binding(), i, "id", "piece " + num(t.transform.rows()[i].id) + " is not of tier 14 or 15");
    }
  }
  // Suits: counts 2-5, no attribute in two rows of a suit.
  std::map<int32_t, std::set<int32_t>> attrs_of;
  for (size_t i = 0; i < t.suits.size(); ++i) {
    const SuitRow& r = t.suits[i];
    if (r.id != kSuitFirst && r.id != kSuitFirst + 1) f.add(eqm_suit_binding(), i, "id", "suits are 10001 and 10002");
    if (r.num < 2 || r.num > kSlots) f.add(eqm_suit_binding(), i, "num", "a suit row counts 2-5 pieces");
    for (const auto& a : r.attr) {
      // The insert fails when the suit already has the attribute, from an earlier row or from this
      // one. Attribute 2 at both 2 and 4 pieces of suit 10001 is an error, while 10001 and 10002
      // may share it.
      if (!attrs_of[r.id].insert(a.attr_id).second) {
        f.add(eqm_suit_binding(), i, "attr", "attribute " + num(a.attr_id) + " stands in two rows of suit " + num(r.id));
      }
    }
  }
}

}  // namespace

// Loads the tables once and runs the five groups of checks over them. A group does not stop the
// next one, so a single run gathers the errors of all five.
void check_forge(common::CheckContext& ctx, common::CheckReport& report) {
  auto t = load_forge_tables(ctx.zh_cn);
  // A table that does not read is the schema check's to report.
  if (!t.ok()) return;
  // Uses the same data manager that the tables were loaded from, so that record indexes and cell
  // positions refer to the same files.
  TableFaults f(ctx.zh_cn, report);
  check_attr_tables(*t, f, report);
  check_prices(*t, f, report);
  check_blessing(*t, f, report);
  check_returns(*t, f, report);
  check_pieces(*t, f, report);
}

}  // namespace court::modules::forge
