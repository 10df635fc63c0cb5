// SQLite tables of roles and zone visits.
#include "localservice/role_store.h"

#include <charconv>
#include <set>
#include <string>

#include "localservice/role_exp.h"
#include "modules/fashion/starting_outfit.h"

namespace court::localservice {

namespace {

// one_role reads these columns by position, so a new column goes at the end and a reordering must
// be made there too. The trailing space lets a WHERE clause follow directly.
constexpr std::string_view kRoleColumns =
    "SELECT id, name, career, sex, level, guides, grade, gradeup, vip_level, review_mode, experience FROM roles ";

// Guides are stored as an id list: "14,35,40".
std::vector<int> parse_guides(std::string_view text) {
  std::vector<int> out;
  size_t from = 0;
  while (from < text.size()) {
    size_t comma = text.find(',', from);
    // Without a further comma the part runs to the end of the text, and the loop stops after it.
    std::string_view part = text.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from);
    int n = 0;
    auto res = std::from_chars(part.data(), part.data() + part.size(), n);
    // A part counts only if all of it is a number that fits an int. Empty parts, spaces and stray
    // letters drop that part alone: "14,,35x,40" gives 14 and 40.
    if (res.ec == std::errc() && res.ptr == part.data() + part.size()) out.push_back(n);
    if (comma == std::string_view::npos) break;
    from = comma + 1;
  }
  return out;
}

// The inverse of parse_guides: order and duplicates are kept, and an empty list becomes an empty
// text, which reads back as an empty list.
std::string format_guides(const std::vector<int>& guides) {
  std::string out;
  for (int g : guides) {
    if (!out.empty()) out += ',';
    out += std::to_string(g);
  }
  return out;
}

}  // namespace

Result<std::vector<std::pair<int, int>>> RoleStore::worn(int64_t role_id) {
  auto stmt = db_->prepare("SELECT part_type, item_id FROM role_worn WHERE role_id = ? ORDER BY part_type", {role_id});
  if (!stmt.ok()) return stmt.error();
  std::vector<std::pair<int, int>> out;
  while (true) {
    auto row = stmt->step();
    if (!row.ok()) return row.error();
    if (!*row) break;
    out.emplace_back(static_cast<int>(stmt->column_int(0)), static_cast<int>(stmt->column_int(1)));
  }
  return out;
}

// Replaces the whole outfit: the old rows go first, so an item missing from `worn` is taken off.
// It opens no transaction of its own. Both callers hold one, without which a failed insert could
// leave the role half dressed.
Status RoleStore::write_worn(int64_t role_id, const std::vector<std::pair<int, int>>& worn) {
  if (auto st = db_->exec("DELETE FROM role_worn WHERE role_id = ?", {role_id}); !st.ok()) return st;
  for (auto [type, id] : worn) {
    auto st = db_->exec("INSERT INTO role_worn (role_id, part_type, item_id) VALUES (?, ?, ?)",
                        {role_id, static_cast<int64_t>(type), static_cast<int64_t>(id)});
    if (!st.ok()) return st;
  }
  return Status::success();
}

Status RoleStore::record_entry(int64_t account_id, int64_t zone_id) {
  SqlTransaction tx(*db_);
  if (!tx.started().ok()) return tx.started();
  // The number counts up per account, not per zone. Entering zones 7, 9 and 7 again uses 1, 2 and
  // 3, which leaves zone 9 at 2 and zone 7 at 3, so zone 7 is the latest.
  auto seq = db_->query_int("SELECT coalesce(max(seq), 0) + 1 FROM zone_visits WHERE account_id = ?", {account_id});
  if (!seq.ok()) return seq.error();
  // A return visit moves the existing row to the new number, so a zone appears once in the recent
  // list however often it is entered.
  auto st = db_->exec(
      "INSERT INTO zone_visits (account_id, zone_id, seq) VALUES (?, ?, ?)"
      " ON CONFLICT (account_id, zone_id) DO UPDATE SET seq = excluded.seq",
      {account_id, zone_id, seq->value_or(1)});
  if (!st.ok()) return st;
  if (auto up = db_->exec("UPDATE accounts SET last_zone = ? WHERE id = ?", {zone_id, account_id}); !up.ok()) {
    return up;
  }
  return tx.commit();
}

Result<std::vector<int64_t>> RoleStore::recent_zone_ids(int64_t account_id, int limit) {
  auto stmt = db_->prepare("SELECT zone_id FROM zone_visits WHERE account_id = ? ORDER BY seq DESC LIMIT ?",
                           {account_id, static_cast<int64_t>(limit)});
  if (!stmt.ok()) return stmt.error();
  std::vector<int64_t> out;
  while (true) {
    auto row = stmt->step();
    if (!row.ok()) return row.error();
    if (!*row) break;
    out.push_back(stmt->column_int(0));
  }
  return out;
}

Result<bool> RoleStore::has_entered(int64_t account_id, int64_t zone_id) {
  // The query yields a value only when the visit exists, so having a value is the whole answer.
  auto n = db_->query_int("SELECT 1 FROM zone_visits WHERE account_id = ? AND zone_id = ?", {account_id, zone_id});
  if (!n.ok()) return n.error();
  return n->has_value();
}

