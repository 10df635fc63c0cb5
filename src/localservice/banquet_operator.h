// The night banquet's `service` step: `service banquet_points N`.
#pragma once

#include <vector>

#include "localservice/operator_forms.h"

namespace court::localservice {

std::vector<OperatorForm> banquet_operator_forms();

}  // namespace court::localservice
