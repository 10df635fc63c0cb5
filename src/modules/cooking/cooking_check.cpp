// The kitchen's data checks.
#include "modules/cooking/cooking_check.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/utf8.h"
#include "modules/cooking/cooking_cfg.h"
#include "modules/cooking/cooking_rules.h"

namespace court::modules::cooking {

namespace {

using common::ConfigTable;

// Checks the loaded kitchen tables against fixed number rules and against each other, and collects
// the faults in a report instead of stopping at the first. check_cooking_tables loads the records,
// fetches the raw tables behind them and hands both to a Checker. Its passes read the records, and
// when one breaks a rule they use its row index and column name to find the cell in the raw table.
// That works only while record i and table row i are the same row. A failed load or a table that
// cannot be fetched ends the check early with that error.
std::string str(int64_t v) { return std::to_string(v); }

// The loaded tables beside their records, so a fault finds its cell.
struct Sources {
  // These start as null and are all filled by check_cooking_tables before a Checker is made. The
  // passes dereference them without a test, so a new table needs both a member here and a slot and
  // name there.
  const ConfigTable* base = nullptr;
  const ConfigTable* series = nullptr;
  const ConfigTable* material = nullptr;
  const ConfigTable* ways = nullptr;
  const ConfigTable* step = nullptr;
  const ConfigTable* develop = nullptr;
  const ConfigTable* limit = nullptr;
  const ConfigTable* display = nullptr;
};

class Checker {
 public:
  Checker(const CookingData& d, const Sources& s, common::CheckReport& report) : d_(d), s_(s), report_(report) {}

  // The passes keep their working maps to themselves and share nothing but the report, so a fault
  // in one does not keep the next from running. A single bad row can therefore be reported by more
  // than one pass.
  void run() {
    recipes();
    ingredients();
    questions();
    raises();
    displays();
    series_rows();
    dishes_once();
  }

 private:
  template <class R>
  void fault(const common::TableBinding<R>& b, const ConfigTable* t, size_t index, std::string_view field,
             std::string msg, int column_in_cell = 0) {
    // The binding turns a row index and a column name into the cell's place in the table file, so
    // `field` has to be a name the binding knows.
    SourcePos pos = b.position(*t, index, field);
    // In-cell columns count from 1, so the first adds nothing: a cell at column 5 with a fault at
    // its column 7 gives 5 + 6 = 11. The default 0 stands for the cell as a whole.
    if (column_in_cell > 1) pos.column += column_in_cell - 1;
    report_.add(Error(std::string(field) + ": " + msg, pos));
  }
  void recipe_fault(size_t i, std::string_view field, std::string msg, int col = 0) {
    fault(cooking_base_binding(), s_.base, i, field, std::move(msg), col);
  }

  // ---- Recipes --------------------------------------------------------------------------
  void recipes() {
    const auto& rs = d_.recipes();
    // A wrong count has no row to point at, so it is placed at the head of the file. The rows that
    // do exist are still checked.
    if (rs.size() != static_cast<size_t>(kRecipeCount)) {
      report_.add(Error("cooking_base holds " + str(static_cast<int64_t>(rs.size())) + " recipes, not 64",
                        SourcePos{s_.base->path(), 1, 1}));
    }
    for (size_t i = 0; i < rs.size(); ++i) {
      const Recipe& r = rs[i];
      report_.count("kitchen recipes");
      // The id expected follows from the row's position, so row 17 (i = 16) must be 20001. One
      // missing row makes the rows after it fail here as well.
      const int32_t want = recipe_id_of_index(static_cast<int32_t>(i) + 1);
      if (r.id != want) {
        recipe_fault(i, "id", "expected recipe " + str(want) + " here (10001-10016, ... 40001-40016 in order)");
        continue;  // the rest follows from an id that stands right
      }
      if (r.series != r.id / 10000) recipe_fault(i, "series", "must be the id's first digit " + str(r.id / 10000));
      for (const GradeItem& g : r.items) {
        if (g.item_id != dish_item(r.id, g.grade)) {
          recipe_fault(i, "items", "grade " + str(g.grade) + " must be dish " + str(dish_item(r.id, g.grade)));
          // One wrong dish is enough to report the cell; the remaining grades would mostly repeat
          // the same mistake.
          break;
        }
      }
      if (r.icon_id != dish_item(r.id, 1)) recipe_fault(i, "icon_id", "must be the grade-1 dish " + str(dish_item(r.id, 1)));
      if (r.num != 1) recipe_fault(i, "num", "one cooking takes one main ingredient");
      steps_of(i, r);
      premise_of(i, r);
      ingredients_of(i, r);
      thresholds_of(i, r);
      buttons_of(i, r);
    }
    // This runs after the loop because a cycle can be seen only with the premises of all recipes
    // at hand.
    premise_cycles();
  }

