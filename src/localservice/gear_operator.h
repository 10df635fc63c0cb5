// Celestial equipment, the fairy ring and the artifact: its `service` steps.
#pragma once

#include <vector>

#include "localservice/operator_forms.h"

namespace court::localservice {

std::vector<OperatorForm> gear_operator_forms();

}  // namespace court::localservice
