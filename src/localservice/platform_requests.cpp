// Platform login and log-out of the local service.
#include "localservice/local_game_service.h"

namespace court::localservice {

using service::Accepted;
using service::Answer;
using service::LoginReply;
using service::Reason;

void LocalGameService::platform_login(const service::PlatformLoginRequest& request,
                                      service::Callback<LoginReply> done) {
  answer(do_platform_login(request), std::move(done));
}

void LocalGameService::log_out(const service::SessionRequest& request, service::Callback<Accepted> done) {
  answer(do_log_out(request), std::move(done));
}

SecurityStore* LocalGameService::security() {
  if (!store_ || !store_->db()) {
    security_.reset();
    return nullptr;
  }
  if (!security_) security_.emplace(*store_->db());
  return &*security_;
}

Answer<LoginReply> LocalGameService::do_platform_login(const service::PlatformLoginRequest& request) {
  SecurityStore* sec = security();
  if (!sec || !ticket_key_) return Reason::service_fault;
  const int64_t now = scheduler_.clock().unix_seconds();
  // Only a ticket signed with the shared key, not expired and not seen before logs in:
  // a bare platform id, a copy of a used ticket or a forged one gets the same refusal.
  platform::TicketCheck check = platform::verify_ticket(*ticket_key_, request.ticket, now);
  if (!check.ok) return Reason::bad_ticket;
  auto fresh = sec->use_nonce(check.claims.nonce, check.claims.expires, now);
  if (!fresh.ok()) return Reason::service_fault;
  if (!*fresh) return Reason::bad_ticket;
  auto id = sec->linked_account(check.claims.account_id);
  if (!id.ok()) return Reason::service_fault;
  auto account = store_->account_by_id(*id);
  if (!account.ok() || !account->has_value()) return Reason::service_fault;
  return open_session(**account);
}

Answer<Accepted> LocalGameService::do_log_out(const service::SessionRequest& request) {
  auto account = session_account(request.session);
  if (!account.ok()) return account.reason();
  if (!security()->end_session(secret_digest(request.session)).ok()) return Reason::service_fault;
  return Accepted{};
}

}  // namespace court::localservice
