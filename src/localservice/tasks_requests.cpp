// The task lists' requests: the summer pass, the seven-day targets and packs, the
// sign-in, the returning-player event with its recall codes, the festival task lists
// and the festival cooking with its ranking (paid once after the festival ends).
// Every decision comes from modules/operate_tasks' rules over counters the service
// keeps; a price and its goods move in one transaction, and a refusal writes nothing.
#include <algorithm>
#include <cctype>
#include <set>

#include "base/arith.h"
#include "common/data_manager.h"
#include "localservice/activity_store.h"
#include "localservice/answer_parts.h"
#include "localservice/local_game_service.h"
#include "localservice/operate_service.h"
#include "localservice/operate_store.h"
#include "localservice/store_rows.h"
#include "localservice/tasks_service.h"
#include "localservice/wardrobe_service.h"
#include "modules/operate_tasks/operate_tasks_rules.h"

namespace court::localservice {

namespace ot = modules::operate_tasks;
using service::Answer;
using service::Reason;

namespace {

// Answers the players' task-event requests and applies the operator's counts and away days. Each
// entry point at the end builds a short-lived TasksDesk over the service, and its handler starts
// with call(), which checks the session, settles ended cooking runs and picks the running event.
// Progress is never taken from the client: value() counts it over a half-open span of seconds, and
// line() sets it against a target and the claim rows. Handlers decide first and write last, mostly
// through commit(). The parsed tables are loaded once and shared through the service.
constexpr int32_t kGold = 10001;
// Seconds in a service day. Service days are a fixed UTC offset away from UTC days, so the length
// never varies and day numbers can be turned into seconds by plain multiplication.
constexpr int64_t kDay = 86400;

// "YYYY-MM-DD" of a day count since 1970-01-01.
std::string date_of_day(int64_t days) {
  // Civil date from days (proleptic Gregorian).
  const int64_t z = days + 719468;
  // The quotient has to round down for negative `z` too, or `doe` would leave its range of 0 to
  // 146096 and the divisions below would give wrong years.
  const int64_t era = floor_div(z, 146097);
  const int64_t doe = z - era * 146097;
  // Takes the leap days out before dividing by 365. For day 0, z is 719468, era 4 and doe 135080,
  // so yoe is (135080 - 92 + 3 - 0) / 365 = 369.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  // The day within a year that starts on 1 March, which puts the leap day last. For day 0 this is
  // 135080 - 134774 = 306.
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months are counted from March as 0, so `mp` 10 and 11 are January and February. For day 0: (5
  // * 306 + 2) / 153 = 10, which gives d = 1 and m = 1.
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const int64_t m = mp < 10 ? mp + 3 : mp - 9;
  // January and February close the March-based year, so they belong to the next calendar year: 369
  // + 1600 + 1 = 1970 for day 0.
  const int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04lld-%02lld-%02lld", static_cast<long long>(y), static_cast<long long>(m),
                static_cast<long long>(d));
  return buf;
}

// The recall code's characters: digits and capitals without 0, O, 1, I and L.
constexpr std::string_view kCodeChars = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";
// Both the drawing in recall_code() and the check in code_form() use this length. Changing it
// would make every code already stored fail the check when it is entered.
constexpr size_t kCodeLength = 8;

// Tests the form only, not whether a role owns the code. Lower-case letters fail, so
// recall_enter() raises the text to capitals first. An empty or overlong text fails on its length
// before a character is looked at.
bool code_form(const std::string& code) {
  if (code.size() != kCodeLength) return false;
  return std::all_of(code.begin(), code.end(), [](char c) { return kCodeChars.find(c) != std::string_view::npos; });
}

// These names are the first half of the key that counter_of() looks up; the second half is a
// task's kind. Which field is the kind differs by table: `type` for pass, target and tree tasks,
// `task_type` for returning and setword tasks, `group_id` for cooking, and the task's own id for
// phoenix tasks.
const char* const kPassTable = "act_sub_summer_adventure_task";
const char* const kTargetTable = "act_sub_target_task";
const char* const kComebackTable = "comeback_comeback_task";
const char* const kPhoenixTable = "festival_act_phoenix_token_task";
const char* const kSetwordTable = "festival_act_setword_task";
const char* const kTreeTable = "festival_act_tree_task";
const char* const kCookingDailyTable = "festival_act_cooking_daily";
const char* const kCookingTable = "festival_act_cooking_progress";

}  // namespace

// Names the counters that value() works out from the role or from its logs. The list must match
// the branches of value(): operator_count_tasks() refuses these names, because a stored count
// under one of them would never be read.
bool derived_counter(const std::string& name) {
  for (const char* c : {counter::kLoginDay, counter::kTopupGold, counter::kRoleLevel, counter::kGradeIndex,
                        counter::kVip, counter::kDishMade, counter::kDishGradeC, counter::kDishGradeB,
                        counter::kDishGradeA, counter::kDishGradeS, counter::kDishNamed, counter::kDishDistinct}) {
    // `name` is a std::string, so this compares the text and not the pointers.
    if (name == c) return true;
  }
  return false;
}

// The section's handlers, over the service's store, clock and notices.
class TasksDesk {
 public:
  // Keeps a reference and copies nothing, so a desk must not outlive its service. The callers here
  // make one for a single call.
  explicit TasksDesk(LocalGameService& s) : s_(s) {}

  // Loads the tables on first use and returns null when they cannot be had. The tried flag is set
  // before loading, so a failed load is not repeated on each request. While `operate_` is still
  // null the flag stays unset, and a later call can try again.
  const TasksRules* rules() {
    if (!s_.tasks_tried_ && s_.operate_) {
      s_.tasks_tried_ = true;
      common::DataManager data(s_.settings_.data_dir.empty() ? common::default_data_dir() : s_.settings_.data_dir,
                               Region::zh_cn);
      auto cfg = ot::OperateTasksCfg::load(data);
      // A failed `cfg` passes its error into `counts`, so the single test of counts.ok() below
      // covers both loads.
      auto counts = cfg.ok() ? ot::TaskCounts::load(data) : Result<ot::TaskCounts>(cfg.error());
      auto totals = s_.operate_->cfg.signin_totals();
      const auto* remedy = s_.operate_->cfg.param(ot::kSignIn, "remedy_loss");
      // All or nothing: `tasks_` is set only when each part loaded, so a handler that gets a
      // non-null pointer can use every table without testing it again.
      if (counts.ok() && totals.ok() && remedy) {
        auto r = std::make_shared<TasksRules>();
        r->cfg = std::move(*cfg);
        r->counts = std::move(*counts);
        r->sign_totals = std::move(*totals);
        r->remedy_loss = remedy->value_int;
        s_.tasks_ = std::move(r);
      }
    }
    // The service's shared pointer keeps ownership. The raw pointer is good for as long as
    // `tasks_` holds the same object.
    return s_.tasks_.get();
  }

  // Needs an open store. The operator functions and tasks_role_entered() test `store_` before they
  // call it.
  platform::SqliteDb& db() { return *s_.store_->db(); }
  int64_t now_s() const { return s_.scheduler_.clock().unix_seconds(); }
  // Turns seconds into the service's own day number, with the configured offset applied. Days
  // compared with each other must all come from here; day_start() is the way back.
  int64_t day_of(int64_t unix_seconds) const {
    return service_day(unix_seconds, s_.settings_.utc_offset_minutes);
  }
  int64_t today_day() const { return day_of(now_s()); }
  // The first second of a service day.
  int64_t day_start(int64_t day) const { return day * kDay - int64_t{s_.settings_.utc_offset_minutes} * 60; }

  // What every request starts from: the role, the tables read, the ended cooking
  // rankings paid, and the run `sub_id` of `type` holding now.
  struct Call {
    // A copy taken at the start of the request. Level, grade and VIP level used later come from
    // this snapshot and are not read again.
    service::RoleInfo role;
    service::OperateRun run;
    // Not owned. It points at the tables the service holds and is non-null in any Call that call()
    // returns.
    const TasksRules* rules = nullptr;
    int32_t day = 0;  // the run's day, from 1
  };
  // The order matters. The session is checked before any work is done, and ended rankings are paid
  // before the run is looked at, so even a request that is then refused as not_running settles
  // them. `types` lists the event types the handler can serve; call() also records today's login,
  // so a request that only reads state still writes.
  Answer<Call> call(const std::string& session, int64_t zone_id, int32_t sub_id, std::initializer_list<int32_t> types) {
    auto role = s_.operate_role(session, zone_id);
    if (!role.ok()) return role.reason();
    const TasksRules* r = rules();
    if (!r) return Reason::service_fault;
    if (!pay_ended_cooking(*r).ok()) return Reason::service_fault;
    auto run = OperateStore(db()).run(sub_id);
    if (!run.ok()) return Reason::service_fault;
    const int64_t now = now_s();
    // A run holds from `start` up to but not including `end`. An unknown sub_id, one not begun and
    // one already over all get the same answer.
    if (!*run || (*run)->start > now || (*run)->end <= now) return Reason::not_running;
    // Without this test a client could send the sub_id of another kind of event and have its
    // claims stored under that run.
    if (std::find(types.begin(), types.end(), (*run)->type) == types.end()) return Reason::not_running;
    // A role playing through midnight has logged in on the new day too.
    if (!TasksStore(db()).add_login_day(role.value().id, today_day()).ok()) return Reason::service_fault;
    // Counts service days and not 24-hour periods: the day the run starts on is 1 even if it
    // starts late. A run that starts at 20:00 is on day 2 from the next service midnight, four
    // hours later.
    const int32_t day = static_cast<int32_t>(today_day() - day_of((*run)->start) + 1);
    return Call{role.value(), **run, r, day};
  }

  // ---- Counters ---------------------------------------------------------------------

