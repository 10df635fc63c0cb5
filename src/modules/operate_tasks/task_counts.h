// What each task kind counts: task_counts names, per (table, kind), the counter the
// service counts it by. The kind is the row's type, task_type or group_id; the
// phoenix-token tasks have no kind column, so each is its own kind by its id.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/result.h"
#include "common/data_check.h"
#include "common/table_binding.h"
#include "modules/operate_tasks/operate_tasks_cfg.h"

namespace court::common {
class DataManager;
}

namespace court::modules::operate_tasks {

struct TaskCountRow {
  std::string table;
  int32_t kind = 0;
  std::string counter;
  int line = 0;
};
const common::TableBinding<TaskCountRow>& task_counts_binding();

// (table, kind) -> counter.
class TaskCounts {
 public:
  TaskCounts() = default;
  explicit TaskCounts(const std::vector<TaskCountRow>& rows);
  static Result<TaskCounts> load(common::DataManager& data);
  // The counter of a kind; nullopt when the table does not name it.
  std::optional<std::string> counter(const std::string& table, int32_t kind) const;
  // Whether any kind of any table counts by `counter`.
  bool counts(const std::string& counter) const;
  // The kinds of `table` that count by `counter`.
  std::vector<int32_t> kinds_of(const std::string& table, const std::string& counter) const;

 private:
  std::map<std::pair<std::string, int32_t>, std::string> by_kind_;
};

// Every (table, kind) the task tables use, each once, in table order.
std::vector<std::pair<std::string, int32_t>> task_kinds(const OperateTasksCfg& cfg);

// Every task kind is in task_counts (an error at the task row's kind cell), and
// every task_counts row names a table of the task lists (an error at its cell).
void check_task_counts(common::CheckContext& ctx, common::CheckReport& report);

}  // namespace court::modules::operate_tasks
