// `service banquet_points N`: sets the entered role's banquet points.
#include "localservice/banquet_operator.h"

#include "localservice/local_game_service.h"

namespace court::localservice {

namespace {

// Far above the top grade's threshold, and small enough that a challenge cannot overflow.
constexpr int64_t kMostPoints = 1000000000;

bool fits_points(const std::vector<std::string>& w) { return w.size() == 1 && whole_word(w, 0, kMostPoints); }

Result<std::string> do_points(LocalGameService& s, int64_t role_id, const std::vector<std::string>& w) {
  const int64_t points = word_number(w, 0);
  if (Status st = s.operator_set_banquet_points(role_id, points); !st.ok()) return st.error();
  return std::to_string(points);
}

}  // namespace

std::vector<OperatorForm> banquet_operator_forms() {
  return {{"banquet_points", "service banquet_points takes the points (0 or more)", fits_points, do_points}};
}

}  // namespace court::localservice
