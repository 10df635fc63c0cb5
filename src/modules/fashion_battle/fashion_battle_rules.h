// The night banquet's rules as plain functions: the grade of a points total, the
// pool a challenge draws from, the extra challenges a VIP level may buy, and how a
// challenge's stars move the points. They take the dress-up result as stars (the
// service grades the outfit with the catalogue's function and passes them on).
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "base/random.h"
#include "modules/fashion_battle/fashion_battle_cfg.h"

namespace court::modules::fashion_battle {

// Free challenges a service day.
inline constexpr int kFreeChallenges = 5;
// Points a challenge moves: per star won, and lost with no star.
inline constexpr int64_t kPointsPerStar = 10;
inline constexpr int64_t kPointsLost = 10;

// The grade of a points total: the highest row whose `score` the points reach. Grade 1
// begins at 1 point; fewer points (a new player's 0) stand at grade 1 too. `grades`
// must not be empty.
const BanquetGrade& grade_of(std::span<const BanquetGrade> grades, int64_t points);
// The row of grade `id`, or null.
const BanquetGrade* grade_row(std::span<const BanquetGrade> grades, int32_t id);
// The points at which the grade after `grade` is reached; none at the top.
std::optional<int32_t> next_threshold(std::span<const BanquetGrade> grades, int32_t grade);

// Extra challenges a player of VIP level `vip` may buy a day: `count` of row `vip`; a
// level above the table's last row takes that row's count, a level the table does not
// hold (below 0) none.
int extra_challenges(std::span<const BanquetBuyCount> buys, int vip);

// Points after a challenge that won `stars` (0-3): 10 a star, 10 lost with none, never
// below 0.
int64_t points_after(int64_t points, int stars);

// One subject of the grade's pool, each equally likely; 0 for an empty pool.
int32_t draw_subject(const BanquetGrade& grade, Random& random);

// What a challenge did to the standing.
struct ChallengeMove {
  int64_t points_before = 0, points_after = 0;
  int32_t grade_before = 0, grade_after = 0;
  bool promoted = false;  // the grade rose
};
ChallengeMove challenge_move(std::span<const BanquetGrade> grades, int64_t points, int stars);

}  // namespace court::modules::fashion_battle
