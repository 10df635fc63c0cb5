// CourtyardManager: the client's side of the court kitchen and of dish development. It
// sends the requests with the player's login, keeps what the service reports in
// CourtyardAulicCookingData, and shows the dish a cooking made in the items popup.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/result.h"
#include "common/ask_verbs.h"
#include "common/feature_registry.h"
#include "modules/cooking/courtyard_aulic_cooking_data.h"
#include "service/game_service.h"

namespace court::modules::cooking {

class CourtyardManager {
 public:
  explicit CourtyardManager(common::FeatureContext& context);

  const CourtyardAulicCookingData& data() const { return data_; }

  // Each request carries the player's login; without a role in a zone it is an error
  // and nothing is sent. The answer updates the kept data, then reaches `done`.
  Status refresh(service::Callback<service::KitchenState> done);
  // The service grades; a cooking answered shows its dish in the items popup.
  Status cook(int32_t recipe, int32_t main, std::vector<int32_t> with, std::vector<service::CookPick> picks,
              service::Callback<service::CookReply> done);
  Status name_dish(int32_t recipe, std::string name, service::Callback<service::DishNamed> done);
  Status hero_dishes(int32_t hero, service::Callback<service::HeroDishes> done);
  Status use_dish(int32_t hero, int32_t item, service::Callback<service::UseDishReply> done);

 private:
  common::FeatureContext& context_;
  CourtyardAulicCookingData data_;
};

// The kitchen's client parts: its manager and the `ask` verbs kitchen, cook, name_dish,
// hero_dishes and use_dish. The feature's registration calls it once.
void register_kitchen_client(common::FeatureRegistry& registry);

// The words of `ask cook`'s answers "2,3@76009,1" into picks: option 1-3, each with a
// cookware item after '@'.
Result<std::vector<service::CookPick>> read_picks_word(const std::string& word);

}  // namespace court::modules::cooking