  void steps_of(size_t i, const Recipe& r) {
    std::vector<int32_t> want;
    // Questions 1-4 come in order, and the fifth is put in where the extra step says. Recipe 10001
    // with position 3 must have 1001,1002,1005,1003,1004; without an extra step it has just the
    // four.
    for (int j = 1; j <= 4; ++j) want.push_back(question_id(r.id, j));
    if (r.extra_step) {
      const size_t pos = static_cast<size_t>(r.extra_step->position);
      if (pos > 5) return;  // the reader holds positions to 1-5
      // Position 5 gives begin() + 4, the end of the four questions, which is still a valid place
      // to insert. A higher position would not be, hence the test above.
      want.insert(want.begin() + static_cast<std::ptrdiff_t>(pos) - 1, question_id(r.id, 5));
      const int32_t cw = r.extra_step->cookware;
      if (cw < 76001 || cw > 76012) recipe_fault(i, "extra_step", "cookware items are 76001-76012, not " + str(cw));
    }
    if (r.step != want) {
      std::string text;
      for (int32_t q : want) text += (text.empty() ? "" : ",") + str(q);
      recipe_fault(i, "step", r.extra_step ? "with the extra question at position " + str(r.extra_step->position) +
                                                 " the questions are " + text
                                           : "the questions are " + text + ", in this order");
      // With a wrong list the row lookups below are skipped, so that one mistake in the cell does
      // not also bring up a missing question.
      return;
    }
    for (int32_t q : r.step) {
      if (!d_.question(q)) recipe_fault(i, "step", "question " + str(q) + " has no row in cooking_step");
    }
  }

  void premise_of(size_t i, const Recipe& r) {
    for (const PremiseGroup& g : r.premise) {
      // Only this kind names another recipe; a count of cookings has nothing to look up.
      if (g.kind != PremiseKind::recipe_grade) continue;
      // The order of the tests matters: a recipe that names itself does exist, so it has to be
      // caught before the lookup. The grade is judged last, for a recipe known to be there. Grade
      // 1 is refused, while the upper limit of 5 was already held by the reader.
      if (g.recipe_id == r.id) {
        recipe_fault(i, "premise", "a recipe cannot need itself", g.column);
      } else if (!d_.recipe(g.recipe_id)) {
        recipe_fault(i, "premise", "names no recipe " + str(g.recipe_id), g.column);
      } else if (g.grade < 2) {
        recipe_fault(i, "premise", "a named recipe is needed at grade 2-5, not " + str(g.grade), g.column);
      }
    }
  }

