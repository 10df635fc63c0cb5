// The festival activity points, cake making, card flip and climb: its `service` steps.
#pragma once

#include <vector>

#include "localservice/operator_forms.h"

namespace court::localservice {

std::vector<OperatorForm> festival_games_operator_forms();

}  // namespace court::localservice
