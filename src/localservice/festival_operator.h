// The festival fashion dungeon, the fashion shops and the fashion-making activity: its `service` steps.
#pragma once

#include <vector>

#include "localservice/operator_forms.h"

namespace court::localservice {

std::vector<OperatorForm> festival_operator_forms();

}  // namespace court::localservice
