// The money tree's manager and its `ask` verbs.
#include "modules/cash_cow/shake_tree_manager.h"

#include <climits>

namespace court::modules::cash_cow {

namespace {

// Sends the money tree's requests to the game service, keeps the last state it answered and offers
// the same actions as ask verbs. refresh, shake and exchange each pass this check first, then
// send, store the state of a successful answer and call `done`. The verbs find the manager in the
// context, check their words, call one of the three and turn the answer into text fields. What
// fails before sending comes back as the returned status, while a refusal by the service arrives
// through the callback.
Result<common::PlayerSession> login(common::FeatureContext& context) {
  const common::PlayerSession* s = context.find<common::PlayerSession>();
  if (!s || !s->in_zone()) return Error("no role in a zone: enter one first");
  if (!context.find<service::GameService>()) return Error("no game service");
  return *s;
}

}  // namespace

Status ShakeTreeManager::refresh(service::Callback<service::TreeState> done) {
  auto s = login(context_);
  if (!s.ok()) return s.error();
  context_.find<service::GameService>()->tree_state(
      {s->token, s->zone_id}, [this, done = std::move(done)](const service::Answer<service::TreeState>& a) {
        // Stored before `done` runs, so a callback reading the manager sees the new state; a
        // failed answer leaves the previous one in place.
        if (a.ok()) state_ = a.value();
        if (done) done(a);
      });
  // Success means only that the request was handed to the service; its result comes through
  // `done`.
  return {};
}

Status ShakeTreeManager::shake(service::Callback<service::TreeChange> done) {
  auto s = login(context_);
  if (!s.ok()) return s.error();
  context_.find<service::GameService>()->tree_shake(
      {s->token, s->zone_id}, [this, done = std::move(done)](const service::Answer<service::TreeChange>& a) {
        // The answer to a change carries a tree state of its own, so no refresh is needed after a
        // shake or an exchange.
        if (a.ok()) state_ = a.value().state;
        if (done) done(a);
      });
  return {};
}

Status ShakeTreeManager::exchange(int32_t id, int64_t times, service::Callback<service::TreeChange> done) {
  auto s = login(context_);
  if (!s.ok()) return s.error();
  context_.find<service::GameService>()->tree_exchange(
      {s->token, s->zone_id, id, times}, [this, done = std::move(done)](const service::Answer<service::TreeChange>& a) {
        if (a.ok()) state_ = a.value().state;
        if (done) done(a);
      });
  return {};
}

// ---- ask verbs ------------------------------------------------------------------------

namespace {

std::string items_text(const std::vector<service::ItemCredit>& items) {
  std::string out;
  // Two credits read as "10034x5,12x1"; an empty list becomes "none", so the field is not blank.
  for (const auto& i : items) out += (out.empty() ? "" : ",") + std::to_string(i.item_id) + "x" + std::to_string(i.count);
  return out.empty() ? "none" : out;
}

void add_state(common::AskOutcome& o, const service::TreeState& s) {
  o.fields.emplace_back("shakes", std::to_string(s.shakes_made));
  // A next shake of 0 means there is none; the price field is then left out altogether.
  if (s.next_shake != 0) {
    o.fields.emplace_back("next", std::to_string(s.next_shake));
    o.fields.emplace_back("price", items_text(s.next_cost));
  } else {
    o.fields.emplace_back("next", "none");
  }
  o.fields.emplace_back("tokens", std::to_string(s.tokens));
  // Each exchange adds a field under the same name, so a reader must expect "exchange" to repeat
  // or be absent. Id 3 available twice reads "3x2".
  for (const auto& e : s.exchanges) o.fields.emplace_back("exchange", std::to_string(e.id) + "x" + std::to_string(e.times));
}

// Returns true after writing the reason into the outcome; callers then skip a.value(), which is
// read only for a successful answer.
template <class T>
bool refused(const service::Answer<T>& a, common::AskOutcome& o) {
  if (a.ok()) return false;
  o.refused = std::string(service::reason_name(a.reason()));
  return true;
}

common::AskOutcome change_outcome(const service::Answer<service::TreeChange>& a) {
  common::AskOutcome o;
  if (refused(a, o)) return o;
  // What the action cost and gave comes first, then the state after it in the same fields as `ask
  // tree`.
  o.fields.emplace_back("spent", items_text(a.value().spent));
  o.fields.emplace_back("granted", items_text(a.value().granted));
  add_state(o, a.value().state);
  return o;
}

Result<ShakeTreeManager*> manager_of(common::FeatureContext& context) {
  auto* m = context.find<ShakeTreeManager>();
  if (!m) return Error("the money tree is not running");
  return m;
}

// An error returned here means `done` is not called; a refusal by the service still reaches it, as
// an outcome with `refused` set.
Status ask_tree(common::FeatureContext& context, const std::vector<std::string>& args, common::AskDone done) {
  auto m = manager_of(context);
  if (!m.ok()) return m.error();
  if (!args.empty()) return Error("takes no words");
  return (*m)->refresh([done = std::move(done)](const service::Answer<service::TreeState>& a) {
    common::AskOutcome o;
    if (!refused(a, o)) add_state(o, a.value());
    done(o);
  });
}

Status ask_shake(common::FeatureContext& context, const std::vector<std::string>& args, common::AskDone done) {
  auto m = manager_of(context);
  if (!m.ok()) return m.error();
  if (!args.empty()) return Error("takes no words");
  return (*m)->shake([done = std::move(done)](const auto& a) { done(change_outcome(a)); });
}

Status ask_exchange(common::FeatureContext& context, const std::vector<std::string>& args, common::AskDone done) {
  auto m = manager_of(context);
  if (!m.ok()) return m.error();
  if (args.empty() || args.size() > 2) return Error("takes an exchange id and, optionally, how many times");
  // The upper bound makes the later cast to int32_t lossless.
  auto id = common::read_number_word(args[0], "the exchange id", 0, INT32_MAX);
  if (!id.ok()) return id.error();
  // The second word is optional: "7" makes exchange 7 once, "7 3" three times.
  int64_t times = 1;
  if (args.size() == 2) {
    auto t = common::read_number_word(args[1], "the times", 1, 9999);
    if (!t.ok()) return t.error();
    times = *t;
  }
  return (*m)->exchange(static_cast<int32_t>(*id), times, [done = std::move(done)](const auto& a) { done(change_outcome(a)); });
}

}  // namespace

void register_tree_ask_verbs(common::AskVerbs& verbs) {
  verbs.add("tree", "", ask_tree);
  verbs.add("shake", "", ask_shake);
  verbs.add("exchange", "ID [TIMES]", ask_exchange);
}

}  // namespace court::modules::cash_cow
