// Court kitchen and dish development: its `service` steps.
#pragma once

#include <vector>

#include "localservice/operator_forms.h"

namespace court::localservice {

std::vector<OperatorForm> kitchen_operator_forms();

}  // namespace court::localservice
