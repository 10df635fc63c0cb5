// The court kitchen's rules as plain functions over the loaded tables: the lookups
// of recipes, series, ingredients and questions, the checks of one cooking, the one
// grade function (the command and the local service both call it), and the dish
// rules (raises, development open, the best grade per hero and recipe).
//
// Readings the tables leave open, as this system reads them:
// - premise {3,n} holds once the role has cooked n dishes in all;
// - the main ingredient is one item of `material_need`, the player's pick, `num` of it;
// - the chosen ingredients are a multiset that matches `material_select` by category
//   (one item chosen twice counts twice and needs two held);
// - the extra question plays at its position when its cookware item is held;
// - per question at most one cookware item, held and named in its `cooker_id`, whose
//   slot gives the answer's triple; cookware is never spent;
// - each score is the exact sum of the main and chosen ingredients' and the answers'
//   triples; at or above high counts 2, at or above low 1; the total t of the three
//   gives grade 1 (t <= 1), 2 (t = 2), 3 (t = 3-4), 4 (t = 5), 5 (t = 6);
// - per hero and recipe only the best grade used counts: a higher grade takes the
//   place of a lower one, an equal or lower one is refused.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "common/data_manager.h"
#include "common/notation.h"
#include "modules/cooking/cooking_cfg.h"

namespace court::modules::cooking {

// ---- The loaded tables and their lookups -----------------------------------------------

class CookingData {
 public:
  // Reads the eight tables; the first bad cell fails the whole load at its position.
  static Result<CookingData> load(common::DataManager& data);
  // From records already read (tests, checks).
  CookingData(std::vector<Recipe> recipes, std::vector<CookingSeries> series, std::vector<Ingredient> ingredients,
              std::vector<CategoryWay> ways, std::vector<Question> questions, std::vector<DishRaise> raises,
              std::vector<DevelopSeries> develop, std::vector<DishDisplay> displays);

  const std::vector<Recipe>& recipes() const { return recipes_; }
  const std::vector<CookingSeries>& series() const { return series_; }
  const std::vector<Ingredient>& ingredients() const { return ingredients_; }
  const std::vector<CategoryWay>& category_ways() const { return ways_; }
  const std::vector<Question>& questions() const { return questions_; }
  const std::vector<DishRaise>& raises() const { return raises_; }
  const std::vector<DevelopSeries>& develop_series() const { return develop_; }
  const std::vector<DishDisplay>& displays() const { return displays_; }

  // A recipe by id, or null.
  const Recipe* recipe(int32_t id) const;
  // The recipes of a series in id order.
  std::vector<const Recipe*> series_recipes(int32_t series) const;
  // The series row, or null.
  const CookingSeries* series_row(int32_t series) const;
  // Whether a series is open for cooking at a role level (level >= lev and open 1).
  bool series_open(int32_t series, int64_t level) const;
  // An ingredient by item id, or null.
  const Ingredient* ingredient(int32_t item) const;
  // Where to get the ingredients of a category (empty for none).
  std::span<const common::WhereToGet> category_way(int32_t category) const;
  // A question by id, or null.
  const Question* question(int32_t id) const;
  // The raise of a dish item, or of a recipe at a grade; null for none.
  const DishRaise* raise(int32_t item) const;
  const DishRaise* raise(int32_t cook_id, int32_t grade) const;
  // A recipe's display pair row, or null.
  const DishDisplay* display(int32_t cook_id) const;
  // Whether a series is open for dish development at a role level.
  bool development_open(int32_t series, int64_t level) const;