  Span run_span(const Call& c) const { return {c.run.start, std::min(now_s() + 1, c.run.end)}; }
  // The service day `d` of the run (from 1), within the run.
  Span day_span(const Call& c, int32_t d) const {
    // With a zero offset, a run starting at second 8676000 (day 100, 10:00) gives 8640000 for d =
    // 1 and 8726400 for d = 2.
    const int64_t start = day_start(day_of(c.run.start) + d - 1);
    // Cuts the day to the run, so in that example day 1 counts from 8676000 and not from midnight.
    // The end is exclusive, hence now + 1: something done in this very second must count. A day
    // still ahead gives an end at or before its start, which value() reads as nothing.
    return {std::max(start, c.run.start), std::min({start + kDay, c.run.end, now_s() + 1})};
  }

  // The value of `counter` for the role over `span` (values of the role now ignore it).
  Result<int64_t> value(const Call& c, const std::optional<std::string>& counter, Span span) {
    // A task kind with no counter counts as 0. The empty-span test stands before the role values
    // on purpose: regress_state() passes an empty span for a role that is not returning, and even
    // its level must then show as 0.
    if (!counter || span.to <= span.from) return int64_t{0};
    const std::string& k = *counter;
    const int64_t id = c.role.id;
    if (k == counter::kRoleLevel) return int64_t{c.role.level};
    if (k == counter::kGradeIndex) return int64_t{c.role.grade};
    if (k == counter::kVip) return int64_t{c.role.vip_level};
    // The end of the span is exclusive, so the last day is that of the second before it. Without
    // the -1, a span ending exactly at midnight would take in the following day.
    if (k == counter::kLoginDay) return TasksStore(db()).login_days(id, day_of(span.from), day_of(span.to - 1));
    // Runs a query for one number. A query that gives no value counts as 0, while a database error
    // is passed on, so a fault is not mistaken for no progress.
    auto one = [&](std::string_view sql, std::initializer_list<platform::SqlValue> params) -> Result<int64_t> {
      auto n = db().query_int(sql, params);
      if (!n.ok()) return n.error();
      return n->value_or(0);
    };
    if (k == counter::kTopupGold) {
      // SUM over no rows is NULL in SQL, which COALESCE turns into 0. As in the queries below,
      // `at` is tested from `from` inclusive to `to` exclusive, so adjoining days never share a
      // record.
      return one("SELECT COALESCE(SUM(gold), 0) FROM role_topups WHERE role_id = ? AND at >= ? AND at < ?",
                 {id, span.from, span.to});
    }
    if (k == counter::kDishMade) {
      return one("SELECT COUNT(*) FROM role_kitchen_log WHERE role_id = ? AND at >= ? AND at < ?",
                 {id, span.from, span.to});
    }
    if (k == counter::kDishDistinct) {
      // Repeats of a recipe within the span count once: five dishes from two recipes give 2 here,
      // where the plain dish counter gives 5.
      return one("SELECT COUNT(DISTINCT recipe) FROM role_kitchen_log WHERE role_id = ? AND at >= ? AND at < ?",
                 {id, span.from, span.to});
    }
    // Takes no span: the names a role has given count whenever they were given, also before the
    // run began.
    if (k == counter::kDishNamed) return one("SELECT COUNT(*) FROM role_kitchen_names WHERE role_id = ?", {id});
    for (auto [name, letter] : {std::pair{counter::kDishGradeC, 'C'}, std::pair{counter::kDishGradeB, 'B'},
                                std::pair{counter::kDishGradeA, 'A'}, std::pair{counter::kDishGradeS, 'S'}}) {
      // Skips to the pair whose name matches. The letter is then turned into the number the
      // kitchen log stores.
      if (k != name) continue;
      const int64_t grade = ot::kitchen_grade_of_letter(letter).value_or(0);
      // Matches the grade exactly, so a dish of a better grade does not help a task that asks for
      // a lower one.
      return one("SELECT COUNT(*) FROM role_kitchen_log WHERE role_id = ? AND grade = ? AND at >= ? AND at < ?",
                 {id, grade, span.from, span.to});
    }
    // Any other counter is a stored count, read for this role and run. These are the counters
    // operator_count_tasks() can add to.
    return TasksStore(db()).count(id, c.run.sub_id, k, span);
  }

  // An empty result means that no counter is listed for the kind; value() then gives 0, so such a
  // task stays at no progress.
  std::optional<std::string> counter_of(const Call& c, const char* table, int32_t kind) const {
    return c.rules->counts.counter(table, kind);
  }

  // A line of a task: its count over `span` against `target`, claimed as stored.
  Result<service::TaskLine> line(const Call& c, const char* table, int32_t kind, int32_t id, int64_t target, Span span,
                                 const std::string& part, const std::string& day = "") {
    auto n = value(c, counter_of(c, table, kind), span);
    if (!n.ok()) return n.error();
    // The key is role, run, part, row and day. `day` is empty for what is claimed once a run;
    // where it is given, the later claim must be written with the same text, or the row will look
    // unclaimed again.
    auto claimed = TasksStore(db()).claimed(c.role.id, c.run.sub_id, part, id, day);
    if (!claimed.ok()) return claimed.error();
    // Reached means at least the target, so a target of 0 is reached with no progress at all.
    // regress_claim() therefore also asks for a target above 0.
    return service::TaskLine{id, *n, target, *n >= target, *claimed};
  }

  // Grants `granted` and takes `spent` with the claim rows in one transaction.
  struct Write {
    // Only a plan: nothing is checked or written until commit(). The handlers fill it after their
    // own tests have passed.
    std::vector<service::ItemCredit> granted;
    std::vector<service::ItemCredit> spent;
    std::vector<std::tuple<std::string, int64_t, std::string>> claims;  // part, row, day
  };
  // Carries out a Write. `more` is for writes that are not claim rows, such as the pass or a
  // sign-in date; it runs inside the same transaction, and an empty one is skipped. Any return
  // before tx.commit() leaves the transaction uncommitted, so spending, claims, `more` and the
  // credit take effect together.
  Answer<service::Accepted> commit(const Call& c, const Write& w, const std::function<Status()>& more = {}) {
    WardrobeStore ws(db());
    // Looks at the goods before the transaction so that a role with too little gets
    // short_of_goods. A failure of spend() itself further down is answered as a service fault.
    // Free claims skip the read.
    if (!w.spent.empty()) {
      auto goods = ws.goods(c.role.id);
      if (!goods.ok()) return Reason::service_fault;
      if (short_of(*goods, w.spent)) return Reason::short_of_goods;
    }
    SqlTransaction tx(db());
    if (!tx.started().ok()) return Reason::service_fault;
    TasksStore ts(db());
    if (!w.spent.empty() && !ws.spend(c.role.id, w.spent).ok()) return Reason::service_fault;
    for (const auto& [part, row, day] : w.claims) {
      if (!ts.add_claim(c.role.id, c.run.sub_id, part, row, now_s(), day).ok()) return Reason::service_fault;
    }
    if (more && !more().ok()) return Reason::service_fault;
    // The commit is tried only after the credit has succeeded, because || stops at the first
    // failure.
    if (!ActivityStore(db()).credit(c.role.id, w.granted).ok() || !tx.commit().ok()) return Reason::service_fault;
    return service::Accepted{};
  }

  // Grants `reward` for one claim row (`part`, `row`, `day`) and tells what it granted.
  Answer<service::TasksChange> pay_claim(const Call& c, const std::vector<common::ItemCount>& reward,
                                         const std::string& part, int64_t row, const std::string& day = "") {
    // Does not test whether the row was claimed before; callers do that first with unclaimed().
    // The three zeros in the answer are experience, level and points, which these claims do not
    // change.
    Write w;
    w.granted = credits(reward);
    w.claims.push_back({part, row, day});
    if (auto done = commit(c, w); !done.ok()) return done.reason();
    return service::TasksChange{w.granted, {}, 0, 0, 0};
  }

  // Accepted while the role has not claimed the row; else already_claimed.
  Answer<service::Accepted> unclaimed(const Call& c, const std::string& part, int64_t row, const std::string& day = "") {
    // Reads only and reserves nothing. The part, row and day given here must be those of the claim
    // written afterwards.
    auto claimed = TasksStore(db()).claimed(c.role.id, c.run.sub_id, part, row, day);
    if (!claimed.ok()) return Reason::service_fault;
    if (*claimed) return Reason::already_claimed;
    return service::Accepted{};
  }

  // ---- Summer pass -----------------------------------------------------------------

  struct PassNow {
    ot::PassParams params;
    std::vector<ot::PassLevel> levels;
    // A working copy. Handlers change it freely, and nothing is kept until put_pass() stores it.
    TasksStore::Pass pass;  // the advanced track's extra of today added
    bool extra = false;     // whether it was added now
  };
  // Reads the pass and adds today's extra in memory, without writing. A caller that relies on the
  // result must store it: pass_state() does so when `extra` is set, and the buying and claiming
  // handlers do it in their commit.
  Answer<PassNow> pass_now(const Call& c) {
    auto params = ot::pass_params(c.rules->cfg.pass_params, c.run.sub_id);
    if (!params.ok()) return Reason::not_running;  // a run with no rows shows no pass
    PassNow out{std::move(*params), ot::pass_levels_of_run(c.rules->cfg.pass_levels, c.run.sub_id), {}};
    if (out.levels.empty()) return Reason::not_running;
    auto pass = TasksStore(db()).pass(c.role.id, c.run.sub_id);
    if (!pass.ok()) return Reason::service_fault;
    out.pass = *pass;
    if (out.pass.advanced) {
      const int64_t today = today_day();
      // Must be worked out before `extra_day` is overwritten below, since it depends on the day
      // the extra was last given.
      const int64_t extra = ot::pass_daily_extra(out.params, out.pass.extra_day, today);
      // Also true when the day has changed but no experience was due, so that the new `extra_day`
      // is stored all the same.
      out.extra = extra > 0 || out.pass.extra_day != today;
      out.pass.exp += extra;
      out.pass.extra_day = today;
    }
    return out;
  }

