// FashionManager: the client's side of the wardrobe. It sends the wardrobe requests
// with the player's login, keeps what the service reports, and shows the
// operation-succeeded popup after a step-up or an inheritance.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "base/result.h"
#include "common/ask_verbs.h"
#include "common/feature_registry.h"
#include "common/item_display.h"
#include "component/opt_suc_view.h"
#include "modules/fashion/fashion_data.h"
#include "modules/fashion/fashion_growth.h"
#include "service/game_service.h"

namespace court::modules::fashion {

class FashionManager {
 public:
  explicit FashionManager(common::FeatureContext& context);

  // What the service reported last (none before the first answer).
  const std::optional<service::WardrobeState>& state() const { return state_; }
  // An owned wearable as last reported, or null.
  const service::OwnedWearable* wearable(int32_t id) const;

  // Each request carries the player's login; without one in a zone it is an error
  // and nothing is sent. The answer updates the kept state, then reaches `done`.
  Status refresh(service::Callback<service::WardrobeState> done);
  Status reinforce(int32_t item, std::vector<service::ItemCount> materials,
                   service::Callback<service::WardrobeChange> done);
  Status inherit(int32_t giver, int32_t receiver, int32_t catalyst, service::Callback<service::WardrobeChange> done);
  Status step_up(int32_t item, service::Callback<service::WardrobeChange> done);
  Status wear(std::vector<int32_t> items, service::Callback<service::WardrobeChange> done);

  // Folds an answer of any wardrobe request into the kept state (wearables, goods,
  // outfit, power): the other wardrobe managers' answers go through here too.
  void apply(const service::WardrobeChange& change);

  // The catalogue and growth tables (read on first use; null when they do not read).
  const FashionData* catalogue();
  const GrowthTables* growth();

 private:
  // The popup after a step-up or inheritance: the item's role attributes before and after.
  void show_growth(component::OptOperation op, const service::OwnedWearable& before, const service::OwnedWearable& after);

  common::FeatureContext& context_;
  std::optional<service::WardrobeState> state_;
  std::optional<FashionData> catalogue_;
  std::optional<GrowthTables> growth_;
  bool tables_tried_ = false;
};

// The player's session when it holds a role in a zone and there is a game service to
// ask: where every wardrobe request of the client starts.
Result<common::PlayerSession> zone_session(common::FeatureContext& context);

// The verbs of the run step `ask` for the growth requests: reinforce ITEM MATERIALxN...,
// inherit GIVER RECEIVER [CATALYST], step_up ITEM, wear ITEM..., wardrobe.
void register_growth_ask_verbs(common::AskVerbs& verbs);

// The look of a wearable id in the catalogue (name, icon frame), for common::ItemDisplay.
std::optional<common::ItemLook> wearable_look(const FashionData& catalogue, int32_t id);

}  // namespace court::modules::fashion
