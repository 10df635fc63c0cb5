// Celestial equipment, the fairy ring and the artifact: its `service` steps.
#include "localservice/gear_operator.h"

namespace court::localservice {

std::vector<OperatorForm> gear_operator_forms() {
  return {};
}

}  // namespace court::localservice
