// The tasks a list offers, one line each as a player would see them: the text with
// the count put in, the target, whether the count reaches it, the reward and the jump.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "common/notation.h"
#include "modules/operate_tasks/operate_tasks_cfg.h"

namespace court::modules::operate_tasks {

// "{60224,1},{51009,2}": an item list as the tables write it ("" for none).
std::string items_text(const std::vector<common::ItemCount>& items);

struct TaskLine {
  int32_t id = 0;
  std::string text;  // the progress text with the count in place of "%s" (a phoenix task's name leads it)
  int64_t target = 0;
  bool reached = false;
  std::string reward;  // an item list, "N exp" (pass) or "N points" (tree, cooking)
  std::string jump;    // the window id as written, "" for none
};

// Which tasks, and the counts they are shown with (a task's own count, else `count`).
struct TaskQuery {
  std::optional<int32_t> run;     // the pass's `sub_id`
  std::optional<int32_t> day;     // the pass's run day, the seven-day day, the festival day
  std::optional<int32_t> label;   // the pass's or the seven-day tab
  std::optional<int32_t> series;  // task_type, type or group_id
  int64_t count = 0;
  std::map<int32_t, int64_t> counts;  // by task id
};

// The task tables a query reads, and the filters each takes ("run", "day", "label",
// "series").
struct TaskTableUse {
  std::string_view table;
  std::vector<std::string_view> filters;
};
const std::vector<TaskTableUse>& task_tables();
const TaskTableUse* task_table(std::string_view table);

// The tasks of `table` the query picks, in table order. A pass query without a run
// is an error; an unknown run picks none.
Result<std::vector<TaskLine>> list_tasks(const OperateTasksCfg& cfg, std::string_view table, const TaskQuery& query);

}  // namespace court::modules::operate_tasks
