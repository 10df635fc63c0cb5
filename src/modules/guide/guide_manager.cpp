// The tutorial runner.
#include "modules/guide/guide_manager.h"

#include <set>

#include "modules/guide/guide_helper.h"

namespace court::modules::guide {

namespace {

std::string list_text(const std::vector<int>& steps) {
  std::string out;
  for (int s : steps) out += (out.empty() ? "" : ",") + std::to_string(s);
  return out.empty() ? "none" : out;
}

}  // namespace

GuideManager::GuideManager(GuideDeps deps) : deps_(std::move(deps)), data_(deps_.role) {
  frame_timer_ = deps_.scene.scheduler().on_update([this](int64_t) { frame(); });
}

GuideManager::~GuideManager() {
  deps_.scene.scheduler().cancel(frame_timer_);
  if (view_) view_->close();
}

void GuideManager::note(const std::string& line) const {
  if (deps_.note) deps_.note(line);
}

bool GuideManager::try_start() {
  if (step_ || recording_) return step_.has_value();
  auto id = GuideHelper::step_to_start(deps_.cfg, data_, deps_.scene.root());
  if (!id) return false;
  const GuideStep& s = *deps_.cfg.step(*id);
  step_ = *id;
  // The prepare path's own handler runs first (a tab that shows the target's entry).
  if (engine::Node* prep = GuideHelper::find_in_screen(deps_.scene.root(), s.screen, s.prepare)) prep->tap();
  view_ = std::make_unique<GuideView>(deps_.layout);
  view_->set_on_click([this] { on_click(); });
  view_->set_on_skip([this] { on_skip(); });
  if (auto st = view_->open(deps_.scene); !st.ok()) {
    note("guide: " + st.error().format());
    view_.reset();
    step_.reset();
    return false;
  }
  show_step();
  return step_.has_value();
}

void GuideManager::frame() {
  if (!step_) {
    try_start();
    return;
  }
  if (recording_) return;
  // Done another way (the service's notice): nothing is left to point at.
  if (data_.done(*step_)) return end("step done");
  // Keep panel_click over the target where it stands now; a target gone ends the
  // tutorial without a record (it starts again when it can).
  show_step();
}

void GuideManager::show_step() {
  const GuideStep& s = *deps_.cfg.step(*step_);
  engine::Node* target = GuideHelper::find_in_screen(deps_.scene.root(), s.screen, s.target);
  if (!target || !target->visible_in_tree()) return end("target gone");
  const bool first_show = !view_->root()->visible();
  view_->show_step(target->world_box(), deps_.scene.screen(), s.bubble ? s.bubble->name : std::string());
  if (first_show) note("guide step " + std::to_string(s.id) + " shown: " + s.screen + "/" + node_path_text(s.target));
}

void GuideManager::on_click() {
  if (!step_ || recording_) return;
  const GuideStep& s = *deps_.cfg.step(*step_);
  engine::Node* target = GuideHelper::find_in_screen(deps_.scene.root(), s.screen, s.target);
  if (!target) return end("target gone");
  const int id = s.id;
  note("guide step " + std::to_string(id) + " tapped");
  // Between the tap and the record nothing else takes taps.
  recording_ = true;
  view_->show_between(deps_.scene.screen());
  target->tap();
  deps_.record(id, false, [this, id, alive = std::weak_ptr<const char>(alive_)](
                                   const service::Answer<service::GuideReply>& a) {
                                 if (alive.expired()) return;
                                 recorded(id, a);
                               });
}

void GuideManager::recorded(int id, const service::Answer<service::GuideReply>& a) {
  recording_ = false;
  if (!a.ok()) {
    note("guide step " + std::to_string(id) + " refused: " + std::string(service::reason_name(a.reason())));
    if (step_ == id && view_ && view_->is_open()) show_step();
    return;
  }
  note("guide step " + std::to_string(id) + " done");
  // The token holds from here on: the unlock rules hear the change and open features.
  deps_.role.set_guides(std::set<int>(a.value().guides.begin(), a.value().guides.end()));
  if (step_ != id) return;
  const GuideStep& s = *deps_.cfg.step(id);
  const GuideStep* next = s.next ? deps_.cfg.step(s.next) : nullptr;
  if (next && !data_.done(next->id) && GuideHelper::tokens_hold(*next, deps_.role)) {
    step_ = next->id;
    if (engine::Node* prep = GuideHelper::find_in_screen(deps_.scene.root(), next->screen, next->prepare)) prep->tap();
    view_->root()->set_visible(false);  // shown afresh
    show_step();
    return;
  }
  end("tutorial done");
}

void GuideManager::on_skip() {
  if (!step_ || recording_) return;
  std::vector<int> rest;
  for (int id : deps_.cfg.chain_from(*step_)) {
    if (!data_.done(id)) rest.push_back(id);
  }
  note("guide skipped: " + list_text(rest));
  end("skipped");
  recording_ = true;
  skip_from(std::move(rest));
}

void GuideManager::skip_from(std::vector<int> steps) {
  if (steps.empty()) {
    recording_ = false;
    return;
  }
  const int id = steps.front();
  steps.erase(steps.begin());
  deps_.record(
      id, true,
      [this, id, steps = std::move(steps), alive = std::weak_ptr<const char>(alive_)](
          const service::Answer<service::GuideReply>& a) mutable {
        if (alive.expired()) return;
        if (!a.ok()) {
          // The rest of this tutorial waits until the service takes its steps.
          note("guide step " + std::to_string(id) + " skip refused: " + std::string(service::reason_name(a.reason())));
          recording_ = false;
          return;
        }
        note("guide step " + std::to_string(id) + " skipped");
        deps_.role.set_guides(std::set<int>(a.value().guides.begin(), a.value().guides.end()));
        skip_from(std::move(steps));
      });
}

void GuideManager::end(const std::string& why) {
  if (step_) note("guide ended: " + why);
  step_.reset();
  // close() may run inside the overlay's own tap handler: the view keeps its tree until
  // it goes, so it is kept until the next tutorial replaces it.
  if (view_) view_->close();
}

}  // namespace court::modules::guide
