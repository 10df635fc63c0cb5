// The task lists' managers (the activities' and the returning event's) and their `ask` verbs.
#include "modules/operate_tasks/operate_tasks_manager.h"

#include <algorithm>
#include <climits>

#include "common/ask_answer.h"
#include "common/data_manager.h"
#include "common/window_router.h"
#include "common/zone_session.h"
#include "modules/operate_tasks/operate_tasks_rules.h"
#include "modules/operate_tasks/regress_manager.h"

namespace court::modules::operate_tasks {

// Sends the activities' requests to the game service, keeps the answered states as rows ready to
// show, and offers the requests as text verbs. A request takes its session from login() and
// returns a Status for the sending; the answer comes through the callback, and state requests
// update what is kept before passing it on. Texts and jumps come from tables that each manager
// loads on first use and joins to the service's lines by id. A verb checks its words, gets the
// sub_id of the running run of its type through run_of, then sends. Rows are empty until a state
// request has succeeded.
std::optional<int32_t> type_of_view(std::string_view view_class) {
  static const std::pair<std::string_view, int32_t> kViews[] = {
      {"ActivateOperateSummerRiskSubView", kSummerPass},
      {"ActivateOperateSummerRiskBuyLevView", kSummerPass},
      {"ActivateOperateSummerRiskRechargeView", kSummerPass},
      {"ActivateOperateSummerRiskHintView", kSummerPass},
      {"ActivateOperateSevenRevelrySubView", kSevenDay},
      {"ActivateOperateSignView", kSignIn},
      {"ActivateOperateRegressWelfareView", kReturning},
      {"ActivateOperateRegressDailySignView", kReturning},
      {"ActivateOperateRegressDailyTaskView", kReturning},
      {"ActivateOperateRegressVipView", kReturning},
      {"ActivateOperateRegressCodeView", kReturning},
      {"ActivateOperateRegressCodeEnterView", kReturning},
      {"ActivateOperateRegressShopView", kReturning},
      {"ActivateOperatePhoenixKoiView", kPhoenixTokens},
      {"ActivateOperatePhoenixKoiAwardView", kPhoenixTokens},
      {"ActivateOperatePhenixSubView", kPhoenixTokens},
      {"ActivateOperateLotteryTreeView", kLotteryTree},
      {"ActivateOperateLotteryTreeRewardPreView", kLotteryTree},
      {"ActivateOperateLotteryTreeRewardSelView", kLotteryTree},
      {"ActivateOperateLotteryTreeAwardPreView", kLotteryTree},
      {"ActivateOperateLotteryTreeAwardChargeView", kLotteryTree},
      {"ActivateOperateFoodFestivalSubView", kFoodFestival},
      {"ActivateOperateFoodFestivalRankView", kFoodFestival},
  };
  for (const auto& [cls, type] : kViews) {
    if (cls == view_class) return type;
  }
  return std::nullopt;
}

namespace {

// Lives as long as the program, so rows() can return a reference to it for a type that has no
// answer yet, without adding an entry to the map.
const std::vector<TaskRow> kNoRows;

// Linear search by id, used for table rows and shown rows alike. With duplicate ids the first row
// wins. The result points into `rows`, so it is good while that container is neither changed nor
// destroyed; null means no such id.
template <class Rows, class Id>
auto find_row(const Rows& rows, Id id) -> decltype(&rows.front()) {
  for (const auto& r : rows) {
    if (r.id == id) return &r;
  }
  return nullptr;
}

// Joins a service line (counts and flags) with what the tables add (text and jump). A null `jump`
// becomes "", which makes can_go() false and so leaves the row without a go action.
TaskRow row_of(const service::TaskLine& l, std::string text, const common::WindowId* jump) {
  return {l.id, std::move(text), l.count, l.target, l.reached, l.claimed, jump ? common::window_id_text(*jump) : ""};
}

// The tables, loaded at the first ask (once, even when they fail to load).
const OperateTasksCfg* cfg_once(common::FeatureContext& context, std::optional<OperateTasksCfg>& cfg, bool& tried) {
  // The flag is set before the load, so a load that fails is not tried again: later asks go
  // straight to the null return instead of reading the tables once more for each answer.
  if (!tried) {
    tried = true;
    auto loaded = OperateTasksCfg::load(context.data());
    if (loaded.ok()) cfg = std::move(*loaded);
  }
  // Null after a failed load. The row builders accept that and still give one row per service
  // line, with empty text and no jump.
  return cfg ? &*cfg : nullptr;
}

}  // namespace

// ---- The activities' manager -------------------------------------------------------

OperateTasksManager::OperateTasksManager(common::FeatureContext& context) : context_(context) {}

// Cannot be const, since the first call fills cfg_ and cfg_tried_. The row builders call it, which
// is why they are not const either.
const OperateTasksCfg* OperateTasksManager::cfg() { return cfg_once(context_, cfg_, cfg_tried_); }

// The session is looked up for each request and not stored here, so a request carries the token
// and zone of the login at the moment it is sent.
Result<common::PlayerSession> OperateTasksManager::login() const {
  return common::zone_session<service::GameService>(context_);
}

// Maps an activity type to the sub_id the other requests need. An error returned here means
// nothing was sent and `then` will not be called; after an ok return the outcome, including a
// refusal, comes through `then`.
Status OperateTasksManager::run_of(int32_t type, RunThen then) {
  auto s = login();
  if (!s.ok()) return s.error();
  // The callback captures the type and `then` but not `this`, so it does not touch the manager
  // when the answer arrives.
  context_.find<service::GameService>()->operate_runs(
      {s->token, s->zone_id}, [type, then = std::move(then)](const service::Answer<service::OperateRuns>& a) {
        // A refusal of the list request itself is passed on with its own reason, so the caller can
        // tell it from not_running below.
        if (!a.ok()) return then(a.reason());
        for (const service::OperateRun& r : a.value().runs) {
          // The return ends the search at the first run of the type, so `then` is called once even
          // if the list held two runs of it.
          if (r.type == type) return then(r.sub_id);
        }
        then(service::Reason::not_running);
      });
  return {};
}

// Uses find and not operator[], which would insert an entry and could not be called in a const
// method. The reference shows later answers too, as a new state answer replaces the vector in
// place.
const std::vector<TaskRow>& OperateTasksManager::rows(int32_t type) const {
  auto it = rows_.find(type);
  return it == rows_.end() ? kNoRows : it->second;
}

// The pointer is into the kept rows, so it must not be held across the next state answer of the
// type, which replaces them.
const TaskRow* OperateTasksManager::row(int32_t type, int32_t id) const { return find_row(rows(type), id); }

// Works on the kept rows, so the type's state must have been answered first; before that each id
// is unknown. The unknown row, the missing jump and the missing router are told apart by their
// error texts, and in those cases no window is opened.
Status OperateTasksManager::go(int32_t type, int32_t id) {
  const TaskRow* r = row(type, id);
  if (!r) return Error("no task " + std::to_string(id) + " shown");
  if (!r->can_go()) return Error("task " + std::to_string(id) + " has no jump");
  auto* router = context_.find<common::WindowRouter>();
  if (!router) return Error("no window router");
  router->open(r->jump);
  return {};
}

// Null until festival_tasks has succeeded for this type. Each type has its own entry, so the
// answer for one festival list does not replace another's.
const service::FestivalTasks* OperateTasksManager::festival(int32_t type) const {
  auto it = festival_.find(type);
  return it == festival_.end() ? nullptr : &it->second;
}

// Builds rows in the order of the service's lines; the table adds only text and jump. A line whose
// id has no table row is kept with empty text, so the number of rows equals the number of lines.
std::vector<TaskRow> OperateTasksManager::pass_rows(int32_t sub_id, const service::PassState& s) {
  std::vector<TaskRow> out;
  const OperateTasksCfg* c = cfg();
  for (const service::TaskLine& l : s.tasks) {
    // Looked up by run and task id together, unlike the other lists, which search by id alone. The
    // sub_id must therefore be that of the run the state came from, or the texts would be those of
    // another run or missing.
    const PassTask* t = c ? pass_task(c->pass_tasks, sub_id, l.id) : nullptr;
    // shown_text puts the line's count into the text: with "%s" in the description and a count of
    // 3, the row shows 3 in that place. The jump's address is passed so that a missing table row
    // can be told from an existing one.
    out.push_back(row_of(l, t ? shown_text(t->desc, l.count) : "", t ? &t->jump : nullptr));
  }
  return out;
}

// Same join as pass_rows, but by id alone.
std::vector<TaskRow> OperateTasksManager::target_rows(const service::TargetState& s) {
  std::vector<TaskRow> out;
  const OperateTasksCfg* c = cfg();
  for (const service::TaskLine& l : s.targets) {
    const TargetTask* t = c ? find_row(c->targets, l.id) : nullptr;
    // The description is used as it stands, with no count put in; a view that wants progress takes
    // it from the row's count and target.
    out.push_back(row_of(l, t ? t->desc : "", t ? &t->jump : nullptr));
  }
  return out;
}

// The table depends on the type, because the festival lists keep their texts in separate tables
// with different columns. `type` must match the run that `s` came from, otherwise ids would be
// looked up in the wrong table.
std::vector<TaskRow> OperateTasksManager::festival_rows(int32_t type, const service::FestivalTasks& s) {
  std::vector<TaskRow> out;
  const OperateTasksCfg* c = cfg();
  for (const service::TaskLine& l : s.tasks) {
    // Tested first so that the branches below can use `c` without a null check.
    if (!c) {
      out.push_back(row_of(l, "", nullptr));
    } else if (type == kPhoenixTokens) {
      const PhoenixTask* t = find_row(c->phoenix_tasks, l.id);
      // The phoenix text is the task's name followed directly by its condition; no separator is
      // added here. The count goes into the condition part and not into the name.
      out.push_back(row_of(l, t ? t->task_name + shown_text(t->cond_desc, l.count) : "", t ? &t->function_id : nullptr));
    } else if (type == kSetWord) {
      const SetwordTask* t = find_row(c->setword_tasks, l.id);
      out.push_back(row_of(l, t ? shown_text(t->cond_desc, l.count) : "", t ? &t->function_id : nullptr));
    } else {
      // Reached for any type other than the two above, so a new festival type needs its own branch
      // or its ids would be searched in the tree table.
      const TreeTask* t = find_row(c->tree_tasks, l.id);
      out.push_back(row_of(l, t ? shown_text(t->desc, l.count) : "", t ? &t->jump : nullptr));
    }
  }
  return out;
}

// The service sends one list while the texts are split over two tables, so both are searched for
// each line.
std::vector<TaskRow> OperateTasksManager::cooking_rows(const service::CookingState& s) {
  std::vector<TaskRow> out;
  const OperateTasksCfg* c = cfg();
  for (const service::TaskLine& l : s.tasks) {
    const CookingTask* t = c ? find_row(c->cooking_progress, l.id) : nullptr;
    // The daily table is tried when the progress table has no such id. An id present in both would
    // show the progress text.
    if (!t && c) t = find_row(c->cooking_daily, l.id);
    out.push_back(row_of(l, t ? shown_text(t->desc, l.count) : "", nullptr));  // no window id
  }
  return out;
}

// Body shared by the request methods of both managers; it relies on each having context_ and
// login(). It returns from the method on each path, so it must be the last statement. CALL sees
// `s` and `gs`, and its commas are harmless to the preprocessor because they stand inside the
// call's parentheses. The closing ok says that the request was handed over, not that the service
// accepted it.
#define COURT_TASKS_SEND(CALL)                                       \
  auto s = login();                                                  \
  if (!s.ok()) return s.error();                                     \
  service::GameService& gs = *context_.find<service::GameService>(); \
  CALL;                                                              \
  return {}

// The answer's callback uses `this`, so the manager must still exist when it arrives. The state
// and the rows are stored before `done` runs, which lets `done` read pass() and rows() and find
// the new values. A refusal leaves the previous state and rows as they were and still reaches
// `done`.
Status OperateTasksManager::pass_state(int32_t sub_id, service::Callback<service::PassState> done) {
  COURT_TASKS_SEND(gs.pass_state({s->token, s->zone_id, sub_id}, [this, sub_id, done](const service::Answer<service::PassState>& a) {
    if (a.ok()) {
      pass_ = a.value();
      rows_[kSummerPass] = pass_rows(sub_id, a.value());
    }
    done(a);
  }));
}
// The callback goes to the service untouched, as with the other change requests of this class:
// pass() and rows() keep their earlier values until pass_state is answered again.
Status OperateTasksManager::pass_buy_track(int32_t sub_id, service::Callback<service::TasksChange> done) {
  COURT_TASKS_SEND(gs.pass_buy_track({s->token, s->zone_id, sub_id}, std::move(done)));
}
// `levels` is sent as given; no range is checked here. The pass_buy_level verb limits it to 1 up
// to kPassTop before calling.
Status OperateTasksManager::pass_buy_level(int32_t sub_id, int32_t levels, service::Callback<service::TasksChange> done) {
  COURT_TASKS_SEND(gs.pass_buy_level({s->token, s->zone_id, sub_id, levels}, std::move(done)));
}
// `track` says how `id` is read. The pass_claim verb sends 0 for a task, 1 for the free track and
// 2 for the advanced one, with a task id in the first case and a level in the others.
Status OperateTasksManager::pass_claim(int32_t sub_id, int32_t track, int32_t id,
                                       service::Callback<service::TasksChange> done) {
  COURT_TASKS_SEND(gs.pass_claim({s->token, s->zone_id, sub_id, track, id}, std::move(done)));
}
// Replaces the kept targets and their rows together, so targets() and rows(kSevenDay) describe the
// same answer.
Status OperateTasksManager::target_state(int32_t sub_id, service::Callback<service::TargetState> done) {
  COURT_TASKS_SEND(gs.target_state({s->token, s->zone_id, sub_id}, [this, done](const service::Answer<service::TargetState>& a) {
    if (a.ok()) {
      targets_ = a.value();
      rows_[kSevenDay] = target_rows(a.value());
    }
    done(a);
  }));
}
Status OperateTasksManager::target_claim(int32_t sub_id, int32_t id, service::Callback<service::TasksChange> done) {
  COURT_TASKS_SEND(gs.target_claim({s->token, s->zone_id, sub_id, id}, std::move(done)));
}
Status OperateTasksManager::chest_claim(int32_t sub_id, int32_t num, service::Callback<service::TasksChange> done) {
  COURT_TASKS_SEND(gs.chest_claim({s->token, s->zone_id, sub_id, num}, std::move(done)));
}
Status OperateTasksManager::pack_buy(int32_t sub_id, int32_t id, service::Callback<service::TasksChange> done) {
  COURT_TASKS_SEND(gs.pack_buy({s->token, s->zone_id, sub_id, id}, std::move(done)));
}
// Keeps the state but builds no rows, as the answer is read through sign() and not as a task list;
// rows(kSignIn) stays empty.
Status OperateTasksManager::sign_state(int32_t sub_id, service::Callback<service::SignState> done) {
  COURT_TASKS_SEND(gs.sign_state({s->token, s->zone_id, sub_id}, [this, done](const service::Answer<service::SignState>& a) {
    if (a.ok()) sign_ = a.value();
    done(a);
  }));
}
Status OperateTasksManager::sign(int32_t sub_id, service::Callback<service::TasksChange> done) {
  COURT_TASKS_SEND(gs.sign({s->token, s->zone_id, sub_id}, std::move(done)));
}
// The day is one number, year first: 20261221 for 21 December 2026. The verb makes it with
// date_word.
Status OperateTasksManager::sign_remedy(int32_t sub_id, int32_t yyyymmdd, service::Callback<service::TasksChange> done) {
  COURT_TASKS_SEND(gs.sign_remedy({s->token, s->zone_id, sub_id, yyyymmdd}, std::move(done)));
}
Status OperateTasksManager::sign_total_claim(int32_t sub_id, int32_t n, service::Callback<service::TasksChange> done) {
  COURT_TASKS_SEND(gs.sign_total_claim({s->token, s->zone_id, sub_id, n}, std::move(done)));
}
// `type` is not part of the request; it picks the entry to store under and the table for the
// texts. The caller must pass the type that `sub_id` belongs to, as the verb does by using the
// same type for run_of.
Status OperateTasksManager::festival_tasks(int32_t sub_id, int32_t type, service::Callback<service::FestivalTasks> done) {
  COURT_TASKS_SEND(gs.festival_tasks({s->token, s->zone_id, sub_id}, [this, type, done](const service::Answer<service::FestivalTasks>& a) {
    if (a.ok()) {
      festival_[type] = a.value();
      rows_[type] = festival_rows(type, a.value());
    }
    done(a);
  }));
}
Status OperateTasksManager::festival_claim(int32_t sub_id, int32_t id, service::Callback<service::TasksChange> done) {
  COURT_TASKS_SEND(gs.festival_claim({s->token, s->zone_id, sub_id, id}, std::move(done)));
}
// Stores the state and rows under kFoodFestival before `done` is called, so a view refreshed from
// `done` shows the new answer.
Status OperateTasksManager::cooking_state(int32_t sub_id, service::Callback<service::CookingState> done) {
  COURT_TASKS_SEND(gs.cooking_state({s->token, s->zone_id, sub_id}, [this, done](const service::Answer<service::CookingState>& a) {
    if (a.ok()) {
      cooking_ = a.value();
      rows_[kFoodFestival] = cooking_rows(a.value());
    }
    done(a);
  }));
}
// `ladder` decides what `id` means: a points step of the ladder when true, a task id when false.
Status OperateTasksManager::cooking_claim(int32_t sub_id, bool ladder, int32_t id,
                                          service::Callback<service::TasksChange> done) {
  COURT_TASKS_SEND(gs.cooking_claim({s->token, s->zone_id, sub_id, ladder, id}, std::move(done)));
}

// ---- The returning event's manager ------------------------------------------------------

int32_t ActivateOperateRegressData::next_sign_day() const {
  // 0 means there is no day to sign now, either because today is done or because the last day has
  // been reached. Otherwise it is the day after those signed: with 3 signed, none today and days
  // left, the result is 4.
  if (state.signed_today || state.signed_days >= kComebackSignDays) return 0;
  return state.signed_days + 1;
}

ActivateOperateRegressManager::ActivateOperateRegressManager(common::FeatureContext& context) : context_(context) {}

// This manager has its own cfg_ and flag, so it loads the tables separately from the activities'
// manager, and a failed load in one does not mark the other as tried.
const OperateTasksCfg* ActivateOperateRegressManager::cfg() { return cfg_once(context_, cfg_, cfg_tried_); }

Result<common::PlayerSession> ActivateOperateRegressManager::login() const {
  return common::zone_session<service::GameService>(context_);
}

// Refreshes data_ before `done` is called. The state is replaced as a whole, while data_.code is
// left alone, so a recall code fetched earlier remains readable after a refresh. A refusal changes
// nothing in data_.
Status ActivateOperateRegressManager::state(int32_t sub_id, service::Callback<service::RegressState> done) {
  COURT_TASKS_SEND(gs.regress_state({s->token, s->zone_id, sub_id}, [this, sub_id, done](const service::Answer<service::RegressState>& a) {
    if (a.ok()) {
      data_.sub_id = sub_id;
      data_.state = a.value();
      // The rows are appended one by one below, so without the clear a second answer would add its
      // tasks after the old ones.
      data_.tasks.clear();
      const OperateTasksCfg* c = cfg();
      for (const service::TaskLine& l : a.value().tasks) {
        const ComebackTask* t = c ? find_row(c->comeback_tasks, l.id) : nullptr;
        // The null jump leaves these rows without a go action.
        data_.tasks.push_back(row_of(l, t ? shown_text(t->desc, l.count) : "", nullptr));
      }
    }
    done(a);
  }));
}
Status ActivateOperateRegressManager::gift(int32_t sub_id, service::Callback<service::TasksChange> done) {
  COURT_TASKS_SEND(gs.regress_gift({s->token, s->zone_id, sub_id}, std::move(done)));
}
Status ActivateOperateRegressManager::sign(int32_t sub_id, service::Callback<service::TasksChange> done) {
  COURT_TASKS_SEND(gs.regress_sign({s->token, s->zone_id, sub_id}, std::move(done)));
}
Status ActivateOperateRegressManager::claim(int32_t sub_id, int32_t part, int32_t id,
                                            service::Callback<service::TasksChange> done) {
  COURT_TASKS_SEND(gs.regress_claim({s->token, s->zone_id, sub_id, part, id}, std::move(done)));
}
// Updates the two values this answer carries and leaves the rest of the kept state as the last
// state answer set it, so no new state request is needed to show the code.
Status ActivateOperateRegressManager::recall_code(int32_t sub_id, service::Callback<service::RecallCode> done) {
  COURT_TASKS_SEND(gs.recall_code({s->token, s->zone_id, sub_id}, [this, done](const service::Answer<service::RecallCode>& a) {
    if (a.ok()) {
      data_.code = a.value().code;
      data_.state.recalled = a.value().recalled;
    }
    done(a);
  }));
}
Status ActivateOperateRegressManager::recall_enter(int32_t sub_id, const std::string& code,
                                                   service::Callback<service::RecallEntered> done) {
  COURT_TASKS_SEND(gs.recall_enter({s->token, s->zone_id, sub_id, code}, [this, done](const service::Answer<service::RecallEntered>& a) {
    // Marks the kept state on success, since this answer is not a full state. The next state
    // answer overwrites the mark with the service's own value.
    if (a.ok()) data_.state.code_entered = true;
    done(a);
  }));
}

#undef COURT_TASKS_SEND

// ---- The `ask` verbs -------------------------------------------------------------------

namespace {

using common::items_word;
using common::refused;

// Joins ids with commas: 3 and 5 give "3,5". An empty list gives "none", so the field has a
// visible value even with nothing to list.
std::string ids_word(const std::vector<int32_t>& ids) {
  std::string out;
  for (int32_t i : ids) out += (out.empty() ? "" : ",") + std::to_string(i);
  return out.empty() ? "none" : out;
}

// The ids of lines reached and not claimed.
std::string claimable_word(const std::vector<service::TaskLine>& lines) {
  std::vector<int32_t> ids;
  for (const auto& l : lines) {
    // The same condition as TaskRow::can_claim, applied to the service's lines directly, so the
    // verbs do not depend on the kept rows.
    if (l.reached && !l.claimed) ids.push_back(l.id);
  }
  return ids_word(ids);
}

// Turns a change answer into the step's fields. `pass` adds level and exp and `points` adds the
// points; callers set them for the lists where those values matter, which keeps the other verbs'
// output free of them.
common::AskOutcome change_outcome(const service::Answer<service::TasksChange>& a, bool pass, bool points) {
  common::AskOutcome o;
  // On a refusal the outcome goes back as refused() left it; a.value() is read only after this
  // test.
  if (refused(a, o)) return o;
  const service::TasksChange& c = a.value();
  o.fields.emplace_back("spent", items_word(c.spent));
  o.fields.emplace_back("granted", items_word(c.granted));
  if (pass) {
    o.fields.emplace_back("level", std::to_string(c.level));
    o.fields.emplace_back("exp", std::to_string(c.exp));
  }
  if (points) o.fields.emplace_back("points", std::to_string(c.points));
  return o;
}

// Turns an absent manager into an error of the step, so that on_run does not call through a null
// pointer.
template <class M>
Result<M*> manager_of(common::FeatureContext& context) {
  auto* m = context.find<M>();
  if (!m) return Error("the task lists are not running");
  return m;
}

// The result is narrowed to int32_t, so callers must pass bounds that fit it; the ones used here
// reach INT32_MAX at the most.
Result<int32_t> number(const std::string& word, const char* what, int64_t least, int64_t most) {
  auto n = common::read_number_word(word, what, least, most);
  if (!n.ok()) return n.error();
  return static_cast<int32_t>(*n);
}

// Finds the running run of `type` through the activities' manager, then sends; a
// run missing is the step's answer (refused not_running), as the service would say.
Status on_run(common::FeatureContext& c, int32_t type, common::AskDone done,
              std::function<Status(int32_t sub_id)> send) {
  auto m = manager_of<OperateTasksManager>(c);
  if (!m.ok()) return m.error();
  // Two requests in a row: the runs are asked for first, and `send` is meant for the sub_id found.
  // Words must be checked before this call, because an error found later would come after the
  // first request was sent.
  return (*m)->run_of(type, common::then_send(done, send));
}

// A festival list word: phoenix, setword, tree.
Result<int32_t> festival_type(const std::string& word) {
  if (word == "phoenix") return kPhoenixTokens;
  if (word == "setword") return kSetWord;
  if (word == "tree") return kLotteryTree;
  return Error("'" + word + "' names no festival list (phoenix, setword, tree)");
}

// "2026-12-21" as 20261221.
Result<int32_t> date_word(const std::string& word) {
  auto d = read_calendar_date(word);
  if (!d.ok()) return d.error();
  // Month and day take two digits each: 2026 x 10000 + 12 x 100 + 21 = 20261221. Numbers made this
  // way sort in the order of the dates.
  return d->year * 10000 + d->month * 100 + d->day;
}

void add_verbs(common::AskVerbs& verbs) {
  using common::AskDone;
  using common::AskOutcome;
  using common::FeatureContext;
  using Words = std::vector<std::string>;
  // Verbs that send one request on the running run of a type, with no word, a number
  // or a date; the word is read before anything is sent (a bad one fails the step).
  enum class Arg { none, number, date };
  using Send = Status (*)(FeatureContext&, int32_t sub, int32_t arg, service::Callback<service::TasksChange>);
  // One row per simple verb. `least` and `most` count only with Arg::number, and `pass` asks for
  // the level and exp fields in the result. `send` is a plain function pointer, so the lambdas in
  // the table cannot capture and get the context as an argument.
  struct Change {
    const char* name;
    const char* usage;
    int32_t type;
    bool pass;
    Arg arg;
    int64_t least;
    int64_t most;
    Send send;
  };
  const Change changes[] = {
      {"pass_buy_track", "", kSummerPass, true, Arg::none, 0, 0,
       [](FeatureContext& c, int32_t sub, int32_t, service::Callback<service::TasksChange> d) {
         return c.find<OperateTasksManager>()->pass_buy_track(sub, std::move(d));
       }},
      {"pass_buy_level", "LEVELS", kSummerPass, true, Arg::number, 1, kPassTop,
       [](FeatureContext& c, int32_t sub, int32_t n, service::Callback<service::TasksChange> d) {
         return c.find<OperateTasksManager>()->pass_buy_level(sub, n, std::move(d));
       }},
      {"target_claim", "TARGET_ID", kSevenDay, false, Arg::number, 1, INT32_MAX,
       [](FeatureContext& c, int32_t sub, int32_t n, service::Callback<service::TasksChange> d) {
         return c.find<OperateTasksManager>()->target_claim(sub, n, std::move(d));
       }},
      {"chest_claim", "NUM", kSevenDay, false, Arg::number, 1, INT32_MAX,
       [](FeatureContext& c, int32_t sub, int32_t n, service::Callback<service::TasksChange> d) {
         return c.find<OperateTasksManager>()->chest_claim(sub, n, std::move(d));
       }},
      {"pack_buy", "PACK_ID", kSevenDay, false, Arg::number, 1, INT32_MAX,
       [](FeatureContext& c, int32_t sub, int32_t n, service::Callback<service::TasksChange> d) {
         return c.find<OperateTasksManager>()->pack_buy(sub, n, std::move(d));
       }},
      {"sign", "", kSignIn, false, Arg::none, 0, 0,
       [](FeatureContext& c, int32_t sub, int32_t, service::Callback<service::TasksChange> d) {
         return c.find<OperateTasksManager>()->sign(sub, std::move(d));
       }},
      {"sign_remedy", "YYYY-MM-DD", kSignIn, false, Arg::date, 0, 0,
       [](FeatureContext& c, int32_t sub, int32_t date, service::Callback<service::TasksChange> d) {
         return c.find<OperateTasksManager>()->sign_remedy(sub, date, std::move(d));
       }},
      {"sign_total_claim", "DAYS", kSignIn, false, Arg::number, 1, 31,
       [](FeatureContext& c, int32_t sub, int32_t n, service::Callback<service::TasksChange> d) {
         return c.find<OperateTasksManager>()->sign_total_claim(sub, n, std::move(d));
       }},
      {"regress_gift", "", kReturning, false, Arg::none, 0, 0,
       [](FeatureContext& c, int32_t sub, int32_t, service::Callback<service::TasksChange> d) {
         return c.find<ActivateOperateRegressManager>()->gift(sub, std::move(d));
       }},
      {"regress_sign", "", kReturning, false, Arg::none, 0, 0,
       [](FeatureContext& c, int32_t sub, int32_t, service::Callback<service::TasksChange> d) {
         return c.find<ActivateOperateRegressManager>()->sign(sub, std::move(d));
       }},
  };
  for (const Change& ch : changes) {
    // `ch` is captured by copy because the table is local and is gone once add_verbs returns. Its
    // name and usage point to string literals, which last as long as the program.
    verbs.add(ch.name, ch.usage, [ch](FeatureContext& c, const Words& a, AskDone d) -> Status {
      const size_t words = ch.arg == Arg::none ? 0 : 1;
      // The count is checked first, since a[0] is read below for number and date verbs.
      if (a.size() != words) return Error(words ? std::string("takes ") + ch.usage : "takes no words");
      int32_t arg = 0;
      if (ch.arg == Arg::number) {
        auto n = number(a[0], ch.usage, ch.least, ch.most);
        if (!n.ok()) return n.error();
        arg = *n;
      } else if (ch.arg == Arg::date) {
        auto n = date_word(a[0]);
        if (!n.ok()) return n.error();
        arg = *n;
      }
      // The context is held by reference across both requests, so it must outlive the answers; the
      // row, the argument and the callback are copied into the lambda.
      return on_run(c, ch.type, d, [&c, ch, arg, d](int32_t sub) {
        return ch.send(c, sub, arg, [d, ch](const service::Answer<service::TasksChange>& r) {
          d(change_outcome(r, ch.pass, false));
        });
      });
    });
  }
  verbs.add("pass_claim", "task|free|advanced ID", [](FeatureContext& c, const Words& a, AskDone d) -> Status {
    if (a.size() != 2) return Error("takes task, free or advanced, and the task or level");
    // The words become the numbers the request carries: task 0, free 1, advanced 2. The -1 serves
    // as the mark of an unknown word and does not get past the next line.
    const int32_t track = a[0] == "task" ? 0 : a[0] == "free" ? 1 : a[0] == "advanced" ? 2 : -1;
    if (track < 0) return Error("'" + a[0] + "' is not task, free or advanced");
    // The lower bound is 0 here and 1 in the other claim verbs, because this word can also be a
    // pass level and levels start at 0.
    auto id = number(a[1], "the task or level", 0, INT32_MAX);
    if (!id.ok()) return id.error();
    return on_run(c, kSummerPass, d, [&c, track, id = *id, d](int32_t sub) {
      return c.find<OperateTasksManager>()->pass_claim(sub, track, id, [d](const auto& r) { d(change_outcome(r, true, false)); });
    });
  });
  verbs.add("regress_claim", "task|vip|recall ID", [](FeatureContext& c, const Words& a, AskDone d) -> Status {
    if (a.size() != 2) return Error("takes task, vip or recall, and the row's id");
    // task is 0, vip 1 and recall 2 in the request; an unknown word gives -1 and fails before
    // anything is sent.
    const int32_t part = a[0] == "task" ? 0 : a[0] == "vip" ? 1 : a[0] == "recall" ? 2 : -1;
    if (part < 0) return Error("'" + a[0] + "' is not task, vip or recall");
    auto id = number(a[1], "the row", 1, INT32_MAX);
    if (!id.ok()) return id.error();
    return on_run(c, kReturning, d, [&c, part, id = *id, d](int32_t sub) {
      return c.find<ActivateOperateRegressManager>()->claim(sub, part, id, [d](const auto& r) { d(change_outcome(r, false, false)); });
    });
  });
  verbs.add("festival_claim", "phoenix|setword|tree ID", [](FeatureContext& c, const Words& a, AskDone d) -> Status {
    if (a.size() != 2) return Error("takes phoenix, setword or tree, and the task");
    auto type = festival_type(a[0]);
    if (!type.ok()) return type.error();
    auto id = number(a[1], "the task", 1, INT32_MAX);
    if (!id.ok()) return id.error();
    // The points field is printed for the tree list alone; claims on phoenix and setword give just
    // spent and granted.
    const bool points = *type == kLotteryTree;
    // The list word decides which run is looked up. The claim itself carries that run's sub_id and
    // the task id, not the type.
    return on_run(c, *type, d, [&c, id = *id, points, d](int32_t sub) {
      return c.find<OperateTasksManager>()->festival_claim(sub, id, [d, points](const auto& r) { d(change_outcome(r, false, points)); });
    });
  });
  verbs.add("cooking_claim", "task|ladder ID", [](FeatureContext& c, const Words& a, AskDone d) -> Status {
    // The word count is tested first, so a[0] is not read when no words were given.
    if (a.size() != 2 || (a[0] != "task" && a[0] != "ladder")) return Error("takes task or ladder, and the task or points");
    auto id = number(a[1], "the task or points", 1, INT32_MAX);
    if (!id.ok()) return id.error();
    const bool ladder = a[0] == "ladder";
    return on_run(c, kFoodFestival, d, [&c, ladder, id = *id, d](int32_t sub) {
      return c.find<OperateTasksManager>()->cooking_claim(sub, ladder, id, [d](const auto& r) { d(change_outcome(r, false, true)); });
    });
  });
  verbs.add("recall_enter", "CODE", [](FeatureContext& c, const Words& a, AskDone d) -> Status {
    if (a.size() != 1) return Error("takes the recall code");
    // The code is passed on as typed, with no check of its form here; a code the service does not
    // accept comes back as a refusal in the answer.
    return on_run(c, kReturning, d, [&c, code = a[0], d](int32_t sub) {
      return c.find<ActivateOperateRegressManager>()->recall_enter(sub, code, [d](const service::Answer<service::RecallEntered>& r) {
        AskOutcome o;
        if (!refused(r, o)) o.fields.emplace_back("recaller", std::to_string(r.value().recaller));
        d(o);
      });
    });
  });
  verbs.add("recall_code", "", [](FeatureContext& c, const Words& a, AskDone d) -> Status {
    if (!a.empty()) return Error("takes no words");
    return on_run(c, kReturning, d, [&c, d](int32_t sub) {
      // Goes through the manager and not straight to the service, so running the verb also updates
      // the kept code and recalled count.
      return c.find<ActivateOperateRegressManager>()->recall_code(sub, [d](const service::Answer<service::RecallCode>& r) {
        AskOutcome o;
        if (!refused(r, o)) {
          o.fields.emplace_back("code", r.value().code);
          o.fields.emplace_back("recalled", std::to_string(r.value().recalled));
        }
        d(o);
      });
    });
  });

  // The states.
  verbs.add("pass_state", "", [](FeatureContext& c, const Words& a, AskDone d) -> Status {
    if (!a.empty()) return Error("takes no words");
    return on_run(c, kSummerPass, d, [&c, d](int32_t sub) {
      return c.find<OperateTasksManager>()->pass_state(sub, [d](const service::Answer<service::PassState>& r) {
        AskOutcome o;
        if (refused(r, o)) return d(o);
        const service::PassState& s = r.value();
        // `claimable` covers the tasks only. Level rewards are shown from the other side, as the
        // ids already claimed on each track.
        o.fields = {{"day", std::to_string(s.day)}, {"level", std::to_string(s.level)}, {"exp", std::to_string(s.exp)},
                    {"advanced", s.advanced ? "yes" : "no"}, {"claimable", claimable_word(s.tasks)},
                    {"free_claimed", ids_word(s.free_claimed)}, {"advanced_claimed", ids_word(s.advanced_claimed)}};
        d(o);
      });
    });
  });
  verbs.add("target_state", "", [](FeatureContext& c, const Words& a, AskDone d) -> Status {
    if (!a.empty()) return Error("takes no words");
    return on_run(c, kSevenDay, d, [&c, d](int32_t sub) {
      return c.find<OperateTasksManager>()->target_state(sub, [d](const service::Answer<service::TargetState>& r) {
        AskOutcome o;
        // Both paths end in a call of d, so the step gets its outcome whether the request was
        // refused or answered; the same holds in the other state verbs.
        if (refused(r, o)) return d(o);
        const service::TargetState& s = r.value();
        o.fields = {{"day", std::to_string(s.day)}, {"claimable", claimable_word(s.targets)},
                    {"claimed", std::to_string(s.claimed)}, {"chests", ids_word(s.chests)}, {"packs", ids_word(s.packs)}};
        d(o);
      });
    });
  });
  verbs.add("sign_state", "", [](FeatureContext& c, const Words& a, AskDone d) -> Status {
    if (!a.empty()) return Error("takes no words");
    return on_run(c, kSignIn, d, [&c, d](int32_t sub) {
      return c.find<OperateTasksManager>()->sign_state(sub, [d](const service::Answer<service::SignState>& r) {
        AskOutcome o;
        if (refused(r, o)) return d(o);
        const service::SignState& s = r.value();
        // `signed` and `totals` are lists of ids, so "none" means that nothing has been signed or
        // claimed yet.
        o.fields = {{"date", s.date}, {"signed", ids_word(s.signed_days)}, {"totals", ids_word(s.totals)},
                    {"remedy", std::to_string(s.remedy_price)}};
        d(o);
      });
    });
  });
  verbs.add("regress_state", "", [](FeatureContext& c, const Words& a, AskDone d) -> Status {
    if (!a.empty()) return Error("takes no words");
    return on_run(c, kReturning, d, [&c, d](int32_t sub) {
      return c.find<ActivateOperateRegressManager>()->state(sub, [d](const service::Answer<service::RegressState>& r) {
        AskOutcome o;
        if (refused(r, o)) return d(o);
        const service::RegressState& s = r.value();
        // `signed` is a count of days here, unlike the list under the same name in sign_state.
        o.fields = {{"returning", s.returning ? "yes" : "no"}, {"gift", s.gift_claimed ? "claimed" : "open"},
                    {"signed", std::to_string(s.signed_days)}, {"claimable", claimable_word(s.tasks)},
                    {"vip_claimed", ids_word(s.vip_claimed)}, {"recalled", std::to_string(s.recalled)},
                    {"code_entered", s.code_entered ? "yes" : "no"}};
        d(o);
      });
    });
  });
  verbs.add("festival_tasks", "phoenix|setword|tree", [](FeatureContext& c, const Words& a, AskDone d) -> Status {
    if (a.size() != 1) return Error("takes phoenix, setword or tree");
    auto type = festival_type(a[0]);
    if (!type.ok()) return type.error();
    // The same type chooses the run and is handed to festival_tasks, which keeps the stored entry
    // and its texts in line with the run asked.
    return on_run(c, *type, d, [&c, type = *type, d](int32_t sub) {
      return c.find<OperateTasksManager>()->festival_tasks(sub, type, [d](const service::Answer<service::FestivalTasks>& r) {
        AskOutcome o;
        if (refused(r, o)) return d(o);
        const service::FestivalTasks& s = r.value();
        // `points` is printed for each of the three lists, whereas festival_claim prints it for
        // the tree list alone. `tasks` is the number of lines, not their ids.
        o.fields = {{"day", std::to_string(s.day)}, {"tasks", std::to_string(s.tasks.size())},
                    {"claimable", claimable_word(s.tasks)}, {"points", std::to_string(s.points)}};
        d(o);
      });
    });
  });
  verbs.add("cooking_state", "", [](FeatureContext& c, const Words& a, AskDone d) -> Status {
    if (!a.empty()) return Error("takes no words");
    return on_run(c, kFoodFestival, d, [&c, d](int32_t sub) {
      return c.find<OperateTasksManager>()->cooking_state(sub, [d](const service::Answer<service::CookingState>& r) {
        AskOutcome o;
        if (refused(r, o)) return d(o);
        const service::CookingState& s = r.value();
        // A place of 0 stands for not being ranked and is printed as "unplaced"; a place of 3 is
        // printed as "3".
        o.fields = {{"day", std::to_string(s.day)}, {"shown", ids_word(s.shown)}, {"claimable", claimable_word(s.tasks)},
                    {"points", std::to_string(s.points)}, {"ladder", ids_word(s.ladder)},
                    {"place", s.place ? std::to_string(s.place) : "unplaced"}};
        d(o);
      });
    });
  });
}

}  // namespace

// add_verbs has internal linkage in the unnamed namespace, so this function is the entry through
// which other sources register the verbs.
void register_tasks_ask_verbs(common::AskVerbs& verbs) { add_verbs(verbs); }

}  // namespace court::modules::operate_tasks