  // A premise that leads back to its own recipe can never hold.
  void premise_cycles() {
    const auto& rs = d_.recipes();
    std::map<int32_t, std::vector<int32_t>> needs;
    for (const Recipe& r : rs) {
      for (const PremiseGroup& g : r.premise) {
        // A recipe that needs itself is left out, because premise_of has reported it and it would
        // show up again here as a cycle of one.
        if (g.kind == PremiseKind::recipe_grade && g.recipe_id != r.id) needs[r.id].push_back(g.recipe_id);
      }
    }
    // A recipe not yet met reads as 0, since operator[] creates missing entries with that value.
    std::map<int32_t, int> state;  // 1 on the path, 2 done
    std::set<int32_t> in_cycle;
    // A depth-first walk along the premises, where `path` holds the recipes from the start to the
    // current one. It is a std::function because the lambda has to call itself by name.
    std::function<void(int32_t, std::vector<int32_t>&)> visit = [&](int32_t id, std::vector<int32_t>& path) {
      state[id] = 1;
      path.push_back(id);
      // The recursion may add entries to `needs` during this loop, for instance for a recipe
      // without premises. That is allowed because inserting into a std::map leaves references to
      // its other elements valid.
      for (int32_t next : needs[id]) {
        if (state[next] == 1) {
          // Only the part of the path from the repeated recipe on belongs to the cycle. If 10001
          // needs 10002, 10002 needs 10003 and 10003 needs 10002, the last two are marked, while
          // 10001 merely leads there.
          auto from = std::find(path.begin(), path.end(), next);
          in_cycle.insert(from, path.end());
        } else if (state[next] == 0) {
          visit(next, path);
        }
      }
      path.pop_back();
      // Marking the recipe as done keeps it from being walked again when another recipe needs it
      // too, so each is visited once at most.
      state[id] = 2;
    };
    for (const Recipe& r : rs) {
      std::vector<int32_t> path;
      // The premises need not connect all recipes, so a walk is started from each one that no
      // earlier walk has reached.
      if (state[r.id] == 0) visit(r.id, path);
    }
    for (size_t i = 0; i < rs.size(); ++i) {
      if (in_cycle.count(rs[i].id)) recipe_fault(i, "premise", "the premises of recipe " + str(rs[i].id) + " form a cycle");
    }
  }

  void ingredients_of(size_t i, const Recipe& r) {
    if (r.material_need.empty()) recipe_fault(i, "material_need", "a recipe needs a main ingredient");
    for (int32_t item : r.material_need) {
      if (!d_.ingredient(item)) recipe_fault(i, "material_need", "item " + str(item) + " is no ingredient");
    }
    int32_t total = 0;
    for (const CategoryCount& c : r.material_select) {
      total += c.count;
      const bool has_items = std::any_of(d_.ingredients().begin(), d_.ingredients().end(),
                                         [&](const Ingredient& g) { return g.attribute == c.category; });
      // A category must have an ingredient to choose and a way to get it; the two faults are
      // independent and can both be reported for one group.
      if (!has_items) recipe_fault(i, "material_select", "no ingredient is of category " + str(c.category));
      if (d_.category_way(c.category).empty()) {
        recipe_fault(i, "material_select", "category " + str(c.category) + " has no row in cooking_output_way");
      }
    }
    // Groups {2,1},{5,2} add up to 3 and pass. An empty list, which the reader lets through, gives
    // 0 and is caught here.
    if (total != kChosenCount) recipe_fault(i, "material_select", "the counts add up to " + str(total) + ", not 3");
  }

