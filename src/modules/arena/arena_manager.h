// ArenaManager: the client's side of the zone and cross-server arenas. It sends the
// arena requests with the player's login and keeps what the service reports, per
// ladder; the service decides every result.
#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include "base/result.h"
#include "common/feature_registry.h"
#include "service/game_service.h"

namespace court::modules::arena {

// What the service reported last on one ladder.
struct ArenaLadderData {
  std::optional<service::ArenaState> state;
  std::optional<service::ArenaOpponents> opponents;
  std::optional<service::ArenaResult> last_result;
  std::optional<service::ArenaRanking> ranking;
};

class ArenaManager {
 public:
  explicit ArenaManager(common::FeatureContext& context) : context_(context) {}

  const ArenaLadderData& data(service::ArenaLadder ladder) const { return data_[ladder]; }

  // Each request carries the player's login; without one in a zone it is an error
  // and nothing is sent. The answer updates the kept data, then reaches `done`.
  Status refresh(service::ArenaLadder ladder, service::Callback<service::ArenaState> done);
  Status opponents(service::ArenaLadder ladder, service::Callback<service::ArenaOpponents> done);
  Status challenge(service::ArenaLadder ladder, int64_t opponent_role_id,
                   service::Callback<service::ArenaResult> done);
  Status buy(service::ArenaLadder ladder, service::Callback<service::ArenaBought> done);
  Status ranking(service::ArenaLadder ladder, int limit, service::Callback<service::ArenaRanking> done);

 private:
  common::FeatureContext& context_;
  mutable std::map<service::ArenaLadder, ArenaLadderData> data_;
};

// The manager (made once the client's runtime is up) and the `ask` verbs
// arena_state, arena_opponents, arena_challenge, arena_buy, arena_ranking.
void register_arena_manager(common::FeatureRegistry& registry);

}  // namespace court::modules::arena
