// Feasts: holding, joining, the guests' actions, flowers, gifts, prizes and sugar boxes: its `service` steps.
#include "localservice/feast_operator.h"

namespace court::localservice {

std::vector<OperatorForm> feast_operator_forms() {
  return {};
}

}  // namespace court::localservice
