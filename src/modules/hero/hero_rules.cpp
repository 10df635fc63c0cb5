// Awakening and arts rules.
#include "modules/hero/hero_rules.h"

#include <set>

namespace court::modules::hero {

namespace {

// Works out awakening moves and art feeding as plain functions over the tables and a state passed
// by value; nothing is stored between calls, so the caller has to keep the state a move returns.
// One function decides whether a step or an opening is due, and the step and open calls refuse the
// other kind. Feeding checks the whole request before it uses a unit. Refusals go through one
// helper that fills the optional reason and returns the message as an error.
template <class R>
Error refuse(R* why, R reason, std::string message) {
  if (why) *why = reason;
  return Error(std::move(message));
}

}  // namespace

void add_attrs(AttrMap& out, std::span<const common::AttrValue> attrs, int64_t times) {
  for (const auto& a : attrs) {
    // Indexing creates a missing entry at 0, so the erase below also clears entries made by a zero
    // value or by `times` 0.
    int64_t& v = out[a.attr_id];
    // Widened before multiplying, so the product is computed in 64 bits.
    v += static_cast<int64_t>(a.value) * times;
    if (v == 0) out.erase(a.attr_id);
  }
}

void add_attrs(AttrMap& out, const AttrMap& more) {
  for (const auto& [id, value] : more) {
    int64_t& v = out[id];
    v += value;
    if (v == 0) out.erase(id);
  }
}

// ---- Awakening ----------------------------------------------------------------------

bool valid_awake_state(const HeroTables& t, AwakeState s) {
  if (s.level < 0 || s.level > kAwakeTop || s.steps < 0) return false;
  // No row follows the top level, so the only step count that fits there is 0.
  if (s.level == kAwakeTop) return s.steps == 0;
  const AwakeRow* row = t.awake_row(s.level + 1);
  // A count equal to the row's experience is still valid: it is the state in which the opening is
  // due.
  return row && s.steps <= row->experience;
}

AttrMap awake_attrs(const HeroTables& t, AwakeState s) {
  AttrMap out;
  if (!valid_awake_state(t, s)) return out;
  if (s.level == kAwakeTop) {
    const AwakeRow* top = t.awake_row(kAwakeTop);
    add_attrs(out, top->attr_sum);
    add_attrs(out, top->attr_up, top->experience);
    add_attrs(out, top->open_attr);
    return out;
  }
  // One row is read and no earlier row is added, so earlier gains count only as far as this row's
  // attr_sum holds them. Level 2 with 3 steps gives row 3's attr_sum plus 3 times its attr_up.
  const AwakeRow* row = t.awake_row(s.level + 1);
  add_attrs(out, row->attr_sum);
  add_attrs(out, row->attr_up, s.steps);
  return out;
}

std::optional<std::vector<common::ItemCount>> class_cost(std::span<const common::ClassItems> list, int hero_class) {
  for (const auto& c : list) {
    if (c.hero_class == hero_class) return c.items;
  }
  // Differs from an empty list, which is a class found with nothing to pay.
  return std::nullopt;
}

Result<AwakeMove> next_awake_move(const HeroTables& t, AwakeState s, int hero_class, AwakeRefusal* why) {
  if (!valid_awake_state(t, s)) return refuse(why, AwakeRefusal::bad_state, "no such awakening state");
  if (s.level == kAwakeTop) return refuse(why, AwakeRefusal::at_top, "awakening is at the top");
  const AwakeRow* row = t.awake_row(s.level + 1);
  AwakeMove move;
  // With experience 10, 9 steps lead to a step ending at 10, and 10 steps lead to the opening,
  // which ends at the next level with 0 steps.
  move.opening = s.steps == row->experience;
  auto cost = class_cost(move.opening ? row->open_expend : row->expend, hero_class);
  if (!cost) return refuse(why, AwakeRefusal::bad_class, "no cost for class " + std::to_string(hero_class));
  move.cost = std::move(*cost);
  move.after = move.opening ? AwakeState{s.level + 1, 0} : AwakeState{s.level, s.steps + 1};
  return move;
}

Result<AwakeMove> awake_step(const HeroTables& t, AwakeState s, int hero_class, AwakeRefusal* why) {
  auto move = next_awake_move(t, s, hero_class, why);
  // The cost was looked up first, so a class missing from the opening's list is refused as
  // bad_class before this test is reached.
  if (move.ok() && move->opening) return refuse(why, AwakeRefusal::steps_full, "the row's steps are fed: open it");
  return move;
}

Result<AwakeMove> awake_open(const HeroTables& t, AwakeState s, int hero_class, AwakeRefusal* why) {
  auto move = next_awake_move(t, s, hero_class, why);
  if (move.ok() && !move->opening) return refuse(why, AwakeRefusal::steps_short, "the row's steps are not all fed");
  return move;
}

// Gates 0 and 1 hold from level 0; gate 3 needs level 2.
bool bond_gate_met(int awake_level, int gate) { return awake_level >= gate - 1; }

bool class_icon_awakened(int awake_level) { return awake_level >= 1; }

// ---- Arts -----------------------------------------------------------------------------

Result<ArtFeed> feed_art(const HeroTables& t, int32_t art, ArtState s, std::span<const common::ItemCount> items,
                         int role_level, bool lucky, ArtRefusal* why) {
  const ArtBase* base = t.art(art);
  if (!base) return refuse(why, ArtRefusal::unknown_art, "no art " + std::to_string(art));
  if (s.level < 0 || s.level > kArtTop || s.exp < 0) return refuse(why, ArtRefusal::bad_items, "no such art state");
  if (items.empty()) return refuse(why, ArtRefusal::bad_items, "no items to feed");
  std::set<int32_t> seen;
  for (const auto& it : items) {
    // Items are checked completely before feeding starts, so a bad one late in the list refuses
    // the request with nothing used.
    if (it.count < 1 || !seen.insert(it.item_id).second) return refuse(why, ArtRefusal::bad_items, "bad item counts");
    if (t.item_exp(it.item_id) == 0) {
      return refuse(why, ArtRefusal::not_material, "item " + std::to_string(it.item_id) + " feeds no art");
    }
  }
  if (role_level < base->open_lv) {
    return refuse(why, ArtRefusal::level_too_low, "the art opens at level " + std::to_string(base->open_lv));
  }
  if (s.level >= kArtTop) return refuse(why, ArtRefusal::at_top, "the art is at the top");

  ArtFeed out;
  out.after = s;
  int64_t base_sum = 0;  // experience of the units used so far
  for (const auto& it : items) {
    const int64_t unit = t.item_exp(it.item_id);
    int32_t used = 0;
    while (used < it.count && out.after.level < kArtTop) {
      ++used;
      base_sum += unit;
      int64_t add = unit;
      if (lucky) {
        // The bonus is rounded on the running sum across items, and just its growth is added. Five
        // units of 3 give sums 3, 6, 9, 12, 15 and bonuses 0, 1, 1, 2, 3; rounding unit by unit
        // would give 0.
        const int64_t bonus_now = base_sum / kLuckyDivisor;
        add += bonus_now - out.bonus;
        out.bonus = bonus_now;
      }
      out.gained += unit;
      out.after.exp += add;
      // One unit can carry the art over several levels, so the experience is spent row by row
      // until it falls short or the top is reached.
      while (out.after.level < kArtTop) {
        const ArtLevelRow* row = t.art_level(art, out.after.level);
        if (out.after.exp < row->need_exp) break;
        out.after.exp -= row->need_exp;
        ++out.after.level;
      }
    }
    if (used > 0) out.used.push_back({it.item_id, used});
    // An item cut short by the top appears in both lists: 4 of 10 used leaves 6 kept.
    if (used < it.count) out.kept.push_back({it.item_id, it.count - used});
  }
  if (out.after.level >= kArtTop) {
    // The surplus can include part of the lucky bonus, as both went into the same experience.
    out.dropped = out.after.exp;
    out.after.exp = 0;
  }
  return out;
}

AttrMap art_attrs(const HeroTables& t, const std::map<int32_t, int>& levels) {
  AttrMap out;
  // Walks the table's arts and not the map, so arts missing from the map count at level 0 and map
  // ids without an art add nothing.
  for (const ArtBase& a : t.arts()) {
    auto it = levels.find(a.id);
    const ArtLevelRow* row = t.art_level(a.id, it == levels.end() ? 0 : it->second);
    if (row && row->attr_val != 0) out[row->attr_id] += row->attr_val;
  }
  return out;
}

}  // namespace court::modules::hero
