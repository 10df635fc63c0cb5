// The local service's roles and zone visits, in the service's SQLite database next
// to the accounts and zones (ServiceStore makes their tables). Every write runs in one
// transaction.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "common/role_state.h"
#include "platform/sqlite_db.h"
#include "service/game_service.h"

namespace court::localservice {

// The store's SQLite owner lives in the platform layer, shared with the account
// platform's stand-in.
using platform::SqlStatement;
using platform::SqlTransaction;
using platform::SqlValue;
using platform::SqliteDb;

// How many recent zones the zone board shows (one row of two entries).
inline constexpr int kRecentZonesMax = 2;

class RoleStore {
 public:
  // `db` must outlive the store and hold the schema of ServiceStore.
  explicit RoleStore(SqliteDb& db) : db_(&db) {}

  // Records the account's entry into the zone: its last zone and latest visit.
  Status record_entry(int64_t account_id, int64_t zone_id);
  // Ids of the zones the account entered, the latest first, at most `limit`.
  Result<std::vector<int64_t>> recent_zone_ids(int64_t account_id, int limit);
  Result<bool> has_entered(int64_t account_id, int64_t zone_id);

  Result<std::optional<service::RoleInfo>> role(int64_t account_id, int64_t zone_id);
  Result<std::optional<service::RoleInfo>> role_by_id(int64_t role_id);
  // Reads the role, lets `change` alter its level, guides, grade, gradeup, review
  // mode, VIP level, experience and worn items, and writes them back, in one
  // transaction (the experience kept within what the level holds). nullopt: no role
  // with that id.
  Result<std::optional<service::RoleInfo>> update_role(int64_t role_id,
                                                       const std::function<void(service::RoleInfo&)>& change);

  enum class Insert { created, name_taken, role_exists };
  // Inserts a new role at level 1 in the starting outfit of its sex; on `created`
  // fills `out`.
  Result<Insert> insert_role(int64_t account_id, int64_t zone_id, int career, int sex, std::string_view name,
                             service::RoleInfo& out);

 private:
  // The role's worn items, ascending part types (table role_worn).
  Result<std::vector<std::pair<int, int>>> worn(int64_t role_id);
  Status write_worn(int64_t role_id, const std::vector<std::pair<int, int>>& worn);
  Result<std::optional<service::RoleInfo>> one_role(std::string_view where_sql, std::initializer_list<SqlValue> key);
  SqliteDb* db_;
};

// The role as the client holds it, for the unlock rules and condition tokens the
// service checks again (level, guides, grade, its step-up, review mode, VIP level).
common::RoleState role_state_of(const service::RoleInfo& role);

}  // namespace court::localservice
