// The night banquet's rules.
#include "modules/fashion_battle/fashion_battle_rules.h"

#include <algorithm>

namespace court::modules::fashion_battle {

// Starts from the first row and moves to a row only if the points reach it and its score is no
// lower than the best so far. With scores 1, 100 and 300, 150 points give the second row; 0 points
// reach none and keep the first, which must therefore be the lowest.
const BanquetGrade& grade_of(std::span<const BanquetGrade> grades, int64_t points) {
  const BanquetGrade* out = &grades.front();
  for (const BanquetGrade& g : grades) {
    if (points >= g.score && g.score >= out->score) out = &g;
  }
  return *out;
}

const BanquetGrade* grade_row(std::span<const BanquetGrade> grades, int32_t id) {
  auto it = std::find_if(grades.begin(), grades.end(), [id](const BanquetGrade& g) { return g.id == id; });
  return it == grades.end() ? nullptr : &*it;
}

std::optional<int32_t> next_threshold(std::span<const BanquetGrade> grades, int32_t grade) {
  const BanquetGrade* next = grade_row(grades, grade + 1);
  if (!next) return std::nullopt;
  return next->score;
}

// An exact row wins at once; `top` tracks the highest level for a VIP above the table. With rows 0
// to 3, level 5 gets row 3's count.
int extra_challenges(std::span<const BanquetBuyCount> buys, int vip) {
  if (vip < 0 || buys.empty()) return 0;
  const BanquetBuyCount* top = &buys.front();
  for (const BanquetBuyCount& b : buys) {
    if (b.lev == vip) return b.count;
    if (b.lev > top->lev) top = &b;
  }
  return vip > top->lev ? top->count : 0;
}

int64_t points_after(int64_t points, int stars) {
  // Three stars at 20 points give 50; no star at 4 points gives 0, not -6.
  if (stars > 0) return points + kPointsPerStar * stars;
  return std::max<int64_t>(0, points - kPointsLost);
}

int32_t draw_subject(const BanquetGrade& grade, Random& random) {
  if (grade.subject_ids.empty()) return 0;
  return grade.subject_ids[random.below(grade.subject_ids.size())];
}

ChallengeMove challenge_move(std::span<const BanquetGrade> grades, int64_t points, int stars) {
  ChallengeMove m;
  m.points_before = points;
  m.points_after = points_after(points, stars);
  m.grade_before = grade_of(grades, points).id;
  m.grade_after = grade_of(grades, m.points_after).id;
  // A loss can lower the grade; `promoted` then stays false.
  m.promoted = m.grade_after > m.grade_before;
  return m;
}

}  // namespace court::modules::fashion_battle
