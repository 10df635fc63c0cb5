// The account platform's stand-in over its SQLite file.
#include "platform/kesta_platform.h"

#include "base/random.h"
#include "platform/kesta_rules.h"

namespace court::platform {

namespace {

// Letters and digits a player cannot misread (no 0/O, 1/l/I).
constexpr std::string_view kGuestAlphabet = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";

// Tells whether a text has the form of a token: 64 characters, each a digit or a small letter from
// a to f. do_guest and do_auto ask this before they hash or look up anything, so a text of another
// form is answered as unknown_token without a query.
bool token_form(const std::string& s) {
  if (s.size() != 64) return false;
  for (char c : s) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// Draws each character independently, so repeats can occur. The alphabet must not be empty, as
// each index is drawn below its size.
std::string random_from(Random& random, std::string_view alphabet, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += alphabet[random.below(alphabet.size())];
  return out;
}

}  // namespace

// A constructor cannot return an error, so the first failure is kept in open_error_ and db_ stays
// empty. The requests test db_ before they use it and answer platform_fault without it. The key is
// loaded before the database is opened, so a set db_ means that key_ is set too; sign_in relies on
// this when it reads the key without a test.
KestaPlatform::KestaPlatform(engine::Scheduler& scheduler, KestaSettings settings)
    : scheduler_(scheduler), settings_(std::move(settings)) {
  auto key = load_or_make_ticket_key(settings_.ticket_key_path);
  if (!key.ok()) {
    open_error_ = key.error();
    return;
  }
  key_ = std::move(key).value();
  // This comes before the open, as SQLite would otherwise create a missing file itself, with its
  // own default permissions.
  if (auto st = create_owner_only(settings_.database_path); !st.ok()) {
    open_error_ = st.error();
    return;
  }
  auto db = SqliteDb::open(settings_.database_path, 200);
  if (!db.ok()) {
    open_error_ = db.error();
    return;
  }
  db_ = std::move(db).value();
  if (auto st = migrate(); !st.ok()) {
    // The path goes in front so that the message names the file. Dropping db_ keeps the requests
    // away from a database whose tables may be incomplete.
    open_error_ = Error(settings_.database_path + ": " + st.error().message);
    db_.reset();
  }
}

Status KestaPlatform::migrate() {
  // Runs at every start. IF NOT EXISTS leaves a table that is already there as it is, so a column
  // added to these texts would not reach an existing file. The one transaction makes the tables
  // appear together at the commit.
  SqlTransaction tx(*db_);
  if (!tx.started().ok()) return tx.started();
  for (std::string_view sql : {
           // kind: name (registered), guest, facebook. password_hash is empty for facebook.
           std::string_view("CREATE TABLE IF NOT EXISTS accounts (id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE,"
                            " kind TEXT NOT NULL, password_hash TEXT NOT NULL, facebook_id TEXT UNIQUE)"),
           std::string_view("CREATE TABLE IF NOT EXISTS tokens (digest TEXT PRIMARY KEY,"
                            " account_id INTEGER NOT NULL REFERENCES accounts(id))"),
           std::string_view("CREATE TABLE IF NOT EXISTS guest_devices (digest TEXT PRIMARY KEY,"
                            " account_id INTEGER NOT NULL REFERENCES accounts(id))"),
           std::string_view("CREATE TABLE IF NOT EXISTS recoveries (id INTEGER PRIMARY KEY, name TEXT NOT NULL,"
                            " at INTEGER NOT NULL)"),
       }) {
    if (auto st = db_->exec(sql); !st.ok()) return st;
  }
  return tx.commit();
}

void KestaPlatform::register_account(const std::string& name, const std::string& password,
                                     PlatformCallback<Done> done) {
  // The work is finished within this call, and answer() gets the ready result along with the
  // callback. The name and password therefore need not outlive the call. The other requests follow
  // the same pattern.
  answer(do_register(name, password), std::move(done));
}
void KestaPlatform::log_in(const std::string& name, const std::string& password,
                           PlatformCallback<PlatformLogin> done) {
  answer(do_log_in(name, password), std::move(done));
}
void KestaPlatform::guest_login(const std::string& device_token, PlatformCallback<PlatformLogin> done) {
  answer(do_guest(device_token), std::move(done));
}
void KestaPlatform::facebook_login(PlatformCallback<PlatformLogin> done) { answer(do_facebook(), std::move(done)); }
void KestaPlatform::auto_login(const std::string& token, PlatformCallback<PlatformLogin> done) {
  answer(do_auto(token), std::move(done));
}

void KestaPlatform::revoke_token(const std::string& token, PlatformCallback<Done> done) {
  // Starts as success and changes only when the database is missing or the statement fails. A
  // DELETE that matches no row still succeeds, which is why an unknown token is answered with
  // Done. The token is hashed first because the table holds digests.
  PlatformAnswer<Done> a = Done{};
  if (!db_) {
    a = PlatformFailure::platform_fault;
  } else if (!db_->exec("DELETE FROM tokens WHERE digest = ?", {secret_digest(token)}).ok()) {
    a = PlatformFailure::platform_fault;
  }
  answer(std::move(a), std::move(done));
}

void KestaPlatform::recover_password(const std::string& name, PlatformCallback<Done> done) {
  // The name is stored as given, without looking for an account, so known and unknown names get
  // the same answer. Each request adds a row of its own, even for a name already recorded.
  PlatformAnswer<Done> a = Done{};
  if (!db_ || !db_->exec("INSERT INTO recoveries (name, at) VALUES (?, ?)",
                         {name, scheduler_.clock().unix_seconds()})
                   .ok()) {
    a = PlatformFailure::platform_fault;
  }
  answer(std::move(a), std::move(done));
}

PlatformAnswer<Done> KestaPlatform::do_register(const std::string& name, const std::string& password) {
  // The form is tested before the database, so a badly formed name or password gets its own
  // refusal even when the database could not be opened.
  if (auto bad = check_kesta_name(name)) return *bad;
  if (auto bad = check_kesta_password(password)) return *bad;
  if (!db_) return PlatformFailure::platform_fault;
  // This first look spares the work of hashing a password for a name that is already taken.
  auto taken = db_->query_int("SELECT id FROM accounts WHERE name = ?", {name});
  if (!taken.ok()) return PlatformFailure::platform_fault;
  if (taken->has_value()) return PlatformFailure::name_taken;
  // Hashing is slow by design, so it is done before the transaction begins and does not lengthen
  // it.
  auto hash = hash_password(password, settings_.hash_cost);
  if (!hash) return PlatformFailure::platform_fault;
  SqlTransaction tx(*db_);
  if (!tx.started().ok()) return PlatformFailure::platform_fault;
  // The name may have been taken since the first look, while the password was hashed. Asking again
  // inside the transaction answers that with name_taken; without it the UNIQUE rule would fail the
  // INSERT, and the player would get platform_fault.
  auto again = db_->query_int("SELECT id FROM accounts WHERE name = ?", {name});
  if (!again.ok()) return PlatformFailure::platform_fault;
  if (again->has_value()) return PlatformFailure::name_taken;
  if (!db_->exec("INSERT INTO accounts (name, kind, password_hash) VALUES (?, 'name', ?)", {name, *hash}).ok()) {
    return PlatformFailure::platform_fault;
  }
  if (!tx.commit().ok()) return PlatformFailure::platform_fault;
  return Done{};
}

PlatformAnswer<PlatformLogin> KestaPlatform::do_log_in(const std::string& name, const std::string& password) {
  // Badly formed entries cannot name an account: the same refusal as a wrong password.
  if (check_kesta_name(name)) return PlatformFailure::wrong_credentials;
  if (!db_) return PlatformFailure::platform_fault;
  // Facebook accounts are left out because they have no password: their password_hash is stored
  // empty.
  auto stmt = db_->prepare("SELECT id, password_hash FROM accounts WHERE name = ? AND kind <> 'facebook'", {name});
  if (!stmt.ok()) return PlatformFailure::platform_fault;
  auto row = stmt->step();
  if (!row.ok()) return PlatformFailure::platform_fault;
  // One refusal for an unknown name and a wrong password.
  if (!*row) return PlatformFailure::wrong_credentials;
  const int64_t id = stmt->column_int(0);
  if (!verify_password(stmt->column_text(1), password)) return PlatformFailure::wrong_credentials;
  return sign_in(id, name);
}

PlatformAnswer<PlatformLogin> KestaPlatform::do_guest(const std::string& device_token) {
  if (!token_form(device_token)) return PlatformFailure::unknown_token;
  if (!db_) return PlatformFailure::platform_fault;
  // Only this digest goes into guest_devices, so a device is found again by hashing the token it
  // sends.
  const std::string digest = secret_digest(device_token);
  SecureRandom random;
  // Both branches below need a new password, so it is drawn and hashed here, before the
  // transaction and before it is known whether the device has an account.
  const std::string password = random_from(random, kGuestAlphabet, kGuestPasswordLength);
  auto hash = hash_password(password, settings_.hash_cost);
  if (!hash) return PlatformFailure::platform_fault;
  SqlTransaction tx(*db_);
  if (!tx.started().ok()) return PlatformFailure::platform_fault;
  auto known = db_->query_int("SELECT account_id FROM guest_devices WHERE digest = ?", {digest});
  if (!known.ok()) return PlatformFailure::platform_fault;
  int64_t id = 0;
  std::string name;
  if (known->has_value()) {
    // The same device asks again (its first answer was lost): the same account, with
    // a new password, since the first one was never kept and may never have been seen.
    id = **known;
    auto stmt = db_->prepare("SELECT name FROM accounts WHERE id = ?", {id});
    if (!stmt.ok()) return PlatformFailure::platform_fault;
    auto row = stmt->step();
    if (!row.ok() || !*row) return PlatformFailure::platform_fault;
    name = stmt->column_text(0);
    if (!db_->exec("UPDATE accounts SET password_hash = ? WHERE id = ?", {*hash, id}).ok()) {
      return PlatformFailure::platform_fault;
    }
  } else {
    // Tries up to eight names and stops at the first free one. A name still empty after the loop
    // means that all eight were taken.
    for (int attempt = 0; attempt < 8 && name.empty(); ++attempt) {
      std::string candidate = "guest" + random_from(random, "0123456789", 10);
      auto taken = db_->query_int("SELECT id FROM accounts WHERE name = ?", {candidate});
      if (!taken.ok()) return PlatformFailure::platform_fault;
      if (!taken->has_value()) name = candidate;
    }
    if (name.empty()) return PlatformFailure::platform_fault;
    if (!db_->exec("INSERT INTO accounts (name, kind, password_hash) VALUES (?, 'guest', ?)", {name, *hash}).ok()) {
      return PlatformFailure::platform_fault;
    }
    // Must be read before the next INSERT, which adds a row of its own and would change the last
    // id.
    id = db_->last_insert_id();
    if (!db_->exec("INSERT INTO guest_devices (digest, account_id) VALUES (?, ?)", {digest, id}).ok()) {
      return PlatformFailure::platform_fault;
    }
  }
  // The commit comes before sign_in, whose token row is not part of this transaction. If sign_in
  // fails, the account and its device row remain, and a repeated request finds them through the
  // digest.
  if (!tx.commit().ok()) return PlatformFailure::platform_fault;
  // The device's own token is passed on to serve as its automatic-login token too, so a repeated
  // request does not leave a second token behind.
  auto login = sign_in(id, name, device_token);
  if (!login.ok()) return login;
  // value() gives a const reference, so a copy is made to add the credentials. The password leaves
  // in readable form only here; the database has just its hash.
  PlatformLogin out = login.value();
  out.guest_name = name;
  out.guest_password = password;
  return out;
}

PlatformAnswer<PlatformLogin> KestaPlatform::do_facebook() {
  if (!db_) return PlatformFailure::platform_fault;
  if (settings_.facebook_identity.empty()) return PlatformFailure::no_facebook;
  const std::string& fb = settings_.facebook_identity;
  auto known = db_->prepare("SELECT id, name FROM accounts WHERE facebook_id = ?", {fb});
  if (!known.ok()) return PlatformFailure::platform_fault;
  auto row = known->step();
  if (!row.ok()) return PlatformFailure::platform_fault;
  // A known identity ends here with a plain login, so nothing is inserted for it and its stored
  // name is kept.
  if (*row) return sign_in(known->column_int(0), known->column_text(1));
  // Made on first use, named after its row so that no typed name can collide.
  SqlTransaction tx(*db_);
  if (!tx.started().ok()) return PlatformFailure::platform_fault;
  // The id is picked before the INSERT because the name contains it: if the highest id is 41, the
  // new account is 42 and is named "fb42#". An empty table has no maximum, which coalesce turns
  // into 0, so the first id is 1.
  auto next = db_->query_int("SELECT coalesce(max(id), 0) + 1 FROM accounts");
  if (!next.ok()) return PlatformFailure::platform_fault;
  const int64_t id = next->value_or(1);
  const std::string name = "fb" + std::to_string(id) + "#";
  if (!db_->exec("INSERT INTO accounts (id, name, kind, password_hash, facebook_id) VALUES (?, ?, 'facebook', '', ?)",
                 {id, name, fb})
           .ok()) {
    return PlatformFailure::platform_fault;
  }
  if (!tx.commit().ok()) return PlatformFailure::platform_fault;
  return sign_in(id, name);
}

PlatformAnswer<PlatformLogin> KestaPlatform::do_auto(const std::string& token) {
  if (!db_) return PlatformFailure::platform_fault;
  if (!token_form(token)) return PlatformFailure::unknown_token;
  const std::string digest = secret_digest(token);
  auto stmt = db_->prepare("SELECT a.id, a.name FROM tokens t JOIN accounts a ON a.id = t.account_id WHERE t.digest = ?",
                           {digest});
  if (!stmt.ok()) return PlatformFailure::platform_fault;
  auto row = stmt->step();
  if (!row.ok()) return PlatformFailure::platform_fault;
  if (!*row) return PlatformFailure::unknown_token;
  // The id and name are copied out while the row is current; they are still needed once the
  // token's row is deleted.
  const int64_t id = stmt->column_int(0);
  const std::string name = stmt->column_text(1);
  // A token serves one login: the next one gets its own.
  if (!db_->exec("DELETE FROM tokens WHERE digest = ?", {digest}).ok()) return PlatformFailure::platform_fault;
  // The account gets a new token here, so the device must replace the one it sent with the one in
  // the answer.
  return sign_in(id, name);
}

// The shared last step of the password, guest, Facebook and automatic logins. The caller has
// already established who the account is; nothing is checked here. It needs both db_ and key_, so
// callers must have tested db_ first.
PlatformAnswer<PlatformLogin> KestaPlatform::sign_in(int64_t id, const std::string& name,
                                                     const std::string& keep_token) {
  PlatformLogin login;
  login.account = {id, name, issue_ticket(*key_, id, scheduler_.clock().unix_seconds())};
  // An empty keep_token asks for a fresh token; do_guest is the caller that passes one to keep.
  login.auto_token = keep_token.empty() ? new_secret() : keep_token;
  // A guest that asks again brings the same token and so the same digest. A plain INSERT would
  // then break the primary key, while REPLACE writes the row anew. The token itself goes back only
  // in the answer.
  if (!db_->exec("INSERT OR REPLACE INTO tokens (digest, account_id) VALUES (?, ?)",
                 {secret_digest(login.auto_token), id})
           .ok()) {
    return PlatformFailure::platform_fault;
  }
  return login;
}

}  // namespace court::platform
