// The buffs' `service` step: `service buff ID`.
#pragma once

#include <vector>

#include "localservice/operator_forms.h"

namespace court::localservice {

std::vector<OperatorForm> buff_operator_forms();

}  // namespace court::localservice
