// The kitchen's lookups, the checks and grade of one cooking, and the dish rules.
#include "modules/cooking/cooking_rules.h"

#include <algorithm>
#include <limits>

#include "base/utf8.h"

namespace court::modules::cooking {

// ---- The loaded tables ---------------------------------------------------------------

namespace {

// Maps a key to a row's position rather than its address, so the index still fits the rows after
// both are moved together. The map keeps its keys ascending, which series_recipes relies on for
// its order.
template <class R, class Key>
std::map<int32_t, size_t> index_by(const std::vector<R>& rows, Key key) {
  std::map<int32_t, size_t> out;
  for (size_t i = 0; i < rows.size(); ++i) out.emplace(key(rows[i]), i);  // the first row of a key wins
  return out;
}

// Gives a pointer into `rows`, or null for a key without a row. The pointer lasts as long as the
// vector is neither changed nor destroyed.
template <class R>
const R* at(const std::vector<R>& rows, const std::map<int32_t, size_t>& index, int32_t key) {
  auto it = index.find(key);
  return it == index.end() ? nullptr : &rows[it->second];
}

}  // namespace

// The indexes are built in the body, once the rows sit in the members; the parameters have been
// moved from by then and must not be read. Series, category ways and development rows get no index
// and are scanned on lookup.
CookingData::CookingData(std::vector<Recipe> recipes, std::vector<CookingSeries> series,
                         std::vector<Ingredient> ingredients, std::vector<CategoryWay> ways,
                         std::vector<Question> questions, std::vector<DishRaise> raises,
                         std::vector<DevelopSeries> develop, std::vector<DishDisplay> displays)
    : recipes_(std::move(recipes)),
      series_(std::move(series)),
      ingredients_(std::move(ingredients)),
      ways_(std::move(ways)),
      questions_(std::move(questions)),
      raises_(std::move(raises)),
      develop_(std::move(develop)),
      displays_(std::move(displays)) {
  recipe_at_ = index_by(recipes_, [](const Recipe& r) { return r.id; });
  ingredient_at_ = index_by(ingredients_, [](const Ingredient& r) { return r.id; });
  question_at_ = index_by(questions_, [](const Question& r) { return r.id; });
  raise_at_ = index_by(raises_, [](const DishRaise& r) { return r.item; });
  display_at_ = index_by(displays_, [](const DishDisplay& r) { return r.cook_id; });
}

// Reads the eight tables one after another and gives back the first error met, so a CookingData
// comes out of here with all its tables read or not at all.
Result<CookingData> CookingData::load(common::DataManager& data) {
  auto recipes = cooking_base_binding().load(data);
  if (!recipes.ok()) return recipes.error();
  auto series = cooking_lev_limit_binding().load(data);
  if (!series.ok()) return series.error();
  auto ingredients = cooking_material_binding().load(data);
  if (!ingredients.ok()) return ingredients.error();
  auto ways = cooking_output_way_binding().load(data);
  if (!ways.ok()) return ways.error();
  auto questions = cooking_step_binding().load(data);
  if (!questions.ok()) return questions.error();
  auto raises = cook_develop_base_binding().load(data);
  if (!raises.ok()) return raises.error();
  auto develop = cook_develop_limit_binding().load(data);
  if (!develop.ok()) return develop.error();
  auto displays = cook_develop_property_display_binding().load(data);
  if (!displays.ok()) return displays.error();
  return CookingData(std::move(recipes).value(), std::move(series).value(), std::move(ingredients).value(),
                     std::move(ways).value(), std::move(questions).value(), std::move(raises).value(),
                     std::move(develop).value(), std::move(displays).value());
}

const Recipe* CookingData::recipe(int32_t id) const { return at(recipes_, recipe_at_, id); }

// Walks the index instead of the rows: the recipes come out by ascending id whatever the table
// order, and an id that occurs twice is listed once, by its first row.
std::vector<const Recipe*> CookingData::series_recipes(int32_t series) const {
  std::vector<const Recipe*> out;
  for (const auto& [id, i] : recipe_at_) {
    if (recipes_[i].series == series) out.push_back(&recipes_[i]);
  }
  return out;
}

const CookingSeries* CookingData::series_row(int32_t series) const {
  for (const CookingSeries& s : series_) {
    if (s.id == series) return &s;
  }
  return nullptr;
}

// A series without a row counts as closed, as does one whose `open` is anything but 1. The level
// bound is inclusive.
bool CookingData::series_open(int32_t series, int64_t level) const {
  const CookingSeries* s = series_row(series);
  return s && s->open == 1 && level >= s->lev;
}

const Ingredient* CookingData::ingredient(int32_t item) const { return at(ingredients_, ingredient_at_, item); }

// The span looks into the loaded row and owns nothing. An empty one means either no row for the
// category or a row with an empty list; callers cannot tell which.
std::span<const common::WhereToGet> CookingData::category_way(int32_t category) const {
  for (const CategoryWay& w : ways_) {
    if (w.id == category) return w.output_way;
  }
  return {};
}

const Question* CookingData::question(int32_t id) const { return at(questions_, question_at_, id); }

const DishRaise* CookingData::raise(int32_t item) const { return at(raises_, raise_at_, item); }

// The raise index is keyed by dish item, so a lookup by recipe and grade scans the rows; the first
// match in table order is taken.
const DishRaise* CookingData::raise(int32_t cook_id, int32_t grade) const {
  for (const DishRaise& r : raises_) {
    if (r.cook_id == cook_id && r.lev == grade) return &r;
  }
  return nullptr;
}

const DishDisplay* CookingData::display(int32_t cook_id) const { return at(displays_, display_at_, cook_id); }

// The first row of the series settles the answer, and a series with no row is closed.
bool CookingData::development_open(int32_t series, int64_t level) const {
  for (const DevelopSeries& s : develop_) {
    if (s.series == series) return s.open == 1 && level >= s.lev_limit;
  }
  return false;
}

// 0 stands for a grade the recipe lists no dish for; cook() passes it on in its outcome unchanged.
int32_t dish_of(const Recipe& recipe, int32_t grade) {
  for (const GradeItem& g : recipe.items) {
    if (g.grade == grade) return g.item_id;
  }
  return 0;
}

std::optional<DishOf> dish_recipe(const CookingData& data, int32_t item) {
  // The dish rule finds the candidate at once; the recipe's own list decides.
  if (item >= kFirstDish && item <= kLastDish) {
    // Dishes are numbered in runs of kGradeCount per recipe. With five grades, kFirstDish to
    // kFirstDish + 4 give k = 1 and kFirstDish + 5 gives k = 2.
    const int32_t k = (item - kFirstDish) / kGradeCount + 1;
    if (const Recipe* r = data.recipe(recipe_id_of_index(k))) {
      // The computed recipe is just a candidate. The grade is read from its row and not from the
      // item's place in the run, so a list in another order still answers correctly.
      for (const GradeItem& g : r->items) {
        if (g.item_id == item) return DishOf{r, g.grade};
      }
    }
  }
  // Reached when the item lies outside the dish range or the candidate does not list it; the full
  // scan then finds a dish numbered against the rule.
  for (const Recipe& r : data.recipes()) {
    for (const GradeItem& g : r.items) {
      if (g.item_id == item) return DishOf{&r, g.grade};
    }
  }
  return std::nullopt;
}

std::vector<int32_t> questions_in_play(const Recipe& recipe, bool with_extra) {
  std::vector<int32_t> out;
  // Positions count from 1, so 0 can mean "no extra question": i + 1 is at least 1 and cannot
  // match it. With five steps and the extra at position 5, leaving it out yields the first four in
  // order.
  const size_t extra_at = recipe.extra_step ? static_cast<size_t>(recipe.extra_step->position) : 0;
  for (size_t i = 0; i < recipe.step.size(); ++i) {
    if (i + 1 == extra_at && !with_extra) continue;
    out.push_back(recipe.step[i]);
  }
  return out;
}

// ---- The player's record -----------------------------------------------------------------

int32_t KitchenRecord::best(int32_t recipe) const {
  // 0 for a recipe with no recorded grade lies below grade 1, so callers can compare it directly
  // or test it with > 0.
  auto it = best_grade.find(recipe);
  return it == best_grade.end() ? 0 : it->second;
}

std::vector<PremiseLine> premise_lines(const Recipe& recipe, const KitchenRecord& record) {
  std::vector<PremiseLine> out;
  for (const PremiseGroup& g : recipe.premise) {
    // A line starts as held with nothing counted. A group whose kind matches neither branch below
    // therefore stays held and blocks nothing.
    PremiseLine line{g, true, 0};
    if (g.kind == PremiseKind::recipe_grade) {
      line.have = record.best(g.recipe_id);
      line.held = line.have >= g.grade;
    } else if (g.kind == PremiseKind::cookings) {
      // The count is capped to fit the 32-bit `have`. The test on the next line uses the record's
      // own count, so the cap does not affect whether the premise holds.
      line.have = static_cast<int32_t>(std::min<int64_t>(record.cooked, std::numeric_limits<int32_t>::max()));
      line.held = record.cooked >= g.count;
    }
    out.push_back(line);
  }
  return out;
}

// A recipe with no premise groups has no lines and so holds.
bool premise_holds(const Recipe& recipe, const KitchenRecord& record) {
  for (const PremiseLine& l : premise_lines(recipe, record)) {
    if (!l.held) return false;
  }
  return true;
}

// ---- One cooking ------------------------------------------------------------------------

std::string_view cook_fault_name(CookFault fault) {
  switch (fault) {
    case CookFault::unknown_recipe: return "unknown_recipe";
    case CookFault::series_closed: return "series_closed";
    case CookFault::premise_not_met: return "premise_not_met";
    case CookFault::unknown_item: return "unknown_item";
    case CookFault::wrong_category: return "wrong_category";
    case CookFault::not_held: return "not_held";
    case CookFault::bad_answers: return "bad_answers";
    case CookFault::cookware_not_held: return "cookware_not_held";
    case CookFault::cookware_not_allowed: return "cookware_not_allowed";
  }
  return "unknown";
}

// Both thresholds are inclusive, and the high one must be tested first, since a sum that reaches
// it normally reaches the low one too. With low 3600 and high 9000, 3599 scores 0, 3600 scores 1
// and 9000 scores 2.
int score_points(int64_t sum, const Threshold& threshold) {
  if (sum >= threshold.high) return 2;
  if (sum >= threshold.low) return 1;
  return 0;
}

// Three scores of 0-2 points make a total of 0-6. Grade 5 takes all 6, so each score must reach
// its high threshold; one high and two lows make 4 points, which is grade 3.
int32_t grade_of_points(int points) {
  if (points <= 1) return 1;
  if (points == 2) return 2;
  if (points <= 4) return 3;
  if (points == 5) return 4;
  return 5;
}

// Works out points per score, then the grade from their total. `reaches` may be null when the
// caller wants the grade alone; otherwise each entry is overwritten with the sum, thresholds and
// points behind it.
int32_t grade_of(const Thresholds& rank, const Triple& sums, std::array<ScoreReach, kScoreCount>* reaches) {
  int total = 0;
  for (int s = 0; s < kScoreCount; ++s) {
    // Triples number their scores from 1 while the threshold array counts from 0, hence the s + 1
    // on one side only.
    const int p = score_points(sums.at(s + 1), rank[static_cast<size_t>(s)]);
    total += p;
    if (reaches) {
      (*reaches)[static_cast<size_t>(s)] = {sums.at(s + 1), rank[static_cast<size_t>(s)].low,
                                            rank[static_cast<size_t>(s)].high, p};
    }
  }
  return grade_of_points(total);
}

namespace {

Error refuse(CookRefusal* why, CookFault fault, std::string what) {
  // The text is copied here because the next line moves it into the error; swapping the two would
  // leave the refusal without its message.
  if (why) *why = {fault, what};
  return Error(std::move(what));
}

// Keeps one entry per item, in the order first used. The holding check in cook() depends on this,
// as it compares one total per item with what is held.
void add_spent(std::vector<common::ItemCount>& spent, int32_t item) {
  for (common::ItemCount& c : spent) {
    if (c.item_id == item) {
      ++c.count;
      return;
    }
  }
  spent.push_back({item, 1});
}

}  // namespace

// Judges a cooking without carrying it out: the record and data are const, and the outcome lists
// what would be spent. Checks run from recipe to series, premises, ingredients and answers, and
// the first that fails is the refusal reported. `why` is written on refusal only, so a success
// leaves its old value in place.
Result<CookOutcome> cook(const CookingData& data, const KitchenRecord& record, int64_t level, const CookChoice& choice,
                         const HeldCount& held, CookRefusal* why) {
  const Recipe* recipe = data.recipe(choice.recipe_id);
  if (!recipe) return refuse(why, CookFault::unknown_recipe, "no recipe " + std::to_string(choice.recipe_id));
  const std::string rid = std::to_string(recipe->id);
  if (!data.series_open(recipe->series, level)) {
    return refuse(why, CookFault::series_closed,
                  "series " + std::to_string(recipe->series) + " is closed at level " + std::to_string(level));
  }
  // Uses the lines rather than premise_holds so that the message can name the first unmet premise.
  for (const PremiseLine& l : premise_lines(*recipe, record)) {
    if (l.held) continue;
    const std::string what = l.group.kind == PremiseKind::recipe_grade
                                 ? "recipe " + std::to_string(l.group.recipe_id) + " at grade " +
                                       std::to_string(l.group.grade) + " is needed"
                                 : std::to_string(l.group.count) + " cookings are needed";
    return refuse(why, CookFault::premise_not_met, "recipe " + rid + ": " + what);
  }

  CookOutcome out;
  // Ingredients: the main one, then the chosen multiset against the category counts.
  const Ingredient* main = data.ingredient(choice.main_item);
  if (!main) return refuse(why, CookFault::unknown_item, "item " + std::to_string(choice.main_item) + " is no ingredient");
  // The main ingredient is matched by item id against the recipe's list, unlike the chosen ones,
  // which are matched by category.
  if (std::find(recipe->material_need.begin(), recipe->material_need.end(), choice.main_item) ==
      recipe->material_need.end()) {
    return refuse(why, CookFault::wrong_category,
                  "item " + std::to_string(choice.main_item) + " is no main ingredient of recipe " + rid);
  }
  // A zero or negative count in the table is taken as one, so a cooking spends at least one main
  // item.
  const int32_t num = std::max(recipe->num, 1);
  for (int32_t i = 0; i < num; ++i) add_spent(out.spent, main->id);
  out.sources.push_back({PointSource::Kind::main, main->id, 0, 0, 0, 0, main->scores()});
  std::map<int32_t, int32_t> wanted;
  int32_t want_total = 0;
  for (const CategoryCount& c : recipe->material_select) {
    // Adding instead of assigning lets two rows for the same category combine.
    wanted[c.category] += c.count;
    want_total += c.count;
  }
  // With the total fixed here and no category allowed past its count below, the choice must fill
  // each category exactly, so no check for leftovers follows the loop. If two of category 1 and
  // one of category 3 are asked for, three items of category 1 pass here, but the third finds its
  // count at 0 and is refused.
  if (choice.chosen.size() != static_cast<size_t>(want_total)) {
    return refuse(why, CookFault::wrong_category,
                  "recipe " + rid + " takes " + std::to_string(want_total) + " chosen ingredients, not " +
                      std::to_string(choice.chosen.size()));
  }
  for (int32_t item : choice.chosen) {
    const Ingredient* g = data.ingredient(item);
    if (!g) return refuse(why, CookFault::unknown_item, "item " + std::to_string(item) + " is no ingredient");
    auto it = wanted.find(g->attribute);
    if (it == wanted.end() || it->second == 0) {
      return refuse(why, CookFault::wrong_category,
                    "item " + std::to_string(item) + " of category " + std::to_string(g->attribute) +
                        " is not asked for by recipe " + rid);
    }
    --it->second;
    add_spent(out.spent, item);
    out.sources.push_back({PointSource::Kind::chosen, item, 0, 0, 0, 0, g->scores()});
  }
  // Runs after main and chosen items are merged. An item used once as main and twice as chosen
  // needs three held, which separate checks would miss.
  for (const common::ItemCount& c : out.spent) {
    // Without a lookup function nothing counts as held, so the cooking is refused here.
    const int64_t have = held ? held(c.item_id) : 0;
    if (have < c.count) {
      return refuse(why, CookFault::not_held,
                    "item " + std::to_string(c.item_id) + ": " + std::to_string(c.count) + " needed, " +
                        std::to_string(have) + " held");
    }
  }

  // Questions: the extra one plays when its cookware is held.
  out.extra_played = recipe->extra_step && held && held(recipe->extra_step->cookware) > 0;
  // Holding the extra cookware decides the list, not the player's choice. Answers are paired with
  // questions by index, so a player who holds it must send one answer more.
  out.questions = questions_in_play(*recipe, out.extra_played);
  if (choice.answers.size() != out.questions.size()) {
    return refuse(why, CookFault::bad_answers,
                  std::to_string(out.questions.size()) + " questions are played, " +
                      std::to_string(choice.answers.size()) + " answers given");
  }
  for (size_t i = 0; i < out.questions.size(); ++i) {
    const Answer& a = choice.answers[i];
    const Question* q = data.question(out.questions[i]);
    if (!q) return refuse(why, CookFault::bad_answers, "question " + std::to_string(out.questions[i]) + " is missing");
    const std::string qid = std::to_string(q->id);
    if (a.option < 1 || a.option > kOptionCount) {
      return refuse(why, CookFault::bad_answers, "question " + qid + ": an answer is 1-3, not " + std::to_string(a.option));
    }
    // Slot 0 stands for an answer given without cookware, and the triple is then looked up for the
    // option alone.
    int32_t slot = 0;
    if (a.cookware != 0) {
      // Whether the question takes the cookware is settled before whether the player holds it, so
      // a piece that fails both is reported as not allowed.
      slot = q->slot_of(a.cookware);
      if (slot == 0) {
        return refuse(why, CookFault::cookware_not_allowed,
                      "question " + qid + " takes no cookware " + std::to_string(a.cookware));
      }
      if (!held || held(a.cookware) < 1) {
        return refuse(why, CookFault::cookware_not_held, "cookware " + std::to_string(a.cookware) + " is not held");
      }
    }
    auto t = q->triple(a.option, slot);
    if (!t) return refuse(why, CookFault::bad_answers, "question " + qid + " has no points for its slot " + std::to_string(slot));
    out.sources.push_back({PointSource::Kind::answer, 0, q->id, a.option, a.cookware, slot, *t});
  }

  Triple sums;
  int64_t s[3] = {0, 0, 0};
  for (const PointSource& p : out.sources) {
    s[0] += p.triple.color;
    s[1] += p.triple.flavor;
    s[2] += p.triple.taste;
  }
  // Sums of a handful of 32-bit cells stay far inside 32 bits for any table that loads.
  sums = {static_cast<int32_t>(s[0]), static_cast<int32_t>(s[1]), static_cast<int32_t>(s[2])};
  out.grade = grade_of(recipe->rank, sums, &out.scores);
  // grade_of returns just the grade, so the total is added up again from the points it left in
  // out.scores.
  for (const ScoreReach& r : out.scores) out.points += r.points;
  out.dish = dish_of(*recipe, out.grade);
  return out;
}

// Bounds each score on its own. The ingredients and answers that give the greatest color need not
// give the greatest taste, so the three extremes may not be reachable in one cooking.
std::array<SumRange, kScoreCount> score_ranges(const CookingData& data, const Recipe& recipe) {
  std::array<SumRange, kScoreCount> out{};
  for (int s = 1; s <= kScoreCount; ++s) {
    SumRange& r = out[static_cast<size_t>(s) - 1];
    auto widen = [&](auto values, int64_t times, bool least_too) {
      int64_t lo = std::numeric_limits<int64_t>::max(), hi = std::numeric_limits<int64_t>::min();
      for (int32_t v : values) {
        lo = std::min<int64_t>(lo, v);
        hi = std::max<int64_t>(hi, v);
      }
      // Must come before the sums are touched: with no values, lo and hi still hold the 64-bit
      // limits and would swamp the range.
      if (values.empty()) return;
      if (least_too) r.least += lo * times;
      r.greatest += hi * times;
    };
    std::vector<int32_t> mains;
    for (int32_t item : recipe.material_need) {
      if (const Ingredient* g = data.ingredient(item)) mains.push_back(g->scores().at(s));
    }
    widen(mains, std::max(recipe.num, 1), true);
    for (const CategoryCount& c : recipe.material_select) {
      std::vector<int32_t> in_category;
      for (const Ingredient& g : data.ingredients()) {
        if (g.attribute == c.category) in_category.push_back(g.scores().at(s));
      }
      // cook() accepts the same ingredient more than once, so the extreme value may be repeated
      // `count` times. Category scores of 100 and 300 with a count of 2 add 200 to the least and
      // 600 to the greatest.
      widen(in_category, c.count, true);
    }
    const int32_t extra = recipe.extra_question();
    for (int32_t qid : recipe.step) {
      const Question* q = data.question(qid);
      if (!q) continue;
      // Plain answers and those with cookware go into one pool, since an answer earns a single
      // triple from one or the other.
      std::vector<int32_t> values;
      for (const Triple& t : q->rank) values.push_back(t.at(s));
      for (const SlotScores& slot : q->extra_rank) {
        for (const Triple& t : slot.options) values.push_back(t.at(s));
      }
      // The extra question may go unplayed, so it raises the greatest sum but leaves the least as
      // it was.
      widen(values, 1, qid != extra);
    }
  }
  return out;
}

// ---- Dish names ----------------------------------------------------------------------------

bool dish_name_allowed(std::string_view name) {
  // Validity has to be settled first: the decoding below trusts the lead byte for the length and
  // reads the following bytes without a bounds check.
  if (name.empty() || !utf8::valid(name)) return false;
  size_t chars = 0;
  for (size_t i = 0; i < name.size();) {
    const auto c = static_cast<unsigned char>(name[i]);
    const size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    uint32_t cp = 0;
    if (len == 1) {
      cp = c;
    } else {
      // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
      // for four. For C3 A9 the lead gives 3, and (3 << 6) | 0x29 makes 0xE9.
      cp = c & (0xFF >> (len + 1));
      for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(name[i + k]) & 0x3F);
    }
    // C0, DEL and C1 controls, and the line and paragraph separators.
    if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || cp == 0x2028 || cp == 0x2029) return false;
    i += len;
    ++chars;
  }
  // The limit counts code points, not bytes, so a three-byte character costs one; a letter
  // followed by a separate combining mark costs two.
  return chars <= kDishNameMaxChars;
}

