// Arenas and the board-game ladder: its `service` steps. `service rival NAME POWER`
// makes a rival in the entered role's zone, so one run meets other players.
#include "localservice/arena_operator.h"

#include <cstdint>

#include "localservice/activity_store.h"
#include "localservice/arena_service.h"
#include "localservice/local_game_service.h"
#include "localservice/role_store.h"
#include "modules/role/role_rules.h"

namespace court::localservice {

// Attribute 13 has ratio 1 in combat power, so the rival's power is POWER exactly.
constexpr int kRivalAttr = 13;

Result<int64_t> LocalGameService::operator_add_rival(int64_t zone_id, const std::string& name, int64_t power) {
  if (!store_) return store_error_ ? *store_error_ : Error("database: the store is closed");
  if (power < 0 || power > INT32_MAX) return Error("a rival's power takes 0-" + std::to_string(INT32_MAX));
  if (modules::role::check_role_name(name)) return Error("the rival's name breaks the role-name rules");
  if (!arena_rules()) return Error("the arena tables do not read");
  // The days ended before the rival came pay the standing without it.
  if (auto st = settle_arenas(); !st.ok()) return st.error();
  auto zone = store_->zone(zone_id);
  if (!zone.ok()) return zone.error();
  if (!zone->has_value()) return Error("no zone with id " + std::to_string(zone_id));
  // An account no one can log in to: no password, a name no typed or quick name takes.
  auto account = store_->insert_account("对手@" + std::to_string(zone_id) + "@" + name, "");
  if (!account.ok()) return account.error();
  if (!account->has_value()) return Error("a rival named " + name + " is in the zone already");
  SqliteDb& db = *store_->db();
  service::RoleInfo made;
  auto inserted = roles()->insert_role((*account)->id, zone_id, 1, 0, name, made);
  if (!inserted.ok()) return inserted.error();
  if (*inserted != RoleStore::Insert::created) return Error("the zone has a role named " + name + " already");
  ArenaStore as(db);
  SqlTransaction tx(db);
  if (!tx.started().ok()) return tx.started().error();
  if (auto st = ActivityStore(db).set_attributes(made.id, {{kRivalAttr, power}}); !st.ok()) return st.error();
  for (auto ladder : {service::ArenaLadder::zone, service::ArenaLadder::cross}) {
    if (auto r = as.join(ladder_key(ladder), ladder_scope(ladder, zone_id), made.id); !r.ok()) return r.error();
  }
  if (auto st = join_tier(db, made.id, zone_id, arena_day()); !st.ok()) return st.error();
  if (auto st = tx.commit(); !st.ok()) return st.error();
  return made.id;
}

Result<int64_t> LocalGameService::operator_role_zone(int64_t role_id) {
  if (!store_) return store_error_ ? *store_error_ : Error("database: the store is closed");
  auto zone = store_->db()->query_int("SELECT zone_id FROM roles WHERE id = ?", {role_id});
  if (!zone.ok()) return zone.error();
  if (!zone->has_value()) return Error("no role with id " + std::to_string(role_id));
  return **zone;
}

namespace {

bool fits_rival(const std::vector<std::string>& w) {
  return w.size() == 2 && !w[0].empty() && whole_word(w, 1, INT32_MAX);
}

Result<std::string> do_rival(LocalGameService& s, int64_t role_id, const std::vector<std::string>& w) {
  auto zone = s.operator_role_zone(role_id);
  if (!zone.ok()) return zone.error();
  auto made = s.operator_add_rival(*zone, w[0], word_number(w, 1));
  if (!made.ok()) return made.error();
  return w[0] + " role " + std::to_string(*made) + " power " + w[1];
}

}  // namespace

std::vector<OperatorForm> arena_operator_forms() {
  return {{"rival", "service rival takes a role name and a combat power (0 or more)", fits_rival, do_rival}};
}

}  // namespace court::localservice
