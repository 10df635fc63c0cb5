// The activity points, cake, card flip and climb: managers and ask verbs (the views
// stay placeholders the tables' side registers).
#include "modules/festival_games/games_client.h"

#include <memory>

#include "common/ask_verbs.h"
#include "modules/festival_games/games_managers.h"

namespace court::modules::festival_games {

namespace {

// A maker of manager M, provided on the context for the views and the ask verbs.
template <class M>
void add_manager(common::FeatureRegistry& registry) {
  registry.part<common::ClientParts>().add([](common::FeatureContext& context) -> std::shared_ptr<void> {
    auto m = std::make_shared<M>(context);
    context.provide<M>(*m);
    return m;
  });
}

}  // namespace

void register_games_client(common::FeatureRegistry& registry) {
  add_manager<FestivalManager>(registry);
  add_manager<ActiveLadderManager>(registry);
  add_manager<CakeManager>(registry);
  add_manager<CardFlipManager>(registry);
  add_manager<ClimbManager>(registry);
  register_games_ask_verbs(registry.part<common::AskVerbs>());
}

}  // namespace court::modules::festival_games
