// Court kitchen and dish development: the requests and answers of its service section.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace court::service {

struct KitchenRequest {
  std::string session;
  int64_t zone_id = 0;
};
// What the role has done in the kitchen: the best grade cooked per recipe (ascending
// recipes), the cookings in all, and the names it gave its dishes.
struct KitchenState {
  std::vector<std::pair<int32_t, int>> best;
  int64_t cooked = 0;
  std::vector<std::pair<int32_t, std::string>> names;  // ascending recipes; shown as plain text
  bool operator==(const KitchenState&) const = default;
};

// One answer to a question played: option 1-3 and the cookware item used on it (0 none).
struct CookPick {
  int option = 0;
  int32_t cookware = 0;
  bool operator==(const CookPick&) const = default;
};
// A cooking: the recipe, the main ingredient (one item of the recipe's list), the three
// chosen ingredients (one item twice counts twice), and one pick per question played
// in play order (the extra question plays when its cookware item is held). No field
// carries a score or a grade: the service grades.
struct CookRequest {
  std::string session;
  int64_t zone_id = 0;
  int32_t recipe = 0;
  int32_t main = 0;
  std::vector<int32_t> with;
  std::vector<CookPick> picks;
};
struct CookReply {
  int32_t recipe = 0;
  int64_t colour = 0;
  int64_t flavour = 0;
  int64_t taste = 0;
  int points = 0;  // the thresholds reached, which the grade follows
  int grade = 0;   // 1-5
  int32_t dish = 0;
  std::vector<ItemCredit> spent;  // the main and chosen ingredients, one entry per item
  int best = 0;         // the recipe's best grade after it
  int64_t cooked = 0;   // the cookings in all after it
};

// Gives the dish of a cooked recipe that allows it a name of the player's own (1-8
// characters); a later name replaces it.
struct NameDishRequest {
  std::string session;
  int64_t zone_id = 0;
  int32_t recipe = 0;
  std::string name;
};
struct DishNamed {
  int32_t recipe = 0;
  std::string name;
};

struct HeroDishesRequest {
  std::string session;
  int64_t zone_id = 0;
  int32_t hero_id = 0;
};
// A recipe's dish on a hero: the best grade used and what it raises ({attr, value}).
struct HeroDish {
  int32_t recipe = 0;
  int grade = 0;
  std::vector<std::pair<int, int64_t>> attrs;
  bool operator==(const HeroDish&) const = default;
};
struct HeroDishes {
  int32_t hero_id = 0;
  std::vector<HeroDish> dishes;  // ascending recipes
};

// Uses one dish item on a hero: its grade takes the place of a lower one of its recipe.
struct UseDishRequest {
  std::string session;
  int64_t zone_id = 0;
  int32_t hero_id = 0;
  int32_t item = 0;
};
struct UseDishReply {
  HeroRecord hero;     // after it: its attributes by source and its power
  HeroDish dish;       // the recipe's dish on the hero now
  int replaced = 0;    // the grade it took the place of (0: none)
  std::vector<ItemCredit> spent;  // the dish
};

}  // namespace court::service