  void thresholds_of(size_t i, const Recipe& r) {
    int64_t lows = 0, highs = 0;
    int ratio_25 = 0, ratio_207 = 0;
    for (const Threshold& t : r.rank) {
      lows += t.low;
      highs += t.high;
      // Cross-multiplying keeps the ratio exact without fractions: low 1200 and high 3000 give
      // 3000 x 2 = 1200 x 5, a ratio of 2.5. The comparison adds 0 or 1, so a count of 3 means
      // that all scores have it. The 64-bit factors keep large cells from overflowing.
      ratio_25 += int64_t{t.high} * 2 == int64_t{t.low} * 5;
      ratio_207 += int64_t{t.high} * 7 == int64_t{t.low} * 20;
    }
    // The ratios decide which sums are due. Three times 1200/3000 gives 3600 and 9000; three times
    // 1050/3000 is the 20/7 ratio, with 3150 and 9000. The last case is for scores that do not
    // share either ratio, with 3150 and 9900.
    const bool fits = (ratio_25 == 3 && lows == 3600 && highs == 9000) ||
                      (ratio_207 == 3 && lows == 3150 && highs == 9000) ||
                      (ratio_25 < 3 && ratio_207 < 3 && lows == 3150 && highs == 9900);
    if (!fits) {
      recipe_fault(i, "rank",
                   "thresholds take high = 2.5 x low with lows summing to 3600 and highs to 9000, high = 20/7 x low "
                   "with 3150 and 9000, or ratios per score with 3150 and 9900 (here " +
                       str(lows) + " and " + str(highs) + ")");
    }
    const auto ranges = score_ranges(d_, r);
    for (int s = 0; s < kScoreCount; ++s) {
      const Threshold& t = r.rank[static_cast<size_t>(s)];
      const SumRange& range = ranges[static_cast<size_t>(s)];
      // Each score is held to the sums that score_ranges finds for this recipe. With a range of
      // 900 to 3200, thresholds 1200 and 3000 pass; with 900 to 2900 the high one is out of reach.
      if (t.low < range.least || t.high > range.greatest) {
        recipe_fault(i, "rank",
                     "score " + str(s + 1) + ": " + str(t.low) + " and " + str(t.high) + " must lie within the sums " +
                         str(range.least) + " to " + str(range.greatest) + " the recipe allows");
      }
    }
  }

  // The recipe's buttons are those of its main ingredient's category.
  void buttons_of(size_t i, const Recipe& r) {
    std::map<int32_t, int> by_category;
    for (int32_t item : r.material_need) {
      // Items that are no ingredient are passed over, because ingredients_of reports them. If none
      // is left there is no main category to compare with, and the check ends.
      if (const Ingredient* g = d_.ingredient(item)) ++by_category[g->attribute];
    }
    if (by_category.empty()) return;
    int32_t main = 0;
    int most = 0;
    for (int32_t item : r.material_need) {
      const Ingredient* g = d_.ingredient(item);
      // Walking the recipe's own list with a strict > gives a tie to the category that is listed
      // first. Items of categories 5,2,5,2 make 5 the main one, though 2 comes first in the map.
      if (g && by_category[g->attribute] > most) {
        most = by_category[g->attribute];
        main = g->attribute;
      }
    }
    const auto way = d_.category_way(main);
    // The lengths are compared first, so the loop cannot index past the shorter list. Only the
    // labels are compared, in order; other parts of an entry may differ.
    bool same = way.size() == r.output_way.size();
    for (size_t k = 0; same && k < way.size(); ++k) same = way[k].label == r.output_way[k].label;
    if (!same) recipe_fault(i, "output_way", "the buttons must be those of category " + str(main) + ", in order");
  }

  // ---- Ingredients ------------------------------------------------------------------------
  static int32_t band_sum(int32_t id) {
    struct Band {
      int32_t from, to, sum;
    };
    static constexpr Band kBands[] = {
        {72001, 72004, 1200}, {73000, 73007, 1200}, {72005, 72008, 1300}, {73008, 73013, 1300},
        {72009, 72012, 1400}, {72100, 72111, 1400}, {73014, 73019, 1400}, {72013, 72017, 1500},
        {73020, 73023, 1500}, {72201, 72209, 1900}, {72301, 72307, 2500},
    };
    // Both ends of a band belong to it and the bands do not overlap, so their order in the table
    // does not matter. Item 72007 gives 1300, while 72050 lies in a gap and gives 0, which no band
    // has as its sum.
    for (const Band& b : kBands) {
      if (id >= b.from && id <= b.to) return b.sum;
    }
    return 0;
  }

