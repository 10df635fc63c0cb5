// The festival activity points, cake making, card flip and climb: its `service` steps.
#include "localservice/festival_games_operator.h"

namespace court::localservice {

std::vector<OperatorForm> festival_games_operator_forms() {
  return {};
}

}  // namespace court::localservice