  // Showing the pass can also write it. If the day's extra cannot be stored the request fails, so
  // the answer does not show experience that the store does not hold.
  Answer<service::PassState> pass_state(const service::TasksRunRequest& request) {
    auto c = call(request.session, request.zone_id, request.sub_id, {ot::kSummerPass});
    if (!c.ok()) return c.reason();
    auto now = pass_now(c.value());
    if (!now.ok()) return now.reason();
    const PassNow& p = now.value();
    // The first pass request of a day gives the advanced track's extra.
    if (p.extra && !TasksStore(db()).put_pass(c.value().role.id, c.value().run.sub_id, p.pass).ok()) {
      return Reason::service_fault;
    }
    return pass_answer(c.value(), p);
  }

  Answer<service::PassState> pass_answer(const Call& c, const PassNow& p) {
    service::PassState out;
    out.day = c.day;
    out.exp = p.pass.exp;
    // The level is never stored. It is worked out from the experience each time, so only `exp` has
    // to be kept right.
    out.level = ot::pass_standing(p.levels, p.pass.exp).level;
    out.advanced = p.pass.advanced;
    TasksStore ts(db());
    auto free = ts.claimed_rows(c.role.id, c.run.sub_id, "pass_free");
    // Each read hands an earlier failure on to the next result, so testing the last one covers
    // them all. The same chain is used in the other state handlers.
    auto adv = free.ok() ? ts.claimed_rows(c.role.id, c.run.sub_id, "pass_advanced") : free;
    if (!adv.ok()) return Reason::service_fault;
    for (int64_t l : *free) out.free_claimed.push_back(static_cast<int32_t>(l));
    for (int64_t l : *adv) out.advanced_claimed.push_back(static_cast<int32_t>(l));
    for (int32_t label : {ot::kDailyTab, ot::kWeeklyTab, ot::kFinalTab}) {
      for (const ot::PassTask& t : ot::pass_tasks_of_tab(c.rules->cfg.pass_tasks, c.run.sub_id, label, c.day)) {
        // A daily task counts only what was done on its own day; weekly and final tasks count from
        // the start of the run until now.
        const Span span = label == ot::kDailyTab ? day_span(c, t.day) : run_span(c);
        auto l = line(c, kPassTable, t.type, t.id, t.num, span, "pass_task");
        if (!l.ok()) return Reason::service_fault;
        out.tasks.push_back(*l);
      }
    }
    return out;
  }

  // Reports experience and level from the changed `p`, so it is called once the commit has
  // succeeded.
  service::TasksChange pass_change(const PassNow& p, const Write& w) {
    service::TasksChange out;
    out.granted = w.granted;
    out.spent = w.spent;
    out.exp = p.pass.exp;
    out.level = ot::pass_standing(p.levels, p.pass.exp).level;
    return out;
  }

  Answer<service::TasksChange> pass_buy_track(const service::TasksRunRequest& request) {
    auto c = call(request.session, request.zone_id, request.sub_id, {ot::kSummerPass});
    if (!c.ok()) return c.reason();
    auto now = pass_now(c.value());
    if (!now.ok()) return now.reason();
    PassNow p = now.value();
    // Tested before anything is added, so the track cannot be charged for twice.
    if (p.pass.advanced) return Reason::already_done;
    p.pass.advanced = true;
    p.pass.exp += p.params.ext_exp;
    // The buying day's extra comes with the track.
    p.pass.exp += ot::pass_daily_extra(p.params, std::nullopt, today_day());
    // Marks today's extra as given. Without it the next pass request today would find an older
    // day, or none, and treat the extra as still due.
    p.pass.extra_day = today_day();
    Write w;
    w.spent = {{kGold, p.params.charge}};
    w.granted = credits(p.params.reward_show_2);
    const Call& cc = c.value();
    // The pass is stored in the same transaction as the payment, so gold cannot be taken without
    // the track being opened, or the other way round.
    auto done = commit(cc, w, [&] { return TasksStore(db()).put_pass(cc.role.id, cc.run.sub_id, p.pass); });
    if (!done.ok()) return done.reason();
    return pass_change(p, w);
  }

  Answer<service::TasksChange> pass_buy_level(const service::PassBuyLevelRequest& request) {
    auto c = call(request.session, request.zone_id, request.sub_id, {ot::kSummerPass});
    if (!c.ok()) return c.reason();
    // Checked before the loop because `levels` comes from the client and sets the number of
    // rounds; zero or a negative number would otherwise make a purchase of nothing.
    if (request.levels < 1 || request.levels > ot::kPassTop) return Reason::bad_request;
    auto now = pass_now(c.value());
    if (!now.ok()) return now.reason();
    PassNow p = now.value();
    // Every level bought or none: levels past the top are refused whole.
    for (int32_t i = 0; i < request.levels; ++i) {
      // The experience needed depends on where the pass now stands, so each round works from the
      // result of the one before. Only the local copy changes, and a refusal part way leaves the
      // stored pass as it was.
      auto add = ot::pass_bought_level_exp(p.levels, p.pass.exp);
      if (!add) return Reason::at_top;
      p.pass.exp += *add;
    }
    Write w;
    // The price is the same for each level: three levels at a `lev_cost` of 50 cost 150 in all.
    w.spent = {{kGold, p.params.lev_cost * request.levels}};
    const Call& cc = c.value();
    auto done = commit(cc, w, [&] { return TasksStore(db()).put_pass(cc.role.id, cc.run.sub_id, p.pass); });
    if (!done.ok()) return done.reason();
    return pass_change(p, w);
  }

  Answer<service::TasksChange> pass_claim(const service::PassClaimRequest& request) {
    auto c = call(request.session, request.zone_id, request.sub_id, {ot::kSummerPass});
    if (!c.ok()) return c.reason();
    const Call& cc = c.value();
    auto now = pass_now(cc);
    if (!now.ok()) return now.reason();
    PassNow p = now.value();
    Write w;
    // Track 0 turns a finished task into experience; 1 and 2 take the free and the advanced reward
    // of a level. In the first case `id` is a task id, in the other two a level number.
    if (request.track == 0) {
      const ot::PassTask* t = ot::pass_task(cc.rules->cfg.pass_tasks, cc.run.sub_id, request.id);
      if (!t) return Reason::unknown_id;
      // A daily task counts and pays on its own day only.
      if (t->label == ot::kDailyTab && t->day != cc.day) return Reason::not_offered;
      const Span span = t->label == ot::kDailyTab ? day_span(cc, t->day) : run_span(cc);
      // The span and the part name have to be the ones pass_answer() uses, or a task could be
      // shown as reached and then refused here.
      auto l = line(cc, kPassTable, t->type, t->id, t->num, span, "pass_task");
      if (!l.ok()) return Reason::service_fault;
      if (!l->reached) return Reason::not_reached;
      if (l->claimed) return Reason::already_claimed;
      // A pass task's reward is experience and not goods, so `w.granted` stays empty and the gain
      // is kept only through put_pass() in the commit.
      p.pass.exp += t->rewards;
      w.claims.push_back({"pass_task", t->id, ""});
    } else if (request.track == 1 || request.track == 2) {
      const bool advanced = request.track == 2;
      const auto level = std::find_if(p.levels.begin(), p.levels.end(),
                                      [&](const ot::PassLevel& l) { return l.lev == request.id; });
      if (level == p.levels.end()) return Reason::unknown_id;
      if (advanced && !p.pass.advanced) return Reason::not_reached;
      // The level is measured with today's extra already added by pass_now(), even if it is not
      // stored yet.
      if (ot::pass_standing(p.levels, p.pass.exp).level < request.id) return Reason::not_reached;
      const auto& reward = advanced ? level->adv_reward : level->com_reward;
      if (reward.empty()) return Reason::not_reached;  // level 0 pays nothing
      // Separate parts let the same level be claimed once on each track.
      const std::string part = advanced ? "pass_advanced" : "pass_free";
      if (auto open = unclaimed(cc, part, request.id); !open.ok()) return open.reason();
      w.granted = credits(reward);
      w.claims.push_back({part, request.id, ""});
    } else {
      return Reason::bad_request;
    }
    // Stored for level rewards too, since the experience that opened the level may include the
    // extra added in this request.
    auto done = commit(cc, w, [&] { return TasksStore(db()).put_pass(cc.role.id, cc.run.sub_id, p.pass); });
    if (!done.ok()) return done.reason();
    return pass_change(p, w);
  }

  // ---- Seven-day targets ---------------------------------------------------------------

  Result<ot::KindValues> kind_values(const Call& c) {
    // Reads each kind once and shares the value among the tasks that have it, so ten tasks of one
    // kind cost one count. The span is the whole run so far, so a task of a later day already has
    // the progress made before that day.
    ot::KindValues out;
    for (const ot::TargetTask& t : c.rules->cfg.targets) {
      if (out.count(t.type)) continue;
      auto v = value(c, counter_of(c, kTargetTable, t.type), run_span(c));
      if (!v.ok()) return v.error();
      out[t.type] = *v;
    }
    return out;
  }