  void ingredients() {
    const auto& gs = d_.ingredients();
    const auto& b = cooking_material_binding();
    for (size_t i = 0; i < gs.size(); ++i) {
      const Ingredient& g = gs[i];
      report_.count("kitchen ingredients");
      // Because an equal id fails as well, this also catches an ingredient listed twice in a row.
      if (i > 0 && g.id <= gs[i - 1].id) fault(b, s_.material, i, "id", "ingredients stand in ascending id order");
      const int32_t sum = band_sum(g.id);
      if (sum == 0) {
        fault(b, s_.material, i, "id", "item " + str(g.id) + " lies in no ingredient band");
        // Without a band there is no sum to hold the scores to, so the rest of the row is skipped.
        continue;
      }
      if (g.attribute < kCategoryFirst || g.attribute > kCategoryLast || d_.category_way(g.attribute).empty()) {
        fault(b, s_.material, i, "attribute", "category " + str(g.attribute) + " has no row in cooking_output_way");
      }
      // Column names in the order of Triple::at, which counts scores from 1; hence the s - 1
      // below.
      const char* names[] = {"color", "flavor", "taste"};
      for (int s = 1; s <= kScoreCount; ++s) {
        const int32_t v = g.scores().at(s);
        if (v < 100 || v > 960) fault(b, s_.material, i, names[s - 1], "a score is 100-960, not " + str(v));
      }
      // Scores of 300, 400 and 500 fit item 72001, whose band asks for 1200. The sum has no cell
      // of its own, so the fault is placed at the first of the three.
      if (g.scores().sum() != sum) {
        fault(b, s_.material, i, "color", "the three scores of item " + str(g.id) + " add up to " +
                                              str(g.scores().sum()) + ", not " + str(sum));
      }
    }
  }

  // ---- Questions --------------------------------------------------------------------------
  void questions() {
    // Collected before the questions are walked, so that each row needs only a lookup. `extra` is
    // a subset of `named`, holding the questions that stand at an extra step's position.
    std::map<int32_t, const Recipe*> named, extra;
    for (const Recipe& r : d_.recipes()) {
      for (int32_t q : r.step) named.emplace(q, &r);
      if (int32_t e = r.extra_question()) extra.emplace(e, &r);
    }
    const auto& qs = d_.questions();
    const auto& b = cooking_step_binding();
    for (size_t i = 0; i < qs.size(); ++i) {
      const Question& q = qs[i];
      report_.count("kitchen questions");
      if (i > 0 && q.id <= qs[i - 1].id) fault(b, s_.step, i, "id", "questions stand in ascending id order");
      // The reverse of the lookup in steps_of: there a named question must have a row, here a row
      // must be named by some recipe.
      if (!named.count(q.id)) fault(b, s_.step, i, "id", "no recipe names question " + str(q.id));
      if (q.pic_id < 10001 || q.pic_id > 10004) fault(b, s_.step, i, "pic_id", "illustrations are 10001-10004");
      const size_t colon = q.desc.find("：");
      // The full-width colon takes several bytes in UTF-8, so its size is added to find out
      // whether text follows. A colon at the very start means the label is missing, one at the
      // very end the question.
      if (colon == std::string::npos || colon == 0 || colon + std::string_view("：").size() == q.desc.size()) {
        fault(b, s_.step, i, "desc", "a question is a step label, \"：\" and the question");
      }
      for (int32_t k = 1; k <= kOptionCount; ++k) {
        // The length is counted in characters, since a Chinese character takes three bytes or more
        // and a byte count would refuse proper answers.
        const size_t n = utf8::length(q.option(k));
        if (n < 2 || n > 4) fault(b, s_.step, i, "option_" + str(k), "an answer is two to four characters");
      }
      // A question at an extra step is worth 800 points per answer, the others 500. An answer of
      // [300,100,100] fits a regular question; how the points are spread over the scores is free.
      const int64_t worth = extra.count(q.id) ? 800 : 500;
      for (int32_t k = 0; k < kOptionCount; ++k) {
        if (q.rank[static_cast<size_t>(k)].sum() != worth) {
          fault(b, s_.step, i, "rank", "answer " + str(k + 1) + " is worth " + str(q.rank[static_cast<size_t>(k)].sum()) +
                                           ", not " + str(worth));
          break;
        }
      }
      slots_of(i, q);
    }
  }

