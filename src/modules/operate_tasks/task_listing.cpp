// The task lines of every task table.
#include "modules/operate_tasks/task_listing.h"

#include "common/window_id.h"
#include "modules/operate_tasks/operate_tasks_rules.h"

namespace court::modules::operate_tasks {

std::string items_text(const std::vector<common::ItemCount>& items) {
  std::string out;
  for (const common::ItemCount& i : items) {
    // The text is empty just before the first item, because each item adds at least its braces;
    // that is what decides whether a comma leads.
    out += (out.empty() ? "{" : ",{") + std::to_string(i.item_id) + "," + std::to_string(i.count) + "}";
  }
  return out;
}

// The filter names describe what the branches of list_tasks apply, but list_tasks does not read
// them. A change to a branch's filters has to be made here too.
const std::vector<TaskTableUse>& task_tables() {
  static const std::vector<TaskTableUse> kTables = {
      {"act_sub_summer_adventure_task", {"run", "day", "label"}},
      {"act_sub_target_task", {"day", "label"}},
      {"comeback_comeback_task", {"series"}},
      {"festival_act_phoenix_token_task", {"day"}},
      {"festival_act_setword_task", {"series"}},
      {"festival_act_tree_task", {"series"}},
      {"festival_act_cooking_daily", {"series"}},
      {"festival_act_cooking_progress", {"series"}},
  };
  return kTables;
}

// The pointer leads into the static list, so it stays valid after the call; an unknown name gives
// null.
const TaskTableUse* task_table(std::string_view table) {
  for (const TaskTableUse& t : task_tables()) {
    if (t.table == table) return &t;
  }
  return nullptr;
}

namespace {

// A task's own entry wins even when it is zero. With a shared count of 5 and an entry 7 -> 0, task
// 7 is shown with 0 and the others with 5.
int64_t count_of(const TaskQuery& q, int32_t id) {
  auto it = q.counts.find(id);
  return it == q.counts.end() ? q.count : it->second;
}

// One count serves both the text and the reached flag, so the two cannot disagree. Meeting the
// target exactly is enough: 10 of 10 is reached.
TaskLine line_of(const TaskQuery& q, int32_t id, const std::optional<common::ProgressText>& text, int64_t target,
                 std::string reward, const common::WindowId& jump) {
  const int64_t count = count_of(q, id);
  return {id, shown_text(text, count), target, count >= target, std::move(reward), common::window_id_text(jump)};
}

bool picks(const std::optional<int32_t>& filter, int32_t value) { return !filter || *filter == value; }

}  // namespace

// Each branch applies its own filters and ignores the ones its table does not take, so a label
// given for a tree query has no effect. Filters that match nothing give an empty list, while an
// unknown table is an error.
Result<std::vector<TaskLine>> list_tasks(const OperateTasksCfg& cfg, std::string_view table, const TaskQuery& q) {
  std::vector<TaskLine> out;
  if (table == "act_sub_summer_adventure_task") {
    if (!q.run) return Error("the pass's tasks are listed by run (--run SUB_ID)");
    for (const PassTask& t : cfg.pass_tasks) {
      if (t.sub_id != *q.run || !picks(q.label, t.label)) continue;
      // The day narrows the daily tab alone. For day 3, a daily task of day 2 is left out, but a
      // task of day 2 under another label stays in.
      if (q.day && t.label == kDailyTab && t.day != *q.day) continue;
      out.push_back(line_of(q, t.id, t.desc, t.num, std::to_string(t.rewards) + " exp", t.jump));
    }
  } else if (table == "act_sub_target_task") {
    for (const TargetTask& t : cfg.targets) {
      // Here the day is an upper bound, unlike the pass's exact match: day 3 lists the tasks of
      // day 3 and of the days before it.
      if ((q.day && t.day > *q.day) || !picks(q.label, t.label)) continue;
      const int64_t count = count_of(q, t.id);
      // The line is built directly, not through line_of, because this text is shown as written
      // with no count put in. The count still has to come from count_of so that a task's own count
      // is respected.
      out.push_back({t.id, t.desc, t.num, count >= t.num, items_text(t.rewards), common::window_id_text(t.jump)});
    }
  } else if (table == "comeback_comeback_task") {
    for (const ComebackTask& t : cfg.comeback_tasks) {
      if (!picks(q.series, t.task_type)) continue;
      out.push_back(line_of(q, t.id, t.desc, comeback_target(t).value_or(0), items_text(t.reward), {}));
    }
  } else if (table == "festival_act_phoenix_token_task") {
    for (const PhoenixTask& t : cfg.phoenix_tasks) {
      if (q.day && !common::festival_day_holds(t.activity_days, *q.day)) continue;
      // The progress text is the bracket alone: the task's name leads it.
      TaskLine line = line_of(q, t.id, t.cond_desc, phoenix_target(t), items_text(t.reward), t.function_id);
      line.text = t.task_name + line.text;
      out.push_back(std::move(line));
    }
  } else if (table == "festival_act_setword_task") {
    for (const SetwordTask& t : cfg.setword_tasks) {
      if (!picks(q.series, t.task_type)) continue;
      out.push_back(line_of(q, t.id, t.cond_desc, setword_target(t), items_text(t.reward), t.function_id));
    }
  } else if (table == "festival_act_tree_task") {
    for (const TreeTask& t : cfg.tree_tasks) {
      if (!picks(q.series, t.type)) continue;
      // A tree task pays either points or items; when points are set, the items are not shown.
      std::string pay = t.num.points ? std::to_string(*t.num.points) + " points" : items_text(t.num.items);
      out.push_back(line_of(q, t.id, t.desc, t.time, std::move(pay), t.jump));
    }
  } else if (table == "festival_act_cooking_daily" || table == "festival_act_cooking_progress") {
    // Both sides of the choice are vectors of the same type inside cfg, so the loop runs over the
    // chosen one without copying it.
    for (const CookingTask& t : table == "festival_act_cooking_daily" ? cfg.cooking_daily : cfg.cooking_progress) {
      if (!picks(q.series, t.group_id)) continue;
      out.push_back(line_of(q, t.id, t.desc, t.count, items_text(t.reward) + " " + std::to_string(t.point) + " points", {}));
    }
  } else {
    return Error("no task table " + std::string(table));
  }
  return out;
}

}  // namespace court::modules::operate_tasks