  Answer<service::TargetState> target_state(const service::TasksRunRequest& request) {
    auto c = call(request.session, request.zone_id, request.sub_id, {ot::kSevenDay});
    if (!c.ok()) return c.reason();
    const Call& cc = c.value();
    auto values = kind_values(cc);
    if (!values.ok()) return Reason::service_fault;
    TasksStore ts(db());
    auto claimed = ts.claimed_rows(cc.role.id, cc.run.sub_id, "target");
    auto chests = claimed.ok() ? ts.claimed_rows(cc.role.id, cc.run.sub_id, "chest") : claimed;
    auto packs = chests.ok() ? ts.claimed_rows(cc.role.id, cc.run.sub_id, "pack") : chests;
    if (!packs.ok()) return Reason::service_fault;
    // A set, so that each task's claimed mark below is a lookup and not a scan of the rows.
    const std::set<int64_t> done(claimed->begin(), claimed->end());
    service::TargetState out;
    out.day = cc.day;
    for (const ot::TargetTab& tab : ot::target_tabs(cc.rules->cfg.targets, cc.day)) {
      for (const ot::TargetTask& t : tab.tasks) {
        const int64_t n = ot::kind_value(*values, t.type);
        out.targets.push_back({t.id, n, t.num, ot::target_reached(t, *values), done.count(t.id) > 0});
      }
    }
    // Counts all targets claimed in the run, not just those in the tabs sent. chest_claim()
    // measures chests against the same number.
    out.claimed = static_cast<int64_t>(claimed->size());
    for (int64_t v : *chests) out.chests.push_back(static_cast<int32_t>(v));
    for (int64_t v : *packs) out.packs.push_back(static_cast<int32_t>(v));
    // Each purchase has its own row, so a pack bought twice appears twice: 3, 3, 7 becomes 3, 7.
    // std::unique drops only neighbours, so equal ids must come from the store side by side.
    out.packs.erase(std::unique(out.packs.begin(), out.packs.end()), out.packs.end());
    return out;
  }

  Answer<service::TasksChange> target_claim(const service::TasksClaimRequest& request) {
    auto c = call(request.session, request.zone_id, request.sub_id, {ot::kSevenDay});
    if (!c.ok()) return c.reason();
    const Call& cc = c.value();
    const auto& rows = cc.rules->cfg.targets;
    const auto t = std::find_if(rows.begin(), rows.end(), [&](const ot::TargetTask& x) { return x.id == request.id; });
    if (t == rows.end()) return Reason::unknown_id;
    auto values = kind_values(cc);
    if (!values.ok()) return Reason::service_fault;
    // Refuses only targets of days still to come at this point, and before the progress test, so
    // that the answer tells not yet offered from not yet reached.
    if (t->day > cc.day) return Reason::not_offered;
    if (!ot::target_claimable(*t, cc.day, *values)) return Reason::not_reached;
    if (auto open = unclaimed(cc, "target", t->id); !open.ok()) return open.reason();
    return pay_claim(cc, t->rewards, "target", t->id);
  }

  Answer<service::TasksChange> chest_claim(const service::TasksClaimRequest& request) {
    auto c = call(request.session, request.zone_id, request.sub_id, {ot::kSevenDay});
    if (!c.ok()) return c.reason();
    const Call& cc = c.value();
    const auto& rows = cc.rules->cfg.chests;
    const auto chest = std::find_if(rows.begin(), rows.end(), [&](const ot::TargetChest& x) { return x.num == request.id; });
    if (chest == rows.end()) return Reason::unknown_id;
    // Chests open on targets claimed, not on targets merely reached: a finished target that has
    // not been collected does not help.
    auto claimed = TasksStore(db()).claimed_rows(cc.role.id, cc.run.sub_id, "target");
    if (!claimed.ok()) return Reason::service_fault;
    const auto open = ot::chests_open(rows, static_cast<int64_t>(claimed->size()));
    // chests_open() gives positions in `rows`, so the chest is compared by its index and not by
    // its `num`.
    if (std::find(open.begin(), open.end(), static_cast<size_t>(chest - rows.begin())) == open.end()) {
      return Reason::not_reached;
    }
    if (auto un = unclaimed(cc, "chest", chest->num); !un.ok()) return un.reason();
    return pay_claim(cc, chest->rewards, "chest", chest->num);
  }

  Answer<service::TasksChange> pack_buy(const service::TasksClaimRequest& request) {
    auto c = call(request.session, request.zone_id, request.sub_id, {ot::kSevenDay});
    if (!c.ok()) return c.reason();
    const Call& cc = c.value();
    const auto& rows = cc.rules->cfg.packs;
    const auto pack = std::find_if(rows.begin(), rows.end(), [&](const ot::TargetPack& x) { return x.id == request.id; });
    if (pack == rows.end()) return Reason::unknown_id;
    auto bought = TasksStore(db()).claimed_rows(cc.role.id, cc.run.sub_id, "pack");
    if (!bought.ok()) return Reason::service_fault;
    // Earlier purchases of this pack. With rows 4, 4 and 9, pack 4 has been bought 2 times, and
    // the new claim row gets "3" as its day text, which keeps its key apart from the first two.
    const int64_t times = std::count(bought->begin(), bought->end(), int64_t{pack->id});
    switch (ot::pack_verdict(*pack, cc.day, cc.role.vip_level, times)) {
      case ot::PackVerdict::allowed: break;
      case ot::PackVerdict::not_today: return Reason::not_offered;
      case ot::PackVerdict::vip_too_low: return Reason::limit_not_met;
      case ot::PackVerdict::sold_out: return Reason::sold_out;
    }
    Write w;
    // A free pack spends nothing, so commit() does not look at the role's goods for it.
    if (pack->price > 0) w.spent = {{kGold, pack->price}};
    w.granted = {{pack->base, pack->num}};
    // One claim row a purchase: the day field numbers them.
    w.claims.push_back({"pack", pack->id, std::to_string(times + 1)});
    if (auto done = commit(cc, w); !done.ok()) return done.reason();
    return service::TasksChange{w.granted, w.spent, 0, 0, 0};
  }

  // ---- Sign-in ----------------------------------------------------------------------------

  Answer<service::SignState> sign_state(const service::TasksRunRequest& request) {
    auto c = call(request.session, request.zone_id, request.sub_id, {ot::kSignIn});
    if (!c.ok()) return c.reason();
    const Call& cc = c.value();
    const std::string date = s_.today();
    const std::string month = date.substr(0, 7);
    TasksStore ts(db());
    auto dates = ts.signed_dates(cc.role.id, cc.run.sub_id, month);
    // The month stands in the day field of a total's claim, so totals can be claimed afresh each
    // month. For "2024-05-17" the month is "2024-05".
    auto totals = dates.ok() ? ts.claimed_rows_of_day(cc.role.id, cc.run.sub_id, "sign_total", month)
                             : Result<std::vector<int64_t>>(dates.error());
    if (!totals.ok()) return Reason::service_fault;
    service::SignState out;
    out.date = date;
    // Takes the day number from the end of "YYYY-MM-DD": "2024-05-17" gives 17. sign_date() has
    // parsed a date before it stores one, so the two characters are digits.
    for (const std::string& d : *dates) out.signed_days.push_back(std::stoi(d.substr(8, 2)));
    for (int64_t n : *totals) out.totals.push_back(static_cast<int32_t>(n));
    out.remedy_price = cc.rules->remedy_loss;
    return out;
  }

  // Signs `date` ("YYYY-MM-DD"): today free, a missed day of this month for the remedy price.
  Answer<service::TasksChange> sign_date(const Call& c, const std::string& date_text) {
    // A date that cannot be read is the client's mistake here, while the same failure for the
    // service's own date just below is a service fault.
    auto date = ot::read_calendar_date(date_text);
    if (!date.ok()) return Reason::bad_request;
    auto today = ot::read_calendar_date(s_.today());
    if (!today.ok()) return Reason::service_fault;
    // Looks in the month of the date asked for, not the current one, so the test for an earlier
    // signing reads the right rows.
    auto dates = TasksStore(db()).signed_dates(c.role.id, c.run.sub_id, date_text.substr(0, 7));
    if (!dates.ok()) return Reason::service_fault;
    const bool already = std::find(dates->begin(), dates->end(), date_text) != dates->end();
    const ot::SignVerdict v = ot::sign_verdict(*date, *today, already, c.rules->remedy_loss);
    // A refusal covers two cases. The `already` flag tells a day signed before from one that
    // cannot be signed now.
    if (v.kind == ot::SignKind::refused) return already ? Reason::already_done : Reason::not_offered;
    const ot::SignDay* row = ot::sign_row(c.rules->cfg.sign_days, date->month, date->day);
    if (!row) return Reason::not_offered;  // a day without a row grants nothing
    Write w;
    if (v.price > 0) w.spent = {{kGold, v.price}};
    w.granted = credits(ot::sign_pay(*row, c.role.vip_level));
    // The sign-in is kept as a date with the price paid, not as a claim row, and in the same
    // transaction as the payment and the reward.
    auto done = commit(c, w, [&] { return TasksStore(db()).add_sign(c.role.id, c.run.sub_id, date_text, v.price, now_s()); });
    if (!done.ok()) return done.reason();
    return service::TasksChange{w.granted, w.spent, 0, 0, 0};
  }

  Answer<service::TasksChange> sign(const service::TasksRunRequest& request) {
    auto c = call(request.session, request.zone_id, request.sub_id, {ot::kSignIn});
    if (!c.ok()) return c.reason();
    return sign_date(c.value(), s_.today());
  }

  Answer<service::TasksChange> sign_remedy(const service::TasksClaimRequest& request) {
    auto c = call(request.session, request.zone_id, request.sub_id, {ot::kSignIn});
    if (!c.ok()) return c.reason();
    // `id` is the date as YYYYMMDD.
    if (request.id < 10000101 || request.id > 99991231) return Reason::bad_request;
    char buf[48];
    // 20240517 splits into 2024, 05 and 17 and becomes "2024-05-17". The range test above
    // guarantees a four-digit year but lets a month such as 13 through; read_calendar_date() has
    // to reject that.
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", request.id / 10000, request.id / 100 % 100, request.id % 100);
    return sign_date(c.value(), buf);
  }

