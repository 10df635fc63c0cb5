// The kitchen's rules over the shipped tables: the cell readers, the questions in
// play, the answers' triples, the checks of one cooking, the grade and its borders,
// premises and series, dish names, and dishes on heroes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

#include "common/data_manager.h"
#include "modules/cooking/cooking_cfg.h"
#include "modules/cooking/cooking_rules.h"

namespace court::modules::cooking {
namespace {

// Loads the tables on the first call and keeps them until the program ends. The tests share this
// one copy by const reference, so pointers to recipes, questions and ingredients stay valid and no
// test can change what another sees.
const CookingData& shipped() {
  static const CookingData kData = [] {
    common::DataManager data{common::default_data_dir(), Region::zh_cn};
    auto d = CookingData::load(data);
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this lambda
    // has to return one.
    EXPECT_TRUE(d.ok()) << d.error().format();
    return std::move(d).value();
  }();
  return kData;
}

// ---- Readers --------------------------------------------------------------------------

// One reader over a cell: column 0 means it reads; kSharedReader that the shared
// notation reader refuses it first.
constexpr int kSharedReader = -1;
struct ReadCase {
  const char* reader;
  std::string text;
  // The defaults let a cell that should read be listed with just its reader and text.
  int column = 0;
  std::string error;
};

// Picks the reader by the name used in the table of cases and keeps only whether it read and, if
// not, its error.
Status read_with(const std::string& reader, std::string_view text) {
  // A generic lambda because each reader returns a result of a different type. It drops the value
  // and passes on the error with its message and column.
  auto drop = [](const auto& r) -> Status {
    if (!r.ok()) return r.error();
    return {};
  };
  if (reader == "grade items") return drop(read_grade_items(text));
  if (reader == "premise") return drop(read_premise(text));
  if (reader == "thresholds") return drop(read_thresholds(text));
  if (reader == "category counts") return drop(read_category_counts(text));
  if (reader == "extra step") return drop(read_extra_step(text));
  if (reader == "option scores") return drop(read_option_scores(text));
  if (reader == "tool slots") return drop(read_tool_slots(text));
  // Reached by "slot scores", the one name in the cases not tested above. A new reader needs its
  // own line before this one, or its cases would run through the slot score reader.
  return drop(read_slot_scores(text));
}

TEST(KitchenReaders, ReadGoodCellsAndFailAtTheFault) {
  // Columns count from 1 within the cell. A wrong value is reported at the value: in
  // "{1,77001},{3,77002}" the first group and comma take 10 characters and the brace is the 11th,
  // so the 3 is at 12. Something missing at the end is reported just past the cell: "{1,77001}"
  // has 9 characters and fails at 10. A group of the wrong shape, or one too many, is reported at
  // its opening brace: five grade items with their commas fill 50 columns, so the sixth fails at
  // 51.
  const ReadCase cases[] = {
      {"grade items", "{1,77001},{2,77002},{3,77003},{4,77004},{5,77005}"},
      {"grade items", "{1,77001},{3,77002}", 12, "expected grade 2 here (grades 1-5 in order)"},
      {"grade items", "{1,77001}", 10, "a grade item list holds the grades 1-5"},
      {"grade items", "", 1, "a grade item list holds the grades 1-5"},
      {"grade items", "{1,77001},{2,77002},{3,77003},{4,77004},{5,77005},{6,77006}", 51,
       "a grade item list holds the grades 1-5 only"},
      {"grade items", "{1,0},{2,1},{3,1},{4,1},{5,1}", 4, "item id must be positive"},
      {"premise", "{1}"},
      {"premise", "{2,10001,2}"},
      {"premise", "{2,10002,2},{3,10}"},
      {"premise", "", 1, "a premise is {1} or one or two groups {2,recipe,grade} or {3,n}"},
      {"premise", "{1},{3,10}", 1, "a premise {1} stands alone"},
      {"premise", "{1,2}", 1, "a premise {1} holds nothing more"},
      {"premise", "{2,10001}", 1, "expected a group {2,recipe,grade}"},
      {"premise", "{2,10001,6}", 10, "grade must be 1-5"},
      {"premise", "{3,-1}", 4, "a count of cookings must not be negative"},
      {"premise", "{4,1}", 2, "premise kind must be 1, 2 or 3"},
      {"premise", "{3,1},{3,2},{3,3}", 13, "a premise holds at most two groups"},
      {"thresholds", "{1,1260,3150},{2,1260,3150},{3,1080,2700}"},
      {"thresholds", "{1,1260,3150},{3,1260,3150},{2,1080,2700}", 16, "expected score 2 here (scores 1, 2, 3 in order)"},
      {"thresholds", "{1,1260,1260},{2,1260,3150},{3,1080,2700}", 9, "a high threshold must lie above the low one"},
      {"thresholds", "{1,0,3150},{2,1260,3150},{3,1080,2700}", 4, "a low threshold must be positive"},
      {"thresholds", "{1,1260,3150},{2,1260,3150}", 28, "score thresholds hold the scores 1, 2, 3"},
      {"thresholds", "{1,1260,3150},{2,1260,3150},{3,1080,2700},{4,1,2}", 43, "score thresholds hold the scores 1, 2, 3 only"},
      {"category counts", "{3,2},{8,1}"},
      {"category counts", "{9,3}", 2, "category must be 1-8"},
      {"category counts", "{3,2},{3,1}", 8, "category 3 twice"},
      {"category counts", "{3,0}", 4, "a count must be positive"},
      {"extra step", ""},
      {"extra step", "{5,{76009}}"},
      {"extra step", "{6,{76009}}", 2, "position must be 1-5"},
      {"extra step", "{2,{76005,76006}}", 4, "an extra step names one cookware item"},
      {"extra step", "{2,76005}", 1, "expected a group {position,{cookware}}"},
      {"extra step", "{2,{76005}},{3,{76006}}", 13, "an extra step is one group {position,{cookware}}"},
      {"option scores", "{1,[0,0,500]},{2,[250,0,250]},{3,[100,0,400]}"},
      {"option scores", "{1,[0,0,500]},{2,[250,0,250]}", 30, "an answer list holds the options 1, 2, 3"},
      {"option scores", "{1,[0,0,500]},{2,[250,0]},{3,[100,0,400]}", 18, "expected three points [colour,flavour,taste]"},
      {"option scores", "{1,[0,0,-500]},{2,[250,0,250]},{3,[100,0,400]}", 9, "points must not be negative"},
      {"option scores", "{2,[0,0,500]},{1,[250,0,250]},{3,[100,0,400]}", 2, "expected option 1 here (options 1, 2, 3 in order)"},
      {"option scores", "{1,{0,0,500}},{2,[250,0,250]},{3,[100,0,400]}", 4, "expected three points [colour,flavour,taste]"},
      {"tool slots", ""},
      {"tool slots", "{76003,1},{76010,2}"},
      {"tool slots", "{76010,2},{76003,1}", 18, "slot 1 comes first, then slot 2"},
      {"tool slots", "{76003,3}", 8, "slot must be 1 or 2"},
      {"tool slots", "{76003,1},{76010,2},{76011,2}", 21, "a tool slot list holds at most two groups"},
      {"slot scores", ""},
      {"slot scores",
       "{1,[{1,[500,0,0]},{2,[500,0,0]},{3,[500,0,0]}]},{2,[{1,[800,0,0]},{2,[800,0,0]},{3,[800,0,0]}]}"},
      {"slot scores", "{1,[{1,[500,0,0]},{2,[500,0,0]}]}", 4, "an answer list holds the options 1, 2, 3"},
      {"slot scores", "{3,[{1,[500,0,0]},{2,[500,0,0]},{3,[500,0,0]}]}", 2, "slot must be 1 or 2"},
      {"slot scores", "{1,{1,[500,0,0]}}", 1, "expected a group {slot,[option scores]}"},
      // Four deep: a fifth level is the shared reader's fault.
      {"slot scores", "{1,[{1,[[5],0,0]},{2,[500,0,0]},{3,[500,0,0]}]}", kSharedReader},
  };
  for (const ReadCase& c : cases) {
    const Status st = read_with(c.reader, c.text);
    if (c.column == 0) {
      EXPECT_TRUE(st.ok()) << c.reader << " '" << c.text << "': " << (st.ok() ? "" : st.error().format());
      continue;
    }
    // Has to be fatal, because the message and column compared below exist only on a failed read.
    ASSERT_FALSE(st.ok()) << c.reader << " '" << c.text << "' reads";
    // Here only the refusal matters. The wording and column belong to the shared notation reader,
    // not to the kitchen's.
    if (c.column == kSharedReader) continue;
    EXPECT_EQ(st.error().message, c.error) << c.reader << " '" << c.text << "'";
    EXPECT_EQ(st.error().pos.column, c.column) << c.reader << " '" << c.text << "'";
  }
}

TEST(KitchenReaders, ReadWhatTheCellsSay) {
  auto premise = read_premise("{2,10002,2},{3,10}");
  ASSERT_TRUE(premise.ok());
  ASSERT_EQ(premise->size(), 2u);
  // The fields are kind, recipe, grade and count of cookings. A group fills only those its kind
  // uses and leaves the rest 0, as the next group shows with its 10 in the last place.
  EXPECT_EQ((*premise)[0], (PremiseGroup{PremiseKind::recipe_grade, 10002, 2, 0}));
  EXPECT_EQ((*premise)[1], (PremiseGroup{PremiseKind::cookings, 0, 0, 10}));
  // Each group remembers where it began, so a later check can point inside the cell. The first
  // group has 11 characters and the comma is the 12th, which puts the second group at 13. The
  // column is compared on its own because the expected groups above do not give one.
  EXPECT_EQ((*premise)[1].column, 13);

  auto extra = read_extra_step("{2,{76005}}");
  ASSERT_TRUE(extra.ok() && extra->has_value());
  // Two layers are unwrapped: the read may fail, and a cell that reads may still hold no extra
  // step.
  EXPECT_EQ(**extra, (ExtraStep{2, 76005}));

  auto slots = read_slot_scores("{1,[{1,[500,0,0]},{2,[0,500,0]},{3,[0,0,500]}]},{2,[{1,[800,0,0]},{2,[800,0,0]},{3,[0,0,800]}]}");
  ASSERT_TRUE(slots.ok());
  ASSERT_EQ(slots->size(), 2u);
  // Options are numbered from 1 in the cell but stored from 0, so index 1 is option 2.
  EXPECT_EQ((*slots)[0].options[1], (Triple{0, 500, 0}));
  EXPECT_EQ((*slots)[1].slot, 2);
  EXPECT_EQ((*slots)[1].options[2], (Triple{0, 0, 800}));
}

TEST(KitchenIds, FollowTheirRules) {
  struct Case {
    int32_t recipe, k, dish1, dish5, q1;
  };
  // The ids follow from the recipe's place k, with 16 recipes to a series. Recipe 40016 has k = 3
  // x 16 + 16 = 64. Its dishes are 77000 + 63 x 5 + grade, which gives 77316 to 77320, and its
  // first question is 1000 + 63 x 10 + 1 = 1631. Each recipe thus has five dish ids in a row and a
  // block of ten question ids.
  const Case cases[] = {
      {10001, 1, 77001, 77005, 1001}, {10003, 3, 77011, 77015, 1021}, {20001, 17, 77081, 77085, 1161},
      {40016, 64, 77316, 77320, 1631},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(recipe_index(c.recipe), c.k) << c.recipe;
    EXPECT_EQ(recipe_id_of_index(c.k), c.recipe) << c.k;
    EXPECT_EQ(dish_item(c.recipe, 1), c.dish1) << c.recipe;
    EXPECT_EQ(dish_item(c.recipe, 5), c.dish5) << c.recipe;
    EXPECT_EQ(question_id(c.recipe, 1), c.q1) << c.recipe;
  }
  // Index 0 means "no such recipe", so real indexes start at 1. The values sit on the edges: just
  // below and just above a series' 16 recipes, a fifth series, and a negative id.
  for (int32_t bad : {0, 10000, 10017, 50001, 9999, -10001}) EXPECT_EQ(recipe_index(bad), 0) << bad;
  // A grade outside 1-5 gives 0 and does not run into a neighbouring recipe's dishes: plain
  // arithmetic would turn grade 6 of 10001 into 77006, the first dish of 10002.
  EXPECT_EQ(dish_item(10001, 0), 0);
  EXPECT_EQ(dish_item(10001, 6), 0);
}

// ---- Lookups over the shipped tables --------------------------------------------------

TEST(KitchenLookups, QuestionsInPlayOrder) {
  struct Case {
    int32_t recipe;
    bool with_extra;
    std::vector<int32_t> questions;
  };
  // The extra question has the recipe's fifth question id and moves into its set position, while
  // the other four keep their order. For recipe 40016 that is position 2, so 1635 follows 1631;
  // for 10008 it is position 1.
  const Case cases[] = {
      {10003, false, {1021, 1022, 1023, 1024}},
      {10003, true, {1021, 1022, 1023, 1024, 1025}},
      {40016, true, {1631, 1635, 1632, 1633, 1634}},
      {40016, false, {1631, 1632, 1633, 1634}},
      {10008, true, {1075, 1071, 1072, 1073, 1074}},  // the extra question first
      {10001, true, {1001, 1002, 1003, 1004}},        // no extra step: the cookware changes nothing
  };
  for (const Case& c : cases) {
    const Recipe* r = shipped().recipe(c.recipe);
    // Fatal, since the recipe is dereferenced in the next line.
    ASSERT_NE(r, nullptr) << c.recipe;
    EXPECT_EQ(questions_in_play(*r, c.with_extra), c.questions) << c.recipe << " with_extra " << c.with_extra;
  }
}

TEST(KitchenLookups, AnswerTriplesByQuestionSlotAndOption) {
  struct Case {
    int32_t question, option, cookware;
    Triple triple;
  };
  // Cookware 0 means none is used, and the question's own answer triple applies. With cookware the
  // triple comes from its slot, so on question 1002 all the answers listed with 76003 or 76010
  // give the same points.
  const Case cases[] = {
      {1001, 1, 0, {0, 0, 500}},       {1001, 2, 0, {250, 0, 250}},     {1001, 3, 0, {100, 0, 400}},
      {1002, 1, 76003, {0, 0, 500}},   {1002, 2, 76003, {0, 0, 500}},   {1002, 3, 76003, {0, 0, 500}},
      {1002, 1, 76010, {0, 0, 500}},   {1002, 3, 76010, {0, 0, 500}},   {1011, 2, 76012, {800, 0, 0}},
      {1011, 3, 76001, {500, 0, 0}},   {1635, 2, 0, {0, 800, 0}},
  };
  for (const Case& c : cases) {
    const Question* q = shipped().question(c.question);
    ASSERT_NE(q, nullptr) << c.question;
    // Slot 0 stands for "no cookware" and is also what slot_of gives for an item that does not
    // fit, so the check below tells a misfit from a deliberate 0.
    const int32_t slot = c.cookware ? q->slot_of(c.cookware) : 0;
    if (c.cookware) {
      EXPECT_NE(slot, 0) << c.question << " takes " << c.cookware;
    }
    auto t = q->triple(c.option, slot);
    ASSERT_TRUE(t.has_value()) << c.question;
    EXPECT_EQ(*t, c.triple) << c.question << " option " << c.option << " cookware " << c.cookware;
  }
  // A question with an empty cooker_id offers no cookware: every item has no slot.
  const Question* plain = shipped().question(1001);
  ASSERT_TRUE(plain->cooker_id.empty());
  for (int32_t item = 76001; item <= 76012; ++item) EXPECT_EQ(plain->slot_of(item), 0) << item;
  // Asking for a slot the question does not have gives no triple, and neither does an option
  // beyond 3. A caller must test the result before using it.
  EXPECT_FALSE(plain->triple(1, 1).has_value());
  EXPECT_FALSE(plain->triple(4).has_value());
}

TEST(KitchenLookups, SeriesOpenByLevel) {
  struct Case {
    int32_t series;
    int64_t level;
    bool cook, develop;
  };
  // Series 1 to 4 open at levels 50, 60, 70 and 80, the border level included: series 2 is closed
  // at 59 and open at 60. There is no series 5, so it stays closed even at 99.
  const Case cases[] = {
      {1, 49, false, false}, {1, 50, true, true},  {2, 59, false, false}, {2, 60, true, true},
      {3, 70, true, true},   {4, 79, false, false}, {4, 80, true, true},  {5, 99, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shipped().series_open(c.series, c.level), c.cook) << c.series << " at " << c.level;
    EXPECT_EQ(shipped().development_open(c.series, c.level), c.develop) << c.series << " at " << c.level;
  }
  EXPECT_EQ(shipped().series_recipes(2).size(), 16u);
  EXPECT_EQ(shipped().series_recipes(2).front()->id, 20001);
  // An unknown series gives an empty list, not an error.
  EXPECT_TRUE(shipped().series_recipes(5).empty());
}

TEST(KitchenLookups, WhereToGetOfACategoryAndOfARecipe) {
  auto way4 = shipped().category_way(4);
  ASSERT_EQ(way4.size(), 3u);
  EXPECT_EQ(way4[0].window_id, "win_CourtyardFishingView");
  EXPECT_EQ(shipped().category_way(9).size(), 1u);
  EXPECT_TRUE(shipped().category_way(10).empty());
  const Recipe* r = shipped().recipe(10002);  // main ingredients of category 2: the home shop
  ASSERT_FALSE(r->output_way.empty());
  // Compares only the start of the window id, so the part after the prefix may change in the table
  // without breaking the test.
  EXPECT_EQ(r->output_way[0].window_id.rfind("win_ShopView_9_2_", 0), 0u) << r->output_way[0].window_id;
}

// ---- Premises ----------------------------------------------------------------------------

TEST(KitchenPremise, HoldsOverBestGradesAndCookings) {
  struct Case {
    int32_t recipe;
    std::map<int32_t, int32_t> best;
    int64_t cooked;
    bool holds;
  };
  // best maps a recipe to the highest grade cooked of it, and cooked is the total over all
  // recipes. Recipe 10002 wants 10001 at grade 2, so five cookings at grade 1 do not open it.
  // Recipe 10003 has two groups and needs both: grade 2 of 10002 with 9 cookings fails, and so do
  // 99 cookings with 10002 at grade 1.
  const Case cases[] = {
      {10001, {}, 0, true},
      {10002, {}, 0, false},
      {10002, {{10001, 1}}, 5, false},
      {10002, {{10001, 2}}, 0, true},
      {10002, {{10001, 5}}, 0, true},
      {10003, {{10002, 2}}, 9, false},   // {3,10}: ten cookings in all
      {10003, {{10002, 2}}, 10, true},
      {10003, {{10002, 1}}, 99, false},
      // 10005 names 10006, which stands after it.
      {10005, {{10006, 5}}, 0, true},
      {10005, {{10004, 5}}, 0, false},
  };
  for (const Case& c : cases) {
    const Recipe* r = shipped().recipe(c.recipe);
    ASSERT_NE(r, nullptr);
    KitchenRecord rec{c.best, c.cooked};
    EXPECT_EQ(premise_holds(*r, rec), c.holds) << c.recipe << " cooked " << c.cooked;
  }
  // Pins the shipped premise that the last two cases rest on. If the table changed, this would
  // fail and show that the data, not the rule, had moved.
  const Recipe* r = shipped().recipe(10005);
  ASSERT_EQ(r->premise.size(), 1u);
  EXPECT_EQ(r->premise[0].recipe_id, 10006);
}

// ---- One cooking ---------------------------------------------------------------------------

std::map<int32_t, int64_t> held_all() {
  std::map<int32_t, int64_t> held;
  // Nine of each ingredient is more than one cooking can use, so a case fails for want of an item
  // only if it takes that item away. Cookware is not an ingredient and is therefore not held
  // unless a test adds it.
  for (const Ingredient& g : shipped().ingredients()) held[g.id] = 9;
  return held;
}

HeldCount held_from(const std::map<int32_t, int64_t>& m) {
  // The map is copied into the function, which can then outlive the argument. A later change to
  // the caller's map does not reach it, so tests that alter what is held call held_from again. An
  // item not in the map counts as 0.
  return [m](int32_t item) {
    auto it = m.find(item);
    return it == m.end() ? int64_t{0} : it->second;
  };
}

// Recipe 10001: main 72003, chosen of categories 1, 3 and 8, four questions.
CookChoice plain_10001() { return {10001, 72003, {72002, 72005, 72006}, {{1, 0}, {1, 0}, {1, 0}, {1, 0}}}; }

TEST(KitchenCook, RefusalsNameTheirFault) {
  struct Case {
    std::string name;
    CookChoice choice;
    int64_t level;
    std::map<int32_t, int32_t> best;
    std::map<int32_t, int64_t> held;
    CookFault fault;
  };
  // The helpers below copy this full holding and change the copy, so no case can affect another.
  auto all = held_all();
  auto without = [&](int32_t item) {
    auto m = all;
    m.erase(item);
    return m;
  };
  auto with = [&](std::map<int32_t, int64_t> more) {
    auto m = all;
    // Assignment sets the count outright, so an item already held gets the new count and is not
    // added to.
    for (auto [k, v] : more) m[k] = v;
    return m;
  };
  // Four answers, which is right only while the cookware for recipe 10003's extra question is not
  // held. The five-answer version below is right only when it is, and the cases use each in the
  // situation where it is wrong.
  CookChoice c10003{10003, 72009, {72100, 72105, 72102}, {{1, 0}, {2, 0}, {3, 0}, {1, 0}}};
  CookChoice c10003_five = c10003;
  c10003_five.answers.push_back({2, 0});
  const std::map<int32_t, int32_t> for_10003{{10002, 2}};
  // The incomplete choices also show the order of the checks. Recipe, series and premise are
  // judged before the ingredients, and those before the answers: the case for a closed series has
  // no ingredients and no answers, yet is refused as series_closed. A case should therefore be
  // valid in everything judged before its own fault, or an earlier refusal hides it.
  const Case cases[] = {
      {"unknown recipe", {10017, 72003, {}, {}}, 99, {}, all, CookFault::unknown_recipe},
      {"level below the series", plain_10001(), 49, {}, all, CookFault::series_closed},
      // A closed series keeps the recipe closed, premises notwithstanding.
      {"closed series, premise held", {20001, 0, {}, {}}, 59, {}, all, CookFault::series_closed},
      {"premise", {10002, 72100, {}, {}}, 99, {}, all, CookFault::premise_not_met},
      {"main not an ingredient", {10001, 10000, {72002, 72005, 72006}, {}}, 50, {}, all, CookFault::unknown_item},
      {"main not in the list", {10001, 72002, {72002, 72005, 72006}, {}}, 50, {}, all, CookFault::wrong_category},
      {"chosen of another category", {10001, 72003, {72002, 72005, 72005}, {}}, 50, {}, all, CookFault::wrong_category},
      {"two chosen", {10001, 72003, {72002, 72005}, {}}, 50, {}, all, CookFault::wrong_category},
      {"four chosen", {10001, 72003, {72002, 72005, 72006, 72006}, {}}, 50, {}, all, CookFault::wrong_category},
      {"chosen not an ingredient", {10001, 72003, {72002, 76001, 72006}, {}}, 50, {}, all, CookFault::unknown_item},
      {"main not held", plain_10001(), 50, {}, without(72003), CookFault::not_held},
      {"chosen not held", plain_10001(), 50, {}, without(72006), CookFault::not_held},
      {"too few answers", {10001, 72003, {72002, 72005, 72006}, {{1, 0}, {1, 0}, {1, 0}}}, 50, {}, all,
       CookFault::bad_answers},
      {"answer 0", {10001, 72003, {72002, 72005, 72006}, {{1, 0}, {0, 0}, {1, 0}, {1, 0}}}, 50, {}, all,
       CookFault::bad_answers},
      {"answer 4", {10001, 72003, {72002, 72005, 72006}, {{1, 0}, {4, 0}, {1, 0}, {1, 0}}}, 50, {}, all,
       CookFault::bad_answers},
      // Five answers while the extra question's cookware is not held: four are played.
      {"an answer for the skipped extra question", c10003_five, 50, for_10003, all, CookFault::bad_answers},
      // Four answers while it is held: five are played.
      {"no answer for the extra question", c10003, 50, for_10003, with({{76009, 1}}), CookFault::bad_answers},
      {"cookware not held", {10001, 72003, {72002, 72005, 72006}, {{1, 0}, {1, 76003}, {1, 0}, {1, 0}}}, 50, {}, all,
       CookFault::cookware_not_held},
      {"cookware of another question", {10001, 72003, {72002, 72005, 72006}, {{1, 0}, {1, 76001}, {1, 0}, {1, 0}}},
       50, {}, with({{76001, 1}}), CookFault::cookware_not_allowed},
      {"cookware on a question without slots", {10001, 72003, {72002, 72005, 72006}, {{1, 76003}, {1, 0}, {1, 0}, {1, 0}}},
       50, {}, with({{76003, 1}}), CookFault::cookware_not_allowed},
  };
  for (const Case& c : cases) {
    // Made new for each case so that a fault left from the previous one cannot pass for this
    // one's.
    CookRefusal why;
    // The 10 cookings meet the second premise group of recipe 10003, so its cases get past the
    // premise and reach the answers.
    auto r = cook(shipped(), KitchenRecord{c.best, 10}, c.level, c.choice, held_from(c.held), &why);
    ASSERT_FALSE(r.ok()) << c.name;
    EXPECT_EQ(why.fault, c.fault) << c.name << ": " << why.what;
    // The caller gets the same text both ways, through the result's error and through the refusal.
    EXPECT_EQ(r.error().message, why.what) << c.name;
  }
}

TEST(KitchenCook, AnItemChosenTwiceCountsTwice) {
  // Recipe 10002 asks two of category 4 and one of 7.
  CookChoice twice{10002, 72100, {73001, 73001, 73010}, {{1, 0}, {1, 0}, {1, 0}, {1, 0}}};
  // Recipe 10001 at grade 2 is just what recipe 10002's premise asks, so the refusals below
  // concern the ingredients.
  const KitchenRecord rec{{{10001, 2}}, 0};
  auto held = held_all();
  // One short: each of the two copies would pass a check made item by item, and only adding them
  // up first shows the lack.
  held[73001] = 1;
  CookRefusal why;
  EXPECT_FALSE(cook(shipped(), rec, 60, twice, held_from(held), &why).ok());
  EXPECT_EQ(why.fault, CookFault::not_held);
  EXPECT_EQ(why.what, "item 73001: 2 needed, 1 held");
  held[73001] = 2;
  auto r = cook(shipped(), rec, 60, twice, held_from(held));
  ASSERT_TRUE(r.ok()) << r.error().message;
  // Spending is merged per item, main ingredient first, so the item chosen twice appears once with
  // a count of 2.
  const std::vector<common::ItemCount> spent{{72100, 1}, {73001, 2}, {73010, 1}};
  EXPECT_EQ(r->spent, spent);
  // Both copies bring their points.
  const Ingredient* g = shipped().ingredient(73001);
  int64_t color = 0;
  for (const PointSource& p : r->sources) color += p.triple.color;
  // scores[0] is colour. Its sum must equal what the listed sources add up to, the repeated item
  // included.
  EXPECT_EQ(r->scores[0].sum, color);
  // Unlike the spending, the sources are not merged: each copy has its own entry with the
  // ingredient's full scores.
  EXPECT_EQ(std::count_if(r->sources.begin(), r->sources.end(),
                          [&](const PointSource& p) { return p.item == 73001 && p.triple == g->scores(); }),
            2);
  // Three of category 4 is one too many.
  twice.chosen = {73001, 73001, 73001};
  // Raised to 3 so that the holding suffices and the refusal can only come from the category
  // counts.
  held[73001] = 3;
  EXPECT_FALSE(cook(shipped(), rec, 60, twice, held_from(held), &why).ok());
  EXPECT_EQ(why.fault, CookFault::wrong_category);
}

TEST(KitchenCook, SumsAreTheSourcesAndCookwareChangesTheTriple) {
  auto held = held_all();
  held[76003] = 1;
  held[76010] = 1;  // both cookware of question 1002 held: the player uses one of them
  struct Case {
    int32_t cookware;  // on question 1002, answer 2
    Triple triple;
    int32_t slot;
  };
  // The same answer to the same question each time, so only the cookware can change the triple:
  // without it the 500 points go to flavour, with either item to taste. The slot recorded is the
  // one the cookware fits, or 0 for none.
  const Case cases[] = {{0, {0, 500, 0}, 0}, {76003, {0, 0, 500}, 1}, {76010, {0, 0, 500}, 2}};
  for (const Case& c : cases) {
    CookChoice choice = plain_10001();
    choice.answers[1] = {2, c.cookware};
    // An empty record is enough, since recipe 10001 has no premise to meet.
    auto r = cook(shipped(), {}, 50, choice, held_from(held));
    ASSERT_TRUE(r.ok()) << r.error().message;
    ASSERT_EQ(r->sources.size(), 8u);  // main, three chosen, four answers
    // The sources stand in a fixed order: the main ingredient at 0, the three chosen at 1 to 3,
    // then the answers from 4 on in the order played. Index 5 is therefore the second answer, the
    // one set above.
    const PointSource& a = r->sources[5];
    EXPECT_EQ(a.question, 1002);
    EXPECT_EQ(a.triple, c.triple) << c.cookware;
    EXPECT_EQ(a.slot, c.slot);
    Triple sum;
    for (const PointSource& p : r->sources) {
      sum.color += p.triple.color;
      sum.flavor += p.triple.flavor;
      sum.taste += p.triple.taste;
    }
    EXPECT_EQ(r->scores[0].sum, sum.color);
    EXPECT_EQ(r->scores[1].sum, sum.flavor);
    EXPECT_EQ(r->scores[2].sum, sum.taste);
    // Recomputes the grade from sums added up here, so the result, its sources and the recipe's
    // thresholds must all agree. The dish then follows from recipe and grade.
    EXPECT_EQ(r->grade, grade_of(shipped().recipe(10001)->rank, sum));
    EXPECT_EQ(r->dish, dish_item(10001, r->grade));
    // Cookware is never spent.
    for (const common::ItemCount& s : r->spent) EXPECT_LT(s.item_id, 76001);
  }
}

TEST(KitchenCook, TheExtraQuestionPlaysWhenItsCookwareIsHeld) {
  auto held = held_all();
  // The recipe just before it at the highest grade gets 40016 past its premise.
  const KitchenRecord rec{{{40015, 5}}, 0};
  const Recipe* r = shipped().recipe(40016);
  // The chosen items are left empty and filled in below from the recipe's own category counts. The
  // test then does not depend on which ingredients the table lists.
  CookChoice c{40016, r->material_need[0], {}, {{1, 0}, {3, 0}, {1, 0}, {1, 0}, {1, 0}}};
  for (const CategoryCount& cc : r->material_select) {
    for (const Ingredient& g : shipped().ingredients()) {
      if (g.attribute == cc.category) {
        // Takes the first ingredient of the category as often as needed; choosing one item several
        // times is allowed. The break after it keeps later ingredients of that category from being
        // added too.
        for (int32_t n = 0; n < cc.count; ++n) c.chosen.push_back(g.id);
        break;
      }
    }
  }
  held[76005] = 1;
  auto five = cook(shipped(), rec, 80, c, held_from(held));
  ASSERT_TRUE(five.ok()) << five.error().message;
  EXPECT_TRUE(five->extra_played);
  EXPECT_EQ(five->questions, (std::vector<int32_t>{1631, 1635, 1632, 1633, 1634}));
  // Answers are matched to questions by the order of play, not by question id. With the extra
  // question at position 2, the second answer (option 3) belongs to 1635.
  EXPECT_EQ(five->sources[5].question, 1635);  // the second answer goes to the extra question
  EXPECT_EQ(five->sources[5].triple, (Triple{0, 0, 800}));
  held.erase(76005);
  // Without the cookware only four questions are played, and a fifth answer would be refused as
  // bad_answers. The second answer now goes to 1632.
  c.answers.pop_back();
  auto four = cook(shipped(), rec, 80, c, held_from(held));
  ASSERT_TRUE(four.ok()) << four.error().message;
  EXPECT_FALSE(four->extra_played);
  EXPECT_EQ(four->questions, (std::vector<int32_t>{1631, 1632, 1633, 1634}));
}

// ---- The grade ----------------------------------------------------------------------------------

TEST(KitchenGrade, ScoreBordersAndTotals) {
  // Reaching a threshold is enough: 1260 earns one point and 3150 earns two, while 1259 and 3149
  // fall just short. Two is the most a single score gives, however high the sum.
  const Threshold t{1260, 3150};
  struct PointsCase {
    int64_t sum;
    int points;
  };
  // The first element names its type so that the compiler can deduce the type of the braced list;
  // the others may then be plain braces.
  for (const PointsCase& c : {PointsCase{1259, 0}, {1260, 1}, {3149, 1}, {3150, 2}, {99999, 2}, {0, 0}}) {
    EXPECT_EQ(score_points(c.sum, t), c.points) << c.sum;
  }
  struct GradeCase {
    int points;
    int32_t grade;
  };
  // Three scores of up to two points give totals from 0 to 6, which map onto five grades. Totals 0
  // and 1 share grade 1, and 3 and 4 share grade 3.
  for (const GradeCase& c : {GradeCase{0, 1}, {1, 1}, {2, 2}, {3, 3}, {4, 3}, {5, 4}, {6, 5}}) {
    EXPECT_EQ(grade_of_points(c.points), c.grade) << c.points;
  }
  // Recipe 10001's thresholds: every sum at a border.
  const Thresholds rank{{{1260, 3150}, {1260, 3150}, {1080, 2700}}};
  struct SumCase {
    Triple sums;
    int points;
    int32_t grade;
  };
  // Each step moves one sum across one border. For {3150,1260,1079} colour reaches its high mark
  // for 2 points, flavour its low mark for 1, and taste misses 1080 by one for 0: 3 points in all,
  // so grade 3.
  const SumCase cases[] = {
      {{1259, 1259, 1079}, 0, 1}, {{1260, 1259, 1079}, 1, 1}, {{1260, 1260, 1079}, 2, 2},
      {{3150, 1259, 1079}, 2, 2}, {{3150, 1260, 1079}, 3, 3}, {{3150, 3150, 1079}, 4, 3},
      {{3150, 3150, 1080}, 5, 4}, {{3150, 3150, 2699}, 5, 4}, {{3150, 3150, 2700}, 6, 5},
  };
  for (const SumCase& c : cases) {
    std::array<ScoreReach, kScoreCount> reaches{};
    EXPECT_EQ(grade_of(rank, c.sums, &reaches), c.grade) << c.sums.color << "," << c.sums.flavor << "," << c.sums.taste;
    // The reaches are filled in along with the grade and must explain it: their points add up to
    // the total it was drawn from.
    EXPECT_EQ(reaches[0].points + reaches[1].points + reaches[2].points, c.points);
    // Each reach also carries the thresholds it was measured against, so a display can show them
    // without looking up the recipe.
    EXPECT_EQ(reaches[2].low, 1080);
    EXPECT_EQ(reaches[2].high, 2700);
  }
}

TEST(KitchenGrade, ThresholdsLieWithinTheSumsEveryRecipeAllows) {
  for (const Recipe& r : shipped().recipes()) {
    // The least and greatest sum each score can have over the choices this recipe allows.
    const auto ranges = score_ranges(shipped(), r);
    for (int s = 0; s < kScoreCount; ++s) {
      // The least sum may not exceed the low threshold, and the greatest must reach the high one.
      // Otherwise a score could earn its first point whatever the player chose, or never earn its
      // second.
      EXPECT_LE(ranges[static_cast<size_t>(s)].least, r.rank[static_cast<size_t>(s)].low) << r.id << " score " << s + 1;
      EXPECT_GE(ranges[static_cast<size_t>(s)].greatest, r.rank[static_cast<size_t>(s)].high) << r.id << " score " << s + 1;
    }
  }
}

// ---- Dish names ----------------------------------------------------------------------------------

TEST(KitchenDishName, OneToEightCharactersOfPlainText) {
  struct Case {
    std::string name;
    bool allowed;
  };
  // Length counts characters, so eight Chinese characters pass and nine fail, and "<b>x</b>" is
  // exactly eight. Control characters, the line separator and broken UTF-8 are refused whatever
  // the length.
  const Case cases[] = {
      {"红烧肉", true},
      {"一二三四五六七八", true},
      {"一二三四五六七八九", false},
      {"", false},
      {"<b>x</b>", true},  // kept literally, shown as plain text
      {"%s%d", true},
      {"\"q\"", true},
      {"a\nb", false},
      {"a\tb", false},
      {std::string("a\x7f"), false},
      {std::string("\xc2\x85"), false},     // C1 control
      {std::string("\xe2\x80\xa8"), false}, // line separator
      {std::string("\xff"), false},
      {std::string("\xe4\xb8"), false},     // cut short
  };
  for (const Case& c : cases) EXPECT_EQ(dish_name_allowed(c.name), c.allowed) << c.name;
  const Recipe* named = shipped().recipe(10003);
  ASSERT_EQ(named->rename, 1);
  // A recipe that can be renamed still has to have been cooked: an empty record refuses, and grade
  // 1 is enough.
  EXPECT_FALSE(may_name_dish(*named, {}));
  EXPECT_TRUE(may_name_dish(*named, KitchenRecord{{{10003, 1}}, 1}));
  // Here even the best grade does not help, so the right to name a dish depends on the recipe and
  // not on the grade alone.
  EXPECT_FALSE(may_name_dish(*shipped().recipe(10001), KitchenRecord{{{10001, 5}}, 1}));
}

// ---- Dishes on heroes -------------------------------------------------------------------------------

TEST(KitchenDishes, RaisesByItemAndByRecipeAndGrade) {
  struct Case {
    int32_t item, recipe, grade;
    common::AttrValue a, b;
  };
  // Lower grades are the grade 5 values scaled and cut down: 1568 / 10 gives 156 and 71 / 10 gives
  // 7, as the first two rows show.
  const Case cases[] = {
      {77005, 10001, 5, {1, 1568}, {7, 71}},
      {77001, 10001, 1, {1, 156}, {7, 7}},
      {77006, 10002, 1, {4, 7}, {5, 7}},
      {77010, 10002, 5, {4, 77}, {5, 71}},
      {77320, 40016, 5, {2, 373}, {5, 85}},
  };
  for (const Case& c : cases) {
    const DishRaise* by_item = shipped().raise(c.item);
    ASSERT_NE(by_item, nullptr) << c.item;
    // Compares addresses, not contents: looking up by dish and by recipe with grade must lead to
    // the same row.
    EXPECT_EQ(by_item, shipped().raise(c.recipe, c.grade)) << c.item;
    ASSERT_EQ(by_item->attr.size(), 2u);
    EXPECT_EQ(by_item->attr[0], c.a) << c.item;
    EXPECT_EQ(by_item->attr[1], c.b) << c.item;
    auto d = dish_recipe(shipped(), c.item);
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->recipe->id, c.recipe);
    EXPECT_EQ(d->grade, c.grade);
  }
  // One past the last dish, 77320. An id outside the dishes gives null or an empty result here,
  // and so does an ingredient id below.
  EXPECT_EQ(shipped().raise(77321), nullptr);
  EXPECT_FALSE(dish_recipe(shipped(), 77321).has_value());
  EXPECT_FALSE(dish_recipe(shipped(), 72001).has_value());
}

TEST(KitchenDishes, OnlyAHigherGradeTakesThePlace) {
  struct Case {
    int32_t item;
    int64_t level;
    int32_t hero_grade;
    bool ok;
    DishFault fault;
  };
  // A hero grade of 0 is below every dish grade, so any dish of an open series is accepted. The
  // dish id gives the series: 77161 is the first dish of the 33rd recipe, 30001, which belongs to
  // series 3 and stays closed until level 70.
  const Case cases[] = {
      {77005, 49, 0, false, DishFault::development_closed},  // below 50 no series develops
      {77005, 50, 0, true, {}},
      {77003, 50, 2, true, {}},
      {77003, 50, 3, false, DishFault::not_higher},  // an equal grade
      {77002, 50, 3, false, DishFault::not_higher},  // a lower grade
      {77085, 60, 0, true, {}},                     // at 60 series 1 and 2 are open
      {77161, 60, 0, false, DishFault::development_closed},
      {72001, 99, 0, false, DishFault::not_a_dish},
  };
  for (const Case& c : cases) {
    DishFault why{};
    auto r = use_dish(shipped(), c.item, c.level, c.hero_grade, &why);
    EXPECT_EQ(r.ok(), c.ok) << c.item << " at " << c.level;
    if (c.ok) {
      // The grade being replaced is handed back, so a caller can tell what the dish took the place
      // of.
      EXPECT_EQ(r->old_grade, c.hero_grade);
    } else {
      EXPECT_EQ(why, c.fault) << c.item;
    }
  }
  // Only the best grade per recipe counts; two recipes add up.
  const auto attrs = dish_attrs(shipped(), {{10001, 5}, {10002, 1}});
  // Recipe 10001 at grade 5 brings attributes 1 and 7, and 10002 at grade 1 brings 4 and 5. The
  // result is in attribute order, not in the order of the recipes.
  const std::vector<common::AttrValue> want{{1, 1568}, {4, 7}, {5, 7}, {7, 71}};
  EXPECT_EQ(attrs, want);
  // A grade of 0 and an unknown recipe add nothing and are passed over without an error.
  EXPECT_TRUE(dish_attrs(shipped(), {{10001, 0}, {99999, 5}}).empty());
}

}  // namespace
}  // namespace court::modules::cooking
