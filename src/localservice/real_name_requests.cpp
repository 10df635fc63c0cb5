// Real-name verification in the local service. It checks the form of the name and
// the number and keeps only the verified mark and the birth date: the name and the
// number are never written, logged or answered back.
#include <cstdio>

#include "localservice/activity_store.h"
#include "localservice/local_game_service.h"
#include "modules/health_game/identity_rules.h"

namespace court::localservice {

using service::Answer;
using service::Reason;
namespace rules = modules::health_game;

namespace {

// Reads the text form stored in birth_date: "2008-03-15" gives 2008, 3, 15, while "2008-03" fills
// only two numbers and gives nothing. The copy to std::string is needed because sscanf wants a
// terminated string, which a string_view does not promise.
std::optional<rules::Date> parse_date(std::string_view text) {
  int y = 0, m = 0, d = 0;
  if (std::sscanf(std::string(text).c_str(), "%d-%d-%d", &y, &m, &d) != 3) return std::nullopt;
  return rules::Date{y, m, d};
}

}  // namespace

void LocalGameService::real_name_reward(const service::SessionRequest& request,
                                        service::Callback<service::RealNameReward> done) {
  answer(do_real_name_reward(request), std::move(done));
}

void LocalGameService::verify_real_name(const service::VerifyRealNameRequest& request,
                                        service::Callback<service::VerifyRealNameReply> done) {
  answer(do_verify_real_name(request), std::move(done));
}

// Needs only a valid session: the answer is the same fixed item and count whether or not the
// account is verified or already paid. The same constants are stored as the debt in
// do_verify_real_name.
Answer<service::RealNameReward> LocalGameService::do_real_name_reward(const service::SessionRequest& request) {
  auto account = session_account(request.session);
  if (!account.ok()) return account.reason();
  return service::RealNameReward{{rules::kRewardItemId, rules::kRewardCount}};
}

Result<bool> LocalGameService::account_under_18(int64_t account_id) {
  if (!store_) return Error("database: the store is closed");
  auto stmt = store_->db()->prepare("SELECT birth_date FROM real_names WHERE account_id = ?", {account_id});
  if (!stmt.ok()) return stmt.error();
  auto row = stmt->step();
  if (!row.ok()) return row.error();
  // No row means the account has no birth date on record, and that also answers false. A false
  // result is therefore not proof of an adult; a caller that needs this must check the verified
  // mark too.
  if (!*row) return false;
  auto birth = parse_date(stmt->column_text(0));
  if (!birth) return Error("database: real_names: a birth date out of form");
  const rules::Date today = rules::date_of(scheduler_.clock().unix_seconds(), settings_.utc_offset_minutes);
  return rules::under_18(*birth, today);
}

// Pays an account's owed reward to one role. Crediting the items and setting the credited mark
// share one transaction, so a failure between them cannot leave the reward paid but still owed.
// Once marked, later calls find no row and succeed without paying, whichever role they name.
Status LocalGameService::credit_real_name_reward(int64_t account_id, int64_t role_id) {
  if (!store_) return Error("database: the store is closed");
  SqliteDb& db = *store_->db();
  SqlTransaction tx(db);
  if (auto st = tx.started(); !st.ok()) return st;
  service::ItemCredit item;
  {
    // The inner block ends the statement's life before the writes and the commit, so the values
    // are copied into item first.
    auto stmt = db.prepare("SELECT item_id, count FROM real_name_rewards WHERE account_id = ? AND credited = 0",
                           {account_id});
    if (!stmt.ok()) return stmt.error();
    auto row = stmt->step();
    if (!row.ok()) return row.error();
    // Nothing owed, or already credited, is the ordinary case and counts as success.
    if (!*row) return Status::success();
    item = {static_cast<int>(stmt->column_int(0)), stmt->column_int(1)};
  }
  ActivityStore items(db);
  if (auto st = items.credit(role_id, {item}); !st.ok()) return st;
  if (auto st = db.exec("UPDATE real_name_rewards SET credited = 1 WHERE account_id = ?", {account_id}); !st.ok()) {
    return st;
  }
  return tx.commit();
}

// Refusals come in a fixed order: session, already verified, name, then number. All of them return
// before the transaction starts, so a refused request writes nothing.
Answer<service::VerifyRealNameReply> LocalGameService::do_verify_real_name(
    const service::VerifyRealNameRequest& request) {
  auto account = session_account(request.session);
  if (!account.ok()) return account.reason();
  if (account.value().verified) return Reason::already_verified;
  if (auto bad = rules::check_real_name(request.name)) return *bad;
  const int64_t now = scheduler_.clock().unix_seconds();
  // The service's own date: a date the client sent could make anyone an adult.
  const rules::Date today = rules::date_of(now, settings_.utc_offset_minutes);
  // Filled by check_identity_number from the number itself, and used only once that check has
  // passed.
  rules::Date birth;
  if (auto bad = rules::check_identity_number(request.number, today, &birth)) return *bad;

  SqliteDb& db = *store_->db();
  SqlTransaction tx(db);
  if (!tx.started().ok()) return Reason::service_fault;
  const int64_t id = account.value().id;
  const std::string born = rules::date_text(birth);
  // The date is stored as text because account_under_18 later parses it back with parse_date; a
  // change of format must be made on both sides.
  auto st = db.exec("INSERT INTO real_names (account_id, birth_date, verified_at) VALUES (?, ?, ?)", {id, born, now});
  if (st.ok()) st = db.exec("UPDATE accounts SET verified = 1 WHERE id = ?", {id});
  // Owed once per account; credited to a role's items when one enters.
  if (st.ok()) {
    // An account that already has a reward row keeps it unchanged, including its credited mark, so
    // the reward cannot become owed a second time.
    st = db.exec("INSERT OR IGNORE INTO real_name_rewards (account_id, item_id, count, owed_at) VALUES (?, ?, ?, ?)",
                 {id, int64_t{rules::kRewardItemId}, rules::kRewardCount, now});
  }
  // After a failed write the following ones are skipped and st keeps the failure, so the commit is
  // reached only when all three succeeded.
  if (!st.ok()) return Reason::service_fault;
  if (!tx.commit().ok()) return Reason::service_fault;
  // Uses the same `today` as the number's check, so a request that crosses midnight is judged by a
  // single date.
  return service::VerifyRealNameReply{rules::under_18(birth, today)};
}

}  // namespace court::localservice
