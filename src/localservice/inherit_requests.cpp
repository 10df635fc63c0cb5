// Inherit codes in the local service: issuing a pair (the code sealed with the
// feature's own key, since the current-code popup shows it again), showing the valid
// pair, and redeeming one on another device with a lock against guessing.
#include <sodium.h>

#include "base/random.h"
#include "localservice/local_game_service.h"
#include "modules/inherit_code/inherit_rules.h"

namespace court::localservice {

using service::Answer;
using service::Reason;
namespace rules = modules::inherit_code;

namespace {

// inherit_codes.state
constexpr int64_t kValid = 0;
// Set by an accepted redeem, together with the digest of the device that made it.
constexpr int64_t kUsed = 1;
// Set when the account issues a newer pair; the old row stays, so its ID remains taken.
constexpr int64_t kReplaced = 2;

// Accepts exactly 64 lowercase hex digits, the text form of 32 bytes. Uppercase is refused, not
// folded.
bool secret_form(const std::string& s) {
  if (s.size() != 64) return false;
  for (char c : s) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// The loop variable is unsigned so that bytes from 128 up give an index of 0 to 15 after the
// shift; a signed char could give a negative one. Byte 79 becomes "4f".
std::string to_hex(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned char b : bytes) {
    out.push_back(kHex[b >> 4]);
    out.push_back(kHex[b & 15]);
  }
  return out;
}

// The inverse of to_hex(): "4f" gives 4 * 16 + 15 = 79. An odd length or a character outside 0-9
// and a-f gives nullopt, while empty input gives an empty string.
std::optional<std::string> from_hex(std::string_view hex) {
  if (hex.size() % 2) return std::nullopt;
  std::string out;
  for (size_t i = 0; i < hex.size(); i += 2) {
    int v = 0;
    for (char c : hex.substr(i, 2)) {
      int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
      if (d < 0) return std::nullopt;
      v = v * 16 + d;
    }
    out.push_back(static_cast<char>(v));
  }
  return out;
}

// Nonce and box, as hex.
std::string seal(const platform::TicketKey& key, const std::string& code) {
  // A nonce must not repeat under one key, so each sealing draws a new one. It is stored in front
  // of the box because opening needs the same nonce; sealing one code twice therefore gives
  // different texts.
  std::string nonce(crypto_secretbox_NONCEBYTES, '\0');
  randombytes_buf(nonce.data(), nonce.size());
  std::string box(code.size() + crypto_secretbox_MACBYTES, '\0');
  crypto_secretbox_easy(reinterpret_cast<unsigned char*>(box.data()),
                        reinterpret_cast<const unsigned char*>(code.data()), code.size(),
                        reinterpret_cast<const unsigned char*>(nonce.data()),
                        reinterpret_cast<const unsigned char*>(key.bytes.data()));
  return to_hex(nonce + box);
}

// Undoes seal(): hex to bytes, the nonce split off the front, the rest opened with the key. Text
// that is malformed, too short, altered or sealed under another key gives nullopt, which the
// callers report as a service fault and not as a wrong code.
std::optional<std::string> open_sealed(const platform::TicketKey& key, std::string_view sealed) {
  auto raw = from_hex(sealed);
  // This length check has to come before the split: a shorter input would make substr throw, or
  // make the size subtraction below wrap around to a huge number.
  if (!raw || raw->size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) return std::nullopt;
  const std::string nonce = raw->substr(0, crypto_secretbox_NONCEBYTES);
  const std::string box = raw->substr(crypto_secretbox_NONCEBYTES);
  std::string code(box.size() - crypto_secretbox_MACBYTES, '\0');
  if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(code.data()),
                                 reinterpret_cast<const unsigned char*>(box.data()), box.size(),
                                 reinterpret_cast<const unsigned char*>(nonce.data()),
                                 reinterpret_cast<const unsigned char*>(key.bytes.data())) != 0) {
    return std::nullopt;
  }
  return code;
}

// A row of inherit_codes in the column order one_pair() selects; the brace initialisation there
// goes by position, so the fields and the SELECT list must change together.
struct PairRow {
  int64_t id = 0;
  int64_t account_id = 0;
  std::string inherit_id;
  std::string sealed;
  int64_t state = kValid;
  std::string redeemed_by;
};

// `where` is joined into the statement as text, so callers pass a fixed clause with one
// placeholder and put the value in `key`. Only the first matching row is read, and no match is an
// empty optional.
Result<std::optional<PairRow>> one_pair(SqliteDb& db, std::string_view where, SqlValue key) {
  auto stmt = db.prepare(
      "SELECT id, account_id, inherit_id, sealed_code, state, redeemed_by FROM inherit_codes " + std::string(where),
      {key});
  if (!stmt.ok()) return stmt.error();
  auto row = stmt->step();
  if (!row.ok()) return row.error();
  if (!*row) return std::optional<PairRow>();
  return std::optional<PairRow>(PairRow{stmt->column_int(0), stmt->column_int(1), stmt->column_text(2),
                                        stmt->column_text(3), stmt->column_int(4), stmt->column_text(5)});
}

