// Timed buffs of a role: the request that shows them, the operator's hook that puts
// one on, and the expiry timer that ends them on the scheduler clock.
#include <algorithm>

#include "localservice/buff_service.h"
#include "localservice/local_game_service.h"

namespace court::localservice {

using service::Answer;
using service::Reason;
namespace buff = modules::buff;

// Shows, applies and ends buffs, with the stored expiries as the one source of truth. Applying a
// buff and ending due ones both commit first, then send notices, then call arm_buff_timer, which
// sets a single timer for the earliest expiry in the file. When it fires, expire_due_buffs runs
// and arms the next one, so the chain goes on while buffs are stored.
void LocalGameService::buffs(const service::BuffsRequest& request, service::Callback<service::BuffsState> done) {
  answer(do_buffs(request), std::move(done));
}

Answer<service::BuffsState> LocalGameService::do_buffs(const service::BuffsRequest& request) {
  auto role = wardrobe_role(request.session, request.zone_id);
  if (!role.ok()) return role.reason();
  if (!hero_ || !store_) return Reason::service_fault;
  // The clock filters the list here, so a buff past its expiry is already left out even if the
  // timer has not yet removed it.
  auto active = BuffStore(*store_->db()).active(role.value().id, scheduler_.clock().unix_seconds());
  if (!active.ok()) return Reason::service_fault;
  return buffs_state(hero_->buffs, *active, role.value().sex);
}

Result<service::BuffsState> LocalGameService::operator_apply_buff(int64_t role_id, int32_t buff_id) {
  if (!store_) return store_error_ ? *store_error_ : Error("database: the store is closed");
  if (!hero_) return Error("the hero tables did not read");
  if (!hero_->buffs.buff(buff_id)) return Error("no buff " + std::to_string(buff_id) + " in buff_base");
  // What is due ends first, so its notice comes before the new buff's.
  expire_due_buffs();
  RoleStore* rs = roles();
  auto role = rs ? rs->role_by_id(role_id) : Result<std::optional<service::RoleInfo>>(Error("database: the store is closed"));
  if (!role.ok()) return role.error();
  if (!role->has_value()) return Error("no role with id " + std::to_string(role_id));
  const int64_t now = scheduler_.clock().unix_seconds();
  SqliteDb& db = *store_->db();
  BuffStore bs(db);
  SqlTransaction tx(db);
  if (auto st = tx.started(); !st.ok()) return st.error();
  auto active = bs.active(role_id, now);
  if (!active.ok()) return active.error();
  // The new buff is worked into the list in memory, and put then stores that list whole. As the
  // list came from active, rows that had ended are dropped by the same write.
  auto applied = buff::apply_buff(hero_->buffs, *active, buff_id, now);
  if (!applied.ok()) return applied.error();
  if (auto st = bs.put(role_id, *active); !st.ok()) return st.error();
  // Read before the commit, so that a failure here returns with the buff not yet committed.
  auto heroes = HeroStore(db).heroes(role_id);
  if (!heroes.ok()) return heroes.error();
  if (auto st = tx.commit(); !st.ok()) return st.error();
  // Notices wait for the commit, so the client is not told of a change that was not stored. The
  // replaced buffs are named before the one that took their place.
  for (int32_t id : applied->replaced) notices_.send(service::Notice{role_id, service::BuffReplaced{id, buff_id}});
  notices_.send(service::Notice{role_id, service::BuffApplied{buff_id, applied->buff.expiry}});
  std::vector<int32_t> ids;
  for (const auto& [id, h] : *heroes) ids.push_back(id);
  if (!ids.empty()) send_heroes_changed(role_id, std::move(ids));
  // The new buff may end sooner than the one the timer was set for.
  arm_buff_timer();
  return buffs_state(hero_->buffs, *active, (*role)->sex);
}

void LocalGameService::expire_due_buffs() {
  if (!store_ || !hero_) return;
  const int64_t now = scheduler_.clock().unix_seconds();
  SqliteDb& db = *store_->db();
  BuffStore bs(db);
  auto due = bs.roles_due(now);
  if (!due.ok()) return;
  for (int64_t role_id : *due) {
    // One transaction per role: if a later role fails, those already committed stay ended and
    // their notices are sent.
    SqlTransaction tx(db);
    if (!tx.started().ok()) return;
    // The full list is needed here, because active would hide the very buffs that are to be ended
    // and reported.
    auto all = bs.all(role_id);
    if (!all.ok()) return;
    const std::vector<int32_t> ended = buff::expire_buffs(*all, now);
    auto heroes = HeroStore(db).heroes(role_id);
    if (!heroes.ok() || !bs.put(role_id, *all).ok() || !tx.commit().ok()) return;
    for (int32_t id : ended) notices_.send(service::Notice{role_id, service::BuffEnded{id}});
    std::vector<int32_t> ids;
    for (const auto& [id, h] : *heroes) ids.push_back(id);
    if (!ids.empty() && !ended.empty()) send_heroes_changed(role_id, std::move(ids));
  }
  arm_buff_timer();
}

void LocalGameService::arm_buff_timer() {
  // At most one timer is pending, so the old one goes before the earliest expiry is looked up
  // again.
  if (buff_timer_) scheduler_.cancel(buff_timer_);
  buff_timer_ = 0;
  if (!store_) return;
  auto next = BuffStore(*store_->db()).next_expiry();
  if (!next.ok() || !*next) return;
  // From seconds to milliseconds: an expiry of 1000 at time 970 waits 30000 ms, and at time 1005
  // the negative difference becomes 0, so it runs without delay.
  const int64_t delay_ms = std::max<int64_t>(0, (**next - scheduler_.clock().unix_seconds()) * 1000);
  buff_timer_ = scheduler_.after(delay_ms, [this] {
    // This timer has fired, so its id is cleared before arm_buff_timer could try to cancel it.
    buff_timer_ = 0;
    expire_due_buffs();
  });
}

}  // namespace court::localservice
