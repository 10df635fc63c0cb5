// Court kitchen and dish development: its `service` steps.
#include "localservice/kitchen_operator.h"

namespace court::localservice {

std::vector<OperatorForm> kitchen_operator_forms() {
  return {};
}

}  // namespace court::localservice
