// The feasts' manager and the `ask` verbs of the feast requests.
#include "modules/feast/feast_manager.h"

#include <memory>
#include <utility>

#include "common/ask_answer.h"
#include "common/ask_verbs.h"
#include "common/zone_session.h"
#include "modules/feast/feast_rules.h"

namespace court::modules::feast {

// Subscribes to the service's notices when the context already holds a game service; otherwise
// notice_handle_ stays at -1 and the destructor has nothing to undo. The callback holds a bare
// `this`, so the subscription must end before the manager does.
FeastManager::FeastManager(common::FeatureContext& context) : context_(context), helper_(context.data()) {
  if (auto* service = context_.find<service::GameService>()) {
    notice_handle_ = service->subscribe_notices([this](const service::Notice& n) { on_notice(n); });
  }
}

FeastManager::~FeastManager() {
  // A handle of 0 counts as a real subscription, hence `>= 0` and not a plain truth test. The
  // service is looked up again here, so a context that no longer offers it is simply skipped.
  if (notice_handle_ >= 0) {
    if (auto* service = context_.find<service::GameService>()) service->unsubscribe_notices(notice_handle_);
  }
}

// Folds a notice into data_. Visit and end notices are handled and a notice with another body is
// ignored.
void FeastManager::on_notice(const service::Notice& notice) {
  const common::PlayerSession* s = context_.find<common::PlayerSession>();
  // Without a session there is no role to compare with, so the notice is dropped, as is one about
  // another role.
  if (!s || notice.role_id != s->role_id) return;
  if (const auto* visit = std::get_if<service::FeastVisited>(&notice.body)) {
    // The visit is logged whatever feast it belongs to, while the held state takes its id only
    // when both name the same feast. This keeps a notice about feast 12 from adding visits to a
    // state of feast 15.
    data_.visits.push_back(*visit);
    if (data_.state && data_.state->feast_id == visit->feast_id) data_.state->visits.push_back(visit->visit_id);
    // The helper answers null for an id without a row, and such an id stays out of visits_played_,
    // so a screen can look up each id listed there and find its line. The look-up may be the one
    // that first reads the tables.
    if (helper_.visit(visit->visit_id)) visits_played_.push_back(visit->visit_id);
  } else if (const auto* ended = std::get_if<service::FeastEnded>(&notice.body)) {
    data_.ended = *ended;
    // A late end notice about an earlier feast must not wipe the state of the one now held, so the
    // ids are compared first.
    if (data_.state && data_.state->feast_id == ended->feast_id) data_.state.reset();
    data_.question.reset();
  }
}

// Copies the two running totals of a change into the held state. They are assigned, not added,
// since the change carries the new totals. Uses, stock, visits and messages in the state stay as
// they were until another full state arrives. With no state held, the change is kept as
// last_change alone.
void FeastManager::keep(const service::FeastChange& change) {
  data_.last_change = change;
  if (data_.state) {
    data_.state->contribution = change.contribution;
    data_.state->atmosphere = change.atmosphere;
  }
}

namespace {

// Sends one request with the login and keeps its answer by `keep` before `done`.
template <class Req, class T, class Keep>
Status send(common::FeatureContext& context, void (service::GameService::*request)(const Req&, service::Callback<T>),
            Req req, Keep keep, service::Callback<T> done) {
  // The login is read anew for each request, so nothing here holds on to an old token.
  auto s = common::zone_session<service::GameService>(context);
  // On this path `done` is not called. The caller learns of the failure from the returned Status
  // alone.
  if (!s.ok()) return s.error();
  // `req` is this function's own copy, so the login can be written into it here. A request type
  // used with this template needs the fields `session` and `zone_id`.
  req.session = s->token;
  req.zone_id = s->zone_id;
  (context.find<service::GameService>()->*request)(
      req, [keep = std::move(keep), done = std::move(done)](const service::Answer<T>& a) {
        // The data is updated before `done` runs, so a callback that reads data() sees the new
        // values. A failed answer leaves the data as it was but is still passed on to `done`.
        if (a.ok()) keep(a.value());
        // An empty callback is allowed, for callers that just want the data refreshed.
        if (done) done(a);
      });
  // Success here means the request was handed over. Whether the service accepted it is known from
  // the answer given to `done`.
  return {};
}

}  // namespace

// The answer is a whole FeastState that replaces the held one. The lambda captures `this`, as
// those of the other requests do, so the manager has to be alive when the answer arrives.
Status FeastManager::hold(int32_t kind, service::Callback<service::FeastState> done) {
  service::FeastHoldRequest req;
  req.kind = kind;
  return send(context_, &service::GameService::feast_hold, req,
              [this](const service::FeastState& s) { data_.state = s; }, std::move(done));
}
Status FeastManager::list(service::Callback<service::FeastListing> done) {
  return send(context_, &service::GameService::feast_list, service::FeastRequest{},
              [this](const service::FeastListing& l) { data_.listing = l; }, std::move(done));
}
// Joining replaces the held state just as holding does, so data_.state describes one feast at a
// time, whether the player is its host or a guest.
Status FeastManager::join(std::string host_name, service::Callback<service::FeastState> done) {
  service::FeastJoinRequest req;
  req.host_name = std::move(host_name);
  return send(context_, &service::GameService::feast_join, req,
              [this](const service::FeastState& s) { data_.state = s; }, std::move(done));
}
// Replaces the state as a whole, which brings the fields that keep() does not touch, such as uses
// and stock, up to date after an action.
Status FeastManager::refresh(service::Callback<service::FeastState> done) {
  return send(context_, &service::GameService::feast_state, service::FeastRequest{},
              [this](const service::FeastState& s) { data_.state = s; }, std::move(done));
}
// The action number goes out as given. Limits and guest rights are not checked on this side, and a
// refusal comes back as a failed answer.
Status FeastManager::act(int32_t action, service::Callback<service::FeastChange> done) {
  service::FeastActRequest req;
  req.action = action;
  return send(context_, &service::GameService::feast_act, req, [this](const service::FeastChange& c) { keep(c); },
              std::move(done));
}
Status FeastManager::rps(int32_t hand, service::Callback<service::FeastRpsResult> done) {
  service::FeastRpsRequest req;
  req.hand = hand;
  return send(context_, &service::GameService::feast_rps, req,
              [this](const service::FeastRpsResult& r) {
                // The game result is stored whole for the screen, and the change inside it then
                // goes through keep(), so a game moves contribution and atmosphere the same way as
                // any other action.
                data_.last_game = r;
                keep(r.change);
              },
              std::move(done));
}
Status FeastManager::question(service::Callback<service::FeastQuestion> done) {
  // The question stays in data_ until an accepted answer or an end notice clears it, or another
  // question replaces it.
  return send(context_, &service::GameService::feast_question, service::FeastRequest{},
              [this](const service::FeastQuestion& q) { data_.question = q; }, std::move(done));
}
Status FeastManager::answer(int32_t choice, service::Callback<service::FeastAnswered> done) {
  service::FeastAnswerRequest req;
  req.choice = choice;
  return send(context_, &service::GameService::feast_answer, req,
              [this](const service::FeastAnswered& a) {
                data_.last_answer = a;
                // An accepted answer uses up the question, right or wrong. When the request fails
                // this lambda does not run, so the question stays on show and can be answered
                // again.
                data_.question.reset();
                keep(a.change);
              },
              std::move(done));
}
// The text is sent as it stands. The length and character rules of message_fits are not applied
// here, so a text that breaks them is turned down by an answer and not by the returned Status.
Status FeastManager::message(std::string text, service::Callback<service::FeastChange> done) {
  service::FeastMessageRequest req;
  req.text = std::move(text);
  return send(context_, &service::GameService::feast_message, req, [this](const service::FeastChange& c) { keep(c); },
              std::move(done));
}
// Flower and gift share FeastIdRequest. The service method passed to send() alone tells which
// table the id belongs to, so the two must not be swapped.
Status FeastManager::flower(int32_t id, service::Callback<service::FeastChange> done) {
  service::FeastIdRequest req;
  req.id = id;
  return send(context_, &service::GameService::feast_flower, req, [this](const service::FeastChange& c) { keep(c); },
              std::move(done));
}
Status FeastManager::gift(int32_t id, service::Callback<service::FeastChange> done) {
  service::FeastIdRequest req;
  req.id = id;
  return send(context_, &service::GameService::feast_gift, req, [this](const service::FeastChange& c) { keep(c); },
              std::move(done));
}
// The prize is named by its item and count together and not by its place in the table.
Status FeastManager::prize(int32_t item_id, int64_t count, service::Callback<service::FeastChange> done) {
  service::FeastPrizeRequest req;
  req.item_id = item_id;
  req.count = count;
  return send(context_, &service::GameService::feast_prize, req, [this](const service::FeastChange& c) { keep(c); },
              std::move(done));
}
Status FeastManager::sugar_box(service::Callback<service::FeastChange> done) {
  return send(context_, &service::GameService::feast_sugar_box, service::FeastRequest{},
              [this](const service::FeastChange& c) { keep(c); }, std::move(done));
}

// ---- ask verbs ------------------------------------------------------------------------

namespace {

using common::items_word;
using common::refused;

// Turns a missing manager into an error the verb can return, so the verbs below may dereference
// the result once ok() holds.
Result<FeastManager*> manager_of(common::FeatureContext& c) {
  FeastManager* m = c.find<FeastManager>();
  if (!m) return Error("no feast manager");
  return m;
}

// Reads a whole number from 1 up to `most`; `what` names the value in the error text.
Result<int32_t> number_word(const std::string& word, const std::string& what, int64_t most) {
  auto n = common::read_number_word(word, what, 1, most);
  if (!n.ok()) return n.error();
  // The narrowing loses nothing as long as `most` fits in 32 bits. The largest limit passed in
  // this code is 999999, and a new caller has to keep to that range.
  return static_cast<int32_t>(*n);
}

// Joins ids with commas, so 3 and 7 give "3,7". An empty list gives "none", so the field has a
// value to show in that case too.
std::string ids_word(const std::vector<int32_t>& ids) {
  std::string out;
  for (int32_t id : ids) out += (out.empty() ? "" : ",") + std::to_string(id);
  return out.empty() ? "none" : out;
}

// Appends to whatever fields the outcome already has. The game and answer verbs rely on this: they
// push their own fields first and then call it.
void change_fields(const service::FeastChange& c, common::AskOutcome& o) {
  o.fields.push_back({"spent", items_word(c.spent)});
  o.fields.push_back({"granted", items_word(c.granted)});
  o.fields.push_back({"steps", ids_word(c.steps)});
  o.fields.push_back({"contribution", std::to_string(c.contribution)});
  o.fields.push_back({"atmosphere", std::to_string(c.atmosphere)});
}

// Shared by the hold, join and state verbs, so their successful answers print the same fields in
// the same order.
void state_fields(const service::FeastState& s, common::AskOutcome& o) {
  o.fields.push_back({"feast", std::to_string(s.feast_id)});
  o.fields.push_back({"kind", std::to_string(s.kind)});
  o.fields.push_back({"as", s.host ? "host" : "guest"});
  o.fields.push_back({"left", std::to_string(s.seconds_left)});
  o.fields.push_back({"atmosphere", std::to_string(s.atmosphere)});
  o.fields.push_back({"guests", std::to_string(s.guests)});
  o.fields.push_back({"contribution", std::to_string(s.contribution)});
  std::string uses;
  for (const auto& u : s.uses) {
    // One entry reads action:used/limit. Action 1 used twice out of 5 gives "1:2/5", and a limit
    // of 0 means no limit and prints as "1:2/-".
    uses += (uses.empty() ? "" : ",") + std::to_string(u.action) + ":" + std::to_string(u.used) + "/" +
            (u.limit ? std::to_string(u.limit) : std::string("-"));
  }
  o.fields.push_back({"uses", uses.empty() ? "none" : uses});
  std::string top;
  for (const auto& t : s.top) {
    // Role ids, not names: a name is the player's own text, and a drawn one differs between runs.
    top += (top.empty() ? "" : ",") + std::to_string(t.place) + ":" + std::to_string(t.role_id) + ":" +
           std::to_string(t.contribution);
  }
  o.fields.push_back({"top", top.empty() ? "none" : top});
  o.fields.push_back({"visits", ids_word(s.visits)});
  std::string stock;
  for (const auto& p : s.stock) {
    // One entry reads ITEMxCOUNT:left. Three left of the prize of five of item 51009 gives
    // "51009x5:3", and the part before the colon is the form feast_prize takes.
    stock += (stock.empty() ? "" : ",") + std::to_string(p.prize.item_id) + "x" + std::to_string(p.prize.count) + ":" +
             std::to_string(p.left);
  }
  o.fields.push_back({"stock", stock.empty() ? "none" : stock});
  // The number of messages is shown and not their texts, which are the players' own words.
  o.fields.push_back({"messages", std::to_string(s.messages.size())});
}

// Turns an `ask` callback into a typed service callback. `fields` is a plain function pointer, so
// a lambda passed for it cannot capture anything, and T has to be written out at the call because
// it cannot be deduced from a lambda.
template <class T>
service::Callback<T> outcome(common::AskDone done, void (*fields)(const T&, common::AskOutcome&)) {
  return [done = std::move(done), fields](const service::Answer<T>& a) {
    common::AskOutcome o;
    // `refused` has to come first: when it returns true, a.value() is not read and no fields are
    // added. `done` runs either way, so an answered request also ends the verb.
    if (!refused(a, o)) fields(a.value(), o);
    done(o);
  };
}

// Arguments are checked before the manager is looked up, so a usage mistake is reported even
// without a manager. The other verbs keep this order. Errors returned from here do not pass
// through `done`.
Status ask_hold(common::FeatureContext& c, const std::vector<std::string>& args, common::AskDone done) {
  if (args.size() != 1) return Error("takes the feast kind");
  // The 99 merely bounds the number. Whether such a kind exists is left to the service.
  auto kind = number_word(args[0], "feast kind", 99);
  if (!kind.ok()) return kind.error();
  auto m = manager_of(c);
  if (!m.ok()) return m.error();
  return (*m)->hold(*kind, outcome<service::FeastState>(std::move(done), &state_fields));
}

Status ask_list(common::FeatureContext& c, const std::vector<std::string>& args, common::AskDone done) {
  if (!args.empty()) return Error("takes nothing");
  auto m = manager_of(c);
  if (!m.ok()) return m.error();
  return (*m)->list(outcome<service::FeastListing>(std::move(done), [](const service::FeastListing& l, common::AskOutcome& o) {
    std::string list;
    for (const auto& f : l.feasts) {
      // One entry reads feast:kind:holder:guests/cap, with the partner after a plus sign when
      // there is one. Feast 12 of kind 2 held by Ann and Bo with 3 of 20 guests gives
      // "12:2:Ann+Bo:3/20", and without Bo "12:2:Ann:3/20".
      list += (list.empty() ? "" : ",") + std::to_string(f.feast_id) + ":" + std::to_string(f.kind) + ":" + f.holder +
              (f.partner.empty() ? "" : "+" + f.partner) + ":" + std::to_string(f.guests) + "/" + std::to_string(f.cap);
    }
    o.fields.push_back({"feasts", list.empty() ? "none" : list});
  }));
}

Status ask_join(common::FeatureContext& c, const std::vector<std::string>& args, common::AskDone done) {
  // The name has to arrive as a single argument; unlike the message verb, this one does not join
  // several.
  if (args.size() != 1) return Error("takes the host's role name");
  auto m = manager_of(c);
  if (!m.ok()) return m.error();
  return (*m)->join(args[0], outcome<service::FeastState>(std::move(done), &state_fields));
}

Status ask_state(common::FeatureContext& c, const std::vector<std::string>& args, common::AskDone done) {
  if (!args.empty()) return Error("takes nothing");
  auto m = manager_of(c);
  if (!m.ok()) return m.error();
  // Prints a freshly requested state and not the one held in data_, which the same answer also
  // updates.
  return (*m)->refresh(outcome<service::FeastState>(std::move(done), &state_fields));
}

// A verb taking one number up to `most` and answering a change: the act, the flower, the gift.
Status ask_change_by_number(common::FeatureContext& c, const std::vector<std::string>& args, common::AskDone done,
                            const char* usage, const char* what, int64_t most,
                            Status (FeastManager::*send)(int32_t, service::Callback<service::FeastChange>)) {
  if (args.size() != 1) return Error(usage);
  auto n = number_word(args[0], what, most);
  if (!n.ok()) return n.error();
  auto m = manager_of(c);
  if (!m.ok()) return m.error();
  // `send` here is the member pointer passed in and hides the template of that name above. The
  // outer parentheses are needed because a call binds tighter than `->*`.
  return ((*m)->*send)(*n, outcome<service::FeastChange>(std::move(done), &change_fields));
}

// Numbers 3, 5 and 6 are left out of the usage text because games, messages and answers have verbs
// of their own. The range check does not stop them, so the service is the one to judge them.
Status ask_act(common::FeatureContext& c, const std::vector<std::string>& args, common::AskDone done) {
  return ask_change_by_number(c, args, std::move(done), "takes the action: 1 food, 2 wine or 4 treasure robbing",
                              "action", 99, &FeastManager::act);
}

Status ask_rps(common::FeatureContext& c, const std::vector<std::string>& args, common::AskDone done) {
  if (args.size() != 1) return Error("takes the hand: rock, scissors or paper");
  // Both the word and its number are accepted, so "rock" and "1" send the same hand. A bad word
  // ends here without a request.
  auto hand = read_hand(args[0]);
  if (!hand.ok()) return hand.error();
  auto m = manager_of(c);
  if (!m.ok()) return m.error();
  return (*m)->rps(static_cast<int32_t>(*hand),
                   outcome<service::FeastRpsResult>(std::move(done), [](const service::FeastRpsResult& r,
                                                                         common::AskOutcome& o) {
                     o.fields.push_back({"hand", std::string(hand_name(static_cast<Hand>(r.hand)))});
                     o.fields.push_back({"service", std::string(hand_name(static_cast<Hand>(r.service_hand)))});
                     // Just the sign of the outcome counts: above zero is a win for the player,
                     // below zero a loss, and zero a draw.
                     o.fields.push_back({"outcome", r.outcome > 0 ? "win" : r.outcome < 0 ? "lose" : "draw"});
                     o.fields.push_back({"word", std::to_string(r.word_id)});
                     change_fields(r.change, o);
                   }));
}

Status ask_question(common::FeatureContext& c, const std::vector<std::string>& args, common::AskDone done) {
  if (!args.empty()) return Error("takes nothing");
  auto m = manager_of(c);
  if (!m.ok()) return m.error();
  return (*m)->question(outcome<service::FeastQuestion>(std::move(done), [](const service::FeastQuestion& q,
                                                                             common::AskOutcome& o) {
    // Prints ids and not the question's text, which a view gets from the helper's tables by
    // question_id.
    o.fields.push_back({"number", std::to_string(q.number)});
    o.fields.push_back({"question", std::to_string(q.question_id)});
  }));
}

Status ask_answer(common::FeatureContext& c, const std::vector<std::string>& args, common::AskDone done) {
  if (args.size() != 1) return Error("takes the answer's number 1-4");
  // The upper limit of 4 matches the four numbered answers, so 0 or 5 is refused before anything
  // is sent.
  auto choice = number_word(args[0], "answer", 4);
  if (!choice.ok()) return choice.error();
  auto m = manager_of(c);
  if (!m.ok()) return m.error();
  return (*m)->answer(*choice, outcome<service::FeastAnswered>(std::move(done), [](const service::FeastAnswered& a,
                                                                                    common::AskOutcome& o) {
    o.fields.push_back({"question", std::to_string(a.question_id)});
    o.fields.push_back({"right", a.right ? "yes" : "no"});
    // The change is printed for a wrong answer as well as for a right one.
    change_fields(a.change, o);
  }));
}

Status ask_message(common::FeatureContext& c, const std::vector<std::string>& args, common::AskDone done) {
  if (args.empty()) return Error("takes the message's text");
  std::string text;
  // The words are joined again with single spaces, so the arguments "long" and "life" become "long
  // life".
  for (const auto& w : args) text += (text.empty() ? "" : " ") + w;
  auto m = manager_of(c);
  if (!m.ok()) return m.error();
  return (*m)->message(std::move(text), outcome<service::FeastChange>(std::move(done), &change_fields));
}

Status ask_flower(common::FeatureContext& c, const std::vector<std::string>& args, common::AskDone done) {
  return ask_change_by_number(c, args, std::move(done), "takes the flower's id", "flower id", 999999,
                              &FeastManager::flower);
}

Status ask_gift(common::FeatureContext& c, const std::vector<std::string>& args, common::AskDone done) {
  return ask_change_by_number(c, args, std::move(done), "takes the gift money's id", "gift id", 999999,
                              &FeastManager::gift);
}

Status ask_prize(common::FeatureContext& c, const std::vector<std::string>& args, common::AskDone done) {
  if (args.size() != 1) return Error("takes the prize as ITEMxCOUNT, such as 51009x5");
  auto prize = common::read_item_count_word(args[0]);
  if (!prize.ok()) return prize.error();
  auto m = manager_of(c);
  if (!m.ok()) return m.error();
  // The pair holds the item first and the count second, so "51009x5" calls prize(51009, 5).
  return (*m)->prize(prize->first, prize->second, outcome<service::FeastChange>(std::move(done), &change_fields));
}

Status ask_sugar_box(common::FeatureContext& c, const std::vector<std::string>& args, common::AskDone done) {
  if (!args.empty()) return Error("takes nothing");
  auto m = manager_of(c);
  if (!m.ok()) return m.error();
  return (*m)->sugar_box(outcome<service::FeastChange>(std::move(done), &change_fields));
}

}  // namespace

void register_feast_client(common::FeatureRegistry& registry) {
  // The factory hands the manager out in two ways: the context gets a reference for find(), and
  // the caller gets the owning pointer. That pointer must live as long as the context is asked for
  // the manager. Although typed as void, it still runs ~FeastManager, which ends the notice
  // subscription.
  registry.part<common::ClientParts>().add([](common::FeatureContext& c) -> std::shared_ptr<void> {
    auto m = std::make_shared<FeastManager>(c);
    c.provide<FeastManager>(*m);
    return m;
  });
  // The verbs do not hold the manager; they look it up at each call through manager_of. They can
  // therefore be registered before any manager has been made.
  auto& verbs = registry.part<common::AskVerbs>();
  verbs.add("feast_hold", "KIND", &ask_hold);
  verbs.add("feast_list", "", &ask_list);
  verbs.add("feast_join", "HOST_NAME", &ask_join);
  verbs.add("feast_state", "", &ask_state);
  verbs.add("feast_act", "ACTION", &ask_act);
  verbs.add("feast_rps", "HAND", &ask_rps);
  verbs.add("feast_question", "", &ask_question);
  verbs.add("feast_answer", "CHOICE", &ask_answer);
  verbs.add("feast_message", "TEXT", &ask_message);
  verbs.add("feast_flower", "ID", &ask_flower);
  verbs.add("feast_gift", "ID", &ask_gift);
  verbs.add("feast_prize", "ITEMxCOUNT", &ask_prize);
  verbs.add("feast_sugar_box", "", &ask_sugar_box);
}

}  // namespace court::modules::feast
