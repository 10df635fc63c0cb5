// The festival activity-point ladder's count.
#include "modules/festival_games/active_ladder.h"

#include <algorithm>

namespace court::modules::festival_games {

int64_t festival_active_points(const std::vector<int64_t>& day_points) {
  int64_t sum = 0;
  for (int64_t p : day_points) sum += std::max<int64_t>(p, 0);
  return sum;
}

}  // namespace court::modules::festival_games
