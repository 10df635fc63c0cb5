// Zone requests of the local service.
#include "localservice/local_game_service.h"

namespace court::localservice {

using service::Answer;
using service::Reason;
using service::ZoneRecord;

void LocalGameService::chosen_zone(const service::SessionRequest& request, service::Callback<ZoneRecord> done) {
  answer(do_chosen_zone(request), std::move(done));
}

// Answers the zone the account last used, and falls back to the newest one when none is recorded
// (0) or the recorded zone no longer exists. A failed read is a service fault and does not fall
// back; no_zone means the store has none.
Answer<ZoneRecord> LocalGameService::do_chosen_zone(const service::SessionRequest& request) {
  auto account = session_account(request.session);
  if (!account.ok()) return account.reason();
  if (account.value().last_zone != 0) {
    auto last = store_->zone(account.value().last_zone);
    if (!last.ok()) return Reason::service_fault;
    if (last->has_value()) return **last;
  }
  auto newest = store_->newest_zone();
  if (!newest.ok()) return Reason::service_fault;
  if (!newest->has_value()) return Reason::no_zone;
  return **newest;
}

}  // namespace court::localservice
