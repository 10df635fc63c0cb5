// The kitchen's reported state, kept in step with each answer.
#include "modules/cooking/courtyard_aulic_cooking_data.h"

#include <algorithm>

namespace court::modules::cooking {

// Mirrors the service's answers in maps keyed by recipe or hero id, which the lookups read without
// inserting anything. A full kitchen state replaces the best grades and names, while cooking,
// naming and dish answers patch single entries.
int CourtyardAulicCookingData::best(int32_t recipe) const {
  auto it = best_.find(recipe);
  return it == best_.end() ? 0 : it->second;
}

const std::string* CourtyardAulicCookingData::name(int32_t recipe) const {
  auto it = names_.find(recipe);
  return it == names_.end() ? nullptr : &it->second;
}

const std::vector<service::HeroDish>* CourtyardAulicCookingData::hero_dishes(int32_t hero_id) const {
  auto it = hero_dishes_.find(hero_id);
  return it == hero_dishes_.end() ? nullptr : &it->second;
}

// Recipes absent from the new state drop out of both maps; the last cooking and the hero dishes
// stay. No other answer sets `known_`.
void CourtyardAulicCookingData::apply(const service::KitchenState& state) {
  known_ = true;
  best_ = {state.best.begin(), state.best.end()};
  cooked_ = state.cooked;
  names_ = {state.names.begin(), state.names.end()};
}

// Stores the reply's `best`, not its `grade`, so a poorer cooking doesn't lower the entry.
void CourtyardAulicCookingData::apply(const service::CookReply& reply) {
  last_cook_ = reply;
  best_[reply.recipe] = reply.best;
  cooked_ = reply.cooked;
}

void CourtyardAulicCookingData::apply(const service::DishNamed& named) { names_[named.recipe] = named.name; }

void CourtyardAulicCookingData::apply(const service::HeroDishes& dishes) {
  hero_dishes_[dishes.hero_id] = dishes.dishes;
}

void CourtyardAulicCookingData::apply(const service::UseDishReply& used) {
  auto it = hero_dishes_.find(used.hero.hero_id);
  if (it == hero_dishes_.end()) return;  // the next hero_dishes answer brings the whole list
  auto& list = it->second;
  auto at = std::find_if(list.begin(), list.end(),
                         [&used](const service::HeroDish& d) { return d.recipe == used.dish.recipe; });
  if (at != list.end()) {
    *at = used.dish;
  } else {
    list.push_back(used.dish);
    // Re-sorted by recipe after an append; replacing in place keeps the order, since the recipe is
    // the same.
    std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.recipe < b.recipe; });
  }
}

}  // namespace court::modules::cooking
