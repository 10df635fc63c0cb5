// The world channel's rows.
#include "localservice/chat_store.h"

namespace court::localservice {

Result<int64_t> ChatStore::add(int64_t role_id, std::string_view sender, std::string_view text, int64_t voice_ms,
                               int64_t unix_seconds) {
  auto st = db_->exec("INSERT INTO world_chat (role_id, sender, text, voice_ms, at) VALUES (?, ?, ?, ?, ?)",
                      {role_id, sender, text, voice_ms, unix_seconds});
  if (!st.ok()) return st.error();
  // Read straight after the insert on the same connection; another insert in between would change
  // the answer.
  return db_->last_insert_id();
}

Result<std::vector<service::WorldChatLine>> ChatStore::since(int64_t after, int64_t limit) {
  // The id order matters: poll_chat moves its last-seen id forward line by line, so a line out of
  // order could be told twice or skipped.
  auto stmt = db_->prepare("SELECT id, sender, text, voice_ms, at FROM world_chat WHERE id > ? ORDER BY id LIMIT ?",
                           {after, limit});
  if (!stmt.ok()) return stmt.error();
  std::vector<service::WorldChatLine> out;
  while (true) {
    auto row = stmt->step();
    if (!row.ok()) return row.error();
    // An empty step is the normal end of the rows. A failed step returns the error instead, and
    // the lines read so far are dropped.
    if (!*row) return out;
    out.push_back({stmt->column_int(0), stmt->column_text(1), stmt->column_text(2), stmt->column_int(3),
                   stmt->column_int(4)});
  }
}

Result<int64_t> ChatStore::newest_id() {
  // max(id) over an empty table is NULL; coalesce turns it into the 0 that since() accepts as
  // "from the beginning".
  auto n = db_->query_int("SELECT coalesce(max(id), 0) FROM world_chat");
  if (!n.ok()) return n.error();
  return n->value_or(0);
}

}  // namespace court::localservice
