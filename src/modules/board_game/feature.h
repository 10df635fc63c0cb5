// The board-game ladder's registration: its tables, checks and views.
#pragma once

#include "common/feature_registry.h"

namespace court::modules::board_game {

void register_feature(common::FeatureRegistry& registry);

}  // namespace court::modules::board_game
