// `service buff ID`: puts a buff on the entered role now.
#include "localservice/buff_operator.h"

#include "localservice/local_game_service.h"

namespace court::localservice {

namespace {

// Checks and runs the operator's buff step: fits_buff admits exactly one word, a number within
// this limit, and do_buff applies it through the service and answers with the expiry found in the
// returned state.
constexpr int64_t kLastBuffId = 99999;

bool fits_buff(const std::vector<std::string>& w) { return w.size() == 1 && whole_word(w, 0, kLastBuffId); }

Result<std::string> do_buff(LocalGameService& s, int64_t role_id, const std::vector<std::string>& w) {
  const auto id = static_cast<int32_t>(word_number(w, 0));
  auto state = s.operator_apply_buff(role_id, id);
  if (!state.ok()) return state.error();
  for (const auto& b : state->buffs) {
    if (b.buff_id == id) return std::to_string(id) + " until " + std::to_string(b.expiry);
  }
  // Without an entry for the buff in that state, the answer is the id alone.
  return std::to_string(id);
}

}  // namespace

std::vector<OperatorForm> buff_operator_forms() {
  return {{"buff", "service buff takes a buff id", fits_buff, do_buff}};
}

}  // namespace court::localservice
