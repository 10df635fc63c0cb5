// The fashion contest's tables in the service's file.
#include <string>

#include "localservice/contest_service.h"
#include "localservice/store_rows.h"

namespace court::localservice {

namespace {
constexpr size_t kBatch = 400;  // rows a batched INSERT writes at once
}  // namespace

// Reads a contest in two steps: its row in contest_runs first, then its election scores. The
// second query is not prepared when the first finds nothing, so the caller gets a whole contest,
// an empty optional or an error.
Result<std::optional<StoredContest>> ContestStore::contest(int64_t start) {
  auto stmt = db_->prepare("SELECT final_start, end_at, subject, best_rater, paid FROM contest_runs WHERE start = ?",
                           {start});
  if (!stmt.ok()) return stmt.error();
  auto row = stmt->step();
  if (!row.ok()) return row.error();
  // An unknown start is a normal answer, kept apart from a database error so that a caller can
  // create the contest.
  if (!*row) return std::optional<StoredContest>();
  StoredContest c;
  c.start = start;
  c.final_start = stmt->column_int(0);
  c.end = stmt->column_int(1);
  c.subject = static_cast<int32_t>(stmt->column_int(2));
  c.best_rater = static_cast<int32_t>(stmt->column_int(3));
  c.paid = stmt->column_int(4) != 0;
  auto scores = db_->prepare("SELECT rater_id, score FROM contest_rater_scores WHERE start = ? ORDER BY rater_id",
                             {start});
  auto st = each_row(std::move(scores), [&](const SqlStatement& s) {
    c.scores.emplace_back(static_cast<int32_t>(s.column_int(0)), s.column_int(1));
  });
  if (!st.ok()) return st.error();
  return std::optional<StoredContest>(std::move(c));
}

// The first write stores the whole contest and starts its order counter at 0. A later write for
// the same start changes `paid` alone: the window, subject, best rater and counter stay as they
// were, because entries already stored depend on them. The caller's `paid` replaces the stored
// value either way, so pass a freshly read contest.
Status ContestStore::put_contest(const StoredContest& c) {
  auto st = db_->exec(
      "INSERT INTO contest_runs (start, final_start, end_at, subject, best_rater, paid, seq) VALUES (?, ?, ?, ?, ?, ?, 0)"
      " ON CONFLICT (start) DO UPDATE SET paid = excluded.paid",
      {c.start, c.final_start, c.end, static_cast<int64_t>(c.subject), static_cast<int64_t>(c.best_rater),
       static_cast<int64_t>(c.paid)});
  if (!st.ok()) return st;
  for (const auto& [rater, score] : c.scores) {
    // OR IGNORE skips a score that collides with a stored row instead of failing, so putting the
    // contest again, for example to change `paid`, does not rewrite the election.
    st = db_->exec("INSERT OR IGNORE INTO contest_rater_scores (start, rater_id, score) VALUES (?, ?, ?)",
                   {c.start, static_cast<int64_t>(rater), score});
    if (!st.ok()) return st;
  }
  return Status::success();
}

// The end is inclusive: a contest with end_at 1000 is listed from now = 1000 on. One marked paid
// drops out, so a repeated call returns what is still owed.
Result<std::vector<int64_t>> ContestStore::unpaid_ended(int64_t now) {
  std::vector<int64_t> out;
  auto st =
      each_row(db_->prepare("SELECT start FROM contest_runs WHERE paid = 0 AND end_at <= ? ORDER BY start", {now}),
               [&](const SqlStatement& s) { out.push_back(s.column_int(0)); });
  if (!st.ok()) return st.error();
  return out;
}

// An unknown start matches no row, which SQLite does not treat as an error.
Status ContestStore::mark_paid(int64_t start) {
  return db_->exec("UPDATE contest_runs SET paid = 1 WHERE start = ?", {start});
}

// Adds one to the counter, then reads it back. Both statements belong in the caller's transaction:
// otherwise another writer could step in between them and two events could share a number. The
// first value after put_contest is 1; for an unknown contest the update matches nothing and the
// result is 0.
Result<int64_t> ContestStore::next_seq(int64_t start) {
  auto st = db_->exec("UPDATE contest_runs SET seq = seq + 1 WHERE start = ?", {start});
  if (!st.ok()) return st.error();
  auto v = db_->query_int("SELECT seq FROM contest_runs WHERE start = ?", {start});
  if (!v.ok()) return v.error();
  return v->value_or(0);
}

namespace {
// The text stops after its WHERE clause so that entry() can append a further condition and
// entries() an ordering. The start is therefore the first bound parameter in both.
constexpr std::string_view kEntryColumns =
    "SELECT role_id, rater_id, total, total_seq, answers, flowers, eggs, flower_buys, egg_buys, flowers_given,"
    " eggs_given, given_seq, votes, votes_seq, slogan FROM contest_entries WHERE start = ?";

// Reads by position, so the indexes 0 to 14 must follow the order of kEntryColumns. Nearly all the
// columns are integers, so a swapped pair would fill the wrong fields without an error.
StoredEntry read_entry(const SqlStatement& s) {
  StoredEntry e;
  e.role_id = s.column_int(0);
  e.rater_id = static_cast<int32_t>(s.column_int(1));
  e.total = s.column_int(2);
  e.total_seq = s.column_int(3);
  e.answers = static_cast<int>(s.column_int(4));
  e.flowers = s.column_int(5);
  e.eggs = s.column_int(6);
  e.flower_buys = static_cast<int>(s.column_int(7));
  e.egg_buys = static_cast<int>(s.column_int(8));
  e.flowers_given = s.column_int(9);
  e.eggs_given = s.column_int(10);
  e.given_seq = s.column_int(11);
  e.votes = s.column_int(12);
  e.votes_seq = s.column_int(13);
  e.slogan = s.column_text(14);
  return e;
}
}  // namespace

// A role that has not entered gives an empty optional, not an entry of zeros.
Result<std::optional<StoredEntry>> ContestStore::entry(int64_t start, int64_t role_id) {
  auto stmt = db_->prepare(std::string(kEntryColumns) + " AND role_id = ?", {start, role_id});
  if (!stmt.ok()) return stmt.error();
  auto r = stmt->step();
  if (!r.ok()) return r.error();
  if (!*r) return std::optional<StoredEntry>();
  return std::optional<StoredEntry>(read_entry(*stmt));
}

// The ordering by role id makes repeated reads come back in the same sequence. A contest without
// entrants gives an empty vector.
Result<std::vector<StoredEntry>> ContestStore::entries(int64_t start) {
  std::vector<StoredEntry> out;
  auto st = each_row(db_->prepare(std::string(kEntryColumns) + " ORDER BY role_id", {start}),
                     [&](const SqlStatement& s) { out.push_back(read_entry(s)); });
  if (!st.ok()) return st.error();
  return out;
}

// Writes the entry as a whole: on a conflict every column outside the key takes the value in `e`.
// To change one field, read the entry, change it and put it back within one transaction. A partly
// filled entry would reset the votes, purchases and slogan to their defaults.
Status ContestStore::put_entry(int64_t start, const StoredEntry& e) {
  return db_->exec(
      "INSERT INTO contest_entries (start, role_id, rater_id, total, total_seq, answers, flowers, eggs, flower_buys,"
      " egg_buys, flowers_given, eggs_given, given_seq, votes, votes_seq, slogan)"
      " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"
      " ON CONFLICT (start, role_id) DO UPDATE SET rater_id = excluded.rater_id, total = excluded.total,"
      " total_seq = excluded.total_seq, answers = excluded.answers, flowers = excluded.flowers,"
      " eggs = excluded.eggs, flower_buys = excluded.flower_buys, egg_buys = excluded.egg_buys,"
      " flowers_given = excluded.flowers_given, eggs_given = excluded.eggs_given, given_seq = excluded.given_seq,"
      " votes = excluded.votes, votes_seq = excluded.votes_seq, slogan = excluded.slogan",
      {start, e.role_id, static_cast<int64_t>(e.rater_id), e.total, e.total_seq, static_cast<int64_t>(e.answers),
       e.flowers, e.eggs, static_cast<int64_t>(e.flower_buys), static_cast<int64_t>(e.egg_buys), e.flowers_given,
       e.eggs_given, e.given_seq, e.votes, e.votes_seq, std::string_view(e.slogan)});
}

// Returned in idx order, whatever order they were written in; a role with no questions yet gets an
// empty vector.
Result<std::vector<StoredQuestion>> ContestStore::questions(int64_t start, int64_t role_id) {
  std::vector<StoredQuestion> out;
  auto st = each_row(
      db_->prepare(
          "SELECT idx, subject_id, drawn_at, answered, dress_score, time_score, bonus, total, stars, good, reward_type"
          " FROM contest_questions WHERE start = ? AND role_id = ? ORDER BY idx",
          {start, role_id}),
      [&](const SqlStatement& s) {
        StoredQuestion q;
        q.idx = static_cast<int>(s.column_int(0));
        q.subject_id = static_cast<int32_t>(s.column_int(1));
        q.drawn_at = s.column_int(2);
        q.answered = s.column_int(3) != 0;
        q.dress_score = s.column_int(4);
        q.time_score = s.column_int(5);
        q.bonus = s.column_int(6);
        q.total = s.column_int(7);
        q.stars = static_cast<int>(s.column_int(8));
        q.good = s.column_int(9) != 0;
        q.reward_type = static_cast<int>(s.column_int(10));
        out.push_back(q);
      });
  if (!st.ok()) return st.error();
  return out;
}

// Serves both the draw and the answer. On a conflict subject_id and drawn_at are left out of the
// update, so answering cannot change which subject was drawn or when, even if `q` carries other
// values.
Status ContestStore::put_question(int64_t start, int64_t role_id, const StoredQuestion& q) {
  return db_->exec(
      "INSERT INTO contest_questions (start, role_id, idx, subject_id, drawn_at, answered, dress_score, time_score,"
      " bonus, total, stars, good, reward_type) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"
      " ON CONFLICT (start, role_id, idx) DO UPDATE SET answered = excluded.answered,"
      " dress_score = excluded.dress_score, time_score = excluded.time_score, bonus = excluded.bonus,"
      " total = excluded.total, stars = excluded.stars, good = excluded.good, reward_type = excluded.reward_type",
      {start, role_id, static_cast<int64_t>(q.idx), static_cast<int64_t>(q.subject_id), q.drawn_at,
       static_cast<int64_t>(q.answered), q.dress_score, q.time_score, q.bonus, q.total, static_cast<int64_t>(q.stars),
       static_cast<int64_t>(q.good), static_cast<int64_t>(q.reward_type)});
}

// The batches below write only integers the service computed, as literals: nothing
// from outside reaches the statement text.
Status ContestStore::put_places(int64_t start, int type, const std::vector<std::pair<int64_t, int>>& role_places) {
  // 801 places go out as statements of 400, 400 and 1 rows. An empty list runs no statement, which
  // matters because a VALUES clause with no rows is a syntax error.
  for (size_t from = 0; from < role_places.size(); from += kBatch) {
    // OR REPLACE lets a place that collides with a stored one overwrite it, where a plain INSERT
    // would fail.
    std::string sql = "INSERT OR REPLACE INTO contest_places (start, type, role_id, place) VALUES ";
    for (size_t i = from; i < std::min(role_places.size(), from + kBatch); ++i) {
      if (i > from) sql += ',';
      sql += '(' + std::to_string(start) + ',' + std::to_string(type) + ',' + std::to_string(role_places[i].first) +
             ',' + std::to_string(role_places[i].second) + ')';
    }
    // Stops at the first failing batch. The batches before it have already run, so the caller's
    // transaction is what undoes them.
    if (auto st = db_->exec(sql); !st.ok()) return st;
  }
  return Status::success();
}

// Gives a row for each ranking type stored for the role, so an empty vector means that no places
// were written for it in this contest.
Result<std::vector<StoredPlace>> ContestStore::places(int64_t start, int64_t role_id) {
  std::vector<StoredPlace> out;
  auto st = each_row(
      db_->prepare("SELECT type, place FROM contest_places WHERE start = ? AND role_id = ? ORDER BY type",
                   {start, role_id}),
      [&](const SqlStatement& s) {
        out.push_back({static_cast<int>(s.column_int(0)), static_cast<int>(s.column_int(1))});
      });
  if (!st.ok()) return st.error();
  return out;
}

Status ContestStore::credit_many(const std::map<std::pair<int64_t, int32_t>, int64_t>& role_items) {
  // The rows are rendered to text first because the batches are cut by index, which a map does not
  // offer.
  std::vector<std::string> values;
  values.reserve(role_items.size());
  for (const auto& [key, count] : role_items) {
    values.push_back('(' + std::to_string(key.first) + ',' + std::to_string(key.second) + ',' +
                     std::to_string(count) + ')');
  }
  for (size_t from = 0; from < values.size(); from += kBatch) {
    std::string sql = "INSERT INTO role_items (role_id, item_id, count) VALUES ";
    for (size_t i = from; i < std::min(values.size(), from + kBatch); ++i) {
      if (i > from) sql += ',';
      sql += values[i];
    }
    // Adds to the balance rather than setting it: 30 held and 5 credited leave 35. Unlike
    // put_places, running this twice pays twice, so it must share a transaction with the record
    // that the payment was made. The map's keys are unique, so one role and item pair does not
    // appear in two rows.
    sql += " ON CONFLICT (role_id, item_id) DO UPDATE SET count = role_items.count + excluded.count";
    if (auto st = db_->exec(sql); !st.ok()) return st;
  }
  return Status::success();
}

Status ContestStore::add_message(int64_t start, int64_t to_role, int64_t from_role, const std::string& text,
                                 int64_t at) {
  // The id is left for the database to assign, and messages() sorts by it. The text is bound as a
  // parameter because it is free text, unlike the integers of the batched statements.
  return db_->exec("INSERT INTO contest_messages (start, to_role, from_role, text, at) VALUES (?, ?, ?, ?, ?)",
                   {start, to_role, from_role, std::string_view(text), at});
}

Result<std::vector<ContestStore::MessageRow>> ContestStore::messages(int64_t start, int64_t to_role) {
  std::vector<MessageRow> out;
  auto st = each_row(
      db_->prepare("SELECT id, from_role, text, at FROM contest_messages WHERE start = ? AND to_role = ? ORDER BY id",
                   {start, to_role}),
      [&](const SqlStatement& s) {
        // MessageRow declares `at` before `text` while the query selects them the other way round,
        // hence column 3 before column 2.
        out.push_back({s.column_int(0), s.column_int(1), s.column_int(3), s.column_text(2)});
      });
  if (!st.ok()) return st.error();
  return out;
}

}  // namespace court::localservice
