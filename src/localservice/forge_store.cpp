// Equipment forge: its tables in the service's file and the store of the role's pieces.
#include "localservice/forge_store.h"

#include "base/result.h"
#include "localservice/gear_store.h"
#include "modules/forge/equipment_id.h"
#include "modules/forge/fairy_cfg.h"
#include "modules/forge/forge_cfg.h"
#include "platform/sqlite_db.h"

namespace court::localservice {

using platform::SqliteDb;

namespace {

// Inclusive cap on one credit_pieces() call, not on what a role may hold: 9999 passes and 10000
// fails. Since add() runs four statements for a piece, a full call runs 39996 of them.
constexpr int64_t kMaxPiecesCredited = 9999;

// read_piece() reads these columns by position, so the order here and the indices there must
// change together. The text stops inside the WHERE clause: callers append " ORDER BY number" or "
// AND number = ?", and the role id is the first value bound.
constexpr const char* kPieceColumns =
    "SELECT number, eqm_id, quality, level, bless_attr, bless_quality, bless_level, bless_exp, hero_id "
    "FROM role_eqm_pieces WHERE role_id = ?";

// The statement must stand on a row. A ring's skin and skills are not among these columns, so they
// keep their defaults until add_ring_look() fills them.
service::EqmPiece read_piece(const platform::SqlStatement& s) {
  service::EqmPiece p;
  p.number = static_cast<int32_t>(s.column_int(0));
  p.id = static_cast<int32_t>(s.column_int(1));
  p.quality = static_cast<int>(s.column_int(2));
  p.level = static_cast<int>(s.column_int(3));
  p.bless.attr = static_cast<int>(s.column_int(4));
  p.bless.quality = static_cast<int>(s.column_int(5));
  p.bless.level = static_cast<int>(s.column_int(6));
  p.bless.exp = s.column_int(7);
  p.hero = static_cast<int32_t>(s.column_int(8));
  return p;
}

// The ring's skin and skills are kept beside its piece (gear_store.h); a ring with
// none stored wears the first skin.
Status add_ring_look(SqliteDb& db, int64_t role_id, service::EqmPiece& p) {
  // Other pieces return here without a second query and with their look fields untouched.
  if (p.id != modules::forge::kRing) return Status::success();
  auto look = GearStore(db).ring(role_id, p.number);
  if (!look.ok()) return look.error();
  p.fairy_skin = look->skin != 0 ? look->skin : modules::forge::kFairyFirstSkin;
  p.fairy_skills = std::move(look->skills);
  return Status::success();
}

}  // namespace

// The role's equipment pieces: each under its number (per role from 1), with its
// equipment id, quality, reinforce level, blessing (attribute, quality, level,
// experience; level 0 none) and wearer (0 none); and the last number each role was
// given, which a returned piece does not give back.
Status step_equipment_pieces(SqliteDb& db) {
  // IF NOT EXISTS lets this step run again on a file that already has the tables. The first
  // failing statement ends the loop.
  for (const char* sql : {
           "CREATE TABLE IF NOT EXISTS role_eqm_pieces ("
           " role_id INTEGER NOT NULL REFERENCES roles(id), number INTEGER NOT NULL, eqm_id INTEGER NOT NULL,"
           " quality INTEGER NOT NULL, level INTEGER NOT NULL, bless_attr INTEGER NOT NULL,"
           " bless_quality INTEGER NOT NULL, bless_level INTEGER NOT NULL, bless_exp INTEGER NOT NULL,"
           " hero_id INTEGER NOT NULL, PRIMARY KEY (role_id, number))",
           "CREATE TABLE IF NOT EXISTS role_eqm_numbers ("
           " role_id INTEGER PRIMARY KEY REFERENCES roles(id), last INTEGER NOT NULL)"}) {
    if (auto st = db.exec(sql); !st.ok()) return st;
  }
  return Status::success();
}

Result<std::vector<service::EqmPiece>> ForgeStore::pieces(int64_t role_id) {
  auto stmt = db_->prepare(std::string(kPieceColumns) + " ORDER BY number", {role_id});
  if (!stmt.ok()) return stmt.error();
  std::vector<service::EqmPiece> out;
  while (true) {
    auto row = stmt->step();
    if (!row.ok()) return row.error();
    if (!*row) break;
    out.push_back(read_piece(*stmt));
  }
  // The looks are filled in after the rows have been read, with one gear lookup for each ring. If
  // one lookup fails, the whole list fails.
  for (auto& p : out) {
    if (auto st = add_ring_look(*db_, role_id, p); !st.ok()) return st.error();
  }
  return out;
}

// A number the role does not hold is a success with an empty optional, not an error. The primary
// key (role_id, number) allows one match at most, so a single step is enough.
Result<std::optional<service::EqmPiece>> ForgeStore::piece(int64_t role_id, int32_t number) {
  auto stmt = db_->prepare(std::string(kPieceColumns) + " AND number = ?", {role_id, static_cast<int64_t>(number)});
  if (!stmt.ok()) return stmt.error();
  auto row = stmt->step();
  if (!row.ok()) return row.error();
  if (!*row) return std::optional<service::EqmPiece>{};
  service::EqmPiece p = read_piece(*stmt);
  if (auto st = add_ring_look(*db_, role_id, p); !st.ok()) return st.error();
  return std::optional<service::EqmPiece>(std::move(p));
}

// Moves the counter, inserts a blank row, then fills it through put(). The caller's transaction
// holds these together: without one, a failure halfway could leave a used number or a zeroed row.
Result<int32_t> ForgeStore::add(int64_t role_id, service::EqmPiece piece) {
  auto last = db_->query_int("SELECT last FROM role_eqm_numbers WHERE role_id = ?", {role_id});
  if (!last.ok()) return last.error();
  // A role with no counter row starts at 1. After 1, 2 and 3 were given and 3 was removed, `last`
  // is still 3, so the next number is 4. The sum is 64-bit, so passing INT32_MAX is caught before
  // the cast.
  const int64_t next = last->value_or(0) + 1;
  if (next > INT32_MAX) return Error("the role's piece numbers are used up");
  if (auto st = db_->exec("INSERT INTO role_eqm_numbers (role_id, last) VALUES (?, ?)"
                          " ON CONFLICT (role_id) DO UPDATE SET last = excluded.last",
                          {role_id, next});
      !st.ok()) {
    return st.error();
  }
  // Must be set before put(), which finds the row by this number.
  piece.number = static_cast<int32_t>(next);
  if (auto st = db_->exec("INSERT INTO role_eqm_pieces (role_id, number, eqm_id, quality, level, bless_attr,"
                          " bless_quality, bless_level, bless_exp, hero_id) VALUES (?, ?, 0, 0, 0, 0, 0, 0, 0, 0)",
                          {role_id, next});
      !st.ok()) {
    return st.error();
  }
  if (auto st = put(role_id, piece); !st.ok()) return st.error();
  return piece.number;
}

// Updates only: a number without a row matches nothing and creates nothing, which is why add()
// inserts first. A ring's skin and skills are not written here, as GearStore keeps them. The
// values must follow the order of the placeholders.
Status ForgeStore::put(int64_t role_id, const service::EqmPiece& p) {
  return db_->exec(
      "UPDATE role_eqm_pieces SET eqm_id = ?, quality = ?, level = ?, bless_attr = ?, bless_quality = ?,"
      " bless_level = ?, bless_exp = ?, hero_id = ? WHERE role_id = ? AND number = ?",
      {static_cast<int64_t>(p.id), static_cast<int64_t>(p.quality), static_cast<int64_t>(p.level),
       static_cast<int64_t>(p.bless.attr), static_cast<int64_t>(p.bless.quality), static_cast<int64_t>(p.bless.level),
       p.bless.exp, static_cast<int64_t>(p.hero), role_id, static_cast<int64_t>(p.number)});
}

// The ring's look goes first, for a piece of any id, since the id is not read here. The counter in
// role_eqm_numbers stays, so the number is not given again.
Status ForgeStore::remove(int64_t role_id, int32_t number) {
  if (auto st = GearStore(*db_).remove_ring(role_id, number); !st.ok()) return st;
  return db_->exec("DELETE FROM role_eqm_pieces WHERE role_id = ? AND number = ?",
                   {role_id, static_cast<int64_t>(number)});
}

// Decided from the id alone, by the same decoding credit_pieces() uses, so an id accepted here is
// not refused there as no equipment.
bool is_equipment_item(int32_t item_id) { return modules::forge::decode_eqm(item_id).is_equipment(); }

Status credit_pieces(SqliteDb& db, int64_t role_id, int32_t id, int64_t count) {
  const modules::forge::EqmId e = modules::forge::decode_eqm(id);
  // Checked ahead of the count, so a wrong id fails even with a count of 0.
  if (!e.is_equipment()) return Error(std::to_string(id) + " is no equipment id");
  // A piece is a row each: a count past what any reward gives is a fault, not a loop.
  if (count < 0 || count > kMaxPiecesCredited) {
    return Error("a credit of equipment " + std::to_string(id) + " takes 0 to " +
                 std::to_string(kMaxPiecesCredited) + " pieces, not " + std::to_string(count));
  }
  ForgeStore store(db);
  // A count of 0 writes nothing and succeeds. A role whose last number is 7 gets 8, 9 and 10 for a
  // count of 3. If an add fails, the pieces before it are already written, and undoing them is up
  // to the caller's transaction.
  for (int64_t i = 0; i < count; ++i) {
    service::EqmPiece p;
    p.id = id;
    p.quality = e.entry_quality;
    if (auto n = store.add(role_id, p); !n.ok()) return n.error();
  }
  return Status::success();
}

}  // namespace court::localservice
