// SQLite tables of account security and platform links.
#include "localservice/security_store.h"

namespace court::localservice {

using platform::SqlTransaction;

// Keeps bound contacts, verification codes, recoveries, ticket nonces and platform links in SQLite
// through one borrowed connection, and hands failures back as error results. A code's life starts
// in insert_code, is read by live_code, gathers wrong tries in count_wrong_try and ends when
// set_password or bind marks it spent alongside the change it authorised. Changes spanning several
// statements sit in a SqlTransaction and return early on failure, so commit is reached only when
// all of them succeeded. Comparing digests and judging expiry is left to the caller.
Result<Bindings> SecurityStore::bindings(int64_t account_id) {
  auto stmt = db_->prepare("SELECT phone, email FROM account_security WHERE account_id = ?", {account_id});
  if (!stmt.ok()) return stmt.error();
  auto row = stmt->step();
  if (!row.ok()) return row.error();
  // An account that never bound anything has no row, and reads the same as one whose columns are
  // both empty.
  if (!*row) return Bindings{};
  return Bindings{stmt->column_text(0), stmt->column_text(1)};
}

Result<std::optional<int64_t>> SecurityStore::last_sent_to(std::string_view destination) {
  // An aggregate without GROUP BY yields one NULL row even when nothing matches; HAVING removes
  // it, so a destination never used gives no row at all.
  return db_->query_int("SELECT max(sent) FROM codes WHERE destination = ? HAVING count(*) > 0", {destination});
}

Status SecurityStore::insert_code(int64_t account_id, std::string_view purpose, std::string_view destination,
                                  std::string_view digest, int64_t sent, int64_t expires) {
  SqlTransaction tx(*db_);
  if (!tx.started().ok()) return tx.started();
  // Older codes are voided before the insert, since afterwards this update would spend the new
  // code too.
  if (auto st = db_->exec("UPDATE codes SET spent = 1 WHERE account_id = ? AND purpose = ?", {account_id, purpose});
      !st.ok()) {
    return st;
  }
  auto st = db_->exec(
      "INSERT INTO codes (account_id, purpose, destination, digest, sent, expires) VALUES (?, ?, ?, ?, ?, ?)",
      {account_id, purpose, destination, digest, sent, expires});
  if (!st.ok()) return st;
  return tx.commit();
}

// Expired codes are returned as well, with their expiry and tries, so the caller has to compare
// expires with its own clock.
Result<std::optional<CodeRow>> SecurityStore::live_code(int64_t account_id, std::string_view purpose) {
  auto stmt = db_->prepare(
      "SELECT id, destination, digest, expires, tries FROM codes WHERE account_id = ? AND purpose = ? AND spent = 0"
      " ORDER BY id DESC LIMIT 1",
      {account_id, purpose});
  if (!stmt.ok()) return stmt.error();
  auto row = stmt->step();
  if (!row.ok()) return row.error();
  if (!*row) return std::optional<CodeRow>();
  return std::optional<CodeRow>(CodeRow{stmt->column_int(0), stmt->column_text(1), stmt->column_text(2),
                                        stmt->column_int(3), static_cast<int>(stmt->column_int(4))});
}

Status SecurityStore::count_wrong_try(int64_t code_id, int max_tries) {
  // Both expressions read the row's old tries, hence the repeated + 1. With max_tries 5, a code at
  // 4 goes to 5 and is spent; one at 3 goes to 4 and stays live.
  return db_->exec("UPDATE codes SET tries = tries + 1, spent = (tries + 1 >= ?) WHERE id = ?",
                   {static_cast<int64_t>(max_tries), code_id});
}

Status SecurityStore::set_password(int64_t account_id, std::string_view password_hash,
                                   std::optional<int64_t> spend_code, std::optional<std::string_view> keep_session) {
  SqlTransaction tx(*db_);
  if (!tx.started().ok()) return tx.started();
  if (auto st = db_->exec("UPDATE accounts SET password_hash = ? WHERE id = ?", {password_hash, account_id}); !st.ok()) {
    return st;
  }
  if (spend_code) {
    if (auto st = db_->exec("UPDATE codes SET spent = 1 WHERE id = ?", {*spend_code}); !st.ok()) return st;
  }
  Status ended = keep_session
                     ? db_->exec("DELETE FROM sessions WHERE account_id = ? AND token <> ?", {account_id, *keep_session})
                     : db_->exec("DELETE FROM sessions WHERE account_id = ?", {account_id});
  if (!ended.ok()) return ended;
  return tx.commit();
}

Status SecurityStore::bind(int64_t account_id, BindingKind kind, std::string_view value, int64_t spend_code) {
  SqlTransaction tx(*db_);
  if (!tx.started().ok()) return tx.started();
  // The upsert names one column only: binding a phone leaves an existing e-mail alone, and a new
  // row takes the empty default for it.
  const char* sql = kind == BindingKind::phone
                        ? "INSERT INTO account_security (account_id, phone) VALUES (?, ?)"
                          " ON CONFLICT (account_id) DO UPDATE SET phone = excluded.phone"
                        : "INSERT INTO account_security (account_id, email) VALUES (?, ?)"
                          " ON CONFLICT (account_id) DO UPDATE SET email = excluded.email";
  if (auto st = db_->exec(sql, {account_id, value}); !st.ok()) return st;
  if (auto st = db_->exec("UPDATE codes SET spent = 1 WHERE id = ?", {spend_code}); !st.ok()) return st;
  return tx.commit();
}

Status SecurityStore::record_recovery(int64_t account_id, int64_t at) {
  return db_->exec("INSERT INTO password_recoveries (account_id, at) VALUES (?, ?)", {account_id, at});
}

Status SecurityStore::end_session(std::string_view token_digest) {
  return db_->exec("DELETE FROM sessions WHERE token = ?", {token_digest});
}

Result<bool> SecurityStore::use_nonce(std::string_view nonce, int64_t expires, int64_t now) {
  SqlTransaction tx(*db_);
  if (!tx.started().ok()) return tx.started().error();
  // A nonce is remembered only until its expiry: with now at 100, a row expiring at 100 goes and
  // one at 101 stays.
  if (auto st = db_->exec("DELETE FROM ticket_nonces WHERE expires <= ?", {now}); !st.ok()) return st.error();
  auto seen = db_->query_int("SELECT 1 FROM ticket_nonces WHERE nonce = ?", {nonce});
  if (!seen.ok()) return seen.error();
  // A repeat leaves before the insert and the commit.
  if (seen->has_value()) return false;
  if (auto st = db_->exec("INSERT INTO ticket_nonces (nonce, expires) VALUES (?, ?)", {nonce, expires}); !st.ok()) {
    return st.error();
  }
  if (auto st = tx.commit(); !st.ok()) return st.error();
  return true;
}

Result<int64_t> SecurityStore::linked_account(int64_t platform_id) {
  SqlTransaction tx(*db_);
  if (!tx.started().ok()) return tx.started().error();
  auto known = db_->query_int("SELECT account_id FROM platform_links WHERE platform_id = ?", {platform_id});
  if (!known.ok()) return known.error();
  // The outer dereference opens the Result, the inner one the optional.
  if (known->has_value()) return **known;
  // Named after the platform id, in characters no typed name may hold.
  const std::string name = "平台" + std::to_string(platform_id);
  if (auto st = db_->exec("INSERT INTO accounts (name, password_hash, quick) VALUES (?, '', 0)", {name}); !st.ok()) {
    return st.error();
  }
  // Read before the next insert, which would replace it: platform_id is that table's integer
  // primary key, so the last id would become the platform id.
  const int64_t id = db_->last_insert_id();
  if (auto st = db_->exec("INSERT INTO platform_links (platform_id, account_id) VALUES (?, ?)", {platform_id, id});
      !st.ok()) {
    return st.error();
  }
  if (auto st = tx.commit(); !st.ok()) return st.error();
  return id;
}

}  // namespace court::localservice
