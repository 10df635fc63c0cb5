// The fairy ring's rules as plain functions over FairyTables: making the ring, level
// prices and the level-up, skins reached, families open with one skill each, the
// enchant, the worn skin, and the fairy's shift beside a hero. Nothing here holds a
// ring: the caller passes its state and keeps what comes back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/random.h"
#include "base/result.h"
#include "common/notation.h"
#include "modules/forge/fairy_cfg.h"

namespace court::modules::forge {

// One open family and the skill it holds.
struct FairySkill {
  int32_t family = 0;
  int32_t skill = 0;
  bool operator==(const FairySkill&) const = default;
};

// A ring as the service holds it: its fairy level, the skin worn, and one skill for
// each open family, in the order the families open.
struct RingState {
  int level = 0;
  int32_t skin = kFairyFirstSkin;
  std::vector<FairySkill> skills;
  bool operator==(const RingState&) const = default;
};

// Why a rule refuses. The service maps: at_top -> at_top, not_offered -> not_offered,
// bad_state -> bad_request.
enum class FairyRefusal : uint8_t {
  at_top,       // a level-up at 7
  not_offered,  // a skin not reached or unknown, a family not open or unknown
  bad_state,    // a ring the tables can not hold
};

// ---- Ids ----------------------------------------------------------------------------

// The family of a skill id (25001 + 10 x F + k -> 26001 + 10 x F), or none.
std::optional<int32_t> family_of_skill(int32_t skill);
// The quality of a skill from fairy_quality, or none without a row.
std::optional<int32_t> fairy_skill_quality(const FairyTables& t, int32_t skill);

// ---- Levels, skins, families ------------------------------------------------------------

// What making a ring takes: one 51095, as the ring's return counts it.
std::vector<common::ItemCount> ring_make_price();
// The price of rising from `level`; none at 7 (or without a row).
std::optional<std::vector<common::ItemCount>> ring_level_price(const FairyTables& t, int level);
// The skins with get_lev <= level, file order.
std::vector<const FairySkinRow*> skins_reached(const FairyTables& t, int level);
// The family ids open at a level, in the order fairy_index opens them.
std::vector<int32_t> open_families(const FairyTables& t, int level);
// The families that open exactly at a level.
std::vector<int32_t> families_opening(const FairyTables& t, int level);
// The pool that holds a family's skills, or null.
const FairyPoolRow* pool_of(const FairyTables& t, int32_t family);
// One draw over a family's pool.
Result<int32_t> draw_fairy_skill(const FairyTables& t, int32_t family, Random& random);

// Whether a ring fits the tables: level 0-7, a skin it has reached, exactly one skill
// per open family in opening order, each from its family's pool.
Status check_ring(const FairyTables& t, const RingState& ring);

// A new ring: level 0, skin 10001, a skill drawn for each family open at 0.
Result<RingState> make_ring(const FairyTables& t, Random& random);
// A ring at a chosen level (the operator's form), skills drawn for every open family.
Result<RingState> make_ring_at(const FairyTables& t, int level, Random& random, FairyRefusal* why = nullptr);

struct RingLevelUp {
  std::vector<common::ItemCount> cost;
  std::vector<int32_t> opened;     // families opened by the new level, each given a skill
  std::optional<int32_t> skin;     // the skin reached at the new level
  RingState after;                 // the skin worn stays
};
// From L below 7: pays row L's cost, reaches L + 1; at_top at 7.
Result<RingLevelUp> ring_level_up(const FairyTables& t, const RingState& ring, Random& random,
                                  FairyRefusal* why = nullptr);

// The price of one enchant at the ring's level.
std::optional<std::vector<common::ItemCount>> ring_enchant_price(const FairyTables& t, int level);
struct RingEnchant {
  std::vector<common::ItemCount> cost;
  int32_t family = 0;
  int32_t before = 0;  // the skill replaced
  int32_t drawn = 0;   // the skill drawn (it may be the same)
  RingState after;
};
// Redraws the skill of an open family from its pool (not_offered for a family not open).
Result<RingEnchant> ring_enchant(const FairyTables& t, const RingState& ring, int32_t family, Random& random,
                                 FairyRefusal* why = nullptr);

// Wears a skin the ring has reached (not_offered otherwise).
Result<RingState> ring_wear_skin(const FairyTables& t, const RingState& ring, int32_t skin,
                                 FairyRefusal* why = nullptr);

// ---- Drawing the fairy ------------------------------------------------------------------

struct FairyShift {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const FairyShift&) const = default;
};
// The hero's offsets in battle or outside; 0, 0 for an id without a row.
FairyShift fairy_shift(const FairyTables& t, int32_t hero_id, bool battle);
// The effect that draws the fairy in a skin (its shape_id), or none for an unknown skin.
std::optional<std::string> fairy_effect(const FairyTables& t, int32_t skin);

}  // namespace court::modules::forge
