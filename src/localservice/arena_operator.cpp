// Arenas and the board-game ladder: its `service` steps.
#include "localservice/arena_operator.h"

namespace court::localservice {

std::vector<OperatorForm> arena_operator_forms() {
  return {};
}

}  // namespace court::localservice
