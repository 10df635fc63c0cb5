// The daily activity and achievements as the local service decides them: the day's
// counts and chests, achievement progress and claims, join prompts by the calendar,
// and the operator hooks that feed them.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>

#include "base/arith.h"
#include "common/attr.h"
#include "common/data_manager.h"
#include "localservice/activity_store.h"
#include "localservice/local_game_service.h"
#include "localservice/role_exp.h"
#include "modules/achievement/achievement_rules.h"
#include "modules/activity/activity_rules.h"

namespace court::localservice {

namespace act = modules::activity;
namespace ach = modules::achievement;
using service::Answer;
using service::Reason;

// The three tables the decisions here are made from. start_activity() fills them and publishes
// them together through activity_, so a set activity_ means that all three loaded.
struct ActivityRules {
  act::ActivityTables activity;
  ach::AchievementTables achievements;
  common::FightRatios ratios;
};

namespace {

constexpr int64_t kMinuteMs = 60 * 1000;

// Days since 1970-01-01 to a civil date "YYYY-MM-DD".
std::string civil_date(int64_t days) {
  // Moves day 0 to 0000-03-01. With years counted from March, a leap day is the last day of its
  // year and shifts no month after it. Traced for 0: 719468 gives era 4, doe 135080, yoe 369, doy
  // 306, mp 10, so day 1, month 1, and year 369 + 1600 + 1 = 1970.
  days += 719468;
  // An era is 400 years, 146097 days. Division truncates toward zero, so a negative count is
  // lowered first to round down: -1 gives era -1 and doe 146096, never a negative doe.
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t doe = days - era * 146097;
  // Takes the leap days out before dividing by 365. The last term keeps the era's final day in its
  // year: for doe 146096 the sum is 145999, which gives 399 and not 400.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months from March = 0. Five months from March on take 153 days, so the same integer formula
  // finds the month here and its first day on the next line.
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const int64_t m = mp < 10 ? mp + 3 : mp - 9;
  // January and February close a March-based year, so they belong to the next civil year.
  const int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
  // Room for any input: three 64-bit numbers of at most 20 characters, two hyphens and the final
  // zero make 63.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04lld-%02lld-%02lld", static_cast<long long>(y), static_cast<long long>(m),
                static_cast<long long>(d));
  return buf;
}

// A minute of the service's zone: minutes since 1970-01-01 00:00 there.
struct LocalMinute {
  int64_t minute = 0;
  // Rounds down, so that a minute before 1970 falls in the day it belongs to and at() gets a
  // minute of day from 0 to 1439.
  int64_t day() const { return floor_div(minute, 1440); }
  act::DayTime at() const {
    const int64_t d = day();
    // Weekdays count from Sunday = 0; day 0 was a Thursday, hence the 4. The added 7 lifts the
    // negative remainder of days before 1970. Minute 1500 is day 1: weekday 5, minute of day 60.
    return act::DayTime{static_cast<int>(((d % 7) + 7 + 4) % 7), static_cast<int>(minute - d * 1440)};
  }
};

// The role's attributes as the power rule reads them; a value past 32 bits is an error.
Result<std::vector<common::AttrValue>> attr_values(const std::vector<std::pair<int, int64_t>>& attrs) {
  std::vector<common::AttrValue> out;
  for (const auto& [id, v] : attrs) {
    // Tested before the cast below, which would otherwise change the value silently. One bad value
    // fails the whole list, and the error names its attribute.
    if (v < INT32_MIN || v > INT32_MAX) return Error("attribute " + std::to_string(id) + " value out of range");
    out.push_back({id, static_cast<int32_t>(v)});
  }
  return out;
}

}  // namespace

// The minute timer's callback holds a bare `this`, so it must be cancelled before the object goes.
// A zero handle means there is no timer to cancel.
LocalGameService::~LocalGameService() {
  if (minute_timer_) scheduler_.cancel(minute_timer_);
  if (buff_timer_) scheduler_.cancel(buff_timer_);
  if (chat_timer_) scheduler_.cancel(chat_timer_);
}

