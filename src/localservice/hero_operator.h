// The hero's `service` steps: `service hero ID [STAR [BREAK [AWAKE]]]`.
#pragma once

#include <vector>

#include "localservice/operator_forms.h"

namespace court::localservice {

std::vector<OperatorForm> hero_operator_forms();

}  // namespace court::localservice
