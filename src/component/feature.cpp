// What the shared dialogs declare.
#include "component/feature.h"

#include <string>

#include "common/attr.h"
#include "common/layout_frames.h"
#include "component/attr_info_show_view.h"
#include "component/cfm_box.h"
#include "component/com_item_get_view.h"
#include "component/opt_suc_view.h"
#include "component/rule_tips_view.h"
#include "component/window_frame.h"

namespace court::component {

namespace {

// The attribute-change row shows every attribute's icon, 1 to 14.
constexpr int kAttrIconCount = 14;

// Looks up attr_icon_1 to attr_icon_14, the names OptSucView builds from its attribute ids. A
// missing frame is reported and the loop goes on, so one run lists every gap. If the frames fail
// to load, only that error is reported.
void check_attr_icons(common::CheckContext& c, common::CheckReport& report) {
  auto frames = common::load_sprite_frames(c.base_dir);
  if (!frames.ok()) {
    report.add(frames.error());
    return;
  }
  for (int id = 1; id <= kAttrIconCount; ++id) {
    std::string name = "attr_icon_" + std::to_string(id);
    if (!frames->contains(name)) report.add(Error{"frame " + name + " is not registered (res/frames/component.tsv)"});
    // Counts the icons looked at, missing ones included.
    report.count("attribute icons");
  }
}

// Loads the table from both language data sets; a failure in one is reported and does not keep the
// other from being checked.
void check_rule_tips(common::CheckContext& c, common::CheckReport& report) {
  for (common::DataManager* data : {&c.zh_cn, &c.zh_tw}) {
    auto rows = rule_tips_binding().load(*data);
    if (!rows.ok()) {
      report.add(rows.error());
      continue;
    }
    report.count("rule_tips rows", rows->size());
  }
}

}  // namespace

void register_feature(common::FeatureRegistry& registry) {
  // The attribute popup names the eight main attributes.
  std::vector<std::string> names;
  // The ids start at 1, and the bound is inclusive.
  for (int id = 1; id <= common::kMainAttrCount; ++id) names.push_back(common::attr_name_key(id));
  // The two checks are handed over as functions, not run here. The table goes in through the same
  // binding that Dialogs::rules() reads with, so both use one set of columns.
  registry.feature("component")
      .words(names)
      .table(rule_tips_binding())
      .layout(std::string(AttrInfoShowView::kModule))
      .layout(std::string(CfmBox::kModule))
      .layout(std::string(ComItemGetView::kModule))
      .layout(std::string(WindowFrame::kModule))
      .layout(std::string(OptSucView::kModule))
      .layout(std::string(OptSucView::kRowModule))
      .layout(std::string(RuleTipsView::kModule))
      // Opened by the screens that need them, with what they hand over (component::Dialogs).
      .view(std::string(AttrInfoShowView::kClass))
      .view(std::string(ComItemGetView::kClass))
      .view(std::string(OptSucView::kClass))
      .view(std::string(RuleTipsView::kClass))
      .check("rule_tips", check_rule_tips)
      .check("attribute icons", check_attr_icons);
}

}  // namespace court::component