  void slots_of(size_t i, const Question& q) {
    const auto& b = cooking_step_binding();
    for (const ToolSlot& t : q.cooker_id) {
      // The two slots take separate sets of cookware, and 76006 is in neither, although steps_of
      // accepts it for an extra step.
      const bool fits = t.slot == 1 ? ((t.cookware >= 76001 && t.cookware <= 76005) || t.cookware == 76007 ||
                                       t.cookware == 76008)
                                    : (t.cookware >= 76009 && t.cookware <= 76012);
      if (!fits) {
        fault(b, s_.step, i, "cooker_id",
              "cookware " + str(t.cookware) + " does not go in slot " + str(t.slot) +
                  " (slot 1: 76001-76005, 76007, 76008; slot 2: 76009-76012)");
      }
    }
    // The groups are paired by index below, so unequal lengths end the check here; going on could
    // read past the end of cooker_id.
    if (q.extra_rank.size() != q.cooker_id.size()) {
      fault(b, s_.step, i, "extra_rank", "one group per slot of cooker_id, and none without one");
      return;
    }
    for (size_t k = 0; k < q.extra_rank.size(); ++k) {
      const SlotScores& s = q.extra_rank[k];
      if (s.slot != q.cooker_id[k].slot) {
        fault(b, s_.step, i, "extra_rank", "group " + str(static_cast<int64_t>(k) + 1) + " must be slot " +
                                               str(q.cooker_id[k].slot));
        continue;
      }
      const Triple& first = s.options[0];
      // Each comparison counts as 0 or 1, so this is the number of scores that have points. For
      // slot 1, [0,500,0] on all three answers passes, while [250,250,0] fails with two scores
      // despite the right sum.
      const int on_scores = (first.color != 0) + (first.flavor != 0) + (first.taste != 0);
      const bool same = s.options[1] == first && s.options[2] == first;
      const bool worth = s.slot == 1 ? first.sum() == 500 : (first.sum() == 500 || first.sum() == 800);
      if (!same || on_scores != 1 || !worth) {
        fault(b, s_.step, i, "extra_rank",
              "slot " + str(s.slot) + " gives all answers one triple on one score, worth " +
                  (s.slot == 1 ? std::string("500") : std::string("500 or 800")));
      }
    }
  }

  // ---- Dish raises ---------------------------------------------------------------------------
  struct Bounds {
    int32_t low, high;
  };
  // The range allowed for an attribute's value at grade 5. Attributes other than 1-4 share the
  // last range; in practice these are 5-8, the ones displays allows as the second of a pair.
  static Bounds bounds_of(int32_t attr) {
    if (attr == 1) return {1568, 1582};
    if (attr == 2 || attr == 3) return {359, 373};
    if (attr == 4) return {77, 88};
    return {71, 85};
  }

