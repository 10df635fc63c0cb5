// The screens the main screen's small buttons open that no feature owns yet: the
// settings (SetupView, a list of entries from the table setup_entry), and the
// placeholders DailyWordView (quick phrases), MemoryView and VipView.
//
// Adding a settings entry: one row of src/data/setup_entry.tsv (id, title as shown,
// window id), e.g. `1	继承码	win_InheritCodeView`; a zh_tw row of the same id in
// src/data/zh_tw/setup_entry.tsv when the title differs. The entries show in id order.
#pragma once

#include <string>
#include <vector>

#include "common/feature_registry.h"
#include "common/table_binding.h"
#include "common/view.h"
#include "common/window_id.h"
#include "common/window_router.h"

namespace court::mainui {

struct SetupEntry {
  int32_t id = 0;
  std::string title;
  common::WindowId open_win;
  int line = 0;
};
const common::TableBinding<SetupEntry>& setup_entry_binding();

// The settings: the placeholder panel with one button `entry_<id>` per entry, each
// opening its window id through the router.
class SetupView final : public common::PlaceholderView {
 public:
  static constexpr double kEntryGap = 64;

  SetupView(common::FeatureContext& context, std::string class_name, std::vector<std::string> args)
      : PlaceholderView(std::move(class_name), std::move(args)), context_(context) {}

 protected:
  Result<engine::Node*> build(engine::Scene& scene) override;

 private:
  common::FeatureContext& context_;
};

}  // namespace court::mainui
