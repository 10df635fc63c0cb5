// The kitchen's client side without a service: the answers word of `ask cook`, and the
// reported state kept in step with each answer (a higher dish replacing its recipe's).
#include "modules/cooking/courtyard_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace court::modules::cooking {
namespace {

using service::CookPick;

TEST(CookPicksWord, OptionsWithTheirCookware) {
  struct Case {
    const char* word;
    std::vector<CookPick> want;  // empty: an error
  };
  const Case cases[] = {
      {"1,2,3,1", {{1, 0}, {2, 0}, {3, 0}, {1, 0}}},
      {"3,1@76003,2,1@76001,1", {{3, 0}, {1, 76003}, {2, 0}, {1, 76001}, {1, 0}}},
      {"2", {{2, 0}}},
      {"", {}},
      {"4,1,1,1", {}},
      {"0,1,1,1", {}},
      {"1,,1", {}},
      {"1,2,", {}},
      {"12,1", {}},
      {"1@,2", {}},
      {"1@0,2", {}},
      {"1@x,2", {}},
      {"@76003", {}},
      {"1@76003@76010", {}},
  };
  for (const Case& c : cases) {
    auto got = read_picks_word(c.word);
    if (c.want.empty()) {
      ASSERT_FALSE(got.ok()) << c.word;
      EXPECT_EQ(got.error().message, std::string("the answers are options 1-3 joined by commas, each with @ITEM for "
                                                 "cookware, not '") + c.word + "'");
    } else {
      ASSERT_TRUE(got.ok()) << c.word << ": " << got.error().message;
      EXPECT_EQ(*got, c.want) << c.word;
    }
  }
}

TEST(CourtyardAulicCookingData, AnswersKeepTheStateInStep) {
  CourtyardAulicCookingData d;
  EXPECT_FALSE(d.known());
  d.apply(service::KitchenState{{{10001, 2}, {10002, 1}}, 3, {{10003, "<b>鱼</b>"}}});
  EXPECT_TRUE(d.known());
  EXPECT_EQ(d.best(10001), 2);
  EXPECT_EQ(d.best(10004), 0);
  ASSERT_NE(d.name(10003), nullptr);
  EXPECT_EQ(*d.name(10003), "<b>鱼</b>");
  service::CookReply cooked;
  cooked.recipe = 10001;
  cooked.grade = 1;
  cooked.best = 2;  // a lower grade leaves the best as the service reports it
  cooked.cooked = 4;
  d.apply(cooked);
  EXPECT_EQ(d.best(10001), 2);
  EXPECT_EQ(d.cooked(), 4);
  // A dish used before the hero's list was asked leaves no partial list behind.
  service::UseDishReply used;
  used.hero.hero_id = 20001;
  used.dish = {10001, 3, {{1, 470}, {7, 21}}};
  d.apply(used);
  EXPECT_EQ(d.hero_dishes(20001), nullptr);
  d.apply(service::HeroDishes{20001, {{10001, 3, {{1, 470}, {7, 21}}}, {10004, 1, {}}}});
  used.dish = {10001, 5, {{1, 1568}, {7, 71}}};
  d.apply(used);
  used.dish = {10002, 1, {}};
  d.apply(used);
  ASSERT_NE(d.hero_dishes(20001), nullptr);
  EXPECT_EQ(*d.hero_dishes(20001), (std::vector<service::HeroDish>{
                                       {10001, 5, {{1, 1568}, {7, 71}}}, {10002, 1, {}}, {10004, 1, {}}}));
}

}  // namespace
}  // namespace court::modules::cooking