// Loads the tables, then starts the minute timer. activity_ is set only once everything has
// loaded; until then the requests answer service_fault and the operator hooks return an error.
void LocalGameService::start_activity() {
  common::DataManager data(settings_.data_dir.empty() ? common::default_data_dir() : settings_.data_dir, Region::zh_cn);
  auto rules = std::make_shared<ActivityRules>();
  auto a = act::ActivityTables::load(data);
  // Each load runs only if the one before it succeeded, and otherwise passes that error on. So `r`
  // alone tells whether all three loaded, and holds the first error if not.
  auto b = a.ok() ? ach::AchievementTables::load(data) : Result<ach::AchievementTables>(a.error());
  auto r = b.ok() ? common::FightRatios::load(data) : Result<common::FightRatios>(b.error());
  if (!r.ok()) {
    // The service cannot decide without its tables: it stops, saying where.
    store_.reset();
    // Kept for the operator hooks, which return it in place of their general "store is closed"
    // error.
    store_error_ = r.error();
    return;
  }
  rules->activity = std::move(*a);
  rules->achievements = std::move(*b);
  rules->ratios = std::move(*r);
  activity_ = std::move(rules);
  // Set before the timer starts, so that the first tick does not take the day of the start for a
  // new one.
  last_day_ = today();
  minute_timer_ = scheduler_.every(kMinuteMs, [this] { on_minute(); });
}

namespace {
// Whole minutes since 1970, then shifted by the zone's offset: 125 seconds at offset 480 is minute
// 482.
LocalMinute local_minute(const engine::Scheduler& s, int offset_minutes) {
  return LocalMinute{floor_div(s.clock().unix_seconds(), 60) + offset_minutes};
}

// A start prompt of a window that runs at a minute: which, and the window's start.
struct RunningPrompt {
  int prompt_id = 0;
  int64_t window_start = 0;  // the service zone's minute
};
// The start prompts of the windows open at `now`, in the order entries_by_id() gives. An entry
// without a start prompt adds nothing.
std::vector<RunningPrompt> running_prompts(const act::ActivityTables& tables, LocalMinute now) {
  std::vector<RunningPrompt> out;
  const act::DayTime t = now.at();
  for (const auto* e : act::ActivityHelper::entries_by_id(tables.entries)) {
    if (!act::ActivityHelper::runs_at(*e, t)) continue;
    if (const auto* p = act::ActivityHelper::start_prompt(tables.prompts, *e)) {
      // The start is the same for as long as the window runs, and equals the minute at which
      // on_minute() sees it open. Both ways of sending thus use one key in prompted_. Day 20000
      // with a start at 720 gives 28800720.
      out.push_back({p->id, now.day() * 1440 + e->time.start});
    }
  }
  return out;
}
}  // namespace

// The date in the service's zone, not in UTC: at 23:30 UTC with an offset of 60 it is already the
// next day. The daily counts and the day change in on_minute() both go by it.
std::string LocalGameService::today() const {
  return civil_date(local_minute(scheduler_, settings_.utc_offset_minutes).day());
}

// Sends a prompt at most once per role and window, with prompted_ as the memory. The caller must
// have checked activity_.
void LocalGameService::send_prompt_once(const service::RoleInfo& role, int prompt_id, int64_t window_start) {
  const act::JoinPrompt* p = act::ActivityHelper::prompt(activity_->activity.prompts, prompt_id);
  // Comes before the insert below: a role whose level is too low is not marked as served, and can
  // still get the prompt if it grows while the window runs.
  if (!p || !act::ActivityHelper::receives(*p, role.level)) return;
  if (!prompted_.insert({window_start, role.id, prompt_id}).second) return;
  notices_.send(service::Notice{role.id, service::JoinPromptSent{prompt_id}});
}

// Catches a role up on windows that opened before it entered; on_minute() only looks at windows
// that are just opening.
void LocalGameService::send_running_prompts(const service::RoleInfo& role) {
  if (!activity_) return;
  const LocalMinute now = local_minute(scheduler_, settings_.utc_offset_minutes);
  for (const RunningPrompt& r : running_prompts(activity_->activity, now)) {
    send_prompt_once(role, r.prompt_id, r.window_start);
  }
}