  void raises() {
    // Growth in tenths of the grade-5 value, so the last entry is 10 and leaves it unchanged.
    static constexpr int32_t kGrowth[kGradeCount] = {1, 2, 3, 5, 10};
    const auto& rs = d_.raises();
    const auto& b = cook_develop_base_binding();
    if (rs.size() != static_cast<size_t>(kRecipeCount * kGradeCount)) {
      report_.add(Error("cook_develop_base holds " + str(static_cast<int64_t>(rs.size())) + " rows, not 320",
                        SourcePos{s_.develop->path(), 1, 1}));
    }
    // The grade-5 row of each recipe gives V; the rows before it follow from it.
    std::map<int32_t, const DishRaise*> top;
    // Collected beforehand because the lower grades stand above the row they are computed from. If
    // a recipe has two grade-5 rows, emplace keeps the first.
    for (const DishRaise& r : rs) {
      if (r.lev == kGradeCount) top.emplace(r.cook_id, &r);
    }
    for (size_t i = 0; i < rs.size(); ++i) {
      const DishRaise& r = rs[i];
      report_.count("kitchen dish raises");
      // Five rows belong to each recipe, so the position gives both parts: row index 92 is recipe
      // index 92 / 5 + 1 = 19, which is 20003, at grade 92 % 5 + 1 = 3.
      const int32_t id = recipe_id_of_index(static_cast<int32_t>(i) / kGradeCount + 1);
      const int32_t grade = static_cast<int32_t>(i) % kGradeCount + 1;
      if (r.cook_id != id || r.lev != grade) {
        fault(b, s_.develop, i, r.cook_id != id ? "cook_id" : "lev",
              "expected recipe " + str(id) + " grade " + str(grade) + " here (recipes in id order, grades 1-5)");
        continue;
      }
      if (r.series != id / 10000) fault(b, s_.develop, i, "series", "must be the recipe's first digit " + str(id / 10000));
      if (r.item != dish_item(id, grade)) fault(b, s_.develop, i, "item", "must be dish " + str(dish_item(id, grade)));
      const DishDisplay* shown = d_.display(id);
      // The sizes are tested before the elements, so a short list is reported and not indexed. The
      // pair must match in order too, because the values below are compared by position.
      if (!shown || r.attr.size() != 2 || shown->display.size() != 2 || r.attr[0].attr_id != shown->display[0].attr_id ||
          r.attr[1].attr_id != shown->display[1].attr_id) {
        fault(b, s_.develop, i, "attr", "the attributes must be the recipe's display pair");
        continue;
      }
      auto t = top.find(id);
      if (t == top.end() || t->second->attr.size() != 2) continue;  // the grade-5 row reports itself
      for (size_t k = 0; k < 2; ++k) {
        const int32_t v5 = t->second->attr[k].value;
        const Bounds bd = bounds_of(r.attr[k].attr_id);
        // The range is judged on the grade-5 row alone, so a bad top value is not repeated for the
        // four rows derived from it.
        if (grade == kGradeCount && (v5 < bd.low || v5 > bd.high)) {
          fault(b, s_.develop, i, "attr", "attribute " + str(r.attr[k].attr_id) + " at grade 5 is " + str(bd.low) + "-" +
                                              str(bd.high) + ", not " + str(v5));
        }
        // The division drops the fraction: a grade-5 value of 1575 gives 157, 315, 472, 787 and
        // 1575 for grades 1-5. Rounding up to 158 or 473 would be a fault.
        const int64_t want = int64_t{v5} * kGrowth[grade - 1] / 10;
        if (r.attr[k].value != want) {
          fault(b, s_.develop, i, "attr", "attribute " + str(r.attr[k].attr_id) + " at grade " + str(grade) + " must be " +
                                              str(want) + " (grade 5's " + str(v5) + " x " + str(kGrowth[grade - 1]) +
                                              " / 10)");
        }
      }
    }
  }

  void displays() {
    const auto& ds = d_.displays();
    const auto& b = cook_develop_property_display_binding();
    for (size_t i = 0; i < ds.size(); ++i) {
      const DishDisplay& s = ds[i];
      if (!d_.recipe(s.cook_id)) fault(b, s_.display, i, "cook_id", "names no recipe " + str(s.cook_id));
      // For an unknown recipe dish_item gives 0, so such a row usually gets this fault along with
      // the one above.
      if (s.item_id != dish_item(s.cook_id, 1)) fault(b, s_.display, i, "item_id", "must be the grade-1 dish " + str(dish_item(s.cook_id, 1)));
      // The size comes first so that && stops before a missing element is read. {1,0},{6,0}
      // passes; {6,0},{1,0} does not, as the first attribute must be the one from 1-4. The values
      // must be 0, since this table names attributes only.
      const bool pair = s.display.size() == 2 && s.display[0].attr_id >= 1 && s.display[0].attr_id <= 4 &&
                        s.display[1].attr_id >= 5 && s.display[1].attr_id <= 8 && s.display[0].value == 0 &&
                        s.display[1].value == 0;
      if (!pair) fault(b, s_.display, i, "display", "two groups {a,0},{b,0}, a of 1-4 and b of 5-8");
    }
    // The loop above finds rows without a recipe; this one finds recipes without a row, which have
    // no cell to point at and so are placed at the head of the file.
    for (const Recipe& r : d_.recipes()) {
      if (!d_.display(r.id)) {
        report_.add(Error("cook_develop_property_display has no row for recipe " + str(r.id),
                          SourcePos{s_.display->path(), 1, 1}));
      }
    }
  }