  Answer<service::TasksChange> sign_total_claim(const service::TasksClaimRequest& request) {
    auto c = call(request.session, request.zone_id, request.sub_id, {ot::kSignIn});
    if (!c.ok()) return c.reason();
    const Call& cc = c.value();
    const auto& totals = cc.rules->sign_totals;
    const auto total = std::find_if(totals.begin(), totals.end(), [&](const common::CountReward& t) { return t.n == request.id; });
    if (total == totals.end()) return Reason::unknown_id;
    const std::string month = s_.today().substr(0, 7);
    auto dates = TasksStore(db()).signed_dates(cc.role.id, cc.run.sub_id, month);
    if (!dates.ok()) return Reason::service_fault;
    // Counts the dates signed this month, whether they were free or paid for, because sign_date()
    // stores both with the same call.
    if (static_cast<int64_t>(dates->size()) < total->n) return Reason::not_reached;
    // The month given here and in the claim below must be the same text that sign_state() looks
    // up.
    if (auto open = unclaimed(cc, "sign_total", total->n, month); !open.ok()) return open.reason();
    return pay_claim(cc, {total->reward}, "sign_total", total->n, month);
  }

  // ---- Returning players ------------------------------------------------------------------

  // Whether the role is returning now, and since when (the event's start for it).
  struct Returning {
    // The defaults describe a role that is not returning, which is what returning() gives for a
    // role with no record.
    bool now = false;
    int64_t since = 0;
    int64_t until = 0;
  };
  Result<Returning> returning(const Call& c) {
    auto r = TasksStore(db()).returning(c.role.id);
    if (!r.ok()) return r.error();
    Returning out;
    if (!*r) return out;
    out.since = (*r)->since;
    // `until` is the first second after the period. With a `start_day` of 100 and 7 returning
    // days, days 100 to 106 are in it and `until` is the start of day 107. `now` below uses the
    // same limit, so the two cannot disagree.
    out.until = day_start((*r)->start_day + c.rules->returning_days);
    out.now = today_day() < (*r)->start_day + c.rules->returning_days;
    return out;
  }
  // Progress starts at the later of the run's start and the role's return, so what it did in the
  // run before it went away is not counted.
  Span event_span(const Call& c, const Returning& r) const {
    return {std::max(c.run.start, r.since), std::min(now_s() + 1, c.run.end)};
  }

  Answer<service::RegressState> regress_state(const service::TasksRunRequest& request) {
    auto c = call(request.session, request.zone_id, request.sub_id, {ot::kReturning});
    if (!c.ok()) return c.reason();
    const Call& cc = c.value();
    auto r = returning(cc);
    if (!r.ok()) return Reason::service_fault;
    TasksStore ts(db());
    const int64_t id = cc.role.id;
    const int32_t sub = cc.run.sub_id;
    service::RegressState out;
    out.returning = r->now;
    // The record outlives the period, so a past end is hidden as 0.
    out.returning_until = r->now ? r->until : 0;
    auto gift = ts.claimed_rows(id, sub, "regress_gift");
    auto signs = gift.ok() ? ts.claimed_rows(id, sub, "regress_sign") : gift;
    auto today = signs.ok() ? ts.claimed_rows_of_day(id, sub, "regress_sign", s_.today()) : signs;
    auto vip = today.ok() ? ts.claimed_rows(id, sub, "regress_vip") : today;
    auto recall = vip.ok() ? ts.claimed_rows(id, sub, "regress_recall") : vip;
    auto recalled = recall.ok() ? ts.recalled(sub, id) : Result<int64_t>(recall.error());
    auto entered = recalled.ok() ? ts.recaller_of(sub, id) : Result<std::optional<int64_t>>(recalled.error());
    if (!entered.ok()) return Reason::service_fault;
    out.gift_claimed = !gift->empty();
    // The number of rows, since each sign-in day adds one. The row numbers are 1, 2, 3 and so on,
    // given out by regress_sign().
    out.signed_days = static_cast<int32_t>(signs->size());
    out.signed_today = !today->empty();
    for (const ot::ComebackTask& t : cc.rules->cfg.comeback_tasks) {
      const int64_t target = ot::comeback_target(t).value_or(0);
      // The empty span makes every counter 0 for a role that is not returning, even counters such
      // as level that otherwise ignore the span.
      const Span span = r->now ? event_span(cc, *r) : Span{0, 0};
      auto l = line(cc, kComebackTable, t.task_type, t.id, target, span, "regress_task");
      if (!l.ok()) return Reason::service_fault;
      out.tasks.push_back(*l);
    }
    for (int64_t v : *vip) out.vip_claimed.push_back(static_cast<int32_t>(v));
    out.recalled = *recalled;
    for (int64_t v : *recall) out.recall_claimed.push_back(static_cast<int32_t>(v));
    out.code_entered = entered->has_value();
    return out;
  }

  // The gate for what only a returning role may do. It separates a failed read from a role that
  // simply is not returning, and hands back the dates that event_span() needs.
  Answer<Returning> must_return(const Call& c) {
    auto r = returning(c);
    if (!r.ok()) return Reason::service_fault;
    if (!r->now) return Reason::not_returning;
    return *r;
  }

  Answer<service::TasksChange> regress_gift(const service::TasksRunRequest& request) {
    auto c = call(request.session, request.zone_id, request.sub_id, {ot::kReturning});
    if (!c.ok()) return c.reason();
    const Call& cc = c.value();
    if (auto r = must_return(cc); !r.ok()) return r.reason();
    if (cc.rules->cfg.comeback_gifts.empty()) return Reason::not_offered;
    // Pays the first row of the table and no other, so the order of the rows decides which gift is
    // given.
    const ot::ComebackGift& gift = cc.rules->cfg.comeback_gifts.front();
    if (auto open = unclaimed(cc, "regress_gift", gift.id); !open.ok()) return open.reason();
    return pay_claim(cc, gift.reward, "regress_gift", gift.id);
  }

  Answer<service::TasksChange> regress_sign(const service::TasksRunRequest& request) {
    auto c = call(request.session, request.zone_id, request.sub_id, {ot::kReturning});
    if (!c.ok()) return c.reason();
    const Call& cc = c.value();
    if (auto r = must_return(cc); !r.ok()) return r.reason();
    TasksStore ts(db());
    auto signs = ts.claimed_rows(cc.role.id, cc.run.sub_id, "regress_sign");
    auto today = signs.ok() ? ts.claimed_rows_of_day(cc.role.id, cc.run.sub_id, "regress_sign", s_.today()) : signs;
    if (!today.ok()) return Reason::service_fault;
    if (!today->empty()) return Reason::already_done;  // one sign-in day a service day
    // Advances by sign-ins and not by calendar days: a role that signed twice and then missed a
    // day still gets day 3 next.
    const int32_t d = static_cast<int32_t>(signs->size()) + 1;
    const ot::ComebackSign* row = ot::comeback_sign_row(cc.rules->cfg.comeback_signs, d);
    if (!row) return Reason::at_cap;  // none past the seventh
    // Written with today's date, which is what the lookup above uses to find that the role has
    // signed today.
    return pay_claim(cc, row->reward, "regress_sign", d, s_.today());
  }

  Answer<service::TasksChange> regress_claim(const service::RegressClaimRequest& request) {
    auto c = call(request.session, request.zone_id, request.sub_id, {ot::kReturning});
    if (!c.ok()) return c.reason();
    const Call& cc = c.value();
    const auto& cfg = cc.rules->cfg;
    Write w;
    if (request.part == 0) {
      const auto t = std::find_if(cfg.comeback_tasks.begin(), cfg.comeback_tasks.end(),
                                  [&](const ot::ComebackTask& x) { return x.id == request.id; });
      if (t == cfg.comeback_tasks.end()) return Reason::unknown_id;
      auto r = must_return(cc);
      if (!r.ok()) return r.reason();
      // regress_state() builds its lines with the same table, kind, span and part, so a task shown
      // as reached to a returning role is judged by the same numbers here.
      auto l = line(cc, kComebackTable, t->task_type, t->id, ot::comeback_target(*t).value_or(0),
                    event_span(cc, r.value()), "regress_task");
      if (!l.ok()) return Reason::service_fault;
      // A task whose target cannot be read has target 0, which line() counts as reached; the
      // second test keeps it from paying out.
      if (!l->reached || l->target <= 0) return Reason::not_reached;
      if (l->claimed) return Reason::already_claimed;
      w.granted = credits(t->reward);
      w.claims.push_back({"regress_task", t->id, ""});
    } else if (request.part == 1) {
      const auto g = std::find_if(cfg.comeback_vip_gifts.begin(), cfg.comeback_vip_gifts.end(),
                                  [&](const ot::ComebackVipGift& x) { return x.id == request.id; });
      if (g == cfg.comeback_vip_gifts.end()) return Reason::unknown_id;
      // The return is checked before the VIP level, so a role that is not returning hears that
      // first.
      if (auto r = must_return(cc); !r.ok()) return r.reason();
      if (cc.role.vip_level < g->vip_lev) return Reason::not_reached;
      if (auto open = unclaimed(cc, "regress_vip", g->id); !open.ok()) return open.reason();
      w.granted = credits(g->reward);
      w.claims.push_back({"regress_vip", g->id, ""});
    } else if (request.part == 2) {
      // The recaller's rewards: an active player's, no return needed.
      const auto p = std::find_if(cfg.comeback_persuade.begin(), cfg.comeback_persuade.end(),
                                  [&](const ot::ComebackPersuade& x) { return x.id == request.id; });
      if (p == cfg.comeback_persuade.end()) return Reason::unknown_id;
      auto recalled = TasksStore(db()).recalled(cc.run.sub_id, cc.role.id);
      if (!recalled.ok()) return Reason::service_fault;
      const auto open = ot::recall_rewards_open(cfg.comeback_persuade, *recalled);
      // Searches the open rewards by id, because `open` is a separate result and its positions
      // need not match the table's.
      if (std::none_of(open.begin(), open.end(), [&](const ot::ComebackPersuade& x) { return x.id == p->id; })) {
        return Reason::not_reached;
      }
      if (auto un = unclaimed(cc, "regress_recall", p->id); !un.ok()) return un.reason();
      w.granted = credits(p->reward);
      w.claims.push_back({"regress_recall", p->id, ""});
    } else {
      return Reason::bad_request;
    }
    if (auto done = commit(cc, w); !done.ok()) return done.reason();
    return service::TasksChange{w.granted, {}, 0, 0, 0};
  }

