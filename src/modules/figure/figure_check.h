// The figure data's rules beyond each cell's form: records against the catalogue's ids
// and the id digits, extra looks, poses, eyeliners, and an offset for every piece.
#pragma once

#include <cstdint>
#include <set>

#include "common/data_check.h"
#include "common/data_manager.h"
#include "modules/figure/shape_data.h"

namespace court::modules::figure {

// Every fault at its cell. `catalogue` holds the ids of the wearable catalogue.
void check_shape_data(const FashionShapeData& data, const common::ConfigTable& base, const common::ConfigTable& pose,
                      const common::ConfigTable& eye, const std::set<int32_t>& catalogue,
                      common::CheckReport& report);

// The registered check: the shipped tables and res/shape of the checked folder.
void check_figure_data(common::CheckContext& ctx, common::CheckReport& report);

}  // namespace court::modules::figure
