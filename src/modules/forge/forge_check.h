// What `court check` holds of the forge tables beyond their cell forms.
#pragma once

#include "common/data_check.h"

namespace court::modules::forge {

// Ids decode with rows for exactly their qualities in both attribute tables, the
// content rules of the attribute, return, blessing, paper and price tables; every
// fault at its cell.
void check_forge(common::CheckContext& ctx, common::CheckReport& report);

}  // namespace court::modules::forge
