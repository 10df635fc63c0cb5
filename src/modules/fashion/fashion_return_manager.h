// FashionReturnManager: the client's side of fashion return. It sends the buy, draw
// and exchange requests with the player's login, folds their answers into the
// wardrobe's kept state, and opens the items-obtained popup for what they grant.
#pragma once

#include <cstdint>
#include <optional>

#include "base/result.h"
#include "common/ask_verbs.h"
#include "common/feature_registry.h"
#include "modules/fashion/fashion_return.h"
#include "service/game_service.h"

namespace court::modules::fashion {

class FashionReturnManager {
 public:
  explicit FashionReturnManager(common::FeatureContext& context);

  // Without a login in a zone each is an error and nothing is sent.
  Status buy(int32_t piece, service::Callback<service::WardrobeChange> done);
  Status draw(int32_t suit, service::Callback<service::WardrobeChange> done);
  Status exchange(int32_t piece, service::Callback<service::WardrobeChange> done);

  // The piece the last draw gave (0 before one).
  int32_t last_drawn() const { return last_drawn_; }
  // The suits and pieces (read on first use; null when they do not read).
  const FashionReturnData* tables();

 private:
  service::Callback<service::WardrobeChange> folding(service::Callback<service::WardrobeChange> done);

  common::FeatureContext& context_;
  std::optional<FashionReturnData> tables_;
  bool tables_tried_ = false;
  int32_t last_drawn_ = 0;
};

// The verbs of the run step `ask`: return_buy PIECE, return_draw SUIT, return_exchange PIECE.
void register_return_ask_verbs(common::AskVerbs& verbs);

}  // namespace court::modules::fashion