bool may_name_dish(const Recipe& recipe, const KitchenRecord& record) {
  // A recorded grade above 0 is required, so the recipe must have been cooked before its dish can
  // be named.
  return recipe.rename == 1 && record.best(recipe.id) > 0;
}

// ---- Dishes on heroes -------------------------------------------------------------------------

std::string_view dish_fault_name(DishFault fault) {
  switch (fault) {
    case DishFault::not_a_dish: return "not_a_dish";
    case DishFault::development_closed: return "development_closed";
    case DishFault::not_higher: return "not_higher";
  }
  return "unknown";
}

// Decides whether the dish may be used and changes no hero. The result points at the raise row
// inside `data`, so it must not outlive it, and carries the grade the hero had before.
Result<DishUse> use_dish(const CookingData& data, int32_t item, int64_t level, int32_t hero_grade, DishFault* why) {
  auto fail = [why](DishFault f, std::string what) {
    if (why) *why = f;
    return Error(std::move(what));
  };
  const DishRaise* raise = data.raise(item);
  if (!raise) return fail(DishFault::not_a_dish, "item " + std::to_string(item) + " is no dish");
  if (!data.development_open(raise->series, level)) {
    return fail(DishFault::development_closed, "series " + std::to_string(raise->series) +
                                                   " is closed for development at level " + std::to_string(level));
  }
  // The dish must be strictly above the hero's grade but need not be the next one: a hero at grade
  // 1 may take a grade 4 dish, while a second dish of the same grade is refused.
  if (raise->lev <= hero_grade) {
    return fail(DishFault::not_higher, "grade " + std::to_string(raise->lev) + " is not above the hero's grade " +
                                           std::to_string(hero_grade));
  }
  return DishUse{raise, hero_grade};
}

// Counts one raise row per recipe, that of its best grade; lower grades are not added on top.
// Pairs without a row are skipped.
std::vector<common::AttrValue> dish_attrs(const CookingData& data, const std::map<int32_t, int32_t>& best_by_recipe) {
  std::map<int32_t, int64_t> sum;
  for (const auto& [recipe, grade] : best_by_recipe) {
    const DishRaise* r = data.raise(recipe, grade);
    if (!r) continue;
    for (const common::AttrValue& a : r->attr) sum[a.attr_id] += a.value;
  }
  std::vector<common::AttrValue> out;
  for (const auto& [id, v] : sum) {
    // Sums are kept in 64 bits and clamped only here, so a large intermediate total does not wrap.
    // Attributes that cancel to zero are left out, and the rest come in ascending id order from
    // the map.
    if (v != 0) out.push_back({id, static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX))});
  }
  return out;
}

}  // namespace court::modules::cooking
