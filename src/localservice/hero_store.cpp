// The role's heroes and arts in the service's file, and the hero tables the service
// reads once.
#include "common/data_manager.h"
#include "localservice/hero_service.h"

namespace court::localservice {

namespace hero = modules::hero;

namespace {

// Steps `stmt` through every row it yields, `row` reading each.
template <class Row>
Status each_row(SqlStatement& stmt, Row row) {
  // A false step() means the rows have run out and ends the loop as success. An error ends it at
  // once, after some rows may already have been handed over, so the callers here return the error
  // and drop their half-filled map. `row` reads its columns from this same statement, so it has to
  // run before the next step.
  while (true) {
    auto r = stmt.step();
    if (!r.ok()) return r.error();
    if (!*r) return Status::success();
    row();
  }
}

}  // namespace

// Loads the tables one after another and returns the first error, so the caller gets a full set of
// rules or none.
Result<HeroRules> load_hero_rules(common::DataManager& data) {
  HeroRules rules;
  auto core = hero::HeroTables::load(data);
  if (!core.ok()) return core.error();
  rules.core = std::move(*core);
  auto ratios = common::FightRatios::load(data);
  if (!ratios.ok()) return ratios.error();
  rules.ratios = std::move(*ratios);
  auto features = modules::activate::activate_base_binding().load(data);
  if (!features.ok()) return features.error();
  // A feature id missing from the table leaves its optional empty and is no error here. If an id
  // came twice, the later row would win.
  for (const auto& f : *features) {
    if (f.id == kHeroFeature) rules.hero_feature = f;
    if (f.id == kArtFeature) rules.art_feature = f;
  }
  auto study = hero::HeroStudyData::load(data);
  if (!study.ok()) return study.error();
  rules.study = std::move(*study);
  auto fates = hero::HeroFateData::load(data);
  if (!fates.ok()) return fates.error();
  rules.fates = std::move(*fates);
  auto buffs = modules::buff::BuffData::load(data);
  if (!buffs.ok()) return buffs.error();
  rules.buffs = std::move(*buffs);
  return rules;
}

// Builds the map in three passes: the hero rows first, then the lit nodes, then the fates. The
// order matters, because the later passes look a hero up in the map and do not create one.
Result<std::map<int32_t, StoredHero>> HeroStore::heroes(int64_t role_id) {
  std::map<int32_t, StoredHero> out;
  auto stmt = db_->prepare(
      "SELECT hero_id, star, breakthrough, awake_level, awake_steps, exp FROM role_heroes WHERE role_id = ?",
      {role_id});
  if (!stmt.ok()) return stmt.error();
  Status read = each_row(*stmt, [&] {
    StoredHero h;
    h.hero_id = static_cast<int32_t>(stmt->column_int(0));
    h.star = static_cast<int>(stmt->column_int(1));
    h.breakthrough = static_cast<int>(stmt->column_int(2));
    h.awake_level = static_cast<int>(stmt->column_int(3));
    h.awake_steps = static_cast<int>(stmt->column_int(4));
    h.exp = stmt->column_int(5);
    out[h.hero_id] = h;
  });
  if (!read.ok()) return read.error();
  auto nodes = db_->prepare("SELECT hero_id, node_id FROM role_hero_nodes WHERE role_id = ?", {role_id});
  if (!nodes.ok()) return nodes.error();
  read = each_row(*nodes, [&] {
    // A node row whose hero has no row in role_heroes is dropped; using out[...] here would invent
    // a hero with default values.
    auto it = out.find(static_cast<int32_t>(nodes->column_int(0)));
    if (it != out.end()) it->second.lit_nodes.insert(static_cast<int32_t>(nodes->column_int(1)));
  });
  if (!read.ok()) return read.error();
  auto fates = db_->prepare("SELECT hero_id, fate_id, lit FROM role_hero_fates WHERE role_id = ?", {role_id});
  if (!fates.ok()) return fates.error();
  read = each_row(*fates, [&] {
    auto it = out.find(static_cast<int32_t>(fates->column_int(0)));
    const int lit = static_cast<int>(fates->column_int(2));
    // A fate stored with lit 0 is left out, so fate_stars holds only counts above zero. Rows (5,
    // 301, 2) and (5, 302, 0) give hero 5 the single entry 301 -> 2.
    if (it != out.end() && lit > 0) it->second.fate_stars[static_cast<int32_t>(fates->column_int(1))] = lit;
  });
  if (!read.ok()) return read.error();
  return out;
}

// Reads all of the role's heroes and picks one, so the result carries its nodes and fates just as
// heroes() fills them. A hero the role does not have comes back as an empty optional, distinct
// from a read error.
Result<std::optional<StoredHero>> HeroStore::hero(int64_t role_id, int32_t hero_id) {
  auto all = heroes(role_id);
  if (!all.ok()) return all.error();
  auto it = all->find(hero_id);
  if (it == all->end()) return std::optional<StoredHero>();
  return std::optional<StoredHero>(it->second);
}

// On conflict every record column is overwritten from `h`, so `h` must be the full record and not
// just the changed field: a fresh StoredHero with only exp set would put star back to 1 and
// breakthrough to 0.
Status HeroStore::put(int64_t role_id, const StoredHero& h) {
  return db_->exec(
      "INSERT INTO role_heroes (role_id, hero_id, star, breakthrough, awake_level, awake_steps, exp)"
      " VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT (role_id, hero_id) DO UPDATE SET star = excluded.star,"
      " breakthrough = excluded.breakthrough, awake_level = excluded.awake_level,"
      " awake_steps = excluded.awake_steps, exp = excluded.exp",
      {role_id, static_cast<int64_t>(h.hero_id), static_cast<int64_t>(h.star), static_cast<int64_t>(h.breakthrough),
       static_cast<int64_t>(h.awake_level), static_cast<int64_t>(h.awake_steps), h.exp});
}

// OR IGNORE skips a row that would break a uniqueness rule, so success does not tell whether the
// node was newly lit.
Status HeroStore::light_node(int64_t role_id, int32_t hero_id, int32_t node_id) {
  return db_->exec("INSERT OR IGNORE INTO role_hero_nodes (role_id, hero_id, node_id) VALUES (?, ?, ?)",
                   {role_id, static_cast<int64_t>(hero_id), static_cast<int64_t>(node_id)});
}

// `lit` is the new count itself, not a step: passing 2 over a stored 1 leaves 2, not 3.
Status HeroStore::set_fate(int64_t role_id, int32_t hero_id, int32_t fate_id, int lit) {
  return db_->exec(
      "INSERT INTO role_hero_fates (role_id, hero_id, fate_id, lit) VALUES (?, ?, ?, ?)"
      " ON CONFLICT (role_id, hero_id, fate_id) DO UPDATE SET lit = excluded.lit",
      {role_id, static_cast<int64_t>(hero_id), static_cast<int64_t>(fate_id), static_cast<int64_t>(lit)});
}

Result<std::map<int32_t, hero::ArtState>> HeroStore::arts(int64_t role_id) {
  std::map<int32_t, hero::ArtState> out;
  auto stmt = db_->prepare("SELECT art_id, level, exp FROM role_arts WHERE role_id = ?", {role_id});
  if (!stmt.ok()) return stmt.error();
  Status read = each_row(*stmt, [&] {
    out[static_cast<int32_t>(stmt->column_int(0))] = {static_cast<int>(stmt->column_int(1)), stmt->column_int(2)};
  });
  if (!read.ok()) return read.error();
  return out;
}

// Level and exp are replaced together, so the caller passes the finished state, with any exp spent
// on a level already taken off.
Status HeroStore::put_art(int64_t role_id, int32_t art_id, const hero::ArtState& s) {
  return db_->exec(
      "INSERT INTO role_arts (role_id, art_id, level, exp) VALUES (?, ?, ?, ?)"
      " ON CONFLICT (role_id, art_id) DO UPDATE SET level = excluded.level, exp = excluded.exp",
      {role_id, static_cast<int64_t>(art_id), static_cast<int64_t>(s.level), s.exp});
}

// Drops the exp and keeps the levels, the form in which RoleHeroSide::art_levels feeds the "arts"
// source.
std::map<int32_t, int> art_levels(const std::map<int32_t, hero::ArtState>& arts) {
  std::map<int32_t, int> out;
  for (const auto& [id, s] : arts) out[id] = s.level;
  return out;
}

}  // namespace court::localservice