// Until when the ID is locked (0: not locked): an hour from the refusal that made five
// within an hour. Tries while locked are not counted.
Result<int64_t> locked_until(SqliteDb& db, const std::string& inherit_id) {
  // max() over no rows is NULL, so an ID without refusals leaves here as not locked.
  auto last = db.query_int("SELECT max(at) FROM inherit_refusals WHERE inherit_id = ?", {inherit_id});
  if (!last.ok()) return last.error();
  if (!last->has_value()) return int64_t{0};
  // The window is counted back from the last refusal, not from now, so a lock keeps its full
  // length while older refusals age. With a window and a lock of 3600 seconds and a limit of five,
  // refusals at 1000, 1100, 1200, 1300 and 1400 lock the ID until 5000.
  auto in_window = db.query_int("SELECT count(*) FROM inherit_refusals WHERE inherit_id = ? AND at > ?",
                                {inherit_id, **last - rules::kLockWindowSeconds});
  if (!in_window.ok()) return in_window.error();
  return in_window->value_or(0) >= rules::kLockRefusals ? **last + rules::kLockSeconds : int64_t{0};
}

}  // namespace

void LocalGameService::issue_inherit_code(const service::SessionRequest& request,
                                          service::Callback<service::InheritPair> done) {
  answer(do_issue_inherit_code(request), std::move(done));
}
void LocalGameService::current_inherit_code(const service::SessionRequest& request,
                                            service::Callback<service::CurrentInheritCode> done) {
  answer(do_current_inherit_code(request), std::move(done));
}
void LocalGameService::redeem_inherit_code(const service::RedeemInheritCodeRequest& request,
                                           service::Callback<service::RedeemInheritReply> done) {
  answer(do_redeem_inherit_code(request), std::move(done));
}

// Draws an unused ID and a random code, retires the account's valid pair and stores the new one in
// one transaction. The readable code goes back only after the commit.
Answer<service::InheritPair> LocalGameService::do_issue_inherit_code(const service::SessionRequest& request) {
  auto account = session_account(request.session);
  if (!account.ok()) return account.reason();
  if (!inherit_key_ || sodium_init() < 0) return Reason::service_fault;
  SqliteDb& db = *store_->db();
  SecureRandom random;
  SqlTransaction tx(db);
  if (!tx.started().ok()) return Reason::service_fault;
  service::InheritPair pair;
  // Redraws until the ID is free and gives up after 100 tries. The query has no state filter, so
  // used and replaced IDs count as taken too, and a lookup by ID alone stays unambiguous. The
  // offset keeps IDs at ten digits: a draw of 0 gives 1000000000.
  for (int attempt = 0; pair.inherit_id.empty(); ++attempt) {
    if (attempt == 100) return Reason::service_fault;
    std::string id = std::to_string(1000000000 + random.below(9000000000));
    auto taken = db.query_int("SELECT id FROM inherit_codes WHERE inherit_id = ?", {id});
    if (!taken.ok()) return Reason::service_fault;
    if (!taken->has_value()) pair.inherit_id = id;
  }
  for (size_t i = 0; i < rules::kCodeChars; ++i) pair.code.push_back(rules::kCodeAlphabet[random.below(rules::kCodeAlphabet.size())]);
  const int64_t id = account.value().id;
  // Retiring the old pair comes before the insert; the other way round, the update would match the
  // new row as well. It leaves the account one valid pair, which do_current_inherit_code() relies
  // on when it reads a single row.
  auto st = db.exec("UPDATE inherit_codes SET state = ? WHERE account_id = ? AND state = ?", {kReplaced, id, kValid});
  if (st.ok()) {
    st = db.exec("INSERT INTO inherit_codes (account_id, inherit_id, sealed_code, issued) VALUES (?, ?, ?, ?)",
                 {id, pair.inherit_id, seal(*inherit_key_, pair.code), scheduler_.clock().unix_seconds()});
  }
  if (!st.ok() || !tx.commit().ok()) return Reason::service_fault;
  return pair;
}

