// The festival activity-point ladder: what it counts.
#pragma once

#include <cstdint>
#include <vector>

namespace court::modules::festival_games {

// The points the ladder counts: the role's daily-activity points of every day of the
// run, summed (a day's tasks give at most 140, so no single day passes the first row
// but the run as a whole reaches the others). Negative entries count as 0.
int64_t festival_active_points(const std::vector<int64_t>& day_points);

}  // namespace court::modules::festival_games