 private:
  std::vector<Recipe> recipes_;
  std::vector<CookingSeries> series_;
  std::vector<Ingredient> ingredients_;
  std::vector<CategoryWay> ways_;
  std::vector<Question> questions_;
  std::vector<DishRaise> raises_;
  std::vector<DevelopSeries> develop_;
  std::vector<DishDisplay> displays_;
  std::map<int32_t, size_t> recipe_at_, ingredient_at_, question_at_, raise_at_, display_at_;
};

// The grade-1..5 dish item of a recipe from its `items`, or 0.
int32_t dish_of(const Recipe& recipe, int32_t grade);
// The recipe and grade whose dish an item is (by the recipe's `items`), or none.
struct DishOf {
  const Recipe* recipe = nullptr;
  int32_t grade = 0;
};
std::optional<DishOf> dish_recipe(const CookingData& data, int32_t item);
// The questions of a recipe in play order, with or without its extra question.
std::vector<int32_t> questions_in_play(const Recipe& recipe, bool with_extra);

// ---- The player's record ------------------------------------------------------------------

// What the service keeps of a role's kitchen: the best grade cooked per recipe and the
// number of dishes cooked in all.
struct KitchenRecord {
  std::map<int32_t, int32_t> best_grade;  // recipe -> 1-5
  int64_t cooked = 0;
  int32_t best(int32_t recipe) const;  // 0: never cooked
};

// One premise group and whether it holds.
struct PremiseLine {
  PremiseGroup group;
  bool held = false;
  int32_t have = 0;  // the best grade of the named recipe, or the dishes cooked
};
// Every group of a recipe's premise against the record; all must hold.
std::vector<PremiseLine> premise_lines(const Recipe& recipe, const KitchenRecord& record);
bool premise_holds(const Recipe& recipe, const KitchenRecord& record);

// ---- One cooking --------------------------------------------------------------------------

// One answer: the option 1-3 and the cookware item used on the question (0: none).
struct Answer {
  int32_t option = 0;
  int32_t cookware = 0;
};

// What the player asks: the recipe, the main item, the three chosen items and one
// answer per question played, in play order.
struct CookChoice {
  int32_t recipe_id = 0;
  int32_t main_item = 0;
  std::vector<int32_t> chosen;
  std::vector<Answer> answers;
};

// How many of an item the role holds.
using HeldCount = std::function<int64_t(int32_t item)>;

// Why a cooking is refused; each maps to one service reason.
enum class CookFault : uint8_t {
  unknown_recipe,      // no such recipe                          (unknown_id)
  series_closed,       // the series is not open at the level     (series_closed)
  premise_not_met,     // a premise group fails                   (premise_not_met)
  unknown_item,        // an item that is no ingredient            (unknown_id)
  wrong_category,      // main not in material_need, chosen not matching the counts (wrong_category)
  not_held,            // an ingredient short                     (short_of_goods)
  bad_answers,         // answers not one per question played, option outside 1-3 (bad_answers)
  cookware_not_held,   // a cookware item named but not held      (not_owned)
  cookware_not_allowed,// a cookware item not in the question's cooker_id (bad_answers)
};
std::string_view cook_fault_name(CookFault fault);

struct CookRefusal {
  CookFault fault = CookFault::unknown_recipe;
  std::string what;  // one line naming it, for the command
};

// One source of points: an ingredient or an answer.
struct PointSource {
  enum class Kind : uint8_t { main, chosen, answer } kind = Kind::main;
  int32_t item = 0;      // main, chosen: the ingredient
  int32_t question = 0;  // answer
  int32_t option = 0;    // answer: 1-3
  int32_t cookware = 0;  // answer: the cookware used, 0 for none
  int32_t slot = 0;      // answer: its slot, 0 for none
  Triple triple;
};

// One score against its thresholds: 2 at or above high, 1 at or above low, else 0.
struct ScoreReach {
  int64_t sum = 0;
  int32_t low = 0;
  int32_t high = 0;
  int points = 0;
};

// The graded cooking.
struct CookOutcome {
  std::vector<int32_t> questions;  // played, in play order
  bool extra_played = false;
  std::vector<PointSource> sources;  // main, the chosen in order, the answers in play order
  std::array<ScoreReach, kScoreCount> scores{};
  int points = 0;  // t, 0-6
  int32_t grade = 0;
  int32_t dish = 0;
  std::vector<common::ItemCount> spent;  // main and chosen ingredients, merged per item
};

// The points of one score sum against its threshold.
int score_points(int64_t sum, const Threshold& threshold);
// The grade of a total t of the three scores' points.
int32_t grade_of_points(int points);
// The three sums against a recipe's thresholds: the reaches and the grade.
int32_t grade_of(const Thresholds& rank, const Triple& sums, std::array<ScoreReach, kScoreCount>* reaches = nullptr);

// Everything a cooking needs, in order: series open at `level`, the premise against
// the record, the main and chosen ingredients (categories, counts, held), the
// questions played (extra one by the cookware held), one answer each with its
// cookware held and allowed; then the sums and the grade. Nothing is changed.
Result<CookOutcome> cook(const CookingData& data, const KitchenRecord& record, int64_t level, const CookChoice& choice,
                         const HeldCount& held, CookRefusal* why = nullptr);

// The least and greatest plain sums of one score a recipe allows (over the main items,
// the ingredients of each chosen category, each question's options and slots, the
// extra question counted only toward the greatest).
struct SumRange {
  int64_t least = 0;
  int64_t greatest = 0;
};
std::array<SumRange, kScoreCount> score_ranges(const CookingData& data, const Recipe& recipe);

// ---- Dish names ---------------------------------------------------------------------------

inline constexpr size_t kDishNameMaxChars = 8;
// Whether a player's dish name may be kept: 1-8 characters of valid UTF-8 with no
// control characters. The name is kept and shown literally.
bool dish_name_allowed(std::string_view name);
// Whether a recipe's dish may be named: `rename` 1 and cooked at least once.
bool may_name_dish(const Recipe& recipe, const KitchenRecord& record);

// ---- Dishes on heroes ---------------------------------------------------------------------

enum class DishFault : uint8_t {
  not_a_dish,         // no raise row for the item            (unknown_id)
  development_closed, // the series is closed at the level    (series_closed)
  not_higher,         // the hero already used this grade or a higher one (not_higher)
};
std::string_view dish_fault_name(DishFault fault);

// A dish use allowed: the raise that takes the place of the hero's old one for the recipe.
struct DishUse {
  const DishRaise* raise = nullptr;
  int32_t old_grade = 0;  // 0: none before
};
// Whether a hero whose best grade used for the dish's recipe is `hero_grade` (0 none)
// may take the dish at a role level.
Result<DishUse> use_dish(const CookingData& data, int32_t item, int64_t level, int32_t hero_grade,
                         DishFault* why = nullptr);
// The attributes a hero holds from dishes: the raise of the best grade used per recipe.
// Recipes or grades without a raise row add nothing.
std::vector<common::AttrValue> dish_attrs(const CookingData& data, const std::map<int32_t, int32_t>& best_by_recipe);

}  // namespace court::modules::cooking
