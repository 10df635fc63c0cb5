// What the buff handlers (buff_*.cpp) and the hero totals share: the role's active
// buffs in the service's file, and the buffs' stages of the attribute totals.
#pragma once

#include <cstdint>
#include <vector>

#include "base/result.h"
#include "localservice/hero_service.h"
#include "modules/buff/buff_rules.h"
#include "platform/sqlite_db.h"
#include "service/game_service.h"

namespace court::localservice {

// role_buffs: the role's buffs in order of application. No transactions: a caller
// wraps its changes in one.
class BuffStore {
 public:
  explicit BuffStore(platform::SqliteDb& db) : db_(&db) {}
  // Every stored buff of the role, ended ones included, in order of application.
  Result<std::vector<modules::buff::ActiveBuff>> all(int64_t role_id);
  // The buffs active at `now`.
  Result<std::vector<modules::buff::ActiveBuff>> active(int64_t role_id, int64_t now);
  // Replaces the role's stored buffs with `buffs` (in their order).
  Status put(int64_t role_id, const std::vector<modules::buff::ActiveBuff>& buffs);
  // The roles holding a buff whose expiry is at or before `now`, and the earliest
  // expiry after it over every role.
  Result<std::vector<int64_t>> roles_due(int64_t now);
  Result<std::optional<int64_t>> next_expiry();

 private:
  platform::SqliteDb* db_;
};

// The buffs' stage for a hero: the changes of `partner_attr` of the active buffs.
AttrMap buffed_hero(const HeroSourceInput& in, AttrMap values);
// The buffs' stage for the role itself: the changes of `attr`.
AttrMap buffed_role(const HeroRules& rules, const RoleHeroSide& role, AttrMap values);

// What the client gets of a role's active buffs for its sex.
service::BuffsState buffs_state(const modules::buff::BuffData& data, const std::vector<modules::buff::ActiveBuff>& active,
                                int sex);

}  // namespace court::localservice
