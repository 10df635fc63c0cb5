// Celestial equipment, the fairy ring and the artifact: its tables in the service's file.
#include "localservice/gear_store.h"

#include <climits>
#include <map>

#include "base/result.h"
#include "modules/hero/celestial_rules.h"
#include "platform/sqlite_db.h"

namespace court::localservice {

using platform::SqliteDb;
namespace hw = modules::hired_ware;

namespace {

// Reads every row of `sql` (one role parameter) through `each`.
template <typename Each>
Status each_row(SqliteDb& db, std::string_view sql, int64_t role_id, Each each) {
  // The statement handed to `each` is the live one, so a callback has to copy the columns it wants
  // before it returns; the next step() moves on to another row.
  auto stmt = db.prepare(sql, {role_id});
  if (!stmt.ok()) return stmt.error();
  // step() has three outcomes: an error ends the read, false means no row is left, and true hands
  // the row over. Rows passed to `each` before an error stay in the caller's containers, so
  // callers check the status before they use what was gathered.
  while (true) {
    auto row = stmt->step();
    if (!row.ok()) return row.error();
    if (!*row) return Status::success();
    each(*stmt);
  }
}

// Narrows without a range check, so it suits only columns that were written from 32-bit values.
int32_t i32(int64_t v) { return static_cast<int32_t>(v); }

// Bounds one call of credit_celestial, not how many pieces a role may hold.
constexpr int64_t kMaxPiecesCredited = 9999;

}  // namespace

// The role's celestial pieces (numbered per role from 1; the last number given in
// role_celestial_numbers, so a broken-down piece's number is never given again) with
// their extras in draw order; a ring's worn skin and its families' skills (in the order
// they opened) beside its forge piece number; the artifact (grade, steps, worn skin, wash level), its usable
// skills with their levels, owned skins and open wash slots (attribute 0: not washed).
Status step_gear(SqliteDb& db) {
  // Each statement is IF NOT EXISTS, so the step can run on a file that already has the tables.
  // For the same reason a column added to a list here does not reach a table that already exists.
  for (const char* sql : {
           "CREATE TABLE IF NOT EXISTS role_celestial_pieces ("
           " role_id INTEGER NOT NULL REFERENCES roles(id), number INTEGER NOT NULL, piece_id INTEGER NOT NULL,"
           " star INTEGER NOT NULL, quality INTEGER NOT NULL, hero_id INTEGER NOT NULL,"
           " PRIMARY KEY (role_id, number))",
           "CREATE TABLE IF NOT EXISTS role_celestial_extras ("
           " role_id INTEGER NOT NULL REFERENCES roles(id), number INTEGER NOT NULL, place INTEGER NOT NULL,"
           " attr INTEGER NOT NULL, value INTEGER NOT NULL, PRIMARY KEY (role_id, number, place))",
           "CREATE TABLE IF NOT EXISTS role_celestial_numbers ("
           " role_id INTEGER PRIMARY KEY REFERENCES roles(id), last INTEGER NOT NULL)",
           "CREATE TABLE IF NOT EXISTS role_rings ("
           " role_id INTEGER NOT NULL REFERENCES roles(id), number INTEGER NOT NULL, skin INTEGER NOT NULL,"
           " PRIMARY KEY (role_id, number))",
           "CREATE TABLE IF NOT EXISTS role_ring_skills ("
           " role_id INTEGER NOT NULL REFERENCES roles(id), number INTEGER NOT NULL, family INTEGER NOT NULL,"
           " place INTEGER NOT NULL, skill INTEGER NOT NULL, PRIMARY KEY (role_id, number, family))",
           "CREATE TABLE IF NOT EXISTS role_artifacts ("
           " role_id INTEGER PRIMARY KEY REFERENCES roles(id), grade INTEGER NOT NULL, steps INTEGER NOT NULL,"
           " worn_skin INTEGER NOT NULL, wash_level INTEGER NOT NULL)",
           "CREATE TABLE IF NOT EXISTS role_artifact_skills ("
           " role_id INTEGER NOT NULL REFERENCES roles(id), skill INTEGER NOT NULL, level INTEGER NOT NULL,"
           " PRIMARY KEY (role_id, skill))",
           "CREATE TABLE IF NOT EXISTS role_artifact_skins ("
           " role_id INTEGER NOT NULL REFERENCES roles(id), skin INTEGER NOT NULL, PRIMARY KEY (role_id, skin))",
           "CREATE TABLE IF NOT EXISTS role_artifact_slots ("
           " role_id INTEGER NOT NULL REFERENCES roles(id), slot INTEGER NOT NULL, attr INTEGER NOT NULL,"
           " value INTEGER NOT NULL, PRIMARY KEY (role_id, slot))"}) {
    // The first failure ends the step; tables made by the statements before it are not dropped
    // here.
    if (auto st = db.exec(sql); !st.ok()) return st;
  }
  return Status::success();
}

// ---- Celestial pieces ------------------------------------------------------------------

Result<std::vector<service::CelestialPiece>> GearStore::celestial(int64_t role_id) {
  // Two reads joined in memory: the pieces first, then all the role's extras in one query, so the
  // number of queries does not grow with the number of pieces.
  std::vector<service::CelestialPiece> out;
  // Piece number to index in `out`. An index stays right while push_back moves the vector's
  // elements, where a pointer would not.
  std::map<int32_t, size_t> at;
  auto st = each_row(*db_,
                     "SELECT number, piece_id, star, quality, hero_id FROM role_celestial_pieces WHERE role_id = ?"
                     " ORDER BY number",
                     role_id, [&](const platform::SqlStatement& s) {
                       service::CelestialPiece p;
                       p.number = i32(s.column_int(0));
                       p.id = i32(s.column_int(1));
                       p.star = static_cast<int>(s.column_int(2));
                       p.quality = static_cast<int>(s.column_int(3));
                       p.hero = i32(s.column_int(4));
                       // Taken before the push_back, when the size is still the index this piece
                       // will get: pieces 2 and 5 give at[2] = 0 and at[5] = 1.
                       at[p.number] = out.size();
                       out.push_back(p);
                     });
  if (!st.ok()) return st.error();
  // Ordering by place within a number restores the order in which put_celestial wrote the extras,
  // since each one is simply appended to its piece.
  st = each_row(*db_, "SELECT number, attr, value FROM role_celestial_extras WHERE role_id = ? ORDER BY number, place",
                role_id, [&](const platform::SqlStatement& s) {
                  auto it = at.find(i32(s.column_int(0)));
                  if (it == at.end()) return;  // extras of a removed piece are dropped with it
                  out[it->second].extras.push_back(
                      {static_cast<int>(s.column_int(1)), static_cast<int>(s.column_int(2))});
                });
  if (!st.ok()) return st.error();
  return out;
}

// Takes the next number from the counter, inserts an empty row under it and lets put_celestial
// fill that row and the extras. These are several writes, so a failure in a later one leaves the
// earlier ones to the caller's transaction.
Result<int32_t> GearStore::add_celestial(int64_t role_id, service::CelestialPiece piece) {
  auto last = db_->query_int("SELECT last FROM role_celestial_numbers WHERE role_id = ?", {role_id});
  if (!last.ok()) return last.error();
  // A role without a counter row counts from 0, so its first piece is number 1; a stored last of 7
  // gives 8.
  const int64_t next = last->value_or(0) + 1;
  // Checked in 64 bits before the cast below: after 2147483647 the next number would not fit
  // int32_t.
  if (next > INT32_MAX) return Error("the role's celestial piece numbers are used up");
  // Inserts the counter on the first piece and overwrites it later. remove_celestial leaves it
  // alone, so after piece 8 is removed the next piece is still 9.
  if (auto st = db_->exec("INSERT INTO role_celestial_numbers (role_id, last) VALUES (?, ?)"
                          " ON CONFLICT (role_id) DO UPDATE SET last = excluded.last",
                          {role_id, next});
      !st.ok()) {
    return st.error();
  }
  // Replaces whatever number the caller's piece carried, because put_celestial finds the row by
  // this field.
  piece.number = static_cast<int32_t>(next);
  // put_celestial only updates, so the row must exist before it is called. The zeros satisfy the
  // NOT NULL columns until then.
  if (auto st = db_->exec("INSERT INTO role_celestial_pieces (role_id, number, piece_id, star, quality, hero_id)"
                          " VALUES (?, ?, 0, 0, 0, 0)",
                          {role_id, next});
      !st.ok()) {
    return st.error();
  }
  if (auto st = put_celestial(role_id, piece); !st.ok()) return st.error();
  return piece.number;
}

// Writes the whole state of the piece, extras included, so the caller passes the full piece and
// not just the changed fields. The row must already exist, since an UPDATE that matches nothing
// inserts nothing.
Status GearStore::put_celestial(int64_t role_id, const service::CelestialPiece& p) {
  const int64_t number = p.number;
  if (auto st = db_->exec("UPDATE role_celestial_pieces SET piece_id = ?, star = ?, quality = ?, hero_id = ?"
                          " WHERE role_id = ? AND number = ?",
                          {static_cast<int64_t>(p.id), static_cast<int64_t>(p.star), static_cast<int64_t>(p.quality),
                           static_cast<int64_t>(p.hero), role_id, number});
      !st.ok()) {
    return st;
  }
  // The old extras go first. A list that shrank from three to one would otherwise leave places 1
  // and 2 behind, and place 0 would collide with the primary key.
  if (auto st = db_->exec("DELETE FROM role_celestial_extras WHERE role_id = ? AND number = ?", {role_id, number});
      !st.ok()) {
    return st;
  }
  // The index in the vector becomes the place, which is what celestial() sorts by to give the same
  // order back.
  for (size_t i = 0; i < p.extras.size(); ++i) {
    if (auto st = db_->exec("INSERT INTO role_celestial_extras (role_id, number, place, attr, value)"
                            " VALUES (?, ?, ?, ?, ?)",
                            {role_id, number, static_cast<int64_t>(i), static_cast<int64_t>(p.extras[i].attr),
                             static_cast<int64_t>(p.extras[i].value)});
        !st.ok()) {
      return st;
    }
  }
  return Status::success();
}

// Deletes the extras and then the piece; a number the role does not hold matches no row and still
// succeeds.
Status GearStore::remove_celestial(int64_t role_id, int32_t number) {
  for (const char* sql : {"DELETE FROM role_celestial_extras WHERE role_id = ? AND number = ?",
                          "DELETE FROM role_celestial_pieces WHERE role_id = ? AND number = ?"}) {
    if (auto st = db_->exec(sql, {role_id, static_cast<int64_t>(number)}); !st.ok()) return st;
  }
  return Status::success();
}

// ---- Rings ---------------------------------------------------------------------------

Result<RingLook> GearStore::ring(int64_t role_id, int32_t number) {
  // A ring without stored rows is no error: it comes back with skin 0 and no skills.
  RingLook out;
  auto skin = db_->query_int("SELECT skin FROM role_rings WHERE role_id = ? AND number = ?",
                             {role_id, static_cast<int64_t>(number)});
  if (!skin.ok()) return skin.error();
  out.skin = i32(skin->value_or(0));
  // Sorted by place, not by family, as RingLook keeps the skills in the order the families opened.
  auto stmt = db_->prepare("SELECT family, skill FROM role_ring_skills WHERE role_id = ? AND number = ? ORDER BY place",
                           {role_id, static_cast<int64_t>(number)});
  if (!stmt.ok()) return stmt.error();
  while (true) {
    auto row = stmt->step();
    if (!row.ok()) return row.error();
    if (!*row) break;
    out.skills.push_back({i32(stmt->column_int(0)), i32(stmt->column_int(1))});
  }
  return out;
}

// Replaces the ring's look as a whole: the old rows are removed and the given ones inserted, so a
// skill missing from `look` is gone afterwards. A failure between the two is undone only by the
// caller's transaction.
Status GearStore::put_ring(int64_t role_id, int32_t number, const RingLook& look) {
  if (auto st = remove_ring(role_id, number); !st.ok()) return st;
  const int64_t n = number;
  if (auto st = db_->exec("INSERT INTO role_rings (role_id, number, skin) VALUES (?, ?, ?)",
                          {role_id, n, static_cast<int64_t>(look.skin)});
      !st.ok()) {
    return st;
  }
  for (size_t i = 0; i < look.skills.size(); ++i) {
    const auto& s = look.skills[i];
    // The primary key holds the family and not the place, so a look that lists one family twice
    // fails on the second insert.
    if (auto st = db_->exec("INSERT INTO role_ring_skills (role_id, number, family, place, skill) VALUES (?, ?, ?, ?, ?)",
                            {role_id, n, static_cast<int64_t>(s.family), static_cast<int64_t>(i),
                             static_cast<int64_t>(s.skill)});
        !st.ok()) {
      return st;
    }
  }
  return Status::success();
}

// Also the first step of put_ring for a ring stored for the first time, where both deletes match
// nothing and succeed.
Status GearStore::remove_ring(int64_t role_id, int32_t number) {
  for (const char* sql : {"DELETE FROM role_ring_skills WHERE role_id = ? AND number = ?",
                          "DELETE FROM role_rings WHERE role_id = ? AND number = ?"}) {
    if (auto st = db_->exec(sql, {role_id, static_cast<int64_t>(number)}); !st.ok()) return st;
  }
  return Status::success();
}

// ---- The artifact ----------------------------------------------------------------------

Result<std::optional<hw::Artifact>> GearStore::artifact(int64_t role_id) {
  // The role_artifacts row alone decides whether the role has an artifact; the three other tables
  // are read only once it is found.
  auto stmt = db_->prepare("SELECT grade, steps, worn_skin, wash_level FROM role_artifacts WHERE role_id = ?", {role_id});
  if (!stmt.ok()) return stmt.error();
  auto row = stmt->step();
  if (!row.ok()) return row.error();
  // An empty optional is a successful answer, so callers must tell it apart from an error.
  if (!*row) return std::optional<hw::Artifact>{};
  hw::Artifact a;
  a.grade = static_cast<int>(stmt->column_int(0));
  a.steps = static_cast<int>(stmt->column_int(1));
  a.worn_skin = i32(stmt->column_int(2));
  a.wash_level = static_cast<int>(stmt->column_int(3));
  // The three reads below fill the containers of `a`; a failure in one of them discards the whole
  // artifact instead of returning it half filled.
  auto st = each_row(*db_, "SELECT skill, level FROM role_artifact_skills WHERE role_id = ? ORDER BY skill", role_id,
                     [&](const platform::SqlStatement& s) {
                       a.skills[i32(s.column_int(0))] = static_cast<int>(s.column_int(1));
                     });
  if (!st.ok()) return st.error();
  st = each_row(*db_, "SELECT skin FROM role_artifact_skins WHERE role_id = ? ORDER BY skin", role_id,
                [&](const platform::SqlStatement& s) { a.skins.push_back(i32(s.column_int(0))); });
  if (!st.ok()) return st.error();
  st = each_row(*db_, "SELECT slot, attr, value FROM role_artifact_slots WHERE role_id = ? ORDER BY slot", role_id,
                [&](const platform::SqlStatement& s) {
                  a.slots[i32(s.column_int(0))] = {i32(s.column_int(1)), i32(s.column_int(2))};
                });
  if (!st.ok()) return st.error();
  return std::optional<hw::Artifact>(std::move(a));
}

// Stores the artifact as a whole. Skills, skins and slots absent from `a` are deleted, so a caller
// that changes one field has to start from the artifact it read.
Status GearStore::put_artifact(int64_t role_id, const hw::Artifact& a) {
  // The upsert serves both the making of the artifact and later changes, and keeps one row per
  // role.
  if (auto st = db_->exec("INSERT INTO role_artifacts (role_id, grade, steps, worn_skin, wash_level) VALUES (?, ?, ?, ?, ?)"
                          " ON CONFLICT (role_id) DO UPDATE SET grade = excluded.grade, steps = excluded.steps,"
                          " worn_skin = excluded.worn_skin, wash_level = excluded.wash_level",
                          {role_id, static_cast<int64_t>(a.grade), static_cast<int64_t>(a.steps),
                           static_cast<int64_t>(a.worn_skin), static_cast<int64_t>(a.wash_level)});
      !st.ok()) {
    return st;
  }
  // Emptying the three lists first lets the loops below use plain inserts without meeting their
  // own earlier rows.
  for (const char* sql : {"DELETE FROM role_artifact_skills WHERE role_id = ?",
                          "DELETE FROM role_artifact_skins WHERE role_id = ?",
                          "DELETE FROM role_artifact_slots WHERE role_id = ?"}) {
    if (auto st = db_->exec(sql, {role_id}); !st.ok()) return st;
  }
  for (const auto& [skill, level] : a.skills) {
    if (auto st = db_->exec("INSERT INTO role_artifact_skills (role_id, skill, level) VALUES (?, ?, ?)",
                            {role_id, static_cast<int64_t>(skill), static_cast<int64_t>(level)});
        !st.ok()) {
      return st;
    }
  }
  // The key is role and skin, so a skin listed twice in `a.skins` fails the write.
  for (int32_t skin : a.skins) {
    if (auto st = db_->exec("INSERT INTO role_artifact_skins (role_id, skin) VALUES (?, ?)",
                            {role_id, static_cast<int64_t>(skin)});
        !st.ok()) {
      return st;
    }
  }
  // A slot that is open but not washed is written too, with attribute 0; the row itself is what
  // marks the slot as open.
  for (const auto& [slot, roll] : a.slots) {
    if (auto st = db_->exec("INSERT INTO role_artifact_slots (role_id, slot, attr, value) VALUES (?, ?, ?, ?)",
                            {role_id, static_cast<int64_t>(slot), static_cast<int64_t>(roll.attr),
                             static_cast<int64_t>(roll.value)});
        !st.ok()) {
      return st;
    }
  }
  return Status::success();
}

// ---- Credits ---------------------------------------------------------------------------

bool is_celestial_item(int32_t item_id) { return modules::hero::celestial_id(item_id).has_value(); }

// Checks the id and the count before the first write, so a refused credit changes nothing.
Status credit_celestial(SqliteDb& db, int64_t role_id, int32_t id, int64_t count) {
  if (!is_celestial_item(id)) return Error(std::to_string(id) + " is no celestial piece id");
  // A piece is a row each: a count past what any reward gives is a fault, not a loop.
  if (count < 0 || count > kMaxPiecesCredited) {
    return Error("a credit of celestial piece " + std::to_string(id) + " takes 0 to " +
                 std::to_string(kMaxPiecesCredited) + " pieces, not " + std::to_string(count));
  }
  GearStore store(db);
  // A count of 0 writes nothing and succeeds. If a later piece fails, the earlier ones are already
  // written, so the caller's transaction has to take them back.
  for (int64_t i = 0; i < count; ++i) {
    service::CelestialPiece p;
    p.id = id;
    p.star = 1;
    p.quality = 0;
    if (auto n = store.add_celestial(role_id, p); !n.ok()) return n.error();
  }
  return Status::success();
}

}  // namespace court::localservice
