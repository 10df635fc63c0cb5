// The data checks of the store catalogue.
#pragma once

#include "common/data_check.h"

namespace court::modules::charge {

// Ids once a team; the quadruple flag 0 or 1; tier keys "g" on gold packs, "c" on the
// rest, with the price on "RMB" rows; `item_num` ten times an "RMB" price, exactly.
void check_charge(common::CheckContext& ctx, common::CheckReport& report);

}  // namespace court::modules::charge
