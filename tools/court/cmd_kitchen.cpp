// `court kitchen recipe|cook|dish`: a recipe with its premise, ingredients, buttons and
// questions for a role; one cooking graded as the service grades it; a dish's raise.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "app/features.h"
#include "args.h"
#include "commands.h"
#include "common/attr.h"
#include "common/data_manager.h"
#include "common/role_state.h"
#include "common/view_classes.h"
#include "common/window_router.h"
#include "modules/activate/role_router.h"
#include "modules/cooking/cooking_rules.h"

namespace court::cli {

namespace ck = modules::cooking;

namespace {

// For input that was well formed but that the rules or tables turn down; misuse goes through
// usage_error and ends with 2.
int refuse(const std::string& what) {
  std::fprintf(stderr, "error: %s\n", what.c_str());
  return 1;
}

// Accepts 0 to INT32_MAX, so the cast always fits. Whether the id exists is left to the table
// lookups.
std::optional<int32_t> id_word(const std::string& w) {
  auto n = whole_number(w);
  if (!n || *n < 0 || *n > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(*n);
}

// The order colour, flavour, taste is the same as in kScoreNames; keep the two in step.
std::string triple_text(const ck::Triple& t) {
  return std::to_string(t.color) + "," + std::to_string(t.flavor) + "," + std::to_string(t.taste);
}

// --level N (default 1, a new role), --cooked N (default 0), --best ID:G,...
struct RoleWords {
  int64_t level = 1;
  ck::KitchenRecord record;
};

// Prints the misuse message itself, so the caller returns 2 without adding another. Options not
// given keep the defaults of a new role.
std::optional<RoleWords> role_words(const Args& a) {
  RoleWords out;
  if (auto v = a.get("level")) {
    auto n = whole_number(*v);
    // The upper bound also makes the later cast of the level to int fit.
    if (!n || *n < 1 || *n > 1000) {
      usage_error("--level takes a role level 1-1000, not '" + *v + "'");
      return std::nullopt;
    }
    out.level = *n;
  }
  if (auto v = a.get("cooked")) {
    auto n = whole_number(*v);
    if (!n || *n < 0) {
      usage_error("--cooked takes a count from 0, not '" + *v + "'");
      return std::nullopt;
    }
    out.record.cooked = *n;
  }
  if (auto v = a.get("best")) {
    for (const std::string& w : split_on(*v, ',')) {
      const auto colon = w.find(':');
      // Without a colon both parts become nullopt, so a bare recipe id is refused by the same test
      // as a bad grade.
      auto id = colon == std::string::npos ? std::nullopt : id_word(w.substr(0, colon));
      auto g = colon == std::string::npos ? std::nullopt : whole_number(w.substr(colon + 1));
      if (!id || !g || *g < 1 || *g > ck::kGradeCount) {
        usage_error("--best takes RECIPE:GRADE pairs joined by commas (grade 1-5), not '" + w + "'");
        return std::nullopt;
      }
      // A recipe named twice keeps its last grade, not its highest: "12:5,12:3" gives 3.
      out.record.best_grade[*id] = static_cast<int32_t>(*g);
    }
  }
  return out;
}

// Item ids joined by commas; a bad word is misuse.
std::optional<std::vector<int32_t>> items_word(const std::string& option, const std::string& text) {
  // Repeats and order are kept, because --with counts an item named twice as two. The caller for
  // --held puts the result in a set instead. `option` is only used in the message.
  std::vector<int32_t> out;
  for (const std::string& w : split_on(text, ',')) {
    auto id = id_word(w);
    if (!id) {
      usage_error("--" + option + " takes item ids joined by commas, not '" + w + "'");
      return std::nullopt;
    }
    out.push_back(*id);
  }
  return out;
}

// What the window router does with a button's window id at the role's level.
struct Router {
  // Held by reference, so the data must outlive the router. The views and the role start empty,
  // and cmd_kitchen fills both before the first line is asked for. It builds this by position, so
  // the order of the fields matters.
  common::DataManager& data;
  common::ViewRegistry views;
  common::RoleState role;
  std::string line(const std::string& window_id) {
    auto d = modules::activate::decide_for_role(data, role, views, window_id);
    // A failed decision becomes the text of the line, so one bad window id does not stop the rest
    // of the recipe.
    return d.ok() ? common::describe(*d) : d.error().message;
  }
};

// The indent shows what a button belongs to: two spaces under a category, none for the recipe
// itself.
void print_buttons(Router& router, std::span<const common::WhereToGet> ways, const char* indent) {
  for (const common::WhereToGet& w : ways) {
    std::printf("%sbutton %s %s: %s\n", indent, w.label.c_str(), w.window_id.c_str(), router.line(w.window_id).c_str());
  }
}

// A grade premise shows the best grade the line carries, a cookings premise the total from the
// record. Whether it holds is taken from the line, not worked out again here.
std::string premise_text(const ck::PremiseLine& l, const ck::KitchenRecord& record) {
  switch (l.group.kind) {
    case ck::PremiseKind::none: return "premise none: held";
    case ck::PremiseKind::recipe_grade:
      return "premise recipe " + std::to_string(l.group.recipe_id) + " grade " + std::to_string(l.group.grade) + ": " +
             (l.held ? "held" : "failing") + " (best " + std::to_string(l.have) + ")";
    case ck::PremiseKind::cookings:
      return "premise cookings " + std::to_string(l.group.count) + ": " + (l.held ? "held" : "failing") + " (cooked " +
             std::to_string(record.cooked) + ")";
  }
  // Reached only by a kind outside the three cases.
  return "";
}

// Missing rows are printed as such and passed over, so the result is always 0; only the caller's
// lookup of the recipe can refuse.
int print_recipe(const ck::CookingData& d, Router& router, const ck::Recipe& r, const RoleWords& role,
                 const std::set<int32_t>& held) {
  std::printf("recipe %d %s series %d index %d\n", r.id, r.name.c_str(), r.series, ck::recipe_index(r.id));
  const ck::CookingSeries* s = d.series_row(r.series);
  const bool open = d.series_open(r.series, role.level);
  // A series without a row is shown as opening at 0.
  std::printf("series %d %s at level %lld (opens at %d)\n", r.series, open ? "open" : "closed",
              static_cast<long long>(role.level), s ? s->lev : 0);
  const auto lines = ck::premise_lines(r, role.record);
  bool premise = true;
  for (const ck::PremiseLine& l : lines) {
    std::printf("%s\n", premise_text(l, role.record).c_str());
    // Each premise is printed even after one has failed, and a single failing one makes the whole
    // false. With no premises it stays true.
    premise = premise && l.held;
  }
  // Takes the series and the premises into account, not whether the ingredients are held.
  std::printf("cookable %s\n", open && premise ? "yes" : "no");
  for (int32_t item : r.material_need) {
    const ck::Ingredient* g = d.ingredient(item);
    if (!g) {
      std::printf("main %d: no ingredient\n", item);
      // Goes on to the next item, since the line below reads through the pointer.
      continue;
    }
    std::printf("main %d category %d triple %s\n", item, g->attribute, triple_text(g->scores()).c_str());
  }
  for (const ck::CategoryCount& c : r.material_select) {
    std::printf("choose %d %d\n", c.category, c.count);
    print_buttons(router, d.category_way(c.category), "  ");
  }
  print_buttons(router, r.output_way, "");
  // The extra question is played only when its cookware is in --held. The first test guards the
  // second, as a recipe may have no extra step.
  const bool extra = r.extra_step && held.count(r.extra_step->cookware);
  const int32_t extra_q = r.extra_question();
  for (int32_t qid : r.step) {
    const ck::Question* q = d.question(qid);
    if (!q) {
      std::printf("question %d: no row\n", qid);
      continue;
    }
    std::string tag;
    if (qid == extra_q) {
      // Reads extra_step without a test, so extra_question must match a step only when there is an
      // extra step.
      tag = std::string(extra ? " extra held" : " extra skipped") + " (cookware " + std::to_string(r.extra_step->cookware) + ")";
    }
    std::printf("question %d %s%s\n", q->id, q->desc.c_str(), tag.c_str());
    // Options are numbered from 1, as in --answers, and each one must have a triple without
    // cookware.
    for (int32_t k = 1; k <= ck::kOptionCount; ++k) {
      std::printf("  answer %d %s triple %s\n", k, q->option(k).c_str(), triple_text(*q->triple(k)).c_str());
    }
    for (const ck::ToolSlot& t : q->cooker_id) {
      // Cookware is shown by its triple with answer 1 only; a missing one reads "none".
      auto with = q->triple(1, t.slot);
      std::printf("  cookware %d slot %d triple %s%s\n", t.cookware, t.slot, with ? triple_text(*with).c_str() : "none",
                  held.count(t.cookware) ? " held" : "");
    }
  }
  std::string ids;
  // Uses the same `extra` as above, so this line gives the number and order of answers that
  // --answers has to follow. Each id brings its own leading space.
  for (int32_t qid : ck::questions_in_play(r, extra)) ids += " " + std::to_string(qid);
  std::printf("questions%s\n", ids.c_str());
  for (int32_t g = 1; g <= ck::kGradeCount; ++g) std::printf("dish %d %d\n", g, ck::dish_of(r, g));
  return 0;
}

// Indexed together with the scores of a cooking, so the order has to match theirs.
const char* kScoreNames[ck::kScoreCount] = {"colour", "flavour", "taste"};

int print_cook(const ck::CookingData& d, const ck::CookChoice& choice, const RoleWords& role,
               const std::set<int32_t>& held) {
  // The ingredients named are taken as held in the counts the cooking takes; cookware
  // is held only when listed.
  std::map<int32_t, int64_t> counts;
  // Added up rather than set, because the main item may also be among the chosen ones: main 7 with
  // 7,8,8 needs two of 7 and two of 8.
  counts[choice.main_item] += 1;
  for (int32_t item : choice.chosen) counts[item] += 1;
  // Raises an item to one without adding to what is there: a listed 8 already counted twice stays
  // at 2, a new 9 goes from 0 to 1.
  for (int32_t item : held) counts[item] = std::max<int64_t>(counts[item], 1);
  // Captures the counts by reference, so they must live as long as it is used. An item not in the
  // map counts as 0, and find keeps the lookup from adding it.
  const ck::HeldCount count = [&counts](int32_t item) {
    auto it = counts.find(item);
    return it == counts.end() ? int64_t{0} : it->second;
  };
  // All the checks on the choice are made in here, before anything is printed, so a refusal shows
  // only its reason.
  auto out = ck::cook(d, role.record, role.level, choice, count);
  if (!out.ok()) return refuse(out.error().message);
  for (const ck::PointSource& p : out->sources) {
    const std::string t = triple_text(p.triple);
    switch (p.kind) {
      case ck::PointSource::Kind::main: std::printf("source main %d triple %s\n", p.item, t.c_str()); break;
      case ck::PointSource::Kind::chosen: std::printf("source chosen %d triple %s\n", p.item, t.c_str()); break;
      case ck::PointSource::Kind::answer:
        // Cookware 0 means none was used, the value cmd_kitchen fills in for an answer without
        // '@'.
        if (p.cookware) {
          std::printf("source answer %d option %d cookware %d slot %d triple %s\n", p.question, p.option, p.cookware,
                      p.slot, t.c_str());
        } else {
          std::printf("source answer %d option %d triple %s\n", p.question, p.option, t.c_str());
        }
        break;
    }
  }
  for (int s = 0; s < ck::kScoreCount; ++s) {
    const ck::ScoreReach& r = out->scores[static_cast<size_t>(s)];
    // With low 10 and high 20, a sum of 15 gives 1 point and reads "low", while 20 gives 2 and
    // reads "high". Three scores at 2, 1 and 0 points total 3, which is grade 3.
    const char* reach = r.points == 2 ? "high" : r.points == 1 ? "low" : "none";
    std::printf("score %s sum %lld low %d high %d reaches %s\n", kScoreNames[s], static_cast<long long>(r.sum), r.low,
                r.high, reach);
  }
  std::printf("points %d\n", out->points);
  std::printf("grade %d dish %d\n", out->grade, out->dish);
  return 0;
}

// The dish's own lines are printed before the fight ratios load, so a failure there comes after
// them and still ends with 1.
int print_dish(common::DataManager& data, const ck::CookingData& d, int32_t item, int64_t level,
               std::optional<int32_t> hero_grade) {
  const ck::DishRaise* r = d.raise(item);
  if (!r) return refuse("item " + std::to_string(item) + " is no dish");
  std::printf("dish %d recipe %d grade %d\n", item, r->cook_id, r->lev);
  for (const common::AttrValue& a : r->attr) {
    std::printf("raise %s %d\n", std::string(common::attr_field_name(a.attr_id)).c_str(), a.value);
  }
  auto ratios = common::FightRatios::load(data);
  if (!ratios.ok()) return refuse(ratios.error().format());
  auto power = common::combat_power(*ratios, r->attr);
  if (!power.ok()) return refuse(power.error().format());
  // Shows the exact power next to the number made for display, as the two can differ.
  std::printf("combat power %s (shown as %lld)\n", power->to_string().c_str(),
              static_cast<long long>(common::combat_power_for_display(*power)));
  std::printf("development %s at level %lld\n", d.development_open(r->series, level) ? "open" : "closed",
              static_cast<long long>(level));
  // Grade 0 is a real value, a hero who has used none, so only an absent option skips this part.
  if (hero_grade) {
    ck::DishFault why{};
    // A refusal is an answer here, not an error: its reason is printed and the command still ends
    // with 0. `why` is only read when the use is refused.
    auto use = ck::use_dish(d, item, level, *hero_grade, &why);
    if (use.ok()) {
      std::printf("hero at grade %d: takes it\n", *hero_grade);
    } else {
      std::printf("hero at grade %d: refused %s\n", *hero_grade, std::string(ck::dish_fault_name(why)).c_str());
    }
  }
  return 0;
}

}  // namespace

// The three verbs share this one set of options, so the parser accepts any of them with any verb;
// cmd_kitchen sorts out which go together.
const CommandSpec& kitchen_spec() {
  static const CommandSpec kSpec{
      "kitchen",
      "kitchen recipe ID [--level N] [--best ID:G,...] [--cooked N] [--held ITEM,...] | "
      "kitchen cook RECIPE --main ITEM --with ITEM,ITEM,ITEM --answers A[@ITEM],... [--held ITEM,...] [--level N] "
      "[--best ID:G,...] [--cooked N] | kitchen dish ITEM [--level N] [--hero-grade G] [--data DIR]",
      "the court kitchen: a recipe for a role, one cooking graded as the service grades it, a dish's raise",
      {{"level", "N", "the role level (default 1)"},
       {"best", "ID:G,...", "recipe, cook: the best grade cooked per recipe"},
       {"cooked", "N", "recipe, cook: the dishes cooked in all (default 0)"},
       {"held", "ITEM,...", "recipe, cook: cookware items held (the ingredients named are taken as held)"},
       {"main", "ITEM", "cook: the main ingredient"},
       {"with", "ITEM,ITEM,ITEM", "cook: the three chosen ingredients (one item twice counts twice)"},
       {"answers", "A[@ITEM],...", "cook: the answer 1-3 to each question played, with the cookware used"},
       {"hero-grade", "G", "dish: the hero's best grade used of the dish's recipe (0 none)"},
       data_option(),
       root_option()},
      "0 printed, 1 an unknown id, a wrong category or count, answers not matching the questions played, or tables "
      "that do not load, 2 bad usage",
      "Grade: each score is the sum of the ingredients' and the answers' triples; at or above high counts 2, at or\n"
      "above low 1; a total of 0-1 gives grade 1, 2 grade 2, 3-4 grade 3, 5 grade 4, 6 grade 5."};
  return kSpec;
}

// Checks the verb and its options first, then reads the values, and loads the tables last. Bad
// usage is thus answered without any data, and the verb then picks which printer gets the id.
int cmd_kitchen(const Argv& argv) {
  auto args = parse_args(argv, kitchen_spec());
  if (!args) return args.exit_code;
  const auto& pos = args->positional;
  if (pos.empty()) return usage_error("court kitchen takes recipe, cook or dish");
  const std::string& verb = pos[0];
  if (verb != "recipe" && verb != "cook" && verb != "dish") return usage_error("court kitchen has no verb '" + verb + "'");
  if (pos.size() != 2) return usage_error("court kitchen " + verb + " takes one id");
  auto id = id_word(pos[1]);
  if (!id) return usage_error("an id is a whole number from 0, not '" + pos[1] + "'");
  const bool cooking = verb == "cook";
  // An option that the verb would ignore is refused, so that a mistyped command does not pass as
  // if it had counted.
  for (const char* o : {"main", "with", "answers"}) {
    if (args->get(o) && !cooking) return usage_error(std::string("--") + o + " goes with cook");
  }
  if (args->get("hero-grade") && verb != "dish") return usage_error("--hero-grade goes with dish");
  for (const char* o : {"best", "cooked", "held"}) {
    if (args->get(o) && verb == "dish") return usage_error(std::string("--") + o + " goes with recipe or cook");
  }
  auto role = role_words(*args);
  // The message has been printed already, here and after items_word below.
  if (!role) return 2;
  std::set<int32_t> held;
  if (auto h = args->get("held")) {
    auto items = items_word("held", *h);
    if (!items) return 2;
    held.insert(items->begin(), items->end());
  }
  ck::CookChoice choice;
  choice.recipe_id = *id;
  if (cooking) {
    auto main = args->get("main");
    auto with = args->get("with");
    auto answers = args->get("answers");
    if (!main || !with || !answers) return usage_error("court kitchen cook needs --main, --with and --answers");
    auto m = id_word(*main);
    if (!m) return usage_error("--main takes one item id, not '" + *main + "'");
    choice.main_item = *m;
    auto w = items_word("with", *with);
    if (!w) return 2;
    // How many are chosen is not tested here; ck::cook gets the list as typed and refuses a wrong
    // count with 1.
    choice.chosen = *w;
    // Answers are kept in the order typed, one per question played: "2@301,1" gives option 2 with
    // cookware 301, then option 1 with cookware 0.
    const auto words = split_on(*answers, ',');
    for (size_t k = 0; k < words.size(); ++k) {
      const auto parts = split_on(words[k], '@');
      auto option = whole_number(parts[0]);
      std::vector<int32_t> cookware;
      for (size_t i = 1; i < parts.size(); ++i) {
        auto c = id_word(parts[i]);
        if (!c) return usage_error("--answers takes A or A@ITEM joined by commas, not '" + words[k] + "'");
        cookware.push_back(*c);
      }
      // Tests only that the cast below fits. An option such as 9 passes and goes on to ck::cook.
      if (!option || *option < INT32_MIN || *option > INT32_MAX) {
        return usage_error("--answers takes A or A@ITEM joined by commas, not '" + words[k] + "'");
      }
      // One held cookware item per question: two on one answer is refused, not chosen between.
      if (cookware.size() > 1) {
        return refuse("answer " + std::to_string(k + 1) + " names " + std::to_string(cookware.size()) +
                      " cookware items; a question takes one");
      }
      choice.answers.push_back({static_cast<int32_t>(*option), cookware.empty() ? 0 : cookware[0]});
    }
  }
  std::optional<int32_t> hero_grade;
  if (auto g = args->get("hero-grade")) {
    auto n = whole_number(*g);
    if (!n || *n < 0 || *n > ck::kGradeCount) return usage_error("--hero-grade takes 0-5, not '" + *g + "'");
    hero_grade = static_cast<int32_t>(*n);
  }
  auto root = args->root();
  if (!root) return 2;
  common::DataManager data(args->data_dir(*root), Region::zh_cn);
  auto tables = ck::CookingData::load(data);
  if (!tables.ok()) {
    std::fprintf(stderr, "%s\n", tables.error().format().c_str());
    return 1;
  }
  // Comes before the recipe lookup because for this verb the id is a dish item, not a recipe.
  if (verb == "dish") return print_dish(data, *tables, *id, role->level, hero_grade);
  const ck::Recipe* recipe = tables->recipe(*id);
  if (!recipe) return refuse("no recipe " + std::to_string(*id));
  // Cooking needs no window router, so the view names are registered only for the recipe verb
  // below.
  if (cooking) return print_cook(*tables, choice, *role, held);
  Router router{data, {}, {}};
  if (auto st = app::register_known_view_names(router.views, *root); !st.ok()) {
    std::fprintf(stderr, "%s\n", st.error().format().c_str());
    return 1;
  }
  // Set before printing, because each button's decision depends on the role's level.
  router.role.set_level(static_cast<int>(role->level));
  return print_recipe(*tables, router, *recipe, *role, held);
}

}  // namespace court::cli
