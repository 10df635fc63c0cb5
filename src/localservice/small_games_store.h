// The other festival games' own state in the service's file: counts per role and run
// (charm uses and successes, eyesight points) and the eyesight games started, by the
// hash of their token. Claims (cattle found, gifts, slots, drinks, the fund) sit on
// the timed operations' ledger. No method opens a transaction.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/result.h"
#include "platform/sqlite_db.h"

namespace court::localservice {

// An eyesight game as stored: its level, the places drawn ("left,mid,..."), its
// start and whether its token is spent (used, or voided by a later start).
struct StoredEyesight {
  int64_t role_id = 0;
  int32_t sub_id = 0;
  int32_t level = 0;
  std::string rounds;
  int64_t started_at = 0;
  bool spent = false;
};

class SmallGamesStore {
 public:
  explicit SmallGamesStore(platform::SqliteDb& db) : db_(&db) {}

  Result<int64_t> count(int64_t role_id, int32_t sub_id, const std::string& name);
  Status add_count(int64_t role_id, int32_t sub_id, const std::string& name, int64_t n);

  // A new game for the role spends every unspent one of its.
  Status start_eyesight(const std::string& token_hash, const StoredEyesight& game);
  Result<std::optional<StoredEyesight>> eyesight(const std::string& token_hash);
  Status spend_eyesight(const std::string& token_hash);

 private:
  platform::SqliteDb* db_;
};

}  // namespace court::localservice
