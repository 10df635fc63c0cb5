// HiredWareManager: the client's side of the artifact. It sends the artifact requests
// with the player's login, keeps the artifact as the service last answered, asks again
// when the service says it changed, and shows the operation-succeeded popup after a
// breakthrough (the artifact's attributes before and after).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "base/result.h"
#include "common/ask_verbs.h"
#include "common/feature_registry.h"
#include "service/game_service.h"

namespace court::modules::hired_ware {

class HiredWareManager {
 public:
  explicit HiredWareManager(common::FeatureContext& context);
  ~HiredWareManager();
  HiredWareManager(const HiredWareManager&) = delete;
  HiredWareManager& operator=(const HiredWareManager&) = delete;

  // The artifact as last answered (none before the first answer).
  const std::optional<service::ArtifactState>& state() const { return state_; }

  // Each request carries the player's login; without a role in a zone it is an error
  // and nothing is sent. The answer updates the kept state, then reaches `done`.
  using Done = service::Callback<service::ArtifactChange>;
  Status refresh(service::Callback<service::ArtifactState> done);
  Status step(int times, Done done);
  Status break_through(Done done);
  Status skill_up(int32_t skill, Done done);
  Status wear_skin(int32_t skin, Done done);
  Status wash_level(int times, Done done);
  Status wash(int kind, std::vector<int32_t> locks, Done done);
  // Another role's artifact, read-only: nothing of it is kept.
  Status look_at(int64_t role_id, service::Callback<service::ArtifactState> done);

 private:
  template <class Req>
  Status send(void (service::GameService::*request)(const Req&, Done), Req req, bool popup, Done done);
  void show_breakthrough(const service::ArtifactState& before, const service::ArtifactState& after);
  void on_notice(const service::Notice& notice);

  common::FeatureContext& context_;
  std::optional<service::ArtifactState> state_;
  int notice_handle_ = -1;
};

// The manager and its `ask` verbs, registered on the feature being declared.
void register_hired_ware_client(common::FeatureRegistry& registry);

// The verbs of the run step `ask`: artifact_state, artifact_step TIMES, artifact_break,
// artifact_skill_up SKILL, artifact_skin SKIN, artifact_wash_level TIMES, artifact_wash
// normal|senior [SLOT,SLOT], artifact_of ROLE.
void register_hired_ware_ask_verbs(common::AskVerbs& verbs);

}  // namespace court::modules::hired_ware
