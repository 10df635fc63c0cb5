// The festival fashion dungeon, the fashion shops and the fashion-making activity: its `service` steps.
#include "localservice/festival_operator.h"

namespace court::localservice {

std::vector<OperatorForm> festival_operator_forms() {
  return {};
}

}  // namespace court::localservice
