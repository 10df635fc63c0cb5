// The pastime fixture feature: its binding, its view and its registration.
#include "app/fixture_feature/pastime_feature.h"

#include <memory>
#include <utility>

#include "common/layout.h"
#include "engine/scene.h"
#include "engine/widgets.h"

namespace court::fixture::pastime {

using common::CellForm;

// Ties one table, one layout and one view into a feature. The binding maps columns to record
// fields and serves both the registry entry and the view, so the two share one schema.
// Registration supplies a factory that creates the view with its context; build then loads rows
// and layout, fills two texts and adds the tree to the scene, returning the error of the first
// step that fails.
const common::TableBinding<PastimeReward>& pastime_reward_binding() {
  // Built once, on the first call; the returned reference stays valid because the object is
  // static.
  static const auto kBinding = [] {
    common::TableBinding<PastimeReward> b("pastime_reward");
    b.field<CellForm::integer>("id", &PastimeReward::id)
        .field<CellForm::item_list>("reward", &PastimeReward::reward)
        .field<CellForm::text>("desc", &PastimeReward::desc)
        .line(&PastimeReward::line);
    return b;
  }();
  return kBinding;
}

PastimeRewardView::PastimeRewardView(common::FeatureContext& context, std::string class_name,
                                     std::vector<std::string> args)
    : View(std::move(class_name), std::move(args)), context_(context) {}

Result<engine::Node*> PastimeRewardView::build(engine::Scene& scene) {
  auto rows = pastime_reward_binding().load(context_.data());
  if (!rows.ok()) return rows.error();
  auto layout = context_.layouts().load(kRewardLayout);
  if (!layout.ok()) return layout.error();
  common::LayoutResult tree = (*layout)->create();
  common::Controls c(**layout, tree);
  auto* item = c.require<engine::GUIText>({"txt_item"});
  auto* desc = c.require<engine::GUIText>({"txt_desc"});
  // One check covers both lookups, so it must come before either pointer is used.
  if (!c.status().ok()) return c.status().error();
  // With no rows, or no reward in the first row, both texts keep what the layout gave them. A
  // first reward of {20001,5} shows "20001"; the count is not shown.
  if (!rows->empty() && !rows->front().reward.empty()) {
    item->set_text(std::to_string(rows->front().reward.front().item_id));
    desc->set_text(rows->front().desc);
  }
  // Named after the class, so nodes are found by paths such as PastimeRewardView/Node/txt_item.
  auto wrapper = std::make_shared<engine::Node>(class_name());
  wrapper->add_child(tree.root);
  return &scene.add(std::move(wrapper));
}

void register_feature(common::FeatureRegistry& registry) {
  registry.feature("pastime")
      .table(pastime_reward_binding())
      .layout(std::string(kRewardLayout))
      .view(std::string(PastimeRewardView::kClass),
            [](common::FeatureContext& context, const std::string& cls, const std::vector<std::string>& args) {
              return std::make_unique<PastimeRewardView>(context, cls, args);
            });
}

}  // namespace court::fixture::pastime
