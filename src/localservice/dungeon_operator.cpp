// Stage dungeons: its `service` steps.
#include "localservice/dungeon_operator.h"

namespace court::localservice {

std::vector<OperatorForm> dungeon_operator_forms() {
  return {};
}

}  // namespace court::localservice
