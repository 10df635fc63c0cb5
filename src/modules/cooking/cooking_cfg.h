// The court kitchen's tables as records (recipes, series, ingredients, where to get
// them, questions; dish raises, development series, display pairs) and the readers of
// the kitchen's own cell notations, all on the shared notation reader.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "common/notation.h"
#include "common/table_binding.h"

namespace court::modules::cooking {

// ---- Ids ------------------------------------------------------------------------------

inline constexpr int32_t kSeriesCount = 4;
inline constexpr int32_t kRecipesPerSeries = 16;
inline constexpr int32_t kRecipeCount = kSeriesCount * kRecipesPerSeries;
inline constexpr int32_t kGradeCount = 5;
inline constexpr int32_t kFirstDish = 77001;
inline constexpr int32_t kLastDish = kFirstDish + kRecipeCount * kGradeCount - 1;  // 77320
inline constexpr int32_t kOptionCount = 3;
inline constexpr int32_t kChosenCount = 3;  // further ingredients a cooking takes
inline constexpr int32_t kCategoryFirst = 1;
inline constexpr int32_t kCategoryLast = 8;

// The recipe index k (1-64) of a recipe id, or 0 for an id that names no recipe.
int32_t recipe_index(int32_t recipe_id);
// The recipe id of index k (1-64).
int32_t recipe_id_of_index(int32_t k);
// The dish item of a recipe at a grade 1-5 by the dish-item rule, or 0.
int32_t dish_item(int32_t recipe_id, int32_t grade);
// The question id j (1-5) of a recipe by the question-id rule, or 0.
int32_t question_id(int32_t recipe_id, int32_t j);

// ---- Scores ---------------------------------------------------------------------------

// Colour, flavour and taste, in this order everywhere.
enum class Score : uint8_t { color = 1, flavor = 2, taste = 3 };
inline constexpr int kScoreCount = 3;

// Points on the three scores.
struct Triple {
  int32_t color = 0;
  int32_t flavor = 0;
  int32_t taste = 0;
  int64_t sum() const { return int64_t{color} + flavor + taste; }
  int32_t at(int score) const { return score == 1 ? color : score == 2 ? flavor : taste; }  // 1-3
  friend bool operator==(const Triple&, const Triple&) = default;
};

// ---- The kitchen's notations (errors at the column within the cell) -------------------

// Grade item list {1,item},...,{5,item}: grades 1-5 in order.
struct GradeItem {
  int32_t grade = 0;
  int32_t item_id = 0;
  friend bool operator==(const GradeItem&, const GradeItem&) = default;
};
Result<std::vector<GradeItem>> read_grade_items(std::string_view text);

// Recipe premise: {1} alone, or one or two groups {2,recipe,grade} / {3,n}.
enum class PremiseKind : uint8_t { none = 1, recipe_grade = 2, cookings = 3 };
struct PremiseGroup {
  PremiseKind kind = PremiseKind::none;
  int32_t recipe_id = 0;  // recipe_grade
  int32_t grade = 0;      // recipe_grade: 1-5
  int32_t count = 0;      // cookings: n >= 0
  int column = 0;         // where the group starts in its cell
  friend bool operator==(const PremiseGroup& a, const PremiseGroup& b) {
    return a.kind == b.kind && a.recipe_id == b.recipe_id && a.grade == b.grade && a.count == b.count;
  }
};
Result<std::vector<PremiseGroup>> read_premise(std::string_view text);

// Score thresholds {1,low,high},{2,low,high},{3,low,high}: scores in order, 0 < low < high.
struct Threshold {
  int32_t low = 0;
  int32_t high = 0;
  friend bool operator==(const Threshold&, const Threshold&) = default;
};
using Thresholds = std::array<Threshold, kScoreCount>;
Result<Thresholds> read_thresholds(std::string_view text);

// Category count list {category,count},...: categories 1-8, each once, counts >= 1.
struct CategoryCount {
  int32_t category = 0;
  int32_t count = 0;
  friend bool operator==(const CategoryCount&, const CategoryCount&) = default;
};
Result<std::vector<CategoryCount>> read_category_counts(std::string_view text);

// Extra step {position,{cookware}}: position 1-5, one cookware item; "" is none.
struct ExtraStep {
  int32_t position = 0;  // 1-based within `step`
  int32_t cookware = 0;
  friend bool operator==(const ExtraStep&, const ExtraStep&) = default;
};
Result<std::optional<ExtraStep>> read_extra_step(std::string_view text);

// Option scores {1,[c,f,t]},{2,[c,f,t]},{3,[c,f,t]}: options in order, points >= 0.
using OptionScores = std::array<Triple, kOptionCount>;
Result<OptionScores> read_option_scores(std::string_view text);

// Tool slot list {cookware,slot},...: one or two groups, slot 1 then slot 2; "" is none.
struct ToolSlot {
  int32_t cookware = 0;
  int32_t slot = 0;  // 1 or 2
  friend bool operator==(const ToolSlot&, const ToolSlot&) = default;
};
Result<std::vector<ToolSlot>> read_tool_slots(std::string_view text);

// Slot option scores {slot,[option scores]},...: slots 1 then 2, each once; "" is none.
struct SlotScores {
  int32_t slot = 0;
  OptionScores options{};
  friend bool operator==(const SlotScores&, const SlotScores&) = default;
};
Result<std::vector<SlotScores>> read_slot_scores(std::string_view text);

// ---- Records --------------------------------------------------------------------------

// cooking_base: one recipe.
struct Recipe {
  int32_t id = 0;
  std::string name;
  int32_t series = 0;
  int32_t icon_id = 0;
  std::vector<GradeItem> items;
  std::string hint;
  std::vector<PremiseGroup> premise;
  Thresholds rank{};
  int32_t rename = 0;
  std::vector<int32_t> material_need;
  int32_t num = 0;
  std::string material_name;
  std::vector<CategoryCount> material_select;
  std::vector<int32_t> line_values;  // the `line` column, read and kept
  std::vector<int32_t> step;
  std::optional<ExtraStep> extra_step;
  std::vector<common::WhereToGet> output_way;
  int line = 0;
  // The question at the extra step's position, or 0.
  int32_t extra_question() const;
};

// cooking_lev_limit: the role level that opens a series.
struct CookingSeries {
  int32_t id = 0;
  int32_t lev = 0;
  int32_t open = 0;
  int line = 0;
};

// cooking_material: one ingredient, its category and scores.
struct Ingredient {
  int32_t id = 0;
  int32_t attribute = 0;  // the category 1-8
  int32_t color = 0;
  int32_t flavor = 0;
  int32_t taste = 0;
  int line = 0;
  Triple scores() const { return {color, flavor, taste}; }
};

// cooking_output_way: where to get the ingredients of a category.
struct CategoryWay {
  int32_t id = 0;
  std::vector<common::WhereToGet> output_way;
  int line = 0;
};

// cooking_step: one question.
struct Question {
  int32_t id = 0;
  int32_t pic_id = 0;
  std::string desc;
  std::string option_1;
  std::string option_2;
  std::string option_3;
  OptionScores rank{};
  std::vector<ToolSlot> cooker_id;
  std::vector<SlotScores> extra_rank;
  int line = 0;
  // The answer text of an option 1-3.
  const std::string& option(int32_t k) const { return k == 1 ? option_1 : k == 2 ? option_2 : option_3; }
  // The slot of a cookware item on this question, or 0 when the question takes none.
  int32_t slot_of(int32_t cookware) const;
  // The triple of an option 1-3 with a slot (0: none) or none for a bad option or slot.
  std::optional<Triple> triple(int32_t option, int32_t slot = 0) const;
};

// cook_develop_base: the raise of one dish.
struct DishRaise {
  int32_t cook_id = 0;
  int32_t series = 0;
  int32_t item = 0;
  int32_t lev = 0;  // the dish's grade
  std::vector<common::AttrValue> attr;
  int line = 0;
};

// cook_develop_limit (keyed on series): the level that opens a series for development.
struct DevelopSeries {
  int32_t series = 0;
  int32_t lev_limit = 0;
  int32_t open = 0;
  int line = 0;
};

// cook_develop_property_display (keyed on cook_id): a recipe's two attributes.
struct DishDisplay {
  int32_t cook_id = 0;
  int32_t item_id = 0;
  std::vector<common::AttrValue> display;
  int line = 0;
};

const common::TableBinding<Recipe>& cooking_base_binding();
const common::TableBinding<CookingSeries>& cooking_lev_limit_binding();
const common::TableBinding<Ingredient>& cooking_material_binding();
const common::TableBinding<CategoryWay>& cooking_output_way_binding();
const common::TableBinding<Question>& cooking_step_binding();
const common::TableBinding<DishRaise>& cook_develop_base_binding();
const common::TableBinding<DevelopSeries>& cook_develop_limit_binding();
const common::TableBinding<DishDisplay>& cook_develop_property_display_binding();

}  // namespace court::modules::cooking
