// The timed operations' `service` script forms (run, count, buyers).
#pragma once

#include <vector>

#include "localservice/operator_forms.h"

namespace court::localservice {

std::vector<OperatorForm> operate_operator_forms();

}  // namespace court::localservice
