// What the main screen declares: its layout and tables, the four widgets' layouts,
// the views its small buttons open, and the chat's words.
#include "mainui/feature.h"

#include <string>

#include "mainui/main_ui_data.h"
#include "mainui/main_ui_view.h"
#include "mainui/setup_view.h"
#include "mainui/task_view.h"

namespace court::mainui {

void register_feature(common::FeatureRegistry& registry) {
  registry.feature("mainui")
      .layout(std::string(kMainLayout), common::Need::at_start)
      .table(MainUIData::button_binding(), common::Need::at_start)
      .table(MainUIData::slot_binding(), common::Need::at_start)
      .view("MainUIView")
      .layout(std::string(MiniChatView::kLayout))
      .layout(std::string(MiniTaskView::kLayout))
      .layout(std::string(RoleExpView::kLayout))
      .layout(std::string(RoleHeadView::kLayout))
      .table(setup_entry_binding())
      // The widgets live in the main screen's holders; no window id opens them alone.
      .view("MiniChatView")
      .view("MiniTaskView")
      .view("RoleExpView")
      .view("RoleHeadView")
      .view(std::string("SetupView"),
            [](common::FeatureContext& context, const std::string& cls, const std::vector<std::string>& args) {
              return std::make_unique<SetupView>(context, cls, args);
            })
      .view("DailyWordView")
      .view("MemoryView")
      .view("VipView")
      .words({"chat.said", "chat.voice_line", "chat.voice_hint"})
      .view(std::string(TaskView::kClass),
            [](common::FeatureContext& context, const std::string&, const std::vector<std::string>& args) {
              return std::make_unique<TaskView>(context, args);
            })
      // The faults between the two tables (a slot's button not among the buttons).
      .check("main screen tables", [](common::CheckContext& c, common::CheckReport& report) {
        if (!c.zh_cn.get("mainui_button").ok() || !c.zh_cn.get("mainui_slot").ok()) return;  // the table check says why
        if (auto data = MainUIData::load(c.zh_cn); !data.ok()) report.add(data.error());
      });
}

}  // namespace court::mainui
