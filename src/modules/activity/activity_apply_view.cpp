// A join prompt in the confirm box: the activity's title, message and picture; OK
// opens the prompt's window (the fashion contest's final for "fashionContests").
#include "modules/activity/activity_apply_view.h"

#include <charconv>

#include "common/window_router.h"
#include "component/dialogs.h"
#include "engine/scene.h"
#include "engine/widgets.h"
#include "modules/activity/activity_rules.h"

namespace court::modules::activity {

namespace {
// Above the box's title plate, centred on the canvas.
constexpr engine::Vec2 kImagePos{667, 650};
}  // namespace

ActivityApplyView::ActivityApplyView(common::FeatureContext& context, std::vector<std::string> args,
                                     std::function<void()> answered)
    : View(std::string(kClass), std::move(args)), context_(context), answered_(std::move(answered)) {}

Result<engine::Node*> ActivityApplyView::build(engine::Scene& scene) {
  int32_t id = 0;
  const std::string arg = args().empty() ? std::string() : args().front();
  if (auto r = std::from_chars(arg.data(), arg.data() + arg.size(), id); arg.empty() || r.ec != std::errc() ||
                                                                        r.ptr != arg.data() + arg.size()) {
    return Error("ActivityApplyView takes a prompt id, not \"" + arg + "\"");
  }
  auto prompts = activity_apply_binding().load(context_.data());
  if (!prompts.ok()) return prompts.error();
  const JoinPrompt* p = ActivityHelper::prompt(*prompts, id);
  if (!p) return Error("no join prompt " + std::to_string(id) + " in activity_apply");
  auto* dialogs = context_.find<component::Dialogs>();
  if (!dialogs) return Error("ActivityApplyView needs the shared dialogs");

  component::ConfirmSpec spec;
  spec.title = p->title;
  spec.message = p->msg;
  const std::string target = common::window_id_text(p->open_win);
  spec.on_ok = [this, target] {
    if (auto* router = context_.find<common::WindowRouter>()) router->open(target);
  };
  // The box closes before it is heard: this view goes with it.
  spec.heard = while_open([this](component::ConfirmOutcome) {
    box_ = nullptr;
    close();
  });
  if (Status st = dialogs->confirm(std::move(spec)); !st.ok()) return st.error();
  box_ = dialogs->top();
  if (box_ && box_->root() && !box_->root()->children().empty()) {
    auto img = std::make_shared<engine::GUIImage>("img_activity");
    img->set_frame(std::string(kImagePrefix) + (p->img ? p->img->to_string() : std::string()));
    img->set_size({420, 180});
    img->set_position(kImagePos);
    // The layout's own tree is the box's second child, after its tap panel.
    box_->root()->children().back()->add_child(std::move(img));
  }
  auto top = std::make_shared<engine::Node>(class_name());
  return &scene.add(std::move(top));
}

void ActivityApplyView::before_close() {
  if (box_) box_->close();
  box_ = nullptr;
  if (auto done = std::move(answered_)) done();
}

}  // namespace court::modules::activity