void LocalGameService::send_level_achievements(int64_t role_id, int level_before, int level_after) {
  if (level_before == level_after || !activity_) return;
  const auto& all = activity_->achievements.achievements;
  // The notice is worth sending only if some achievement in the table counts the role's level.
  if (std::any_of(all.begin(), all.end(), [](const ach::Achievement& a) {
        return ach::counting_rule(a.group_id) == ach::Counted::role_level;
      })) {
    notices_.send(service::Notice{role_id, service::AchievementsChanged{}});
  }
}

void LocalGameService::on_role_entered(service::EnterZoneReply& reply) {
  // The clock fields are filled before the early return, so a reply without a role carries them
  // too.
  reply.service_unix_seconds = scheduler_.clock().unix_seconds();
  reply.utc_offset_minutes = settings_.utc_offset_minutes;
  if (!reply.role || !activity_ || !store_) return;
  ActivityStore as(*store_->db());
  // A failed read does not fail the entry: the reply keeps the attributes it came with.
  if (auto attrs = as.attributes(reply.role->id); attrs.ok()) reply.role->attributes = *attrs;
  // Enters the role in the list on_minute() goes through; a role not in it gets no day change
  // notice and no prompt from there.
  entered_levels_[reply.role->id] = reply.role->level;
  send_running_prompts(*reply.role);
}

// One tick of the minute timer: drops old prompt marks, sends the contest and run notices, then
// goes through the entered roles for the day change and for windows that have just opened.
void LocalGameService::on_minute() {
  if (!activity_ || !store_) return;
  RoleStore* rs = roles();
  const std::string day = today();
  const bool new_day = day != last_day_;
  last_day_ = day;
  const LocalMinute now = local_minute(scheduler_, settings_.utc_offset_minutes);
  // A window lasts less than a day: what was sent for older ones is kept no longer.
  prompted_.erase(prompted_.begin(), prompted_.lower_bound({now.minute - 1440, INT64_MIN, INT_MIN}));
  send_contest_final_prompts(now.minute);
  const int64_t now_s = scheduler_.clock().unix_seconds();
  // Each tick covers the time since the last one, so a late tick leaves no gap. While
  // run_notices_until_ is 0 the span is empty, from now to now.
  send_run_notices(run_notices_until_ == 0 ? now_s : run_notices_until_, now_s);
  run_notices_until_ = now_s;
  for (const auto& [role_id, level] : entered_levels_) {
    if (new_day) notices_.send(service::Notice{role_id, service::DailyStateChanged{}});
    // Read again on each tick, so that the prompts go by the role's present level. A role that
    // cannot be read is passed over without holding up the others; its day change notice has
    // already gone out.
    auto role = rs ? rs->role_by_id(role_id) : Result<std::optional<service::RoleInfo>>(Error("closed"));
    if (!role.ok() || !role->has_value()) continue;
    // Windows that opened within the last minute (the timer may run late by less).
    for (int64_t m = now.minute - 1; m <= now.minute; ++m) {
      // Worked out for each minute by itself: just after midnight, `now.minute - 1` belongs to the
      // day before and has another weekday.
      const act::DayTime t = LocalMinute{m}.at();
      for (const auto* e : act::ActivityHelper::entries_by_id(activity_->activity.entries)) {
        if (!act::ActivityHelper::runs_on(*e, t.weekday) || e->time.start != t.minute_of_day) continue;
        if (const auto* p = act::ActivityHelper::start_prompt(activity_->activity.prompts, *e)) {
          // `m` is the window's start here, because its minute of day has just matched the entry's
          // start.
          send_prompt_once(**role, p->id, m);
        }
      }
    }
  }
}

// Resolves a session to the role of the account's last zone; an account with no role there is
// answered as unknown_session. The requests below use activity_ without a test of their own
// because this one has refused when it is unset.
Answer<service::RoleInfo> LocalGameService::session_role(const std::string& session) {
  auto account = session_account(session);
  if (!account.ok()) return account.reason();
  if (!activity_) return Reason::service_fault;
  RoleStore* rs = roles();
  if (!rs) return Reason::service_fault;
  auto role = rs->role(account.value().id, account.value().last_zone);
  if (!role.ok()) return Reason::service_fault;
  if (!role->has_value()) return Reason::unknown_session;
  return **role;
}

