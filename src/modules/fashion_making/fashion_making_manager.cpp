// The fashion-making activity's client side, its story steps and its `ask` verbs.
#include "modules/fashion_making/fashion_making_manager.h"

#include <algorithm>
#include <climits>
#include <string>
#include <utility>

#include "common/ask_answer.h"
#include "common/zone_session.h"
#include "component/story/story_view.h"
#include "modules/fashion_making/making_rules.h"

namespace court::modules::fashion_making {

namespace {

// Sends the activity's requests and keeps what comes back. A request first needs a login in a
// zone; most also need the run's sub_id, which the `ask` verbs get through run_of before sending
// the real request. State and change answers replace the kept state, then play a story step if one
// is due, then reach the caller's callback, so the callback already sees the new state. Notices
// arrive separately and add to the paid rankings. Callbacks share a flag with the manager, so an
// answer that comes after its destruction still reaches the caller without touching the manager.
constexpr const char* kRanking = "fashion_making";
// Sent with each ladder claim to tell operate_claim which table the score's row belongs to.
constexpr const char* kLadderTable = "festival_act_fashion_feast_reward";

}  // namespace

// Without a service in the context nothing is subscribed and the handle stays -1. The subscription
// holds a bare `this`, so it has to end before the manager does.
FashionMakingManager::FashionMakingManager(common::FeatureContext& context) : context_(context) {
  if (auto* service = context_.find<service::GameService>()) {
    notice_handle_ = service->subscribe_notices([this](const service::Notice& n) { on_notice(n); });
  }
}

// Clearing the flag makes answers still under way skip the manager's members; their callbacks hold
// their own share of the flag, so reading it stays valid afterwards. Unsubscribing then stops the
// notices, which do not test the flag.
FashionMakingManager::~FashionMakingManager() {
  *alive_ = false;
  if (notice_handle_ >= 0) {
    if (auto* service = context_.find<service::GameService>()) service->unsubscribe_notices(notice_handle_);
  }
}

// The session is looked up for each notice, so the role compared is the one playing now. Notices
// for another role, of another kind or about another ranking are dropped; the rest are appended in
// order of arrival, with no test for repeats.
void FashionMakingManager::on_notice(const service::Notice& notice) {
  const auto* session = context_.find<common::PlayerSession>();
  if (!session || notice.role_id != session->role_id) return;
  if (const auto* p = std::get_if<service::RankingPaid>(&notice.body); p && p->ranking == kRanking) {
    paid_.push_back(*p);
  }
}

// Finds the step's dialogue in the story table and hands it to the player. Without tables or a
// dialogue for the step, nothing is recorded; otherwise the step is recorded before the player is
// looked up, so a missing screen or a failed play still leaves it in stories_played().
void FashionMakingManager::play_story(int32_t step) {
  if (!tables_tried_) {
    // Set before loading, so a failed load is not tried again by this manager and its later steps
    // stay silent.
    tables_tried_ = true;
    if (auto t = load_making_tables(context_.data()); t.ok()) tables_ = std::move(*t);
  }
  if (!tables_) return;
  const auto dialogue = story_dialogue(tables_->stories, step);
  if (!dialogue) return;
  stories_played_.push_back(step);
  auto* player = context_.find<component::story::DialoguePlayer>();
  if (!player || !player->play) return;  // no screen: the step counts as heard
  // A play error goes to the player's note, when it has one, and no further: the request whose
  // answer led here is not affected.
  if (Status st = player->play(std::string(MakingTalkSource::kName), *dialogue, {}); !st.ok() && player->note) {
    player->note(st.error().format());
  }
}

// Asks for the service's runs and passes on the sub_id of the first one of the making type. The
// returned Status covers only the login check; a refusal or the lack of a run reaches `then`
// instead. `then` is called without a test for empty, so it must be callable.
Status FashionMakingManager::run_of(RunThen then) {
  auto s = common::zone_session<service::GameService>(context_);
  if (!s.ok()) return s.error();
  // The service pointer is used untested here and in the other requests, which relies on
  // zone_session having failed when there is no service.
  context_.find<service::GameService>()->operate_runs(
      {s->token, s->zone_id}, [then = std::move(then)](const service::Answer<service::OperateRuns>& a) {
        if (!a.ok()) return then(a.reason());
        for (const service::OperateRun& r : a.value().runs) {
          if (r.type == kMakingType) return then(r.sub_id);
        }
        then(service::Reason::not_running);
      });
  return {};
}

// Fetches the run's state and replaces the kept one. A refused answer leaves the kept state as it
// was and still reaches `done`.
Status FashionMakingManager::state(int32_t sub_id, service::Callback<service::MakingState> done) {
  auto s = common::zone_session<service::GameService>(context_);
  if (!s.ok()) return s.error();
  context_.find<service::GameService>()->making_state(
      {s->token, s->zone_id, sub_id},
      [this, alive = alive_, done = std::move(done)](const service::Answer<service::MakingState>& a) {
        // The flag is tested first because `this` may be gone by now; `done` is outside the test
        // and is called either way.
        if (*alive && a.ok()) {
          kept_ = a.value();
          // The opening plays once, before anything is made.
          const bool none_made = std::all_of(kept_->slots.begin(), kept_->slots.end(),
                                             [](const service::MakingSlotLine& l) { return l.made.empty(); });
          // The played list belongs to this manager, so "once" means once per manager: a new one
          // plays the opening again while nothing is made. An empty slot list also counts as none
          // made, since all_of is true for an empty range.
          if (none_made && std::find(stories_played_.begin(), stories_played_.end(), kStoryOpening) ==
                               stories_played_.end()) {
            play_story(kStoryOpening);
          }
        }
        if (done) done(a);
      });
  return {};
}

// Wraps `done` for make, choose and declare, so that the three treat a change alike: keep the new
// state, play the step the answer names, then call `done`.
service::Callback<service::MakingChange> FashionMakingManager::keeping(service::Callback<service::MakingChange> done) {
  return [this, alive = alive_, done = std::move(done)](const service::Answer<service::MakingChange>& a) {
    if (*alive && a.ok()) {
      kept_ = a.value().state;
      // Zero means the change reached no step. Other steps are played whenever the service names
      // them, without looking in stories_played().
      if (a.value().story) play_story(a.value().story);
    }
    if (done) done(a);
  };
}

Status FashionMakingManager::make(int32_t sub_id, int32_t slot, int32_t tier,
                                  service::Callback<service::MakingChange> done) {
  auto s = common::zone_session<service::GameService>(context_);
  if (!s.ok()) return s.error();
  context_.find<service::GameService>()->making_make({s->token, s->zone_id, sub_id, slot, tier},
                                                     keeping(std::move(done)));
  return {};
}

Status FashionMakingManager::choose(int32_t sub_id, int32_t slot, int32_t tier,
                                    service::Callback<service::MakingChange> done) {
  auto s = common::zone_session<service::GameService>(context_);
  if (!s.ok()) return s.error();
  context_.find<service::GameService>()->making_choose({s->token, s->zone_id, sub_id, slot, tier},
                                                       keeping(std::move(done)));
  return {};
}

Status FashionMakingManager::declare(int32_t sub_id, std::vector<int32_t> tags, std::vector<int32_t> occasions,
                                     service::Callback<service::MakingChange> done) {
  auto s = common::zone_session<service::GameService>(context_);
  if (!s.ok()) return s.error();
  context_.find<service::GameService>()->making_declare(
      {s->token, s->zone_id, sub_id, std::move(tags), std::move(occasions)}, keeping(std::move(done)));
  return {};
}

// The score picks the ladder row. The answer goes straight to `done` without passing through
// keeping(), so kept() does not change here; its claimed rows are renewed by a later state or
// change answer.
Status FashionMakingManager::claim(int32_t sub_id, int32_t score, service::Callback<service::PrizeChange> done) {
  auto s = common::zone_session<service::GameService>(context_);
  if (!s.ok()) return s.error();
  context_.find<service::GameService>()->operate_claim({s->token, s->zone_id, sub_id, kLadderTable, score},
                                                       std::move(done));
  return {};
}

// ---- `ask` verbs ---------------------------------------------------------------------

namespace {

using Manager = FashionMakingManager;

// The range asked for, 1 to INT32_MAX, is what makes the narrowing cast lossless. `what` names the
// word in the error.
Result<int32_t> number(const std::string& word, const char* what) {
  auto n = common::read_number_word(word, what, 1, INT32_MAX);
  if (!n.ok()) return n.error();
  return static_cast<int32_t>(*n);
}

// Splits on commas and stops at the first piece that is not a valid number, returning its error
// instead of a partial list.
Result<std::vector<int32_t>> id_list(const std::string& word, const char* what) {
  std::vector<int32_t> out;
  size_t at = 0;
  // With "3,14" the first pass reads "3" and moves to 2; the second finds no comma, takes the end
  // at 4, reads "14" and moves to 5, past the size, which ends the loop. The `<=` lets an empty
  // word or a trailing comma give an empty piece to number() instead of being skipped.
  while (at <= word.size()) {
    size_t comma = word.find(',', at);
    if (comma == std::string::npos) comma = word.size();
    auto id = number(word.substr(at, comma - at), what);
    if (!id.ok()) return id.error();
    out.push_back(*id);
    at = comma + 1;
  }
  return out;
}

// Joins with commas, so 5 and 9 give "5,9"; an empty list gives "none", so the field is never
// blank.
std::string ids_word(const std::vector<int32_t>& ids) {
  std::string out;
  for (int32_t id : ids) out += (out.empty() ? "" : ",") + std::to_string(id);
  return out.empty() ? "none" : out;
}

// "1x2,2x0,...": the tier each slot shows.
std::string design_word(const service::MakingState& s) {
  std::string out;
  for (const auto& l : s.slots) out += (out.empty() ? "" : ",") + std::to_string(l.slot) + "x" + std::to_string(l.shown);
  return out.empty() ? "none" : out;
}

// Shared path of the verbs: find the run, then call `send` with its sub_id. The returned Status
// speaks for the first request only, since the second is sent from that one's answer.
Status on_run(common::FeatureContext& c, common::AskDone done, std::function<Status(Manager&, int32_t)> send) {
  auto* m = c.find<Manager>();
  if (!m) return Error("fashion making is not running");
  return m->run_of(common::then_send(done, [m, send](int32_t sub) { return send(*m, sub); }));
}

// Turns a change answer into the verb's fields. `done` is called for a refusal too, with the
// outcome as refused() left it, so the verb always ends.
service::Callback<service::MakingChange> change_done(common::AskDone done) {
  return [done](const service::Answer<service::MakingChange>& a) {
    common::AskOutcome o;
    if (!common::refused(a, o)) {
      o.fields.emplace_back("spent", common::items_word(a.value().spent));
      o.fields.emplace_back("granted", common::items_word(a.value().granted));
      o.fields.emplace_back("points", std::to_string(a.value().state.points));
      o.fields.emplace_back("design", design_word(a.value().state));
      o.fields.emplace_back("story", std::to_string(a.value().story));
    }
    done(o);
  };
}

Status ask_state(common::FeatureContext& c, const std::vector<std::string>& args, common::AskDone done) {
  if (!args.empty()) return Error("takes no words");
  return on_run(c, done, [done](Manager& m, int32_t sub) {
    return m.state(sub, [done](const service::Answer<service::MakingState>& a) {
      common::AskOutcome o;
      if (!common::refused(a, o)) {
        o.fields.emplace_back("points", std::to_string(a.value().points));
        o.fields.emplace_back("design", design_word(a.value()));
        o.fields.emplace_back("declared", a.value().declared ? "yes" : "no");
        o.fields.emplace_back("claimed", ids_word(a.value().claimed));
        o.fields.emplace_back("place", std::to_string(a.value().place));
      }
      done(o);
    });
  });
}

// SLOT TIER, for making and choosing.
Status ask_tier(common::FeatureContext& c, const std::vector<std::string>& args, common::AskDone done, bool make) {
  if (args.size() != 2) return Error("takes SLOT TIER");
  auto slot = number(args[0], "SLOT");
  if (!slot.ok()) return slot.error();
  auto tier = number(args[1], "TIER");
  if (!tier.ok()) return tier.error();
  return on_run(c, done, [done, make, slot = *slot, tier = *tier](Manager& m, int32_t sub) {
    return make ? m.make(sub, slot, tier, change_done(done)) : m.choose(sub, slot, tier, change_done(done));
  });
}

Status ask_make(common::FeatureContext& c, const std::vector<std::string>& args, common::AskDone done) {
  return ask_tier(c, args, std::move(done), true);
}
Status ask_choose(common::FeatureContext& c, const std::vector<std::string>& args, common::AskDone done) {
  return ask_tier(c, args, std::move(done), false);
}

// Only the number of words and the form of the ids are tested here; how many tags or occasions are
// given is left to the service, so "1,2 3" is sent as it is.
Status ask_declare(common::FeatureContext& c, const std::vector<std::string>& args, common::AskDone done) {
  if (args.size() != 2) return Error("takes TAG,TAG,TAG,TAG OCCASION,OCCASION");
  auto tags = id_list(args[0], "TAG");
  if (!tags.ok()) return tags.error();
  auto occasions = id_list(args[1], "OCCASION");
  if (!occasions.ok()) return occasions.error();
  return on_run(c, done, [done, tags = *tags, occasions = *occasions](Manager& m, int32_t sub) {
    return m.declare(sub, tags, occasions, change_done(done));
  });
}

Status ask_claim(common::FeatureContext& c, const std::vector<std::string>& args, common::AskDone done) {
  if (args.size() != 1) return Error("takes SCORE");
  auto score = number(args[0], "SCORE");
  if (!score.ok()) return score.error();
  return on_run(c, done, [done, score = *score](Manager& m, int32_t sub) {
    return m.claim(sub, score, [done](const service::Answer<service::PrizeChange>& a) {
      common::AskOutcome o;
      if (!common::refused(a, o)) o.fields.emplace_back("granted", common::items_word(a.value().granted));
      done(o);
    });
  });
}

}  // namespace

// The factory gives the context a reference for lookups and returns the owning pointer. Although
// it is a shared_ptr<void>, it still runs the manager's destructor, which ends the notice
// subscription. The verbs find the manager through the context when they are called, so they can
// be registered before it exists.
void register_fashion_making_client(common::FeatureRegistry& registry) {
  registry.part<common::ClientParts>().add([](common::FeatureContext& c) -> std::shared_ptr<void> {
    auto m = std::make_shared<FashionMakingManager>(c);
    c.provide<FashionMakingManager>(*m);
    return m;
  });
  auto& verbs = registry.part<common::AskVerbs>();
  verbs.add("making_state", "", &ask_state);
  verbs.add("making_make", "SLOT TIER", &ask_make);
  verbs.add("making_choose", "SLOT TIER", &ask_choose);
  verbs.add("making_declare", "TAG,TAG,TAG,TAG OCCASION,OCCASION", &ask_declare);
  verbs.add("making_claim", "SCORE", &ask_claim);
}

}  // namespace court::modules::fashion_making
