// The client's craft, shop and outfit requests: sent with the player's login, folded
// into FashionManager's state, followed by the operation-succeeded popup after a craft
// and the items-obtained popup for set and tier rewards; and their `ask` verbs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/result.h"
#include "common/ask_verbs.h"
#include "common/feature_registry.h"
#include "modules/fashion/fashion_manager.h"
#include "service/game_service.h"

namespace court::modules::fashion {

// Without a role in a zone each is an error and nothing is sent.
Status send_craft(common::FeatureContext& context, FashionManager& manager, int32_t item,
                  service::Callback<service::WardrobeChange> done);
Status send_shop_buy(common::FeatureContext& context, FashionManager& manager, int32_t item,
                     service::Callback<service::WardrobeChange> done);
// The outfit answers refresh the manager's state (slots, outfits, goods).
Status send_buy_outfit_slot(common::FeatureContext& context, FashionManager& manager, int32_t slot,
                            service::Callback<service::OutfitsReply> done);
Status send_save_outfit(common::FeatureContext& context, FashionManager& manager, int32_t slot, std::string name,
                        std::vector<int32_t> items, service::Callback<service::OutfitsReply> done);

// craft ITEM, shop_buy ITEM, buy_outfit_slot SLOT, save_outfit SLOT NAME ITEM...
void register_craft_ask_verbs(common::AskVerbs& verbs);

}  // namespace court::modules::fashion
