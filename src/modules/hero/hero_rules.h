// The hero rules as plain functions: awakening (steps, openings, the attributes a
// hero holds from it) and the arts (feeding items, the attributes they give).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "base/result.h"
#include "common/attr.h"
#include "common/notation.h"
#include "modules/hero/hero_cfg.h"

namespace court::modules::hero {

// Attribute totals by attribute-list id (1-14 flat; 101-108 stay with their buffs).
using AttrMap = common::AttrTotals;

// Adds `times` x each value of `attrs` to `out`; attributes that sum to 0 are dropped.
void add_attrs(AttrMap& out, std::span<const common::AttrValue> attrs, int64_t times = 1);
void add_attrs(AttrMap& out, const AttrMap& more);

// ---- Awakening ----------------------------------------------------------------------

// Awakening level 0-8 and the steps fed in row level + 1 (0 at 8).
struct AwakeState {
  int level = 0;
  int steps = 0;
  bool operator==(const AwakeState&) const = default;
};

enum class AwakeRefusal {
  at_top,       // level 8: nothing further
  steps_full,   // a step while the row's steps are all fed: the opening is due
  steps_short,  // an opening before the row's steps are all fed
  bad_state,    // a level or step count outside the table
  bad_class,    // a class with no cost in the row
};

// The next move for a hero in a state: a step or the opening, its cost for the class
// and the state after it.
struct AwakeMove {
  bool opening = false;
  std::vector<common::ItemCount> cost;
  AwakeState after;
};

// Whether a state fits the table (level 0-8, steps 0 to the row's experience).
bool valid_awake_state(const HeroTables& t, AwakeState s);
// What the hero holds from awakening (attr_sum of row a+1 plus s x its attr_up; at 8
// row 8's attr_sum, 57 x its attr_up and its open_attr). An invalid state holds nothing.
AttrMap awake_attrs(const HeroTables& t, AwakeState s);
// The cost of a class in a per-class item list, or none.
std::optional<std::vector<common::ItemCount>> class_cost(std::span<const common::ClassItems> list, int hero_class);
// The move that is due: a step while steps remain, else the opening; none at 8.
Result<AwakeMove> next_awake_move(const HeroTables& t, AwakeState s, int hero_class, AwakeRefusal* why = nullptr);
// A step or an opening as asked; the wrong one of the two is refused.
Result<AwakeMove> awake_step(const HeroTables& t, AwakeState s, int hero_class, AwakeRefusal* why = nullptr);
Result<AwakeMove> awake_open(const HeroTables& t, AwakeState s, int hero_class, AwakeRefusal* why = nullptr);
// A bond stage's hero gate n holds once the hero has opened level n - 1.
bool bond_gate_met(int awake_level, int gate);
// The class icon shows its awakened form from level 1.
bool class_icon_awakened(int awake_level);

// ---- Arts -----------------------------------------------------------------------------

inline constexpr int32_t kArtsLuckyDay = 10008;
// The lucky day adds a fifth of the experience used, rounded down.
inline constexpr int64_t kLuckyDivisor = 5;

struct ArtState {
  int level = 0;
  int64_t exp = 0;  // gathered toward the next level (0 at the top)
  bool operator==(const ArtState&) const = default;
};

enum class ArtRefusal {
  unknown_art,    // no such art
  level_too_low,  // the role level is below the art's open_lv
  at_top,         // level 50 takes nothing
  not_material,   // an item no art takes
  bad_items,      // no items, a count below 1, an item twice
};

struct ArtFeed {
  ArtState after;
  std::vector<common::ItemCount> used;  // units used, in the order given
  std::vector<common::ItemCount> kept;  // units left in the bag once the top was reached
  int64_t gained = 0;                   // experience of the units used (the bonus apart)
  int64_t bonus = 0;                    // the lucky day's part
  int64_t dropped = 0;                  // experience beyond the top, lost
};

// Feeds `items` to art `art` in state `s`: units are used whole, in the order given,
// until level 50; with `lucky` the experience gains a fifth of the used units' sum,
// rounded down, counted as the units are used.
Result<ArtFeed> feed_art(const HeroTables& t, int32_t art, ArtState s, std::span<const common::ItemCount> items,
                         int role_level, bool lucky, ArtRefusal* why = nullptr);
// The attributes of the arts at their levels (an art absent from the map is at 0).
AttrMap art_attrs(const HeroTables& t, const std::map<int32_t, int>& levels);

}  // namespace court::modules::hero
