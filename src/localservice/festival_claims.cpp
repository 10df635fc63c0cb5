// `operate_claim` and `operate_buy` of the making ladder: the rows of this section's tables.
#include "localservice/festival_desk.h"
#include "localservice/local_game_service.h"

namespace court::localservice {

std::optional<service::Answer<service::PrizeChange>> LocalGameService::festival_section_claim(
    const service::PrizeClaimRequest& request) {
  if (request.table != kMakingLadderTable) return std::nullopt;
  return FestivalDesk(*this).making_claim(request);
}

// No shop sheet of this section is bought through `operate_buy`.
std::optional<service::Answer<service::PrizeChange>> LocalGameService::festival_section_buy(
    const service::PrizeBuyRequest& request) {
  (void)request;
  return std::nullopt;
}

}  // namespace court::localservice
