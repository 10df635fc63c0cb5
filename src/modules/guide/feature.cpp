// What the tutorial feature declares: its steps, its overlay and the checks of both
// against the unlock rules.
#include "modules/guide/feature.h"

#include <set>
#include <string>

#include "common/data_manager.h"
#include "common/layout_frames.h"
#include "modules/guide/guide_cfg.h"
#include "modules/guide/guide_view.h"

namespace court::modules::guide {

namespace {

// The tokens of activate_base as the tutorial reads them (the unlock feature owns the table).
struct UnlockTokens {
  int id = 0;
  common::Condition cond1, cond2;
};

const common::TableBinding<UnlockTokens>& unlock_tokens_binding() {
  static const auto kBinding = [] {
    common::TableBinding<UnlockTokens> b("activate_base");
    b.field<common::CellForm::integer>("id", &UnlockTokens::id)
        .field("cond1", "condition token", &common::parse_condition, &UnlockTokens::cond1)
        .field("cond2", "condition token", &common::parse_condition, &UnlockTokens::cond2);
    return b;
  }();
  return kBinding;
}

constexpr engine::Size kBubbleSize{387, 233};

void check_steps(common::CheckContext& c, common::CheckReport& report) {
  auto rows = guide_cfg_binding().load(c.zh_cn);
  if (!rows.ok()) return;  // the schema check reports the cell
  const common::ConfigTable& table = **c.zh_cn.get("guide_cfg");
  for (Error& e : GuideCfg::chain_faults(*rows, table)) report.add(std::move(e));
  auto frames = common::load_sprite_frames(c.base_dir);
  if (!frames.ok()) return report.add(frames.error());
  for (size_t i = 0; i < rows->size(); ++i) {
    const GuideStep& s = (*rows)[i];
    report.count("tutorial steps");
    if (!s.bubble) continue;
    const engine::SpriteFrame* f = frames->find(s.bubble->name);
    auto at = guide_cfg_binding().position(table, i, "bubble");
    if (!f) {
      report.add(Error("bubble: unknown frame '" + s.bubble->name + "'", at));
    } else if (!s.bubble->carries_words() || f->size.width != kBubbleSize.width ||
               f->size.height != kBubbleSize.height) {
      report.add(Error("bubble: '" + s.bubble->name + "' is not an i18n_ frame of 387 x 233", at));
    }
  }
  // Every guide_N the unlock rules name has its step, or its feature never opens.
  std::set<int> steps;
  for (const auto& s : *rows) steps.insert(s.id);
  auto tokens = unlock_tokens_binding().load(c.zh_cn);
  if (!tokens.ok()) return;
  const common::ConfigTable& base = **c.zh_cn.get("activate_base");
  for (size_t i = 0; i < tokens->size(); ++i) {
    const UnlockTokens& t = (*tokens)[i];
    for (const char* field : {"cond1", "cond2"}) {
      const common::Condition& cond = std::string_view(field) == "cond1" ? t.cond1 : t.cond2;
      if (cond.kind != common::ConditionKind::guide || steps.count(cond.n)) continue;
      report.add(Error(std::string(field) + ": guide_" + std::to_string(cond.n) + " names no step of guide_cfg",
                       unlock_tokens_binding().position(base, i, field)));
    }
  }
}

}  // namespace

void register_feature(common::FeatureRegistry& registry) {
  // The tutorial starts as the main screen opens: a bad step fails start-up.
  registry.feature("guide")
      .table(guide_cfg_binding(), common::Need::at_start)
      .layout(std::string(kGuideLayout), common::Need::at_start)
      .check("tutorial steps", check_steps);
}

}  // namespace court::modules::guide