// ---- Daily activity -------------------------------------------------------------------

void LocalGameService::daily_state(const service::SessionRequest& request,
                                   service::Callback<service::DailyState> done) {
  answer(do_daily_state(request), std::move(done));
}

Answer<service::DailyState> LocalGameService::do_daily_state(const service::SessionRequest& request) {
  auto role = session_role(request.session);
  if (!role.ok()) return role.reason();
  ActivityStore as(*store_->db());
  // Even this read takes a transaction, since ensure_day() comes first with today's date and may
  // write. The state is answered only after the commit succeeded.
  SqlTransaction tx(*store_->db());
  if (!tx.started().ok()) return Reason::service_fault;
  if (!as.ensure_day(role.value().id, today()).ok()) return Reason::service_fault;
  auto day = as.day(role.value().id);
  if (!day.ok() || !tx.commit().ok()) return Reason::service_fault;
  return *day;
}

void LocalGameService::claim_chest(const service::ClaimChestRequest& request,
                                   service::Callback<service::ClaimReply> done) {
  answer(do_claim_chest(request), std::move(done));
}

Answer<service::ClaimReply> LocalGameService::do_claim_chest(const service::ClaimChestRequest& request) {
  auto role = session_role(request.session);
  if (!role.ok()) return role.reason();
  // The requested value is both the chest's key and the points it takes, which is why it is
  // compared with the day's points further down.
  const act::ActivityChest* chest = act::ActivityHelper::chest(activity_->activity.chests, request.value);
  if (!chest) return Reason::unknown_id;
  const int64_t id = role.value().id;
  ActivityStore as(*store_->db());
  SqlTransaction tx(*store_->db());
  if (!tx.started().ok()) return Reason::service_fault;
  if (!as.ensure_day(id, today()).ok()) return Reason::service_fault;
  auto day = as.day(id);
  if (!day.ok()) return Reason::service_fault;
  // Tested before the points, so a chest already opened is always answered as already_claimed.
  if (std::count(day->opened.begin(), day->opened.end(), request.value)) return Reason::already_claimed;
  if (day->points < request.value) return Reason::not_reached;
  service::ClaimReply reply{{{act::ActivityConstants::kGoldItem, act::ActivityHelper::chest_gold(*chest)}}};
  // The mark and the gold stand or fall together: the chain stops at the first failure and never
  // reaches the commit. The reply goes out only after it.
  if (!as.mark_chest(id, request.value).ok() || !as.credit(id, reply.items).ok() || !tx.commit().ok()) {
    return Reason::service_fault;
  }
  return reply;
}

