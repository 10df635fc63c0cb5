// SQLite store of the local service.
#include "localservice/service_store.h"

#include <iterator>

#include "common/figure_composition.h"
#include "localservice/role_exp.h"
#include "modules/fashion/starting_outfit.h"

namespace court::localservice {

// Schema steps kept beside the tables' own readers.
// the role's equipment pieces (forge_store.cpp).
Status step_equipment_pieces(SqliteDb& db);
// the arenas' ladders, the tiered arena and the board climb (arena_store.cpp).
Status step_arenas(SqliteDb& db);
// the kitchen's grades, cookings, names and the heroes' dishes (kitchen_store.cpp).
Status step_court_kitchen(SqliteDb& db);
// prize pools, picks, wishes, eggs and the match games (prize_store.cpp).
Status step_prize_draws(SqliteDb& db);
// celestial pieces, the fairy ring's skills and the artifact with its wash (gear_store.cpp).
Status step_gear(SqliteDb& db);
// stage stars, clears, chests, attempts, refreshes and the fashion rankings (dungeon_store.cpp).
Status step_stage_dungeons(SqliteDb& db);
// task counters, claims, sign-ins, returning players and recall codes (tasks_store.cpp).
Status step_operate_tasks(SqliteDb& db);
// feasts (feast_store.cpp); the festival dungeon, shops and fashion making (festival_store.cpp).
Status create_feast_tables(SqliteDb& db);
Status create_festival_tables(SqliteDb& db);
// the festival activity points, cake, cards and climb (festival_games_store.cpp); the other
// festival games (small_games_store.cpp).
Status create_festival_games_tables(SqliteDb& db);
Status create_small_games_tables(SqliteDb& db);

namespace {

struct SeedZone {
  int64_t id;
  const char* name;
  int64_t state;
  int64_t is_new;
  int64_t group_id;
  const char* second_label;
};

constexpr SeedZone kSeedZones[] = {
    {1, "1区 琼华宫", kZoneSmooth, 0, 1, "人气"},
    {2, "2区 长春宫", kZoneBusy, 0, 1, "繁忙"},
    {3, "3区 永寿宫", kZoneFull, 0, 1, "爆满"},
    {4, "4区 储秀宫", kZoneMaintenance, 0, 1, "维护中"},
    {5, "5区 翊坤宫", kZoneSmooth, 1, 2, "新服推荐"},
};

constexpr std::pair<int64_t, const char*> kSeedGroups[] = {{1, "1-4区"}, {2, "5-8区"}};

Status exec_all(SqliteDb& db, std::initializer_list<std::string_view> statements) {
  for (std::string_view sql : statements) {
    if (auto st = db.exec(sql); !st.ok()) return st;
  }
  return Status::success();
}

// The schema, one step per change, in the order they were made. A step, once shipped,
// is never edited: a file made by an earlier version has already run it. A change
// goes into a new step at the end.

// 1: accounts, quick-login devices, sessions, and the seeded zones.
Status step_accounts_and_zones(SqliteDb& db) {
  auto st = exec_all(
      db, {"CREATE TABLE IF NOT EXISTS accounts ("
           " id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, password_hash TEXT NOT NULL,"
           " quick INTEGER NOT NULL, verified INTEGER NOT NULL DEFAULT 0, last_zone INTEGER NOT NULL DEFAULT 0)",
           "CREATE TABLE IF NOT EXISTS devices ("
           " digest TEXT PRIMARY KEY, account_id INTEGER NOT NULL REFERENCES accounts(id))",
           "CREATE TABLE IF NOT EXISTS sessions ("
           " token TEXT PRIMARY KEY, account_id INTEGER NOT NULL REFERENCES accounts(id), opened INTEGER NOT NULL)",
           "CREATE TABLE IF NOT EXISTS zone_groups (id INTEGER PRIMARY KEY, name TEXT NOT NULL)",
           "CREATE TABLE IF NOT EXISTS zones ("
           " id INTEGER PRIMARY KEY, name TEXT NOT NULL, state INTEGER NOT NULL, is_new INTEGER NOT NULL,"
           " group_id INTEGER NOT NULL REFERENCES zone_groups(id), second_label TEXT NOT NULL)"});
  if (!st.ok()) return st;
  for (const auto& [id, name] : kSeedGroups) {
    if (auto g = db.exec("INSERT OR IGNORE INTO zone_groups (id, name) VALUES (?, ?)", {id, name}); !g.ok()) return g;
  }
  for (const SeedZone& z : kSeedZones) {
    auto z_st = db.exec(
        "INSERT OR IGNORE INTO zones (id, name, state, is_new, group_id, second_label) VALUES (?, ?, ?, ?, ?, ?)",
        {z.id, z.name, z.state, z.is_new, z.group_id, z.second_label});
    if (!z_st.ok()) return z_st;
  }
  return Status::success();
}

// 2: roles and zone visits. Files of step 1 may hold them already: the role store
// used to create them on first use, as written here.
Status step_roles_and_visits(SqliteDb& db) {
  return exec_all(
      db, {"CREATE TABLE IF NOT EXISTS roles ("
           " id INTEGER PRIMARY KEY, account_id INTEGER NOT NULL REFERENCES accounts(id),"
           " zone_id INTEGER NOT NULL REFERENCES zones(id), name TEXT NOT NULL, career INTEGER NOT NULL,"
           " sex INTEGER NOT NULL, level INTEGER NOT NULL DEFAULT 1, guides TEXT NOT NULL DEFAULT '',"
           " grade INTEGER NOT NULL DEFAULT 0, gradeup INTEGER NOT NULL DEFAULT 0, vip_level INTEGER NOT NULL DEFAULT 0,"
           " UNIQUE (account_id, zone_id), UNIQUE (zone_id, name))",
           "CREATE TABLE IF NOT EXISTS zone_visits ("
           " account_id INTEGER NOT NULL REFERENCES accounts(id), zone_id INTEGER NOT NULL REFERENCES zones(id),"
           " seq INTEGER NOT NULL, PRIMARY KEY (account_id, zone_id))"});
}

// 3: the store-review mode, per role.
Status step_role_review_mode(SqliteDb& db) {
  return db.exec("ALTER TABLE roles ADD COLUMN review_mode INTEGER NOT NULL DEFAULT 0");
}

// 4: account security (bound phone and e-mail, verification codes by digest, password
// recoveries taken up) and the account platform's links and used ticket nonces.
Status step_account_security(SqliteDb& db) {
  return exec_all(
      db, {"CREATE TABLE account_security ("
           " account_id INTEGER PRIMARY KEY REFERENCES accounts(id), phone TEXT NOT NULL DEFAULT '',"
           " email TEXT NOT NULL DEFAULT '')",
           "CREATE TABLE codes ("
           " id INTEGER PRIMARY KEY, account_id INTEGER NOT NULL REFERENCES accounts(id), purpose TEXT NOT NULL,"
           " destination TEXT NOT NULL, digest TEXT NOT NULL, sent INTEGER NOT NULL, expires INTEGER NOT NULL,"
           " tries INTEGER NOT NULL DEFAULT 0, spent INTEGER NOT NULL DEFAULT 0)",
           "CREATE INDEX codes_by_destination ON codes (destination, sent)",
           "CREATE TABLE password_recoveries ("
           " id INTEGER PRIMARY KEY, account_id INTEGER NOT NULL REFERENCES accounts(id), at INTEGER NOT NULL)",
           "CREATE TABLE platform_links ("
           " platform_id INTEGER PRIMARY KEY, account_id INTEGER NOT NULL UNIQUE REFERENCES accounts(id))",
           "CREATE TABLE ticket_nonces (nonce TEXT PRIMARY KEY, expires INTEGER NOT NULL)"});
}

// 6: the daily activity and achievements: the role's experience and the two task
// reward counters, its attributes, items, chapter stars, the day's counts and chests,
// and claimed achievement steps and tiers. Every row of an older file is kept.
Status step_activity_and_achievements(SqliteDb& db) {
  // A file rolled back to an earlier version by hand may hold the columns already.
  for (const char* column : {"experience", "lead", "support"}) {
    auto has = db.query_int("SELECT count(*) FROM pragma_table_info('roles') WHERE name = ?", {column});
    if (!has.ok()) return has.error();
    if (has->value_or(0) > 0) continue;
    if (auto st = db.exec(std::string("ALTER TABLE roles ADD COLUMN ") + column + " INTEGER NOT NULL DEFAULT 0");
        !st.ok()) {
      return st;
    }
  }
  return exec_all(
      db, {"CREATE TABLE IF NOT EXISTS role_attributes ("
           " role_id INTEGER NOT NULL REFERENCES roles(id), attr_id INTEGER NOT NULL, value INTEGER NOT NULL,"
           " PRIMARY KEY (role_id, attr_id))",
           "CREATE TABLE IF NOT EXISTS role_items ("
           " role_id INTEGER NOT NULL REFERENCES roles(id), item_id INTEGER NOT NULL, count INTEGER NOT NULL,"
           " PRIMARY KEY (role_id, item_id))",
           "CREATE TABLE IF NOT EXISTS chapter_stars ("
           " role_id INTEGER NOT NULL REFERENCES roles(id), chapter INTEGER NOT NULL, stars INTEGER NOT NULL,"
           " PRIMARY KEY (role_id, chapter))",
           "CREATE TABLE IF NOT EXISTS activity_days ("
           " role_id INTEGER PRIMARY KEY REFERENCES roles(id), day TEXT NOT NULL, points INTEGER NOT NULL DEFAULT 0)",
           "CREATE TABLE IF NOT EXISTS activity_tasks ("
           " role_id INTEGER NOT NULL REFERENCES roles(id), uid INTEGER NOT NULL, done INTEGER NOT NULL,"
           " PRIMARY KEY (role_id, uid))",
           "CREATE TABLE IF NOT EXISTS activity_chests ("
           " role_id INTEGER NOT NULL REFERENCES roles(id), value INTEGER NOT NULL, PRIMARY KEY (role_id, value))",
           "CREATE TABLE IF NOT EXISTS achievement_claims ("
           " role_id INTEGER NOT NULL REFERENCES roles(id), id INTEGER NOT NULL, PRIMARY KEY (role_id, id))",
           "CREATE TABLE IF NOT EXISTS tier_claims ("
           " role_id INTEGER NOT NULL REFERENCES roles(id), id INTEGER NOT NULL, PRIMARY KEY (role_id, id))"});
}

// 5: real-name verification (a verified account's birth date, never its name or
// number, and the reward owed for it), the notice board and the user agreement, and
// inherit codes (each code sealed, refused tries kept per inherit ID for the lock).
Status step_real_name_notices_inherit(SqliteDb& db) {
  return exec_all(
      db, {"CREATE TABLE IF NOT EXISTS real_names ("
           " account_id INTEGER PRIMARY KEY REFERENCES accounts(id), birth_date TEXT NOT NULL,"
           " verified_at INTEGER NOT NULL)",
           "CREATE TABLE IF NOT EXISTS real_name_rewards ("
           " account_id INTEGER PRIMARY KEY REFERENCES accounts(id), item_id INTEGER NOT NULL,"
           " count INTEGER NOT NULL, owed_at INTEGER NOT NULL, credited INTEGER NOT NULL DEFAULT 0)",
           "CREATE TABLE IF NOT EXISTS board_notices ("
           " id INTEGER PRIMARY KEY, title TEXT NOT NULL, body TEXT NOT NULL, signer TEXT NOT NULL,"
           " date INTEGER NOT NULL)",
           "CREATE TABLE IF NOT EXISTS agreements ("
           " region TEXT NOT NULL, version INTEGER NOT NULL, body TEXT NOT NULL, PRIMARY KEY (region, version))",
           "CREATE TABLE IF NOT EXISTS inherit_codes ("
           " id INTEGER PRIMARY KEY, account_id INTEGER NOT NULL REFERENCES accounts(id),"
           " inherit_id TEXT NOT NULL UNIQUE, sealed_code TEXT NOT NULL, issued INTEGER NOT NULL,"
           " state INTEGER NOT NULL DEFAULT 0, redeemed_by TEXT NOT NULL DEFAULT '')",
           "CREATE TABLE IF NOT EXISTS inherit_refusals (inherit_id TEXT NOT NULL, at INTEGER NOT NULL)",
           "CREATE INDEX IF NOT EXISTS inherit_refusals_by_id ON inherit_refusals (inherit_id, at)"});
}

// What each role wears (part type -> item). The roles of an older file get the
// starting outfit of their sex here, so that a role without rows wears nothing.
Status step_role_worn(SqliteDb& db) {
  if (auto st = db.exec("CREATE TABLE IF NOT EXISTS role_worn ("
                        " role_id INTEGER NOT NULL REFERENCES roles(id), part_type INTEGER NOT NULL,"
                        " item_id INTEGER NOT NULL, PRIMARY KEY (role_id, part_type))");
      !st.ok()) {
    return st;
  }
  for (int sex : {common::kSexFemale, common::kSexMale}) {
    for (auto [type, id] : modules::fashion::starting_outfit(sex)) {
      auto st = db.exec(
          "INSERT OR IGNORE INTO role_worn (role_id, part_type, item_id)"
          " SELECT id, ?, ? FROM roles WHERE sex = ?",
          {static_cast<int64_t>(type), static_cast<int64_t>(id), static_cast<int64_t>(sex)});
      if (!st.ok()) return st;
    }
  }
  return Status::success();
}

// The wearables each role owns, with their quality and reinforce experience. The
// starting outfit is owned without a row (the service adds it), so the roles of an
// older file own theirs with nothing to copy.
Status step_role_wearables(SqliteDb& db) {
  return db.exec(
      "CREATE TABLE IF NOT EXISTS role_wearables ("
      " role_id INTEGER NOT NULL REFERENCES roles(id), item_id INTEGER NOT NULL,"
      " quality INTEGER NOT NULL, exp INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (role_id, item_id))");
}

// The world channel's lines, and role experience held within the level: an older
// file's experience (a sum that raised no level) passes the levels it covers.
Status step_world_chat_and_levels(SqliteDb& db) {
  if (auto st = db.exec("CREATE TABLE IF NOT EXISTS world_chat ("
                        " id INTEGER PRIMARY KEY, role_id INTEGER NOT NULL, sender TEXT NOT NULL,"
                        " text TEXT NOT NULL, voice_ms INTEGER NOT NULL DEFAULT 0, at INTEGER NOT NULL)");
      !st.ok()) {
    return st;
  }
  // A file rolled back by hand may lack the experience column: nothing to carry on.
  auto has = db.query_int("SELECT count(*) FROM pragma_table_info('roles') WHERE name = 'experience'");
  if (!has.ok()) return has.error();
  if (has->value_or(0) == 0) return Status::success();
  std::vector<std::pair<int64_t, ExpLevel>> roles;
  {
    auto stmt = db.prepare("SELECT id, level, experience FROM roles WHERE experience > 0");
    if (!stmt.ok()) return stmt.error();
    while (true) {
      auto row = stmt->step();
      if (!row.ok()) return row.error();
      if (!*row) break;
      roles.emplace_back(stmt->column_int(0), ExpLevel{static_cast<int>(stmt->column_int(1)), stmt->column_int(2)});
    }
  }
  for (const auto& [id, now] : roles) {
    const ExpLevel after = grow(now, 0);
    if (after == now) continue;
    auto st = db.exec("UPDATE roles SET level = ?, experience = ? WHERE id = ?",
                      {static_cast<int64_t>(after.level), after.exp, id});
    if (!st.ok()) return st;
  }
  return Status::success();
}

// Saved-outfit slots bought, saved outfits (one row per item), and the set and custom
// tier rewards given (tier 0: a set's own reward).
Status step_outfits_and_set_rewards(SqliteDb& db) {
  for (const char* sql : {
           "CREATE TABLE IF NOT EXISTS role_outfit_slots ("
           " role_id INTEGER NOT NULL REFERENCES roles(id), slot INTEGER NOT NULL, PRIMARY KEY (role_id, slot))",
           "CREATE TABLE IF NOT EXISTS role_outfits ("
           " role_id INTEGER NOT NULL REFERENCES roles(id), slot INTEGER NOT NULL, name TEXT NOT NULL,"
           " PRIMARY KEY (role_id, slot))",
           "CREATE TABLE IF NOT EXISTS role_outfit_items ("
           " role_id INTEGER NOT NULL REFERENCES roles(id), slot INTEGER NOT NULL, item_id INTEGER NOT NULL,"
           " PRIMARY KEY (role_id, slot, item_id))",
           "CREATE TABLE IF NOT EXISTS role_set_rewards ("
           " role_id INTEGER NOT NULL REFERENCES roles(id), set_id INTEGER NOT NULL, tier INTEGER NOT NULL,"
           " PRIMARY KEY (role_id, set_id, tier))"}) {
    if (auto st = db.exec(sql); !st.ok()) return st;
  }
  return Status::success();
}

// The cosmetic box of each role (level and the experience within it; no row: level 1,
// nothing gathered), the makeup unlocked by item (what levels and the starting outfit
// unlock is not stored), the face slots bought and the saved faces (a part type list).
Status step_cosmetic_box(SqliteDb& db) {
  for (const char* sql : {
           "CREATE TABLE IF NOT EXISTS role_box ("
           " role_id INTEGER PRIMARY KEY REFERENCES roles(id), level INTEGER NOT NULL, exp INTEGER NOT NULL)",
           "CREATE TABLE IF NOT EXISTS role_makeup ("
           " role_id INTEGER NOT NULL REFERENCES roles(id), item_id INTEGER NOT NULL, PRIMARY KEY (role_id, item_id))",
           "CREATE TABLE IF NOT EXISTS role_face_slots ("
           " role_id INTEGER NOT NULL REFERENCES roles(id), slot INTEGER NOT NULL, PRIMARY KEY (role_id, slot))",
           "CREATE TABLE IF NOT EXISTS role_faces ("
           " role_id INTEGER NOT NULL REFERENCES roles(id), slot INTEGER NOT NULL, name TEXT NOT NULL,"
           " pieces TEXT NOT NULL, PRIMARY KEY (role_id, slot))"}) {
    if (auto st = db.exec(sql); !st.ok()) return st;
  }
  return Status::success();
}

// Timed operations: the runs the operator starts (a lucky-day run's sub_id is its
// lucky day), the operator's buyer counts of group-buy goods, each role's claims
// (day '' for once a run), counters (sub_id 0: of the role), lucky-cat days,
// group-buy purchases, top-ups in gold, and the top-up rankings already paid.
Status step_timed_operations(SqliteDb& db) {
  for (const char* sql : {
           "CREATE TABLE IF NOT EXISTS operate_runs ("
           " sub_id INTEGER PRIMARY KEY, type INTEGER NOT NULL, start INTEGER NOT NULL, end INTEGER NOT NULL)",
           "CREATE TABLE IF NOT EXISTS operate_buyers ("
           " sub_id INTEGER NOT NULL, goods INTEGER NOT NULL, others INTEGER NOT NULL, PRIMARY KEY (sub_id, goods))",
           "CREATE TABLE IF NOT EXISTS operate_claims ("
           " role_id INTEGER NOT NULL REFERENCES roles(id), sub_id INTEGER NOT NULL, kind TEXT NOT NULL,"
           " row INTEGER NOT NULL, day TEXT NOT NULL, PRIMARY KEY (role_id, sub_id, kind, row, day))",
           "CREATE TABLE IF NOT EXISTS operate_counters ("
           " role_id INTEGER NOT NULL REFERENCES roles(id), sub_id INTEGER NOT NULL, counter TEXT NOT NULL,"
           " value INTEGER NOT NULL, at INTEGER NOT NULL, PRIMARY KEY (role_id, sub_id, counter))",
           "CREATE TABLE IF NOT EXISTS operate_cat ("
           " role_id INTEGER NOT NULL REFERENCES roles(id), sub_id INTEGER NOT NULL, day TEXT NOT NULL,"
           " free_used INTEGER NOT NULL, paid_used INTEGER NOT NULL, last_free_at INTEGER NOT NULL,"
           " PRIMARY KEY (role_id, sub_id))",
           "CREATE TABLE IF NOT EXISTS operate_purchases ("
           " role_id INTEGER NOT NULL REFERENCES roles(id), sub_id INTEGER NOT NULL, goods INTEGER NOT NULL,"
           " count INTEGER NOT NULL, PRIMARY KEY (role_id, sub_id, goods))",
           "CREATE TABLE IF NOT EXISTS role_topups ("
           " id INTEGER PRIMARY KEY, role_id INTEGER NOT NULL REFERENCES roles(id), at INTEGER NOT NULL,"
           " gold INTEGER NOT NULL)",
           "CREATE INDEX IF NOT EXISTS role_topups_at ON role_topups (at)",
           "CREATE TABLE IF NOT EXISTS operate_paid (sub_id INTEGER PRIMARY KEY, at INTEGER NOT NULL)"}) {
    if (auto st = db.exec(sql); !st.ok()) return st;
  }
  return Status::success();
}

// The encounter adventure of each role: the service day its count belongs to, the
// adventures taken that day, and the one drawn and not yet answered (eid 0: none).
Status step_adventures(SqliteDb& db) {
  return db.exec(
      "CREATE TABLE IF NOT EXISTS role_adventures ("
      " role_id INTEGER PRIMARY KEY REFERENCES roles(id), day TEXT NOT NULL, used INTEGER NOT NULL,"
      " open_npc INTEGER NOT NULL, open_eid INTEGER NOT NULL)");
}

// The store and the money tree: each redeemed receipt by its purchase id (redeemed
// once), the first-purchase tiers each role has bought, and the role's shakes of the
// tree on the service day they were made.
Status step_store_and_tree(SqliteDb& db) {
  for (const char* sql : {
           "CREATE TABLE IF NOT EXISTS charge_receipts ("
           " purchase_id TEXT PRIMARY KEY, role_id INTEGER NOT NULL REFERENCES roles(id), team TEXT NOT NULL,"
           " product_id TEXT NOT NULL, at INTEGER NOT NULL)",
           "CREATE TABLE IF NOT EXISTS role_charge_tiers ("
           " role_id INTEGER NOT NULL REFERENCES roles(id), tier TEXT NOT NULL, first_at INTEGER NOT NULL,"
           " PRIMARY KEY (role_id, tier))",
           "CREATE TABLE IF NOT EXISTS role_tree_shakes ("
           " role_id INTEGER PRIMARY KEY REFERENCES roles(id), day TEXT NOT NULL, shakes INTEGER NOT NULL)"}) {
    if (auto st = db.exec(sql); !st.ok()) return st;
  }
  return Status::success();
}

// The night banquet of each role: its points, the service day its counts belong to,
// the free challenges used and the challenges bought that day, the bought challenges
// not yet used (kept across days), and the subject drawn and not yet challenged (0: none).
Status step_night_banquet(SqliteDb& db) {
  return db.exec(
      "CREATE TABLE IF NOT EXISTS role_banquet ("
      " role_id INTEGER PRIMARY KEY REFERENCES roles(id), points INTEGER NOT NULL, day TEXT NOT NULL,"
      " free_used INTEGER NOT NULL, bought_today INTEGER NOT NULL, bought_left INTEGER NOT NULL,"
      " subject INTEGER NOT NULL)");
}

// The story dungeon: each role's finished sections with the stars their first finish
// credited, and its claims (a reward row by its threshold; 0 the fashion reward).
Status step_story_dungeon(SqliteDb& db) {
  for (const char* sql : {
           "CREATE TABLE IF NOT EXISTS role_story_sections ("
           " role_id INTEGER NOT NULL REFERENCES roles(id), section INTEGER NOT NULL, stars INTEGER NOT NULL,"
           " PRIMARY KEY (role_id, section))",
           "CREATE TABLE IF NOT EXISTS role_story_claims ("
           " role_id INTEGER NOT NULL REFERENCES roles(id), chapter INTEGER NOT NULL, stars INTEGER NOT NULL,"
           " PRIMARY KEY (role_id, chapter, stars))"}) {
    if (auto st = db.exec(sql); !st.ok()) return st;
  }
  return Status::success();
}

// Heroes: each role's heroes (star 1-6, breakthrough 0-30, awakening level and the
// steps fed toward the next, experience), their lit study nodes and lit stars per fate,
// and the role's arts (level 0-50 and the experience toward the next).
Status step_heroes_and_arts(SqliteDb& db) {
  for (const char* sql : {
           "CREATE TABLE IF NOT EXISTS role_heroes ("
           " role_id INTEGER NOT NULL REFERENCES roles(id), hero_id INTEGER NOT NULL, star INTEGER NOT NULL,"
           " breakthrough INTEGER NOT NULL, awake_level INTEGER NOT NULL, awake_steps INTEGER NOT NULL,"
           " exp INTEGER NOT NULL, PRIMARY KEY (role_id, hero_id))",
           "CREATE TABLE IF NOT EXISTS role_hero_nodes ("
           " role_id INTEGER NOT NULL REFERENCES roles(id), hero_id INTEGER NOT NULL, node_id INTEGER NOT NULL,"
           " PRIMARY KEY (role_id, hero_id, node_id))",
           "CREATE TABLE IF NOT EXISTS role_hero_fates ("
           " role_id INTEGER NOT NULL REFERENCES roles(id), hero_id INTEGER NOT NULL, fate_id INTEGER NOT NULL,"
           " lit INTEGER NOT NULL, PRIMARY KEY (role_id, hero_id, fate_id))",
           "CREATE TABLE IF NOT EXISTS role_arts ("
           " role_id INTEGER NOT NULL REFERENCES roles(id), art_id INTEGER NOT NULL, level INTEGER NOT NULL,"
           " exp INTEGER NOT NULL, PRIMARY KEY (role_id, art_id))"}) {
    if (auto st = db.exec(sql); !st.ok()) return st;
  }
  return Status::success();
}

// Timed buffs: each role's active buffs, the time each was applied and its expiry
// (unix seconds), in order of application.
Status step_role_buffs(SqliteDb& db) {
  return db.exec(
      "CREATE TABLE IF NOT EXISTS role_buffs ("
      " role_id INTEGER NOT NULL REFERENCES roles(id), buff_id INTEGER NOT NULL, applied INTEGER NOT NULL,"
      " expiry INTEGER NOT NULL, seq INTEGER NOT NULL, PRIMARY KEY (role_id, buff_id))");
}

// The fashion contest: each contest by its start (unix seconds) with its election and
// whether it paid, the raters' election scores, each role's entry (backed rater,
// total, flowers and eggs held, bought and given, votes, slogan; the *_seq columns
// order who reached a value first), its questions, the places paid, and the messages
// left for finalists.
Status step_fashion_contest(SqliteDb& db) {
  for (const char* sql : {
           "CREATE TABLE IF NOT EXISTS contest_runs ("
           " start INTEGER PRIMARY KEY, final_start INTEGER NOT NULL, end_at INTEGER NOT NULL,"
           " subject INTEGER NOT NULL, best_rater INTEGER NOT NULL, paid INTEGER NOT NULL, seq INTEGER NOT NULL)",
           "CREATE TABLE IF NOT EXISTS contest_rater_scores ("
           " start INTEGER NOT NULL, rater_id INTEGER NOT NULL, score INTEGER NOT NULL, PRIMARY KEY (start, rater_id))",
           "CREATE TABLE IF NOT EXISTS contest_entries ("
           " start INTEGER NOT NULL, role_id INTEGER NOT NULL REFERENCES roles(id), rater_id INTEGER NOT NULL,"
           " total INTEGER NOT NULL, total_seq INTEGER NOT NULL, answers INTEGER NOT NULL,"
           " flowers INTEGER NOT NULL, eggs INTEGER NOT NULL, flower_buys INTEGER NOT NULL, egg_buys INTEGER NOT NULL,"
           " flowers_given INTEGER NOT NULL, eggs_given INTEGER NOT NULL, given_seq INTEGER NOT NULL,"
           " votes INTEGER NOT NULL, votes_seq INTEGER NOT NULL, slogan TEXT NOT NULL, PRIMARY KEY (start, role_id))",
           "CREATE TABLE IF NOT EXISTS contest_questions ("
           " start INTEGER NOT NULL, role_id INTEGER NOT NULL REFERENCES roles(id), idx INTEGER NOT NULL,"
           " subject_id INTEGER NOT NULL, drawn_at INTEGER NOT NULL, answered INTEGER NOT NULL,"
           " dress_score INTEGER NOT NULL, time_score INTEGER NOT NULL, bonus INTEGER NOT NULL, total INTEGER NOT NULL,"
           " stars INTEGER NOT NULL, good INTEGER NOT NULL, reward_type INTEGER NOT NULL,"
           " PRIMARY KEY (start, role_id, idx))",
           "CREATE TABLE IF NOT EXISTS contest_places ("
           " start INTEGER NOT NULL, type INTEGER NOT NULL, role_id INTEGER NOT NULL, place INTEGER NOT NULL,"
           " PRIMARY KEY (start, type, role_id))",
           "CREATE TABLE IF NOT EXISTS contest_messages ("
           " id INTEGER PRIMARY KEY AUTOINCREMENT, start INTEGER NOT NULL, to_role INTEGER NOT NULL,"
           " from_role INTEGER NOT NULL, text TEXT NOT NULL, at INTEGER NOT NULL)",
           "CREATE INDEX IF NOT EXISTS contest_messages_to ON contest_messages (start, to_role)"}) {
    if (auto st = db.exec(sql); !st.ok()) return st;
  }
  return Status::success();
}

// Feasts, the festival fashion dungeon, the fashion shops and fashion making.
Status step_festival(SqliteDb& db) {
  if (Status s = create_feast_tables(db); !s.ok()) return s;
  return create_festival_tables(db);
}

// The festival games: activity points, cake, cards, climb and the small games.
Status step_festival_games(SqliteDb& db) {
  if (Status s = create_festival_games_tables(db); !s.ok()) return s;
  return create_small_games_tables(db);
}

constexpr Status (*kSchemaSteps[])(SqliteDb&) = {
    step_accounts_and_zones,
    step_roles_and_visits,
    step_role_review_mode,
    step_account_security,
    step_real_name_notices_inherit,
    step_activity_and_achievements,
    step_role_worn,
    step_role_wearables,
    step_world_chat_and_levels,
    step_outfits_and_set_rewards,
    step_cosmetic_box,
    step_timed_operations,
    step_adventures,
    step_store_and_tree,
    step_night_banquet,
    step_story_dungeon,
    step_heroes_and_arts,
    step_role_buffs,
    step_fashion_contest,
    step_equipment_pieces,
    step_arenas,
    step_court_kitchen,
    step_prize_draws,
    step_gear,
    step_stage_dungeons,
    step_operate_tasks,
    step_festival,
    step_festival_games,
};

int schema_steps() { return static_cast<int>(std::size(kSchemaSteps)); }


constexpr std::string_view kAccountColumns = "SELECT id, name, password_hash, quick, verified, last_zone FROM accounts ";

AccountRow read_account(const SqlStatement& s) {
  return {s.column_int(0), s.column_text(1), s.column_text(2), s.column_int(3) != 0, s.column_int(4) != 0,
          s.column_int(5)};
}

// Every row of a statement, each read by `read`.
template <class T, class Read>
Result<std::vector<T>> read_rows(SqlStatement& stmt, Read read) {
  std::vector<T> out;
  while (true) {
    auto row = stmt.step();
    if (!row.ok()) return row.error();
    if (!*row) return out;
    out.push_back(read(stmt));
  }
}

}  // namespace

Result<std::unique_ptr<ServiceStore>> ServiceStore::open(const std::string& path, int busy_timeout_ms) {
  auto db = SqliteDb::open(path, busy_timeout_ms);
  if (!db.ok()) return db.error();
  // No committed answer may be lost in a crash (purchases are decided from this
  // file), with as few syncs as that allows: a write-ahead log synced at every commit
  // (one sync a commit, where the rollback journal takes four; NORMAL would sync
  // the log only at checkpoints and could lose the last commits on power loss).
  for (const char* pragma : {"PRAGMA journal_mode = WAL", "PRAGMA synchronous = FULL"}) {
    auto set = (*db)->prepare(pragma);
    if (!set.ok()) return Error(path + ": " + set.error().message);
    if (auto row = set->step(); !row.ok()) return Error(path + ": " + row.error().message);
  }
  std::unique_ptr<ServiceStore> store(new ServiceStore(std::move(db).value()));
  if (auto st = store->migrate(path); !st.ok()) return st.error();
  return store;
}

int ServiceStore::schema_version() { return schema_steps(); }

Status ServiceStore::migrate(const std::string& path) {
  for (int step = 1; step <= schema_steps(); ++step) {
    auto done = db_->query_int("PRAGMA user_version");
    if (!done.ok()) return done.error();
    if (done->value_or(0) > schema_steps()) {
      return Error(path + ": made by a later version of the service (schema step " + std::to_string(**done) +
                   "; this one knows " + std::to_string(schema_steps()) + ")");
    }
    if (done->value_or(0) >= step) continue;
    SqlTransaction tx(*db_);
    if (!tx.started().ok()) return tx.started();
    // Another service on the same file may have run the step while this one waited
    // for the write lock.
    auto again = db_->query_int("PRAGMA user_version");
    if (!again.ok()) return again.error();
    if (again->value_or(0) >= step) continue;
    if (auto st = kSchemaSteps[step - 1](*db_); !st.ok()) {
      return Error(path + ": schema step " + std::to_string(step) + ": " + st.error().message);
    }
    if (auto st = db_->exec("PRAGMA user_version = " + std::to_string(step)); !st.ok()) return st;
    if (auto st = tx.commit(); !st.ok()) return st;
  }
  return Status::success();
}

Result<SqliteDb*> ServiceStore::live() {
  if (!db_) return Error("database: the store is closed");
  return db_.get();
}

Result<std::optional<AccountRow>> ServiceStore::one_account(std::string_view where_sql, SqlValue key) {
  auto db = live();
  if (!db.ok()) return db.error();
  auto stmt = (*db)->prepare(std::string(kAccountColumns) + std::string(where_sql), {key});
  if (!stmt.ok()) return stmt.error();
  auto row = stmt->step();
  if (!row.ok()) return row.error();
  if (!*row) return std::optional<AccountRow>();
  return std::optional<AccountRow>(read_account(*stmt));
}

Result<std::optional<AccountRow>> ServiceStore::account_by_name(std::string_view name) {
  return one_account("WHERE name = ?", name);
}

Result<std::optional<AccountRow>> ServiceStore::account_by_id(int64_t id) { return one_account("WHERE id = ?", id); }

Result<std::optional<AccountRow>> ServiceStore::account_by_device(std::string_view device_digest) {
  return one_account("WHERE id = (SELECT account_id FROM devices WHERE digest = ?)", device_digest);
}

Result<std::optional<AccountRow>> ServiceStore::insert_account(std::string_view name, std::string_view password_hash) {
  auto db = live();
  if (!db.ok()) return db.error();
  SqlTransaction tx(**db);
  if (!tx.started().ok()) return tx.started().error();
  auto taken = (*db)->query_int("SELECT id FROM accounts WHERE name = ?", {name});
  if (!taken.ok()) return taken.error();
  if (taken->has_value()) return std::optional<AccountRow>();
  if (auto st = (*db)->exec("INSERT INTO accounts (name, password_hash, quick) VALUES (?, ?, 0)", {name, password_hash});
      !st.ok()) {
    return st.error();
  }
  AccountRow row{(*db)->last_insert_id(), std::string(name), std::string(password_hash), false, false, 0};
  if (auto st = tx.commit(); !st.ok()) return st.error();
  return std::optional<AccountRow>(std::move(row));
}

Result<AccountRow> ServiceStore::insert_quick_account(std::string_view device_digest) {
  auto db = live();
  if (!db.ok()) return db.error();
  SqlTransaction tx(**db);
  if (!tx.started().ok()) return tx.started().error();
  // The row is named after its id; quick names hold characters no typed name may hold.
  auto next = (*db)->query_int("SELECT coalesce(max(id), 0) + 1 FROM accounts");
  if (!next.ok()) return next.error();
  int64_t id = next->value_or(1);
  std::string name = "游客" + std::to_string(10000 + id);
  if (auto st = (*db)->exec("INSERT INTO accounts (id, name, password_hash, quick) VALUES (?, ?, '', 1)", {id, name});
      !st.ok()) {
    return st.error();
  }
  if (auto st = (*db)->exec("INSERT INTO devices (digest, account_id) VALUES (?, ?)", {device_digest, id}); !st.ok()) {
    return st.error();
  }
  if (auto st = tx.commit(); !st.ok()) return st.error();
  return AccountRow{id, name, "", true, false, 0};
}

Status ServiceStore::insert_session(std::string_view token_digest, int64_t account_id, int64_t unix_seconds) {
  auto db = live();
  if (!db.ok()) return db.error();
  SqlTransaction tx(**db);
  if (!tx.started().ok()) return tx.started();
  auto st = (*db)->exec("INSERT INTO sessions (token, account_id, opened) VALUES (?, ?, ?)",
                        {token_digest, account_id, unix_seconds});
  if (!st.ok()) return st;
  return tx.commit();
}

Result<std::optional<int64_t>> ServiceStore::session_account(std::string_view token_digest) {
  auto db = live();
  if (!db.ok()) return db.error();
  return (*db)->query_int("SELECT account_id FROM sessions WHERE token = ?", {token_digest});
}

Result<std::vector<service::ZoneRecord>> ServiceStore::zone_rows(std::string_view sql,
                                                                 std::initializer_list<SqlValue> params) {
  auto db = live();
  if (!db.ok()) return db.error();
  std::string full = "SELECT id, name, state, is_new, group_id, second_label FROM zones " + std::string(sql);
  auto stmt = (*db)->prepare(full, params);
  if (!stmt.ok()) return stmt.error();
  return read_rows<service::ZoneRecord>(*stmt, [](const SqlStatement& r) {
    return service::ZoneRecord{r.column_int(0), r.column_text(1), static_cast<int>(r.column_int(2)),
                               r.column_int(3) != 0, r.column_int(4), r.column_text(5)};
  });
}

Result<std::optional<service::ZoneRecord>> ServiceStore::zone(int64_t id) {
  auto rows = zone_rows("WHERE id = ?", {id});
  if (!rows.ok()) return rows.error();
  if (rows->empty()) return std::optional<service::ZoneRecord>();
  return std::optional<service::ZoneRecord>(rows->front());
}

Result<std::optional<service::ZoneRecord>> ServiceStore::newest_zone() {
  auto rows = zone_rows("ORDER BY is_new DESC, id DESC LIMIT 1", {});
  if (!rows.ok()) return rows.error();
  if (rows->empty()) return std::optional<service::ZoneRecord>();
  return std::optional<service::ZoneRecord>(rows->front());
}

Result<std::vector<service::ZoneRecord>> ServiceStore::zones() { return zone_rows("ORDER BY id", {}); }

Result<std::vector<service::ZoneGroup>> ServiceStore::zone_groups() {
  auto db = live();
  if (!db.ok()) return db.error();
  auto stmt = (*db)->prepare("SELECT id, name FROM zone_groups ORDER BY id");
  if (!stmt.ok()) return stmt.error();
  return read_rows<service::ZoneGroup>(
      *stmt, [](const SqlStatement& r) { return service::ZoneGroup{r.column_int(0), r.column_text(1)}; });
}

}  // namespace court::localservice
