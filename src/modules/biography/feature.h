// The biography feature's registration: the biography and fashion stage tables, the
// fashion chests, their checks and the biography screens.
#pragma once

#include <vector>

#include "common/data_check.h"
#include "common/feature_registry.h"
#include "common/stage_model.h"

namespace court::modules::biography {

void register_feature(common::FeatureRegistry& registry);

// A biography stage's portrait is the hero whose soul heads its drops.
void check_memoirist_portraits(const common::ConfigTable& table, const std::vector<common::Stage>& rows,
                               common::CheckReport& report);

// Every fashion stage has a subject of its own and a `coin` list whose 2-star value
// is 3/2 and 3-star value twice the 1-star value.
void check_fashion_stages(const common::ConfigTable& table, const std::vector<common::Stage>& rows,
                          common::CheckReport& report);

}  // namespace court::modules::biography
