// The kitchen's notation readers and table bindings.
#include "modules/cooking/cooking_cfg.h"

#include <climits>
#include <set>

#include "base/utf8.h"

namespace court::modules::cooking {

using common::CellForm;
using common::Notation;
using common::NotationValue;

// Turns the text cells of the kitchen tables into checked records and works out the ids that tie
// recipes, dishes and questions together. The dish and question rules build on recipe_index, which
// maps id 20003 (series 2, recipe 3) to 16 x 1 + 3 = 19 and gives 0 for an id outside the pattern.
// A notation reader parses its cell with common::read_notation, then checks the groups from left
// to right and stops at the first fault. The bindings join column names to readers and record
// members. Rules that span several cells or tables are left to the data checks.
int32_t recipe_index(int32_t recipe_id) {
  const int32_t series = recipe_id / 10000;
  const int32_t n = recipe_id % 10000;
  if (series < 1 || series > kSeriesCount || n < 1 || n > kRecipesPerSeries) return 0;
  return kRecipesPerSeries * (series - 1) + n;
}

// The inverse of recipe_index: k = 19 gives 18 / 16 = 1, so series 2, and 18 % 16 + 1 = 3, so
// 20003. Working from k - 1 keeps the last recipe of a series in its own series: 16 gives 10016,
// not 20000. An index outside 1-64 gives 0.
int32_t recipe_id_of_index(int32_t k) {
  if (k < 1 || k > kRecipeCount) return 0;
  return (k - 1) / kRecipesPerSeries * 10000 + 10000 + (k - 1) % kRecipesPerSeries + 1;
}

// Dishes are numbered in blocks of five grades, one block per recipe. Recipe 20003 (k = 19) at
// grade 4 is 77001 + 5 x 18 + 3 = 77094. The index test must come first, because k = 0 would
// otherwise give a number below the first dish.
int32_t dish_item(int32_t recipe_id, int32_t grade) {
  const int32_t k = recipe_index(recipe_id);
  if (k == 0 || grade < 1 || grade > kGradeCount) return 0;
  return kFirstDish + kGradeCount * (k - 1) + (grade - 1);
}

// Recipes lie ten ids apart and use the first five, so question 5 of recipe 20003 is 1000 + 10 x
// 18 + 5 = 1185. The checks take j = 5 as the extra question and 1-4 as the regular ones.
int32_t question_id(int32_t recipe_id, int32_t j) {
  const int32_t k = recipe_index(recipe_id);
  if (k == 0 || j < 1 || j > 5) return 0;
  return 1000 + 10 * (k - 1) + j;
}

namespace {

// The path is empty and the line is 1 because a reader sees just the cell's text. The column is
// therefore relative to the cell, not to the table file.
Error fail_at(const NotationValue& v, std::string msg) { return Error(std::move(msg), SourcePos{"", 1, v.column}); }

// The column just past the text's end, for a fault of what is missing.
Error fail_end(std::string_view text, std::string msg) {
  // The end of the text is a byte offset, so it goes through utf8::column_of to become a column
  // like those of the parsed values.
  return Error(std::move(msg), SourcePos{"", 1, utf8::column_of(text, text.size())});
}

// The parsed integer is wider than 32 bits, so the range is tested before the cast, which would
// otherwise change the value without a word. `what` names the value in the message.
Result<int32_t> int_of(const NotationValue& v, const char* what) {
  if (!v.is_integer()) return fail_at(v, std::string(what) + " must be an integer");
  if (v.integer < INT32_MIN || v.integer > INT32_MAX) return fail_at(v, std::string(what) + " is outside the 32-bit range");
  return static_cast<int32_t>(v.integer);
}

// A group of exactly `n` integers.
Result<std::vector<int32_t>> int_group(const NotationValue& g, size_t n, const char* shape) {
  // The size is settled here, so callers may index the result up to n - 1 without a test of their
  // own. A group with a value too many is refused just like one with a value too few.
  if (!g.is_group() || g.items.size() != n) return fail_at(g, std::string("expected a group ") + shape);
  std::vector<int32_t> out;
  for (const NotationValue& v : g.items) {
    auto i = int_of(v, "a value");
    if (!i.ok()) return i.error();
    out.push_back(*i);
  }
  return out;
}

// "[c,f,t]": three points >= 0.
Result<Triple> read_triple(const NotationValue& v) {
  // Points stand in a list, [..], while the groups around them are {..}; the two forms are not
  // interchangeable. The order is colour, flavour, taste, as in Triple's members. Zero is allowed,
  // since an option may give nothing on a score.
  if (!v.is_list() || v.items.size() != 3) return fail_at(v, "expected three points [colour,flavour,taste]");
  int32_t p[3];
  for (size_t i = 0; i < 3; ++i) {
    auto n = int_of(v.items[i], "a point");
    if (!n.ok()) return n.error();
    if (*n < 0) return fail_at(v.items[i], "points must not be negative");
    p[i] = *n;
  }
  return Triple{p[0], p[1], p[2]};
}

// Option scores from their groups (shared by the plain and the slot form).
Result<OptionScores> option_scores_of(const std::vector<NotationValue>& groups, const NotationValue* around,
                                      std::string_view text) {
  // k is both the number of options read and the next index to fill. `around` is the inner list
  // when the scores are nested in a slot group, and null when they make up the whole cell; it
  // decides where a missing option is reported.
  OptionScores out{};
  size_t k = 0;
  for (const NotationValue& g : groups) {
    if (!g.is_group() || g.items.size() != 2) return fail_at(g, "expected a group {option,[colour,flavour,taste]}");
    // This must stand before the write to out[k]: a fourth group would otherwise land past the end
    // of the array.
    if (k == kOptionCount) return fail_at(g, "an answer list holds the options 1, 2, 3 only");
    auto opt = int_of(g.items[0], "option");
    if (!opt.ok()) return opt.error();
    // Comparing with the running position catches gaps, repeats and wrong order in one test. For
    // options 1 then 3, k is 1 at the second group, so option 2 is expected and the 3 is refused.
    if (*opt != static_cast<int32_t>(k) + 1) {
      return fail_at(g.items[0], "expected option " + std::to_string(k + 1) + " here (options 1, 2, 3 in order)");
    }
    auto t = read_triple(g.items[1]);
    if (!t.ok()) return t.error();
    out[k++] = *t;
  }
  // Too few options have no group of their own to blame, so the fault goes to the inner list if
  // there is one and otherwise to the end of the cell.
  if (k != kOptionCount) {
    return around ? fail_at(*around, "an answer list holds the options 1, 2, 3")
                  : fail_end(text, "an answer list holds the options 1, 2, 3");
  }
  return out;
}

}  // namespace

Result<std::vector<GradeItem>> read_grade_items(std::string_view text) {
  auto n = common::read_notation(text);
  if (!n.ok()) return n.error();
  std::vector<GradeItem> out;
  for (const NotationValue& g : *n) {
    auto v = int_group(g, 2, "{grade,itemId}");
    if (!v.ok()) return v.error();
    // The grade expected follows from the number of items already kept, so a list that passes has
    // grade g at index g - 1. The upper limit is tested before the grade itself, so that a sixth
    // group gets the message about the list's length.
    const int32_t want = static_cast<int32_t>(out.size()) + 1;
    if (want > kGradeCount) return fail_at(g, "a grade item list holds the grades 1-5 only");
    if ((*v)[0] != want) return fail_at(g.items[0], "expected grade " + std::to_string(want) + " here (grades 1-5 in order)");
    if ((*v)[1] <= 0) return fail_at(g.items[1], "item id must be positive");
    out.push_back({(*v)[0], (*v)[1]});
  }
  if (out.size() != static_cast<size_t>(kGradeCount)) return fail_end(text, "a grade item list holds the grades 1-5");
  return out;
}

Result<std::vector<PremiseGroup>> read_premise(std::string_view text) {
  auto n = common::read_notation(text);
  if (!n.ok()) return n.error();
  // An empty cell is a fault here, unlike in the lists where empty means none: a recipe without
  // conditions has to say so with {1}.
  if (n->empty()) return fail_end(text, "a premise is {1} or one or two groups {2,recipe,grade} or {3,n}");
  if (n->size() > 2) return fail_at((*n)[2], "a premise holds at most two groups");
  std::vector<PremiseGroup> out;
  for (const NotationValue& g : *n) {
    if (!g.is_group() || g.items.empty()) return fail_at(g, "expected a premise group {1}, {2,recipe,grade} or {3,n}");
    // The kind is read before the group's length is judged, because each kind has its own shape:
    // one value for 1, three for 2, two for 3.
    auto kind = int_of(g.items[0], "premise kind");
    if (!kind.ok()) return kind.error();
    PremiseGroup p;
    // The column is kept for faults that show up only later, against other recipes. It takes no
    // part in comparing two premise groups.
    p.column = g.column;
    if (*kind == 1) {
      if (g.items.size() != 1) return fail_at(g, "a premise {1} holds nothing more");
      // {1} is refused beside another group in either order, since n->size() counts the whole
      // cell. Two groups of the other kinds may share a kind: {3,5},{3,10} passes.
      if (n->size() != 1) return fail_at(g, "a premise {1} stands alone");
      p.kind = PremiseKind::none;
    } else if (*kind == 2) {
      auto v = int_group(g, 3, "{2,recipe,grade}");
      if (!v.ok()) return v.error();
      // Only the sign is tested here. Whether the recipe exists, and whether the grade is one that
      // may be asked for, is judged by Checker::premise_of once the tables are loaded.
      if ((*v)[1] <= 0) return fail_at(g.items[1], "recipe id must be positive");
      if ((*v)[2] < 1 || (*v)[2] > kGradeCount) return fail_at(g.items[2], "grade must be 1-5");
      p.kind = PremiseKind::recipe_grade;
      p.recipe_id = (*v)[1];
      p.grade = (*v)[2];
    } else if (*kind == 3) {
      auto v = int_group(g, 2, "{3,n}");
      if (!v.ok()) return v.error();
      if ((*v)[1] < 0) return fail_at(g.items[1], "a count of cookings must not be negative");
      p.kind = PremiseKind::cookings;
      p.count = (*v)[1];
    } else {
      return fail_at(g.items[0], "premise kind must be 1, 2 or 3");
    }
    out.push_back(p);
  }
  return out;
}

Result<Thresholds> read_thresholds(std::string_view text) {
  auto n = common::read_notation(text);
  if (!n.ok()) return n.error();
  Thresholds out{};
  size_t k = 0;
  for (const NotationValue& g : *n) {
    auto v = int_group(g, 3, "{score,low,high}");
    if (!v.ok()) return v.error();
    // A fourth group is stopped before out[k++] can write past the three scores. The order test
    // below it makes index 0 colour, 1 flavour and 2 taste.
    if (k == kScoreCount) return fail_at(g, "score thresholds hold the scores 1, 2, 3 only");
    if ((*v)[0] != static_cast<int32_t>(k) + 1) {
      return fail_at(g.items[0], "expected score " + std::to_string(k + 1) + " here (scores 1, 2, 3 in order)");
    }
    if ((*v)[1] <= 0) return fail_at(g.items[1], "a low threshold must be positive");
    // Equal thresholds are refused too, so there is at least one point between low and high:
    // {1,1200,3000} passes, {1,1200,1200} does not.
    if ((*v)[2] <= (*v)[1]) return fail_at(g.items[2], "a high threshold must lie above the low one");
    out[k++] = {(*v)[1], (*v)[2]};
  }
  if (k != kScoreCount) return fail_end(text, "score thresholds hold the scores 1, 2, 3");
  return out;
}

Result<std::vector<CategoryCount>> read_category_counts(std::string_view text) {
  auto n = common::read_notation(text);
  if (!n.ok()) return n.error();
  std::vector<CategoryCount> out;
  std::set<int32_t> seen;
  for (const NotationValue& g : *n) {
    auto v = int_group(g, 2, "{category,count}");
    if (!v.ok()) return v.error();
    if ((*v)[0] < kCategoryFirst || (*v)[0] > kCategoryLast) return fail_at(g.items[0], "category must be 1-8");
    // insert reports false in `second` when the category was already there. Categories may come in
    // any order, so a set is needed where the other readers compare with the position.
    if (!seen.insert((*v)[0]).second) return fail_at(g.items[0], "category " + std::to_string((*v)[0]) + " twice");
    if ((*v)[1] < 1) return fail_at(g.items[1], "a count must be positive");
    out.push_back({(*v)[0], (*v)[1]});
  }
  // An empty list passes here, and so does any total. Checker::ingredients_of is what demands that
  // the counts add up to the chosen ingredients.
  return out;
}

Result<std::optional<ExtraStep>> read_extra_step(std::string_view text) {
  auto n = common::read_notation(text);
  if (!n.ok()) return n.error();
  // An empty cell is a success holding no value, which differs from an error: the recipe simply
  // has no extra step.
  if (n->empty()) return std::optional<ExtraStep>{};
  if (n->size() != 1) return fail_at((*n)[1], "an extra step is one group {position,{cookware}}");
  const NotationValue& g = (*n)[0];
  // The cookware stands in a group of its own, so {3,{76004}} is read as position 3 with item
  // 76004, while {3,76004} is refused.
  if (!g.is_group() || g.items.size() != 2 || !g.items[1].is_group()) {
    return fail_at(g, "expected a group {position,{cookware}}");
  }
  auto pos = int_of(g.items[0], "position");
  if (!pos.ok()) return pos.error();
  if (*pos < 1 || *pos > 5) return fail_at(g.items[0], "position must be 1-5");
  const NotationValue& inner = g.items[1];
  if (inner.items.size() != 1) return fail_at(inner, "an extra step names one cookware item");
  auto item = int_of(inner.items[0], "cookware item");
  if (!item.ok()) return item.error();
  if (*item <= 0) return fail_at(inner.items[0], "item id must be positive");
  return std::optional<ExtraStep>(ExtraStep{*pos, *item});
}

Result<OptionScores> read_option_scores(std::string_view text) {
  auto n = common::read_notation(text);
  if (!n.ok()) return n.error();
  // The groups are the whole cell here, so there is no surrounding value and a missing option is
  // reported at the end of the text.
  return option_scores_of(*n, nullptr, text);
}

Result<std::vector<ToolSlot>> read_tool_slots(std::string_view text) {
  auto n = common::read_notation(text);
  if (!n.ok()) return n.error();
  std::vector<ToolSlot> out;
  for (const NotationValue& g : *n) {
    auto v = int_group(g, 2, "{cookware,slot}");
    if (!v.ok()) return v.error();
    if (out.size() == 2) return fail_at(g, "a tool slot list holds at most two groups");
    if ((*v)[0] <= 0) return fail_at(g.items[0], "item id must be positive");
    if ((*v)[1] != 1 && (*v)[1] != 2) return fail_at(g.items[1], "slot must be 1 or 2");
    // A slot must be greater than the one before it, which rules out both repeats and slot 2
    // before slot 1. Slot 2 alone is allowed.
    if (!out.empty() && (*v)[1] <= out.back().slot) return fail_at(g.items[1], "slot 1 comes first, then slot 2");
    out.push_back({(*v)[0], (*v)[1]});
  }
  return out;
}

Result<std::vector<SlotScores>> read_slot_scores(std::string_view text) {
  auto n = common::read_notation(text);
  if (!n.ok()) return n.error();
  std::vector<SlotScores> out;
  for (const NotationValue& g : *n) {
    if (!g.is_group() || g.items.size() != 2 || !g.items[1].is_list()) {
      return fail_at(g, "expected a group {slot,[option scores]}");
    }
    if (out.size() == 2) return fail_at(g, "slot option scores hold at most two slots");
    auto slot = int_of(g.items[0], "slot");
    if (!slot.ok()) return slot.error();
    if (*slot != 1 && *slot != 2) return fail_at(g.items[0], "slot must be 1 or 2");
    if (!out.empty() && *slot <= out.back().slot) return fail_at(g.items[0], "slot 1 comes first, then slot 2");
    // Passing the inner list as `around` puts a missing option at that list's column rather than
    // at the end of a cell that may hold a second slot.
    auto scores = option_scores_of(g.items[1].items, &g.items[1], text);
    if (!scores.ok()) return scores.error();
    out.push_back({*slot, *scores});
  }
  return out;
}

// ---- Records ------------------------------------------------------------------------

int32_t Recipe::extra_question() const {
  // Positions count from 1 and the vector from 0, so both ends are tested before the index is
  // formed. With steps 1001,1002,1005,1003,1004 and position 3 the result is 1005. Without an
  // extra step, or with a position past the list, it is 0.
  if (!extra_step || extra_step->position < 1 || static_cast<size_t>(extra_step->position) > step.size()) return 0;
  return step[static_cast<size_t>(extra_step->position) - 1];
}

// The 0 for cookware that has no slot here is also what triple takes as "no slot", so the result
// can be handed on directly and such an item leaves the plain scores in place.
int32_t Question::slot_of(int32_t cookware) const {
  for (const ToolSlot& t : cooker_id) {
    if (t.cookware == cookware) return t.slot;
  }
  return 0;
}

// The option is tested first because both branches use it as an index. Slot 0 reads the plain
// scores; a slot without scores on this question gives nullopt and does not fall back to them.
std::optional<Triple> Question::triple(int32_t option, int32_t slot) const {
  if (option < 1 || option > kOptionCount) return std::nullopt;
  if (slot == 0) return rank[static_cast<size_t>(option) - 1];
  for (const SlotScores& s : extra_rank) {
    if (s.slot == slot) return s.options[static_cast<size_t>(option) - 1];
  }
  return std::nullopt;
}

const common::TableBinding<Recipe>& cooking_base_binding() {
  // A local static is built once, on the first call, and lives until the program ends, so callers
  // may keep the reference. The other bindings work the same way.
  static const auto kBinding = [] {
    common::TableBinding<Recipe> b("cooking_base");
    // Standard forms name a CellForm; the kitchen's own notations pass a description and a reader.
    // The column names are also used by Checker to find a faulty cell, so a renamed column must be
    // renamed there too. The `line` column goes to line_values because Recipe::line is a separate
    // member.
    b.field<CellForm::integer>("id", &Recipe::id)
        .field<CellForm::text>("name", &Recipe::name)
        .field<CellForm::integer>("series", &Recipe::series)
        .field<CellForm::integer>("icon_id", &Recipe::icon_id)
        .field("items", "grade item list", &read_grade_items, &Recipe::items)
        .field<CellForm::text>("hint", &Recipe::hint)
        .field("premise", "recipe premise", &read_premise, &Recipe::premise)
        .field("rank", "score thresholds", &read_thresholds, &Recipe::rank)
        .field<CellForm::integer>("rename", &Recipe::rename)
        .field<CellForm::id_list>("material_need", &Recipe::material_need)
        .field<CellForm::integer>("num", &Recipe::num)
        .field<CellForm::text>("material_name", &Recipe::material_name)
        .field("material_select", "category count list", &read_category_counts, &Recipe::material_select)
        .field<CellForm::id_list>("line", &Recipe::line_values)
        .field<CellForm::id_list>("step", &Recipe::step)
        .field("extra_step", "extra step", &read_extra_step, &Recipe::extra_step)
        .field<CellForm::where_to_get>("output_way", &Recipe::output_way)
        .line(&Recipe::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<CookingSeries>& cooking_lev_limit_binding() {
  static const auto kBinding = [] {
    common::TableBinding<CookingSeries> b("cooking_lev_limit");
    b.field<CellForm::integer>("id", &CookingSeries::id)
        .field<CellForm::integer>("lev", &CookingSeries::lev)
        .field<CellForm::integer>("open", &CookingSeries::open)
        .line(&CookingSeries::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<Ingredient>& cooking_material_binding() {
  static const auto kBinding = [] {
    common::TableBinding<Ingredient> b("cooking_material");
    // The three scores are separate columns and stay separate members; Ingredient::scores() joins
    // them into a Triple when they are needed together.
    b.field<CellForm::integer>("id", &Ingredient::id)
        .field<CellForm::integer>("attribute", &Ingredient::attribute)
        .field<CellForm::integer>("color", &Ingredient::color)
        .field<CellForm::integer>("flavor", &Ingredient::flavor)
        .field<CellForm::integer>("taste", &Ingredient::taste)
        .line(&Ingredient::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<CategoryWay>& cooking_output_way_binding() {
  static const auto kBinding = [] {
    common::TableBinding<CategoryWay> b("cooking_output_way");
    b.field<CellForm::integer>("id", &CategoryWay::id)
        .field<CellForm::where_to_get>("output_way", &CategoryWay::output_way)
        .line(&CategoryWay::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<Question>& cooking_step_binding() {
  static const auto kBinding = [] {
    common::TableBinding<Question> b("cooking_step");
    // `rank` holds option scores here but score thresholds in cooking_base, so the two readers
    // must not be swapped. cooker_id and extra_rank are read independently of each other;
    // Checker::slots_of verifies that their slots agree.
    b.field<CellForm::integer>("id", &Question::id)
        .field<CellForm::integer>("pic_id", &Question::pic_id)
        .field<CellForm::text>("desc", &Question::desc)
        .field<CellForm::text>("option_1", &Question::option_1)
        .field<CellForm::text>("option_2", &Question::option_2)
        .field<CellForm::text>("option_3", &Question::option_3)
        .field("rank", "option scores", &read_option_scores, &Question::rank)
        .field("cooker_id", "tool slot list", &read_tool_slots, &Question::cooker_id)
        .field("extra_rank", "slot option scores", &read_slot_scores, &Question::extra_rank)
        .line(&Question::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<DishRaise>& cook_develop_base_binding() {
  static const auto kBinding = [] {
    common::TableBinding<DishRaise> b("cook_develop_base");
    // The order within `attr` matters: Checker::raises compares it position by position with the
    // recipe's `display` list.
    b.field<CellForm::integer>("cook_id", &DishRaise::cook_id)
        .field<CellForm::integer>("series", &DishRaise::series)
        .field<CellForm::integer>("item", &DishRaise::item)
        .field<CellForm::integer>("lev", &DishRaise::lev)
        .field<CellForm::attribute_list>("attr", &DishRaise::attr)
        .line(&DishRaise::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<DevelopSeries>& cook_develop_limit_binding() {
  static const auto kBinding = [] {
    common::TableBinding<DevelopSeries> b("cook_develop_limit");
    b.field<CellForm::integer>("series", &DevelopSeries::series)
        .field<CellForm::integer>("lev_limit", &DevelopSeries::lev_limit)
        .field<CellForm::integer>("open", &DevelopSeries::open)
        .line(&DevelopSeries::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<DishDisplay>& cook_develop_property_display_binding() {
  static const auto kBinding = [] {
    common::TableBinding<DishDisplay> b("cook_develop_property_display");
    b.field<CellForm::integer>("cook_id", &DishDisplay::cook_id)
        .field<CellForm::integer>("item_id", &DishDisplay::item_id)
        .field<CellForm::attribute_list>("display", &DishDisplay::display)
        .line(&DishDisplay::line);
    return b;
  }();
  return kBinding;
}

}  // namespace court::modules::cooking
