// The timed operations' state in the service's SQLite file (step_timed_operations):
// runs, buyer counts, claims, counters, lucky-cat days, group-buy purchases, top-ups
// and the paid rankings. No method opens a transaction: a handler wraps the writes
// of one decision in one SqlTransaction (add_topup runs inside the store's
// redemption).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "common/operate_sheets.h"
#include "modules/activate_operate/activate_operate_cfg.h"
#include "platform/sqlite_db.h"
#include "service/game_service.h"

namespace court::localservice {

// Records a top-up of `gold` (the gold the purchase grants, > 0) by the role at unix
// time `at`. One row; opens no transaction: call it inside the redemption's.
Status add_topup(platform::SqliteDb& db, int64_t role_id, int64_t gold, int64_t at);

// A role's lucky cat within a run, as stored.
struct StoredCat {
  std::string day;  // the service day the counts belong to
  int32_t free_used = 0;
  int64_t paid_used = 0;
  int64_t last_free_at = 0;
};

// Ranks a top-up ranking run's entrants, credits each placed one its place's reward
// and marks the run paid. Opens no transaction: the caller's holds it all.
Status pay_topup_ranking(platform::SqliteDb& db, const std::vector<modules::activate_operate::ChargeRankRow>& sheet,
                         const service::OperateRun& run, int64_t now);

class OperateStore {
 public:
  explicit OperateStore(platform::SqliteDb& db) : db_(&db) {}

  Status put_run(const service::OperateRun& run);
  // Ends the runs of a type holding at `now` (their end becomes now) and drops those
  // not started yet.
  Status end_runs_of_type(int32_t type, int64_t now);
  Result<std::optional<service::OperateRun>> run(int32_t sub_id);
  // The runs holding at `now` (start <= now < end), ascending sub_id, buyers filled.
  Result<std::vector<service::OperateRun>> runs_at(int64_t now);
  Result<std::vector<service::OperateRun>> all_runs();

  Status set_buyers(int32_t sub_id, int32_t goods, int64_t others);
  // The operator's count of others, plus the distinct roles that bought in the run.
  Result<int64_t> buyers(int32_t sub_id, int32_t goods);

  Result<bool> claimed(int64_t role_id, int32_t sub_id, const std::string& kind, int64_t row, const std::string& day);
  Status add_claim(int64_t role_id, int32_t sub_id, const std::string& kind, int64_t row, const std::string& day);

  Status set_counter(int64_t role_id, int32_t sub_id, const std::string& counter, int64_t value, int64_t at);
  // The counter of the run, else the role's own (sub_id 0); none when neither is set.
  Result<std::optional<common::RankEntrant>> counter(int64_t role_id, int32_t sub_id, const std::string& counter);
  // Every role's counter for a run: the run's own value where set, else the role's.
  Result<std::vector<common::RankEntrant>> counters(int32_t sub_id, const std::string& counter);

  Result<StoredCat> cat(int64_t role_id, int32_t sub_id);
  Status put_cat(int64_t role_id, int32_t sub_id, const StoredCat& cat);

  Result<int64_t> purchases(int64_t role_id, int32_t sub_id, int32_t goods);
  Status add_purchase(int64_t role_id, int32_t sub_id, int32_t goods);

  // Each role's top-up total within [start, end) and when it reached it (its last
  // top-up there), roles without a top-up left out.
  Result<std::vector<common::RankEntrant>> topups(int64_t start, int64_t end);

  Result<bool> paid(int32_t sub_id);
  Status mark_paid(int32_t sub_id, int64_t at);

 private:
  platform::SqliteDb* db_;
};

}  // namespace court::localservice
