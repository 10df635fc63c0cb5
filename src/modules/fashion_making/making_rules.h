// The fashion-making activity's decisions as plain functions: the tiers of a slot and
// what making one needs and gives, the tier a design shows, the material points, the
// declaration, the ladder, the rank sheet, the story steps and when it is open. The
// local service decides with the same ones.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "modules/fashion_making/making_cfg.h"

namespace court::modules::fashion_making {

// The tiers of slot `slot` (1-5) by `rank_id`.
std::vector<const FeastMain*> tiers_of_slot(const std::vector<FeastMain>& rows, int32_t slot);
// The row of a slot's tier, or null.
const FeastMain* tier_row(const std::vector<FeastMain>& rows, int32_t slot, int32_t tier);
// The garment and the name of a tier for a sex (0 female, 1 male).
int32_t tier_garment(const FeastMain& row, int32_t sex);
const std::string& tier_name(const FeastMain& row, int32_t sex);

// Points of an item list: count x the item's `score`; an item without a row is
// worth nothing.
int64_t material_points(const std::vector<common::ItemCount>& items, const std::vector<FeastScore>& scores);
// The points of making every tier of every slot once.
int64_t all_tiers_points(const MakingTables& tables);

// A role's design: per slot the tiers made (tiers are made in order and never given
// back, so the count is the highest tier made) and the tier it shows (0: the latest).
struct Design {
  std::array<int32_t, kSlots> made{};
  std::array<int32_t, kSlots> chosen{};
};

enum class MakeRefusal {
  none,
  unknown_id,     // no such slot or tier
  not_reached,    // tier k needs tier k - 1 made
  already_owned,  // the tier is made already
};
MakeRefusal make_refusal(const std::vector<FeastMain>& rows, const Design& design, int32_t slot, int32_t tier);
// Choosing a made tier to show: unknown_id for no such tier, not_reached for one
// not made yet.
MakeRefusal choose_refusal(const std::vector<FeastMain>& rows, const Design& design, int32_t slot, int32_t tier);
// The tier slot `slot` shows: the chosen one, else the latest made; 0 when none.
int32_t shown_tier(const Design& design, int32_t slot);
bool every_slot_made(const Design& design);

// A declaration: the tags and occasions a role picks for its design.
struct Declaration {
  std::vector<int32_t> tags;
  std::vector<int32_t> occasions;
};
enum class DeclareFault {
  none,
  not_made,     // a slot holds no tier
  bad_choice,   // not one tag of each tag row, or not `num` different occasions of the row
};
DeclareFault declaration_fault(const std::vector<FeastFeature>& features, const Design& design,
                               const Declaration& declaration);
// The preset picks (the type-3 and type-4 rows), empty when the row is missing.
std::vector<int32_t> preset_tags(const std::vector<FeastFeature>& features);
std::vector<int32_t> preset_occasions(const std::vector<FeastFeature>& features);

// The ladder rows `points` reaches, in rising order of `score`.
std::vector<const FeastReward*> ladder_reached(const std::vector<FeastReward>& ladder, int64_t points);
// The rank sheet's row of a place, or null (past the last place).
const FeastRank* rank_reward(const std::vector<FeastRank>& ranks, int32_t place);

// Story steps: 1 before the first make, 1 + s after the first make in slot s, 7 after
// declaring.
inline constexpr int32_t kStoryOpening = 1;
inline constexpr int32_t kStoryDeclared = 7;
inline int32_t story_after_first_make(int32_t slot) { return 1 + slot; }
// The dialogue of a story step, or nullopt.
std::optional<int32_t> story_dialogue(const std::vector<FeastStory>& stories, int32_t step);

// Open while a run of it runs and before the fixed closing time (unix seconds).
bool making_open(bool run_running, int64_t now, int64_t closes_at);

}  // namespace court::modules::fashion_making