  Answer<service::RecallCode> recall_code(const service::TasksRunRequest& request) {
    auto c = call(request.session, request.zone_id, request.sub_id, {ot::kReturning});
    if (!c.ok()) return c.reason();
    const Call& cc = c.value();
    TasksStore ts(db());
    // A role keeps the code it was first given, so asking again returns the same one. No return is
    // needed to get a code.
    auto code = ts.code_of(cc.role.id);
    if (!code.ok()) return Reason::service_fault;
    service::RecallCode out;
    if (*code) {
      out.code = **code;
    } else {
      // One a role, drawn from the secure source until it names no other role.
      SecureRandom secure;
      // The test that a code is free and the storing of it share one transaction. A return without
      // commit stores no code.
      SqlTransaction tx(db());
      if (!tx.started().ok()) return Reason::service_fault;
      // Sixteen draws at most, so the loop cannot run on without end. If each draw is taken,
      // `out.code` stays empty and the request fails below.
      for (int tries = 0; out.code.empty() && tries < 16; ++tries) {
        std::string drawn;
        // Eight draws from 31 characters give about 850 billion codes, so a repeat is rare, and
        // the characters must come from the secure source to be hard to guess.
        for (size_t i = 0; i < kCodeLength; ++i) drawn += kCodeChars[secure.below(kCodeChars.size())];
        auto taken = ts.role_of_code(drawn);
        if (!taken.ok()) return Reason::service_fault;
        if (!*taken) out.code = drawn;
      }
      if (out.code.empty() || !ts.put_code(cc.role.id, out.code).ok() || !tx.commit().ok()) {
        return Reason::service_fault;
      }
    }
    auto recalled = ts.recalled(cc.run.sub_id, cc.role.id);
    if (!recalled.ok()) return Reason::service_fault;
    out.recalled = *recalled;
    return out;
  }

  Answer<service::RecallEntered> recall_enter(const service::RecallEnterRequest& request) {
    auto c = call(request.session, request.zone_id, request.sub_id, {ot::kReturning});
    if (!c.ok()) return c.reason();
    const Call& cc = c.value();
    TasksStore ts(db());
    const int64_t now = now_s();
    // The window includes the present second: with a window of 3600 at second 10000 the count
    // starts from 6401.
    auto tries = ts.wrong_tries(cc.role.id, now - cc.rules->recall_window + 1);
    if (!tries.ok()) return Reason::service_fault;
    // Comes before all other tests, so that a role with too many wrong codes learns nothing more,
    // even about a right one.
    if (*tries >= cc.rules->recall_tries) return Reason::too_many_tries;
    if (auto r = must_return(cc); !r.ok()) return r.reason();
    auto entered = ts.recaller_of(cc.run.sub_id, cc.role.id);
    if (!entered.ok()) return Reason::service_fault;
    if (*entered) return Reason::already_done;  // one code accepted an event
    std::string code = request.code;
    // The cast matters: std::toupper is undefined for negative values, and a plain char outside
    // ASCII can be negative.
    for (char& ch : code) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    std::optional<int64_t> owner;
    // A text of the wrong form is not looked up, but it leaves `owner` empty and so counts as a
    // wrong try as well.
    if (code_form(code)) {
      auto o = ts.role_of_code(code);
      if (!o.ok()) return Reason::service_fault;
      owner = *o;
    }
    if (!owner) {
      // A wrong code is kept (that much a refusal writes) so guessing runs out.
      if (!ts.add_wrong_try(cc.role.id, now).ok()) return Reason::service_fault;
      return Reason::bad_code;
    }
    // One query covers both roles: it gives 1 when they share an account, and also when one of the
    // two rows is not there.
    auto accounts = db().query_int("SELECT COUNT(DISTINCT account_id) FROM roles WHERE id IN (?, ?)", {cc.role.id, *owner});
    if (!accounts.ok()) return Reason::service_fault;
    // A role's own code, or one from the same account, is refused but not kept as a wrong try.
    if (*owner == cc.role.id || accounts->value_or(0) < 2) return Reason::own_code;
    SqlTransaction tx(db());
    if (!tx.started().ok() || !ts.add_recall(cc.run.sub_id, cc.role.id, *owner, now).ok()) return Reason::service_fault;
    // Read after the new row and before the commit, so the number in the notice already includes
    // this recall.
    auto recalled = ts.recalled(cc.run.sub_id, *owner);
    if (!recalled.ok() || !tx.commit().ok()) return Reason::service_fault;
    // Sent to the owner of the code only after the commit, so no one is told of a recall that was
    // not kept.
    s_.notices_.send(service::Notice{*owner, service::TasksChanged{"recalled", cc.run.sub_id, "", *recalled}});
    return service::RecallEntered{*owner};
  }

  // ---- Festival task lists ---------------------------------------------------------------

  // One festival task as the service decides it: its line, its pay and its points.
  struct FestivalTask {
    service::TaskLine line;
    std::vector<common::ItemCount> reward;
    int64_t points = 0;
    // False for a task of another day. Such a task stays in the list because its points count once
    // it has been claimed.
    bool offered = true;
  };
  // Builds the tasks of whichever of the three event types the run is. Both callers pass
  // `all_days` as true and sort out the other days' tasks with `offered`, so that points already
  // earned are not lost from the sum.
  Result<std::vector<FestivalTask>> festival_list(const Call& c, bool all_days) {
    std::vector<FestivalTask> out;
    const auto& cfg = c.rules->cfg;
    auto add = [&](const char* table, int32_t kind, int32_t id, int64_t target, Span span,
                   std::vector<common::ItemCount> reward, int64_t points, bool offered) -> Status {
      auto l = line(c, table, kind, id, target, span, "festival");
      if (!l.ok()) return l.error();
      out.push_back({*l, std::move(reward), points, offered});
      return Status::success();
    };
    if (c.run.type == ot::kPhoenixTokens) {
      // When the choice is made, the result is a temporary table that the const reference keeps
      // alive through the loop. What goes into `out` is copied, so nothing points into it
      // afterwards.
      const auto& rows = all_days ? cfg.phoenix_tasks : ot::phoenix_tasks_of_day(cfg.phoenix_tasks, c.day);
      for (const ot::PhoenixTask& t : rows) {
        // A task for every day counts over the whole run and is always offered; a task for one day
        // counts on that day only and is offered on that day only.
        const bool every = t.activity_days == common::kEveryFestivalDay;
        const Span span = every ? run_span(c) : day_span(c, t.activity_days);
        const bool offered = every || t.activity_days == c.day;
        if (auto st = add(kPhoenixTable, t.id, t.id, ot::phoenix_target(t), span, t.reward, 0, offered); !st.ok()) return st.error();
      }
    } else if (c.run.type == ot::kSetWord) {
      for (const ot::SetwordTask& t : cfg.setword_tasks) {
        if (auto st = add(kSetwordTable, t.task_type, t.id, ot::setword_target(t), run_span(c), t.reward, 0, true); !st.ok()) return st.error();
      }
    } else {
      // The last branch needs no test of its own, because the callers let only three types through
      // call(). Only these tasks carry points; a task without any gives 0.
      for (const ot::TreeTask& t : cfg.tree_tasks) {
        if (auto st = add(kTreeTable, t.type, t.id, t.time, run_span(c), t.num.items, t.num.points.value_or(0), true); !st.ok()) return st.error();
      }
    }
    return out;
  }

  // Points are not stored anywhere: they are summed from the claimed tasks, so changing a task's
  // points in the table also changes the total of roles that claimed it before.
  int64_t kept_points(const std::vector<FestivalTask>& tasks) {
    int64_t n = 0;
    for (const FestivalTask& t : tasks) {
      if (t.line.claimed) n += t.points;
    }
    return n;
  }

  Answer<service::FestivalTasks> festival_tasks(const service::TasksRunRequest& request) {
    auto c = call(request.session, request.zone_id, request.sub_id, {ot::kPhoenixTokens, ot::kSetWord, ot::kLotteryTree});
    if (!c.ok()) return c.reason();
    auto all = festival_list(c.value(), true);
    if (!all.ok()) return Reason::service_fault;
    service::FestivalTasks out;
    out.day = c.value().day;
    for (const FestivalTask& t : *all) {
      if (t.offered) out.tasks.push_back(t.line);
    }
    out.points = kept_points(*all);
    return out;
  }

