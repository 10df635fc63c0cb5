// Account requests of the local service: quick login, account login, registration.
#include "localservice/local_game_service.h"
#include "modules/account/account_rules.h"

namespace court::localservice {

using service::Answer;
using service::LoginReply;
using service::Reason;

namespace {

// A device secret as issued: 64 lower-case hex digits.
bool secret_form(const std::string& s) {
  if (s.size() != 64) return false;
  for (char c : s) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

}  // namespace

void LocalGameService::quick_login(const service::QuickLoginRequest& request, service::Callback<LoginReply> done) {
  answer(do_quick_login(request), std::move(done));
}

void LocalGameService::account_login(const service::AccountLoginRequest& request,
                                     service::Callback<LoginReply> done) {
  answer(do_account_login(request), std::move(done));
}

void LocalGameService::register_account(const service::RegisterRequest& request,
                                        service::Callback<LoginReply> done) {
  answer(do_register(request), std::move(done));
}

// Idempotent: the device made its secret and kept it before asking, so a repeated
// request (after a lost answer or a kill) reaches the account the first one made.
Answer<LoginReply> LocalGameService::do_quick_login(const service::QuickLoginRequest& request) {
  if (!store_) return Reason::service_fault;
  if (!secret_form(request.device_secret)) return Reason::unknown_device;
  const std::string digest = secret_digest(request.device_secret);
  auto account = store_->account_by_device(digest);
  if (!account.ok()) return Reason::service_fault;
  if (account->has_value()) return open_session(**account);
  auto made = store_->insert_quick_account(digest);
  if (made.ok()) return open_session(*made);
  // Another client on the same file made it in the meantime: the digest is unique.
  auto again = store_->account_by_device(digest);
  if (!again.ok() || !again->has_value()) return Reason::service_fault;
  return open_session(**again);
}

Answer<LoginReply> LocalGameService::do_account_login(const service::AccountLoginRequest& request) {
  if (auto bad = modules::account::check_account(request.name, request.password)) return *bad;
  if (!store_) return Reason::service_fault;
  auto account = store_->account_by_name(request.name);
  if (!account.ok()) return Reason::service_fault;
  // One answer for an unknown name and a wrong password: a refusal tells nobody
  // which names exist.
  if (!account->has_value() || (*account)->quick) return Reason::wrong_credentials;
  if (!verify_password((*account)->password_hash, request.password)) return Reason::wrong_credentials;
  return open_session(**account);
}

Answer<LoginReply> LocalGameService::do_register(const service::RegisterRequest& request) {
  if (auto bad = modules::account::check_account(request.name, request.password)) return *bad;
  if (!store_) return Reason::service_fault;
  // Refuse a taken name before paying for a hash; the insert checks again.
  auto existing = store_->account_by_name(request.name);
  if (!existing.ok()) return Reason::service_fault;
  if (existing->has_value()) return Reason::name_taken;
  auto hash = hash_password(request.password, settings_.hash_cost);
  if (!hash) return Reason::service_fault;
  auto account = store_->insert_account(request.name, *hash);
  if (!account.ok()) return Reason::service_fault;
  if (!account->has_value()) return Reason::name_taken;
  return open_session(**account);
}

}  // namespace court::localservice