// `where_sql` becomes part of the statement's text, so it must be fixed text with a placeholder
// for each value in `key`. It should match one role at most, as only the first row is read.
Result<std::optional<service::RoleInfo>> RoleStore::one_role(std::string_view where_sql,
                                                            std::initializer_list<SqlValue> key) {
  auto stmt = db_->prepare(std::string(kRoleColumns) + std::string(where_sql), key);
  if (!stmt.ok()) return stmt.error();
  auto row = stmt->step();
  if (!row.ok()) return row.error();
  if (!*row) return std::optional<service::RoleInfo>();
  service::RoleInfo r;
  r.id = stmt->column_int(0);
  r.name = stmt->column_text(1);
  r.career = static_cast<int>(stmt->column_int(2));
  r.sex = static_cast<int>(stmt->column_int(3));
  r.level = static_cast<int>(stmt->column_int(4));
  r.guides = parse_guides(stmt->column_text(5));
  r.grade = static_cast<int>(stmt->column_int(6));
  r.gradeup = static_cast<int>(stmt->column_int(7));
  r.vip_level = static_cast<int>(stmt->column_int(8));
  r.review_mode = stmt->column_int(9) != 0;
  r.exp = stmt->column_int(10);
  // The need is not stored: it is worked out from the level on each read, so it follows the rule
  // in role_exp.
  r.exp_need = level_need(r.level);
  auto worn_now = worn(r.id);
  if (!worn_now.ok()) return worn_now.error();
  r.worn = std::move(*worn_now);
  return std::optional<service::RoleInfo>(std::move(r));
}

Result<std::optional<service::RoleInfo>> RoleStore::role(int64_t account_id, int64_t zone_id) {
  return one_role("WHERE account_id = ? AND zone_id = ?", {account_id, zone_id});
}

Result<std::optional<service::RoleInfo>> RoleStore::role_by_id(int64_t role_id) {
  return one_role("WHERE id = ?", {role_id});
}

Result<std::optional<service::RoleInfo>> RoleStore::update_role(
    int64_t role_id, const std::function<void(service::RoleInfo&)>& change) {
  // The transaction spans the read and the write, so `change` works on the same row that is
  // overwritten.
  SqlTransaction tx(*db_);
  if (!tx.started().ok()) return tx.started().error();
  auto found = role_by_id(role_id);
  // With no such role, `change` is never called and nothing is written.
  if (!found.ok() || !found->has_value()) return found;
  service::RoleInfo r = **found;
  change(r);
  // The worn rows are rewritten only when `change` altered them. `r` is a copy, so the role as
  // read is still there to compare with.
  if (r.worn != (*found)->worn) {
    if (auto st = write_worn(role_id, r.worn); !st.ok()) return st.error();
  }
  // The text is kept in a local because the statement below takes only a view of it.
  std::string guides = format_guides(r.guides);
  // The experience always fits the level written with it.
  const ExpLevel settled = settle({r.level, r.exp});
  // Unlike add_experience this never raises a level: a role set to level 1 with 5,000 experience
  // is stored with 999.
  r.exp = settled.exp;
  r.exp_need = level_need(r.level);
  // Name, career and sex are not among the columns, so `change` cannot alter them in the store.
  auto st = db_->exec(
      "UPDATE roles SET level = ?, guides = ?, grade = ?, gradeup = ?, review_mode = ?, vip_level = ?, experience = ?"
      " WHERE id = ?",
      {static_cast<int64_t>(r.level), std::string_view(guides), static_cast<int64_t>(r.grade),
       static_cast<int64_t>(r.gradeup), static_cast<int64_t>(r.review_mode ? 1 : 0), static_cast<int64_t>(r.vip_level),
       r.exp, role_id});
  if (!st.ok()) return st.error();
  if (auto c = tx.commit(); !c.ok()) return c.error();
  return std::optional<service::RoleInfo>(std::move(r));
}

Result<RoleStore::Insert> RoleStore::insert_role(int64_t account_id, int64_t zone_id, int career, int sex,
                                                 std::string_view name, service::RoleInfo& out) {
  SqlTransaction tx(*db_);
  if (!tx.started().ok()) return tx.started().error();
  // The account's own role is looked for first, so an account that has one hears role_exists even
  // if the name is taken too.
  auto mine = db_->query_int("SELECT id FROM roles WHERE account_id = ? AND zone_id = ?", {account_id, zone_id});
  if (!mine.ok()) return mine.error();
  if (mine->has_value()) return Insert::role_exists;
  // A name is unique within its zone only; the same name may be used in another zone.
  auto taken = db_->query_int("SELECT id FROM roles WHERE zone_id = ? AND name = ?", {zone_id, name});
  if (!taken.ok()) return taken.error();
  if (taken->has_value()) return Insert::name_taken;
  // The columns not named here take the table's defaults. `out` is filled from RoleInfo's defaults
  // without reading the row back, so the two sets of defaults must agree.
  auto st = db_->exec("INSERT INTO roles (account_id, zone_id, name, career, sex) VALUES (?, ?, ?, ?, ?)",
                      {account_id, zone_id, name, static_cast<int64_t>(career), static_cast<int64_t>(sex)});
  if (!st.ok()) return st.error();
  out = service::RoleInfo{};
  // The id must be read before write_worn, whose inserts would replace the last insert id.
  out.id = db_->last_insert_id();
  out.name = std::string(name);
  out.career = career;
  out.sex = sex;
  out.worn = modules::fashion::starting_outfit(sex);
  out.exp_need = level_need(out.level);
  // `out` is already filled when this or the commit fails, so it counts only when the answer is
  // `created`.
  if (auto w = write_worn(out.id, out.worn); !w.ok()) return w.error();
  if (auto c = tx.commit(); !c.ok()) return c.error();
  return Insert::created;
}

// Copies only what the rules read; experience and worn items stay behind. Turning the guides into
// a set drops duplicates and the stored order.
common::RoleState role_state_of(const service::RoleInfo& role) {
  common::RoleState s;
  s.set_level(role.level);
  s.set_guides(std::set<int>(role.guides.begin(), role.guides.end()));
  s.set_grade(role.grade);
  s.set_gradeup(role.gradeup);
  s.set_review_mode(role.review_mode);
  s.set_vip_level(role.vip_level);
  return s;
}

}  // namespace court::localservice
