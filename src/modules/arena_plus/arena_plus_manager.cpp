// The tiered arena's manager and its `ask` verbs.
#include "modules/arena_plus/arena_plus_manager.h"

#include <memory>
#include <string>
#include <utility>

#include "common/ask_answer.h"
#include "common/ask_verbs.h"
#include "common/zone_session.h"
#include "modules/arena_plus/arena_plus_cfg.h"

namespace court::modules::arena_plus {

// Sends the tiered arena's requests to the game service and offers them as text commands. A
// request starts from a zone session, which supplies the token and zone id; without one the error
// is returned at once and `done` is not called. A good answer is stored in `data_` before `done`
// runs, so a callback that reads data() sees the new values, while a failed answer leaves the
// earlier ones standing. The `ask` verbs check their words, find the manager through the context
// and turn the answer into named fields.
Status ArenaPlusManager::refresh(service::Callback<service::TierState> done) {
  auto s = common::zone_session<service::GameService>(context_);
  if (!s.ok()) return s.error();
  context_.find<service::GameService>()->tier_state(
      {s->token, s->zone_id}, [this, done = std::move(done)](const service::Answer<service::TierState>& a) {
        if (a.ok()) data_.state = a.value();
        if (done) done(a);
      });
  // Success here means only that the request was handed over; whether the service accepted it is
  // known in the callback.
  return {};
}

// One answer updates two things: the fight's result, and the standing carried inside it, which
// replaces the one refresh() stored. A caller needs no refresh() after a fight to see the new
// score and challenge count.
Status ArenaPlusManager::challenge(service::Callback<service::TierResult> done) {
  auto s = common::zone_session<service::GameService>(context_);
  if (!s.ok()) return s.error();
  context_.find<service::GameService>()->tier_challenge(
      {s->token, s->zone_id}, [this, done = std::move(done)](const service::Answer<service::TierResult>& a) {
        if (a.ok()) {
          data_.last_result = a.value();
          data_.state = a.value().state;
        }
        if (done) done(a);
      });
  return {};
}

// Rankings are kept by tier, so asking for one tier leaves the others as they were. The limit is
// not part of the key: asking tier 2 for 10 places after asking it for 50 replaces the earlier
// list.
Status ArenaPlusManager::ranking(int tier, int limit, service::Callback<service::TierRanking> done) {
  auto s = common::zone_session<service::GameService>(context_);
  if (!s.ok()) return s.error();
  context_.find<service::GameService>()->tier_ranking(
      {s->token, s->zone_id, tier, limit},
      [this, tier, done = std::move(done)](const service::Answer<service::TierRanking>& a) {
        // The key is the tier asked for, not the tier named inside the answer.
        if (a.ok()) data_.rankings[tier] = a.value();
        if (done) done(a);
      });
  return {};
}

// ---- ask verbs ------------------------------------------------------------------------

namespace {

using common::refused;

void state_fields(const service::TierState& s, common::AskOutcome& o) {
  o.fields.push_back({"score", std::to_string(s.score)});
  o.fields.push_back({"grade", std::to_string(s.grade)});
  o.fields.push_back({"tier", std::to_string(s.tier)});
  o.fields.push_back({"rank", std::to_string(s.rank)});
  // Used and total share one field: 3 used of 5 reads 3/5.
  o.fields.push_back({"challenges", std::to_string(s.challenges_used) + "/" + std::to_string(s.challenges)});
}

// Turns a missing manager into an error, so a verb run in a context that has none answers with a
// message instead of following a null pointer.
Result<ArenaPlusManager*> manager_of(common::FeatureContext& c) {
  ArenaPlusManager* m = c.find<ArenaPlusManager>();
  if (!m) return Error("no tiered arena manager");
  return m;
}

Status ask_state(common::FeatureContext& c, const std::vector<std::string>& args, common::AskDone done) {
  if (!args.empty()) return Error("takes no words");
  auto m = manager_of(c);
  if (!m.ok()) return m.error();
  return (*m)->refresh([done](const service::Answer<service::TierState>& a) {
    common::AskOutcome o;
    // a.value() may be read only for an answer that was not refused. The outcome goes to `done` in
    // both cases, so a refusal also reaches the asker.
    if (!refused(a, o)) state_fields(a.value(), o);
    done(o);
  });
}

Status ask_challenge(common::FeatureContext& c, const std::vector<std::string>& args, common::AskDone done) {
  if (!args.empty()) return Error("takes no words");
  auto m = manager_of(c);
  if (!m.ok()) return m.error();
  return (*m)->challenge([done](const service::Answer<service::TierResult>& a) {
    common::AskOutcome o;
    if (!refused(a, o)) {
      const service::TierResult& r = a.value();
      o.fields.push_back({"opponent", std::to_string(r.opponent_role_id)});
      o.fields.push_back({"stars", std::to_string(r.stars)});
      o.fields.push_back({"result", r.won ? "won" : "lost"});
      // The score on both sides of the fight, such as 100->120. The later one comes from the state
      // in this answer, not from `data_`.
      o.fields.push_back({"score", std::to_string(r.score_before) + "->" + std::to_string(r.state.score)});
      o.fields.push_back({"grade", std::to_string(r.state.grade)});
      o.fields.push_back({"tier", std::to_string(r.state.tier)});
      o.fields.push_back({"challenges", std::to_string(r.state.challenges_used) + "/" + std::to_string(r.state.challenges)});
    }
    done(o);
  });
}

Status ask_ranking(common::FeatureContext& c, const std::vector<std::string>& args, common::AskDone done) {
  if (args.empty() || args.size() > 2) return Error("takes a tier (1-3) and optionally the places shown");
  // The words are checked before the manager is looked up, so a bad one is reported with nothing
  // sent. The upper bounds also keep the casts to int below from losing digits.
  auto tier = common::read_number_word(args[0], "tier", 1, kTierCount);
  if (!tier.ok()) return tier.error();
  int64_t limit = 10;
  if (args.size() == 2) {
    auto n = common::read_number_word(args[1], "places shown", 1, kTierListedRanks);
    if (!n.ok()) return n.error();
    limit = *n;
  }
  auto m = manager_of(c);
  if (!m.ok()) return m.error();
  return (*m)->ranking(static_cast<int>(*tier), static_cast<int>(limit),
                       [done](const service::Answer<service::TierRanking>& a) {
                         common::AskOutcome o;
                         if (!refused(a, o)) {
                           o.fields.push_back({"tier", std::to_string(a.value().tier)});
                           o.fields.push_back({"own", std::to_string(a.value().own_rank)});
                           std::string list;
                           for (const auto& e : a.value().entries) {
                             // An entry is rank:role:score, with a comma before every one but the
                             // first, as in 1:501:900,2:77:880.
                             list += (list.empty() ? "" : ",") + std::to_string(e.rank) + ":" + std::to_string(e.role_id) + ":" +
                                     std::to_string(e.score);
                           }
                           o.fields.push_back({"top", list.empty() ? "none" : list});
                         }
                         done(o);
                       });
}

}  // namespace

void register_arena_plus_manager(common::FeatureRegistry& registry) {
  registry.part<common::ClientParts>().add([](common::FeatureContext& context) -> std::shared_ptr<void> {
    auto manager = std::make_shared<ArenaPlusManager>(context);
    // The context hands out this same object to find(), which is how the verbs reach it. Ownership
    // goes to the caller through the returned pointer; a shared_ptr<void> made from a typed one
    // still runs the right destructor.
    context.provide<ArenaPlusManager>(*manager);
    return manager;
  });
  auto& verbs = registry.part<common::AskVerbs>();
  verbs.add("tier_state", "", &ask_state);
  verbs.add("tier_challenge", "", &ask_challenge);
  verbs.add("tier_ranking", "TIER [PLACES]", &ask_ranking);
}

}  // namespace court::modules::arena_plus
