// The one list of the sources of a hero's attributes, the buffs' stage after them and
// the power of the result: the service's totals and `court hero power` both come here.
#include <algorithm>
#include <climits>

#include "localservice/buff_service.h"
#include "localservice/hero_service.h"
#include "localservice/hero_study_service.h"

namespace court::localservice {

namespace hero = modules::hero;

namespace {

// A source's share starts empty: the first part moves in whole.
void add_whole(AttrMap& out, AttrMap part) {
  if (out.empty()) {
    out = std::move(part);
  } else {
    hero::add_attrs(out, part);
  }
}

void add_awake(const HeroSourceInput& in, AttrMap& out) {
  add_whole(out, hero::awake_attrs(in.rules.core, {in.hero.awake_level, in.hero.awake_steps}));
}

void add_arts(const HeroSourceInput& in, AttrMap& out) {
  add_whole(out, hero::art_attrs(in.rules.core, in.role.art_levels));
}

// The wardrobe's flat values for heroes; its per-ten-thousand changes apply to the sum.
void add_wardrobe(const HeroSourceInput& in, AttrMap& out) {
  for (const auto& [id, v] : in.role.wardrobe_heroes) {
    if (id >= common::kAttrFirst && id <= common::kAttrLast && v != 0) out[id] += v;
  }
}

// The buffs' stages; none until the buffs plug theirs in.
const HeroBuffStage kHeroBuffs = &buffed_hero;
const RoleBuffStage kRoleBuffs = &buffed_role;

std::vector<std::pair<int, int64_t>> pairs(const AttrMap& m) { return {m.begin(), m.end()}; }

}  // namespace

const std::vector<HeroAttrSource>& hero_attr_sources() {
  static const std::vector<HeroAttrSource> kSources = {
      {"awake", &add_awake},
      {"arts", &add_arts},
      {"study", &add_study_attrs},
      {"fates", &add_fate_attrs},
      {"wardrobe", &add_wardrobe},
      {"dishes", &add_dish_attrs},
      {"equipment", &add_equipment_attrs},
      {"celestial", &add_celestial_attrs},
  };
  return kSources;
}

HeroBuffStage hero_buff_stage() { return kHeroBuffs; }
RoleBuffStage role_buff_stage() { return kRoleBuffs; }

Result<HeroTotals> hero_totals(const HeroRules& rules, const RoleHeroSide& role, const StoredHero& h) {
  const HeroSourceInput in{rules, role, h};
  HeroTotals out;
  const auto& sources = hero_attr_sources();
  out.by_source.reserve(sources.size());
  for (const HeroAttrSource& s : sources) {
    AttrMap share;
    s.add(in, share);
    hero::add_attrs(out.before_buffs, share);
    out.by_source.emplace_back(s.name, std::move(share));
  }
  // The wardrobe's changes 101-108 for heroes act on the summed values, once each.
  std::vector<common::AttrValue> changes;
  for (const auto& [id, v] : role.wardrobe_heroes) {
    if (id >= common::kAttrChangeFirst && id <= common::kAttrChangeLast && v != 0) {
      changes.push_back({id, static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX))});
    }
  }
  if (!changes.empty()) out.before_buffs = common::changed_totals(std::move(out.before_buffs), changes);
  if (HeroBuffStage stage = hero_buff_stage()) {
    out.total = stage(in, out.before_buffs);
  } else {
    out.total = out.before_buffs;
  }
  std::vector<common::AttrValue> flat;
  flat.reserve(out.total.size());
  for (const auto& [id, v] : out.total) {
    if (id >= common::kAttrFirst && id <= common::kAttrLast) {
      flat.push_back({id, static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX))});
    }
  }
  auto power = common::combat_power(rules.ratios, flat);
  if (!power.ok()) return power.error();
  out.power = *power;
  out.shown_power = common::combat_power_for_display(*power);
  return out;
}

AttrMap role_buffed(const HeroRules& rules, const RoleHeroSide& role, AttrMap values) {
  if (RoleBuffStage stage = role_buff_stage()) return stage(rules, role, std::move(values));
  return values;
}

service::HeroRecord hero_record(const StoredHero& h, const HeroTotals& totals) {
  service::HeroRecord r;
  r.hero_id = h.hero_id;
  r.star = h.star;
  r.breakthrough = h.breakthrough;
  r.awake_level = h.awake_level;
  r.awake_steps = h.awake_steps;
  r.exp = h.exp;
  r.lit_nodes.assign(h.lit_nodes.begin(), h.lit_nodes.end());
  r.fate_stars.assign(h.fate_stars.begin(), h.fate_stars.end());
  for (const auto& [name, share] : totals.by_source) r.sources.push_back({std::string(name), pairs(share)});
  r.before_buffs = pairs(totals.before_buffs);
  r.total = pairs(totals.total);
  r.power = totals.shown_power;
  return r;
}

}  // namespace court::localservice
