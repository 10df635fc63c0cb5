// ForgeManager: the client's side of the forge. It sends the forge requests with the
// player's login, keeps the pieces as the service last answered, asks again when the
// service says they changed, and shows the popups: the operation-succeeded popup after
// a step-up, an inherit or a craft (the attributes before and after), the items
// obtained after a return.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "base/result.h"
#include "common/ask_verbs.h"
#include "common/feature_registry.h"
#include "modules/forge/forge_data.h"
#include "service/game_service.h"

namespace court::modules::forge {

class ForgeManager {
 public:
  explicit ForgeManager(common::FeatureContext& context);
  ~ForgeManager();
  ForgeManager(const ForgeManager&) = delete;
  ForgeManager& operator=(const ForgeManager&) = delete;

  // The pieces as last answered (none before the first answer), ascending numbers.
  const std::optional<std::vector<service::EqmPiece>>& pieces() const { return pieces_; }
  const service::EqmPiece* piece(int32_t number) const;
  ForgeData& data() { return data_; }

  // Each request carries the player's login; without a role in a zone it is an error
  // and nothing is sent. The answer updates the kept pieces, then reaches `done`.
  using Done = service::Callback<service::EqmChange>;
  Status refresh(service::Callback<service::EqmPieces> done);
  Status wear(int32_t hero, int32_t piece, Done done);
  Status take_off(int32_t piece, Done done);
  Status reinforce(int32_t piece, int levels, Done done);
  Status inherit(int32_t from, int32_t to, Done done);
  Status give_back(int32_t piece, Done done);  // the return
  Status bless_open(int32_t piece, Done done);
  Status bless(int32_t piece, int times, Done done);
  Status reroll(int32_t piece, int type, Done done);
  Status step_up(int32_t piece, Done done);
  Status craft(int32_t id, Done done);
  Status transform(int32_t piece, Done done);
  // The fairy ring (piece 150010): made, its fairy level raised (the popup shows the
  // level-up), a family's skill drawn anew, a reached skin worn.
  Status ring_make(Done done);
  Status ring_level_up(int32_t piece, Done done);
  Status ring_enchant(int32_t piece, int32_t family, Done done);
  Status ring_skin(int32_t piece, int32_t skin, Done done);

 private:
  enum class Popup { none, step_up, inherit, craft, items, level_up };
  template <class Req>
  Status send(void (service::GameService::*request)(const Req&, Done), Req req, Popup popup, int32_t shown,
              Done done);
  void apply(const service::EqmChange& change);
  void show(Popup popup, int32_t shown, const std::optional<service::EqmPiece>& before,
            const service::EqmChange& change);
  void on_notice(const service::Notice& notice);

  common::FeatureContext& context_;
  ForgeData data_;
  std::optional<std::vector<service::EqmPiece>> pieces_;
  int notice_handle_ = -1;
};

// The manager and its `ask` verbs, registered on the feature being declared (the
// forge's register_feature calls it).
void register_forge_client(common::FeatureRegistry& registry);

// The verbs of the run step `ask`: eqm_pieces, eqm_wear HERO PIECE, eqm_take_off PIECE,
// eqm_reinforce PIECE LEVELS, eqm_inherit FROM TO, eqm_return PIECE, eqm_bless_open
// PIECE, eqm_bless PIECE TIMES, eqm_bless_reroll PIECE TYPE, eqm_step_up PIECE,
// eqm_craft ID, eqm_transform PIECE.
void register_forge_ask_verbs(common::AskVerbs& verbs);
// The ring's verbs (fairy_ask.cpp): ring_make, ring_level_up PIECE, ring_enchant PIECE
// FAMILY, ring_skin PIECE SKIN.
void register_ring_ask_verbs(common::AskVerbs& verbs);

}  // namespace court::modules::forge
