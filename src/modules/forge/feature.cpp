// What the forge feature declares: its tables, the checks over them, the equipment
// ids other tables name, and its screens. No layout is given for the forge screens
// yet: they open as placeholders ("win_ForgeView_stepup" passes `stepup`).
#include "modules/forge/feature.h"

#include "modules/forge/fairy_feature.h"
#include "modules/forge/forge_cfg.h"
#include "modules/forge/forge_check.h"
#include "modules/forge/forge_manager.h"

namespace court::modules::forge {

void register_feature(common::FeatureRegistry& registry) {
  registry.feature("forge")
      .table(eqm_base_attr_binding())
      .table(eqm_reinforce_base_binding())
      .table(eqm_reinforce_cost_binding())
      .table(eqm_reinforce_decay_binding())
      .table(eqm_reinforce_all_binding())
      .table(eqm_heir_binding())
      .table(eqm_eqm_reback_binding())
      .table(eqm_attr_type_god_bless_binding())
      .table(eqm_cost_god_bless_binding())
      .table(eqm_leveup_god_bless_binding())
      .table(eqm_god_bless_attr_binding())
      .table(eqm_cost_reset_god_bless_binding())
      .table(eqm_reset_all_quality_binding())
      .table(eqm_step_cost_binding())
      .table(eqm_suit_binding())
      .table(eqm_produce_binding())
      .table(eqm_paper_eqm_binding())
      .table(eqm_transform_from_binding())
      .table(eqm_transform_binding())
      // Every id field names a piece of the attribute table.
      .reference("eqm_reinforce_base", "id", "eqm_base_attr", "id")
      .reference("eqm_eqm_reback", "id", "eqm_base_attr", "id")
      .reference("eqm_cost_god_bless", "id", "eqm_base_attr", "id")
      .reference("eqm_cost_reset_god_bless", "id", "eqm_base_attr", "id")
      .reference("eqm_produce", "id", "eqm_base_attr", "id")
      .reference("eqm_paper_eqm", "eqm_id", "eqm_base_attr", "id")
      .reference("eqm_transform_from", "id", "eqm_base_attr", "id")
      .reference("eqm_transform", "id", "eqm_base_attr", "id")
      .view("ForgeView")
      .view("ForgeListView")
      .view("ForgePoweredView")
      .view("ForgePoweredAutoView")
      .view("ForgePoweredSucView")
      .view("ForgeInheritView")
      .view("ForgeResolveView")
      .view("ForgeResolveSelectView")
      .view("ForgeResolveCombineView")
      .view("ForgeBlessView")
      .view("ForgeBlessUpView")
      .view("ForgeBlessResetView")
      .view("ForgeStepupView")
      .view("ForgeCraftView")
      .view("ForgeTransferView")
      .view("ForgeTransferSelView")
      .check("forge", check_forge);
  // -- 25b: client manager, ask verbs below --
  register_forge_client(registry);
  register_fairy(registry);
}

}  // namespace court::modules::forge
