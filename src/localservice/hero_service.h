// What the hero handlers (hero_*.cpp) share: the tables they decide by, the store of
// the role's heroes and arts over the service's file, and the one list of the sources
// of a hero's attributes, then the buffs, then the power.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/decimal.h"
#include "base/result.h"
#include "common/attr.h"
#include "localservice/role_store.h"
#include "modules/activate/activate_cfg.h"
#include "modules/buff/buff_rules.h"
#include "modules/hero/hero_cfg.h"
#include "modules/hero/hero_fate.h"
#include "modules/hero/hero_study.h"
#include "modules/hero/hero_rules.h"
#include "service/game_service.h"

namespace court::common {
class DataManager;
}

namespace court::localservice {

using modules::hero::AttrMap;

inline constexpr int32_t kHeroFeature = 10002;
inline constexpr int32_t kArtFeature = 10010;
inline constexpr int kHeroStarTop = 6;
inline constexpr int kHeroBreakTop = 30;

// The tables the hero handlers decide by, read once when the service starts (a bad
// one stops the service). The study map, the fate chart and the buffs add theirs.
struct HeroRules {
  modules::hero::HeroTables core;
  common::FightRatios ratios;
  // The rows of activate_base for the hero view (10002) and the arts (10010).
  std::optional<modules::activate::ActivateRule> hero_feature;
  std::optional<modules::activate::ActivateRule> art_feature;
  // The study map, the fate chart and the buffs.
  modules::hero::HeroStudyData study;
  modules::hero::HeroFateData fates;
  modules::buff::BuffData buffs;
};

// Reads every table the hero rules need from `data`.
Result<HeroRules> load_hero_rules(common::DataManager& data);

// A hero as the service keeps it for a role.
struct StoredHero {
  int32_t hero_id = 0;
  int star = 1;
  int breakthrough = 0;
  int awake_level = 0;
  int awake_steps = 0;
  int64_t exp = 0;
  std::set<int32_t> lit_nodes;
  std::map<int32_t, int> fate_stars;  // fate id -> stars lit
  bool operator==(const StoredHero&) const = default;
};

// What is the role's and counts for every hero: the arts' levels, the wardrobe's
// values for heroes (1-14 flat, 101-108 per ten thousand), the active buffs at `now`.
struct RoleHeroSide {
  std::map<int32_t, int> art_levels;
  AttrMap wardrobe_heroes;
  std::vector<modules::buff::ActiveBuff> buffs;
  int64_t now = 0;
  int sex = 0;
  std::map<int32_t, AttrMap> dishes;  // hero id -> the raises of the dishes it took
  std::map<int32_t, AttrMap> equipment;  // hero id -> what its worn pieces give (forge_requests.cpp)
  std::map<int32_t, AttrMap> celestial;  // hero id -> what its worn celestial pieces give (gear_celestial.cpp)
  // The buffs' changes for heroes, worked out once for every hero of the role: kept
  // with the buffs they came from, so a side whose buffs change works them out again.
  struct HeroBuffChanges {
    std::vector<modules::buff::ActiveBuff> from;
    std::map<int, int32_t> changes;
  };
  mutable std::optional<HeroBuffChanges> hero_buff_changes;
};

// What a source reads.
struct HeroSourceInput {
  const HeroRules& rules;
  const RoleHeroSide& role;
  const StoredHero& hero;
};

// One source of a hero's attributes: its name ("awake") and what it adds.
struct HeroAttrSource {
  std::string_view name;
  void (*add)(const HeroSourceInput& in, AttrMap& out);
};

// The raises of the dishes the hero took (kitchen_dishes.cpp).
void add_dish_attrs(const HeroSourceInput& in, AttrMap& out);

// The source "equipment": the hero's share of `RoleHeroSide::equipment`.
void add_equipment_attrs(const HeroSourceInput& in, AttrMap& out);
// The source "celestial": the hero's share of `RoleHeroSide::celestial`.
void add_celestial_attrs(const HeroSourceInput& in, AttrMap& out);

// Every source in the order the totals list them: awakening, arts, the study map,
// the fates, the wardrobe, the dishes, the equipment, the celestial pieces.
const std::vector<HeroAttrSource>& hero_attr_sources();

// The buffs' stage: the sources' sum in, the values after the active buffs out. None
// until the buffs plug theirs in (hero_sources.cpp).
using HeroBuffStage = AttrMap (*)(const HeroSourceInput& in, AttrMap values);
using RoleBuffStage = AttrMap (*)(const HeroRules& rules, const RoleHeroSide& role, AttrMap values);
HeroBuffStage hero_buff_stage();
RoleBuffStage role_buff_stage();

// A hero's attributes by source (zero shares kept, so every source is listed), the
// sum (the wardrobe's per-ten-thousand changes for heroes applied to it), the values
// after the buffs, and the combat power of those.
struct HeroTotals {
  std::vector<std::pair<std::string_view, AttrMap>> by_source;
  AttrMap before_buffs;
  AttrMap total;
  Decimal power;
  int64_t shown_power = 0;
};
Result<HeroTotals> hero_totals(const HeroRules& rules, const RoleHeroSide& role, const StoredHero& hero);

// The role's own values (its wardrobe's) after the buffs.
AttrMap role_buffed(const HeroRules& rules, const RoleHeroSide& role, AttrMap values);

// The record the client gets: the stored hero with its totals.
service::HeroRecord hero_record(const StoredHero& hero, const HeroTotals& totals);

// The role's heroes (role_heroes, with role_hero_nodes and role_hero_fates) and arts
// (role_arts). No transactions: a handler wraps one request in one.
class HeroStore {
 public:
  explicit HeroStore(SqliteDb& db) : db_(&db) {}
  SqliteDb& db() const { return *db_; }

  Result<std::map<int32_t, StoredHero>> heroes(int64_t role_id);
  Result<std::optional<StoredHero>> hero(int64_t role_id, int32_t hero_id);
  // Writes the hero's record columns (a new hero is inserted); lit nodes and fates are
  // written by light_node() and set_fate().
  Status put(int64_t role_id, const StoredHero& hero);
  Status light_node(int64_t role_id, int32_t hero_id, int32_t node_id);
  Status set_fate(int64_t role_id, int32_t hero_id, int32_t fate_id, int lit);

  // Every art the role has raised (an art without a row is at level 0).
  Result<std::map<int32_t, modules::hero::ArtState>> arts(int64_t role_id);
  Status put_art(int64_t role_id, int32_t art_id, const modules::hero::ArtState& state);

 private:
  SqliteDb* db_;
};

// The art levels of a role's arts.
std::map<int32_t, int> art_levels(const std::map<int32_t, modules::hero::ArtState>& arts);

// One paid change to one owned hero (LocalGameService::change_hero): `decide` refuses
// it with a reason, or changes the hero and names the cost in `out.spent` (with
// anything else the answer tells); `save` writes the changed hero.
struct HeroChangeStep {
  std::function<std::optional<service::Reason>(StoredHero& hero, service::HeroChange& out)> decide;
  std::function<Status(HeroStore& store, int64_t role_id, const StoredHero& hero)> save;
};

}  // namespace court::localservice
