// Court kitchen and dish development: its `service` steps.
#include "localservice/kitchen_operator.h"

#include <climits>

#include "localservice/local_game_service.h"

namespace court::localservice {

namespace {

// `service cooked RECIPE GRADE`: the entered role cooked the recipe at the grade.
bool fits_cooked(const std::vector<std::string>& w) {
  return w.size() == 2 && whole_word(w, 0, INT32_MAX) && whole_word(w, 1, 5) && word_number(w, 1) >= 1;
}

Result<std::string> do_cooked(LocalGameService& s, int64_t role_id, const std::vector<std::string>& w) {
  const auto recipe = static_cast<int32_t>(word_number(w, 0));
  const auto grade = static_cast<int>(word_number(w, 1));
  if (auto st = s.operator_cooked(role_id, recipe, grade); !st.ok()) return st.error();
  return std::to_string(recipe) + " " + std::to_string(grade);
}

}  // namespace

std::vector<OperatorForm> kitchen_operator_forms() {
  return {{"cooked", "service cooked takes a recipe id and a grade 1-5", fits_cooked, do_cooked}};
}

}  // namespace court::localservice
