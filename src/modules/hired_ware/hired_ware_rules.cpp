// The artifact rules: grades, skills, skins, wash levels, the wash, attributes and power.
#include "modules/hired_ware/hired_ware_rules.h"

#include <algorithm>
#include <climits>
#include <set>
#include <string>

namespace court::modules::hired_ware {

namespace {

// Writes the reason through `why` only when the caller passed a pointer, so callers that need just
// the message can leave it null. It returns the Error itself, which lets a rule refuse in a single
// return statement.
Error refuse(ArtifactRefusal* why, ArtifactRefusal r, std::string msg) {
  if (why) *why = r;
  return Error(std::move(msg));
}

// Adds `times` x each group of `more` to `out`, one group per item in first-seen order.
// Counts stay far inside 32 bits for any state the tables hold; a sum beyond is an
// error rather than a wrapped price.
Status add_items(std::vector<common::ItemCount>& out, std::span<const common::ItemCount> more, int64_t times = 1) {
  for (const common::ItemCount& g : more) {
    // The search runs on `out`, which grows inside this loop, so an item repeated within `more`
    // merges too. With `out` {7:3}, `more` {7:2, 9:1} and `times` 4 the result is {7:11, 9:4}.
    auto it = std::find_if(out.begin(), out.end(), [&](const common::ItemCount& o) { return o.item_id == g.item_id; });
    // `times` is 64 bits wide, so the product and the sum are taken in 64 bits and can be tested
    // before the narrowing casts below. On an error `out` keeps the groups already added, so
    // callers drop it.
    int64_t sum = (it == out.end() ? 0 : it->count) + times * g.count;
    if (sum > INT32_MAX) return Error("price of item " + std::to_string(g.item_id) + " out of range");
    if (it == out.end()) {
      out.push_back({g.item_id, static_cast<int32_t>(sum)});
    } else {
      it->count = static_cast<int32_t>(sum);
    }
  }
  return {};
}

// Adds `times` x each value; nothing is added for a product of 0, so grade 1 at no
// steps holds no attribute rather than eight zeros.
void add_attrs(AttrMap& out, std::span<const common::AttrValue> attrs, int64_t times = 1) {
  for (const common::AttrValue& v : attrs) {
    if (times * v.value != 0) out[v.attr_id] += times * v.value;
  }
}

// Merges whole maps for the grand total. Unlike the overload above, it also carries over entries
// whose value is 0.
void add_attrs(AttrMap& out, const AttrMap& more) {
  for (const auto& [attr, value] : more) out[attr] += value;
}

// Needs `v` to be ascending already and keeps it ascending without duplicates, which the binary
// searches on owned skins and locks depend on. Adding 3 to {1, 5} gives {1, 3, 5}; adding 3 again
// changes nothing.
void insert_sorted(std::vector<int32_t>& v, int32_t x) {
  auto it = std::lower_bound(v.begin(), v.end(), x);
  if (it == v.end() || *it != x) v.insert(it, x);
}

// The skills usable in a state: the grades' and the owned skins', each once.
std::set<int32_t> usable_set(const HiredWareTables& t, const Artifact& a) {
  std::set<int32_t> out;
  for (int32_t s : unlocked_at(t, a.grade).skills) out.insert(s);
  for (int32_t skin : a.skins) {
    // A skin without a row adds no skill here. check_artifact reports such a skin before it builds
    // this set.
    if (const SkinRow* r = t.skin(skin)) out.insert(r->skill.begin(), r->skill.end());
  }
  return out;
}

// Skills made to match what is usable: new ones at level 1, levels kept, the rest dropped.
void settle_skills(const HiredWareTables& t, Artifact& a) {
  // Depends on the grade and the owned skins, so callers change those first and settle afterwards.
  // A new map is filled from the usable set, and a skill outside that set is dropped simply by not
  // being copied.
  std::map<int32_t, int> skills;
  for (int32_t s : usable_set(t, a)) {
    auto it = a.skills.find(s);
    skills[s] = it == a.skills.end() ? 1 : it->second;
  }
  a.skills = std::move(skills);
}

// Open slots made to match the wash level: contents kept where still open.
void settle_slots(const HiredWareTables& t, Artifact& a) {
  // Must run after wash_level is set. Lowering the level discards the content of slots that close,
  // so raising it again later reopens them empty, not with their old roll.
  std::map<int32_t, SlotRoll> slots;
  for (int32_t s : open_slots(t, a.wash_level)) {
    auto it = a.slots.find(s);
    slots[s] = it == a.slots.end() ? SlotRoll{} : it->second;
  }
  a.slots = std::move(slots);
}

}  // namespace

// ---- State -------------------------------------------------------------------------

Artifact fresh_artifact(const HiredWareTables& t) {
  Artifact a;
  // Skins are settled before skills because the usable skills are derived from them; the grade and
  // wash level come from the defaults of Artifact.
  a.skins = {kFirstSkin};
  for (int32_t s : unlocked_at(t, 1).skins) insert_sorted(a.skins, s);
  settle_skills(t, a);
  settle_slots(t, a);
  return a;
}

Status check_artifact(const HiredWareTables& t, const Artifact& a) {
  const GradeRow* g = t.grade(a.grade);
  if (!g) return Error("grade " + std::to_string(a.grade) + " is not in artifact_advanced");
  // Steps equal to exp are valid: that is the state in which the grade is fully fed and waits for
  // its breakthrough.
  if (a.steps < 0 || a.steps > g->exp) {
    return Error("steps " + std::to_string(a.steps) + " outside 0-" + std::to_string(g->exp) + " of grade " +
                 std::to_string(a.grade));
  }
  // The order is checked before `owned` is used, because binary_search gives meaningful answers
  // only on a sorted list. adjacent_find likewise catches every duplicate only once equal values
  // are neighbours.
  if (!std::is_sorted(a.skins.begin(), a.skins.end()) ||
      std::adjacent_find(a.skins.begin(), a.skins.end()) != a.skins.end()) {
    return Error("owned skins must be ascending, each once");
  }
  for (int32_t s : a.skins) {
    if (!t.skin(s)) return Error("skin " + std::to_string(s) + " is not in artifact_skin");
  }
  auto owned = [&](int32_t s) { return std::binary_search(a.skins.begin(), a.skins.end(), s); };
  if (!owned(kFirstSkin)) return Error("skin " + std::to_string(kFirstSkin) + " is always owned");
  for (int32_t s : unlocked_at(t, a.grade).skins) {
    if (!owned(s)) return Error("skin " + std::to_string(s) + " of a grade reached is not owned");
  }
  if (!owned(a.worn_skin)) return Error("the worn skin " + std::to_string(a.worn_skin) + " is not owned");
  const std::set<int32_t> usable = usable_set(t, a);
  // This loop rejects skills that are held but not usable, and the next one rejects usable skills
  // that are not held. Together they make the two sets equal.
  for (const auto& [skill, level] : a.skills) {
    if (!usable.count(skill)) return Error("skill " + std::to_string(skill) + " is not usable");
    if (level < 1 || level > kTopSkillLevel) {
      return Error("skill " + std::to_string(skill) + " at level " + std::to_string(level) + " outside 1-30");
    }
  }
  for (int32_t s : usable) {
    if (!a.skills.count(s)) return Error("usable skill " + std::to_string(s) + " has no level");
  }
  if (!t.wash_level(a.wash_level)) return Error("wash level " + std::to_string(a.wash_level) + " outside 1-2000");
  const std::vector<int32_t> open = open_slots(t, a.wash_level);
  // The sizes are compared first because std::equal is given no end for the slots and would
  // otherwise run past them. The map yields its slots ascending, so the open slots must come in
  // that same order to match.
  if (open.size() != a.slots.size() ||
      !std::equal(open.begin(), open.end(), a.slots.begin(), [](int32_t s, const auto& p) { return s == p.first; })) {
    return Error("the slots held are not those open at wash level " + std::to_string(a.wash_level));
  }
  for (const auto& [slot, roll] : a.slots) {
    // An unwashed slot has attribute 0 and no bounds to look up, so it passes as it is.
    if (!roll.filled()) continue;
    const WashScopeRow* b = t.scope(slot, roll.attr);
    // Both bounds are inclusive. A missing row means the slot can not hold this attribute at all.
    if (!b || roll.value < b->limie_down || roll.value > b->limit_up) {
      return Error("slot " + std::to_string(slot) + " holds " + std::to_string(roll.attr) + ":" +
                   std::to_string(roll.value) + ", outside its bounds");
    }
  }
  return {};
}

// Takes the artifact by value and edits that copy, so the caller's state is untouched on refusal
// as well as on success.
Result<Artifact> artifact_at_grade(const HiredWareTables& t, Artifact a, int grade, int steps, ArtifactRefusal* why) {
  const GradeRow* g = t.grade(grade);
  if (!g) return refuse(why, ArtifactRefusal::bad_request, "grade " + std::to_string(grade) + " outside 1-30");
  if (steps < 0 || steps > g->exp) {
    return refuse(why, ArtifactRefusal::bad_request,
                  "steps " + std::to_string(steps) + " outside 0-" + std::to_string(g->exp));
  }
  // Skins of grades above the new one were never reached; skins of timed operations stay.
  std::set<int32_t> grade_skins;
  for (const GradeRow& r : t.grades.rows()) {
    if (r.skin_unlock != 0 && r.lev > grade) grade_skins.insert(r.skin_unlock);
  }
  std::vector<int32_t> skins;
  for (int32_t s : a.skins) {
    // Also drops owned skins that have no row in the table. A skin unlocked by both a lower and a
    // higher grade is removed here and put back by the loop over unlocked_at below.
    if (!grade_skins.count(s) && t.skin(s)) skins.push_back(s);
  }
  a.skins = std::move(skins);
  insert_sorted(a.skins, kFirstSkin);
  for (int32_t s : unlocked_at(t, grade).skins) insert_sorted(a.skins, s);
  // The worn skin may have been among those just removed; falling back to the first skin keeps the
  // rule that the worn one is owned.
  if (!std::binary_search(a.skins.begin(), a.skins.end(), a.worn_skin)) a.worn_skin = kFirstSkin;
  a.grade = grade;
  a.steps = steps;
  // Comes last because it reads the new grade and the new skin list. Going from grade 10 to 5 thus
  // loses the levels of skills that only grades 6 to 10 or their skins gave.
  settle_skills(t, a);
  return a;
}

// Works on its own copy. Only the slots depend on the wash level, so skills and skins need no
// settling here.
Result<Artifact> artifact_at_wash_level(const HiredWareTables& t, Artifact a, int level, ArtifactRefusal* why) {
  if (!t.wash_level(level)) {
    return refuse(why, ArtifactRefusal::bad_request, "wash level " + std::to_string(level) + " outside 1-2000");
  }
  a.wash_level = level;
  settle_slots(t, a);
  return a;
}

// ---- Grades ------------------------------------------------------------------------

Unlocks unlocked_by(const HiredWareTables& t, int grade) {
  Unlocks u;
  // An unknown grade yields empty lists and no error, and a skin_unlock of 0 means the grade
  // brings no skin.
  if (const GradeRow* g = t.grade(grade)) {
    u.skills = g->skill_unlock;
    if (g->skin_unlock != 0) u.skins.push_back(g->skin_unlock);
  }
  return u;
}

Unlocks unlocked_at(const HiredWareTables& t, int grade) {
  Unlocks u;
  // Grades are walked from 1 upwards, so a grade below 1 unlocks nothing. The linear finds keep
  // first-seen order, which a set would replace with order by id.
  for (int lev = 1; lev <= grade; ++lev) {
    Unlocks one = unlocked_by(t, lev);
    for (int32_t s : one.skills) {
      if (std::find(u.skills.begin(), u.skills.end(), s) == u.skills.end()) u.skills.push_back(s);
    }
    for (int32_t s : one.skins) {
      if (std::find(u.skins.begin(), u.skins.end(), s) == u.skins.end()) u.skins.push_back(s);
    }
  }
  return u;
}

std::string_view grade_preview(const HiredWareTables& t, int grade) {
  const GradeRow* g = t.grade(grade);
  // The view borrows text and copies nothing, so it must not be kept longer than the tables.
  return g ? std::string_view(g->desc) : std::string_view();
}

AttrMap grade_attrs(const HiredWareTables& t, int grade, int steps) {
  AttrMap out;
  if (const GradeRow* g = t.grade(grade)) {
    add_attrs(out, g->attr_sum);
    // attr_up is counted once per step on top of the grade's fixed sum: 100 in attr_sum and 5 in
    // attr_up at 3 steps give 115. An attribute found in both lists is added up in one entry.
    add_attrs(out, g->attr_up, steps);
  }
  return out;
}

Result<StepTerms> step_terms(const HiredWareTables& t, const Artifact& a, int times, ArtifactRefusal* why) {
  if (times < 1) return refuse(why, ArtifactRefusal::bad_request, "steps are fed one or more at a time");
  const GradeRow* g = t.grade(a.grade);
  if (!g) return refuse(why, ArtifactRefusal::bad_state, "grade " + std::to_string(a.grade) + " outside 1-30");
  // A grade with exp 0 has no steps to feed and is refused as at_top even below the top grade.
  if (a.grade >= kTopGrade || g->exp == 0) {
    return refuse(why, ArtifactRefusal::at_top, "grade " + std::to_string(a.grade) + " takes no steps");
  }
  if (a.steps < 0 || a.steps > g->exp) return refuse(why, ArtifactRefusal::bad_state, "steps outside the grade");
  // Compares with what remains, which can not overflow, since the line above has put steps within
  // 0 to exp. With exp 10 and 7 steps fed, a request for 4 is refused whole and not cut to 3.
  if (times > g->exp - a.steps) {
    return refuse(why, ArtifactRefusal::steps_full,
                  std::to_string(g->exp - a.steps) + " steps remain in grade " + std::to_string(a.grade));
  }
  StepTerms out;
  out.times = times;
  if (auto st = add_items(out.cost, g->expend, times); !st.ok()) {
    return refuse(why, ArtifactRefusal::bad_state, st.error().message);
  }
  out.after = a;
  // Feeding the last step leaves the grade as it is; the move to the next grade is a separate call
  // to break_terms with its own cost.
  out.after.steps += times;
  return out;
}

Result<BreakTerms> break_terms(const HiredWareTables& t, const Artifact& a, ArtifactRefusal* why) {
  const GradeRow* g = t.grade(a.grade);
  if (!g) return refuse(why, ArtifactRefusal::bad_state, "grade " + std::to_string(a.grade) + " outside 1-30");
  // The row of the next grade is also required, so the grade in `after` is one the table holds.
  if (a.grade >= kTopGrade || !t.grade(a.grade + 1)) {
    return refuse(why, ArtifactRefusal::at_top, "grade " + std::to_string(a.grade) + " is the top");
  }
  // A grade with exp 0 passes at once with 0 steps, although step_terms refuses to feed it.
  if (a.steps < g->exp) {
    return refuse(why, ArtifactRefusal::steps_short,
                  std::to_string(g->exp - a.steps) + " steps remain before the breakthrough");
  }
  BreakTerms out;
  out.cost = g->break_cost;
  out.unlocked = unlocked_by(t, a.grade + 1);
  out.after = a;
  out.after.grade = a.grade + 1;
  out.after.steps = 0;
  // New skins go in before the skills are settled, so that a skin's own skill arrives at level 1
  // together with those of the grade.
  for (int32_t s : out.unlocked.skins) insert_sorted(out.after.skins, s);
  settle_skills(t, out.after);
  return out;
}

// ---- Skills ------------------------------------------------------------------------

std::vector<const SkillRow*> skills_of_type(const HiredWareTables& t, int32_t type) {
  std::vector<const SkillRow*> out;
  for (const SkillRow& r : t.skills) {
    // The result points at the rows of the tables and owns nothing, so it is valid only while
    // those rows stay in place.
    if (r.type == type) out.push_back(&r);
  }
  return out;
}

bool skill_usable(const HiredWareTables& t, const Artifact& a, int32_t skill) {
  return usable_set(t, a).count(skill) > 0;
}

std::optional<int32_t> skin_of_skill(const HiredWareTables& t, int32_t skill) {
  for (const SkinRow& r : t.skins.rows()) {
    // When several skins name the same skill, the first in table order is returned.
    if (std::find(r.skill.begin(), r.skill.end(), skill) != r.skill.end()) return r.skin;
  }
  return std::nullopt;
}

std::optional<std::vector<common::ItemCount>> skill_level_cost(const HiredWareTables& t, int32_t type, int lev) {
  const SkillLevelRow* r = t.skill_level(type, lev);
  // The row of level `lev` holds the price of leaving it, so level 4 prices the move to 5. An
  // empty cost counts as no price and not as free.
  if (!r || r->cost.empty() || lev >= kTopSkillLevel) return std::nullopt;
  return r->cost;
}

Result<SkillUpTerms> skill_up_terms(const HiredWareTables& t, const Artifact& a, int32_t skill,
                                    ArtifactRefusal* why) {
  const SkillRow* row = t.skill(skill);
  if (!row) return refuse(why, ArtifactRefusal::not_offered, "skill " + std::to_string(skill) + " is not in artifact_skill");
  if (!skill_usable(t, a, skill)) {
    return refuse(why, ArtifactRefusal::not_owned, "skill " + std::to_string(skill) + " is not unlocked");
  }
  auto it = a.skills.find(skill);
  // A usable skill without an entry counts as level 1, the level at which settle_skills would have
  // added it.
  const int level = it == a.skills.end() ? 1 : it->second;
  if (level >= kTopSkillLevel) return refuse(why, ArtifactRefusal::at_top, "skill " + std::to_string(skill) + " is at 30");
  auto cost = skill_level_cost(t, row->type, level);
  // A missing price ends the track in the same way as the level cap, so both give at_top.
  if (!cost) return refuse(why, ArtifactRefusal::at_top, "no price beyond level " + std::to_string(level));
  SkillUpTerms out;
  out.skill = skill;
  out.level = level + 1;
  out.cost = std::move(*cost);
  out.after = a;
  out.after.skills[skill] = level + 1;
  return out;
}

// ---- Skins -------------------------------------------------------------------------

Result<Artifact> own_skin(const HiredWareTables& t, Artifact a, int32_t skin, ArtifactRefusal* why) {
  if (!t.skin(skin)) return refuse(why, ArtifactRefusal::not_offered, "skin " + std::to_string(skin) + " is not in artifact_skin");
  insert_sorted(a.skins, skin);
  // Skills depend on ownership, so they are settled as soon as the list changes. On a state
  // already settled, owning the same skin twice leaves everything equal.
  settle_skills(t, a);
  return a;
}

Result<Artifact> wear_skin(const HiredWareTables& t, Artifact a, int32_t skin, ArtifactRefusal* why) {
  if (!t.skin(skin)) return refuse(why, ArtifactRefusal::not_offered, "skin " + std::to_string(skin) + " is not in artifact_skin");
  if (!std::binary_search(a.skins.begin(), a.skins.end(), skin)) {
    return refuse(why, ArtifactRefusal::not_owned, "skin " + std::to_string(skin) + " is not owned");
  }
  if (a.worn_skin == skin) return refuse(why, ArtifactRefusal::in_use, "skin " + std::to_string(skin) + " is worn");
  // Skills and attributes follow the owned skins and not the worn one, so nothing else has to be
  // settled.
  a.worn_skin = skin;
  return a;
}

AttrMap skin_attrs(const HiredWareTables& t, const Artifact& a) {
  AttrMap out;
  for (int32_t s : a.skins) {
    // Each owned skin counts once because the list holds no duplicates; skins sharing an attribute
    // add up.
    if (const SkinRow* r = t.skin(s)) add_attrs(out, r->attr);
  }
  return out;
}

// ---- Wash levels -------------------------------------------------------------------

std::vector<int32_t> open_slots(const HiredWareTables& t, int level) {
  std::vector<int32_t> out;
  for (const auto& [slot, opening] : t.slot_levels) {
    // Only the last slot pushed is compared, so repeated entries of a slot collapse when they
    // stand next to each other. The result keeps the order of slot_levels, and check_artifact
    // compares it with ascending slots.
    if (opening <= level && (out.empty() || out.back() != slot)) out.push_back(slot);
  }
  return out;
}

AttrMap wash_level_attrs(const HiredWareTables& t, int level) {
  AttrMap out;
  if (const WashLevelRow* r = t.wash_level(level)) add_attrs(out, r->attr);
  return out;
}

Result<WashLevelTerms> wash_level_terms(const HiredWareTables& t, const Artifact& a, int times, ArtifactRefusal* why) {
  if (times < 1) return refuse(why, ArtifactRefusal::bad_request, "wash levels are bought one or more at a time");
  if (!t.wash_level(a.wash_level)) return refuse(why, ArtifactRefusal::bad_state, "wash level outside 1-2000");
  if (a.wash_level >= kTopWashLevel) return refuse(why, ArtifactRefusal::at_top, "wash level 2000 is the top");
  // Compares with the levels that remain and not with a sum, so a huge `times` can not overflow
  // past the check.
  if (times > kTopWashLevel - a.wash_level) {
    return refuse(why, ArtifactRefusal::at_top,
                  std::to_string(kTopWashLevel - a.wash_level) + " wash levels remain below the top");
  }
  WashLevelTerms out;
  out.times = times;
  // Each pass pays the cost of the level being left and looks for a slot on the level being
  // reached. From level 9 with `times` 2 it pays for 9 and 10 and checks 10 and 11 for slots.
  for (int lev = a.wash_level; lev < a.wash_level + times; ++lev) {
    const WashLevelRow* r = t.wash_level(lev);
    const WashLevelRow* next = t.wash_level(lev + 1);
    if (!r || !next || r->cost.empty()) {
      return refuse(why, ArtifactRefusal::at_top, "no price beyond wash level " + std::to_string(lev));
    }
    if (auto st = add_items(out.cost, r->cost); !st.ok()) return refuse(why, ArtifactRefusal::bad_state, st.error().message);
    if (next->position_id != 0) insert_sorted(out.opened, next->position_id);
  }
  out.after = a;
  out.after.wash_level = a.wash_level + times;
  // `opened` only tells the caller what was passed on the way; the slots in `after` come from
  // open_slots at the final level, with existing rolls kept.
  settle_slots(t, out.after);
  return out;
}

// ---- The wash ----------------------------------------------------------------------

Result<std::vector<common::ItemCount>> wash_price(const HiredWareTables& t, WashKind kind, int locks,
                                                  ArtifactRefusal* why) {
  const WashCostRow* r = t.wash_cost(kind);
  if (!r) return refuse(why, ArtifactRefusal::not_offered, "no price for wash kind " + std::to_string(static_cast<int>(kind)));
  // A copy, so that adding the lock cost below can not alter the price held by the table.
  std::vector<common::ItemCount> out = r->cost;
  if (locks < 0) return refuse(why, ArtifactRefusal::bad_request, "a lock count can not be negative");
  if (locks == 0) return out;
  // A lock group is matched by its exact count and the groups are not added up: two locks cost the
  // group for 2, without the group for 1.
  auto g = std::find_if(r->lock_cost.begin(), r->lock_cost.end(), [&](const LockCost& c) { return c.locked == locks; });
  if (g == r->lock_cost.end()) {
    return refuse(why, ArtifactRefusal::bad_request,
                  kind == WashKind::normal ? std::string("the normal wash locks nothing")
                                           : "a wash can not lock " + std::to_string(locks) + " slots");
  }
  // The lock cost is wrapped as a one-item list so that it merges like any other: a base of 10 and
  // a lock cost of 4 of the same item become one entry of 14.
  const common::ItemCount extra{g->item_id, g->amount};
  if (auto st = add_items(out, std::span<const common::ItemCount>(&extra, 1)); !st.ok()) {
    return refuse(why, ArtifactRefusal::bad_state, st.error().message);
  }
  return out;
}

Result<SlotRoll> roll_slot(const HiredWareTables& t, WashKind kind, int32_t slot, Random& random) {
  std::span<const WashWeightRow> weights = t.weights(kind, slot);
  int64_t sum = 0;
  // Negative weights count as 0 here and are skipped in the walk below. Both places must agree, or
  // `pick` could run past the last usable row.
  for (const WashWeightRow& w : weights) sum += std::max<int32_t>(w.rand, 0);
  if (sum <= 0) return Error("slot " + std::to_string(slot) + " has no weights to draw from");
  int64_t pick = static_cast<int64_t>(random.below(static_cast<uint64_t>(sum)));
  int32_t attr = 0;
  for (const WashWeightRow& w : weights) {
    if (w.rand <= 0) continue;
    // Each weight covers a stretch of the range as long as itself. With weights 10, 0, 30 and a
    // pick of 12, the first row takes 10 off, the second is skipped, and the remaining 2 falls
    // within the third.
    if (pick < w.rand) {
      attr = w.type;
      break;
    }
    pick -= w.rand;
  }
  auto bands = t.bands(kind, slot, attr);
  if (!bands) {
    return Error("slot " + std::to_string(slot) + " has no three bands for attribute " + std::to_string(attr));
  }
  // The tables give the three bands no weights: each is equally likely.
  const common::MinMax& band = bands->band[random.below(3)];
  // The +1 makes the upper end reachable: a band of 5 to 8 has width 4, and offsets 0 to 3 give 5
  // to 8. The subtraction is widened first so that distant bounds do not overflow 32 bits.
  const uint64_t width = static_cast<uint64_t>(static_cast<int64_t>(band.max) - band.min) + 1;
  return SlotRoll{attr, static_cast<int32_t>(band.min + static_cast<int64_t>(random.below(width)))};
}

Result<WashTerms> wash_terms(const HiredWareTables& t, const Artifact& a, WashKind kind,
                             std::span<const int32_t> locks, Random& random, ArtifactRefusal* why) {
  // Locks and price are all checked before the first draw, so a request refused on those grounds
  // leaves the random sequence where it was.
  if (a.slots.empty()) return refuse(why, ArtifactRefusal::not_offered, "no wash slot is open");
  if (kind == WashKind::normal && !locks.empty()) {
    return refuse(why, ArtifactRefusal::bad_request, "the normal wash locks nothing");
  }
  if (locks.size() > static_cast<size_t>(kMaxLocks)) {
    return refuse(why, ArtifactRefusal::bad_request, "at most two slots can be locked");
  }
  WashTerms out;
  out.kind = kind;
  for (int32_t s : locks) {
    auto it = a.slots.find(s);
    if (it == a.slots.end()) return refuse(why, ArtifactRefusal::bad_request, "slot " + std::to_string(s) + " is not open");
    if (!it->second.filled()) {
      return refuse(why, ArtifactRefusal::bad_request, "slot " + std::to_string(s) + " is empty: nothing to keep");
    }
    if (std::binary_search(out.locked.begin(), out.locked.end(), s)) {
      return refuse(why, ArtifactRefusal::bad_request, "slot " + std::to_string(s) + " is locked twice");
    }
    // Keeps the locked list ascending, as the duplicate check above and the lookup while rolling
    // both search it by halves.
    insert_sorted(out.locked, s);
  }
  // A wash that keeps every open slot would take the price and change nothing.
  if (out.locked.size() == a.slots.size()) {
    return refuse(why, ArtifactRefusal::bad_request, "every open slot is locked: nothing to wash");
  }
  auto price = wash_price(t, kind, static_cast<int>(out.locked.size()), why);
  // wash_price has already set `why`, so its error is passed on unchanged.
  if (!price.ok()) return price.error();
  out.cost = std::move(price).value();
  out.after = a;
  // Rolls overwrite the copy in `after`, so a failed draw halfway leaves the caller's artifact
  // intact, though the draws already made are spent. The order of the map fixes which slot gets
  // which draws.
  for (auto& [slot, roll] : out.after.slots) {
    // A locked slot uses no draws. With slots 1, 2 and 3 open and 2 locked, six draws are made and
    // `rolled` is {1, 3}.
    if (std::binary_search(out.locked.begin(), out.locked.end(), slot)) continue;
    auto next = roll_slot(t, kind, slot, random);
    if (!next.ok()) return refuse(why, ArtifactRefusal::bad_state, next.error().message);
    roll = *next;
    out.rolled.push_back(slot);
  }
  return out;
}

AttrMap slot_attrs(const Artifact& a) {
  AttrMap out;
  for (const auto& [slot, roll] : a.slots) {
    // Slots may hold the same attribute, and their values then add up: 12 and 30 of one attribute
    // count as 42.
    if (roll.filled()) out[roll.attr] += roll.value;
  }
  return out;
}

// ---- Attributes and power ----------------------------------------------------------

ArtifactAttrs artifact_attrs(const HiredWareTables& t, const Artifact& a) {
  ArtifactAttrs out;
  out.grade = grade_attrs(t, a.grade, a.steps);
  out.skins = skin_attrs(t, a);
  out.wash_level = wash_level_attrs(t, a.wash_level);
  out.slots = slot_attrs(a);
  // The total is built from the four finished parts, so it equals their sum by attribute, and
  // callers can still show each part separately.
  for (const AttrMap* part : {&out.grade, &out.skins, &out.wash_level, &out.slots}) add_attrs(out.total, *part);
  return out;
}

Result<Decimal> artifact_power(const common::FightRatios& ratios, const AttrMap& total) {
  std::vector<common::AttrValue> values;
  values.reserve(total.size());
  for (const auto& [attr, value] : total) {
    // Totals are kept in a wider type than the 32-bit values combat_power is given, so each one is
    // tested before the cast and an excess becomes an error instead of a wrapped number.
    if (value > INT32_MAX || value < INT32_MIN) return Error("attribute " + std::to_string(attr) + " out of range");
    values.push_back({attr, static_cast<int32_t>(value)});
  }
  return common::combat_power(ratios, values);
}

}  // namespace court::modules::hired_ware
