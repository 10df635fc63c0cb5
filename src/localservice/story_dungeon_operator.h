// The story dungeon's `service` script form: story_dungeon CHAPTER K.
#pragma once

#include <vector>

#include "localservice/operator_forms.h"

namespace court::localservice {

std::vector<OperatorForm> story_dungeon_operator_forms();

}  // namespace court::localservice
