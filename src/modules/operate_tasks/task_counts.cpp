// task_counts: what each task kind counts, and its check against the task tables.
#include "modules/operate_tasks/task_counts.h"

#include <set>

#include "common/data_manager.h"
#include "common/table_read.h"

namespace court::modules::operate_tasks {

using common::CellForm;

// The binding is built on the first call and that same object is returned from then on, so
// references to it stay valid. TaskCounts::load and check_task_counts both read the table through
// it, so a column changed here changes for both.
const common::TableBinding<TaskCountRow>& task_counts_binding() {
  static const auto kBinding = [] {
    common::TableBinding<TaskCountRow> b("task_counts");
    b.field<CellForm::text>("table", &TaskCountRow::table)
        .field<CellForm::integer>("kind", &TaskCountRow::kind)
        .field<CellForm::text>("counter", &TaskCountRow::counter)
        .line(&TaskCountRow::line);
    return b;
  }();
  return kBinding;
}

TaskCounts::TaskCounts(const std::vector<TaskCountRow>& rows) {
  // Rows are stored in order and a later row replaces an earlier one with the same table and kind:
  // kind 3 given first "a" and then "b" ends up as "b". Nothing is reported here;
  // check_task_counts is what tells of the repeat.
  for (const TaskCountRow& r : rows) by_kind_[{r.table, r.kind}] = r.counter;
}

Result<TaskCounts> TaskCounts::load(common::DataManager& data) {
  auto rows = task_counts_binding().load(data);
  if (!rows.ok()) return rows.error();
  return TaskCounts(*rows);
}

// nullopt means the pair has no row. A row whose counter is empty still gives a value, an empty
// string, so callers that test for presence treat that kind as named.
std::optional<std::string> TaskCounts::counter(const std::string& table, int32_t kind) const {
  auto it = by_kind_.find({table, kind});
  if (it == by_kind_.end()) return std::nullopt;
  return it->second;
}

bool TaskCounts::counts(const std::string& counter) const {
  // The map is keyed by table and kind, so a search by counter has to walk the entries until one
  // matches.
  for (const auto& [key, c] : by_kind_) {
    if (c == counter) return true;
  }
  return false;
}

// The map's key order decides the result: kinds come out ascending, whatever the row order. Rows
// with kinds 7 and 2 for one counter give {2, 7}, and a table or counter that matches nothing
// gives an empty list.
std::vector<int32_t> TaskCounts::kinds_of(const std::string& table, const std::string& counter) const {
  std::vector<int32_t> out;
  for (const auto& [key, c] : by_kind_) {
    if (key.first == table && c == counter) out.push_back(key.second);
  }
  return out;
}

namespace {

// One task table: its binding, the field its kind stands in, and the kind of a row.
template <class R, class K>
void kinds_of_table(const common::TableBinding<R>& b, const std::vector<R>& rows, K kind,
                    std::vector<std::pair<std::string, int32_t>>& out, std::set<std::pair<std::string, int32_t>>& seen) {
  for (const R& r : rows) {
    std::pair<std::string, int32_t> key{b.schema().table, kind(r)};
    // The set answers whether the pair is new while the vector keeps first-seen order. Both are
    // shared by the calls for all tables, so the key needs the table's name: kind 1 of two tables
    // must stay two entries.
    if (seen.insert(key).second) out.push_back(key);
  }
}

// Reads one task table and reports each kind that has no counter. The field name and the kind
// function must stand for the same column, since the value comes from the function and the error's
// text and position from the name.
template <class R, class K>
void check_table(common::DataManager& data, const common::TableBinding<R>& b, const char* field, K kind,
                 const TaskCounts& counts, common::CheckReport& report) {
  std::vector<R> rows;
  auto table = common::read_bound_table(data, b, rows);
  if (!table.ok()) return;  // the table's own read reports it
  std::set<int32_t> told;
  for (size_t i = 0; i < rows.size(); ++i) {
    const int32_t k = kind(rows[i]);
    report.count("task kinds");
    // The order of the two tests matters: a kind enters the set when it has no counter, and its
    // later rows are then skipped. Kinds 4, 4, 9 with a counter just for 9 give one error, at the
    // first 4.
    if (counts.counter(b.schema().table, k) || !told.insert(k).second) continue;
    report.add(Error(std::string(field) + ": kind " + std::to_string(k) + " of " + b.schema().table +
                         " has no counter in task_counts",
                     b.position(**table, i, field)));
  }
}

// A table added to the task lists has to be added here, in task_kinds and in check_task_counts
// alike. task_listing.h declares a function of the same name in the enclosing namespace, so
// including it here would make the unqualified call ambiguous.
const std::set<std::string>& task_tables() {
  static const std::set<std::string> kTables = {
      pass_task_binding().schema().table,        target_task_binding().schema().table,
      comeback_task_binding().schema().table,    phoenix_task_binding().schema().table,
      setword_task_binding().schema().table,     tree_task_binding().schema().table,
      cooking_daily_binding().schema().table,    cooking_progress_binding().schema().table};
  return kTables;
}

}  // namespace

std::vector<std::pair<std::string, int32_t>> task_kinds(const OperateTasksCfg& cfg) {
  std::vector<std::pair<std::string, int32_t>> out;
  std::set<std::pair<std::string, int32_t>> seen;
  kinds_of_table(pass_task_binding(), cfg.pass_tasks, [](const PassTask& r) { return r.type; }, out, seen);
  kinds_of_table(target_task_binding(), cfg.targets, [](const TargetTask& r) { return r.type; }, out, seen);
  kinds_of_table(comeback_task_binding(), cfg.comeback_tasks, [](const ComebackTask& r) { return r.task_type; }, out,
                 seen);
  kinds_of_table(phoenix_task_binding(), cfg.phoenix_tasks, [](const PhoenixTask& r) { return r.id; }, out, seen);
  kinds_of_table(setword_task_binding(), cfg.setword_tasks, [](const SetwordTask& r) { return r.task_type; }, out,
                 seen);
  kinds_of_table(tree_task_binding(), cfg.tree_tasks, [](const TreeTask& r) { return r.type; }, out, seen);
  // Both cooking tables share the row type CookingTask and differ by their binding, so one
  // group_id used in both gives two entries.
  kinds_of_table(cooking_daily_binding(), cfg.cooking_daily, [](const CookingTask& r) { return r.group_id; }, out,
                 seen);
  kinds_of_table(cooking_progress_binding(), cfg.cooking_progress, [](const CookingTask& r) { return r.group_id; },
                 out, seen);
  return out;
}

void check_task_counts(common::CheckContext& ctx, common::CheckReport& report) {
  std::vector<TaskCountRow> rows;
  auto table = common::read_bound_table(ctx.zh_cn, task_counts_binding(), rows);
  // Without the counters every task kind would look unnamed, so the check ends here with the one
  // read error.
  if (!table.ok()) {
    report.add(table.error());
    return;
  }
  std::set<std::pair<std::string, int32_t>> seen;
  for (size_t i = 0; i < rows.size(); ++i) {
    const TaskCountRow& r = rows[i];
    // The three tests are independent, so one row can bring several errors. A repeated pair is
    // reported at the later row, since the first one is what fills the set.
    if (!task_tables().count(r.table)) {
      report.add(Error("table: '" + r.table + "' is no task table",
                       task_counts_binding().position(**table, i, "table")));
    }
    if (!seen.insert({r.table, r.kind}).second) {
      report.add(Error("kind: " + r.table + " kind " + std::to_string(r.kind) + " twice",
                       task_counts_binding().position(**table, i, "kind")));
    }
    if (r.counter.empty()) {
      report.add(Error("counter: a kind needs its counter", task_counts_binding().position(**table, i, "counter")));
    }
  }
  // The lookup is built from the rows just checked, faulty ones included. A kind with an empty
  // counter has its error already and counts as named below, so it is not reported a second time
  // from its task table.
  const TaskCounts counts(rows);
  common::DataManager& d = ctx.zh_cn;
  check_table(d, pass_task_binding(), "type", [](const PassTask& r) { return r.type; }, counts, report);
  check_table(d, target_task_binding(), "type", [](const TargetTask& r) { return r.type; }, counts, report);
  check_table(d, comeback_task_binding(), "task_type", [](const ComebackTask& r) { return r.task_type; }, counts,
              report);
  check_table(d, phoenix_task_binding(), "id", [](const PhoenixTask& r) { return r.id; }, counts, report);
  check_table(d, setword_task_binding(), "task_type", [](const SetwordTask& r) { return r.task_type; }, counts,
              report);
  check_table(d, tree_task_binding(), "type", [](const TreeTask& r) { return r.type; }, counts, report);
  check_table(d, cooking_daily_binding(), "group_id", [](const CookingTask& r) { return r.group_id; }, counts,
              report);
  check_table(d, cooking_progress_binding(), "group_id", [](const CookingTask& r) { return r.group_id; }, counts,
              report);
}

}  // namespace court::modules::operate_tasks
