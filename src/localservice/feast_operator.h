// Feasts: holding, joining, the guests' actions, flowers, gifts, prizes and sugar boxes: its `service` steps.
#pragma once

#include <vector>

#include "localservice/operator_forms.h"

namespace court::localservice {

std::vector<OperatorForm> feast_operator_forms();

}  // namespace court::localservice
