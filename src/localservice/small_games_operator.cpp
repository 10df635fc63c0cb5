// The other festival games: cattle, gold conversion, Christmas gifts, charms, collections, drinks, eyesight and the lovers' fund: its `service` steps.
#include "localservice/small_games_operator.h"

namespace court::localservice {

std::vector<OperatorForm> small_games_operator_forms() {
  return {};
}

}  // namespace court::localservice