// Counts `times` more completions of a task for today, and pays its rewards when the count reaches
// the task's full number. Everything that can be refused from the arguments, the role's level or
// the tables is refused before the transaction opens.
Status LocalGameService::operator_count_task(int64_t role_id, int uid, int times) {
  if (!activity_ || !store_) return store_error_ ? *store_error_ : Error("database: the store is closed");
  if (times < 1) return Error("times takes 1 or more, not " + std::to_string(times));
  act::ActivityTaskCfg cfg(activity_->activity.tasks);
  const act::ActivityTask* task = cfg.task(uid);
  if (!task) return Error("no activity task " + std::to_string(uid));
  auto role = roles()->role_by_id(role_id);
  if (!role.ok()) return role.error();
  if (!role->has_value()) return Error("no role with id " + std::to_string(role_id));
  const int level = (*role)->level;
  if (task->role_lev > level) {
    return Error("task " + std::to_string(uid) + " is offered from level " + std::to_string(task->role_lev));
  }
  // Worked out at the level the role has now, before the experience of this very task can raise
  // it.
  auto rewards = act::ActivityTaskCfg::rewards(*task, level);
  if (!rewards.ok()) return rewards.error();
  ActivityStore as(*store_->db());
  SqlTransaction tx(*store_->db());
  if (!tx.started().ok()) return tx.started();
  if (auto st = as.ensure_day(role_id, today()); !st.ok()) return st.error();
  auto day = as.day(role_id);
  if (!day.ok()) return day.error();
  // A task with no row for today counts as not done yet.
  int before = 0;
  for (const auto& t : day->tasks) {
    if (t.uid == uid) before = t.done;
  }
  if (before >= task->count) return Status::success();  // done for today: nothing more
  // Added in 64 bits, as a large `times` could overflow an int, then held to the task's count: 3
  // done of 5 and 4 more gives 5, not 7.
  const int after = static_cast<int>(std::min<int64_t>(task->count, int64_t(before) + times));
  std::optional<int> exp_from;  // the level before, when the rewards' experience changed the role
  if (auto st = as.set_task_done(role_id, uid, after); !st.ok()) return st;
  // `before` was below the count, or the call would have returned above. So this is reached once a
  // day per task, by the call that completes it.
  if (after >= task->count) {
    // Mentorship points count toward no chest.
    if (task->type == act::ActivityConstants::kDailyTask) {
      if (auto st = as.add_points(role_id, task->value); !st.ok()) return st;
    }
    if (auto st = as.add_counters(role_id, 0, rewards->lead, rewards->support); !st.ok()) return st;
    // Experience raises levels in the same transaction (localservice/role_exp.h).
    auto grown = add_experience(*store_->db(), role_id, rewards->experience);
    if (!grown.ok()) return grown.error();
    // Compares the whole state before and after, not only the level, so experience gained within a
    // level is announced too.
    if (grown->has_value() && (*grown)->after != (*grown)->before) exp_from = (*grown)->before.level;
    std::vector<service::ItemCredit> items;
    for (const auto& it : rewards->items) items.push_back({it.item_id, it.count});
    if (auto st = as.credit(role_id, items); !st.ok()) return st;
  }
  if (auto st = tx.commit(); !st.ok()) return st;
  // Notices wait for the commit, so that no client hears of a change that was not kept.
  notices_.send(service::Notice{role_id, service::DailyStateChanged{}});
  if (exp_from) {
    // Reads the role as committed, for its new level and experience. If that fails, only the
    // experience notices are left out; the count is stored, so the call still succeeds.
    if (auto after = roles()->role_by_id(role_id); after.ok() && after->has_value()) {
      send_exp_notices(role_id, *exp_from, **after);
    }
  }
  return Status::success();
}

// ---- Achievements ----------------------------------------------------------------------

Result<ach::RoleProgress> LocalGameService::role_progress(const service::RoleInfo& role) {
  // Gathers what achievements are measured by: level, displayed combat power and chapter stars.
  // The state shown and both kinds of claim go through here, so they judge by the same figures.
  // Power is computed from the stored attributes at each call, not kept.
  ActivityStore as(*store_->db());
  auto attrs = as.attributes(role.id);
  if (!attrs.ok()) return attrs.error();
  auto stars = as.chapter_stars(role.id);
  if (!stars.ok()) return stars.error();
  auto values = attr_values(*attrs);
  if (!values.ok()) return values.error();
  auto power = common::combat_power(activity_->ratios, *values);
  if (!power.ok()) return power.error();
  return ach::RoleProgress{role.level, common::combat_power_for_display(*power), *stars};
}

// Opens no transaction of its own, which lets do_claim_tier() call it inside the one it holds.
Result<service::AchievementState> LocalGameService::achievement_state(const service::RoleInfo& role) {
  ActivityStore as(*store_->db());
  auto claimed = as.claims(role.id);
  if (!claimed.ok()) return claimed.error();
  auto tiers = as.tier_claims(role.id);
  if (!tiers.ok()) return tiers.error();
  auto role_now = role_progress(role);
  if (!role_now.ok()) return role_now.error();
  const ach::RoleProgress& progress = *role_now;
  service::AchievementState out;
  std::vector<const ach::Achievement*> all;
  for (const auto& a : activity_->achievements.achievements) all.push_back(&a);
  // Sorts pointers, so the answer is in id order while the shared table stays as loaded.
  std::sort(all.begin(), all.end(), [](auto* x, auto* y) { return x->id < y->id; });
  for (const auto* a : all) {
    const int64_t v = ach::progress_of(*a, progress);
    const bool taken = claimed->count(a->id) > 0;
    out.achievements.push_back({a->id, v, ach::finished(*a, v), taken});
    // Points come from claimed achievements only. With one of 10 points claimed and one of 20
    // finished but unclaimed, the total is 10.
    if (taken) out.points += a->point;
  }
  out.claimed_tiers.assign(tiers->begin(), tiers->end());
  return out;
}

