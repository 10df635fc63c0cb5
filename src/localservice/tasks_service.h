// What the task lists' handlers (tasks_*.cpp) share: the tables they decide by, the
// section's settings, the counters tasks count by, and the section's state in the
// service's file (step_operate_tasks). No store method opens a transaction: a handler
// wraps one decision in one.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "common/operate_sheets.h"
#include "modules/operate_tasks/operate_tasks_cfg.h"
#include "modules/operate_tasks/operate_tasks_rules.h"
#include "modules/operate_tasks/task_counts.h"
#include "platform/sqlite_db.h"

namespace court::localservice {

struct TasksRules {
  modules::operate_tasks::OperateTasksCfg cfg;
  modules::operate_tasks::TaskCounts counts;
  std::vector<common::CountReward> sign_totals;  // the sign-in's (act_sub_misc type 19)
  int64_t remedy_loss = 0;
  // The section's settings (the tables leave them to the service).
  int64_t away_days = modules::operate_tasks::kAwayDaysToReturn;    // days away that make a role returning
  int64_t returning_days = modules::operate_tasks::kReturningDays;  // how long it stays returning
  int recall_tries = 5;              // wrong codes allowed within `recall_window`
  int64_t recall_window = 3600;      // seconds
};

// Counters the service works out itself; every other counter is fed by the
// operator's `service count` (and, as features land, by them).
namespace counter {
inline constexpr const char* kLoginDay = "login_day";      // service days entered
inline constexpr const char* kTopupGold = "topup_gold";    // `gold` topped up
inline constexpr const char* kRoleLevel = "role_level";    // the level now
inline constexpr const char* kGradeIndex = "grade_index";  // the official grade now
inline constexpr const char* kVip = "vip";                 // the VIP level now
inline constexpr const char* kDishMade = "dish_made";      // dishes cooked
inline constexpr const char* kDishGradeC = "dish_grade_c";
inline constexpr const char* kDishGradeB = "dish_grade_b";
inline constexpr const char* kDishGradeA = "dish_grade_a";
inline constexpr const char* kDishGradeS = "dish_grade_s";
inline constexpr const char* kDishNamed = "dish_named";        // recipes named (no span)
inline constexpr const char* kDishDistinct = "dish_distinct";  // different recipes cooked
}  // namespace counter

// Whether the service works the counter out (no operator feeds it).
bool derived_counter(const std::string& name);

// A span of unix seconds, `to` excluded.
struct Span {
  int64_t from = 0;
  int64_t to = 0;
};

// A role's returning state, as stored.
struct StoredReturning {
  int64_t since = 0;      // unix seconds it entered returning
  int64_t start_day = 0;  // its service day (days since 1970-01-01, service zone)
};

class TasksStore {
 public:
  explicit TasksStore(platform::SqliteDb& db) : db_(&db) {}

  // Entries: the last one's moment, and the service days entered.
  Result<std::optional<int64_t>> last_seen(int64_t role_id);
  Status set_last_seen(int64_t role_id, int64_t at);
  Status add_login_day(int64_t role_id, int64_t day);
  Result<int64_t> login_days(int64_t role_id, int64_t from_day, int64_t to_day);  // both included

  // Operator-fed counts: sub_id 0 counts for every run holding at `at`.
  Status add_count(int64_t role_id, int32_t sub_id, const std::string& counter, int64_t n, int64_t at);
  Result<int64_t> count(int64_t role_id, int32_t sub_id, const std::string& counter, Span span);

  // Claims: `part` names the list, `row` its row, `day` "" for once a run, else the
  // service day the claim belongs to.
  Result<bool> claimed(int64_t role_id, int32_t sub_id, const std::string& part, int64_t row,
                       const std::string& day = "");
  Status add_claim(int64_t role_id, int32_t sub_id, const std::string& part, int64_t row, int64_t at,
                   const std::string& day = "");
  // The rows of a part claimed (any day), ascending, and how many claims there are.
  Result<std::vector<int64_t>> claimed_rows(int64_t role_id, int32_t sub_id, const std::string& part);
  Result<std::vector<int64_t>> claimed_rows_of_day(int64_t role_id, int32_t sub_id, const std::string& part,
                                                   const std::string& day);
  // Every role's claims of a part in a run: role -> rows, and each role's last claim's moment.
  struct RoleClaims {
    std::vector<int64_t> rows;
    int64_t last_at = 0;
  };
  Result<std::map<int64_t, RoleClaims>> claims_of_run(int32_t sub_id, const std::string& part);

  // The pass: experience, the advanced track, the service day its daily extra was last given.
  struct Pass {
    int64_t exp = 0;
    bool advanced = false;
    std::optional<int64_t> extra_day;
  };
  Result<Pass> pass(int64_t role_id, int32_t sub_id);
  Status put_pass(int64_t role_id, int32_t sub_id, const Pass& pass);

  // Sign-in days signed ("YYYY-MM-DD"), of one month ("YYYY-MM").
  Result<std::vector<std::string>> signed_dates(int64_t role_id, int32_t sub_id, const std::string& month);
  Status add_sign(int64_t role_id, int32_t sub_id, const std::string& date, int64_t paid, int64_t at);

  Result<std::optional<StoredReturning>> returning(int64_t role_id);
  Status put_returning(int64_t role_id, const StoredReturning& r);

  // Recall codes: one a role.
  Result<std::optional<std::string>> code_of(int64_t role_id);
  Result<std::optional<int64_t>> role_of_code(const std::string& code);
  Status put_code(int64_t role_id, const std::string& code);
  // Recalls in a run: who entered whose code.
  Result<std::optional<int64_t>> recaller_of(int32_t sub_id, int64_t role_id);
  Result<int64_t> recalled(int32_t sub_id, int64_t recaller);
  Status add_recall(int32_t sub_id, int64_t role_id, int64_t recaller, int64_t at);
  // Wrong codes entered by the role since `from`.
  Result<int64_t> wrong_tries(int64_t role_id, int64_t from);
  Status add_wrong_try(int64_t role_id, int64_t at);

 private:
  platform::SqliteDb* db_;
};

}  // namespace court::localservice
