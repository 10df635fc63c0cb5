// Dialogs: opens the shared dialogs (confirm box, items obtained, operation
// succeeded, rules panel) and builds window frames. The client owns one and hands it
// to the screens that need it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/result.h"
#include "common/data_manager.h"
#include "common/figure_composition.h"
#include "common/item_display.h"
#include "common/layout.h"
#include "common/notation.h"
#include "common/view.h"
#include "component/cfm_box.h"
#include "component/opt_suc_view.h"
#include "engine/scene.h"
#include "engine/sprite_frames.h"
#include "platform/device_status.h"
#include "platform/device_storage.h"

namespace court::component {

struct DialogsDeps {
  engine::Scene& scene;
  common::LayoutLibrary& layouts;
  const engine::SpriteFrameRegistry& frames;
  common::DataManager& data;
  const platform::DeviceStatus& device;
  platform::DeviceStorage* storage;  // null: no per-day choice is kept
  common::FigureComposition& figures;
  const common::ItemDisplay& items;
  // Problems that stop nothing: an unreadable per-day record, a failed write.
  std::function<void(const Error&)> report;
};

class Dialogs {
 public:
  explicit Dialogs(DialogsDeps deps) : deps_(std::move(deps)) {}

  // Steps 1-2 of the confirm box: a bad per-day key is an error and opens nothing; a
  // key chosen today confirms at once; otherwise the box opens.
  Status confirm(ConfirmSpec spec);
  // An empty or malformed list is an error and opens nothing.
  Status items(std::vector<common::ItemCount> items);
  // An unknown attribute is an error and opens nothing.
  Status operation_succeeded(OptSucSpec spec);
  // The rules of `id` from `rule_tips`; an unknown id is an error.
  Status rules(int32_t id);
  // Builds the window frame into `window` (see WindowFrame::attach).
  Result<engine::Node*> window_frame(engine::Node& window, const std::string& title_frame,
                                     std::function<void()> close);

  // The dialog opened last that is still open, or null.
  common::View* top() const;

 private:
  Status open(std::unique_ptr<common::View> view);
  // Drops the dialogs that have closed (never from inside their own handlers).
  void sweep();

  DialogsDeps deps_;
  std::vector<std::unique_ptr<common::View>> open_;
};

}  // namespace court::component
