// The other festival games: cattle, gold conversion, Christmas gifts, charms, collections, drinks, eyesight and the lovers' fund: its `service` steps.
#pragma once

#include <vector>

#include "localservice/operator_forms.h"

namespace court::localservice {

std::vector<OperatorForm> small_games_operator_forms();

}  // namespace court::localservice
