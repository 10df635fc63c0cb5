// The arenas' manager and its `ask` verbs.
#include "modules/arena/arena_manager.h"

#include <memory>
#include <string>
#include <utility>

#include "common/ask_answer.h"
#include "common/ask_verbs.h"
#include "common/zone_session.h"
#include "modules/arena/arena_cfg.h"

namespace court::modules::arena {

// Sends one player's arena requests to GameService, keeps the latest answers per ladder, and
// offers the same requests as text verbs. Each manager method takes the zone session first and
// puts its token and zone id into the request; the answer returns through a callback that writes
// data_[ladder] and then calls the caller's done. An ask verb parses its words, finds the manager
// in the context, calls one method and turns the answer into named fields. The verbs therefore
// depend on the factory at the end having provided the manager to that context.
Status ArenaManager::refresh(service::ArenaLadder ladder, service::Callback<service::ArenaState> done) {
  auto s = common::zone_session<service::GameService>(context_);
  if (!s.ok()) return s.error();
  // The callback captures this, so the manager must still exist when the answer arrives. done is
  // moved into it and may be empty, hence the test before the call.
  context_.find<service::GameService>()->arena_state(
      {s->token, s->zone_id, ladder}, [this, ladder, done = std::move(done)](const service::Answer<service::ArenaState>& a) {
        // A failed answer leaves the earlier state in place, so data() goes on showing the last
        // good one.
        if (a.ok()) data_[ladder].state = a.value();
        if (done) done(a);
      });
  return {};
}

// The answer carries the ladder's state beside the list, and both are stored together so that the
// kept rank and the kept opponents come from the same moment.
Status ArenaManager::opponents(service::ArenaLadder ladder, service::Callback<service::ArenaOpponents> done) {
  auto s = common::zone_session<service::GameService>(context_);
  if (!s.ok()) return s.error();
  context_.find<service::GameService>()->arena_opponents(
      {s->token, s->zone_id, ladder},
      [this, ladder, done = std::move(done)](const service::Answer<service::ArenaOpponents>& a) {
        if (a.ok()) {
          data_[ladder].opponents = a.value();
          data_[ladder].state = a.value().state;
        }
        if (done) done(a);
      });
  return {};
}

// Once a challenge is answered, won or lost, data().opponents is empty until opponents() is called
// again. The kept ranking is not touched here.
Status ArenaManager::challenge(service::ArenaLadder ladder, int64_t opponent_role_id,
                               service::Callback<service::ArenaResult> done) {
  auto s = common::zone_session<service::GameService>(context_);
  if (!s.ok()) return s.error();
  context_.find<service::GameService>()->arena_challenge(
      {s->token, s->zone_id, ladder, opponent_role_id},
      [this, ladder, done = std::move(done)](const service::Answer<service::ArenaResult>& a) {
        if (a.ok()) {
          data_[ladder].last_result = a.value();
          data_[ladder].state = a.value().state;
          // The places above moved (or may have): the kept list is stale.
          data_[ladder].opponents.reset();
        }
        if (done) done(a);
      });
  return {};
}

// Only the state is kept from a purchase; the price paid reaches done and nothing else.
Status ArenaManager::buy(service::ArenaLadder ladder, service::Callback<service::ArenaBought> done) {
  auto s = common::zone_session<service::GameService>(context_);
  if (!s.ok()) return s.error();
  context_.find<service::GameService>()->arena_buy(
      {s->token, s->zone_id, ladder}, [this, ladder, done = std::move(done)](const service::Answer<service::ArenaBought>& a) {
        if (a.ok()) data_[ladder].state = a.value().state;
        if (done) done(a);
      });
  return {};
}

// limit goes into the request as given; ask_ranking is where a typed value is bounded. Each good
// answer replaces the kept ranking whole, so a shorter request after a longer one leaves the
// shorter list.
Status ArenaManager::ranking(service::ArenaLadder ladder, int limit, service::Callback<service::ArenaRanking> done) {
  auto s = common::zone_session<service::GameService>(context_);
  if (!s.ok()) return s.error();
  context_.find<service::GameService>()->arena_ranking(
      {s->token, s->zone_id, ladder, limit},
      [this, ladder, done = std::move(done)](const service::Answer<service::ArenaRanking>& a) {
        if (a.ok()) data_[ladder].ranking = a.value();
        if (done) done(a);
      });
  return {};
}

// ---- ask verbs ------------------------------------------------------------------------

namespace {

using common::items_word;
using common::refused;

// Shared by ask_state and ask_buy, so both show a ladder under the same field names. It appends,
// so fields the caller pushed earlier stay in front. Rank 12 among 300 entrants is written
// "12/300".
void state_fields(const service::ArenaState& s, common::AskOutcome& o) {
  o.fields.push_back({"rank", std::to_string(s.rank) + "/" + std::to_string(s.entrants)});
  o.fields.push_back({"points", std::to_string(s.points)});
  o.fields.push_back({"free", std::to_string(s.free_left)});
  o.fields.push_back({"bought", std::to_string(s.bought_left)});
  o.fields.push_back({"bought_today", std::to_string(s.bought_today)});
  o.fields.push_back({"next_cost", items_word(s.next_cost)});
  o.fields.push_back({"ready_at", std::to_string(s.buy_ready_at)});
}

// `most` counts the ladder word itself: 1 for a verb that takes nothing else, 2 for one with a
// further word. Only the upper limit is tested, so a verb whose second word is required must check
// for it separately.
Result<service::ArenaLadder> ladder_word(const std::vector<std::string>& args, size_t most) {
  if (args.empty() || args.size() > most) return Error("takes zone or cross first");
  if (args[0] == "zone") return service::ArenaLadder::zone;
  if (args[0] == "cross") return service::ArenaLadder::cross;
  return Error("the ladder is zone or cross, not " + args[0]);
}

// Turns a missing manager into an error, so the verbs can dereference the pointer once ok() holds.
// The pointer is borrowed from the context.
Result<ArenaManager*> manager_of(common::FeatureContext& c) {
  ArenaManager* m = c.find<ArenaManager>();
  if (!m) return Error("no arena manager");
  return m;
}

// A verb reports in one of two ways. A fault found before sending is the returned Status, and done
// is not called; after sending, the callback passes the outcome to done, whether the answer was
// refused or not.
Status ask_state(common::FeatureContext& c, const std::vector<std::string>& args, common::AskDone done) {
  auto ladder = ladder_word(args, 1);
  if (!ladder.ok()) return ladder.error();
  auto m = manager_of(c);
  if (!m.ok()) return m.error();
  return (*m)->refresh(*ladder, [done](const service::Answer<service::ArenaState>& a) {
    common::AskOutcome o;
    if (!refused(a, o)) state_fields(a.value(), o);
    done(o);
  });
}

Status ask_opponents(common::FeatureContext& c, const std::vector<std::string>& args, common::AskDone done) {
  auto ladder = ladder_word(args, 1);
  if (!ladder.ok()) return ladder.error();
  auto m = manager_of(c);
  if (!m.ok()) return m.error();
  return (*m)->opponents(*ladder, [done](const service::Answer<service::ArenaOpponents>& a) {
    common::AskOutcome o;
    if (!refused(a, o)) {
      o.fields.push_back({"rank", std::to_string(a.value().state.rank)});
      std::string list;
      for (const auto& e : a.value().opponents) {
        // Each entry reads rank:role id:power, joined by commas, as in "7:1001:5300,8:1002:5100".
        list += (list.empty() ? "" : ",") + std::to_string(e.rank) + ":" + std::to_string(e.role_id) + ":" +
                std::to_string(e.power);
      }
      o.fields.push_back({"opponents", list.empty() ? "none" : list});
    }
    done(o);
  });
}

Status ask_challenge(common::FeatureContext& c, const std::vector<std::string>& args, common::AskDone done) {
  auto ladder = ladder_word(args, 2);
  if (!ladder.ok()) return ladder.error();
  // ladder_word also accepts the ladder alone, so this test must come before args[1] is read.
  if (args.size() != 2) return Error("takes zone or cross and the role challenged");
  auto role = common::read_number_word(args[1], "role id", 1, INT64_MAX);
  if (!role.ok()) return role.error();
  auto m = manager_of(c);
  if (!m.ok()) return m.error();
  return (*m)->challenge(*ladder, *role, [done](const service::Answer<service::ArenaResult>& a) {
    common::AskOutcome o;
    if (!refused(a, o)) {
      const service::ArenaResult& r = a.value();
      o.fields.push_back({"stars", std::to_string(r.stars)});
      o.fields.push_back({"result", r.won ? "won" : "lost"});
      o.fields.push_back({"power", std::to_string(r.power) + "/" + std::to_string(r.opponent_power)});
      // rank_before is the place before the fight and state.rank the one after it: a climb from 12
      // to 9 shows "12->9", and an unchanged place shows the same number twice.
      o.fields.push_back({"rank", std::to_string(r.rank_before) + "->" + std::to_string(r.state.rank)});
      o.fields.push_back({"spent", r.used_free ? "free" : "bought"});
      o.fields.push_back({"free", std::to_string(r.state.free_left)});
      o.fields.push_back({"bought", std::to_string(r.state.bought_left)});
    }
    done(o);
  });
}

Status ask_buy(common::FeatureContext& c, const std::vector<std::string>& args, common::AskDone done) {
  auto ladder = ladder_word(args, 1);
  if (!ladder.ok()) return ladder.error();
  auto m = manager_of(c);
  if (!m.ok()) return m.error();
  return (*m)->buy(*ladder, [done](const service::Answer<service::ArenaBought>& a) {
    common::AskOutcome o;
    if (!refused(a, o)) {
      o.fields.push_back({"paid", items_word(a.value().paid)});
      state_fields(a.value().state, o);
    }
    done(o);
  });
}

Status ask_ranking(common::FeatureContext& c, const std::vector<std::string>& args, common::AskDone done) {
  auto ladder = ladder_word(args, 2);
  if (!ladder.ok()) return ladder.error();
  int limit = 10;
  if (args.size() == 2) {
    // The bound of 500 also means the cast to int below cannot lose digits. Without a second word
    // the limit stays 10.
    auto n = common::read_number_word(args[1], "places shown", 1, kArenaListedRanks);
    if (!n.ok()) return n.error();
    limit = static_cast<int>(*n);
  }
  auto m = manager_of(c);
  if (!m.ok()) return m.error();
  return (*m)->ranking(*ladder, limit, [done](const service::Answer<service::ArenaRanking>& a) {
    common::AskOutcome o;
    if (!refused(a, o)) {
      // The player's own rank is a field apart from the entries, so it is shown even when it lies
      // below the places asked for.
      o.fields.push_back({"own", std::to_string(a.value().own_rank) + "/" + std::to_string(a.value().entrants)});
      std::string list;
      for (const auto& e : a.value().entries) {
        list += (list.empty() ? "" : ",") + std::to_string(e.rank) + ":" + std::to_string(e.role_id) + ":" + std::to_string(e.power);
      }
      o.fields.push_back({"top", list.empty() ? "none" : list});
    }
    done(o);
  });
}

}  // namespace

void register_arena_manager(common::FeatureRegistry& registry) {
  // The returned pointer carries ownership out of the factory; as a shared_ptr<void> made from a
  // shared_ptr<ArenaManager> it still destroys the manager correctly. provide() is given only a
  // reference, and that is what manager_of finds later.
  registry.part<common::ClientParts>().add([](common::FeatureContext& context) -> std::shared_ptr<void> {
    auto manager = std::make_shared<ArenaManager>(context);
    context.provide<ArenaManager>(*manager);
    return manager;
  });
  auto& verbs = registry.part<common::AskVerbs>();
  verbs.add("arena_state", "zone|cross", &ask_state);
  verbs.add("arena_opponents", "zone|cross", &ask_opponents);
  verbs.add("arena_challenge", "zone|cross ROLE_ID", &ask_challenge);
  verbs.add("arena_buy", "zone|cross", &ask_buy);
  verbs.add("arena_ranking", "zone|cross [PLACES]", &ask_ranking);
}

}  // namespace court::modules::arena
