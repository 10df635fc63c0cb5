// Feasts: holding, joining, the guests' actions, flowers, gifts, prizes and sugar boxes: its `service` steps.
#include "localservice/feast_operator.h"

#include <string>

#include "localservice/local_game_service.h"

namespace court::localservice {

std::vector<OperatorForm> feast_operator_forms() {
  return {
      // `service partner NAME`: the entered role and the role named become partners,
      // the hosts of a wedding (marriage itself belongs to no feature here).
      {"partner", "service partner takes the partner's role name",
       [](const std::vector<std::string>& words) { return words.size() == 1 && !words[0].empty(); },
       [](LocalGameService& s, int64_t role_id, const std::vector<std::string>& words) -> Result<std::string> {
         auto other = s.operator_partner(role_id, words[0]);
         if (!other.ok()) return other.error();
         return words[0] + " role " + std::to_string(*other);
       }},
  };
}

}  // namespace court::localservice
