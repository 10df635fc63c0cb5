// The encounter's requests, the dialogue between a start and its answer, and the
// `ask` verbs that drive them from a script.
#include "modules/adventure/adventure_manager.h"

#include <climits>

#include "component/story/story_view.h"
#include "common/zone_session.h"
#include "modules/adventure/adventure_cfg.h"

namespace court::modules::adventure {

namespace story = component::story;

namespace {

// Shared by the state and start outcomes, so an open adventure reads the same in both.
void add_open(common::AskOutcome& o, const service::OpenAdventure& a) {
  o.fields.emplace_back("event", std::to_string(a.eid));
  o.fields.emplace_back("npc", std::to_string(a.npc));
  o.fields.emplace_back("talk", std::to_string(a.talk_id));
  o.fields.emplace_back("questions", std::to_string(a.questions));
}

}  // namespace

AdventureManager::AdventureManager(common::FeatureContext& context) : context_(context) {}

const AdventureData* AdventureManager::data() {
  if (!data_tried_) {
    // Set before the load, so tables that fail to read are tried once and `data()` stays null for
    // the life of this manager.
    data_tried_ = true;
    if (auto d = AdventureData::load(context_.data()); d.ok()) data_ = std::move(d).value();
  }
  return data_ ? &*data_ : nullptr;
}

// The returned status tells only whether the request went out; a refusal by the service arrives
// through `done`. This holds for `start` and `answer` too.
Status AdventureManager::refresh(service::Callback<service::AdventureState> done) {
  auto s = common::zone_session<service::GameService>(context_);
  if (!s.ok()) return s.error();
  context_.find<service::GameService>()->adventure_state(
      {s->token, s->zone_id}, [this, done = std::move(done)](const service::Answer<service::AdventureState>& a) {
        // A refusal leaves the last good state in place. The state is stored before `done` runs,
        // so a caller that looks at `state()` from there sees the new one.
        if (a.ok()) state_ = a.value();
        if (done) done(a);
      });
  return {};
}

Status AdventureManager::start(int32_t npc, service::Callback<service::AdventureStarted> done) {
  auto s = common::zone_session<service::GameService>(context_);
  if (!s.ok()) return s.error();
  context_.find<service::GameService>()->adventure_start(
      {s->token, s->zone_id, npc}, [this, done = std::move(done)](const service::Answer<service::AdventureStarted>& a) {
        if (a.ok()) {
          // A start may be answered before any refresh. The state then begins from defaults, and
          // only `left` and `open` come from this answer; the other fields wait for a refresh.
          service::AdventureState st = state_.value_or(service::AdventureState{});
          st.left = a.value().left;
          st.open = a.value().adventure;
          state_ = st;
        }
        // `done` runs before `play`, because an event without dialogue sends its answer from
        // inside `play`; the caller thus hears of the start before that answer is sent.
        if (done) done(a);
        if (a.ok()) play(a.value().adventure);
      });
  return {};
}

Status AdventureManager::answer(std::vector<int> picks, service::Callback<service::AdventureResult> done) {
  auto s = common::zone_session<service::GameService>(context_);
  if (!s.ok()) return s.error();
  context_.find<service::GameService>()->adventure_answer(
      {s->token, s->zone_id, std::move(picks)},
      [this, done = std::move(done)](const service::Answer<service::AdventureResult>& a) {
        // Without a kept state there is nothing to update, and the result reaches only `done`. On
        // a refusal the adventure stays open in the kept state.
        if (a.ok() && state_) {
          state_->left = a.value().left;
          state_->open.reset();
        }
        if (done) done(a);
      });
  return {};
}

void AdventureManager::play(const service::OpenAdventure& adventure) {
  story::DialoguePlayer* player = context_.find<story::DialoguePlayer>();
  // Shared by the event without dialogue and the closing dialogue. If the request cannot be sent,
  // no service answer will come, so a service_fault is passed to `answered` and `on_result` still
  // hears an outcome.
  auto send = [this](std::vector<int> picks) {
    Status st = answer(std::move(picks), [this](const service::Answer<service::AdventureResult>& a) { answered(a); });
    if (!st.ok()) answered(service::Reason::service_fault);
  };
  // A talk id of 0 means no dialogue. This is tested before the player is looked at, so such an
  // event is answered even where there is no screen.
  if (adventure.talk_id == 0) {
    send({});
    return;
  }
  // No screen to play on: the adventure stays open. A start answered while its
  // dialogue plays leaves the dialogue playing.
  if (!player || !player->play || playing_) return;
  story::StoryCallbacks callbacks;
  callbacks.closed = [this, send](const story::StoryOutcome& outcome) {
    // Cleared before the picks are sent, so that a start made in response to the result can play
    // its own dialogue instead of being turned away by the flag.
    playing_ = false;
    send(outcome.picks);
  };
  // Set before the call: if the player closed the dialogue from within `play`, setting it
  // afterwards would leave the flag stuck and block later dialogues.
  playing_ = true;
  if (Status st = player->play(std::string(AdventureTalkSource::kName), adventure.talk_id, std::move(callbacks));
      !st.ok()) {
    // The dialogue did not start, so the flag is taken back and no picks are sent; the adventure
    // stays open, and the error goes to the player's note if it has one.
    playing_ = false;
    if (player->note) player->note(st.error().format());
  }
}

// Only answers sent by `play` come through here. A direct call of `answer`, as the `ask` verb
// makes, reports to its own callback and not to `on_result`.
void AdventureManager::answered(const service::Answer<service::AdventureResult>& a) {
  if (story::DialoguePlayer* player = context_.find<story::DialoguePlayer>(); player && player->note) {
    player->note("ask adventure_answer: " + result_outcome(a).text());
  }
  if (on_result_) on_result_(a);
}

// A refusal gives its reason and no fields, as in the two outcomes below. Otherwise left and limit
// come first, then the open adventure's fields or "open none".
common::AskOutcome state_outcome(const service::Answer<service::AdventureState>& a) {
  common::AskOutcome o;
  if (!a.ok()) {
    o.refused = std::string(service::reason_name(a.reason()));
    return o;
  }
  o.fields.emplace_back("left", std::to_string(a.value().left));
  o.fields.emplace_back("limit", std::to_string(a.value().limit));
  if (a.value().open) add_open(o, *a.value().open);
  else o.fields.emplace_back("open", "none");
  return o;
}

common::AskOutcome started_outcome(const service::Answer<service::AdventureStarted>& a) {
  common::AskOutcome o;
  if (!a.ok()) {
    o.refused = std::string(service::reason_name(a.reason()));
    return o;
  }
  add_open(o, a.value().adventure);
  o.fields.emplace_back("left", std::to_string(a.value().left));
  // Written only when true, so a script sees no "resumed" field for a fresh adventure.
  if (a.value().resumed) o.fields.emplace_back("resumed", "1");
  return o;
}

common::AskOutcome result_outcome(const service::Answer<service::AdventureResult>& a) {
  common::AskOutcome o;
  if (!a.ok()) {
    o.refused = std::string(service::reason_name(a.reason()));
    return o;
  }
  const service::AdventureResult& r = a.value();
  o.fields.emplace_back("event", std::to_string(r.eid));
  o.fields.emplace_back("matched", r.matched ? "1" : "0");
  // One field per item under the same name, such as "granted" with "11032x4"; a reader must expect
  // the name to repeat or to be missing.
  for (const auto& g : r.granted) o.fields.emplace_back("granted", std::to_string(g.item_id) + "x" + std::to_string(g.count));
  o.fields.emplace_back("left", std::to_string(r.left));
  return o;
}

Result<std::vector<int>> read_picks_word(const std::string& word) {
  std::vector<int> picks;
  if (word.empty()) return picks;
  size_t i = 0;
  while (true) {
    // A pick sits at each even index with a comma or the end after it. "2,1,3" is read at 0, 2 and
    // 4; "21" fails for want of a comma, and "2," fails when `i` reaches the end. The length test
    // comes first to guard the indexing.
    if (i >= word.size() || word[i] < '1' || word[i] > '3' || (i + 1 < word.size() && word[i + 1] != ',')) {
      return Error("picks are choices 1 to 3 joined by commas, not '" + word + "'");
    }
    picks.push_back(word[i] - '0');
    if (i + 1 >= word.size()) break;
    i += 2;
  }
  return picks;
}

namespace {

AdventureManager* manager_of(common::FeatureContext& context) { return context.find<AdventureManager>(); }

// Wrong words or a missing manager return an error at once and `done` is not called; it runs only
// when the service answers. The other two verbs do the same.
Status ask_state(common::FeatureContext& context, const std::vector<std::string>& args, common::AskDone done) {
  if (!args.empty()) return Error("adventure_state takes no words");
  AdventureManager* m = manager_of(context);
  if (!m) return Error("no adventure manager");
  return m->refresh([done = std::move(done)](const service::Answer<service::AdventureState>& a) { done(state_outcome(a)); });
}

Status ask_start(common::FeatureContext& context, const std::vector<std::string>& args, common::AskDone done) {
  if (args.size() != 1) return Error("adventure_start takes one NPC id");
  // The upper bound keeps the cast to int32_t below from losing digits.
  auto npc = common::read_number_word(args[0], "an NPC id", 0, INT32_MAX);
  if (!npc.ok()) return npc.error();
  AdventureManager* m = manager_of(context);
  if (!m) return Error("no adventure manager");
  return m->start(static_cast<int32_t>(*npc), [done = std::move(done)](const service::Answer<service::AdventureStarted>& a) {
    done(started_outcome(a));
  });
}

Status ask_answer(common::FeatureContext& context, const std::vector<std::string>& args, common::AskDone done) {
  if (args.size() > 1) return Error("adventure_answer takes one word of picks (2,1,3) or none");
  // No word reads as the empty word, so the answer carries no picks, as when a dialogue is skipped
  // before its first choice. The number of picks is not compared with the questions here.
  auto picks = read_picks_word(args.empty() ? std::string() : args[0]);
  if (!picks.ok()) return picks.error();
  AdventureManager* m = manager_of(context);
  if (!m) return Error("no adventure manager");
  return m->answer(std::move(*picks), [done = std::move(done)](const service::Answer<service::AdventureResult>& a) {
    done(result_outcome(a));
  });
}

}  // namespace

void register_adventure_ask_verbs(common::AskVerbs& verbs) {
  verbs.add("adventure_state", "", ask_state);
  verbs.add("adventure_start", "NPC", ask_start);
  verbs.add("adventure_answer", "[PICK,...]", ask_answer);
}

}  // namespace court::modules::adventure
