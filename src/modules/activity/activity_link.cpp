// The daily activity's client side: the day asked of the service on entry and on its
// notices, chest claims with their popup or refusal, and the join-prompt queue.
#include "modules/activity/activity_link.h"

#include <algorithm>
#include <limits>

#include "base/arith.h"
#include "common/role_state.h"
#include "component/dialogs.h"
#include "engine/scene.h"
#include "modules/activity/activity_apply_view.h"

namespace court::modules::activity {

namespace {

// Turns the service's answers and notices into the local day, popups and prompt boxes for one
// role. enter stores the session, role and clock, loads the tables and calls refresh, whose answer
// replaces the day in manager_ and wakes the listeners. on_notice either asks for the day again or
// passes a prompt id through the level check into waiting_, from which show_next_prompt opens one
// box at a time. Callbacks given to service requests, the scheduler and the boxes carry a weak
// pointer to alive_ and do nothing once the destructor has reset it.
ActivityData to_data(const service::DailyState& s) {
  ActivityData d;
  d.day = s.day;
  d.points = s.points;
  for (const auto& t : s.tasks) d.progress[t.uid] = t.done;
  d.opened.insert(s.opened.begin(), s.opened.end());
  return d;
}

}  // namespace

DayTime ServiceClock::at(int64_t client_unix_seconds) const {
  // Rounding down keeps moments before 1970 in the right minute and day. With no skew and an
  // offset of 480, client time 1000000000 gives minute 16667146, which is day 11574 and minute 586
  // of it: Sunday 09:46.
  const int64_t minute = floor_div(client_unix_seconds + skew_seconds, 60) + utc_offset_minutes;
  const int64_t day = floor_div(minute, ActivityConstants::kMinutesPerDay);
  // 1970-01-01 was a Thursday (weekday 4).
  return DayTime{static_cast<int>(((day % 7) + 7 + 4) % 7),
                 static_cast<int>(minute - day * ActivityConstants::kMinutesPerDay)};
}

std::string refusal_words(const common::WordSource& words, service::Reason reason) {
  return words.word("reason." + std::string(service::reason_name(reason)));
}

std::string credit_text(const std::vector<service::ItemCredit>& items) {
  std::string out;
  for (const auto& i : items) {
    out += (out.empty() ? "{" : ",{") + std::to_string(i.item_id) + "," + std::to_string(i.count) + "}";
  }
  return out.empty() ? "nothing" : out;
}

std::vector<common::ItemCount> credit_items(const std::vector<service::ItemCredit>& items) {
  std::vector<common::ItemCount> out;
  for (const auto& i : items) {
    // The cap comes before the narrowing cast, which would otherwise change the value: 3000000000
    // becomes 2147483647. The transcript line from credit_text keeps the full count.
    const int64_t n = std::min<int64_t>(i.count, std::numeric_limits<int32_t>::max());
    out.push_back({i.item_id, static_cast<int32_t>(n)});
  }
  return out;
}

ActivityLink::ActivityLink(common::FeatureContext& context, service::GameService& service, LinkHooks hooks)
    : context_(context), service_(service), hooks_(std::move(hooks)) {
  // This callback holds a bare this with no alive_ check, so the destructor has to unsubscribe it.
  notice_handle_ = service_.subscribe_notices([this](const service::Notice& n) { on_notice(n); });
}

ActivityLink::~ActivityLink() {
  // Must come before the close below: the box's callback would otherwise move prompt_view_ away in
  // the middle of that call and schedule another prompt.
  alive_.reset();  // a prompt closing now queues nothing
  if (notice_handle_ >= 0) service_.unsubscribe_notices(notice_handle_);
  if (prompt_view_) prompt_view_->close();
}

void ActivityLink::enter(std::string session, int64_t role_id, ServiceClock clock) {
  session_ = std::move(session);
  role_id_ = role_id;
  clock_ = clock;
  // Prompts still queued from an earlier entry are dropped, since their level check was made for
  // the role of that time.
  waiting_.clear();
  // Tables that loaded once are kept across entries; a failed load is tried again on the next
  // entry.
  if (!tables_) {
    auto t = ActivityTables::load(context_.data());
    if (t.ok()) tables_ = std::move(t).value();
    else note(t.error().format());
  }
  refresh();
  // After the screen the entry opens, so that the prompts stand over it.
  auto* scene = context_.find<engine::Scene>();
  // Without a scene the early prompts stay in early_ for a later entry.
  if (early_.empty() || !scene) return;
  std::weak_ptr<const char> alive = alive_;
  scene->scheduler().after(0, [this, alive] {
    if (alive.expired()) return;
    // The list is moved out first because on_notice can append to early_, which would upset a loop
    // running over it. Replaying through on_notice also applies the role check that could not be
    // made when they arrived.
    std::vector<service::Notice> early = std::move(early_);
    early_.clear();
    for (const service::Notice& n : early) on_notice(n);
  });
}

DayTime ActivityLink::now() const {
  auto* scene = context_.find<engine::Scene>();
  return clock_.at(scene ? scene->scheduler().clock().unix_seconds() : 0);
}

void ActivityLink::refresh() {
  if (!entered()) return;
  std::weak_ptr<const char> alive = alive_;
  service_.daily_state({session_}, [this, alive](const service::Answer<service::DailyState>& a) {
    if (alive.expired()) return;
    // A refusal leaves the previous day in place and wakes no listener.
    if (!a.ok()) {
      note("daily state refused: " + std::string(service::reason_name(a.reason())));
      return;
    }
    // The day is stored before the listeners are called, so they read the new state from
    // manager().
    manager_.set(to_data(a.value()));
    note("daily state " + a.value().day + ": " + std::to_string(a.value().points) + " points");
    listeners_.notify();
  });
}

void ActivityLink::claim_chest(int32_t value) {
  if (!entered()) return;
  note("claim chest " + std::to_string(value));
  std::weak_ptr<const char> alive = alive_;
  // No local test of points or opened chests comes first: the service decides, and the chest
  // counts as opened here once the refresh after a successful claim brings the new day.
  service_.claim_chest({session_, value}, [this, alive, value](const service::Answer<service::ClaimReply>& a) {
    if (alive.expired()) return;
    const std::string what = "chest " + std::to_string(value);
    if (!a.ok()) {
      note("claim " + what + " refused: " + std::string(service::reason_name(a.reason())));
      if (hooks_.message) hooks_.message(refusal_words(context_.words(), a.reason()));
      return;
    }
    note("claimed " + what + ": " + credit_text(a.value().items));
    if (auto* dialogs = context_.find<component::Dialogs>(); dialogs && !a.value().items.empty()) {
      if (Status st = dialogs->items(credit_items(a.value().items)); !st.ok()) note(st.error().format());
    }
    refresh();
  });
}

void ActivityLink::on_notice(const service::Notice& notice) {
  if (!entered()) {
    // The role is not known yet, so the notice is kept whole with its role id. A changed day needs
    // no keeping, because enter asks for the day itself.
    if (std::holds_alternative<service::JoinPromptSent>(notice.body)) early_.push_back(notice);
    return;
  }
  if (notice.role_id != role_id_) return;
  if (std::holds_alternative<service::DailyStateChanged>(notice.body)) {
    refresh();
  } else if (const auto* p = std::get_if<service::JoinPromptSent>(&notice.body)) {
    prompt(p->prompt_id);
  }
}

void ActivityLink::prompt(int32_t prompt_id) {
  // Tables that failed to load end here as well, with the id noted as unknown.
  const JoinPrompt* p = tables_ ? ActivityHelper::prompt(tables_->prompts, prompt_id) : nullptr;
  if (!p) {
    note("join prompt " + std::to_string(prompt_id) + " unknown: not shown");
    return;
  }
  const auto* role = context_.find<common::RoleState>();
  const int level = role ? role->level() : ActivityConstants::kMinLevel;
  if (!ActivityHelper::receives(*p, level)) {
    note("join prompt " + std::to_string(prompt_id) + " dropped: level " + std::to_string(level) + " below " +
         std::to_string(p->lev_limit));
    return;
  }
  // The id joins the queue even when no box is open, because show_next_prompt takes from the front
  // and arrival order is thus kept.
  waiting_.push_back(prompt_id);
  if (prompt_view_ && prompt_view_->is_open()) {
    note("join prompt " + std::to_string(prompt_id) + " queued");
    return;
  }
  show_next_prompt();
}

void ActivityLink::show_next_prompt() {
  // Closed boxes are destroyed here rather than in their own close callback, where their handlers
  // would still be on the stack.
  spent_.clear();
  auto* scene = context_.find<engine::Scene>();
  while (!waiting_.empty() && scene) {
    const int32_t id = waiting_.front();
    waiting_.pop_front();
    std::weak_ptr<const char> alive = alive_;
    auto view = std::make_unique<ActivityApplyView>(
        context_, std::vector<std::string>{std::to_string(id)}, [this, alive] {
          if (alive.expired()) return;
          // The box's own handlers are still running (its OK opens a window): the next
          // prompt comes on the next tick, over that window.
          if (prompt_view_) spent_.push_back(std::move(prompt_view_));
          if (auto* s = context_.find<engine::Scene>(); s && !waiting_.empty()) {
            s->scheduler().after(0, [this, alive] {
              // A prompt arriving between the close and this tick may already have opened a box;
              // the check keeps a second one from opening over it.
              if (!alive.expired() && !(prompt_view_ && prompt_view_->is_open())) show_next_prompt();
            });
          }
        });
    // A box that fails to open is dropped with a note and the loop tries the next id, so one bad
    // prompt does not block the queue.
    if (Status st = view->open(*scene); !st.ok()) {
      note("join prompt " + std::to_string(id) + ": " + st.error().format());
      continue;
    }
    note("join prompt " + std::to_string(id) + " shown");
    prompt_view_ = std::move(view);
    return;
  }
}

}  // namespace court::modules::activity
