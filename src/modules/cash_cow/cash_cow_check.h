// The data checks of the money tree.
#pragma once

#include "common/data_check.h"

namespace court::modules::cash_cow {

// Shakes numbered from 1 in order, each priced in one group; exchanges that spend one
// group of the token for one group; a yield for every shake and none beyond them.
void check_cash_cow(common::CheckContext& ctx, common::CheckReport& report);

}  // namespace court::modules::cash_cow
