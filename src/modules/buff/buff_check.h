// The data checks of the buff tables.
#pragma once

#include "common/data_check.h"

namespace court::modules::buff {

// Grouped and overridden buffs have rows, no buff stands in two groups, every
// category but 8 has a name, `time_mod` is 1, codes carry what they need, icons are
// known frames, override shapes have shape records.
void check_buffs(common::CheckContext& ctx, common::CheckReport& report);

}  // namespace court::modules::buff
