// FestivalShopManager: the client's side of the festival fashion shops. It finds the
// shop's run that holds now, sends the purchases with the player's login and keeps the
// last state the service answered. Prices are the service's: the client sends a card,
// a group and a piece's index, or a row's id.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "base/result.h"
#include "common/feature_registry.h"
#include "service/game_service.h"

namespace court::modules::festival_shop {

class FestivalShopManager {
 public:
  explicit FestivalShopManager(common::FeatureContext& context) : context_(context) {}
  ~FestivalShopManager() { *alive_ = false; }
  FestivalShopManager(const FestivalShopManager&) = delete;
  FestivalShopManager& operator=(const FestivalShopManager&) = delete;

  // The run of `type` (the discount shop's, or the pick-a-piece and sale shops') holding
  // now, then `then` with its sub_id, or the refusal not_running when none holds.
  using RunThen = std::function<void(const service::Answer<int32_t>& sub_id)>;
  Status run_of(int32_t type, RunThen then);

  // Without a login in a zone each is an error and nothing is sent; an answer updates
  // the kept state, then reaches `done`. `card` 0: the shown price.
  Status state(int32_t sub_id, service::Callback<service::FashionShopState> done);
  Status card_buy(int32_t sub_id, int32_t card, service::Callback<service::ShopChange> done);
  Status discount_buy(int32_t sub_id, int32_t group, int32_t index, int32_t card,
                      service::Callback<service::ShopChange> done);
  Status chose_buy(int32_t sub_id, int32_t id, service::Callback<service::ShopChange> done);
  Status sale_buy(int32_t sub_id, int32_t group, int32_t index, service::Callback<service::ShopChange> done);

  const service::FashionShopState* kept() const { return kept_ ? &*kept_ : nullptr; }

 private:
  common::FeatureContext& context_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::optional<service::FashionShopState> kept_;
};

// The manager (made by the client) and the `ask` verbs of the shops' requests.
void register_festival_shop_client(common::FeatureRegistry& registry);

}  // namespace court::modules::festival_shop
