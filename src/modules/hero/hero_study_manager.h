// HeroStudyManager: the client's side of the study map and the fate chart. It sends
// the lighting requests with the player's login and keeps the hero each answer
// reports, for the study and fate screens.
#pragma once

#include <cstdint>
#include <map>

#include "base/result.h"
#include "common/ask_verbs.h"
#include "common/feature_registry.h"
#include "service/game_service.h"

namespace court::modules::hero {

class HeroStudyManager {
 public:
  explicit HeroStudyManager(common::FeatureContext& context) : context_(context) {}

  // The hero as the last lighting answer reported it, or null.
  const service::HeroRecord* hero(int32_t hero_id) const;
  // Each request carries the player's login; without a role in a zone it is an error
  // and nothing is sent. The answer updates the kept hero, then reaches `done`.
  Status light_node(int32_t hero_id, int32_t node_id, service::Callback<service::HeroChange> done);
  Status light_star(int32_t hero_id, int32_t fate_id, service::Callback<service::HeroChange> done);

 private:
  service::Callback<service::HeroChange> keep(service::Callback<service::HeroChange> done);

  common::FeatureContext& context_;
  std::map<int32_t, service::HeroRecord> heroes_;
};

// `ask study_light HERO NODE` and `ask fate_light HERO FATE`.
void register_study_ask_verbs(common::AskVerbs& verbs);

}  // namespace court::modules::hero
