// FeastData: what the client holds of the feasts, as the service last reported it:
// the listing, the state of the role's feast, the last answers and the notices heard.
#pragma once

#include <optional>
#include <vector>

#include "service/game_service.h"

namespace court::modules::feast {

struct FeastData {
  std::optional<service::FeastListing> listing;
  std::optional<service::FeastState> state;  // none: the role is in no feast it knows of
  std::optional<service::FeastChange> last_change;
  std::optional<service::FeastRpsResult> last_game;
  std::optional<service::FeastQuestion> question;  // asked and not yet answered
  std::optional<service::FeastAnswered> last_answer;
  std::vector<service::FeastVisited> visits;  // heard, in the order they came
  std::optional<service::FeastEnded> ended;   // the last end heard
};

}  // namespace court::modules::feast
