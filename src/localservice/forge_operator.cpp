// Equipment forge: its `service` steps.
#include "localservice/forge_operator.h"

namespace court::localservice {

std::vector<OperatorForm> forge_operator_forms() {
  return {};
}

}  // namespace court::localservice
