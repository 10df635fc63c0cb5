// The timed operations' manager and its `ask` verbs.
#include "modules/activate_operate/activate_operate_manager.h"

#include <algorithm>
#include <climits>

#include "common/data_manager.h"
#include "common/role_state.h"
#include "common/window_router.h"

namespace court::modules::activate_operate {

// Carries the timed operations' requests to the game service and keeps the answers the frame
// shows. Each request first passes operate_session, then answers through a callback; the returned
// Status tells only whether the request went out. Runs, tabs, the last cat draw and the lucky days
// are kept in data_, while claims, rankings and group buys go straight to the caller. Call
// refresh_runs before open_tab and refresh_lucky_days before go_lucky_day, since those two work
// from the kept answers. The ask verbs at the end check their words, call the manager and turn the
// answer into text fields.
Result<common::PlayerSession> operate_session(common::FeatureContext& context) {
  const common::PlayerSession* s = context.find<common::PlayerSession>();
  if (!s || !s->in_zone()) return Error("no role in a zone: enter one first");
  if (!context.find<service::GameService>()) return Error("no game service");
  return *s;
}

ActivateOperateManager::ActivateOperateManager(common::FeatureContext& context) : context_(context) {}

// Loads the tables on first use and returns null if they could not be read. The pointer leads into
// the manager's own copy, so it must not outlive the manager.
const ActivateOperateCfg* ActivateOperateManager::cfg() {
  if (!tried_) {
    // Set before loading, so a failed load is not tried again on later calls.
    tried_ = true;
    // The two loads are independent: the lucky days can be present without the frame's tables, and
    // the other way round.
    if (auto c = ActivateOperateCfg::load(context_.data()); c.ok()) cfg_ = std::move(c).value();
    if (auto l = common::LuckyDays::load(context_.data()); l.ok()) lucky_ = std::move(l).value();
  }
  return cfg_ ? &*cfg_ : nullptr;
}

namespace {
// Sends `call` with the session, keeping nothing extra: the answer goes to `done`.
template <class Reply, class Call>
Status send(common::FeatureContext& context, Call call, service::Callback<Reply> done) {
  // On an error nothing is sent and done is not called; the caller learns of it from the Status
  // alone.
  auto s = operate_session(context);
  if (!s.ok()) return s.error();
  // The service can be dereferenced here because operate_session has just found it.
  call(*context.find<service::GameService>(), *s, std::move(done));
  return {};
}
}  // namespace

// Replaces the kept runs and rebuilds the tabs from them.
Status ActivateOperateManager::refresh_runs(service::Callback<service::OperateRuns> done) {
  auto s = operate_session(context_);
  if (!s.ok()) return s.error();
  context_.find<service::GameService>()->operate_runs(
      {s->token, s->zone_id}, [this, done = std::move(done)](const service::Answer<service::OperateRuns>& a) {
        // A refused answer leaves the earlier runs and tabs in place.
        if (a.ok()) {
          data_.runs = a.value().runs;
          data_.tabs.clear();
          if (const ActivateOperateCfg* c = cfg()) {
            // Looping over the table's tabs outside and the runs inside keeps the table's order,
            // and the break adds a tab once however many runs share its type. With tabs of types 7
            // and 21 and runs of types 21, 7, 21, the result is 7, 21. Without the tables the runs
            // are kept but the tabs stay empty.
            for (const OperateTab& t : c->tabs()) {
              for (const auto& r : data_.runs) {
                if (r.type == t.type) {
                  data_.tabs.push_back(t);
                  break;
                }
              }
            }
          }
        }
        // Called after data_ is updated, so the callback sees the new runs and tabs. An empty
        // callback is allowed.
        if (done) done(a);
      });
  return {};
}

// Keeps the last successful draw in data_.cat; a refused draw leaves the one before it.
Status ActivateOperateManager::cat_draw(service::Callback<service::CatDrawReply> done) {
  auto s = operate_session(context_);
  if (!s.ok()) return s.error();
  context_.find<service::GameService>()->cat_draw(
      {s->token, s->zone_id}, [this, done = std::move(done)](const service::Answer<service::CatDrawReply>& a) {
        if (a.ok()) data_.cat = a.value();
        if (done) done(a);
      });
  return {};
}

Status ActivateOperateManager::fixed_gold_claim(int32_t sub_id, service::Callback<service::OperateGrant> done) {
  return send<service::OperateGrant>(
      context_,
      [sub_id](service::GameService& g, const common::PlayerSession& s, auto d) {
        // The last field carries the threshold or the tier in the two claims below; this claim has
        // none to choose and sends 0.
        g.fixed_gold_claim({s.token, s.zone_id, sub_id, 0}, std::move(d));
      },
      std::move(done));
}

// The threshold is passed on as given, without a look at the chest bonus table; the service's
// answer decides.
Status ActivateOperateManager::chest_bonus_claim(int32_t sub_id, int64_t value,
                                                 service::Callback<service::OperateGrant> done) {
  return send<service::OperateGrant>(
      context_,
      [sub_id, value](service::GameService& g, const common::PlayerSession& s, auto d) {
        g.chest_bonus_claim({s.token, s.zone_id, sub_id, value}, std::move(d));
      },
      std::move(done));
}

// As with the chest bonus, k goes out unchecked and data_ is not changed by the answer.
Status ActivateOperateManager::tier_claim(int32_t sub_id, int64_t k, service::Callback<service::OperateGrant> done) {
  return send<service::OperateGrant>(
      context_,
      [sub_id, k](service::GameService& g, const common::PlayerSession& s, auto d) {
        g.tier_claim({s.token, s.zone_id, sub_id, k}, std::move(d));
      },
      std::move(done));
}

Status ActivateOperateManager::ranking(int32_t sub_id, service::Callback<service::RankingReply> done) {
  return send<service::RankingReply>(
      context_,
      [sub_id](service::GameService& g, const common::PlayerSession& s, auto d) {
        g.ranking({s.token, s.zone_id, sub_id}, std::move(d));
      },
      std::move(done));
}

// The buyer counts in data_.runs are not touched by a purchase; they change with the next
// refresh_runs.
Status ActivateOperateManager::group_buy(int32_t sub_id, int32_t goods, service::Callback<service::GroupBuyReply> done) {
  return send<service::GroupBuyReply>(
      context_,
      [sub_id, goods](service::GameService& g, const common::PlayerSession& s, auto d) {
        g.group_buy({s.token, s.zone_id, sub_id, goods}, std::move(d));
      },
      std::move(done));
}

Status ActivateOperateManager::refresh_lucky_days(service::Callback<service::LuckyDaysReply> done) {
  auto s = operate_session(context_);
  if (!s.ok()) return s.error();
  context_.find<service::GameService>()->lucky_days(
      {s->token, s->zone_id}, [this, done = std::move(done)](const service::Answer<service::LuckyDaysReply>& a) {
        if (a.ok()) {
          // The role is looked up when the answer arrives, not when the request is sent, so the
          // level is the current one. Without a role state, level 1 locks each day whose min_lev
          // is above 1.
          const common::RoleState* role = context_.find<common::RoleState>();
          apply_lucky_days(a.value(), role ? role->level() : 1);
        }
        if (done) done(a);
      });
  return {};
}

// Picks the tab for arg among the tabs whose types are running, and records the choice for the
// frame. It sends no request, so before the first successful refresh_runs the running list is
// empty.
TabChoice ActivateOperateManager::open_tab(const std::string& arg) {
  std::vector<int32_t> running;
  for (const auto& r : data_.runs) running.push_back(r.type);
  const ActivateOperateCfg* c = cfg();
  // Without the tables the choice is a default TabChoice.
  TabChoice choice = c ? choose_tab(c->tabs(), running, arg) : TabChoice{};
  data_.shown = choice.type;
  // Written on each call, so a successful choice also clears the message left by an earlier one.
  data_.message = choice.not_running || choice.unknown ? context_.words().word("operate.tab_not_running") : "";
  return choice;
}

// Rebuilds the shown days from the reply, joining each run with its row in the lucky-day table for
// title, text, jump and level.
void ActivateOperateManager::apply_lucky_days(const service::LuckyDaysReply& reply, int level) {
  // Called for its side effect: the first call also loads lucky_, which is read below. The
  // returned pointer is not needed.
  cfg();
  data_.lucky_days.clear();
  for (const service::LuckyDayRun& run : reply.days) {
    // Null for each run if the lucky-day table failed to load, which leaves the list empty.
    const common::LuckyDay* day = lucky_ ? lucky_->find(run.id) : nullptr;
    if (!day) continue;  // an id this build has no row for: nothing to show
    // The comparison marks the entry as locked: with min_lev 10, level 9 is locked and level 10 is
    // not.
    data_.lucky_days.push_back({day->id, day->title, day->desc, common::window_id_text(day->jump_info), day->min_lev,
                                level < day->min_lev, run.end});
  }
}

// Opens the window kept with a shown day. It searches the entries built by apply_lucky_days, so an
// id that was skipped there, or one asked for before any refresh, ends in the error below.
Status ActivateOperateManager::go_lucky_day(int32_t id) {
  for (const LuckyDayEntry& e : data_.lucky_days) {
    if (e.id != id) continue;
    common::WindowRouter* router = context_.find<common::WindowRouter>();
    if (!router) return Error("no window router");
    router->open(e.jump);
    return {};
  }
  return Error("lucky day " + std::to_string(id) + " is not shown");
}

// ---- ask verbs --------------------------------------------------------------------------

namespace {

ActivateOperateManager* manager_of(common::FeatureContext& context) {
  return context.find<ActivateOperateManager>();
}

// Joins the credits with commas, so 5 of item 12 and 1 of item 30 give "12x5,30x1". An empty list
// gives "none", so the field is not blank.
std::string items_text(const std::vector<service::ItemCredit>& items) {
  std::string out;
  for (const auto& i : items) out += (out.empty() ? "" : ",") + std::to_string(i.item_id) + "x" + std::to_string(i.count);
  return out.empty() ? "none" : out;
}

// Wraps an AskDone as a service callback: fill writes the fields of a successful answer, and a
// refusal carries just its reason's name. Either way done is called once for each answer.
template <class T, class Fill>
service::Callback<T> telling(common::AskDone done, Fill fill) {
  return [done = std::move(done), fill](const service::Answer<T>& a) {
    common::AskOutcome o;
    if (!a.ok()) {
      o.refused = std::string(service::reason_name(a.reason()));
    } else {
      fill(a.value(), o.fields);
    }
    done(o);
  };
}

using Fields = std::vector<std::pair<std::string, std::string>>;

void grant_fields(const service::OperateGrant& g, Fields& f) { f.emplace_back("granted", items_text(g.granted)); }

// The upper bound INT32_MAX is what makes the narrowing cast below lossless; 0 and negative
// numbers fall outside the range.
Result<int32_t> id_arg(const std::string& w, const char* what) {
  auto n = common::read_number_word(w, what, 1, INT32_MAX);
  if (!n.ok()) return n.error();
  return static_cast<int32_t>(*n);
}

// Declares m and returns from the enclosing function if there is no manager. It therefore needs a
// parameter named context and a return type an Error converts to, and being two statements it
// cannot be the body of an if without braces.
#define OPERATE_MANAGER(m)                             \
  ActivateOperateManager* m = manager_of(context);    \
  if (!m) return Error("the timed operations are not running")

// An error returned from a verb means that done will not be called; otherwise the outcome reaches
// done with the service's answer. The other verbs follow the same rule.
Status ask_runs(common::FeatureContext& context, const std::vector<std::string>& args, common::AskDone done) {
  OPERATE_MANAGER(m);
  if (!args.empty()) return Error("takes no words");
  return m->refresh_runs(telling<service::OperateRuns>(std::move(done), [](const service::OperateRuns& r, Fields& f) {
    if (r.runs.empty()) f.emplace_back("runs", "none");
    for (const auto& run : r.runs) {
      // Fields are a list of pairs, not a map, so the key "run" can repeat, and each run's
      // "buyers" fields follow directly after it.
      f.emplace_back("run", std::to_string(run.sub_id) + " type " + std::to_string(run.type) + " from " +
                                std::to_string(run.start) + " to " + std::to_string(run.end));
      for (const auto& [goods, n] : run.buyers) f.emplace_back("buyers", std::to_string(goods) + "x" + std::to_string(n));
    }
  }));
}

Status ask_cat_draw(common::FeatureContext& context, const std::vector<std::string>& args, common::AskDone done) {
  OPERATE_MANAGER(m);
  if (!args.empty()) return Error("takes no words");
  return m->cat_draw(telling<service::CatDrawReply>(std::move(done), [](const service::CatDrawReply& r, Fields& f) {
    // The key itself tells whether the draw was free; the price is printed in both cases.
    f.emplace_back(r.free ? "free" : "paid", std::to_string(r.price));
    f.emplace_back("multiplier", std::to_string(r.multiplier));
    f.emplace_back("coin", std::to_string(r.coin));
    f.emplace_back("free_left", std::to_string(r.free_left));
    f.emplace_back("wait", std::to_string(r.wait));
    f.emplace_back("next_price", std::to_string(r.next_price));
  }));
}

Status ask_fixed_gold(common::FeatureContext& context, const std::vector<std::string>& args, common::AskDone done) {
  OPERATE_MANAGER(m);
  if (args.size() != 1) return Error("takes a sub_id");
  auto sub = id_arg(args[0], "the sub_id");
  if (!sub.ok()) return sub.error();
  return m->fixed_gold_claim(*sub, telling<service::OperateGrant>(std::move(done), grant_fields));
}

Status ask_chest_bonus(common::FeatureContext& context, const std::vector<std::string>& args, common::AskDone done) {
  OPERATE_MANAGER(m);
  if (args.size() != 2) return Error("takes a sub_id and a threshold");
  auto sub = id_arg(args[0], "the sub_id");
  if (!sub.ok()) return sub.error();
  // Read with id_arg, so a threshold typed here must be from 1 to INT32_MAX, although
  // chest_bonus_claim takes 64 bits.
  auto value = id_arg(args[1], "the threshold");
  if (!value.ok()) return value.error();
  return m->chest_bonus_claim(*sub, *value, telling<service::OperateGrant>(std::move(done), grant_fields));
}

Status ask_tier(common::FeatureContext& context, const std::vector<std::string>& args, common::AskDone done) {
  OPERATE_MANAGER(m);
  if (args.size() != 2) return Error("takes a sub_id and a tier");
  auto sub = id_arg(args[0], "the sub_id");
  if (!sub.ok()) return sub.error();
  // The tier must be 1 or more; 0 is turned down here before any request is made.
  auto k = id_arg(args[1], "the tier");
  if (!k.ok()) return k.error();
  return m->tier_claim(*sub, *k, telling<service::OperateGrant>(std::move(done), grant_fields));
}

Status ask_ranking(common::FeatureContext& context, const std::vector<std::string>& args, common::AskDone done) {
  OPERATE_MANAGER(m);
  if (args.size() != 1) return Error("takes a sub_id");
  auto sub = id_arg(args[0], "the sub_id");
  if (!sub.ok()) return sub.error();
  return m->ranking(*sub, telling<service::RankingReply>(std::move(done), [](const service::RankingReply& r, Fields& f) {
    for (const auto& p : r.places) {
      f.emplace_back("place", std::to_string(p.place) + " role " + std::to_string(p.role_id) + " value " +
                                  std::to_string(p.value));
    }
    // Place 0 means that the role is not in the ranking. Its own value is printed all the same.
    f.emplace_back("own", r.own_place ? std::to_string(r.own_place) : "unplaced");
    f.emplace_back("value", std::to_string(r.own_value));
    // The field is left out when not paid, so a reader must take its absence as no.
    if (r.paid) f.emplace_back("paid", "yes");
  }));
}

Status ask_group_buy(common::FeatureContext& context, const std::vector<std::string>& args, common::AskDone done) {
  OPERATE_MANAGER(m);
  if (args.size() != 2) return Error("takes a sub_id and a goods id");
  auto sub = id_arg(args[0], "the sub_id");
  if (!sub.ok()) return sub.error();
  auto goods = id_arg(args[1], "the goods id");
  if (!goods.ok()) return goods.error();
  return m->group_buy(*sub, *goods,
                      telling<service::GroupBuyReply>(std::move(done), [](const service::GroupBuyReply& r, Fields& f) {
                        f.emplace_back("percent", std::to_string(r.percent));
                        // The price is already text in the reply, unlike the numbers around it.
                        f.emplace_back("price", r.price);
                        f.emplace_back("charged", std::to_string(r.charged));
                        f.emplace_back("buyers", std::to_string(r.buyers));
                        f.emplace_back("bought", std::to_string(r.bought));
                        f.emplace_back("granted", items_text(r.granted));
                      }));
}

Status ask_lucky_days(common::FeatureContext& context, const std::vector<std::string>& args, common::AskDone done) {
  OPERATE_MANAGER(m);
  if (!args.empty()) return Error("takes no words");
  // The same call that the frame uses, so asking also replaces the shown lucky days when the
  // answer is a success.
  return m->refresh_lucky_days(
      telling<service::LuckyDaysReply>(std::move(done), [](const service::LuckyDaysReply& r, Fields& f) {
        if (r.days.empty()) f.emplace_back("days", "none");
        for (const auto& d : r.days) {
          f.emplace_back("day", std::to_string(d.id) + " to " + std::to_string(d.end) +
                                    (d.bonus_holds ? " bonus" : " no_bonus"));
        }
      }));
}

#undef OPERATE_MANAGER

}  // namespace

// The second argument names the words a verb takes and is empty for those that take none. Each
// function counts its own words, so change the two together.
void register_operate_ask_verbs(common::AskVerbs& verbs) {
  verbs.add("runs", "", ask_runs);
  verbs.add("cat_draw", "", ask_cat_draw);
  verbs.add("fixed_gold", "SUB_ID", ask_fixed_gold);
  verbs.add("chest_bonus", "SUB_ID VALUE", ask_chest_bonus);
  verbs.add("tier", "SUB_ID K", ask_tier);
  verbs.add("ranking", "SUB_ID", ask_ranking);
  verbs.add("group_buy", "SUB_ID GOODS", ask_group_buy);
  verbs.add("lucky_days", "", ask_lucky_days);
}

}  // namespace court::modules::activate_operate
