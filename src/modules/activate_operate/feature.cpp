// What the timed-operations frame declares: its tables, the views of the frame and
// of its small sub-activities (placeholders: no layout is given), its checks and
// words, its manager and its `ask` verbs.
#include "modules/activate_operate/feature.h"

#include <memory>

#include "common/ask_verbs.h"
#include "modules/activate_operate/activate_operate_cfg.h"
#include "modules/activate_operate/activate_operate_check.h"
#include "modules/activate_operate/activate_operate_manager.h"

namespace court::modules::activate_operate {

void register_feature(common::FeatureRegistry& registry) {
  registry.feature("activate_operate")
      .table(act_sub_misc_binding())
      .table(act_sub_active_box_reward_binding())
      .table(act_sub_charge_rank_binding())
      .table(act_sub_group_buy_binding())
      .table(act_sub_tab_binding())
      .table(comment_probability_binding())
      .view("ActivateOperateView")
      .view("ActivateOperateLuckyCatView")
      .view("ActivateOperateLuckyCatGetView")
      .view("ActivateOperateRankView")
      .view("ActivateOperateGroupShopSubView")
      .view("ActivateOperateLuckyDayView")
      .view("ActivateOperateLuckyDayInfoView")
      .check("timed operations", check_operate_tables)
      .words({"operate.tab_not_running"});
  registry.part<common::ClientParts>().add([](common::FeatureContext& context) -> std::shared_ptr<void> {
    auto manager = std::make_shared<ActivateOperateManager>(context);
    context.provide<ActivateOperateManager>(*manager);
    return manager;
  });
  register_operate_ask_verbs(registry.part<common::AskVerbs>());
}

}  // namespace court::modules::activate_operate
