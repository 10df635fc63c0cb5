// Zone-board and role requests of the local service: groups, zones of a group, recent
// zones, entry into a zone and role creation.
#include "localservice/local_game_service.h"
#include "modules/role/role_rules.h"

namespace court::localservice {

using service::Answer;
using service::EnterZoneReply;
using service::Reason;
using service::RoleInfo;
using service::ZoneGroup;
using service::ZoneRecord;

namespace {

// Whether a zone in `state` lets an account in: nobody during maintenance, and into a
// full zone only an account that has a role there already.
std::optional<Reason> admission(int state, bool has_role) {
  // Maintenance is tested before the role, so having a role there does not help. A state other
  // than these two lets everyone in.
  if (state == kZoneMaintenance) return Reason::zone_maintenance;
  if (state == kZoneFull && !has_role) return Reason::zone_full;
  return std::nullopt;
}

}  // namespace

RoleStore* LocalGameService::roles() {
  // The RoleStore keeps a pointer to the database, so it is dropped as soon as the store or its
  // database is gone. Callers take nullptr as a service fault and fetch the pointer again for each
  // request instead of keeping it.
  if (!store_ || !store_->db()) {
    roles_.reset();
    return nullptr;
  }
  if (!roles_) roles_.emplace(*store_->db());
  return &*roles_;
}

void LocalGameService::zone_groups(const service::SessionRequest& request,
                                   service::Callback<std::vector<ZoneGroup>> done) {
  answer(do_zone_groups(request), std::move(done));
}

void LocalGameService::zones_of_group(const service::ZonesOfGroupRequest& request,
                                      service::Callback<std::vector<ZoneRecord>> done) {
  answer(do_zones_of_group(request), std::move(done));
}

void LocalGameService::recent_zones(const service::SessionRequest& request,
                                    service::Callback<std::vector<ZoneRecord>> done) {
  answer(do_recent_zones(request), std::move(done));
}

void LocalGameService::enter_zone(const service::EnterZoneRequest& request,
                                  service::Callback<EnterZoneReply> done) {
  answer(do_enter_zone(request), std::move(done));
}

void LocalGameService::create_role(const service::CreateRoleRequest& request, service::Callback<RoleInfo> done) {
  answer(do_create_role(request), std::move(done));
}

Answer<std::vector<ZoneGroup>> LocalGameService::do_zone_groups(const service::SessionRequest& request) {
  auto account = session_account(request.session);
  if (!account.ok()) return account.reason();
  auto groups = store_->zone_groups();
  if (!groups.ok()) return Reason::service_fault;
  return std::move(groups).value();
}

Answer<std::vector<ZoneRecord>> LocalGameService::do_zones_of_group(const service::ZonesOfGroupRequest& request) {
  auto account = session_account(request.session);
  if (!account.ok()) return account.reason();
  auto zones = store_->zones();
  if (!zones.ok()) return Reason::service_fault;
  std::vector<ZoneRecord> out;
  for (ZoneRecord& z : *zones) {
    // The zones keep the order the store gave them. A group that does not exist gives an empty
    // list, not a refusal.
    if (z.group_id == request.group_id) out.push_back(std::move(z));
  }
  return out;
}

Answer<std::vector<ZoneRecord>> LocalGameService::do_recent_zones(const service::SessionRequest& request) {
  auto account = session_account(request.session);
  if (!account.ok()) return account.reason();
  RoleStore* rs = roles();
  if (!rs) return Reason::service_fault;
  // The ids come with the latest visit first, and the loop below keeps that order.
  auto ids = rs->recent_zone_ids(account.value().id, kRecentZonesMax);
  if (!ids.ok()) return Reason::service_fault;
  std::vector<ZoneRecord> out;
  for (int64_t id : *ids) {
    auto zone = store_->zone(id);
    if (!zone.ok()) return Reason::service_fault;
    // A visit can name a zone the store no longer has. It is skipped, so the list may be shorter
    // than kRecentZonesMax even when the account has entered more zones.
    if (zone->has_value()) out.push_back(**zone);
  }
  return out;
}

Answer<EnterZoneReply> LocalGameService::do_enter_zone(const service::EnterZoneRequest& request) {
  auto account = session_account(request.session);
  if (!account.ok()) return account.reason();
  auto zone = store_->zone(request.zone_id);
  if (!zone.ok()) return Reason::service_fault;
  if (!zone->has_value()) return Reason::unknown_zone;
  RoleStore* rs = roles();
  if (!rs) return Reason::service_fault;
  // The role is read before admission because a full zone still takes an account that has one
  // there.
  auto role = rs->role(account.value().id, request.zone_id);
  if (!role.ok()) return Reason::service_fault;
  if (auto refused = admission((*zone)->state, role->has_value())) return *refused;
  // The visit is recorded only after admission, so a refused entry changes neither the recent
  // zones nor the last zone. This record is also what do_create_role later asks for through
  // has_entered.
  if (!rs->record_entry(account.value().id, request.zone_id).ok()) return Reason::service_fault;
  EnterZoneReply reply{**zone, std::move(role).value()};
  // An account without a role in the zone still enters: the reply then carries no role, and both
  // the reward and the task step are passed over.
  if (reply.role && !credit_real_name_reward(account.value().id, reply.role->id).ok()) return Reason::service_fault;
  on_role_entered(reply);
  if (reply.role) tasks_role_entered(*reply.role);
  return reply;
}

Answer<RoleInfo> LocalGameService::do_create_role(const service::CreateRoleRequest& request) {
  auto account = session_account(request.session);
  if (!account.ok()) return account.reason();
  // Career, sex and name are checked before any role or zone is read, so a malformed choice gets
  // its own reason whatever zone was asked for.
  if (auto bad = modules::role::check_role_choice(request.career, request.sex)) return *bad;
  if (auto bad = modules::role::check_role_name(request.name)) return *bad;
  RoleStore* rs = roles();
  if (!rs) return Reason::service_fault;
  // A role is made only in a zone the account has entered (and so knows to exist),
  // and only while the zone would admit a new player.
  auto entered = rs->has_entered(account.value().id, request.zone_id);
  if (!entered.ok()) return Reason::service_fault;
  if (!*entered) return Reason::unknown_zone;
  auto zone = store_->zone(request.zone_id);
  if (!zone.ok()) return Reason::service_fault;
  if (!zone->has_value()) return Reason::unknown_zone;
  // The zone's state is read again here because it may have changed since the entry. With has_role
  // false a full zone refuses, and as this comes before insert_role, an account that already has a
  // role there hears zone_full, not role_exists.
  if (auto refused = admission((*zone)->state, false)) return *refused;
  RoleInfo made;
  auto inserted = rs->insert_role(account.value().id, request.zone_id, request.career, request.sex, request.name, made);
  if (!inserted.ok()) return Reason::service_fault;
  // insert_role looks for both clashes inside its own transaction, so this answer holds for the
  // moment of the insert. Only `created` goes on, and only then is `made` filled for use.
  switch (*inserted) {
    case RoleStore::Insert::name_taken: return Reason::role_name_taken;
    case RoleStore::Insert::role_exists: return Reason::role_exists;
    case RoleStore::Insert::created: break;
  }
  // The role is already committed here, and the reward needs the id it was given.
  if (!credit_real_name_reward(account.value().id, made.id).ok()) return Reason::service_fault;
  entered_levels_[made.id] = made.level;  // a new role is played at once: it hears the day's notices
  send_running_prompts(made);
  tasks_role_entered(made);
  return made;
}

}  // namespace court::localservice
