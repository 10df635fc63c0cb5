// What the artifact feature declares: its tables, the checks over them, the skills and
// skins its grades name, the effect ids its skins play, and its screens. No layout is
// given for the artifact's screens: they open as placeholders.
#include "modules/hired_ware/feature.h"

#include "effect/feature.h"
#include "modules/hired_ware/hired_ware_cfg.h"
#include "modules/hired_ware/hired_ware_check.h"
#include "modules/hired_ware/hired_ware_manager.h"

namespace court::modules::hired_ware {

namespace {

Result<std::vector<std::string>> layer_ids(std::string_view cell) {
  auto layers = read_effect_layers(cell);
  if (!layers.ok()) return layers.error();
  std::vector<std::string> out;
  for (const EffectLayer& l : *layers) out.push_back(l.effect);
  return out;
}

}  // namespace

void register_feature(common::FeatureRegistry& registry) {
  registry.feature("hired_ware")
      .table(artifact_advanced_binding())
      .table(artifact_skill_binding())
      .table(artifact_skill_upgrade_binding())
      .table(artifact_skin_binding())
      .table(artifact_fight_binding())
      .table(artifact_quenching_binding())
      .table(artifact_quenching_cost_binding())
      .table(artifact_normal_quenching_binding())
      .table(artifact_senior_quenching_binding())
      .table(artifact_normal_quenching_att_binding())
      .table(artifact_senior_quenching_att_binding())
      .table(artifact_quenching_scope_binding())
      .view("HiredWareView")
      .view("HiredWareSubGradeView")
      .view("HiredWareSubSkillView")
      .view("HiredWareSkillChangeView")
      .view("HiredWareSubSkinView")
      .view("HiredWareSkinShowView")
      .view("HiredWareSubAttrView")
      .view("HiredWareCheckOrtherInfoView")
      .view("HiredWareSubWashView")
      .view("HiredWareWashDetailView")
      .check("hired_ware", check_hired_ware);
  effect::effect_id_field(registry, "artifact_skin", "effect", &layer_ids);
  // -- 26c: client manager, ask verbs below --
  register_hired_ware_client(registry);
}

}  // namespace court::modules::hired_ware
