// Feasts as the local service decides them: holding, joining, the guests' actions,
// games, quiz, messages, flowers, gift money, prizes and sugar boxes by the feast's
// rules over the service's own tables; each request one transaction, the ended
// feasts settled first.
#include <algorithm>
#include <numeric>

#include "common/data_manager.h"
#include "localservice/activity_store.h"
#include "localservice/dungeon_service.h"
#include "localservice/feast_desk.h"
#include "localservice/wardrobe_service.h"

namespace court::localservice {

namespace feast = modules::feast;
using service::Answer;
using service::Reason;

namespace {

// Turns a refusal of the feast rules into the reason the client is answered with. The switch has
// no default, so a compiler that warns about unhandled enumerators can point here when a refusal
// is added; the return after it covers a value outside the enumerators.
Reason reason_of(feast::FeastRefusal why) {
  switch (why) {
    case feast::FeastRefusal::unknown_id: return Reason::unknown_id;
    case feast::FeastRefusal::no_partner: return Reason::no_partner;
    case feast::FeastRefusal::not_a_guest: return Reason::not_a_guest;
    case feast::FeastRefusal::feast_full: return Reason::feast_full;
    case feast::FeastRefusal::at_cap: return Reason::at_cap;
    case feast::FeastRefusal::sold_out: return Reason::sold_out;
    case feast::FeastRefusal::already_claimed: return Reason::already_claimed;
    case feast::FeastRefusal::not_offered: return Reason::not_offered;
    case feast::FeastRefusal::bad_text: return Reason::bad_text;
    case feast::FeastRefusal::bad_request: return Reason::bad_request;
  }
  return Reason::bad_request;
}

// Keeps the order and does not merge entries: an item listed twice comes out as two credits.
std::vector<service::ItemCredit> credits_of(const std::vector<feast::ItemCount>& items) {
  std::vector<service::ItemCredit> out;
  for (const auto& it : items) out.push_back({it.item_id, it.count});
  return out;
}

// The atmosphere is worked out from the guests' contributions each time. That lets apply take it
// before and after it changes a guest in the same vector and compare the two.
int64_t atmosphere_of(const std::vector<StoredGuest>& guests) {
  std::vector<int64_t> contributions;
  for (const auto& g : guests) contributions.push_back(g.contribution);
  return feast::atmosphere(contributions);
}

// The guests who gave anything, as the ranking takes them.
std::vector<common::RankEntrant> entrants_of(const std::vector<StoredGuest>& guests) {
  // A guest with a contribution of 0 is left out, so a feast where nobody gave anything yields an
  // empty ranking.
  std::vector<common::RankEntrant> out;
  for (const auto& g : guests) {
    if (g.contribution > 0) out.push_back({g.role_id, g.contribution, g.reached_at});
  }
  return out;
}

}  // namespace

// The tables and the tried flag live in the service, since a desk is built anew for each request.
// The pointer returned stays owned by the service.
const FeastRules* FeastDesk::rules() {
  if (!s_.feast_tried_) {
    // Set before the load, so a failed load is not tried again: later calls return null, and call
    // answers service_fault from then on.
    s_.feast_tried_ = true;
    common::DataManager data(s_.settings_.data_dir.empty() ? common::default_data_dir() : s_.settings_.data_dir,
                             Region::zh_cn);
    auto tables = feast::load_feast_tables(data);
    if (tables.ok()) s_.feast_ = std::make_shared<FeastRules>(FeastRules{std::move(tables).value()});
  }
  return s_.feast_.get();
}

// Each request handler goes through here first and returns the reason unchanged when it fails. The
// session is checked before the tables are read or feasts settled, so a bad session causes
// neither.
Answer<FeastDesk::Call> FeastDesk::call(const std::string& session, int64_t zone_id) {
  auto role = s_.wardrobe_role(session, zone_id);
  if (!role.ok()) return role.reason();
  const FeastRules* r = rules();
  if (!r) return Reason::service_fault;
  // Settling has a transaction of its own, so it has to be finished before the handler opens one
  // on the same database.
  if (!settle().ok()) return Reason::service_fault;
  // The clock is read once here. Every later check in the request uses this now, so a feast cannot
  // be running for one step and over for the next.
  return Call{role.value(), r, s_.scheduler_.clock().unix_seconds()};
}

// A role id that is not found gives an empty name, not an error; only a closed store or a failed
// read is an error. Callers therefore still answer a listing when a name is missing.
Result<std::string> FeastDesk::name_of(int64_t role_id) {
  RoleStore* rs = s_.roles();
  if (!rs) return Error("the service's store is closed");
  auto role = rs->role_by_id(role_id);
  if (!role.ok()) return role.error();
  return role->has_value() ? (*role)->name : std::string();
}

// Builds the feast as the calling role sees it, reading everything again from the store. In hold
// and join it runs inside their open transaction on the same connection, so it already sees the
// feast or guest they have just written.
Result<service::FeastState> FeastDesk::state_of(const Call& c, const StoredFeast& f) {
  FeastStore fs(db());
  const feast::FeastKind* kind = feast::kind_of(c.rules->tables, f.kind);
  if (!kind) return Error("feast " + std::to_string(f.id) + " is of a kind the tables lack");
  const feast::RewardSet set = feast::reward_set_of(c.rules->tables, *kind);
  service::FeastState out;
  out.feast_id = f.id;
  out.kind = f.kind;
  out.host = feast::Hosts{f.holder, f.partner}.hosts(c.role.id);
  // Never below zero: with an end at 1000 and now at 1010 the answer is 0, not -10.
  out.seconds_left = std::max<int64_t>(0, f.ends_at - c.now);
  auto guests = fs.guests(f.id);
  if (!guests.ok()) return guests.error();
  out.guests = static_cast<int32_t>(guests->size());
  out.atmosphere = atmosphere_of(*guests);
  for (const auto& g : *guests) {
    // Only the caller's own row fills these two fields. A caller who is not among the guests keeps
    // their defaults.
    if (g.role_id != c.role.id) continue;
    out.contribution = g.contribution;
    out.sugar_box_taken = g.sugar_box;
  }
  auto uses = fs.uses(f.id, c.role.id);
  if (!uses.ok()) return uses.error();
  for (const auto& a : c.rules->tables.actions) {
    // Every action of the tables is listed, with 0 for one the role has not used, so the client
    // gets the limits along with the uses.
    const int32_t used = uses->count(a.type) ? uses->at(a.type) : 0;
    out.uses.push_back({a.type, used, a.number});
  }
  // A use is counted by answer, not by question, so a question handed out and still waiting for
  // its answer is not in this number.
  out.questions_asked = uses->count(static_cast<int32_t>(feast::ActionKind::answer))
                            ? uses->at(static_cast<int32_t>(feast::ActionKind::answer))
                            : 0;
  for (const auto& p : feast::feast_places(entrants_of(*guests))) {
    // An entrant can come back without a place; it is not shown in the top list.
    if (!p.place) continue;
    auto name = name_of(p.role_id);
    if (!name.ok()) return name.error();
    out.top.push_back({*p.place, p.role_id, *name, p.value});
  }
  for (const auto& v : feast::visits_reached(set, out.atmosphere)) out.visits.push_back(v.id);
  auto sold = fs.sold(f.id);
  if (!sold.ok()) return sold.error();
  // Sold prizes are stored under the prize's position in the table, counted from 1, and prize
  // counts the same way. Reordering the table during a feast would tie the sold counts to other
  // prizes.
  int32_t index = 0;
  for (const auto& p : c.rules->tables.prizes) {
    ++index;
    const int32_t gone = sold->count(index) ? sold->at(index) : 0;
    // What is left, never below zero: of 5 pieces with 2 sold, 3 are shown.
    out.stock.push_back({{p.prize.item_id, p.prize.count}, credits_of(p.cost), std::max<int64_t>(0, p.count - gone)});
  }
  auto messages = fs.last_messages(f.id, service::kFeastMessagesShown);
  if (!messages.ok()) return messages.error();
  for (const auto& m : *messages) {
    auto name = name_of(m.role_id);
    if (!name.ok()) return name.error();
    out.messages.push_back({m.role_id, *name, m.text, m.at});
  }
  return out;
}

// The cost is taken and the feast added in one transaction. Every refusal comes before the first
// write, and a fault after it returns without a commit.
Answer<service::FeastState> FeastDesk::hold(const service::FeastHoldRequest& request) {
  auto called = call(request.session, request.zone_id);
  if (!called.ok()) return called.reason();
  const Call& c = called.value();
  const feast::FeastKind* kind = feast::kind_of(c.rules->tables, request.kind);
  if (!kind) return Reason::unknown_id;
  SqliteDb& d = db();
  FeastStore fs(d);
  SqlTransaction tx(d);
  if (!tx.started().ok()) return Reason::service_fault;
  auto partner = fs.partner(c.role.id);
  if (!partner.ok()) return Reason::service_fault;
  if (auto why = feast::hold_refusal(*kind, *partner)) return reason_of(*why);
  // The partner is co-host of a wedding only. For other kinds this is 0, so the holder's partner
  // is neither bound to the feast nor checked below.
  const int64_t co_host = feast::is_wedding(*kind) ? *partner : 0;
  for (int64_t host : {c.role.id, co_host}) {
    if (!host) continue;
    // running_of finds the feast a role is in, as host or as guest, so neither host may be a guest
    // elsewhere when the feast starts. A co-host of 0 is skipped.
    auto in = fs.running_of(host, c.now);
    if (!in.ok()) return Reason::service_fault;
    if (in->has_value()) return Reason::at_cap;
  }
  WardrobeStore ws(d);
  auto goods = ws.goods(c.role.id);
  if (!goods.ok()) return Reason::service_fault;
  const auto cost = credits_of(kind->cost);
  // Checked apart from the spending so that missing goods get their own reason; a failure of spend
  // itself is a fault.
  if (short_of(*goods, cost)) return Reason::short_of_goods;
  if (!ws.spend(c.role.id, cost).ok()) return Reason::service_fault;
  // The id is 0 until add_feast gives the stored one, which has to be set before state_of looks up
  // guests and uses by it.
  StoredFeast f{0, kind->id, c.role.id, co_host, c.now, feast::feast_ends_at(*kind, c.now), false};
  auto id = fs.add_feast(f);
  if (!id.ok()) return Reason::service_fault;
  f.id = *id;
  // The state is built before the commit, so if it cannot be built the role neither pays nor holds
  // a feast.
  auto out = state_of(c, f);
  if (!out.ok() || !tx.commit().ok()) return Reason::service_fault;
  return *out;
}

// Lists the running feasts whose holder belongs to the requested zone. One failed read fails the
// whole request, so a client never takes a partial list for the full one.
Answer<service::FeastListing> FeastDesk::list(const service::FeastRequest& request) {
  auto called = call(request.session, request.zone_id);
  if (!called.ok()) return called.reason();
  const Call& c = called.value();
  FeastStore fs(db());
  auto running = fs.running(c.now);
  if (!running.ok()) return Reason::service_fault;
  service::FeastListing out;
  for (const auto& f : *running) {
    auto zone = fs.role_zone(f.holder);
    if (!zone.ok()) return Reason::service_fault;
    if (*zone != request.zone_id) continue;
    const feast::FeastKind* kind = feast::kind_of(c.rules->tables, f.kind);
    auto guests = fs.guests(f.id);
    auto holder = name_of(f.holder);
    // A feast without a co-host has partner 0 and shows an empty name, with no lookup.
    auto partner = f.partner ? name_of(f.partner) : Result<std::string>(std::string());
    if (!guests.ok() || !holder.ok() || !partner.ok()) return Reason::service_fault;
    // A feast whose kind the tables lack is still listed, with 0 in place of the kind's number;
    // state_of, in contrast, treats that as an error.
    out.feasts.push_back({f.id, f.kind, *holder, *partner, static_cast<int32_t>(guests->size()), kind ? kind->num : 0,
                          f.ends_at});
  }
  return out;
}

// The feast is found by a host's name within the zone, and in a wedding either host's name leads
// to it.
Answer<service::FeastState> FeastDesk::join(const service::FeastJoinRequest& request) {
  auto called = call(request.session, request.zone_id);
  if (!called.ok()) return called.reason();
  const Call& c = called.value();
  SqliteDb& d = db();
  FeastStore fs(d);
  SqlTransaction tx(d);
  if (!tx.started().ok()) return Reason::service_fault;
  auto host = fs.role_named(request.zone_id, request.host_name);
  if (!host.ok()) return Reason::service_fault;
  if (!host->has_value()) return Reason::unknown_id;
  auto held = fs.running_of(**host, c.now);
  if (!held.ok()) return Reason::service_fault;
  const feast::Hosts hosts = held->has_value() ? feast::Hosts{(*held)->holder, (*held)->partner} : feast::Hosts{};
  // The role named may be in a running feast only as a guest. That feast is not the one asked for,
  // so the role must be one of its hosts, or the answer is not_running.
  if (!held->has_value() || !hosts.hosts(**host)) return Reason::not_running;
  const StoredFeast& f = **held;
  const feast::FeastKind* kind = feast::kind_of(c.rules->tables, f.kind);
  if (!kind) return Reason::service_fault;
  auto guests = fs.guests(f.id);
  if (!guests.ok()) return Reason::service_fault;
  const bool already = std::any_of(guests->begin(), guests->end(),
                                   [&](const StoredGuest& g) { return g.role_id == c.role.id; });
  // Joining again the feast the role is a guest of answers its state: a client
  // that lost the answer may ask once more.
  if (!already) {
    // The feast's own rules are asked first, so they decide the reason when the role is also in
    // another feast. The guest count passed does not include the joining role.
    if (auto why = feast::join_refusal(*kind, hosts, c.role.id, static_cast<int32_t>(guests->size()))) {
      return reason_of(*why);
    }
    // The role is not yet a guest here, so any running feast found for it counts against it: a
    // role is in one feast at a time.
    auto elsewhere = fs.running_of(c.role.id, c.now);
    if (!elsewhere.ok()) return Reason::service_fault;
    if (elsewhere->has_value()) return Reason::at_cap;
    if (!fs.add_guest(f.id, c.role.id).ok()) return Reason::service_fault;
  }
  // This reads the guests again rather than using the list above, so a role that has just joined
  // is counted.
  auto out = state_of(c, f);
  if (!out.ok() || !tx.commit().ok()) return Reason::service_fault;
  return *out;
}

// Answers hosts and guests alike, unlike the actions, which go through guest_at and turn hosts
// away. It only reads, so it opens no transaction.
Answer<service::FeastState> FeastDesk::state(const service::FeastRequest& request) {
  auto called = call(request.session, request.zone_id);
  if (!called.ok()) return called.reason();
  const Call& c = called.value();
  auto in = FeastStore(db()).running_of(c.role.id, c.now);
  if (!in.ok()) return Reason::service_fault;
  if (!in->has_value()) return Reason::not_a_guest;
  auto out = state_of(c, **in);
  if (!out.ok()) return Reason::service_fault;
  return *out;
}

// Gathers what a guest's action needs. The result is a copy of the stored rows: a change to a
// guest in it is lost unless put_guest writes it back. The kind points into the service's tables.
Answer<FeastDesk::AtFeast> FeastDesk::guest_at(const Call& c, const SqlTransaction& tx) {
  if (!tx.started().ok()) return Reason::service_fault;
  FeastStore fs(db());
  auto in = fs.running_of(c.role.id, c.now);
  if (!in.ok()) return Reason::service_fault;
  // A host is in the running feast too, so finding one is not enough; the holder and the partner
  // are both refused.
  if (!in->has_value() || feast::Hosts{(*in)->holder, (*in)->partner}.hosts(c.role.id)) return Reason::not_a_guest;
  AtFeast at;
  at.feast = **in;
  at.kind = feast::kind_of(c.rules->tables, at.feast.kind);
  auto guests = fs.guests(at.feast.id);
  auto uses = fs.uses(at.feast.id, c.role.id);
  if (!at.kind || !guests.ok() || !uses.ok()) return Reason::service_fault;
  at.guests = std::move(*guests);
  at.uses = std::move(*uses);
  return at;
}

// The shared step of all guest actions. It writes but does not commit, so the caller must commit
// on success and must not commit on a failed answer, since the cost may already be spent by then.
// Notices are only collected here; committed sends them.
Answer<service::FeastChange> FeastDesk::apply(const Call& c, AtFeast& at, std::optional<int32_t> action,
                                              const Gain& gain, std::vector<service::Notice>& notices) {
  SqliteDb& d = db();
  WardrobeStore ws(d);
  // The goods are read before anything is credited, so a reward cannot help to pay the cost of the
  // action that earns it.
  auto goods = ws.goods(c.role.id);
  if (!goods.ok()) return Reason::service_fault;
  service::FeastChange out;
  out.spent = credits_of(gain.cost);
  if (short_of(*goods, out.spent)) return Reason::short_of_goods;
  if (!out.spent.empty() && !ws.spend(c.role.id, out.spent).ok()) return Reason::service_fault;
  out.granted = credits_of(gain.reward);
  // This points into at.guests, so raising the contribution through it also changes what
  // atmosphere_of sums up later. The vector must not grow or shrink while the pointer is in use.
  StoredGuest* me = at.guest(c.role.id);
  if (!me) return Reason::service_fault;
  const feast::RewardSet set = feast::reward_set_of(c.rules->tables, *at.kind);
  // Both old values have to be taken before the contribution changes; otherwise the steps and
  // visits below would compare equal numbers and find nothing new.
  const int64_t before = me->contribution;
  const int64_t atmosphere_before = atmosphere_of(at.guests);
  // The time moves only when the contribution grows. A gift, a prize or a sugar box passes 0 and
  // leaves the guest's time in the ranking alone.
  if (gain.contr > 0) {
    me->contribution += gain.contr;
    me->reached_at = c.now;
  }
  // One gain can pass several steps. With 90 before and a gain of 30, a step at 100 lies between
  // 90 and 120: its id is reported and its reward joins the action's own.
  for (const auto& step : feast::steps_between(set, before, me->contribution)) {
    out.steps.push_back(step.id);
    for (const auto& it : step.reward) out.granted.push_back({it.item_id, it.count});
  }
  // A single credit covers the action's reward and the step rewards, so it has to come after the
  // loop above.
  if (!out.granted.empty() && !ActivityStore(d).credit(c.role.id, out.granted).ok()) return Reason::service_fault;
  FeastStore fs(d);
  // Flowers, gifts, prizes and sugar boxes pass no action, so they add to no action's uses.
  if (action && !fs.add_use(at.feast.id, c.role.id, *action).ok()) return Reason::service_fault;
  // Written even when the contribution did not change: answer and sugar_box set a flag on the
  // guest beforehand and rely on this call to store it.
  if (!fs.put_guest(at.feast.id, *me).ok()) return Reason::service_fault;
  out.contribution = me->contribution;
  out.atmosphere = atmosphere_of(at.guests);
  // The visits the atmosphere reached now, each to the hosts and every guest.
  for (const auto& v : feast::visits_between(set, atmosphere_before, out.atmosphere)) {
    const service::FeastVisited n{at.feast.id, v.id, v.npcid, out.atmosphere};
    for (int64_t host : {at.feast.holder, at.feast.partner}) {
      // A feast without a co-host has partner 0, which gets no notice.
      if (host) notices.push_back({host, n});
    }
    // The acting guest is in this list as well and is told of the visit like the others.
    for (const auto& g : at.guests) notices.push_back({g.role_id, n});
  }
  return out;
}

namespace {

// Commits the guest's transaction and sends the notices it made; a fault answers service_fault.
template <class T>
Answer<T> committed(SqlTransaction& tx, Answer<T> out, std::vector<service::Notice>& notices,
                    service::NoticeChannel& channel) {
  // A failed answer passes through with no commit and no notice, so what apply wrote before
  // failing is not kept.
  if (!out.ok()) return out;
  if (!tx.commit().ok()) return Reason::service_fault;
  // Sent only after the commit, so nobody hears of a visit that was not stored.
  for (auto& n : notices) channel.send(std::move(n));
  return out;
}

// The action types in the tables use the same numbers as the enum's values, which is why a cast is
// enough to look an action up or count its uses.
constexpr int32_t action_id(feast::ActionKind kind) { return static_cast<int32_t>(kind); }

}  // namespace

// Handles the actions that need nothing but their number: food, wine and rob.
Answer<service::FeastChange> FeastDesk::act(const service::FeastActRequest& request) {
  auto called = call(request.session, request.zone_id);
  if (!called.ok()) return called.reason();
  const Call& c = called.value();
  const feast::FeastAction* action = feast::action_of(c.rules->tables, request.action);
  if (!action) return Reason::unknown_id;
  // The game, the message and the quiz have requests of their own.
  if (request.action != action_id(feast::ActionKind::food) && request.action != action_id(feast::ActionKind::wine) &&
      request.action != action_id(feast::ActionKind::rob)) {
    // An action the tables know but that has its own request gets this reason, while a number they
    // lack was answered with unknown_id above.
    return Reason::bad_request;
  }
  SqlTransaction tx(db());
  auto at = guest_at(c, tx);
  if (!at.ok()) return at.reason();
  AtFeast a = at.value();
  const int32_t used = a.used(action->type);
  // The true says that the role is a guest, which guest_at has just established; what is left to
  // decide is the number of uses.
  if (auto why = feast::act_refusal(*action, true, used)) return reason_of(*why);
  const feast::ActionGain gain = feast::action_gain(*action);
  std::vector<service::Notice> notices;
  // The call to apply is an argument, so it has run and filled notices before committed starts;
  // committed sees them because it takes the list by reference.
  return committed(tx, apply(c, a, action->type, gain_of(gain), notices), notices,
                   s_.notices_);
}

Answer<service::FeastRpsResult> FeastDesk::rps(const service::FeastRpsRequest& request) {
  auto called = call(request.session, request.zone_id);
  if (!called.ok()) return called.reason();
  const Call& c = called.value();
  // Checked before the cast to Hand below, so no value outside 1 to 3 becomes a hand.
  if (request.hand < 1 || request.hand > 3) return Reason::bad_request;
  const feast::FeastAction* action = feast::action_of(c.rules->tables, action_id(feast::ActionKind::rock_paper_scissors));
  if (!action) return Reason::service_fault;
  SqlTransaction tx(db());
  auto at = guest_at(c, tx);
  if (!at.ok()) return at.reason();
  AtFeast a = at.value();
  const int32_t used = a.used(action->type);
  if (auto why = feast::act_refusal(*action, true, used)) return reason_of(*why);
  const auto guest = static_cast<feast::Hand>(request.hand);
  // Drawn after every refusal, so a refused request does not move the random source on.
  const feast::Hand service_hand = feast::draw_hand(*s_.random_);
  const feast::GameOutcome outcome = feast::play_game(guest, service_hand);
  // The word depends on the number of this game: after 2 games used, this is game 3. If the tables
  // have none for it, word_id is answered as 0.
  const feast::FeastWord* word = feast::banter_of(c.rules->tables, used + 1);
  // Every game counts, whoever wins: the table gives a game its contribution alone.
  const feast::ActionGain gain = feast::action_gain(*action);
  std::vector<service::Notice> notices;
  auto change = apply(c, a, action->type, gain_of(gain), notices);
  if (!change.ok()) return change.reason();
  service::FeastRpsResult out;
  out.change = change.value();
  out.hand = request.hand;
  out.service_hand = static_cast<int32_t>(service_hand);
  // Seen from the guest: 1 for a win, 0 for a draw, -1 for a loss.
  out.outcome = outcome == feast::GameOutcome::win ? 1 : outcome == feast::GameOutcome::draw ? 0 : -1;
  out.word_id = word ? word->id : 0;
  return committed(tx, Answer<service::FeastRpsResult>(out), notices, s_.notices_);
}

// Hands out the next question without counting a use. Until it is answered the count stays the
// same, so asking again looks up the question by the same number.
Answer<service::FeastQuestion> FeastDesk::question(const service::FeastRequest& request) {
  auto called = call(request.session, request.zone_id);
  if (!called.ok()) return called.reason();
  const Call& c = called.value();
  const feast::FeastAction* action = feast::action_of(c.rules->tables, action_id(feast::ActionKind::answer));
  if (!action) return Reason::service_fault;
  SqlTransaction tx(db());
  auto at = guest_at(c, tx);
  if (!at.ok()) return at.reason();
  AtFeast a = at.value();
  const int32_t used = a.used(action->type);
  if (auto why = feast::act_refusal(*action, true, used)) return reason_of(*why);
  const feast::FeastQuestion* q = feast::question_after(c.rules->tables, used);
  // The question list can run out before the action's limit does; the client gets the same reason
  // as at the limit.
  if (!q) return Reason::at_cap;
  for (auto& g : a.guests) {
    // The flag is written once; when the question was already handed out, a repeated request
    // changes nothing.
    if (g.role_id != c.role.id || g.asked) continue;
    g.asked = true;
    if (!FeastStore(db()).put_guest(a.feast.id, g).ok()) return Reason::service_fault;
  }
  if (!tx.commit().ok()) return Reason::service_fault;
  // Numbered from 1: with no question answered yet, used is 0 and this is question 1.
  return service::FeastQuestion{used + 1, q->id};
}

// The question is not named by the request. It is looked up again from the count of uses, as
// question did, and that count moves only when an answer is applied.
Answer<service::FeastAnswered> FeastDesk::answer(const service::FeastAnswerRequest& request) {
  auto called = call(request.session, request.zone_id);
  if (!called.ok()) return called.reason();
  const Call& c = called.value();
  if (request.choice < 1 || request.choice > 4) return Reason::bad_request;
  const feast::FeastAction* action = feast::action_of(c.rules->tables, action_id(feast::ActionKind::answer));
  if (!action) return Reason::service_fault;
  SqlTransaction tx(db());
  auto at = guest_at(c, tx);
  if (!at.ok()) return at.reason();
  AtFeast a = at.value();
  const int32_t used = a.used(action->type);
  const feast::FeastQuestion* q = feast::question_after(c.rules->tables, used);
  StoredGuest* me = a.guest(c.role.id);
  // An answer needs a question asked before it, so a second answer to the same question ends here:
  // the first one cleared the flag.
  if (!me || !me->asked || !q) return Reason::out_of_turn;
  if (auto why = feast::act_refusal(*action, true, used)) return reason_of(*why);
  // Changed in memory only; apply stores it along with the counted use, in one transaction. If
  // either were kept without the other, the role could answer twice or lose a question.
  me->asked = false;
  const bool right = feast::answer_right(*q, request.choice);
  // A wrong answer uses its question and pays nothing.
  const feast::ActionGain gain = feast::action_gain(*action, right);
  std::vector<service::Notice> notices;
  auto change = apply(c, a, action->type, gain_of(gain), notices);
  if (!change.ok()) return change.reason();
  return committed(tx, Answer<service::FeastAnswered>(service::FeastAnswered{change.value(), q->id, right}), notices,
                   s_.notices_);
}

Answer<service::FeastChange> FeastDesk::message(const service::FeastMessageRequest& request) {
  auto called = call(request.session, request.zone_id);
  if (!called.ok()) return called.reason();
  const Call& c = called.value();
  const feast::FeastAction* action = feast::action_of(c.rules->tables, action_id(feast::ActionKind::message));
  if (!action) return Reason::service_fault;
  SqlTransaction tx(db());
  auto at = guest_at(c, tx);
  if (!at.ok()) return at.reason();
  // Checked after guest_at, so a role at no feast is told that first, whatever its text.
  if (!feast::message_fits(request.text)) return Reason::bad_text;
  AtFeast a = at.value();
  const int32_t used = a.used(action->type);
  if (auto why = feast::act_refusal(*action, true, used)) return reason_of(*why);
  // Added before apply has charged or counted anything; when apply then fails, the transaction is
  // not committed and the message is not kept.
  if (!FeastStore(db()).add_message(a.feast.id, c.role.id, request.text, c.now).ok()) return Reason::service_fault;
  const feast::ActionGain gain = feast::action_gain(*action);
  std::vector<service::Notice> notices;
  return committed(tx, apply(c, a, action->type, gain_of(gain), notices), notices,
                   s_.notices_);
}

// A flower counts no use, so no limit is checked here; what holds it back is its cost, which apply
// checks.
Answer<service::FeastChange> FeastDesk::flower(const service::FeastIdRequest& request) {
  auto called = call(request.session, request.zone_id);
  if (!called.ok()) return called.reason();
  const Call& c = called.value();
  const feast::FeastFlower* flower = feast::flower_of(c.rules->tables, request.id);
  if (!flower) return Reason::unknown_id;
  SqlTransaction tx(db());
  auto at = guest_at(c, tx);
  if (!at.ok()) return at.reason();
  AtFeast a = at.value();
  const feast::FlowerSent sent = feast::send_flower(*flower);
  std::vector<service::Notice> notices;
  // No action and no reward: the sender gains only the contribution, though that can still reach
  // steps, whose rewards are then granted.
  auto change = apply(c, a, std::nullopt, {sent.cost, {}, sent.contr}, notices);
  if (!change.ok()) return change;
  // The charisma goes to each host's counter, the one the rankings raise too.
  DungeonStore ds(db());
  // Each host gets the full amount, not a share: for a flower worth 10, both hosts of a wedding
  // gain 10. With partner 0 only the holder gains.
  for (int64_t host : {a.feast.holder, a.feast.partner}) {
    if (host && !ds.add_counter(host, "charisma", sent.charisma_each_host).ok()) return Reason::service_fault;
  }
  return committed(tx, change, notices, s_.notices_);
}

// Moves goods from the guest to the holder in one transaction, so they are never taken without
// arriving.
Answer<service::FeastChange> FeastDesk::gift(const service::FeastIdRequest& request) {
  auto called = call(request.session, request.zone_id);
  if (!called.ok()) return called.reason();
  const Call& c = called.value();
  const feast::FeastGift* gift = feast::gift_of(c.rules->tables, request.id);
  if (!gift) return Reason::unknown_id;
  SqlTransaction tx(db());
  auto at = guest_at(c, tx);
  if (!at.ok()) return at.reason();
  AtFeast a = at.value();
  std::vector<service::Notice> notices;
  // With a contribution of 0 the atmosphere stays the same, so no step is paid and no visit
  // announced.
  auto change = apply(c, a, std::nullopt, {gift->cost, {}, 0}, notices);
  if (!change.ok()) return change;
  // The money goes to the holder and adds nothing.
  if (!ActivityStore(db()).credit(a.feast.holder, credits_of(gift->cost)).ok()) return Reason::service_fault;
  return committed(tx, change, notices, s_.notices_);
}

Answer<service::FeastChange> FeastDesk::prize(const service::FeastPrizeRequest& request) {
  auto called = call(request.session, request.zone_id);
  if (!called.ok()) return called.reason();
  const Call& c = called.value();
  int32_t index = 0;
  const feast::FeastPrize* prize = nullptr;
  for (const auto& p : c.rules->tables.prizes) {
    ++index;
    // Item and count must both match, since the request carries no position. If two entries are
    // the same, the first is taken, and index stays at its position, counted from 1, for the stock
    // below.
    if (p.prize.item_id == request.item_id && p.prize.count == request.count) {
      prize = &p;
      break;
    }
  }
  if (!prize) return Reason::unknown_id;
  SqlTransaction tx(db());
  auto at = guest_at(c, tx);
  if (!at.ok()) return at.reason();
  AtFeast a = at.value();
  FeastStore fs(db());
  auto sold = fs.sold(a.feast.id);
  if (!sold.ok()) return Reason::service_fault;
  // The stock belongs to the feast, not to the guest: pieces bought by any guest count here.
  if (auto why = feast::prize_refusal(*prize, sold->count(index) ? sold->at(index) : 0)) return reason_of(*why);
  std::vector<service::Notice> notices;
  auto change = apply(c, a, std::nullopt, {prize->cost, {prize->prize}, 0}, notices);
  if (!change.ok()) return change;
  // Counted in the same transaction as the payment, so stock and goods change together or not at
  // all.
  if (!fs.add_sold(a.feast.id, index).ok()) return Reason::service_fault;
  return committed(tx, change, notices, s_.notices_);
}

Answer<service::FeastChange> FeastDesk::sugar_box(const service::FeastRequest& request) {
  auto called = call(request.session, request.zone_id);
  if (!called.ok()) return called.reason();
  const Call& c = called.value();
  SqlTransaction tx(db());
  auto at = guest_at(c, tx);
  if (!at.ok()) return at.reason();
  AtFeast a = at.value();
  StoredGuest* me = a.guest(c.role.id);
  if (!me) return Reason::service_fault;
  // The flag on the guest allows one box per feast. It is checked before the draw, so a refused
  // request draws nothing.
  if (auto why = feast::sugar_box_refusal(*a.kind, true, me->sugar_box)) return reason_of(*why);
  // The draw returns a reference to an entry of the table, so there has to be at least one.
  if (c.rules->tables.sugar_boxes.empty()) return Reason::service_fault;
  // Set on the guest in a.guests, which apply writes back; the box and the flag are therefore
  // stored together.
  me->sugar_box = true;
  const feast::FeastSugarBox& box = feast::draw_sugar_box(c.rules->tables, *s_.random_);
  std::vector<service::Notice> notices;
  return committed(tx, apply(c, a, std::nullopt, {{}, {box.item}, 0}, notices), notices, s_.notices_);
}

// Makes two roles of one zone partners. The checks and the write share a transaction, so neither
// role can gain another partner in between. It returns the other role's id.
Result<int64_t> FeastDesk::partner(int64_t role_id, const std::string& name) {
  SqliteDb& d = db();
  FeastStore fs(d);
  SqlTransaction tx(d);
  if (auto st = tx.started(); !st.ok()) return st.error();
  auto zone = fs.role_zone(role_id);
  if (!zone.ok()) return zone.error();
  auto other = fs.role_named(*zone, name);
  if (!other.ok()) return other.error();
  if (!other->has_value()) return Error("no role named " + name + " in the zone");
  if (**other == role_id) return Error("a role is not its own partner");
  // Both sides are checked. For roles 7 and 9, role 7 may have partner 9 or none, and role 9 may
  // have 7 or none; any other partner is an error.
  for (int64_t r : {role_id, **other}) {
    auto p = fs.partner(r);
    if (!p.ok()) return p.error();
    // Repeating the request succeeds with the same id. Nothing has been written at this point, so
    // no commit is needed.
    if (*p == (r == role_id ? **other : role_id)) return **other;  // partners already
    if (*p) return Error("role " + std::to_string(r) + " has a partner already");
  }
  if (auto st = fs.set_partners(role_id, **other); !st.ok()) return st.error();
  if (auto st = tx.commit(); !st.ok()) return st.error();
  return **other;
}

// This and the entry points below build a desk for one call. It holds only a reference to the
// service, so nothing is lost with it, and the handler has finished its transaction before the
// callback is passed on.
void LocalGameService::feast_hold(const service::FeastHoldRequest& request,
                                  service::Callback<service::FeastState> done) {
  answer(FeastDesk(*this).hold(request), std::move(done));
}
void LocalGameService::feast_list(const service::FeastRequest& request,
                                  service::Callback<service::FeastListing> done) {
  answer(FeastDesk(*this).list(request), std::move(done));
}
void LocalGameService::feast_join(const service::FeastJoinRequest& request,
                                  service::Callback<service::FeastState> done) {
  answer(FeastDesk(*this).join(request), std::move(done));
}
void LocalGameService::feast_state(const service::FeastRequest& request,
                                   service::Callback<service::FeastState> done) {
  answer(FeastDesk(*this).state(request), std::move(done));
}
void LocalGameService::feast_act(const service::FeastActRequest& request,
                                 service::Callback<service::FeastChange> done) {
  answer(FeastDesk(*this).act(request), std::move(done));
}
void LocalGameService::feast_rps(const service::FeastRpsRequest& request,
                                 service::Callback<service::FeastRpsResult> done) {
  answer(FeastDesk(*this).rps(request), std::move(done));
}
void LocalGameService::feast_question(const service::FeastRequest& request,
                                      service::Callback<service::FeastQuestion> done) {
  answer(FeastDesk(*this).question(request), std::move(done));
}
void LocalGameService::feast_answer(const service::FeastAnswerRequest& request,
                                    service::Callback<service::FeastAnswered> done) {
  answer(FeastDesk(*this).answer(request), std::move(done));
}
void LocalGameService::feast_message(const service::FeastMessageRequest& request,
                                     service::Callback<service::FeastChange> done) {
  answer(FeastDesk(*this).message(request), std::move(done));
}
void LocalGameService::feast_flower(const service::FeastIdRequest& request,
                                    service::Callback<service::FeastChange> done) {
  answer(FeastDesk(*this).flower(request), std::move(done));
}
void LocalGameService::feast_gift(const service::FeastIdRequest& request,
                                  service::Callback<service::FeastChange> done) {
  answer(FeastDesk(*this).gift(request), std::move(done));
}
void LocalGameService::feast_prize(const service::FeastPrizeRequest& request,
                                   service::Callback<service::FeastChange> done) {
  answer(FeastDesk(*this).prize(request), std::move(done));
}
void LocalGameService::feast_sugar_box(const service::FeastRequest& request,
                                       service::Callback<service::FeastChange> done) {
  answer(FeastDesk(*this).sugar_box(request), std::move(done));
}

Result<int64_t> LocalGameService::operator_partner(int64_t role_id, const std::string& partner_name) {
  // The desk reaches the database through the store without checking it, so a closed store has to
  // be caught here.
  if (!store_) return Error("the service's store is closed");
  return FeastDesk(*this).partner(role_id, partner_name);
}

// Settles the ended feasts outside any feast request. The store is checked first for the same
// reason as in operator_partner.
Status LocalGameService::settle_feasts() {
  if (!store_) return Error("the service's store is closed");
  return FeastDesk(*this).settle();
}

}  // namespace court::localservice
