// The achievement rules over its records: series in step order, the shown text,
// what each series counts, finishing and claiming steps and tiers.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "modules/achievement/achievement_cfg.h"

namespace court::modules::achievement {

// The steps of a series (rows of its group_id) in id order.
std::vector<const Achievement*> series(const std::vector<Achievement>& all, int32_t group_id);
// Every series id in ascending order.
std::vector<int32_t> series_ids(const std::vector<Achievement>& all);
const Achievement* by_id(const std::vector<Achievement>& all, int32_t id);

// The step: the number that ends `name` ("成长之路10" -> 10); nullopt without one.
std::optional<int32_t> step_of(const std::string& name);
// `name` without its step number.
std::string series_name_of(const std::string& name);

// The text shown for a progress value: a progress text takes the value (capped at
// `count`) in place of "%d"; plain text is shown unchanged.
std::string shown_text(const Achievement& a, int64_t value);
bool finished(const Achievement& a, int64_t value);

// What a series counts. Series without a rule cannot be finished.
enum class Counted { role_level, combat_power, chapter_stars };
std::optional<Counted> counting_rule(int32_t group_id);

// What the service holds of the role for counting.
struct RoleProgress {
  int64_t level = 1;
  int64_t combat_power = 0;               // as shown: the whole part
  std::map<int32_t, int64_t> chapter_stars;  // chapter -> stars won
};
// The progress value of a step: its series' counted value (chapter n's stars for step n).
int64_t progress_of(const Achievement& a, const RoleProgress& role);

// Tiers in ascending point order; the tiers a total reaches.
std::vector<const AchievementTier*> tiers_ascending(const std::vector<AchievementTier>& tiers);
std::vector<int32_t> tiers_reached(const std::vector<AchievementTier>& tiers, int64_t points);
const AchievementTier* tier_by_id(const std::vector<AchievementTier>& tiers, int32_t id);

// Why a claim is refused.
enum class Refusal { not_reached, already_claimed, earlier_step_unclaimed, unknown_id };
const char* refusal_name(Refusal r);

// A step's claim: finished, unclaimed, and every earlier step of its series claimed.
std::optional<Refusal> step_claim_refusal(const std::vector<Achievement>& all, int32_t id, const RoleProgress& role,
                                          const std::set<int32_t>& claimed);
std::optional<Refusal> tier_claim_refusal(const std::vector<AchievementTier>& tiers, int32_t id, int64_t points,
                                          const std::set<int32_t>& claimed_tiers);

// The step a series shows: its first unclaimed step (null once all are claimed).
const Achievement* shown_step(const std::vector<Achievement>& all, int32_t group_id, const std::set<int32_t>& claimed);

// The jump of a step; nullopt for the empty jump, which opens nothing.
std::optional<common::WindowId> jump_of(const Achievement& a);

}  // namespace court::modules::achievement