void LocalGameService::achievements(const service::SessionRequest& request,
                                    service::Callback<service::AchievementState> done) {
  answer(do_achievements(request), std::move(done));
}

Answer<service::AchievementState> LocalGameService::do_achievements(const service::SessionRequest& request) {
  auto role = session_role(request.session);
  if (!role.ok()) return role.reason();
  auto state = achievement_state(role.value());
  if (!state.ok()) return Reason::service_fault;
  return *state;
}

namespace {
Reason reason_of(ach::Refusal r) {
  // No default case, so a compiler that checks switches over enums can point out a new refusal
  // that has no reason here. The return after it covers a value outside the enum.
  switch (r) {
    case ach::Refusal::not_reached: return Reason::not_reached;
    case ach::Refusal::already_claimed: return Reason::already_claimed;
    case ach::Refusal::earlier_step_unclaimed: return Reason::earlier_step_unclaimed;
    case ach::Refusal::unknown_id: return Reason::unknown_id;
  }
  return Reason::unknown_id;
}
}  // namespace

void LocalGameService::claim_achievement(const service::ClaimIdRequest& request,
                                         service::Callback<service::ClaimReply> done) {
  answer(do_claim_achievement(request), std::move(done));
}

Answer<service::ClaimReply> LocalGameService::do_claim_achievement(const service::ClaimIdRequest& request) {
  auto role = session_role(request.session);
  if (!role.ok()) return role.reason();
  const int64_t id = role.value().id;
  ActivityStore as(*store_->db());
  SqlTransaction tx(*store_->db());
  if (!tx.started().ok()) return Reason::service_fault;
  // Read inside the transaction that also writes the claim, so the check and the write belong to
  // one unit of work.
  auto claimed = as.claims(id);
  auto role_now = role_progress(role.value());
  if (!claimed.ok() || !role_now.ok()) return Reason::service_fault;
  const ach::RoleProgress& progress = *role_now;
  const auto& all = activity_->achievements.achievements;
  if (auto refused = ach::step_claim_refusal(all, request.id, progress, *claimed)) return reason_of(*refused);
  service::ClaimReply reply;
  // by_id() is dereferenced untested: this relies on the refusal above having turned away an id
  // the table lacks.
  for (const auto& it : ach::by_id(all, request.id)->reward) reply.items.push_back({it.item_id, it.count});
  if (!as.add_claim(id, request.id).ok() || !as.credit(id, reply.items).ok() || !tx.commit().ok()) {
    return Reason::service_fault;
  }
  return reply;
}

void LocalGameService::claim_tier(const service::ClaimIdRequest& request, service::Callback<service::ClaimReply> done) {
  answer(do_claim_tier(request), std::move(done));
}

Answer<service::ClaimReply> LocalGameService::do_claim_tier(const service::ClaimIdRequest& request) {
  auto role = session_role(request.session);
  if (!role.ok()) return role.reason();
  const int64_t id = role.value().id;
  ActivityStore as(*store_->db());
  SqlTransaction tx(*store_->db());
  if (!tx.started().ok()) return Reason::service_fault;
  auto state = achievement_state(role.value());
  auto tiers = as.tier_claims(id);
  if (!state.ok() || !tiers.ok()) return Reason::service_fault;
  const auto& all = activity_->achievements.tiers;
  // Tiers are measured against the points of claimed achievements, so a finished achievement has
  // to be claimed before it helps to reach one.
  if (auto refused = ach::tier_claim_refusal(all, request.id, state->points, *tiers)) return reason_of(*refused);
  service::ClaimReply reply;
  for (const auto& it : ach::tier_by_id(all, request.id)->reward) reply.items.push_back({it.item_id, it.count});
  // As with achievements, the claim and its items are committed together, and a failure of any
  // step answers service_fault without a commit.
  if (!as.add_tier_claim(id, request.id).ok() || !as.credit(id, reply.items).ok() || !tx.commit().ok()) {
    return Reason::service_fault;
  }
  return reply;
}

// ---- Operator hooks ---------------------------------------------------------------------

