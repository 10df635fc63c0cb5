// The festival fashion dungeon's client side and its `ask` verbs.
#include "modules/festival_dungeon/festival_dungeon_fashion.h"

#include <climits>
#include <string>
#include <utility>

#include "common/ask_answer.h"
#include "common/zone_session.h"
#include "modules/festival_dungeon/festival_dungeon_cfg.h"

namespace court::modules::festival_dungeon {

namespace {

// Sends the dungeon's state, play and claim requests to the game service under the player's zone
// session, and keeps the state that comes back with each good answer. It also listens to notices
// and collects the ranking payouts meant for this player. State, play and claim need the run's
// number, so a caller without it asks run_of first. The `ask` verbs do this through on_run: they
// check their words, find the run, send the request and turn the answer into named fields.
constexpr const char* kRanking = "festival_dungeon";

}  // namespace

// The subscription captures this, so the handle is kept for the destructor to end it. Without a
// game service nothing is subscribed.
ActivateOperateFestivalDungeonFashion::ActivateOperateFestivalDungeonFashion(common::FeatureContext& context)
    : context_(context) {
  if (auto* service = context_.find<service::GameService>()) {
    notice_handle_ = service->subscribe_notices([this](const service::Notice& n) { on_notice(n); });
  }
}

// Clears the flag the pending answer callbacks look at, so an answer that comes later does not
// write to kept_ of a destroyed object. Ending the subscription does the same for notices, and a
// negative handle means there is none.
ActivateOperateFestivalDungeonFashion::~ActivateOperateFestivalDungeonFashion() {
  *alive_ = false;
  if (notice_handle_ >= 0) {
    if (auto* service = context_.find<service::GameService>()) service->unsubscribe_notices(notice_handle_);
  }
}

void ActivateOperateFestivalDungeonFashion::on_notice(const service::Notice& notice) {
  const auto* session = context_.find<common::PlayerSession>();
  if (!session || notice.role_id != session->role_id) return;
  // get_if gives null when the notice holds another kind of body, so p is tested before its
  // ranking is read. Payouts of other rankings are dropped, and those kept pile up in paid_ in
  // order of arrival.
  if (const auto* p = std::get_if<service::RankingPaid>(&notice.body); p && p->ranking == kRanking) {
    paid_.push_back(*p);
  }
}

// Answers in two ways: without a session the error is returned and then is not called; otherwise
// the outcome reaches then, as a run number or a refusal reason. The callback uses no member, so
// it needs no alive flag.
Status ActivateOperateFestivalDungeonFashion::run_of(RunThen then) {
  auto s = common::zone_session<service::GameService>(context_);
  if (!s.ok()) return s.error();
  context_.find<service::GameService>()->operate_runs(
      {s->token, s->zone_id}, [then = std::move(then)](const service::Answer<service::OperateRuns>& a) {
        if (!a.ok()) return then(a.reason());
        // The first run of the dungeon's type wins, and the return keeps then from being called a
        // second time with not_running.
        for (const service::OperateRun& r : a.value().runs) {
          if (r.type == kFestivalDungeonType) return then(r.sub_id);
        }
        then(service::Reason::not_running);
      });
  return {};
}

// A returned error means that no request was sent and done will not be called. A refusal by the
// service comes through done instead.
Status ActivateOperateFestivalDungeonFashion::state(int32_t sub_id,
                                                    service::Callback<service::FestivalDungeonState> done) {
  auto s = common::zone_session<service::GameService>(context_);
  if (!s.ok()) return s.error();
  context_.find<service::GameService>()->festival_dungeon_state(
      {s->token, s->zone_id, sub_id},
      [this, alive = alive_, done = std::move(done)](const service::Answer<service::FestivalDungeonState>& a) {
        // The flag is tested before this is used, since the object may be gone by now. A refused
        // answer leaves the last good state in place, and kept_ is set before done runs, so done
        // already finds the new state there.
        if (*alive && a.ok()) kept_ = a.value();
        if (done) done(a);
      });
  return {};
}

Status ActivateOperateFestivalDungeonFashion::play(int32_t sub_id, int32_t stage, std::vector<int32_t> outfit,
                                                   service::Callback<service::FestivalPlayResult> done) {
  auto s = common::zone_session<service::GameService>(context_);
  if (!s.ok()) return s.error();
  context_.find<service::GameService>()->festival_dungeon_play(
      {s->token, s->zone_id, sub_id, stage, std::move(outfit)},
      [this, alive = alive_, done = std::move(done)](const service::Answer<service::FestivalPlayResult>& a) {
        // The answer to a play carries the whole dungeon state, so kept_ is brought up to date
        // without a separate state request.
        if (*alive && a.ok()) kept_ = a.value().state;
        if (done) done(a);
      });
  return {};
}

Status ActivateOperateFestivalDungeonFashion::claim(int32_t sub_id, int32_t goal,
                                                    service::Callback<service::FestivalClaimed> done) {
  auto s = common::zone_session<service::GameService>(context_);
  if (!s.ok()) return s.error();
  context_.find<service::GameService>()->festival_dungeon_claim(
      {s->token, s->zone_id, sub_id, goal},
      [this, alive = alive_, done = std::move(done)](const service::Answer<service::FestivalClaimed>& a) {
        // A claim also returns the full state, so the goal's claimed mark reaches kept_ together
        // with the answer.
        if (*alive && a.ok()) kept_ = a.value().state;
        if (done) done(a);
      });
  return {};
}

// ---- `ask` verbs ---------------------------------------------------------------------

namespace {

using Manager = ActivateOperateFestivalDungeonFashion;

// The bounds 1 and INT32_MAX make the cast lossless and refuse 0, so stages, items and goals share
// one rule.
Result<int32_t> number(const std::string& word, const char* what) {
  auto n = common::read_number_word(word, what, 1, INT32_MAX);
  if (!n.ok()) return n.error();
  return static_cast<int32_t>(*n);
}

// "10501,10502,10504": the items worn.
Result<std::vector<int32_t>> outfit_word(const std::string& word) {
  std::vector<int32_t> out;
  size_t at = 0;
  // The <= lets an empty word, or the empty piece after a last comma, reach number instead of
  // being skipped. For "10501,10502" the start moves from 0 to 6 to 12, which is past the length
  // of 11 and ends the loop.
  while (at <= word.size()) {
    size_t comma = word.find(',', at);
    if (comma == std::string::npos) comma = word.size();
    auto id = number(word.substr(at, comma - at), "ITEM");
    if (!id.ok()) return id.error();
    out.push_back(*id);
    at = comma + 1;
  }
  return out;
}

std::string ids_word(const std::vector<int32_t>& ids) {
  std::string out;
  for (int32_t id : ids) out += (out.empty() ? "" : ",") + std::to_string(id);
  // An empty list becomes "none", so the field is never blank.
  return out.empty() ? "none" : out;
}

void add_state(common::AskOutcome& o, const service::FestivalDungeonState& s) {
  std::string stages;
  std::vector<int32_t> reached, claimed;
  // Each stage is written as its id, an x and its stars, joined by commas: 10001x3,10002x2.
  for (const auto& l : s.stages) stages += (stages.empty() ? "" : ",") + std::to_string(l.stage) + "x" + std::to_string(l.stars);
  for (const auto& g : s.goals) {
    // Lists only goals still waiting to be claimed; a claimed goal appears under claimed alone.
    if (g.reached && !g.claimed) reached.push_back(g.id);
    if (g.claimed) claimed.push_back(g.id);
  }
  o.fields.emplace_back("stars", std::to_string(s.stars));
  o.fields.emplace_back("score", std::to_string(s.score));
  o.fields.emplace_back("place", std::to_string(s.place));
  o.fields.emplace_back("stages", stages.empty() ? "none" : stages);
  o.fields.emplace_back("reached", ids_word(reached));
  o.fields.emplace_back("claimed", ids_word(claimed));
}

// Finds the running run, then sends; no run is the step's answer (refused not_running).
Status on_run(common::FeatureContext& c, common::AskDone done, std::function<Status(Manager&, int32_t)> send) {
  auto* m = c.find<Manager>();
  if (!m) return Error("the festival dungeon is not running");
  // The request goes out only once the run is known, because send needs its number. The manager is
  // looked up first, and its absence is returned as an error without calling done.
  return m->run_of(common::then_send(done, [m, send](int32_t sub) { return send(*m, sub); }));
}

Status ask_state(common::FeatureContext& c, const std::vector<std::string>& args, common::AskDone done) {
  if (!args.empty()) return Error("takes no words");
  return on_run(c, done, [done](Manager& m, int32_t sub) {
    return m.state(sub, [done](const service::Answer<service::FestivalDungeonState>& a) {
      common::AskOutcome o;
      // refused decides whether there is a value to read, so a.value() is used only past this
      // test. done gets the outcome either way.
      if (!common::refused(a, o)) add_state(o, a.value());
      done(o);
    });
  });
}

Status ask_play(common::FeatureContext& c, const std::vector<std::string>& args, common::AskDone done) {
  if (args.size() != 2) return Error("takes STAGE ITEM,ITEM,...");
  auto stage = number(args[0], "STAGE");
  if (!stage.ok()) return stage.error();
  auto outfit = outfit_word(args[1]);
  if (!outfit.ok()) return outfit.error();
  // Stage and outfit are captured as copies, because args is only a reference and the run's answer
  // may come after this function has returned. Both words are checked before anything is sent.
  return on_run(c, done, [done, stage = *stage, outfit = *outfit](Manager& m, int32_t sub) {
    return m.play(sub, stage, outfit, [done](const service::Answer<service::FestivalPlayResult>& a) {
      common::AskOutcome o;
      if (!common::refused(a, o)) {
        o.fields.emplace_back("stage", std::to_string(a.value().stage));
        o.fields.emplace_back("subject", std::to_string(a.value().subject));
        o.fields.emplace_back("score", std::to_string(a.value().score));
        o.fields.emplace_back("stars", std::to_string(a.value().stars));
        // The total comes from the state returned with the play, while stars above is the figure
        // of the play result itself.
        o.fields.emplace_back("total", std::to_string(a.value().state.stars));
      }
      done(o);
    });
  });
}

Status ask_claim(common::FeatureContext& c, const std::vector<std::string>& args, common::AskDone done) {
  if (args.size() != 1) return Error("takes GOAL");
  auto goal = number(args[0], "GOAL");
  if (!goal.ok()) return goal.error();
  return on_run(c, done, [done, goal = *goal](Manager& m, int32_t sub) {
    return m.claim(sub, goal, [done](const service::Answer<service::FestivalClaimed>& a) {
      common::AskOutcome o;
      // On success the only field is what was granted; the new state goes to kept_ and is not
      // printed.
      if (!common::refused(a, o)) o.fields.emplace_back("granted", common::items_word(a.value().granted));
      done(o);
    });
  });
}

}  // namespace

void register_festival_dungeon_client(common::FeatureRegistry& registry) {
  // The factory makes one manager per context. provide lets on_run find it there by type, and the
  // returned pointer hands its ownership to the caller, who must keep it while the verbs are in
  // use.
  registry.part<common::ClientParts>().add([](common::FeatureContext& c) -> std::shared_ptr<void> {
    auto m = std::make_shared<ActivateOperateFestivalDungeonFashion>(c);
    c.provide<ActivateOperateFestivalDungeonFashion>(*m);
    return m;
  });
  auto& verbs = registry.part<common::AskVerbs>();
  verbs.add("festival_dungeon_state", "", &ask_state);
  verbs.add("festival_dungeon_play", "STAGE ITEM,ITEM,...", &ask_play);
  verbs.add("festival_dungeon_claim", "GOAL", &ask_claim);
}

}  // namespace court::modules::festival_dungeon
