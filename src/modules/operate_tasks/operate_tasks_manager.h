// OperateTasksManager: the client's side of the task lists (the pass, the seven-day
// targets, the sign-in, the festival task lists and the festival cooking). It sends
// the section's requests with the player's login and keeps, per activity, what the
// views behind the router's placeholders show: the rows of tasks with their texts,
// counts, targets and jumps, and the last state the service answered. A row's go
// action exists only with a jump, and opens it through the window router.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "common/ask_verbs.h"
#include "common/feature_registry.h"
#include "modules/operate_tasks/operate_tasks_cfg.h"
#include "service/game_service.h"

namespace court::modules::operate_tasks {

// A task as its list row shows it: the text with the count in place of "%s", the
// target, reached and claimed, and where its button leads ("" none: no go action).
struct TaskRow {
  int32_t id = 0;
  std::string text;
  int64_t count = 0;
  int64_t target = 0;
  bool reached = false;
  bool claimed = false;
  std::string jump;
  bool can_claim() const { return reached && !claimed; }
  bool can_go() const { return !jump.empty(); }
  bool operator==(const TaskRow&) const = default;
};

// The sub-activity type whose state a view of the feature shows (the pass views 115,
// the seven-day view 116, the sign-in 19, the returning views 117, the phoenix views
// 118, the lottery tree's 120, the cooking views 121); nullopt for another class.
std::optional<int32_t> type_of_view(std::string_view view_class);

class OperateTasksManager {
 public:
  explicit OperateTasksManager(common::FeatureContext& context);

  // The tables (read on first use); null when they do not read.
  const OperateTasksCfg* cfg();

  // The run of `type` running now (asks the service for the runs), then `then` with
  // its sub_id, or the refusal not_running when none runs.
  using RunThen = std::function<void(const service::Answer<int32_t>& sub_id)>;
  Status run_of(int32_t type, RunThen then);

  // What the views of an activity type show: the rows of the last answer, in the
  // order the service listed them.
  const std::vector<TaskRow>& rows(int32_t type) const;
  const TaskRow* row(int32_t type, int32_t id) const;
  // Opens the row's jump through the window router; an error for a row without one
  // (its button is hidden) or an unknown row.
  Status go(int32_t type, int32_t id);

  const service::PassState* pass() const { return pass_ ? &*pass_ : nullptr; }
  const service::TargetState* targets() const { return targets_ ? &*targets_ : nullptr; }
  const service::SignState* sign() const { return sign_ ? &*sign_ : nullptr; }
  const service::FestivalTasks* festival(int32_t type) const;
  const service::CookingState* cooking() const { return cooking_ ? &*cooking_ : nullptr; }

  // Without a login in a zone each is an error and nothing is sent; a state answer
  // updates the kept rows, then reaches `done`.
  Status pass_state(int32_t sub_id, service::Callback<service::PassState> done);
  Status pass_buy_track(int32_t sub_id, service::Callback<service::TasksChange> done);
  Status pass_buy_level(int32_t sub_id, int32_t levels, service::Callback<service::TasksChange> done);
  Status pass_claim(int32_t sub_id, int32_t track, int32_t id, service::Callback<service::TasksChange> done);
  Status target_state(int32_t sub_id, service::Callback<service::TargetState> done);
  Status target_claim(int32_t sub_id, int32_t id, service::Callback<service::TasksChange> done);
  Status chest_claim(int32_t sub_id, int32_t num, service::Callback<service::TasksChange> done);
  Status pack_buy(int32_t sub_id, int32_t id, service::Callback<service::TasksChange> done);
  Status sign_state(int32_t sub_id, service::Callback<service::SignState> done);
  Status sign(int32_t sub_id, service::Callback<service::TasksChange> done);
  Status sign_remedy(int32_t sub_id, int32_t yyyymmdd, service::Callback<service::TasksChange> done);
  Status sign_total_claim(int32_t sub_id, int32_t n, service::Callback<service::TasksChange> done);
  Status festival_tasks(int32_t sub_id, int32_t type, service::Callback<service::FestivalTasks> done);
  Status festival_claim(int32_t sub_id, int32_t id, service::Callback<service::TasksChange> done);
  Status cooking_state(int32_t sub_id, service::Callback<service::CookingState> done);
  Status cooking_claim(int32_t sub_id, bool ladder, int32_t id, service::Callback<service::TasksChange> done);

  // The rows of an answer, as the views show them (public for the tests of the texts).
  std::vector<TaskRow> pass_rows(int32_t sub_id, const service::PassState& s);
  std::vector<TaskRow> target_rows(const service::TargetState& s);
  std::vector<TaskRow> festival_rows(int32_t type, const service::FestivalTasks& s);
  std::vector<TaskRow> cooking_rows(const service::CookingState& s);

 private:
  Result<common::PlayerSession> login() const;

  common::FeatureContext& context_;
  std::optional<OperateTasksCfg> cfg_;
  bool cfg_tried_ = false;
  std::map<int32_t, std::vector<TaskRow>> rows_;
  std::optional<service::PassState> pass_;
  std::optional<service::TargetState> targets_;
  std::optional<service::SignState> sign_;
  std::map<int32_t, service::FestivalTasks> festival_;
  std::optional<service::CookingState> cooking_;
};

// The verbs of the run step `ask`, one per request of the section.
void register_tasks_ask_verbs(common::AskVerbs& verbs);

}  // namespace court::modules::operate_tasks
