// The timed operations' tables of the service's file.
#include "localservice/operate_store.h"

#include <algorithm>

#include "localservice/activity_store.h"
#include "localservice/store_rows.h"
#include "modules/activate_operate/activate_operate_rules.h"

namespace court::localservice {

namespace {

// Keeps the timed operations' state as SQLite rows and pays a top-up ranking out of them. A run
// holds while start <= now < end, and its buyers, claims, counters, purchases and paid mark are
// tied to it by sub_id, whereas top-ups carry no sub_id and are matched to a run by time alone.
// Amounts recorded by add_topup are summed per role by topups(), then ranked and credited in
// pay_topup_ranking, which finishes with mark_paid. A failed statement is returned at once, so
// undoing the writes made before it is up to the caller's transaction.
constexpr std::string_view kRunColumns = "SELECT sub_id, type, start, end FROM operate_runs ";

}  // namespace

Status add_topup(platform::SqliteDb& db, int64_t role_id, int64_t gold, int64_t at) {
  // Zero and negative amounts are refused, so a later top-up can only raise the sum that topups()
  // ranks by.
  if (gold <= 0) return Error("a top-up grants gold");
  return db.exec("INSERT INTO role_topups (role_id, at, gold) VALUES (?, ?, ?)", {role_id, at, gold});
}

// Does not ask paid() itself: the caller settles that the run is over and still unpaid before
// calling.
Status pay_topup_ranking(platform::SqliteDb& db, const std::vector<modules::activate_operate::ChargeRankRow>& sheet,
                         const service::OperateRun& run, int64_t now) {
  namespace ops = modules::activate_operate;
  OperateStore os(db);
  auto entrants = os.topups(run.start, run.end);
  if (!entrants.ok()) return entrants.error();
  const auto rows = ops::charge_rank_sheet(sheet);
  ActivityStore as(db);
  // The entrants are moved into the ranking and must not be read after this line.
  for (const common::RankPlace& p : ops::topup_ranking(sheet, std::move(*entrants))) {
    // An entrant may come back without a place; it gets nothing and the rest go on.
    if (!p.place) continue;
    const common::RankRow* row = common::rank_row_of(rows, *p.place, false);
    // A place that no row of the sheet covers is passed over rather than treated as an error.
    if (!row) continue;
    std::vector<service::ItemCredit> items;
    for (const auto& i : row->reward) {
      if (i.count > 0) items.push_back({i.item_id, i.count});
    }
    // Stopping here leaves earlier roles credited and the run unmarked, so the caller has to roll
    // back or a retry would credit those roles twice.
    if (auto st = as.credit(p.role_id, items); !st.ok()) return st;
  }
  return os.mark_paid(run.sub_id, now);
}

// Writes the run's four columns only. The buyers in `run` are not stored here: they come from
// set_buyers and add_purchase.
Status OperateStore::put_run(const service::OperateRun& run) {
  return db_->exec("INSERT OR REPLACE INTO operate_runs (sub_id, type, start, end) VALUES (?, ?, ?, ?)",
                   {static_cast<int64_t>(run.sub_id), static_cast<int64_t>(run.type), run.start, run.end});
}

Status OperateStore::end_runs_of_type(int32_t type, int64_t now) {
  // The two statements split the type's runs by start, so none is touched twice. With now = 100, a
  // run 150..300 is deleted here, 50..200 becomes 50..100 below, and 10..80 keeps its end.
  if (auto st = db_->exec("DELETE FROM operate_runs WHERE type = ? AND start > ?", {static_cast<int64_t>(type), now});
      !st.ok()) {
    return st;
  }
  // Since end is exclusive, a run whose end becomes now has already stopped holding at now. One
  // that starts exactly at now stays as an empty span.
  return db_->exec("UPDATE operate_runs SET end = ? WHERE type = ? AND start <= ? AND end > ?",
                   {now, static_cast<int64_t>(type), now, now});
}

namespace {
// `where` is pasted into the SQL as it stands, so it must be fixed text with its values bound
// through `params`. Buyers are left empty.
Result<std::vector<service::OperateRun>> read_runs(platform::SqliteDb& db, std::string_view where,
                                                   std::initializer_list<platform::SqlValue> params) {
  std::vector<service::OperateRun> out;
  // The space that closes kRunColumns keeps the appended clause apart from the table name.
  auto st = each_row(db.prepare(std::string(kRunColumns) + std::string(where), params), [&](const auto& s) {
    // OperateRun takes type before sub_id while the query selects sub_id first, hence column 1
    // before column 0. Reordering either side means changing both.
    out.push_back({static_cast<int32_t>(s.column_int(1)), static_cast<int32_t>(s.column_int(0)), s.column_int(2),
                   s.column_int(3), {}});
  });
  if (!st.ok()) return st.error();
  return out;
}
}  // namespace

Result<std::optional<service::OperateRun>> OperateStore::run(int32_t sub_id) {
  auto runs = read_runs(*db_, "WHERE sub_id = ?", {static_cast<int64_t>(sub_id)});
  if (!runs.ok()) return runs.error();
  if (runs->empty()) return std::optional<service::OperateRun>();
  return std::optional<service::OperateRun>(runs->front());
}

// Collects the goods ids from both tables first and counts them afterwards. If the operator set 10
// others for goods 3, two roles bought goods 3 and one bought goods 5, the run ends with {3, 12}
// and {5, 1}.
Result<std::vector<service::OperateRun>> OperateStore::runs_at(int64_t now) {
  auto runs = read_runs(*db_, "WHERE start <= ? AND end > ? ORDER BY sub_id", {now, now});
  if (!runs.ok()) return runs.error();
  for (service::OperateRun& r : *runs) {
    auto st = each_row(db_->prepare("SELECT goods, others FROM operate_buyers WHERE sub_id = ? ORDER BY goods",
                                    {static_cast<int64_t>(r.sub_id)}),
                       [&](const auto& s) { r.buyers.push_back({static_cast<int32_t>(s.column_int(0)), 0}); });
    if (!st.ok()) return st.error();
    // Goods some role bought count too, though the operator named no others.
    st = each_row(db_->prepare("SELECT DISTINCT goods FROM operate_purchases WHERE sub_id = ? ORDER BY goods",
                               {static_cast<int64_t>(r.sub_id)}),
                  [&](const auto& s) {
                    const auto goods = static_cast<int32_t>(s.column_int(0));
                    for (const auto& b : r.buyers) {
                      // Leaves the row callback only; the remaining rows are still read. Without
                      // this check the goods would be listed twice, each time with the full count.
                      if (b.first == goods) return;
                    }
                    r.buyers.push_back({goods, 0});
                  });
    if (!st.ok()) return st.error();
    // Goods known only from purchases were appended at the end, so the sort restores ascending
    // goods order.
    std::sort(r.buyers.begin(), r.buyers.end());
    for (auto& b : r.buyers) {
      auto n = buyers(r.sub_id, b.first);
      if (!n.ok()) return n.error();
      b.second = *n;
    }
  }
  return runs;
}

Result<std::vector<service::OperateRun>> OperateStore::all_runs() { return read_runs(*db_, "ORDER BY sub_id", {}); }

Status OperateStore::set_buyers(int32_t sub_id, int32_t goods, int64_t others) {
  return db_->exec("INSERT OR REPLACE INTO operate_buyers (sub_id, goods, others) VALUES (?, ?, ?)",
                   {static_cast<int64_t>(sub_id), static_cast<int64_t>(goods), others});
}

// Goods without an operator row count 0 others. Purchases are held as one row per role and goods,
// so counting rows counts roles: 40 others and three roles that bought 1, 5 and 2 times give 43.
Result<int64_t> OperateStore::buyers(int32_t sub_id, int32_t goods) {
  auto others = db_->query_int("SELECT others FROM operate_buyers WHERE sub_id = ? AND goods = ?",
                               {static_cast<int64_t>(sub_id), static_cast<int64_t>(goods)});
  if (!others.ok()) return others.error();
  auto roles = db_->query_int("SELECT COUNT(*) FROM operate_purchases WHERE sub_id = ? AND goods = ? AND count > 0",
                              {static_cast<int64_t>(sub_id), static_cast<int64_t>(goods)});
  if (!roles.ok()) return roles.error();
  return others->value_or(0) + roles->value_or(0);
}

// All five values must match exactly, so `day` has to be the same text that was given to
// add_claim.
Result<bool> OperateStore::claimed(int64_t role_id, int32_t sub_id, const std::string& kind, int64_t row,
                                   const std::string& day) {
  auto n = db_->query_int(
      "SELECT COUNT(*) FROM operate_claims WHERE role_id = ? AND sub_id = ? AND kind = ? AND row = ? AND day = ?",
      {role_id, static_cast<int64_t>(sub_id), kind, row, day});
  if (!n.ok()) return n.error();
  return n->value_or(0) > 0;
}

// Does not look for an earlier claim; ask claimed() first, within the same transaction.
Status OperateStore::add_claim(int64_t role_id, int32_t sub_id, const std::string& kind, int64_t row,
                               const std::string& day) {
  return db_->exec("INSERT INTO operate_claims (role_id, sub_id, kind, row, day) VALUES (?, ?, ?, ?, ?)",
                   {role_id, static_cast<int64_t>(sub_id), kind, row, day});
}

Status OperateStore::set_counter(int64_t role_id, int32_t sub_id, const std::string& counter, int64_t value,
                                 int64_t at) {
  // A counter that does not move keeps the moment it was reached (ties go to the earlier).
  auto same = db_->query_int("SELECT value FROM operate_counters WHERE role_id = ? AND sub_id = ? AND counter = ?",
                             {role_id, static_cast<int64_t>(sub_id), counter});
  if (!same.ok()) return same.error();
  // The first test lets a counter not stored yet through, even when its value is 0. With 7 stored
  // at time 100, setting 7 at 200 keeps 100, while 8 or 6 at 200 replaces both value and time.
  if (*same && **same == value) return Status::success();
  return db_->exec("INSERT OR REPLACE INTO operate_counters (role_id, sub_id, counter, value, at) VALUES (?, ?, ?, ?, ?)",
                   {role_id, static_cast<int64_t>(sub_id), counter, value, at});
}

Result<std::optional<common::RankEntrant>> OperateStore::counter(int64_t role_id, int32_t sub_id,
                                                                 const std::string& counter) {
  std::optional<common::RankEntrant> out;
  // Descending order puts the run's row before the role's own at 0, which relies on run ids being
  // positive. For run 12, rows 12 and 0 yield row 12.
  auto st = each_row(db_->prepare("SELECT value, at FROM operate_counters WHERE role_id = ? AND counter = ?"
                                  " AND sub_id IN (?, 0) ORDER BY sub_id DESC LIMIT 1",
                                  {role_id, counter, static_cast<int64_t>(sub_id)}),
                     [&](const auto& s) { out = common::RankEntrant{role_id, s.column_int(0), s.column_int(1)}; });
  if (!st.ok()) return st.error();
  return out;
}

Result<std::vector<common::RankEntrant>> OperateStore::counters(int32_t sub_id, const std::string& counter) {
  std::map<int64_t, common::RankEntrant> by_role;
  // Ascending order matters here: row 0 enters the map first and the run's row then overwrites it.
  // Sorting the other way would let the role's own value win.
  auto st = each_row(db_->prepare("SELECT role_id, sub_id, value, at FROM operate_counters WHERE counter = ?"
                                  " AND sub_id IN (?, 0) ORDER BY sub_id",
                                  {counter, static_cast<int64_t>(sub_id)}),
                     [&](const auto& s) {
                       // The run's own value (read last) replaces the role's.
                       by_role[s.column_int(0)] = {s.column_int(0), s.column_int(2), s.column_int(3)};
                     });
  if (!st.ok()) return st.error();
  std::vector<common::RankEntrant> out;
  // The map hands the entrants over in ascending role id, not ranked.
  for (const auto& [id, e] : by_role) out.push_back(e);
  return out;
}

// A role without a row gets a default StoredCat with zero counts, not an error. Counts of an
// earlier day come back unchanged, so the caller compares `day` before using them.
Result<StoredCat> OperateStore::cat(int64_t role_id, int32_t sub_id) {
  StoredCat out;
  auto st = each_row(db_->prepare("SELECT day, free_used, paid_used, last_free_at FROM operate_cat"
                                  " WHERE role_id = ? AND sub_id = ?",
                                  {role_id, static_cast<int64_t>(sub_id)}),
                     [&](const auto& s) {
                       out = {s.column_text(0), static_cast<int32_t>(s.column_int(1)), s.column_int(2),
                              s.column_int(3)};
                     });
  if (!st.ok()) return st.error();
  return out;
}

// Replaces the whole row, so fields that did not change, such as last_free_at, must be carried
// over from cat().
Status OperateStore::put_cat(int64_t role_id, int32_t sub_id, const StoredCat& cat) {
  return db_->exec("INSERT OR REPLACE INTO operate_cat (role_id, sub_id, day, free_used, paid_used, last_free_at)"
                   " VALUES (?, ?, ?, ?, ?, ?)",
                   {role_id, static_cast<int64_t>(sub_id), cat.day, static_cast<int64_t>(cat.free_used), cat.paid_used,
                    cat.last_free_at});
}

Result<int64_t> OperateStore::purchases(int64_t role_id, int32_t sub_id, int32_t goods) {
  auto n = db_->query_int("SELECT count FROM operate_purchases WHERE role_id = ? AND sub_id = ? AND goods = ?",
                          {role_id, static_cast<int64_t>(sub_id), static_cast<int64_t>(goods)});
  if (!n.ok()) return n.error();
  return n->value_or(0);
}

Status OperateStore::add_purchase(int64_t role_id, int32_t sub_id, int32_t goods) {
  // The conflict clause needs a unique key on exactly these three columns. A first purchase stores
  // 1 and later ones add 1 to the same row, which keeps buyers() counting roles rather than
  // purchases.
  return db_->exec("INSERT INTO operate_purchases (role_id, sub_id, goods, count) VALUES (?, ?, ?, 1)"
                   " ON CONFLICT (role_id, sub_id, goods) DO UPDATE SET count = count + 1",
                   {role_id, static_cast<int64_t>(sub_id), static_cast<int64_t>(goods)});
}

// Top-ups of 100 at time 10 and 50 at time 20 give one entrant with 150 reached at 20. One made
// exactly at `end` is left out, so back-to-back runs never share a top-up.
Result<std::vector<common::RankEntrant>> OperateStore::topups(int64_t start, int64_t end) {
  std::vector<common::RankEntrant> out;
  auto st = each_row(db_->prepare("SELECT role_id, SUM(gold), MAX(at) FROM role_topups WHERE at >= ? AND at < ?"
                                  " GROUP BY role_id ORDER BY role_id",
                                  {start, end}),
                     [&](const auto& s) { out.push_back({s.column_int(0), s.column_int(1), s.column_int(2)}); });
  if (!st.ok()) return st.error();
  return out;
}

Result<bool> OperateStore::paid(int32_t sub_id) {
  auto n = db_->query_int("SELECT COUNT(*) FROM operate_paid WHERE sub_id = ?", {static_cast<int64_t>(sub_id)});
  if (!n.ok()) return n.error();
  return n->value_or(0) > 0;
}

// Has to be committed together with the credits, as paid() judges by this row alone.
Status OperateStore::mark_paid(int32_t sub_id, int64_t at) {
  return db_->exec("INSERT INTO operate_paid (sub_id, at) VALUES (?, ?)", {static_cast<int64_t>(sub_id), at});
}

}  // namespace court::localservice
