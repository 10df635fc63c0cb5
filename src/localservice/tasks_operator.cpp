// Operation task lists: its `service` steps (away DAYS; counters go through the
// operations' `count`).
#include "localservice/tasks_operator.h"

#include "localservice/local_game_service.h"

namespace court::localservice {

namespace {

bool fits_away(const std::vector<std::string>& w) { return w.size() == 1 && whole_word(w, 0, 36500); }

Result<std::string> do_away(LocalGameService& service, int64_t role_id, const std::vector<std::string>& w) {
  if (auto st = service.operator_set_away(role_id, word_number(w, 0)); !st.ok()) return st.error();
  return w[0];
}

}  // namespace

std::vector<OperatorForm> tasks_operator_forms() {
  return {
      {"away", "service away takes the days the role was away (0-36500); it enters now", fits_away, do_away},
  };
}

}  // namespace court::localservice