  void series_rows() {
    // Both tables are asked for series 1-4. A row for some other series is not reported here.
    for (int32_t s = 1; s <= kSeriesCount; ++s) {
      if (!d_.series_row(s)) {
        report_.add(Error("cooking_lev_limit has no row for series " + str(s), SourcePos{s_.series->path(), 1, 1}));
      }
      const bool develop = std::any_of(d_.develop_series().begin(), d_.develop_series().end(),
                                       [s](const DevelopSeries& d) { return d.series == s; });
      if (!develop) report_.add(Error("cook_develop_limit has no row for series " + str(s), SourcePos{s_.limit->path(), 1, 1}));
    }
  }

  // Every dish item once among the recipes' dishes and once among the raises.
  void dishes_once() {
    std::map<int32_t, int> in_items, in_raises;
    const auto& rs = d_.recipes();
    for (size_t i = 0; i < rs.size(); ++i) {
      for (const GradeItem& g : rs[i].items) {
        // Comparing with exactly 2 reports a repeated dish once, at its second place, even if it
        // turns up a third time.
        if (++in_items[g.item_id] == 2) recipe_fault(i, "items", "dish " + str(g.item_id) + " stands in another recipe too");
      }
    }
    const auto& ds = d_.raises();
    for (size_t i = 0; i < ds.size(); ++i) {
      if (++in_raises[ds[i].item] == 2) {
        fault(cook_develop_base_binding(), s_.develop, i, "item", "dish " + str(ds[i].item) + " has another row too");
      }
    }
    // Together with the repeats above, this shows whether the dishes from 77001 to 77320 each
    // stand once on both sides. Missing ones have no row, so the fault goes to the head of the
    // table that lacks them.
    for (int32_t item = kFirstDish; item <= kLastDish; ++item) {
      if (!in_items.count(item)) {
        report_.add(Error("no recipe's items hold dish " + str(item), SourcePos{s_.base->path(), 1, 1}));
      }
      if (!in_raises.count(item)) {
        report_.add(Error("cook_develop_base has no row for dish " + str(item), SourcePos{s_.develop->path(), 1, 1}));
      }
    }
  }

  // These are references, so the data, the sources and the report must outlive the Checker.
  const CookingData& d_;
  const Sources& s_;
  common::CheckReport& report_;
};

}  // namespace

void check_cooking_tables(common::DataManager& data, common::CheckReport& report) {
  // Loading comes first because the passes work on whole records. If it fails there is nothing to
  // compare, and its error is the only one reported.
  auto loaded = CookingData::load(data);
  if (!loaded.ok()) {
    report.add(loaded.error());
    return;
  }
  Sources s;
  // slots[i] and names[i] belong together, so both lists must keep the same order and the loop
  // count must match them. A swapped pair would still run, but would point faults at the wrong
  // table.
  const ConfigTable** slots[] = {&s.base, &s.series, &s.material, &s.ways, &s.step, &s.develop, &s.limit, &s.display};
  const std::string_view names[] = {cooking_base_binding().schema().table,
                                    cooking_lev_limit_binding().schema().table,
                                    cooking_material_binding().schema().table,
                                    cooking_output_way_binding().schema().table,
                                    cooking_step_binding().schema().table,
                                    cook_develop_base_binding().schema().table,
                                    cook_develop_limit_binding().schema().table,
                                    cook_develop_property_display_binding().schema().table};
  for (size_t i = 0; i < 8; ++i) {
    auto t = data.get(names[i]);
    if (!t.ok()) {
      report.add(t.error());
      // One missing table ends the check, since a Checker with a null source would dereference it
      // on the first fault in that table.
      return;
    }
    *slots[i] = *t;
  }
  Checker(*loaded, s, report).run();
}

}  // namespace court::modules::cooking
