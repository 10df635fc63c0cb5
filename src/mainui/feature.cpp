// What the main screen declares.
#include "mainui/feature.h"

#include <string>

#include "mainui/main_ui_data.h"

namespace court::mainui {

void register_feature(common::FeatureRegistry& registry) {
  registry.feature("mainui")
      .layout(std::string(kMainLayout), common::Need::at_start)
      .table(MainUIData::button_binding(), common::Need::at_start)
      .table(MainUIData::slot_binding(), common::Need::at_start)
      .view("MainUIView")
      // The faults between the two tables (a slot's button not among the buttons).
      .check("main screen tables", [](common::CheckContext& c, common::CheckReport& report) {
        if (!c.zh_cn.get("mainui_button").ok() || !c.zh_cn.get("mainui_slot").ok()) return;  // the table check says why
        if (auto data = MainUIData::load(c.zh_cn); !data.ok()) report.add(data.error());
      });
}

}  // namespace court::mainui
