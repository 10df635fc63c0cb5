// The outbox file.
#include "platform/outbox.h"

#include <filesystem>

#include "platform/platform_ticket.h"

namespace court::platform {

// Keeps verification codes in a small SQLite table and hands back those still live for a
// destination. Sending clears out expired rows as it goes, while reading filters by the caller's
// time and deletes nothing, so both sides must use the same unix-second clock.
Result<std::unique_ptr<Outbox>> Outbox::open(const std::string& path) {
  // The file has to exist with its narrow permissions before SQLite opens it, as SQLite would
  // otherwise create it with its default ones.
  if (auto st = create_owner_only(path); !st.ok()) return st.error();
  auto db = SqliteDb::open(path, 200);
  if (!db.ok()) return db.error();
  auto st = (*db)->exec(
      "CREATE TABLE IF NOT EXISTS messages (id INTEGER PRIMARY KEY, destination TEXT NOT NULL,"
      " purpose TEXT NOT NULL, code TEXT NOT NULL, sent INTEGER NOT NULL, expires INTEGER NOT NULL)");
  if (!st.ok()) return Error(path + ": " + st.error().message);
  return std::unique_ptr<Outbox>(new Outbox(std::move(db).value()));
}

Status Outbox::send(const OutboxMessage& m) {
  SqlTransaction tx(*db_);
  // The message's own send time serves as the clock for the clean-up. Sending at 1000 removes a
  // row that expires at 1000 and keeps one that expires at 1001, the same boundary messages()
  // uses.
  if (!tx.started().ok()) return tx.started();
  // Entries are kept until they expire, no longer.
  if (auto st = db_->exec("DELETE FROM messages WHERE expires <= ?", {m.sent}); !st.ok()) return st;
  auto st = db_->exec("INSERT INTO messages (destination, purpose, code, sent, expires) VALUES (?, ?, ?, ?, ?)",
                      {m.destination, m.purpose, m.code, m.sent, m.expires});
  if (!st.ok()) return st;
  return tx.commit();
}

Result<std::vector<OutboxMessage>> Outbox::messages(std::string_view destination, int64_t now) {
  // Times are whole seconds, so two codes may share one; the higher id then puts the later insert
  // first.
  auto stmt = db_->prepare(
      "SELECT destination, purpose, code, sent, expires FROM messages WHERE destination = ? AND expires > ?"
      " ORDER BY sent DESC, id DESC",
      {destination, now});
  if (!stmt.ok()) return stmt.error();
  std::vector<OutboxMessage> out;
  while (true) {
    auto row = stmt->step();
    if (!row.ok()) return row.error();
    if (!*row) return out;
    out.push_back({stmt->column_text(0), stmt->column_text(1), stmt->column_text(2), stmt->column_int(3),
                   stmt->column_int(4)});
  }
}

Result<std::optional<std::string>> Outbox::newest_code(std::string_view destination, int64_t now) {
  auto all = messages(destination, now);
  if (!all.ok()) return all.error();
  // Having no live message is a success with an empty value, distinct from a database error.
  if (all->empty()) return std::optional<std::string>();
  return std::optional<std::string>(all->front().code);
}

std::string outbox_path_for(const std::string& service_file) {
  // "data/service.db" gives "data/outbox.sqlite"; a bare file name gives just "outbox.sqlite".
  return (std::filesystem::path(service_file).parent_path() / Outbox::kFileName).string();
}

}  // namespace court::platform
