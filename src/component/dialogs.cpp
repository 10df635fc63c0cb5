// Opening the shared dialogs.
#include "component/dialogs.h"

#include "component/com_item_get_view.h"
#include "component/rule_tips_view.h"
#include "component/window_frame.h"

namespace court::component {

// Checks what a dialog is given, loads its layouts, builds its view and keeps the view for as long
// as its handlers may run. The four dialog openers return early on an error and otherwise end in
// open(), which sweeps closed views, opens the new one and stores it in open_. confirm() can
// finish without any view when today's choice is already kept.
void Dialogs::sweep() {
  // A view that closed inside its own tap handler is still on the stack of that
  // call; it goes only at the next opening, from outside any of its handlers.
  std::erase_if(open_, [](const std::unique_ptr<common::View>& v) { return !v->is_open(); });
}

// Searches from the newest back, because closed views stay in open_ until the next sweep.
common::View* Dialogs::top() const {
  for (auto it = open_.rbegin(); it != open_.rend(); ++it) {
    if ((*it)->is_open()) return it->get();
  }
  return nullptr;
}

Status Dialogs::open(std::unique_ptr<common::View> view) {
  sweep();
  // A view that fails to open is never stored; it is destroyed on return.
  if (Status st = view->open(deps_.scene); !st.ok()) return st;
  open_.push_back(std::move(view));
  return {};
}

Status Dialogs::confirm(ConfirmSpec spec) {
  if (spec.per_day_key && !valid_per_day_key(*spec.per_day_key)) {
    return Error{"per-day key '" + *spec.per_day_key + "' is not [a-z0-9_]{1,64}"};
  }
  PerDayChoices choices(deps_.storage);
  const platform::LocalDate today = deps_.device.local_date();
  if (spec.per_day_key) {
    std::optional<Error> problem;
    bool chosen = choices.chosen(*spec.per_day_key, today, &problem);
    // A problem with the stored choice is only reported; the returned `chosen` still decides what
    // happens.
    if (problem && deps_.report) deps_.report(*problem);
    if (chosen) {
      // `heard` runs before `on_ok`, and no layout is loaded on this path.
      if (spec.heard) spec.heard(ConfirmOutcome::confirmed_at_once);
      if (spec.on_ok) spec.on_ok();
      return {};
    }
  }
  auto layout = deps_.layouts.load(CfmBox::kModule);
  if (!layout.ok()) return layout.error();
  return open(std::make_unique<CfmBox>(**layout, std::move(spec), choices, today, deps_.report));
}

Status Dialogs::items(std::vector<common::ItemCount> items) {
  // Checked before the layout is loaded, so a bad list costs nothing.
  if (Status st = ComItemGetView::check_items(items); !st.ok()) return st;
  auto layout = deps_.layouts.load(ComItemGetView::kModule);
  if (!layout.ok()) return layout.error();
  return open(std::make_unique<ComItemGetView>(**layout, deps_.items, std::move(items)));
}

Status Dialogs::operation_succeeded(OptSucSpec spec) {
  if (Status st = OptSucView::check(spec); !st.ok()) return st;
  auto layout = deps_.layouts.load(OptSucView::kModule);
  if (!layout.ok()) return layout.error();
  auto row = deps_.layouts.load(OptSucView::kRowModule);
  if (!row.ok()) return row.error();
  return open(std::make_unique<OptSucView>(**layout, **row, deps_.figures, std::move(spec)));
}

Status Dialogs::rules(int32_t id) {
  auto rows = rule_tips_binding().load(deps_.data);
  if (!rows.ok()) return rows.error();
  auto row = RuleTipsView::find(*rows, id);
  if (!row.ok()) return row.error();
  auto layout = deps_.layouts.load(RuleTipsView::kModule);
  if (!layout.ok()) return layout.error();
  // The row is moved into the view, which then does not depend on `rows`.
  return open(std::make_unique<RuleTipsView>(**layout, std::move(*row)));
}

// Attaches to the caller's window and bypasses open_, so top() does not see frames.
Result<engine::Node*> Dialogs::window_frame(engine::Node& window, const std::string& title_frame,
                                            std::function<void()> close) {
  auto layout = deps_.layouts.load(WindowFrame::kModule);
  if (!layout.ok()) return layout.error();
  return WindowFrame::attach(**layout, deps_.frames, window, title_frame, std::move(close), deps_.scene.screen());
}

}  // namespace court::component
