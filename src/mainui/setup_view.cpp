// The settings view and its entries.
#include "mainui/setup_view.h"

#include <algorithm>
#include <memory>

#include "modules/story_task/story_task_cfg.h"

namespace court::mainui {

// Builds the settings screen from table rows, one button per row. The binding, made once on first
// use, says which column fills which field; the view loads the rows through it, sorts them by id
// and stacks the buttons down the placeholder's panel. A tap opens the row's window through the
// router.
const common::TableBinding<SetupEntry>& setup_entry_binding() {
  static const auto kBinding = [] {
    common::TableBinding<SetupEntry> b("setup_entry");
    b.field<common::CellForm::integer>("id", &SetupEntry::id)
        .field<common::CellForm::text>("title", &SetupEntry::title)
        .field<common::CellForm::window_id>("open_win", &SetupEntry::open_win)
        .line(&SetupEntry::line);
    return b;
  }();
  return kBinding;
}

Result<engine::Node*> SetupView::build(engine::Scene& scene) {
  constexpr engine::Size kEntry{138, 56};
  // Loaded before the placeholder is built, so an unreadable table returns its error first.
  auto entries = setup_entry_binding().load(context_.data());
  if (!entries.ok()) return entries.error();
  std::sort(entries->begin(), entries->end(), [](const SetupEntry& a, const SetupEntry& b) { return a.id < b.id; });
  auto root = PlaceholderView::build(scene);
  if (!root.ok()) return root;
  engine::Node* panel = (*root)->child_by_name("panel");
  if (!panel) return Error("SetupView: the placeholder has no panel");
  // Buttons run downward from the top: in a panel 600 high the first sits at 544 and the next at
  // 480.
  double y = panel->size().height - kEntry.height;
  for (const SetupEntry& e : *entries) {
    auto button = std::make_shared<engine::GUIButton>("entry_" + std::to_string(e.id));
    button->set_frames("btn_1_up", "btn_1_up");
    button->set_size(kEntry);
    button->set_title(e.title);
    button->set_position({kEntry.width / 2 + 24, y});
    y -= kEntryGap;
    // The id is captured by value because the loaded entries are gone when build returns.
    button->set_on_tap([this, id = modules::story_task::window_id_text(e.open_win)](engine::Node&) {
      if (auto* router = context_.find<common::WindowRouter>()) router->open(id);
    });
    panel->add_child(std::move(button));
  }
  return root;
}

}  // namespace court::mainui
