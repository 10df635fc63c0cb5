// Operation task lists: its `service` steps.
#include "localservice/tasks_operator.h"

namespace court::localservice {

std::vector<OperatorForm> tasks_operator_forms() {
  return {};
}

}  // namespace court::localservice
