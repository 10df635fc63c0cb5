// HeroCelestial: the hero manager's side of the celestial pieces. It sends the
// celestial requests with the player's login, keeps the pieces as the service last
// answered, asks again when the service says they changed, and shows the
// operation-succeeded popup after a star-up (the piece's attributes before and after).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "base/result.h"
#include "common/ask_verbs.h"
#include "common/feature_registry.h"
#include "modules/hero/celestial_cfg.h"
#include "service/game_service.h"

namespace court::modules::hero {

class HeroCelestial {
 public:
  explicit HeroCelestial(common::FeatureContext& context);
  ~HeroCelestial();
  HeroCelestial(const HeroCelestial&) = delete;
  HeroCelestial& operator=(const HeroCelestial&) = delete;

  // The pieces as last answered (none before the first answer), ascending numbers.
  const std::optional<std::vector<service::CelestialPiece>>& pieces() const { return pieces_; }
  const service::CelestialPiece* piece(int32_t number) const;

  // Each request carries the player's login; without a role in a zone it is an error
  // and nothing is sent. The answer updates the kept pieces, then reaches `done`.
  using Done = service::Callback<service::CelestialChange>;
  Status refresh(service::Callback<service::CelestialPieces> done);
  Status wear(int32_t hero, int32_t piece, Done done);
  Status take_off(int32_t piece, Done done);
  Status star_up(int32_t piece, Done done);
  Status recoin(int32_t piece, Done done);
  Status recoin_extra(int32_t piece, Done done);
  Status break_down(int32_t piece, Done done);

 private:
  template <class Req>
  Status send(void (service::GameService::*request)(const Req&, Done), Req req, bool popup, Done done);
  void apply(const service::CelestialChange& change);
  void show_star_up(const service::CelestialPiece& before, const service::CelestialPiece& after);
  void on_notice(const service::Notice& notice);
  Result<const CelestialTables*> tables();

  common::FeatureContext& context_;
  std::optional<std::vector<service::CelestialPiece>> pieces_;
  std::shared_ptr<const CelestialTables> tables_;  // read for the first popup
  int notice_handle_ = -1;
};

// The verbs of the run step `ask`: celestial_pieces, celestial_wear HERO PIECE,
// celestial_take_off PIECE, celestial_star_up PIECE, celestial_recoin PIECE,
// celestial_recoin_extra PIECE, celestial_break PIECE.
void register_celestial_ask_verbs(common::AskVerbs& verbs);

}  // namespace court::modules::hero
