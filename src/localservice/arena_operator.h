// Arenas and the board-game ladder: its `service` steps.
#pragma once

#include <vector>

#include "localservice/operator_forms.h"

namespace court::localservice {

std::vector<OperatorForm> arena_operator_forms();

}  // namespace court::localservice
