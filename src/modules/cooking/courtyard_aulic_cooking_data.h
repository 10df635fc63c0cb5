// CourtyardAulicCookingData: what the service last reported of the role's kitchen (best
// grades, cookings, dish names, the last cooking) and of its heroes' dishes. It only
// keeps answers; the service decides every value.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "service/game_service.h"

namespace court::modules::cooking {

class CourtyardAulicCookingData {
 public:
  // Whether a kitchen state has been reported yet.
  bool known() const { return known_; }
  // The best grade cooked of a recipe (0: never), the cookings in all, the name given
  // to a recipe's dish (null: none; shown as plain text only).
  int best(int32_t recipe) const;
  int64_t cooked() const { return cooked_; }
  const std::string* name(int32_t recipe) const;
  const std::map<int32_t, int>& best_grades() const { return best_; }
  const std::map<int32_t, std::string>& names() const { return names_; }
  // The last cooking answered (none yet).
  const std::optional<service::CookReply>& last_cook() const { return last_cook_; }
  // A hero's dishes as last reported (null: not asked yet).
  const std::vector<service::HeroDish>* hero_dishes(int32_t hero_id) const;

  void apply(const service::KitchenState& state);
  void apply(const service::CookReply& reply);
  void apply(const service::DishNamed& named);
  void apply(const service::HeroDishes& dishes);
  // A dish used on a hero: its recipe's entry replaced (the list is kept only once
  // the hero's dishes were reported).
  void apply(const service::UseDishReply& used);

 private:
  bool known_ = false;
  std::map<int32_t, int> best_;
  int64_t cooked_ = 0;
  std::map<int32_t, std::string> names_;
  std::optional<service::CookReply> last_cook_;
  std::map<int32_t, std::vector<service::HeroDish>> hero_dishes_;
};

}  // namespace court::modules::cooking
