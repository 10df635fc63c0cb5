// `operate_claim` and `operate_buy` of the activity, cake and climb ladders: the rows of this section's tables.
#include "localservice/local_game_service.h"

namespace court::localservice {

std::optional<service::Answer<service::PrizeChange>> LocalGameService::festival_games_claim(
    const service::PrizeClaimRequest& request) {
  (void)request;
  return std::nullopt;
}

std::optional<service::Answer<service::PrizeChange>> LocalGameService::festival_games_buy(
    const service::PrizeBuyRequest& request) {
  (void)request;
  return std::nullopt;
}

}  // namespace court::localservice
