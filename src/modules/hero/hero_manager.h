// HeroManager: the client's side of the heroes. It sends the hero requests with the
// player's login, keeps what the service reports, asks again when the service says
// the heroes changed, and shows the operation-succeeded popup after an opening.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "base/result.h"
#include "common/ask_verbs.h"
#include "common/feature_registry.h"
#include "modules/hero/hero_celestial.h"
#include "modules/hero/hero_data.h"
#include "service/game_service.h"

namespace court::modules::hero {

class HeroManager {
 public:
  explicit HeroManager(common::FeatureContext& context);
  ~HeroManager();
  HeroManager(const HeroManager&) = delete;
  HeroManager& operator=(const HeroManager&) = delete;

  // What the service reported last (none before the first answer).
  const std::optional<service::HeroesState>& state() const { return state_; }
  // A hero as last reported, or null.
  const service::HeroRecord* hero(int32_t id) const;
  HeroData& data() { return data_; }
  // The role's celestial pieces and their requests.
  HeroCelestial& celestial() { return celestial_; }

  // Each request carries the player's login; without a role in a zone it is an error
  // and nothing is sent. The answer updates the kept state, then reaches `done`.
  Status refresh(service::Callback<service::HeroesState> done);
  Status step(int32_t hero, service::Callback<service::HeroChange> done);
  Status open(int32_t hero, service::Callback<service::HeroChange> done);
  Status feed_art(int32_t art, std::vector<service::ItemCredit> items, service::Callback<service::ArtFeedReply> done);

 private:
  void apply(const service::HeroRecord& hero);
  // The popup of an opening: the hero's name plate at its new level and the changes of
  // attributes 1-14 from `before` (none when the hero was not known yet).
  void show_opening(const service::HeroRecord* before, const service::HeroRecord& after);
  void on_notice(const service::Notice& notice);

  common::FeatureContext& context_;
  HeroData data_;
  std::optional<service::HeroesState> state_;
  int notice_handle_ = -1;
  HeroCelestial celestial_{context_};
};

// The verbs of the run step `ask`: heroes, hero_step HERO, hero_open HERO,
// art_feed ART ITEM:N,..., and the celestial verbs (hero_celestial.h).
void register_hero_ask_verbs(common::AskVerbs& verbs);

}  // namespace court::modules::hero
