// `court check`'s checks of the cosmetic box's tables: the level rules, the makeup ids
// the levels unlock, the unlock records and their items, each fault at its cell.
#pragma once

#include "common/data_check.h"

namespace court::modules::cosmetic {

void check_box(common::CheckContext& context, common::CheckReport& report);

}  // namespace court::modules::cosmetic
