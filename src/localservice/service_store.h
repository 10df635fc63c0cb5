// The local service's SQLite store: accounts, quick-login devices, sessions, zones
// and zone groups, and the schema of the whole file. It holds no rules; every write
// runs in one transaction.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "platform/sqlite_db.h"
#include "service/game_service.h"

namespace court::localservice {

using platform::SqlStatement;
using platform::SqlTransaction;
using platform::SqlValue;
using platform::SqliteDb;

// Zone states of this service (ZoneRecord::state), drawn as login_zone_status_<n>.
inline constexpr int kZoneSmooth = 1;
inline constexpr int kZoneBusy = 2;
inline constexpr int kZoneFull = 3;         // admits only accounts with a role there
inline constexpr int kZoneMaintenance = 4;  // admits nobody

struct AccountRow {
  int64_t id = 0;
  std::string name;
  std::string password_hash;  // empty for a quick account
  bool quick = false;
  bool verified = false;      // passed real-name verification
  int64_t last_zone = 0;      // 0: never entered a zone
};

class ServiceStore {
 public:
  // Opens the database file and brings its schema up to date: the schema is a list of
  // numbered steps (the first creates the tables and seeds the zones), user_version
  // records the last step run, and opening runs the missing steps in order, each in
  // its own transaction with its version bump. A file of a later schema is refused.
  static Result<std::unique_ptr<ServiceStore>> open(const std::string& path, int busy_timeout_ms);
  // The number of schema steps this build knows: the user_version of a file it opened.
  static int schema_version();

  Result<std::optional<AccountRow>> account_by_name(std::string_view name);
  Result<std::optional<AccountRow>> account_by_id(int64_t id);
  // nullopt: the name is taken.
  Result<std::optional<AccountRow>> insert_account(std::string_view name, std::string_view password_hash);
  // A quick account for a new device, named after its id, bound to the digest.
  Result<AccountRow> insert_quick_account(std::string_view device_digest);
  Result<std::optional<AccountRow>> account_by_device(std::string_view device_digest);

  // Sessions are kept by the digest of their token (secret_digest), never the token.
  Status insert_session(std::string_view token_digest, int64_t account_id, int64_t unix_seconds);
  // The account of a session, if the token's digest is known.
  Result<std::optional<int64_t>> session_account(std::string_view token_digest);

  Result<std::optional<service::ZoneRecord>> zone(int64_t id);
  // The zone with the highest id among the new zones, else among all zones.
  Result<std::optional<service::ZoneRecord>> newest_zone();
  Result<std::vector<service::ZoneRecord>> zones();
  Result<std::vector<service::ZoneGroup>> zone_groups();

  // The database, for requests added by later features.
  SqliteDb* db() { return db_.get(); }

 private:
  explicit ServiceStore(std::unique_ptr<SqliteDb> db) : db_(std::move(db)) {}
  Status migrate(const std::string& path);
  Result<SqliteDb*> live();
  Result<std::optional<AccountRow>> one_account(std::string_view where_sql, SqlValue key);
  Result<std::vector<service::ZoneRecord>> zone_rows(std::string_view sql, std::initializer_list<SqlValue> params);

  std::unique_ptr<SqliteDb> db_;
};

}  // namespace court::localservice
