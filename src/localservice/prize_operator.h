// Prize draws, eggs, wishes and the match games: its `service` steps.
#pragma once

#include <vector>

#include "localservice/operator_forms.h"

namespace court::localservice {

std::vector<OperatorForm> prize_operator_forms();

}  // namespace court::localservice
