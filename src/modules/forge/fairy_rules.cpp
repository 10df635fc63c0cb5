// The fairy ring's rules: levels, skins, families with their skills, the enchant and
// the fairy's shift.
#include "modules/forge/fairy_rules.h"

#include <algorithm>

namespace court::modules::forge {

namespace {

// Works out what a ring becomes when it is made, levelled, enchanted or given a skin, and returns
// it as a new state with any cost; the ring passed in is not altered and no payment is taken. The
// operations on an existing ring run check_ring first, so their later steps can rely on a reached
// skin and on skills standing in family opening order. Skills come from draw_fairy_skill, which
// finds the family's pool and draws from its weighted choices.
std::string num(int64_t v) { return std::to_string(v); }

// Reports a refusal two ways at once: the reason through why, which may be null, and the message
// as the error. T has to be named at the call because no argument carries it.
template <class T>
Result<T> refuse(FairyRefusal* why, FairyRefusal reason, std::string message) {
  if (why) *why = reason;
  return Error(std::move(message));
}

}  // namespace

// 25013 gives rest 12: 12 % 10 = 2 passes and 12 / 10 = 1, so the family is 26011. 25006 gives
// rest 5 and is refused, as only the first five ids of each ten count. Negative rests are turned
// away first, since C++ division rounds toward zero and would put -3 in family 0.
std::optional<int32_t> family_of_skill(int32_t skill) {
  const int32_t rest = skill - kFairySkillFirst;
  if (rest < 0 || rest % 10 > 4 || rest / 10 >= kFairyFamilies) return std::nullopt;
  return kFairyFamilyFirst + 10 * (rest / 10);
}

std::optional<int32_t> fairy_skill_quality(const FairyTables& t, int32_t skill) {
  const FairyQualityRow* row = t.qualities.find(skill);
  if (!row) return std::nullopt;
  return row->quality;
}

std::vector<common::ItemCount> ring_make_price() { return {{kFairyLevelItem, 1}}; }

// The range test comes before the lookup, so even a row for the top level yields no price. A row
// with an empty cost counts as no price too, not as free.
std::optional<std::vector<common::ItemCount>> ring_level_price(const FairyTables& t, int level) {
  if (level < 0 || level >= kFairyTop) return std::nullopt;
  const FairyLevelRow* row = t.levels.find(level);
  if (!row || row->cost.empty()) return std::nullopt;
  return row->cost;
}

std::vector<const FairySkinRow*> skins_reached(const FairyTables& t, int level) {
  std::vector<const FairySkinRow*> out;
  for (const FairySkinRow& s : t.skins.rows()) {
    if (s.get_lev <= level) out.push_back(&s);
  }
  return out;
}

// Row order matters: check_ring compares a ring with this list place by place, while ring_level_up
// appends new families at the end. The two agree only if the rows of fairy_index stand in rising
// lev.
std::vector<int32_t> open_families(const FairyTables& t, int level) {
  std::vector<int32_t> out;
  for (const FairyIndexRow& r : t.index) {
    if (r.lev <= level) out.insert(out.end(), r.skill.begin(), r.skill.end());
  }
  return out;
}

std::vector<int32_t> families_opening(const FairyTables& t, int level) {
  std::vector<int32_t> out;
  for (const FairyIndexRow& r : t.index) {
    if (r.lev == level) out.insert(out.end(), r.skill.begin(), r.skill.end());
  }
  return out;
}

const FairyPoolRow* pool_of(const FairyTables& t, int32_t family) {
  for (const FairyPoolRow& p : t.pools) {
    // all_of is true for an empty list, hence the emptiness test first. A skill id with no family
    // compares unequal, so one such entry rules the whole pool out.
    if (!p.skill.empty() && std::all_of(p.skill.begin(), p.skill.end(), [&](const common::WeightedChoice& c) {
          return family_of_skill(c.choice) == family;
        })) {
      return &p;
    }
  }
  return nullptr;
}

Result<int32_t> draw_fairy_skill(const FairyTables& t, int32_t family, Random& random) {
  const FairyPoolRow* pool = pool_of(t, family);
  if (!pool) return Error("no pool holds the skills of family " + num(family));
  return common::draw(pool->skill, random);
}

Status check_ring(const FairyTables& t, const RingState& ring) {
  if (ring.level < 0 || ring.level > kFairyTop) return Error("fairy level " + num(ring.level) + " is outside 0-7");
  const FairySkinRow* skin = t.skins.find(ring.skin);
  if (!skin) return Error("no fairy skin " + num(ring.skin));
  if (skin->get_lev > ring.level) return Error("skin " + num(ring.skin) + " is not reached at level " + num(ring.level));
  const auto open = open_families(t, ring.level);
  if (ring.skills.size() != open.size()) {
    return Error("a ring at level " + num(ring.level) + " holds " + num(static_cast<int64_t>(open.size())) +
                 " skills, not " + num(static_cast<int64_t>(ring.skills.size())));
  }
  // The sizes are equal by now, so open[i] and ring.skills[i] are both in range.
  for (size_t i = 0; i < open.size(); ++i) {
    const FairySkill& s = ring.skills[i];
    if (s.family != open[i]) return Error("skill " + num(static_cast<int64_t>(i) + 1) + " belongs to family " + num(open[i]));
    if (family_of_skill(s.skill) != s.family) return Error("skill " + num(s.skill) + " is not of family " + num(s.family));
    const FairyPoolRow* pool = pool_of(t, s.family);
    if (!pool || std::none_of(pool->skill.begin(), pool->skill.end(),
                              [&](const common::WeightedChoice& c) { return c.choice == s.skill; })) {
      return Error("skill " + num(s.skill) + " is in no pool of family " + num(s.family));
    }
  }
  return {};
}

Result<RingState> make_ring_at(const FairyTables& t, int level, Random& random, FairyRefusal* why) {
  if (level < 0 || level > kFairyTop) return refuse<RingState>(why, FairyRefusal::bad_state, "fairy level " + num(level) + " is outside 0-7");
  RingState ring;
  ring.level = level;
  ring.skin = kFairyFirstSkin;
  for (int32_t family : open_families(t, level)) {
    auto skill = draw_fairy_skill(t, family, random);
    if (!skill.ok()) return refuse<RingState>(why, FairyRefusal::bad_state, skill.error().message);
    ring.skills.push_back({family, *skill});
  }
  // Drawing can succeed and the ring still not fit: the first skin may have no row, or need a
  // higher level.
  if (auto st = check_ring(t, ring); !st.ok()) return refuse<RingState>(why, FairyRefusal::bad_state, st.error().message);
  return ring;
}

Result<RingState> make_ring(const FairyTables& t, Random& random) { return make_ring_at(t, 0, random); }

Result<RingLevelUp> ring_level_up(const FairyTables& t, const RingState& ring, Random& random, FairyRefusal* why) {
  if (auto st = check_ring(t, ring); !st.ok()) return refuse<RingLevelUp>(why, FairyRefusal::bad_state, st.error().message);
  // Tested after check_ring, so a malformed ring at level 7 is refused as bad_state, not at_top.
  if (ring.level >= kFairyTop) return refuse<RingLevelUp>(why, FairyRefusal::at_top, "the ring is at fairy level 7");
  auto price = ring_level_price(t, ring.level);
  if (!price) return refuse<RingLevelUp>(why, FairyRefusal::bad_state, "no price at fairy level " + num(ring.level));
  RingLevelUp out;
  // From level 2, say, row 2 sets the cost, and the families and skin looked for below are those
  // that open at 3.
  out.cost = *price;
  out.after = ring;
  out.after.level = ring.level + 1;
  for (int32_t family : families_opening(t, out.after.level)) {
    auto skill = draw_fairy_skill(t, family, random);
    if (!skill.ok()) return refuse<RingLevelUp>(why, FairyRefusal::bad_state, skill.error().message);
    out.opened.push_back(family);
    out.after.skills.push_back({family, *skill});
  }
  // The first skin row at the new level is reported; out.skin stays empty if none matches.
  for (const FairySkinRow& s : t.skins.rows()) {
    if (s.get_lev == out.after.level) {
      out.skin = s.id;
      break;
    }
  }
  return out;
}

std::optional<std::vector<common::ItemCount>> ring_enchant_price(const FairyTables& t, int level) {
  const FairyLevelRow* row = t.enchant.find(level);
  if (!row || row->cost.empty()) return std::nullopt;
  return row->cost;
}

Result<RingEnchant> ring_enchant(const FairyTables& t, const RingState& ring, int32_t family, Random& random,
                                 FairyRefusal* why) {
  if (auto st = check_ring(t, ring); !st.ok()) return refuse<RingEnchant>(why, FairyRefusal::bad_state, st.error().message);
  // held points into the caller's ring; its distance from the start is used below to find the same
  // place in the copy.
  auto held = std::find_if(ring.skills.begin(), ring.skills.end(), [&](const FairySkill& s) { return s.family == family; });
  if (held == ring.skills.end()) {
    return refuse<RingEnchant>(why, FairyRefusal::not_offered, "family " + num(family) + " is not open at level " + num(ring.level));
  }
  auto price = ring_enchant_price(t, ring.level);
  if (!price) return refuse<RingEnchant>(why, FairyRefusal::bad_state, "no enchant price at fairy level " + num(ring.level));
  auto skill = draw_fairy_skill(t, family, random);
  if (!skill.ok()) return refuse<RingEnchant>(why, FairyRefusal::bad_state, skill.error().message);
  RingEnchant out;
  out.cost = *price;
  out.family = family;
  out.before = held->skill;
  out.drawn = *skill;
  out.after = ring;
  out.after.skills[static_cast<size_t>(held - ring.skills.begin())].skill = *skill;
  return out;
}

Result<RingState> ring_wear_skin(const FairyTables& t, const RingState& ring, int32_t skin, FairyRefusal* why) {
  if (auto st = check_ring(t, ring); !st.ok()) return refuse<RingState>(why, FairyRefusal::bad_state, st.error().message);
  const FairySkinRow* row = t.skins.find(skin);
  if (!row) return refuse<RingState>(why, FairyRefusal::not_offered, "no fairy skin " + num(skin));
  if (row->get_lev > ring.level) {
    return refuse<RingState>(why, FairyRefusal::not_offered,
                             "skin " + num(skin) + " is reached at fairy level " + num(row->get_lev));
  }
  RingState out = ring;
  out.skin = skin;
  return out;
}

// A hero without a row gets no shift, so FairyNode::place leaves the fairy at kPlace itself.
FairyShift fairy_shift(const FairyTables& t, int32_t hero_id, bool battle) {
  const FairyOffsetRow* row = t.offsets.find(hero_id);
  if (!row) return {};
  return battle ? FairyShift{row->battle_xoffset, row->battle_yoffset} : FairyShift{row->xoffset, row->yoffset};
}

std::optional<std::string> fairy_effect(const FairyTables& t, int32_t skin) {
  const FairySkinRow* row = t.skins.find(skin);
  if (!row) return std::nullopt;
  return row->shape_id;
}

}  // namespace court::modules::forge
