// What the task lists declare: their tables, the views the screens name
// (placeholders: no layout is given), their checks, their managers and `ask` verbs.
#include "modules/operate_tasks/feature.h"

#include "modules/operate_tasks/operate_tasks_cfg.h"
#include "modules/operate_tasks/operate_tasks_check.h"
#include "modules/operate_tasks/operate_tasks_manager.h"
#include "modules/operate_tasks/regress_manager.h"
#include "modules/operate_tasks/task_counts.h"

namespace court::modules::operate_tasks {

void register_feature(common::FeatureRegistry& registry) {
  registry.feature("operate_tasks")
      .table(pass_misc_binding())
      .table(pass_reward_binding())
      .table(pass_task_binding())
      .table(target_task_binding())
      .table(target_schedule_binding())
      .table(target_shop_binding())
      .table(sign_binding())
      .table(comeback_gift_binding())
      .table(comeback_sign_binding())
      .table(comeback_task_binding())
      .table(comeback_vip_gift_binding())
      .table(comeback_persuade_binding())
      .table(phoenix_task_binding())
      .table(setword_task_binding())
      .table(tree_task_binding())
      .table(cooking_daily_binding())
      .table(cooking_progress_binding())
      .table(cooking_reward_binding())
      .table(cooking_rank_binding())
      .table(task_counts_binding())
      // The pass.
      .view("ActivateOperateSummerRiskSubView")
      .view("ActivateOperateSummerRiskBuyLevView")
      .view("ActivateOperateSummerRiskRechargeView")
      .view("ActivateOperateSummerRiskHintView")
      // Seven-day targets and the sign-in.
      .view("ActivateOperateSevenRevelrySubView")
      .view("ActivateOperateSignView")
      // Returning players.
      .view("ActivateOperateRegressWelfareView")
      .view("ActivateOperateRegressDailySignView")
      .view("ActivateOperateRegressDailyTaskView")
      .view("ActivateOperateRegressVipView")
      .view("ActivateOperateRegressCodeView")
      .view("ActivateOperateRegressCodeEnterView")
      .view("ActivateOperateRegressShopView")
      // Festival task lists (the set-word tasks have no view of their own).
      .view("ActivateOperatePhoenixKoiView")
      .view("ActivateOperatePhoenixKoiAwardView")
      .view("ActivateOperatePhenixSubView")
      .view("ActivateOperateLotteryTreeView")
      .view("ActivateOperateLotteryTreeRewardPreView")
      .view("ActivateOperateLotteryTreeRewardSelView")
      .view("ActivateOperateLotteryTreeAwardPreView")
      .view("ActivateOperateLotteryTreeAwardChargeView")
      // Festival cooking.
      .view("ActivateOperateFoodFestivalSubView")
      .view("ActivateOperateFoodFestivalRankView")
      .check("task lists", check_operate_tasks)
      .check("task counts", check_task_counts);
  // The managers the task lists' views and the `ask` verbs share.
  registry.part<common::ClientParts>().add([](common::FeatureContext& c) -> std::shared_ptr<void> {
    auto m = std::make_shared<OperateTasksManager>(c);
    c.provide<OperateTasksManager>(*m);
    return m;
  });
  registry.part<common::ClientParts>().add([](common::FeatureContext& c) -> std::shared_ptr<void> {
    auto m = std::make_shared<ActivateOperateRegressManager>(c);
    c.provide<ActivateOperateRegressManager>(*m);
    return m;
  });
  register_tasks_ask_verbs(registry.part<common::AskVerbs>());
}

}  // namespace court::modules::operate_tasks
