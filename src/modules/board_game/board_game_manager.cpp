// The board climb's manager and its `ask` verbs.
#include "modules/board_game/board_game_manager.h"

#include <memory>
#include <string>
#include <utility>

#include "common/ask_answer.h"
#include "common/ask_verbs.h"
#include "common/zone_session.h"

namespace court::modules::board_game {

// Without a zone session the error is returned at once and `done` is never called. A successful
// status says only that the request was made; its outcome comes through `done`. The other requests
// below follow the same rule. The reply handler keeps `this`, so the manager must live until the
// answer arrives.
Status BoardGameManager::refresh(service::Callback<service::BoardState> done) {
  auto s = common::zone_session<service::GameService>(context_);
  if (!s.ok()) return s.error();
  context_.find<service::GameService>()->board_state(
      {s->token, s->zone_id}, [this, done = std::move(done)](const service::Answer<service::BoardState>& a) {
        // The state is stored before `done` runs, so the callback already sees the new one in the
        // manager. A failed answer leaves the old state in place but is still passed on.
        if (a.ok()) data_.state = a.value();
        if (done) done(a);
      });
  return {};
}

// The answer carries the board's new state, so a fight updates it without a further refresh.
// `last_fight` and `state` are set together and stay from the earlier answer when the call fails.
Status BoardGameManager::fight(service::Callback<service::BoardFightResult> done) {
  auto s = common::zone_session<service::GameService>(context_);
  if (!s.ok()) return s.error();
  context_.find<service::GameService>()->board_fight(
      {s->token, s->zone_id}, [this, done = std::move(done)](const service::Answer<service::BoardFightResult>& a) {
        if (a.ok()) {
          data_.last_fight = a.value();
          data_.state = a.value().state;
        }
        if (done) done(a);
      });
  return {};
}

// Only the new state is kept from the answer. Which buff was taken and who was revived reach the
// caller through `done` alone.
Status BoardGameManager::take_buff(int32_t buff_id, service::Callback<service::BoardBuffTaken> done) {
  auto s = common::zone_session<service::GameService>(context_);
  if (!s.ok()) return s.error();
  context_.find<service::GameService>()->board_take_buff(
      {s->token, s->zone_id, buff_id},
      [this, done = std::move(done)](const service::Answer<service::BoardBuffTaken>& a) {
        if (a.ok()) data_.state = a.value().state;
        if (done) done(a);
      });
  return {};
}

// Fills the ranking only; the board state is left as it was.
Status BoardGameManager::ranking(service::Callback<service::BoardRanking> done) {
  auto s = common::zone_session<service::GameService>(context_);
  if (!s.ok()) return s.error();
  context_.find<service::GameService>()->board_ranking(
      {s->token, s->zone_id}, [this, done = std::move(done)](const service::Answer<service::BoardRanking>& a) {
        if (a.ok()) data_.ranking = a.value();
        if (done) done(a);
      });
  return {};
}

// ---- ask verbs ------------------------------------------------------------------------

namespace {

using common::items_word;
using common::refused;

// Shared by the state, fight and buff verbs, so all three print the board under the same field
// names and in the same order.
void state_fields(const service::BoardState& s, common::AskOutcome& o) {
  // An open stage of 0 is written as "end".
  o.fields.push_back({"stage", s.open_stage ? std::to_string(s.open_stage) : "end"});
  o.fields.push_back({"best", std::to_string(s.best_stage)});
  o.fields.push_back({"clears", std::to_string(s.clears_today)});
  o.fields.push_back({"rewards", std::to_string(s.rewards_today) + "/" + std::to_string(s.reward_cap)});
  std::string hp;
  // Hit points are joined by commas in the order of the heroes, as in "120,0,85". With no heroes
  // the field stays empty, unlike the two lists below, which then say "none".
  for (const auto& h : s.heroes) hp += (hp.empty() ? "" : ",") + std::to_string(h.hp);
  o.fields.push_back({"hp", hp});
  std::string raises;
  for (const auto& r : s.raises) {
    // Each raise is written as attribute and value, so attribute 2 raised by 15 gives "2:15".
    raises += (raises.empty() ? "" : ",") + std::to_string(r.attr) + ":" + std::to_string(r.value);
  }
  o.fields.push_back({"raises", raises.empty() ? "none" : raises});
  std::string offered;
  for (int32_t b : s.offered) offered += (offered.empty() ? "" : ",") + std::to_string(b);
  o.fields.push_back({"offered", offered.empty() ? "none" : offered});
  o.fields.push_back({"power", std::to_string(s.power)});
}

// Turns a missing manager into an error, so the verbs can use the pointer without testing it for
// null.
Result<BoardGameManager*> manager_of(common::FeatureContext& c) {
  BoardGameManager* m = c.find<BoardGameManager>();
  if (!m) return Error("no board game manager");
  return m;
}

// There are two ways out, as in the other verbs. Wrong words, a missing manager or a missing
// session come back as the returned error and `done` is not called; after that the outcome is
// given through `done`, refused or not.
Status ask_state(common::FeatureContext& c, const std::vector<std::string>& args, common::AskDone done) {
  if (!args.empty()) return Error("takes no words");
  auto m = manager_of(c);
  if (!m.ok()) return m.error();
  return (*m)->refresh([done](const service::Answer<service::BoardState>& a) {
    common::AskOutcome o;
    if (!refused(a, o)) {
      state_fields(a.value(), o);
      // The scope is printed by this verb only, which is why it isn't part of state_fields.
      o.fields.push_back({"scope", std::to_string(a.value().fight_scope)});
    }
    done(o);
  });
}

Status ask_fight(common::FeatureContext& c, const std::vector<std::string>& args, common::AskDone done) {
  if (!args.empty()) return Error("takes no words");
  auto m = manager_of(c);
  if (!m.ok()) return m.error();
  return (*m)->fight([done](const service::Answer<service::BoardFightResult>& a) {
    common::AskOutcome o;
    if (!refused(a, o)) {
      const service::BoardFightResult& r = a.value();
      o.fields.push_back({"fought", std::to_string(r.stage)});
      o.fields.push_back({"stars", std::to_string(r.stars)});
      o.fields.push_back({"result", r.won ? "won" : "lost"});
      o.fields.push_back({"strength", std::to_string(r.strength)});
      o.fields.push_back({"hp_cost", std::to_string(r.hp_cost)});
      o.fields.push_back({"first", items_word(r.first_reward)});
      o.fields.push_back({"daily", items_word(r.daily_reward)});
      // Comes last, so the fight's own fields stand before the board as it is after the fight.
      state_fields(r.state, o);
    }
    done(o);
  });
}

Status ask_take_buff(common::FeatureContext& c, const std::vector<std::string>& args, common::AskDone done) {
  if (args.size() != 1) return Error("takes a buff id");
  // The bounds 1 and INT32_MAX make the cast to int32_t further down lossless.
  auto id = common::read_number_word(args[0], "buff id", 1, INT32_MAX);
  if (!id.ok()) return id.error();
  auto m = manager_of(c);
  if (!m.ok()) return m.error();
  return (*m)->take_buff(static_cast<int32_t>(*id), [done](const service::Answer<service::BoardBuffTaken>& a) {
    common::AskOutcome o;
    if (!refused(a, o)) {
      o.fields.push_back({"buff", std::to_string(a.value().buff_id)});
      // A 0 here means that no hero was revived and is written as "none".
      o.fields.push_back({"revived", a.value().revived ? std::to_string(a.value().revived) : "none"});
      state_fields(a.value().state, o);
    }
    done(o);
  });
}

Status ask_ranking(common::FeatureContext& c, const std::vector<std::string>& args, common::AskDone done) {
  if (!args.empty()) return Error("takes no words");
  auto m = manager_of(c);
  if (!m.ok()) return m.error();
  return (*m)->ranking([done](const service::Answer<service::BoardRanking>& a) {
    common::AskOutcome o;
    if (!refused(a, o)) {
      o.fields.push_back({"own", std::to_string(a.value().own_rank)});
      std::string list;
      // Entries keep the order of the answer, each as rank, role id and best stage:
      // "1:5001:320,2:5002:318".
      for (const auto& e : a.value().entries) {
        list += (list.empty() ? "" : ",") + std::to_string(e.rank) + ":" + std::to_string(e.role_id) + ":" + std::to_string(e.best_stage);
      }
      o.fields.push_back({"top", list.empty() ? "none" : list});
    }
    done(o);
  });
}

}  // namespace

void register_board_game_manager(common::FeatureRegistry& registry) {
  // The manager is made once per context, when the factory runs. The context is given a reference
  // and the returned pointer holds the ownership, so the manager can be found only as long as that
  // pointer is kept.
  registry.part<common::ClientParts>().add([](common::FeatureContext& context) -> std::shared_ptr<void> {
    auto manager = std::make_shared<BoardGameManager>(context);
    context.provide<BoardGameManager>(*manager);
    return manager;
  });
  // The verbs look up the manager when they are asked and not here, so registering them needs no
  // context.
  auto& verbs = registry.part<common::AskVerbs>();
  verbs.add("board_state", "", &ask_state);
  verbs.add("board_fight", "", &ask_fight);
  verbs.add("board_take_buff", "BUFF_ID", &ask_take_buff);
  verbs.add("board_ranking", "", &ask_ranking);
}

}  // namespace court::modules::board_game
