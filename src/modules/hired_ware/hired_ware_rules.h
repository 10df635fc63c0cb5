// The artifact rules as plain functions over HiredWareTables: a fresh artifact, grade
// steps and breakthroughs with their unlocks, skill levels, skins, the wash level
// track and the wash itself, and the artifact's own attributes with their power.
// Nothing here holds an artifact: the caller passes its state and keeps what comes
// back (the service stores it, the client shows it).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "base/decimal.h"
#include "base/random.h"
#include "base/result.h"
#include "common/attr.h"
#include "common/notation.h"
#include "modules/hired_ware/hired_ware_cfg.h"

namespace court::modules::hired_ware {

// Attribute totals by attribute id (the artifact's attributes are 1-10).
using AttrMap = common::AttrTotals;

// What one wash slot holds; attr 0 before the slot's first wash.
struct SlotRoll {
  int32_t attr = 0;
  int32_t value = 0;
  bool filled() const { return attr != 0; }
  friend bool operator==(const SlotRoll&, const SlotRoll&) = default;
};

// The artifact as the service holds it. Each skill keeps its own level; a skin once
// owned stays owned (its skill with it); slots lists exactly the open slots.
struct Artifact {
  int grade = 1;                      // 1-30
  int steps = 0;                      // fed in this grade, 0 to its exp
  std::map<int32_t, int> skills;      // usable skill -> level 1-30
  std::vector<int32_t> skins;         // owned, ascending
  int32_t worn_skin = kFirstSkin;
  int wash_level = 1;                 // 1-2000
  std::map<int32_t, SlotRoll> slots;  // open slot -> content
  friend bool operator==(const Artifact&, const Artifact&) = default;
};

// Why a rule refuses. Service reasons: at_top -> at_top; steps_full -> bad_request;
// steps_short -> not_reached; not_owned -> not_owned (a skin not owned, a skill not
// usable); in_use -> in_use (the skin already worn); not_offered -> not_offered (no
// open slot, an unknown skin or skill); bad_request -> bad_request (a lock on a
// normal wash, a third lock, a lock on an empty or closed slot, the same slot twice,
// a count below 1); bad_state -> bad_request.
enum class ArtifactRefusal : uint8_t {
  at_top,
  steps_full,   // a step while the grade's steps are all fed: the breakthrough is due
  steps_short,  // a breakthrough before the grade's steps are all fed
  not_owned,
  in_use,
  not_offered,
  bad_request,
  bad_state,    // a state the tables can not hold
};

// ---- State -----------------------------------------------------------------------

// Grade 1, no steps, skin 10001 owned and worn, skills 17004 and 17502 (grade 1's
// unlocks) at level 1, wash level 1 with no slot open.
Artifact fresh_artifact(const HiredWareTables& t);
// Whether a state fits the tables: grade 1-30, steps 0 to the grade's exp, every
// skill usable at level 1-30 and every usable skill present, skins known and owned
// ones including the grade's, the worn one owned, wash level 1-2000 with exactly its
// open slots, each content an attribute of its bounds. Error text names the fault.
Status check_artifact(const HiredWareTables& t, const Artifact& a);

// The state of an artifact placed at grade G with s steps and wash level L (the
// operator's `service artifact` and `service wash`): unlocks of grades 1 to G owned,
// levels kept where the skill was usable, slots kept where open.
Result<Artifact> artifact_at_grade(const HiredWareTables& t, Artifact a, int grade, int steps,
                                   ArtifactRefusal* why = nullptr);
Result<Artifact> artifact_at_wash_level(const HiredWareTables& t, Artifact a, int level,
                                        ArtifactRefusal* why = nullptr);

// ---- Grades ------------------------------------------------------------------------

// The skills of grades 1 to G (file order of the grades, then of each cell) and the
// skins of grades 1 to G that are not 0.
struct Unlocks {
  std::vector<int32_t> skills;
  std::vector<int32_t> skins;
};
Unlocks unlocked_at(const HiredWareTables& t, int grade);
// What reaching this grade itself unlocks.
Unlocks unlocked_by(const HiredWareTables& t, int grade);
// The preview of the next breakthrough: `desc` of the grade (empty at 30).
std::string_view grade_preview(const HiredWareTables& t, int grade);
// attr_sum of G plus s x attr_up of G.
AttrMap grade_attrs(const HiredWareTables& t, int grade, int steps);

struct StepTerms {
  int times = 0;
  std::vector<common::ItemCount> cost;  // times x expend, merged
  Artifact after;
};
// `times` steps (1 or more), refused whole when they do not all fit the grade
// (steps_full) or at grade 30 (at_top).
Result<StepTerms> step_terms(const HiredWareTables& t, const Artifact& a, int times,
                             ArtifactRefusal* why = nullptr);

struct BreakTerms {
  std::vector<common::ItemCount> cost;  // break_cost of the grade left
  Unlocks unlocked;                     // what the new grade brings
  Artifact after;                       // grade + 1, steps 0, unlocks owned at level 1
};
Result<BreakTerms> break_terms(const HiredWareTables& t, const Artifact& a, ArtifactRefusal* why = nullptr);

// ---- Skills ------------------------------------------------------------------------

// The rows of a type in file order.
std::vector<const SkillRow*> skills_of_type(const HiredWareTables& t, int32_t type);
// Whether a skill is usable: unlocked by a grade reached or by a skin owned.
bool skill_usable(const HiredWareTables& t, const Artifact& a, int32_t skill);
// The skin whose `skill` names a skill, or none (17505, 17006, 17007).
std::optional<int32_t> skin_of_skill(const HiredWareTables& t, int32_t skill);
// `cost` of (type, lev); none at the top (or without a row).
std::optional<std::vector<common::ItemCount>> skill_level_cost(const HiredWareTables& t, int32_t type, int lev);

struct SkillUpTerms {
  int32_t skill = 0;
  int level = 0;  // reached
  std::vector<common::ItemCount> cost;
  Artifact after;
};
// One level of a usable skill: not_offered for an unknown skill, not_owned while
// locked, at_top at 30.
Result<SkillUpTerms> skill_up_terms(const HiredWareTables& t, const Artifact& a, int32_t skill,
                                    ArtifactRefusal* why = nullptr);

// ---- Skins -------------------------------------------------------------------------

// The state with a skin owned and its skill usable at level 1 (a skin already owned
// changes nothing); not_offered for an unknown skin.
Result<Artifact> own_skin(const HiredWareTables& t, Artifact a, int32_t skin, ArtifactRefusal* why = nullptr);
// Wearing an owned skin: not_owned, in_use (already worn), not_offered (unknown).
Result<Artifact> wear_skin(const HiredWareTables& t, Artifact a, int32_t skin, ArtifactRefusal* why = nullptr);
// The attributes of every owned skin (they count while owned, worn or not).
AttrMap skin_attrs(const HiredWareTables& t, const Artifact& a);

// ---- Wash levels -------------------------------------------------------------------

// The slots open at level L, in slot order.
std::vector<int32_t> open_slots(const HiredWareTables& t, int level);
// `attr` of level L.
AttrMap wash_level_attrs(const HiredWareTables& t, int level);

struct WashLevelTerms {
  int times = 0;
  std::vector<common::ItemCount> cost;  // the costs of the levels left, merged
  std::vector<int32_t> opened;          // slots opened on the way, ascending
  Artifact after;
};
// `times` levels (1 or more), refused whole when they would pass 2000 (at_top).
Result<WashLevelTerms> wash_level_terms(const HiredWareTables& t, const Artifact& a, int times,
                                        ArtifactRefusal* why = nullptr);

// ---- The wash ----------------------------------------------------------------------

// `cost` of the kind plus the lock group n for n locked slots (none for n = 0);
// bad_request for locks on a kind without a group n.
Result<std::vector<common::ItemCount>> wash_price(const HiredWareTables& t, WashKind kind, int locks,
                                                  ArtifactRefusal* why = nullptr);

// One slot's new content: an attribute by the slot's weights, one of its three bands
// equally likely, a value uniform in the band (ends included).
Result<SlotRoll> roll_slot(const HiredWareTables& t, WashKind kind, int32_t slot, Random& random);

struct WashTerms {
  WashKind kind = WashKind::normal;
  std::vector<int32_t> locked;            // ascending
  std::vector<common::ItemCount> cost;    // wash_price
  std::vector<int32_t> rolled;            // slots rolled anew, ascending
  Artifact after;                         // the results apply at once
};
// A wash: not_offered without an open slot; bad_request for a lock on the normal
// wash, more than two locks, a lock twice, or a lock on a closed or empty slot.
// Draws happen in slot order, three draws a slot (attribute, band, value).
Result<WashTerms> wash_terms(const HiredWareTables& t, const Artifact& a, WashKind kind,
                             std::span<const int32_t> locks, Random& random, ArtifactRefusal* why = nullptr);
// The attributes of the filled slots.
AttrMap slot_attrs(const Artifact& a);

// ---- The artifact's attributes and power -------------------------------------------

// Grade, owned skins, wash level and filled slots, summed by attribute.
struct ArtifactAttrs {
  AttrMap grade;
  AttrMap skins;
  AttrMap wash_level;
  AttrMap slots;
  AttrMap total;
};
ArtifactAttrs artifact_attrs(const HiredWareTables& t, const Artifact& a);
// The power of the totals, exact (as a hero's power).
Result<Decimal> artifact_power(const common::FightRatios& ratios, const AttrMap& total);

}  // namespace court::modules::hired_ware
