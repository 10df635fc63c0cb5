// The achievement rules.
#include "modules/achievement/achievement_rules.h"

#include <algorithm>

namespace court::modules::achievement {

// Works out series order, progress, claims and what to show from the records and role values
// passed in, keeping no state of its own. The two claim checks build on the lookups and on
// progress_of, while shown_step, shown_text and tiers_reached supply what is displayed. Returned
// record pointers point into the caller's vectors, so they hold only while those vectors live and
// are not changed.
std::vector<const Achievement*> series(const std::vector<Achievement>& all, int32_t group_id) {
  std::vector<const Achievement*> out;
  for (const auto& a : all) {
    if (a.group_id == group_id) out.push_back(&a);
  }
  std::stable_sort(out.begin(), out.end(), [](auto* x, auto* y) { return x->id < y->id; });
  return out;
}

std::vector<int32_t> series_ids(const std::vector<Achievement>& all) {
  // The set drops the repeats, as each step of a series carries the same group_id, and gives the
  // ascending order.
  std::set<int32_t> ids;
  for (const auto& a : all) ids.insert(a.group_id);
  return {ids.begin(), ids.end()};
}

const Achievement* by_id(const std::vector<Achievement>& all, int32_t id) {
  for (const auto& a : all) {
    if (a.id == id) return &a;
  }
  return nullptr;
}

std::optional<int32_t> step_of(const std::string& name) {
  size_t i = name.size();
  while (i > 0 && name[i - 1] >= '0' && name[i - 1] <= '9') --i;
  // Nine digits at most keep std::stoi in range: 999999999 fits a 32-bit int, while ten digits
  // might not and would throw.
  if (i == name.size() || name.size() - i > 9) return std::nullopt;
  return std::stoi(name.substr(i));
}

std::string series_name_of(const std::string& name) {
  size_t i = name.size();
  while (i > 0 && name[i - 1] >= '0' && name[i - 1] <= '9') --i;
  return name.substr(0, i);
}

std::string shown_text(const Achievement& a, int64_t value) {
  if (!a.desc.progress) return a.desc.text;
  // The cap stops the text from running past the goal: value 15 with count 10 shows 10.
  return a.desc.progress->render(std::min<int64_t>(value, a.count));
}

bool finished(const Achievement& a, int64_t value) { return value >= a.count; }

std::optional<Counted> counting_rule(int32_t group_id) {
  switch (group_id) {
    case 1001: return Counted::role_level;
    case 1002: return Counted::combat_power;
    case 1016: return Counted::chapter_stars;
    default: return std::nullopt;
  }
}

int64_t progress_of(const Achievement& a, const RoleProgress& role) {
  auto rule = counting_rule(a.group_id);
  // A series without a rule stays at 0, so a step with a positive count is never finished.
  if (!rule) return 0;
  switch (*rule) {
    case Counted::role_level: return role.level;
    case Counted::combat_power: return role.combat_power;
    case Counted::chapter_stars: {
      // The chapter is the number ending the step's name, not its id: a name ending in 3 reads the
      // stars of chapter 3. A name without a number, or a chapter with no entry, counts 0.
      auto step = step_of(a.name);
      if (!step) return 0;
      auto it = role.chapter_stars.find(*step);
      return it == role.chapter_stars.end() ? 0 : it->second;
    }
  }
  return 0;
}

std::vector<const AchievementTier*> tiers_ascending(const std::vector<AchievementTier>& tiers) {
  std::vector<const AchievementTier*> out;
  for (const auto& t : tiers) out.push_back(&t);
  // Tiers with equal points keep their table order, so the layout is the same each time.
  std::stable_sort(out.begin(), out.end(), [](auto* x, auto* y) { return x->point < y->point; });
  return out;
}

std::vector<int32_t> tiers_reached(const std::vector<AchievementTier>& tiers, int64_t points) {
  std::vector<int32_t> out;
  for (const auto* t : tiers_ascending(tiers)) {
    // Reaching the exact number is enough: with tiers at 10, 20 and 30, a total of 20 reaches the
    // first two.
    if (points >= t->point) out.push_back(t->id);
  }
  return out;
}

const AchievementTier* tier_by_id(const std::vector<AchievementTier>& tiers, int32_t id) {
  for (const auto& t : tiers) {
    if (t.id == id) return &t;
  }
  return nullptr;
}

const char* refusal_name(Refusal r) {
  switch (r) {
    case Refusal::not_reached: return "not_reached";
    case Refusal::already_claimed: return "already_claimed";
    case Refusal::earlier_step_unclaimed: return "earlier_step_unclaimed";
    case Refusal::unknown_id: return "unknown_id";
  }
  return "unknown_id";
}

std::optional<Refusal> step_claim_refusal(const std::vector<Achievement>& all, int32_t id, const RoleProgress& role,
                                          const std::set<int32_t>& claimed) {
  const Achievement* a = by_id(all, id);
  if (!a) return Refusal::unknown_id;
  // Tested before progress, so a claimed step answers already_claimed whatever the role's values
  // are now.
  if (claimed.count(id)) return Refusal::already_claimed;
  if (!finished(*a, progress_of(*a, role))) return Refusal::not_reached;
  // The series is in ascending id, so the loop can stop at the step itself. With steps 1, 2, 3 and
  // only 1 claimed, a claim of 3 is refused because of 2.
  for (const Achievement* s : series(all, a->group_id)) {
    if (s->id >= id) break;
    if (!claimed.count(s->id)) return Refusal::earlier_step_unclaimed;
  }
  return std::nullopt;
}

std::optional<Refusal> tier_claim_refusal(const std::vector<AchievementTier>& tiers, int32_t id, int64_t points,
                                          const std::set<int32_t>& claimed_tiers) {
  const AchievementTier* t = tier_by_id(tiers, id);
  if (!t) return Refusal::unknown_id;
  if (claimed_tiers.count(id)) return Refusal::already_claimed;
  // Tiers have no order rule as steps do: a higher tier can be claimed while a lower one is still
  // open.
  if (points < t->point) return Refusal::not_reached;
  return std::nullopt;
}

const Achievement* shown_step(const std::vector<Achievement>& all, int32_t group_id, const std::set<int32_t>& claimed) {
  for (const Achievement* s : series(all, group_id)) {
    // This is also the one step of the series that step_claim_refusal can let through, as later
    // ones wait for it.
    if (!claimed.count(s->id)) return s;
  }
  return nullptr;
}

std::optional<common::WindowId> jump_of(const Achievement& a) {
  if (a.jump.kind == common::WindowIdKind::none) return std::nullopt;
  return a.jump;
}

}  // namespace court::modules::achievement