Answer<service::CurrentInheritCode> LocalGameService::do_current_inherit_code(const service::SessionRequest& request) {
  auto account = session_account(request.session);
  if (!account.ok()) return account.reason();
  if (!inherit_key_ || sodium_init() < 0) return Reason::service_fault;
  auto row = one_pair(*store_->db(), "WHERE account_id = ? AND state = 0", account.value().id);
  if (!row.ok()) return Reason::service_fault;
  service::CurrentInheritCode out;
  // Having no valid pair is a normal answer with `pair` left unset, not a refusal.
  if (!row->has_value()) return out;
  auto code = open_sealed(*inherit_key_, (*row)->sealed);
  if (!code) return Reason::service_fault;
  out.pair = service::InheritPair{(*row)->inherit_id, *code};
  return out;
}

Answer<service::RedeemInheritReply> LocalGameService::do_redeem_inherit_code(
    const service::RedeemInheritCodeRequest& request) {
  if (!store_) return Reason::service_fault;
  if (!secret_form(request.new_device_secret)) return Reason::unknown_device;
  if (!inherit_key_ || sodium_init() < 0) return Reason::service_fault;
  // The ID is trimmed before any query, so refusals are counted and looked up under one spelling.
  const std::string inherit_id = rules::trim_typed(request.inherit_id);
  const std::string code = rules::normalise_code(request.code);
  const std::string digest = secret_digest(request.new_device_secret);
  const int64_t now = scheduler_.clock().unix_seconds();
  SqliteDb& db = *store_->db();
  SqlTransaction tx(db);
  if (!tx.started().ok()) return Reason::service_fault;

  auto locked = locked_until(db, inherit_id);
  if (!locked.ok()) return Reason::service_fault;
  // Checked before the code is looked at, so during a lock even the right code is refused. The try
  // leaves no row, so it does not lengthen the lock.
  if (now < *locked) return Reason::inherit_locked;
  auto row = one_pair(db, "WHERE inherit_id = ?", inherit_id);
  if (!row.ok()) return Reason::service_fault;
  bool right = false;
  if (row->has_value()) {
    auto stored = open_sealed(*inherit_key_, (*row)->sealed);
    if (!stored) return Reason::service_fault;
    right = rules::equal_in_constant_time(*stored, code);
  }
  // Null for an unknown ID as well as for a wrong code, so both get the same answer below. It
  // points into `row`, which has to stay alive as long as it is used.
  const PairRow* pair = right ? &**row : nullptr;
  // A repeat of an accepted redeem (the device did not hear the answer) with the same
  // fresh secret: the same account again.
  if (pair && pair->state == kUsed && pair->redeemed_by == digest) {
    auto target = store_->account_by_id(pair->account_id);
    if (!target.ok() || !target->has_value()) return Reason::service_fault;
    return service::RedeemInheritReply{(*target)->name};
  }
  // The session is checked after the repeat: an accepted redeem ended it.
  auto account = session_account(request.session);
  if (!account.ok()) return account.reason();
  // A right code whose pair is used or replaced counts as a refusal like a wrong one.
  if (!pair || pair->state != kValid) {
    // The refusal is committed before returning, unlike the other early exits; left uncommitted,
    // it would not count towards the lock.
    if (!db.exec("INSERT INTO inherit_refusals (inherit_id, at) VALUES (?, ?)", {inherit_id, now}).ok() ||
        !tx.commit().ok()) {
      return Reason::service_fault;
    }
    return Reason::bad_inherit_code;
  }
  if (pair->account_id == account.value().id) return Reason::own_inherit_code;
  auto target = store_->account_by_id(pair->account_id);
  if (!target.ok() || !target->has_value()) return Reason::service_fault;

  // The data moves: the pair is used up, every other way into the pair's account and
  // the device's former quick account ends, and the fresh secret reaches the account.
  const int64_t to = pair->account_id;
  const int64_t from = account.value().id;
  // Storing the digest with the used state is what lets a repeated request be recognised above.
  auto st = db.exec("UPDATE inherit_codes SET state = ?, redeemed_by = ? WHERE id = ?", {kUsed, digest, pair->id});
  // Also clears any row the fresh digest already has, so it ends up tied to one account. This must
  // precede the insert below, or the new row would be deleted too.
  if (st.ok()) st = db.exec("DELETE FROM devices WHERE account_id = ? OR digest = ?", {to, digest});
  // Only a quick account loses its devices; any other account keeps them and just has its sessions
  // ended.
  if (st.ok() && account.value().quick) st = db.exec("DELETE FROM devices WHERE account_id = ?", {from});
  // With the pair's account 7 and the device's account 12, the sessions of both go, including the
  // one this request came with.
  if (st.ok()) st = db.exec("DELETE FROM sessions WHERE account_id IN (?, ?)", {to, from});
  if (st.ok()) st = db.exec("INSERT INTO devices (digest, account_id) VALUES (?, ?)", {digest, to});
  if (!st.ok() || !tx.commit().ok()) return Reason::service_fault;
  return service::RedeemInheritReply{(*target)->name};
}

}  // namespace court::localservice
