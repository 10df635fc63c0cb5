// The kitchen requests of the local service: a cooking that spends, grants, raises,
// counts and logs; refusals that leave the file as it was; dish names kept as the
// player wrote them; dishes used on heroes, a higher grade replacing a lower one; and
// a file of the version before the kitchen brought up to date with its rows kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "common/data_manager.h"
#include "localservice/kitchen_operator.h"
#include "localservice/wardrobe_fixture.h"
#include "modules/cooking/cooking_rules.h"

namespace court::localservice::testing {
namespace {

using service::CookPick;
using service::Reason;

namespace cooking = modules::cooking;

// Recipe 10001 (series 1, premise {1}, four questions) and 10002 (its premise 10001 at
// grade 2), as the shipped tables hold them.
constexpr int32_t kRecipe = 10001;

const cooking::CookingData& shipped() {
  static const cooking::CookingData kData = [] {
    common::DataManager data(common::default_data_dir(), Region::zh_cn);
    auto d = cooking::CookingData::load(data);
    EXPECT_TRUE(d.ok()) << d.error().format();
    return std::move(d).value();
  }();
  return kData;
}

// A cooking of a recipe the tables allow: its first main item, the first ingredients of
// each category it asks for (distinct unless `twice`: then one item for a count of 2),
// option 1 to every question, cookware on none.
struct Choice {
  int32_t recipe = 0;
  int32_t main = 0;
  std::vector<int32_t> with;
  std::vector<CookPick> picks;
};
Choice choice_of(int32_t recipe_id, bool twice = false) {
  const cooking::Recipe* r = shipped().recipe(recipe_id);
  EXPECT_NE(r, nullptr);
  Choice c{recipe_id, r->material_need.front(), {}, {}};
  for (const cooking::CategoryCount& cc : r->material_select) {
    int32_t taken = 0;
    for (const cooking::Ingredient& i : shipped().ingredients()) {
      if (i.attribute != cc.category || i.id == c.main) continue;
      c.with.push_back(i.id);
      if (++taken == cc.count) break;
      if (twice) {
        c.with.push_back(i.id);
        if (++taken == cc.count) break;
      }
    }
  }
  c.picks.assign(cooking::questions_in_play(*r, false).size(), CookPick{1, 0});
  return c;
}
// The cookware of slot 1 of the recipe's first question that takes one, and its index.
std::pair<size_t, int32_t> cookware_of(int32_t recipe_id) {
  const auto played = cooking::questions_in_play(*shipped().recipe(recipe_id), false);
  for (size_t k = 0; k < played.size(); ++k) {
    const cooking::Question* q = shipped().question(played[k]);
    if (q && !q->cooker_id.empty()) return {k, q->cooker_id.front().cookware};
  }
  ADD_FAILURE() << "no question of " << recipe_id << " takes cookware";
  return {0, 0};
}

class KitchenService : public WardrobeFixture {
 protected:
  void SetUp() override {
    start();
    enter_with_role();
  }
  // The courtyard (feature 10015, "lev_33") and series 1 (level 50).
  void open_kitchen() { ASSERT_TRUE(service_->operator_set_level(role_id_, 50).ok()); }
  // The hero view (tutorial step 40) and hero 20001.
  void open_heroes() {
    ASSERT_TRUE(service_->operator_set_guides(role_id_, {40}).ok());
    ASSERT_TRUE(service_->operator_set_hero(role_id_, 20001).ok());
  }
  // One of each item the choice spends (an item chosen twice: two).
  void give_for(const Choice& c) {
    give(c.main, 1);
    for (int32_t item : c.with) give(item, 1);
  }
  service::Answer<service::CookReply> cook(const Choice& c) { return cook(c.recipe, c.main, c.with, c.picks); }
  service::Answer<service::KitchenState> state() {
    return ask(&service::GameService::kitchen_state, service::KitchenRequest{session_, 1});
  }
  service::Answer<service::CookReply> cook(int32_t recipe, int32_t main, std::vector<int32_t> with,
                                           std::vector<CookPick> picks) {
    return ask(&service::GameService::cook,
               service::CookRequest{session_, 1, recipe, main, std::move(with), std::move(picks)});
  }
  service::Answer<service::DishNamed> name(int32_t recipe, const std::string& text) {
    return ask(&service::GameService::name_dish, service::NameDishRequest{session_, 1, recipe, text});
  }
  service::Answer<service::HeroDishes> dishes(int32_t hero) {
    return ask(&service::GameService::hero_dishes, service::HeroDishesRequest{session_, 1, hero});
  }
  service::Answer<service::UseDishReply> use(int32_t hero, int32_t item) {
    return ask(&service::GameService::use_dish, service::UseDishRequest{session_, 1, hero, item});
  }
  // The file and its write-ahead log: a refusal writes to neither.
  std::string files() { return file_bytes(db_path_) + "|" + file_bytes(db_path_ + "-wal"); }
  // The cookings logged for the role: {recipe, grade, time}.
  std::vector<std::vector<int64_t>> log_rows() {
    auto db = SqliteDb::open(db_path_, 200);
    EXPECT_TRUE(db.ok());
    std::vector<std::vector<int64_t>> out;
    if (!db.ok()) return out;
    auto stmt = (*db)->prepare("SELECT recipe, grade, at FROM role_kitchen_log WHERE role_id = ? ORDER BY id",
                               {role_id_});
    EXPECT_TRUE(stmt.ok());
    while (stmt.ok()) {
      auto row = stmt->step();
      if (!row.ok() || !*row) break;
      out.push_back({stmt->column_int(0), stmt->column_int(1), stmt->column_int(2)});
    }
    return out;
  }
  static const service::HeroAttrShare* share(const service::HeroRecord& h, const std::string& source) {
    for (const auto& s : h.sources) {
      if (s.source == source) return &s;
    }
    return nullptr;
  }
};

TEST_F(KitchenService, TheCourtyardMustBeOpen) {
  const Choice c = choice_of(kRecipe);
  give_for(c);
  EXPECT_EQ(state().reason(), Reason::feature_locked);
  EXPECT_EQ(cook(c).reason(), Reason::feature_locked);
  ASSERT_TRUE(service_->operator_set_level(role_id_, 33).ok());
  auto s = state();
  ASSERT_TRUE(s.ok());
  EXPECT_EQ(s.value(), service::KitchenState{});
  // The courtyard is open; series 1 stays closed below level 50.
  EXPECT_EQ(cook(c).reason(), Reason::series_closed);
}

TEST_F(KitchenService, ACookSpendsTheIngredientsGrantsTheDishAndCountsIt) {
  open_kitchen();
  Choice c = choice_of(kRecipe);
  give_for(c);
  const auto [at, cookware] = cookware_of(kRecipe);
  give(cookware, 1);
  c.picks[at].cookware = cookware;
  clock_.set_unix_seconds(1767300000);
  // The service's answer is the kitchen's one grade function over the same choice.
  const cooking::KitchenRecord none;
  cooking::CookChoice rules_choice{c.recipe, c.main, c.with, {}};
  for (const CookPick& p : c.picks) rules_choice.answers.push_back({p.option, p.cookware});
  const auto held = items();
  auto want = cooking::cook(shipped(), none, 50, rules_choice, [&held](int32_t item) -> int64_t {
    auto it = held.find(item);
    return it == held.end() ? 0 : it->second;
  });
  ASSERT_TRUE(want.ok()) << want.error().format();
  auto got = cook(c);
  ASSERT_TRUE(got.ok()) << service::reason_name(got.reason());
  const service::CookReply& r = got.value();
  EXPECT_EQ(r.colour, want->scores[0].sum);
  EXPECT_EQ(r.flavour, want->scores[1].sum);
  EXPECT_EQ(r.taste, want->scores[2].sum);
  EXPECT_EQ(r.points, want->points);
  EXPECT_EQ(r.grade, want->grade);
  EXPECT_EQ(r.dish, cooking::dish_item(kRecipe, r.grade));
  std::vector<service::ItemCredit> spent = {{c.main, 1}};
  for (int32_t item : c.with) spent.push_back({item, 1});
  EXPECT_EQ(r.spent, spent);
  EXPECT_EQ(r.best, r.grade);
  EXPECT_EQ(r.cooked, 1);
  auto after = items();
  for (const auto& s : spent) EXPECT_EQ(after[s.item_id], 0) << s.item_id;
  EXPECT_EQ(after[cookware], 1);  // cookware is never spent
  EXPECT_EQ(after[r.dish], 1);
  EXPECT_EQ(log_rows(), (std::vector<std::vector<int64_t>>{{kRecipe, r.grade, 1767300000}}));
  // The operator's cooking at grade 5 raises the best; one at grade 1 leaves it.
  ASSERT_TRUE(service_->operator_cooked(role_id_, kRecipe, 5).ok());
  ASSERT_TRUE(service_->operator_cooked(role_id_, kRecipe, 1).ok());
  auto s = state();
  ASSERT_TRUE(s.ok());
  EXPECT_EQ(s.value().best, (std::vector<std::pair<int32_t, int>>{{kRecipe, 5}}));
  EXPECT_EQ(s.value().cooked, 3);
  EXPECT_EQ(log_rows().size(), 3u);
  // Recipe 10002 needs 10001 at grade 2 or better: it holds now.
  const Choice next = choice_of(10002);
  give_for(next);
  auto second = cook(next);
  EXPECT_TRUE(second.ok()) << service::reason_name(second.reason());
  restart();
  auto kept = state();
  ASSERT_TRUE(kept.ok());
  EXPECT_EQ(kept.value().cooked, 4);
}

TEST_F(KitchenService, EachRefusalLeavesTheFileAsItWas) {
  open_kitchen();
  open_heroes();
  const Choice c = choice_of(kRecipe);
  give_for(c);
  const auto [at, cookware] = cookware_of(kRecipe);  // not held
  // A cookware item held that the question does not take.
  const cooking::Question* q = shipped().question(cooking::questions_in_play(*shipped().recipe(kRecipe), false)[at]);
  ASSERT_NE(q, nullptr);
  int32_t other = 76001;
  while (q->slot_of(other) != 0) ++other;
  give(other, 1);
  // Recipe 10002 is open (10001 cooked at grade 2); it asks for two of one category.
  ASSERT_TRUE(service_->operator_cooked(role_id_, kRecipe, 2).ok());
  Choice twice = choice_of(10002, true);
  give_for(choice_of(10002));
  run_for(50);
  auto with = [&](std::function<void(Choice&)> change) {
    Choice x = c;
    change(x);
    return cook(x).reason();
  };
  const std::string before = files();
  struct Case {
    const char* what;
    std::function<Reason()> ask;
    Reason want;
  };
  const Case cases[] = {
      {"no such recipe", [&] { return with([](Choice& x) { x.recipe = 10017; }); }, Reason::unknown_id},
      {"series 2 below level 60", [&] { return cook(choice_of(20001)).reason(); }, Reason::series_closed},
      {"10004 before 10003 at grade 2", [&] { return cook(choice_of(10004)).reason(); }, Reason::premise_not_met},
      {"a main item not of the recipe's list", [&] { return with([](Choice& x) { x.main = x.with[0]; }); },
       Reason::wrong_category},
      {"chosen items not matching the categories", [&] { return with([](Choice& x) { x.with[2] = x.with[0]; }); },
       Reason::wrong_category},
      {"two chosen items", [&] { return with([](Choice& x) { x.with.pop_back(); }); }, Reason::wrong_category},
      {"an item chosen twice, held once", [&] { return cook(twice).reason(); }, Reason::short_of_goods},
      {"a main item not held",
       [&] { return with([](Choice& x) { x.main = shipped().recipe(kRecipe)->material_need.back(); }); },
       Reason::short_of_goods},
      {"an answer short", [&] { return with([](Choice& x) { x.picks.pop_back(); }); }, Reason::bad_answers},
      {"an answer too many", [&] { return with([](Choice& x) { x.picks.push_back({1, 0}); }); },
       Reason::bad_answers},
      {"an option 4", [&] { return with([](Choice& x) { x.picks[1].option = 4; }); }, Reason::bad_answers},
      {"an option 0", [&] { return with([](Choice& x) { x.picks[0].option = 0; }); }, Reason::bad_answers},
      {"cookware the question does not take",
       [&, at = at, other = other] { return with([&](Choice& x) { x.picks[at].cookware = other; }); },
       Reason::bad_answers},
      {"cookware not held",
       [&, at = at, cookware = cookware] { return with([&](Choice& x) { x.picks[at].cookware = cookware; }); },
       Reason::not_owned},
      {"a name for a dish that takes none", [&] { return name(kRecipe, "白菜").reason(); }, Reason::not_offered},
      {"a name before cooking", [&] { return name(10003, "豆腐").reason(); }, Reason::out_of_turn},
      {"a name for no recipe", [&] { return name(10017, "豆腐").reason(); }, Reason::unknown_id},
      {"an empty name", [&] { return name(10003, "").reason(); }, Reason::bad_text},
      {"a name of nine characters", [&] { return name(10003, "一二三四五六七八九").reason(); }, Reason::bad_text},
      {"a name with a line feed", [&] { return name(10003, "豆\n腐").reason(); }, Reason::bad_text},
      {"a name with a tab", [&] { return name(10003, "豆\t腐").reason(); }, Reason::bad_text},
      {"a name that is not UTF-8", [&] { return name(10003, "\xe8\xb1").reason(); }, Reason::bad_text},
      {"a dish for a hero not held", [&] { return use(20002, 77003).reason(); }, Reason::not_owned},
      {"a dish not held", [&] { return use(20001, 77003).reason(); }, Reason::short_of_goods},
      {"an item that is no dish", [&] { return use(20001, c.main).reason(); }, Reason::unknown_id},
      {"the dishes of a hero not held", [&] { return dishes(20002).reason(); }, Reason::not_owned},
  };
  for (const Case& k : cases) EXPECT_EQ(service::reason_name(k.ask()), service::reason_name(k.want)) << k.what;
  EXPECT_EQ(files(), before);
  EXPECT_EQ(log_rows().size(), 1u);  // the operator's cooking only
}

TEST_F(KitchenService, ANameIsKeptAsWrittenAndALaterOneReplacesIt) {
  open_kitchen();
  ASSERT_TRUE(service_->operator_cooked(role_id_, 10003, 1).ok());  // rename 1
  // Markup, format directives, quotes and SQL are a player's text like any other.
  const std::vector<std::string> names = {"<b>鱼</b>", "{newline", "%s%d%n", "\"鱼'", "x');--", "豆腐"};
  for (const std::string& text : names) {
    auto n = name(10003, text);
    ASSERT_TRUE(n.ok()) << text << ": " << service::reason_name(n.reason());
    EXPECT_EQ(n.value().name, text);
    auto s = state();
    ASSERT_TRUE(s.ok());
    EXPECT_EQ(s.value().names, (std::vector<std::pair<int32_t, std::string>>{{10003, text}})) << text;
  }
  restart();
  auto s = state();
  ASSERT_TRUE(s.ok());
  EXPECT_EQ(s.value().names, (std::vector<std::pair<int32_t, std::string>>{{10003, "豆腐"}}));
}

TEST_F(KitchenService, ADishRaisesAHeroAndOnlyAHigherGradeTakesItsPlace) {
  open_kitchen();
  open_heroes();
  const auto before = ask(&service::GameService::heroes, service::HeroesRequest{session_, 1});
  ASSERT_TRUE(before.ok());
  ASSERT_EQ(before.value().heroes.size(), 1u);
  give(77003, 2);  // recipe 10001 grade 3: {1,470},{7,21}
  give(77001, 1);
  give(77005, 1);
  give(77081, 1);  // recipe 20001 grade 1: series 2, closed for development below 60
  auto used = use(20001, 77003);
  ASSERT_TRUE(used.ok()) << service::reason_name(used.reason());
  EXPECT_EQ(used.value().dish, (service::HeroDish{kRecipe, 3, {{1, 470}, {7, 21}}}));
  EXPECT_EQ(used.value().replaced, 0);
  const auto* d = share(used.value().hero, "dishes");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->attrs, (std::vector<std::pair<int, int64_t>>{{1, 470}, {7, 21}}));
  EXPECT_GT(used.value().hero.power, before.value().heroes[0].power);
  EXPECT_EQ(items()[77003], 1);
  const std::string kept = files();
  EXPECT_EQ(use(20001, 77003).reason(), Reason::not_higher);  // equal
  EXPECT_EQ(use(20001, 77001).reason(), Reason::not_higher);  // lower
  EXPECT_EQ(use(20001, 77081).reason(), Reason::series_closed);
  EXPECT_EQ(files(), kept);
  auto higher = use(20001, 77005);
  ASSERT_TRUE(higher.ok());
  EXPECT_EQ(higher.value().replaced, 3);
  EXPECT_EQ(share(higher.value().hero, "dishes")->attrs, (std::vector<std::pair<int, int64_t>>{{1, 1568}, {7, 71}}));
  auto list = dishes(20001);
  ASSERT_TRUE(list.ok());
  EXPECT_EQ(list.value().dishes, (std::vector<service::HeroDish>{{kRecipe, 5, {{1, 1568}, {7, 71}}}}));
  // The heroes' answer carries the dishes' share.
  auto after = ask(&service::GameService::heroes, service::HeroesRequest{session_, 1});
  ASSERT_TRUE(after.ok());
  EXPECT_EQ(share(after.value().heroes[0], "dishes")->attrs, (std::vector<std::pair<int, int64_t>>{{1, 1568}, {7, 71}}));
  EXPECT_EQ(after.value().heroes[0].power, higher.value().hero.power);
}

TEST_F(KitchenService, TheOperatorFormTakesARecipeAndAGrade) {
  const OperatorForm* form = find_operator_form("cooked");
  ASSERT_NE(form, nullptr);
  struct Case {
    std::vector<std::string> words;
    bool fits;
  };
  const Case cases[] = {
      {{"10001", "1"}, true}, {{"10001", "5"}, true}, {{"10001", "0"}, false},
      {{"10001", "6"}, false}, {{"10001"}, false},    {{"x", "2"}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(form->fits(c.words), c.fits) << c.words[0];
  auto done = form->run(*service_, role_id_, {"10001", "4"});
  ASSERT_TRUE(done.ok());
  EXPECT_EQ(*done, "10001 4");
  auto unknown = form->run(*service_, role_id_, {"10017", "4"});
  ASSERT_FALSE(unknown.ok());
  EXPECT_EQ(unknown.error().message, "no recipe 10017");
}

TEST_F(KitchenService, AFileOfTheVersionBeforeTheKitchenKeepsItsRows) {
  give(72001, 3);
  service_.reset();
  {
    // The file as the version before the kitchen left it: the kitchen's tables absent,
    // its step (the twenty-second) and those after it not run.
    constexpr int kBeforeKitchen = 21;
    auto db = SqliteDb::open(db_path_, 200);
    ASSERT_TRUE(db.ok());
    for (const char* table : {"role_kitchen", "role_kitchen_best", "role_kitchen_log", "role_kitchen_names",
                              "role_hero_dishes"}) {
      ASSERT_TRUE((*db)->exec(std::string("DROP TABLE ") + table).ok()) << table;
    }
    ASSERT_TRUE((*db)->exec("PRAGMA user_version = " + std::to_string(kBeforeKitchen)).ok());
  }
  start();
  ASSERT_FALSE(service_->store_error().has_value()) << service_->store_error()->format();
  EXPECT_EQ(items()[72001], 3);
  open_kitchen();
  auto s = state();
  ASSERT_TRUE(s.ok());
  EXPECT_EQ(s.value(), service::KitchenState{});
  ASSERT_TRUE(service_->operator_cooked(role_id_, kRecipe, 2).ok());
  EXPECT_EQ(state().value().cooked, 1);
}

}  // namespace
}  // namespace court::localservice::testing