Status LocalGameService::operator_set_attributes(int64_t role_id, const std::vector<std::pair<int, int64_t>>& attrs) {
  if (!activity_ || !store_) return store_error_ ? *store_error_ : Error("database: the store is closed");
  auto values = attr_values(attrs);
  if (!values.ok()) return values.error();
  // The power itself is not used: this is a trial run. Attributes it cannot be computed from are
  // refused before they are stored, since role_progress() would fail on them in every later
  // achievement request.
  if (auto power = common::combat_power(activity_->ratios, *values); !power.ok()) return power.error();
  auto role = roles()->role_by_id(role_id);
  if (!role.ok()) return role.error();
  if (!role->has_value()) return Error("no role with id " + std::to_string(role_id));
  ActivityStore as(*store_->db());
  SqlTransaction tx(*store_->db());
  if (!tx.started().ok()) return tx.started();
  if (auto st = as.set_attributes(role_id, attrs); !st.ok()) return st;
  if (auto st = tx.commit(); !st.ok()) return st;
  // The head plate's combat power is made of them.
  if (auto now = as.attributes(role_id); now.ok()) {
    // Carries the attributes as read back after the commit. If that read fails, this notice alone
    // is dropped.
    service::RoleChanged changed;
    changed.attributes = std::move(*now);
    notices_.send(service::Notice{role_id, std::move(changed)});
  }
  // Combat power is part of the achievement progress, so that may have moved as well.
  notices_.send(service::Notice{role_id, service::AchievementsChanged{}});
  return Status::success();
}

// Checks the arguments and the role, then leaves the writing to operator_set_stage_stars(). The
// notice goes out only if that succeeded.
Status LocalGameService::operator_set_chapter_stars(int64_t role_id, int chapter, int64_t stars) {
  if (!activity_ || !store_) return store_error_ ? *store_error_ : Error("database: the store is closed");
  if (chapter < 1) return Error("chapter takes 1 or more, not " + std::to_string(chapter));
  if (stars < 0) return Error("stars take 0 or more, not " + std::to_string(stars));
  auto role = roles()->role_by_id(role_id);
  if (!role.ok()) return role.error();
  if (!role->has_value()) return Error("no role with id " + std::to_string(role_id));
  // The stars are the chapter's stage stars (dungeon_ranks.cpp), whose sum the series counts.
  if (auto st = operator_set_stage_stars(role_id, chapter, stars); !st.ok()) return st;
  notices_.send(service::Notice{role_id, service::AchievementsChanged{}});
  return Status::success();
}

Status LocalGameService::operator_send_prompt(int64_t role_id, int prompt_id) {
  if (!activity_ || !store_) return store_error_ ? *store_error_ : Error("database: the store is closed");
  const act::JoinPrompt* p = act::ActivityHelper::prompt(activity_->activity.prompts, prompt_id);
  if (!p) return Error("no join prompt " + std::to_string(prompt_id));
  auto role = roles()->role_by_id(role_id);
  if (!role.ok()) return role.error();
  if (!role->has_value()) return Error("no role with id " + std::to_string(role_id));
  // The operator may send a prompt again; a role below its level never gets it. Sent
  // while its window runs, it stands for the window's own.
  if (!act::ActivityHelper::receives(*p, (*role)->level)) return Status::success();
  for (const RunningPrompt& r :
       running_prompts(activity_->activity, local_minute(scheduler_, settings_.utc_offset_minutes))) {
    // Marks the running window as served, so that neither entering nor the minute timer sends its
    // prompt again. The notice below does not depend on the mark, which is what lets the operator
    // repeat it. Outside the prompt's window nothing is marked.
    if (r.prompt_id == prompt_id) prompted_.insert({r.window_start, role_id, prompt_id});
  }
  notices_.send(service::Notice{role_id, service::JoinPromptSent{prompt_id}});
  return Status::success();
}

// Needs the store only, not the tables.
Result<std::map<int, int64_t>> LocalGameService::role_items(int64_t role_id) {
  if (!store_) return store_error_ ? *store_error_ : Error("database: the store is closed");
  return ActivityStore(*store_->db()).items(role_id);
}

}  // namespace court::localservice
