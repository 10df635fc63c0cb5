// The role's daily activity, items, attributes, chapter stars and achievement claims
// in the service's SQLite file (ServiceStore makes the tables). The methods do not
// open transactions: a handler wraps the ones of one decision in one SqlTransaction.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/result.h"
#include "platform/sqlite_db.h"
#include "service/game_service.h"

namespace court::localservice {

class ActivityStore {
 public:
  explicit ActivityStore(platform::SqliteDb& db) : db_(&db) {}

  // Starts the role's day anew when the stored day is not `today`; true when it did.
  Result<bool> ensure_day(int64_t role_id, const std::string& today);
  Result<service::DailyState> day(int64_t role_id);
  Status set_task_done(int64_t role_id, int uid, int done);
  Status add_points(int64_t role_id, int64_t points);
  Status mark_chest(int64_t role_id, int value);
  // Adds to the role's experience and the two task-reward counters.
  Status add_counters(int64_t role_id, int64_t experience, int64_t lead, int64_t support);
  Result<std::vector<int64_t>> counters(int64_t role_id);  // experience, lead, support

  // Adds each count to the role's items; a sum past 64 bits is an error. Equipment and
  // celestial piece ids hold no balance: each one credited is a piece of its own.
  Status credit(int64_t role_id, const std::vector<service::ItemCredit>& items);
  Result<std::map<int, int64_t>> items(int64_t role_id);

  Status set_attributes(int64_t role_id, const std::vector<std::pair<int, int64_t>>& attrs);
  Result<std::vector<std::pair<int, int64_t>>> attributes(int64_t role_id);
  Status set_chapter_stars(int64_t role_id, int chapter, int64_t stars);
  Result<std::map<int32_t, int64_t>> chapter_stars(int64_t role_id);

  Status add_claim(int64_t role_id, int id);
  Result<std::set<int32_t>> claims(int64_t role_id);
  Status add_tier_claim(int64_t role_id, int id);
  Result<std::set<int32_t>> tier_claims(int64_t role_id);

 private:
  platform::SqliteDb* db_;
};

// The ids in the first column of the rows `sql` reads for the role (its one parameter).
Result<std::set<int32_t>> role_ids(platform::SqliteDb& db, std::string_view sql, int64_t role_id);

}  // namespace court::localservice