  Answer<service::TasksChange> festival_claim(const service::TasksClaimRequest& request) {
    auto c = call(request.session, request.zone_id, request.sub_id, {ot::kPhoenixTokens, ot::kSetWord, ot::kLotteryTree});
    if (!c.ok()) return c.reason();
    const Call& cc = c.value();
    auto all = festival_list(cc, true);
    if (!all.ok()) return Reason::service_fault;
    const auto t = std::find_if(all->begin(), all->end(), [&](const FestivalTask& x) { return x.line.id == request.id; });
    // The answers go from general to particular: unknown, not today's, not finished, already paid.
    // The first that applies is given.
    if (t == all->end()) return Reason::unknown_id;
    if (!t->offered) return Reason::not_offered;
    if (!t->line.reached) return Reason::not_reached;
    if (t->line.claimed) return Reason::already_claimed;
    Write w;
    w.granted = credits(t->reward);
    w.claims.push_back({"festival", t->line.id, ""});
    if (auto done = commit(cc, w); !done.ok()) return done.reason();
    // Marks the local copy after the commit so that the sum below includes the task just paid: 30
    // points before and 10 for this task give 40, without a second read.
    t->line.claimed = true;
    return service::TasksChange{w.granted, {}, 0, 0, kept_points(*all)};
  }

  // ---- Festival cooking ---------------------------------------------------------------

  // Points a claimed task id adds.
  std::map<int64_t, int64_t> cooking_points_of(const TasksRules& r) {
    std::map<int64_t, int64_t> out;
    // Daily rows are read last, so for an id found in both tables the daily points would stand.
    for (const auto* rows : {&r.cfg.cooking_progress, &r.cfg.cooking_daily}) {
      for (const ot::CookingTask& t : *rows) out[t.id] = t.point;
    }
    return out;
  }

  // Every role's cooking points in a run and when it last gained some.
  Result<std::vector<common::RankEntrant>> cooking_entrants(const TasksRules& r, int32_t sub_id) {
    const auto points = cooking_points_of(r);
    // Only claims under "cooking" earn points. The ladder's claims have a part of their own and
    // add nothing.
    auto claims = TasksStore(db()).claims_of_run(sub_id, "cooking");
    if (!claims.ok()) return claims.error();
    std::vector<common::RankEntrant> out;
    for (const auto& [role, c] : *claims) {
      int64_t sum = 0;
      for (int64_t id : c.rows) {
        auto it = points.find(id);
        // A claimed id that is no longer in the tables adds no points but does not fail the count.
        if (it != points.end()) sum += it->second;
      }
      out.push_back({role, sum, c.last_at});
    }
    return out;
  }

  // Pays each ended cooking run once, whenever any request comes by, so no timer is needed. Each
  // run has its own transaction: a failure in a later run leaves the earlier ones paid and marked.
  // The error makes call() refuse the request, and the next one tries again.
  Status pay_ended_cooking(const TasksRules& r) {
    OperateStore os(db());
    auto runs = os.all_runs();
    if (!runs.ok()) return runs.error();
    const int64_t now = now_s();
    std::vector<service::Notice> notices;
    for (const service::OperateRun& run : *runs) {
      if (run.type != ot::kFoodFestival || run.end > now) continue;
      // Checked inside the transaction: another service on the file may have paid it.
      SqlTransaction tx(db());
      if (!tx.started().ok()) return tx.started();
      auto paid = os.paid(run.sub_id);
      if (!paid.ok()) return paid.error();
      // Leaves the transaction without a commit, which is fine as it has only read.
      if (*paid) continue;
      auto entrants = cooking_entrants(r, run.sub_id);
      if (!entrants.ok()) return entrants.error();
      ActivityStore as(db());
      for (const common::RankPlace& p : ot::cooking_ranking(r.cfg.cooking_rank, std::move(*entrants))) {
        // Entrants without a place get nothing, and neither do those below whose place has no
        // reward row or whose points do not meet its terms.
        if (!p.place) continue;
        const ot::PlaceStanding place = ot::cooking_place(r.cfg.cooking_rank, *p.place, p.value);
        if (!place.row || !place.met) continue;
        service::RankingPaid n;
        n.ranking = "cooking";
        // `run.end` is the first second after the run, so one that ends at midnight is dated by
        // the day just finished and not by the new one.
        n.day = date_of_day(day_of(run.end - 1));
        n.rank = *p.place;
        n.points = p.value;
        n.items = credits(place.row->reward);
        if (auto st = as.credit(p.role_id, n.items); !st.ok()) return st;
        notices.push_back({p.role_id, std::move(n)});
      }
      // Marked even when nobody earned a reward, or the ranking would be worked out again on each
      // request. It commits together with the credits, so a run is never marked without its
      // payments.
      if (auto st = os.mark_paid(run.sub_id, now); !st.ok()) return st;
      if (auto st = tx.commit(); !st.ok()) return st;
    }
    // Kept back until the runs above have been committed, so no notice speaks of a credit that was
    // undone.
    for (auto& n : notices) s_.notices_.send(std::move(n));
    return Status::success();
  }

  struct CookingTaskNow {
    // Points into the tables the service holds and is not a copy.
    const ot::CookingTask* task = nullptr;
    service::TaskLine line;
    // Decides the claim's day text: today's date for a daily task, empty for one claimed once a
    // run.
    bool daily = false;
  };
  Result<std::vector<CookingTaskNow>> cooking_list(const Call& c) {
    std::vector<CookingTaskNow> out;
    // Tasks of one group share a counter and differ in their target, so one count can move several
    // of them at once.
    for (const ot::CookingTask& t : c.rules->cfg.cooking_progress) {
      auto l = line(c, kCookingTable, t.group_id, t.id, t.count, run_span(c), "cooking");
      if (!l.ok()) return l.error();
      out.push_back({&t, *l, false});
    }
    for (const ot::CookingTask& t : c.rules->cfg.cooking_daily) {
      // The dailies start again each service day: today's count, today's claim.
      auto l = line(c, kCookingDailyTable, t.group_id, t.id, t.count, day_span(c, c.day), "cooking", s_.today());
      if (!l.ok()) return l.error();
      out.push_back({&t, *l, true});
    }
    return out;
  }

  // Sums the entrants of the whole run with the ranking's own rule, so the two can never show
  // different points. A role with no claims is not among them and has 0.
  Result<int64_t> own_points(const Call& c) {
    auto entrants = cooking_entrants(*c.rules, c.run.sub_id);
    if (!entrants.ok()) return entrants.error();
    for (const auto& e : *entrants) {
      if (e.role_id == c.role.id) return e.value;
    }
    return int64_t{0};
  }

  Answer<service::CookingState> cooking_state(const service::TasksRunRequest& request) {
    auto c = call(request.session, request.zone_id, request.sub_id, {ot::kFoodFestival});
    if (!c.ok()) return c.reason();
    const Call& cc = c.value();
    auto list = cooking_list(cc);
    auto entrants = list.ok() ? cooking_entrants(*cc.rules, cc.run.sub_id)
                              : Result<std::vector<common::RankEntrant>>(list.error());
    auto ladder = entrants.ok() ? TasksStore(db()).claimed_rows(cc.role.id, cc.run.sub_id, "cooking_ladder")
                                : Result<std::vector<int64_t>>(entrants.error());
    if (!ladder.ok()) return Reason::service_fault;
    service::CookingState out;
    out.day = cc.day;
    for (const CookingTaskNow& t : *list) out.tasks.push_back(t.line);
    for (int32_t series : ot::cooking_series_ids(cc.rules->cfg.cooking_progress)) {
      const auto tasks = ot::cooking_series(cc.rules->cfg.cooking_progress, series);
      auto n = value(cc, counter_of(cc, kCookingTable, series), run_span(cc));
      if (!n.ok()) return Reason::service_fault;
      // For each series one task id is sent for display, or 0 when there is none to show.
      const ot::CookingTask* shown = ot::cooking_shown(tasks, *n);
      out.shown.push_back(shown ? shown->id : 0);
    }
    // Takes the entrants by move, so they must not be used after this. The role's points and place
    // keep their defaults if it has claimed nothing, and place 0 stands for no place.
    for (const common::RankPlace& p : ot::cooking_ranking(cc.rules->cfg.cooking_rank, std::move(*entrants))) {
      if (p.role_id == cc.role.id) {
        out.points = p.value;
        out.place = p.place.value_or(0);
      }
    }
    for (int64_t v : *ladder) out.ladder.push_back(static_cast<int32_t>(v));
    return out;
  }

  Answer<service::TasksChange> cooking_claim(const service::CookingClaimRequest& request) {
    auto c = call(request.session, request.zone_id, request.sub_id, {ot::kFoodFestival});
    if (!c.ok()) return c.reason();
    const Call& cc = c.value();
    auto points = own_points(cc);
    if (!points.ok()) return Reason::service_fault;
    Write w;
    int64_t after = *points;
    if (request.ladder) {
      const auto& rows = cc.rules->cfg.cooking_ladder;
      const auto row = std::find_if(rows.begin(), rows.end(), [&](const ot::CookingLadderRow& x) { return x.num == request.id; });
      if (row == rows.end()) return Reason::unknown_id;
      // A ladder row's `num` is both its id and the points it needs. Claiming it does not use the
      // points up.
      if (*points < row->num) return Reason::not_reached;
      if (auto open = unclaimed(cc, "cooking_ladder", row->num); !open.ok()) return open.reason();
      w.granted = credits(row->reward);
      w.claims.push_back({"cooking_ladder", row->num, ""});
    } else {
      auto list = cooking_list(cc);
      if (!list.ok()) return Reason::service_fault;
      const auto t = std::find_if(list->begin(), list->end(), [&](const CookingTaskNow& x) { return x.line.id == request.id; });
      if (t == list->end()) return Reason::unknown_id;
      if (!t->line.reached) return Reason::not_reached;
      if (t->line.claimed) return Reason::already_claimed;
      w.granted = credits(t->task->reward);
      // The date has to be the text cooking_list() looked up, or the daily task would still look
      // unclaimed after it was paid.
      w.claims.push_back({"cooking", t->line.id, t->daily ? s_.today() : ""});
      // The points were read before this claim, so its own are added by hand: 120 and a task worth
      // 15 answer 135.
      after += t->task->point;
    }
    if (auto done = commit(cc, w); !done.ok()) return done.reason();
    return service::TasksChange{w.granted, {}, 0, 0, after};
  }

