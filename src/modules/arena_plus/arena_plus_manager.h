// ArenaPlusManager: the client's side of the tiered arena. It sends the tiered
// requests with the player's login and keeps what the service reports.
#pragma once

#include <map>
#include <optional>

#include "base/result.h"
#include "common/feature_registry.h"
#include "service/game_service.h"

namespace court::modules::arena_plus {

struct ArenaPlusAnswers {
  std::optional<service::TierState> state;
  std::optional<service::TierResult> last_result;
  std::map<int, service::TierRanking> rankings;  // by tier
};

class ArenaPlusManager {
 public:
  explicit ArenaPlusManager(common::FeatureContext& context) : context_(context) {}

  const ArenaPlusAnswers& data() const { return data_; }

  // Without a role in a zone each is an error and nothing is sent.
  Status refresh(service::Callback<service::TierState> done);
  Status challenge(service::Callback<service::TierResult> done);
  Status ranking(int tier, int limit, service::Callback<service::TierRanking> done);

 private:
  common::FeatureContext& context_;
  ArenaPlusAnswers data_;
};

// The manager and the `ask` verbs tier_state, tier_challenge, tier_ranking.
void register_arena_plus_manager(common::FeatureRegistry& registry);

}  // namespace court::modules::arena_plus
