// ForgeHelper: what the forge screens show a player before a request: each offer's
// price for a piece as the service last reported it (or why it is not offered), and
// the attribute changes a step-up, an inherit or a craft brings. The service decides;
// these read the same rules so the price confirmed is the price taken.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "common/notation.h"
#include "component/opt_suc_view.h"
#include "modules/forge/forge_rules.h"
#include "service/game_service.h"

namespace court::modules::forge {

// One offer on a piece: the request it stands for, what the player pays (and, for the
// return, what it gives), or the refusal the service would answer.
struct ForgeOffer {
  std::string_view request;  // "eqm_reinforce", "eqm_step_up", "eqm_bless_open", "eqm_bless",
                             // "eqm_bless_reroll 1", "eqm_bless_reroll 2", "eqm_transform", "eqm_return"
  std::vector<common::ItemCount> price;
  std::vector<common::ItemCount> gain;
  int32_t target = 0;  // the transform's piece
  std::optional<ForgeRefusal> refused;
};

class ForgeHelper {
 public:
  // Every offer on a single piece, in the order above (the blessing's opening while
  // it is not opened, the blessing and its re-rolls after).
  static std::vector<ForgeOffer> offers(const ForgeTables& t, const service::EqmPiece& piece);
  // Inheriting from one piece to another, and crafting an id.
  static ForgeOffer inherit_offer(const ForgeTables& t, const service::EqmPiece& from, const service::EqmPiece& to);
  static ForgeOffer craft_offer(const ForgeTables& t, int32_t id);

  // The attributes 1-14 that differ between two states of a piece (before none: every
  // attribute from 0), ascending ids, for the operation-succeeded popup.
  static Result<std::vector<component::AttrChange>> changes(const ForgeTables& t, const service::EqmPiece* before,
                                                            const service::EqmPiece& after);
};

}  // namespace court::modules::forge
