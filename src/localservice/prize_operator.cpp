// Prize draws, eggs, wishes and the match games: its `service` steps.
#include "localservice/prize_operator.h"

namespace court::localservice {

std::vector<OperatorForm> prize_operator_forms() {
  return {};
}

}  // namespace court::localservice