 private:
  LocalGameService& s_;
};

// ---- Entries and the operator's counts --------------------------------------------------

void LocalGameService::tasks_role_entered(const service::RoleInfo& role) {
  // Runs when a role enters. It has no way to report an error, so a failure just returns; since
  // everything is in one transaction, the last-seen time then stays as it was and the absence can
  // still be found at the next entry.
  if (!store_) return;
  TasksDesk desk(*this);
  const TasksRules* r = desk.rules();
  // Falls back on the built-in limits, so absences are judged even when the task tables did not
  // load.
  const int64_t away_days = r ? r->away_days : ot::kAwayDaysToReturn;
  const int64_t returning_days = r ? r->returning_days : ot::kReturningDays;
  const int64_t now = desk.now_s();
  const int64_t today = desk.today_day();
  TasksStore ts(desk.db());
  SqlTransaction tx(desk.db());
  if (!tx.started().ok()) return;
  // Has to be read before it is overwritten below, as it is the only trace of how long the role
  // was away. A role entering for the first time has none and so does not count as returning.
  auto last = ts.last_seen(role.id);
  auto held = last.ok() ? ts.returning(role.id) : Result<std::optional<StoredReturning>>(last.error());
  if (!held.ok()) return;
  // While a return period is running, a new absence does not restart it. Days are compared as
  // service days: with `away_days` at 14 and a role last seen on day 100, day 113 is too early and
  // day 114 is a return.
  const bool still = *held && today < (*held)->start_day + returning_days;
  // Away `away_days` service days or more: returning from now, unless it still is.
  if (*last && !still && today - desk.day_of(**last) >= away_days &&
      !ts.put_returning(role.id, {now, today}).ok()) {
    return;
  }
  if (!ts.set_last_seen(role.id, now).ok() || !ts.add_login_day(role.id, today).ok()) return;
  (void)tx.commit();
}

// Adds to a stored counter for one role and tells the role. Everything is checked before the
// write, so a refused call changes nothing.
Status LocalGameService::operator_count_tasks(int64_t role_id, const std::string& name, int64_t n, int sub_id) {
  if (!store_ || !operate_) return store_error_ ? *store_error_ : Error("the timed-operation tables did not load");
  TasksDesk desk(*this);
  const TasksRules* r = desk.rules();
  if (!r) return Error("the task-list tables did not load");
  // Catches a mistyped name: it would be stored without harm but move no task, and the operator
  // would not notice.
  if (!r->counts.counts(name)) return Error("no task counts '" + name + "' (task_counts names the counters)");
  // value() works these out itself and would ignore a stored count.
  if (derived_counter(name)) return Error("the service counts '" + name + "' itself");
  if (n < 1) return Error("a count adds 1 or more");
  RoleStore* rs = roles();
  auto role = rs ? rs->role_by_id(role_id) : Result<std::optional<service::RoleInfo>>(Error("the store is closed"));
  if (!role.ok()) return role.error();
  if (!*role) return Error("no role " + std::to_string(role_id));
  // Run 0 is not looked up and goes to the store as it is; any other run must exist, though it
  // need not be running now.
  if (sub_id != 0) {
    auto run = OperateStore(desk.db()).run(sub_id);
    if (!run.ok()) return run.error();
    if (!*run) return Error("no run " + std::to_string(sub_id));
  }
  if (auto st = TasksStore(desk.db()).add_count(role_id, sub_id, name, n, desk.now_s()); !st.ok()) return st;
  // Carries the amount added and not the new total, and is sent only once the count has been
  // stored.
  notices_.send(service::Notice{role_id, service::TasksChanged{"progress", sub_id, name, n}});
  return Status::success();
}

Status LocalGameService::operator_set_away(int64_t role_id, int64_t days) {
  if (!store_) return store_error_ ? *store_error_ : Error("the store is closed");
  if (days < 0) return Error("days away are 0 or more");
  RoleStore* rs = roles();
  auto role = rs ? rs->role_by_id(role_id) : Result<std::optional<service::RoleInfo>>(Error("the store is closed"));
  if (!role.ok()) return role.error();
  if (!*role) return Error("no role " + std::to_string(role_id));
  TasksDesk desk(*this);
  // Moves the last-seen time back by whole days, so the difference in service days is exactly
  // `days`: 3 days are 259200 seconds.
  if (auto st = TasksStore(desk.db()).set_last_seen(role_id, desk.now_s() - days * kDay); !st.ok()) return st;
  // Lets the normal entry decide whether that absence counts as a return. It also sets the
  // last-seen time back to now, so the pretended absence is judged once and does not linger.
  tasks_role_entered(**role);
  return Status::success();
}

// ---- Entry points ----------------------------------------------------------------------

void LocalGameService::pass_state(const service::TasksRunRequest& r, service::Callback<service::PassState> done) {
  // The desk is a temporary that lives to the end of this statement. The handler has returned its
  // whole answer by value before answer() is given the callback, so nothing in it refers to the
  // desk. The entries below work the same way.
  answer(TasksDesk(*this).pass_state(r), std::move(done));
}
void LocalGameService::pass_buy_track(const service::TasksRunRequest& r, service::Callback<service::TasksChange> done) {
  answer(TasksDesk(*this).pass_buy_track(r), std::move(done));
}
void LocalGameService::pass_buy_level(const service::PassBuyLevelRequest& r,
                                      service::Callback<service::TasksChange> done) {
  answer(TasksDesk(*this).pass_buy_level(r), std::move(done));
}
void LocalGameService::pass_claim(const service::PassClaimRequest& r, service::Callback<service::TasksChange> done) {
  answer(TasksDesk(*this).pass_claim(r), std::move(done));
}
void LocalGameService::target_state(const service::TasksRunRequest& r, service::Callback<service::TargetState> done) {
  answer(TasksDesk(*this).target_state(r), std::move(done));
}
void LocalGameService::target_claim(const service::TasksClaimRequest& r, service::Callback<service::TasksChange> done) {
  answer(TasksDesk(*this).target_claim(r), std::move(done));
}
// The request's `id` is the chest's `num`, a number of claimed targets, and not a row id.
void LocalGameService::chest_claim(const service::TasksClaimRequest& r, service::Callback<service::TasksChange> done) {
  answer(TasksDesk(*this).chest_claim(r), std::move(done));
}
void LocalGameService::pack_buy(const service::TasksClaimRequest& r, service::Callback<service::TasksChange> done) {
  answer(TasksDesk(*this).pack_buy(r), std::move(done));
}
void LocalGameService::sign_state(const service::TasksRunRequest& r, service::Callback<service::SignState> done) {
  answer(TasksDesk(*this).sign_state(r), std::move(done));
}
void LocalGameService::sign(const service::TasksRunRequest& r, service::Callback<service::TasksChange> done) {
  answer(TasksDesk(*this).sign(r), std::move(done));
}
void LocalGameService::sign_remedy(const service::TasksClaimRequest& r, service::Callback<service::TasksChange> done) {
  answer(TasksDesk(*this).sign_remedy(r), std::move(done));
}
// The request's `id` is the number of signed days the reward asks for.
void LocalGameService::sign_total_claim(const service::TasksClaimRequest& r,
                                        service::Callback<service::TasksChange> done) {
  answer(TasksDesk(*this).sign_total_claim(r), std::move(done));
}
void LocalGameService::regress_state(const service::TasksRunRequest& r, service::Callback<service::RegressState> done) {
  answer(TasksDesk(*this).regress_state(r), std::move(done));
}
void LocalGameService::regress_gift(const service::TasksRunRequest& r, service::Callback<service::TasksChange> done) {
  answer(TasksDesk(*this).regress_gift(r), std::move(done));
}
void LocalGameService::regress_sign(const service::TasksRunRequest& r, service::Callback<service::TasksChange> done) {
  answer(TasksDesk(*this).regress_sign(r), std::move(done));
}
// The request's `part` chooses among the return tasks, the VIP gifts and the recaller's rewards,
// and `id` is looked up only in the table it chose.
void LocalGameService::regress_claim(const service::RegressClaimRequest& r,
                                     service::Callback<service::TasksChange> done) {
  answer(TasksDesk(*this).regress_claim(r), std::move(done));
}
void LocalGameService::recall_code(const service::TasksRunRequest& r, service::Callback<service::RecallCode> done) {
  answer(TasksDesk(*this).recall_code(r), std::move(done));
}
void LocalGameService::recall_enter(const service::RecallEnterRequest& r,
                                    service::Callback<service::RecallEntered> done) {
  answer(TasksDesk(*this).recall_enter(r), std::move(done));
}
void LocalGameService::festival_tasks(const service::TasksRunRequest& r, service::Callback<service::FestivalTasks> done) {
  answer(TasksDesk(*this).festival_tasks(r), std::move(done));
}
void LocalGameService::festival_claim(const service::TasksClaimRequest& r,
                                      service::Callback<service::TasksChange> done) {
  answer(TasksDesk(*this).festival_claim(r), std::move(done));
}
void LocalGameService::cooking_state(const service::TasksRunRequest& r, service::Callback<service::CookingState> done) {
  answer(TasksDesk(*this).cooking_state(r), std::move(done));
}
// The request's `ladder` flag decides whether `id` is a ladder row's points or a cooking task, so
// the same number can mean two different rewards.
void LocalGameService::cooking_claim(const service::CookingClaimRequest& r,
                                     service::Callback<service::TasksChange> done) {
  answer(TasksDesk(*this).cooking_claim(r), std::move(done));
}

}  // namespace court::localservice
