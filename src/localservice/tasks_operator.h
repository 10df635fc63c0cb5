// Operation task lists: its `service` steps.
#pragma once

#include <vector>

#include "localservice/operator_forms.h"

namespace court::localservice {

std::vector<OperatorForm> tasks_operator_forms();

}  // namespace court::localservice
