// The client's side of the role's timed buffs.
#include "modules/buff/buff_manager.h"

#include <algorithm>
#include <string>
#include <utility>

#include "common/role_state.h"
#include "common/zone_session.h"
#include "engine/scene.h"

namespace court::modules::buff {

namespace {

// Keeps the service's last buff answer and trims it locally as buffs run out. An answer fetched by
// refresh goes through apply to expire, which drops what has ended, recomputes what the rest
// shows, writes look and icon to the role state and finishes in arm. There one timer is set for
// the nearest expiry, and it leads back to expire. A buff notice for the player's own role starts
// a new refresh. Request and timer callbacks hold a copy of alive_, so they can tell when the
// manager is gone.
engine::Scheduler* scheduler_of(common::FeatureContext& context) {
  auto* scene = context.find<engine::Scene>();
  return scene ? &scene->scheduler() : nullptr;
}

}  // namespace

BuffManager::BuffManager(common::FeatureContext& context) : context_(context) {
  if (auto* service = context_.find<service::GameService>()) {
    notice_handle_ = service->subscribe_notices([this](const service::Notice& n) { on_notice(n); });
  }
}

// The flag drops first because a request already sent is not withdrawn here: its callback may
// still run and must not touch the members. The notice handler captures a bare `this` without the
// flag, so it has to be unsubscribed.
BuffManager::~BuffManager() {
  *alive_ = false;
  if (timer_) {
    if (auto* s = scheduler_of(context_)) s->cancel(timer_);
  }
  if (notice_handle_ >= 0) {
    if (auto* service = context_.find<service::GameService>()) service->unsubscribe_notices(notice_handle_);
  }
}

const BuffData* BuffManager::data() {
  if (!data_tried_) {
    // Set before loading, so a failed load is not tried again and nullptr is returned from then
    // on.
    data_tried_ = true;
    if (auto d = BuffData::load(context_.data()); d.ok()) data_ = std::move(d).value();
  }
  return data_ ? &*data_ : nullptr;
}

// When an error is returned, `done` is not called; the caller has to handle the status itself.
Status BuffManager::refresh(service::Callback<service::BuffsState> done) {
  auto session = common::zone_session<service::GameService>(context_);
  if (!session.ok()) return session.error();
  context_.find<service::GameService>()->buffs(
      service::BuffsRequest{session->token, session->zone_id},
      [this, alive = alive_, done = std::move(done)](service::Answer<service::BuffsState> a) {
        // The state is kept before `done` runs, so a callback reading state() finds the new one.
        // `done` is called even on a failed answer or after the manager's destruction.
        if (*alive && a.ok()) apply(a.value());
        if (done) done(std::move(a));
      });
  return Status::success();
}

void BuffManager::apply(service::BuffsState state) {
  state_ = std::move(state);
  expire();
}

void BuffManager::expire() {
  if (!state_) return;
  auto* scheduler = scheduler_of(context_);
  // Without a scheduler the time counts as 0, so buffs with a positive expiry stay.
  const int64_t now = scheduler ? scheduler->clock().unix_seconds() : 0;
  const size_t before = state_->buffs.size();
  std::erase_if(state_->buffs, [now](const service::BuffRecord& b) { return b.expiry <= now; });
  // When nothing was dropped, the values the service sent stand and no tables are needed.
  if (state_->buffs.size() != before) {
    // What the remaining buffs show, by the same rules the service used.
    if (const BuffData* d = data()) {
      std::vector<ActiveBuff> active;
      // The order is carried over because buff_show lets later entries win.
      for (const auto& b : state_->buffs) active.push_back({b.buff_id, b.applied, b.expiry});
      auto* role = context_.find<common::RoleState>();
      BuffShow show = buff_show(*d, active, role ? role->sex() : 0);
      state_->world_chat = show.world_chat;
      state_->face = show.face;
      state_->palace_chat = show.palace_chat;
      state_->head_icon = show.head_icon;
      state_->look_buff = show.look_buff;
      state_->look_override = show.look_override;
      state_->role_changes.clear();
      for (const auto& [a, c] : buff_changes(*d, active, BuffTarget::role)) state_->role_changes.emplace_back(a, c);
      state_->hero_changes.clear();
      for (const auto& [a, c] : buff_changes(*d, active, BuffTarget::hero)) state_->hero_changes.emplace_back(a, c);
    }
  }
  // Done even when nothing expired, since a fresh answer also arrives here.
  if (auto* role = context_.find<common::RoleState>()) {
    role->set_look_override(state_->look_override);
    role->set_head_icon(state_->head_icon);
  }
  arm();
}

void BuffManager::arm() {
  auto* scheduler = scheduler_of(context_);
  if (!scheduler) return;
  // Cancelling first keeps at most one expiry timer pending; 0 means none.
  if (timer_) scheduler->cancel(timer_);
  timer_ = 0;
  if (!state_ || state_->buffs.empty()) return;
  int64_t next = state_->buffs.front().expiry;
  for (const auto& b : state_->buffs) next = std::min(next, b.expiry);
  // With the next expiry at 1060 and the clock at 1000 the delay is 60000 ms; an expiry already
  // past gives 0, not a negative delay.
  const int64_t delay_ms = std::max<int64_t>(0, (next - scheduler->clock().unix_seconds()) * 1000);
  timer_ = scheduler->after(delay_ms, [this, alive = alive_] {
    if (!*alive) return;
    // This timer has fired, so its id is cleared before expire reaches arm, which would otherwise
    // cancel it.
    timer_ = 0;
    expire();
  });
}

void BuffManager::on_notice(const service::Notice& notice) {
  const auto* session = context_.find<common::PlayerSession>();
  if (!session || notice.role_id != session->role_id) return;
  const bool buff_notice = std::holds_alternative<service::BuffApplied>(notice.body) ||
                           std::holds_alternative<service::BuffReplaced>(notice.body) ||
                           std::holds_alternative<service::BuffEnded>(notice.body);
  // The notice's content is not applied; it only triggers a full refetch.
  if (buff_notice) (void)refresh({});
}

namespace {

Status ask_buffs(common::FeatureContext& context, const std::vector<std::string>& args, common::AskDone done) {
  if (!args.empty()) return Error("ask buffs takes no words");
  auto* manager = context.find<BuffManager>();
  if (!manager) return Error("no buff manager");
  auto* scheduler = scheduler_of(context);
  return manager->refresh([done = std::move(done), scheduler](service::Answer<service::BuffsState> a) {
    common::AskOutcome out;
    if (!a.ok()) {
      out.refused = std::string(service::reason_name(a.reason()));
    } else {
      // Seconds left rather than the wall time of the expiry, so a script reads the same
      // on every day it runs.
      const int64_t now = scheduler ? scheduler->clock().unix_seconds() : 0;
      std::string list;
      for (const auto& b : a.value().buffs) {
        // Buff 7 expiring at 1090 reads "7:90s" when the clock is at 1000.
        list += (list.empty() ? "" : ",") + std::to_string(b.buff_id) + ":" + std::to_string(b.expiry - now) + "s";
      }
      out.fields = {{"buffs", list.empty() ? "none" : list},
                    {"icon", a.value().head_icon.empty() ? "none" : a.value().head_icon},
                    {"look", std::to_string(a.value().look_buff)}};
    }
    done(out);
  });
}

}  // namespace

void register_buff_ask_verbs(common::AskVerbs& verbs) { verbs.add("buffs", "", &ask_buffs); }

}  // namespace court::modules::buff
