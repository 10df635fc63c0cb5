// ActivateOperateRegressManager and ActivateOperateRegressData: the returning-player
// event on the client. The manager sends the event's requests (state, gift, sign-in
// day, task / VIP gift / recall reward claims, the recall code and entering one) with
// the player's login; the data holds what the event's views show.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/result.h"
#include "common/feature_registry.h"
#include "modules/operate_tasks/operate_tasks_cfg.h"
#include "modules/operate_tasks/operate_tasks_manager.h"
#include "service/game_service.h"

namespace court::modules::operate_tasks {

// What the event's views show: the welfare gift, the seven sign-in days, the task
// ladders (no jumps: the tasks have none), the VIP gifts and the recall code with the
// players it recalled.
struct ActivateOperateRegressData {
  int32_t sub_id = 0;
  service::RegressState state;
  std::vector<TaskRow> tasks;  // table order
  std::string code;            // the role's recall code, once asked
  // The next sign-in day (1-7), or 0 once the seventh is signed or today is signed.
  int32_t next_sign_day() const;
};

class ActivateOperateRegressManager {
 public:
  explicit ActivateOperateRegressManager(common::FeatureContext& context);

  const ActivateOperateRegressData& data() const { return data_; }
  const OperateTasksCfg* cfg();

  Status state(int32_t sub_id, service::Callback<service::RegressState> done);
  Status gift(int32_t sub_id, service::Callback<service::TasksChange> done);
  Status sign(int32_t sub_id, service::Callback<service::TasksChange> done);
  // `part` 0 a task, 1 a VIP gift, 2 a recall reward.
  Status claim(int32_t sub_id, int32_t part, int32_t id, service::Callback<service::TasksChange> done);
  Status recall_code(int32_t sub_id, service::Callback<service::RecallCode> done);
  Status recall_enter(int32_t sub_id, const std::string& code, service::Callback<service::RecallEntered> done);

 private:
  Result<common::PlayerSession> login() const;

  common::FeatureContext& context_;
  std::optional<OperateTasksCfg> cfg_;
  bool cfg_tried_ = false;
  ActivateOperateRegressData data_;
};

}  // namespace court::modules::operate_tasks
