// Stage dungeons: its `service` steps.
#pragma once

#include <vector>

#include "localservice/operator_forms.h"

namespace court::localservice {

std::vector<OperatorForm> dungeon_operator_forms();

}  // namespace court::localservice
