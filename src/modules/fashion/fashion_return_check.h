// Fashion return's declarations for the fashion feature's registration, and `court
// check`'s checks of it: the suits' pieces against the catalogue and their twins, the
// pieces' weights, twins and tokens, each fault at its cell.
#pragma once

#include "common/data_check.h"
#include "common/feature_registry.h"

namespace court::modules::fashion {

void check_fashion_return(common::CheckContext& context, common::CheckReport& report);

// Declares fashion return's tables and checks under the fashion feature.
void register_fashion_return(common::FeatureRegistry& registry);

}  // namespace court::modules::fashion
