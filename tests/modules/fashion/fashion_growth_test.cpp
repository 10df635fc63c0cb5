// Wearable growth over the shipped tables: attributes by rule, quality and level,
// materials, the lucky day's bonus, inheritance, step-up, and the triple notation.
#include <gtest/gtest.h>

#include "common/attr.h"
#include "common/data_manager.h"
#include "modules/fashion/fashion_data.h"
#include "modules/fashion/fashion_growth.h"
#include "modules/fashion/fashion_manager.h"
#include "modules/fashion/wardrobe_power.h"

namespace court::modules::fashion {
namespace {

// Pins the growth arithmetic to figures from the shipped tables: experience to level, level to
// attributes, materials and inheritance to experience, stones for a step-up, and worn items to
// power. The fixture loads the growth tables once for the suite, and its tests read them through
// t() without changing them. The triple-list reader and the catalogue look-up need no growth
// tables, so they are plain tests. Refusals are checked by their reason as well as by the failed
// result.
class GrowthTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // This manager is gone once the set-up returns, while the tables serve the whole suite, so
    // GrowthTables must not refer back to it.
    common::DataManager data(common::default_data_dir(), Region::zh_cn);
    auto g = GrowthTables::load(data);
    ASSERT_TRUE(g.ok()) << g.error().format();
    tables_ = new GrowthTables(std::move(g).value());
  }
  static void TearDownTestSuite() {
    delete tables_;
    tables_ = nullptr;
  }
  static const GrowthTables& t() { return *tables_; }
  static GrowthTables* tables_;
};
GrowthTables* GrowthTest::tables_ = nullptr;

TEST_F(GrowthTest, LevelsFollowTheExperienceOfEachStep) {
  struct Case {
    int64_t exp;
    int level;
    // The experience still missing to the next level, not that level's full cost. Level 2 is
    // reached at 1 + 50 = 51, so at 50 points the need is 1, and at 51 it is the full 110 of level
    // 3. It is empty at level 40.
    std::optional<int64_t> need;
  } cases[] = {
      {0, 0, 1},          // items start at 0: level 1 costs 1
      {1, 1, 50},         // level 2 costs 50 more
      {50, 1, 1},
      {51, 2, 110},
      {t().exp_to_reach(12), 12, 2390},  // 12 to 13 is 2390 experience (560 above its predecessor)
      {t().exp_to_reach(40) - 1, 39, 1},
      {t().exp_to_reach(40), 40, std::nullopt},  // 40 takes no more
      {t().exp_to_reach(40) + 1000, 40, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(level_of(t(), c.exp), c.level) << c.exp;
    EXPECT_EQ(next_need(t(), c.exp), c.need) << c.exp;
  }
  // Guards the running total, which the cases above use for their own inputs and so could not
  // catch if it were wrong.
  EXPECT_EQ(t().exp_to_reach(40), 356061);  // the sum of the 40 rows
}

TEST_F(GrowthTest, AttributesAreBasePlusGrowthTimesLevel) {
  struct Case {
    const char* what;
    int32_t rule;
    int quality, level;
    // Expected values keyed by attribute id, with the wearer's own apart from the heroes'. Rule 1
    // at quality 5 and level 40 gives role attribute 1 as 3784 + 532 x 40 = 25064. Whole maps are
    // compared, so an attribute that is not granted must be absent, not present as 0.
    std::map<int, int64_t> role, heroes;
  } cases[] = {
      {"rule 1, quality 0, level 0", 1, 0, 0, {{1, 168}}, {{101, 70}}},
      {"rule 1, quality 0, level 10", 1, 0, 10, {{1, 168 + 340}}, {{101, 70 + 200}}},
      {"rule 1, quality 5, level 40", 1, 5, 40, {{1, 3784 + 532 * 40}}, {{101, 860 + 100 * 40}}},
      {"rule 2: atk a value, hitrate per ten thousand", 2, 3, 2, {{2, 480 + 114 * 2}, {105, 780 + 72 * 2}}, {}},
      {"rule 0 (item 10006) has none", 0, 3, 20, {}, {}},
      {"rule 5003 does not grow", 5003, 1, 40, {{3, 7}}, {}},
      {"a quality without a row gives none", 5003, 2, 0, {}, {}},
  };
  for (const Case& c : cases) {
    ItemAttrs a = item_attributes(t(), c.rule, c.quality, c.level);
    EXPECT_EQ(a.role, c.role) << c.what;
    EXPECT_EQ(a.heroes, c.heroes) << c.what;
  }
}

TEST_F(GrowthTest, ReinforceAddsTheMaterialsAndTheLuckyFifth) {
  struct Case {
    const char* what;
    std::vector<common::ItemCount> materials;
    bool lucky;
    // `gained` already includes `bonus`. Ten of 11001 are worth 10, the lucky fifth adds 2, and 12
    // is gained. The fifth is taken once from the batch and rounded down: 11007 and 11000 together
    // are worth 5 and earn 1, whereas a fifth of each alone would round to 0.
    int64_t gained, bonus;
  } cases[] = {
      {"11005 gives 3", {{11005, 1}}, false, 3, 0},
      {"11006 gives 4", {{11006, 1}}, false, 4, 0},
      {"11200 gives 500", {{11200, 1}}, false, 500, 0},
      {"a batch sums", {{11005, 3}, {11201, 2}}, false, 209, 0},
      {"lucky on 4: a fifth is below 1 point", {{11006, 1}}, true, 4, 0},
      {"lucky on 10: 2", {{11001, 10}}, true, 12, 2},
      {"lucky once a request, on the batch", {{11007, 1}, {11000, 1}}, true, 6, 1},
  };
  for (const Case& c : cases) {
    auto r = reinforce(t(), {10001, 0, 0}, c.materials, c.lucky);
    ASSERT_TRUE(r.ok()) << c.what;
    EXPECT_EQ(r->gained, c.gained) << c.what;
    EXPECT_EQ(r->bonus, c.bonus) << c.what;
    // Holds because each case starts from 0 experience, far below the top.
    EXPECT_EQ(r->exp_after, c.gained) << c.what;
  }
  GrowthRefusal why{};
  EXPECT_FALSE(reinforce(t(), {10001, 0, 0}, std::vector<common::ItemCount>{{11050, 1}}, false, &why).ok())
      << "a step-up stone is no material";
  EXPECT_EQ(why, GrowthRefusal::not_material);
  EXPECT_FALSE(reinforce(t(), {10001, 0, t().exp_to_reach(40)}, std::vector<common::ItemCount>{{11000, 1}}, false, &why).ok());
  EXPECT_EQ(why, GrowthRefusal::at_top);
  // One point short of the top and offered 500: the item stops exactly at the top's total and the
  // surplus is not kept.
  auto capped = reinforce(t(), {10001, 0, t().exp_to_reach(40) - 1}, std::vector<common::ItemCount>{{11200, 1}}, false);
  ASSERT_TRUE(capped.ok());
  EXPECT_EQ(capped->exp_after, t().exp_to_reach(40));
}

TEST_F(GrowthTest, InheritPassesTheCatalystsShare) {
  struct Case {
    int32_t catalyst;
    // Out of the giver's 1000 points, so the shares read as 40 % without a catalyst and 60, 80 and
    // 100 % with one. The giver falls to 0 in each case, so what is not passed on is lost.
    int64_t gained;
  } cases[] = {{0, 400}, {11100, 600}, {11101, 800}, {11102, 1000}};
  for (const Case& c : cases) {
    auto r = inherit(t(), {10002, 0, 1000}, {10001, 0, 5}, c.catalyst);
    ASSERT_TRUE(r.ok()) << c.catalyst;
    EXPECT_EQ(r->gained, c.gained) << c.catalyst;
    EXPECT_EQ(r->receiver_exp, 5 + c.gained) << c.catalyst;
    EXPECT_EQ(r->giver_exp, 0) << c.catalyst;
  }
  // 7 x 0.4 = 2.8, which is cut to 2 rather than rounded to 3.
  auto floor = inherit(t(), {10002, 0, 7}, {10001, 0, 0}, 0);
  ASSERT_TRUE(floor.ok());
  EXPECT_EQ(floor->gained, 2) << "40 % of 7, floor";
  struct Refused {
    WearableGrowth giver, receiver;
    int32_t catalyst;
    // Each row breaks one condition and meets the others, so the reason does not depend on the
    // order in which inherit tests them.
    GrowthRefusal why;
  } refused[] = {
      {{10001, 0, 100}, {10001, 0, 100}, 0, GrowthRefusal::same_item},
      {{10002, 0, 100}, {10001, 0, 0}, 11050, GrowthRefusal::not_catalyst},
      {{10002, 0, 0}, {10001, 0, 0}, 0, GrowthRefusal::nothing_to_pass},
      {{10002, 0, 100}, {10001, 0, t().exp_to_reach(40)}, 0, GrowthRefusal::at_top},
  };
  for (const Refused& r : refused) {
    GrowthRefusal why{};
    EXPECT_FALSE(inherit(t(), r.giver, r.receiver, r.catalyst, &why).ok());
    EXPECT_EQ(why, r.why);
  }
}

TEST_F(GrowthTest, StepUpTakesTheNextQualitysStones) {
  using IC = common::ItemCount;
  // `quality` is the one the item has now, while the cost is listed under the one it steps up to:
  // quality 4 pays the stones of row 5, and quality 5 has no next row.
  struct Case {
    int quality;
    std::vector<IC> cost;
  } cases[] = {
      {0, {{11050, 5}}},
      {1, {{11050, 10}, {11051, 5}}},
      {4, {{11052, 15}, {11053, 5}, {11054, 3}}},
  };
  for (const Case& c : cases) {
    auto cost = step_up_cost(t(), c.quality);
    ASSERT_TRUE(cost.ok()) << c.quality;
    EXPECT_EQ(*cost, c.cost) << c.quality;
  }
  GrowthRefusal why{};
  EXPECT_FALSE(step_up_cost(t(), 5, &why).ok()) << "quality 5 is final";
  EXPECT_EQ(why, GrowthRefusal::at_top);
}

TEST(TripleListTest, ReadsTheFourFormsAndRefusesTheRest) {
  struct Case {
    const char* text;
    size_t groups;
    // Columns count from 1, which leaves 0 free to mean that the text reads. A bad value is
    // reported at the value, a wrong shape or order at the group's brace: in
    // "{0,1,5},{10,2,5},{10,1,5}" the groups start at 1, 9 and 17 + 1 = 18, and the third is the
    // one refused.
    int column;  // of the error, 0: reads
  } cases[] = {
      {"", 0, 0},
      {"{0,1,168}", 1, 0},
      {"{10,1,118}", 1, 0},
      {"{10,2,100}", 1, 0},
      {"{0,1,168},{10,2,70}", 2, 0},
      {"{0,2,5}", 0, 4},          // heroes take per ten thousand
      {"{5,1,5}", 0, 2},          // a is 0 or 10
      {"{0,3,5}", 0, 4},          // b is 1 or 2
      {"{0,1,0}", 0, 6},          // c positive
      {"{0,1}", 0, 1},            // three elements
      {"{10,2,5},{0,1,5}", 0, 1}, // the pair in its order only
      {"{0,1,5},{10,2,5},{10,1,5}", 0, 18},
  };
  for (const Case& c : cases) {
    auto r = read_triple_list(c.text);
    if (c.column == 0) {
      ASSERT_TRUE(r.ok()) << c.text << ": " << r.error().message;
      EXPECT_EQ(r->size(), c.groups) << c.text;
    } else {
      ASSERT_FALSE(r.ok()) << c.text;
      EXPECT_EQ(r.error().pos.column, c.column) << c.text << ": " << r.error().message;
    }
  }
}

TEST_F(GrowthTest, WornItemsAddUpAndOnlyFlatRoleValuesMakePower) {
  common::DataManager data(common::default_data_dir(), Region::zh_cn);
  auto catalogue = FashionData::load(data);
  auto ratios = common::FightRatios::load(data);
  ASSERT_TRUE(catalogue.ok() && ratios.ok());
  WardrobeAttrs totals;
  // 10001 (rule 1) at level 0, 10006 (rule 0), an id without a row.
  std::vector<WornWearable> worn = {{10001, 0, 0}, {10006, 3, 500}, {99, 0, 0}};
  add_worn_items(totals, *catalogue, t(), worn);
  // Just the first item contributes: rule 0 gives nothing, and the id without a catalogue row is
  // passed over without an error.
  EXPECT_EQ(totals.role, (std::map<int, int64_t>{{1, 168}}));
  EXPECT_EQ(totals.heroes, (std::map<int, int64_t>{{101, 70}}));
  // Adds one attribute that counts towards power and one that does not, on top of the worn items'
  // totals, to show that the two sources are summed before power is worked out.
  totals.add_role(std::vector<common::AttrValue>{{2, 90}, {102, 500}});
  auto power = wardrobe_power(*ratios, totals);
  ASSERT_TRUE(power.ok());
  EXPECT_EQ(power->to_string(), "111.00");  // 168 x 0.2 + 90 x 0.86 = 33.6 + 77.4; 102 counts no power
}

// Covers both outcomes of the look-up: a wearable's name and icon, and no value for an item id of
// another kind.
TEST(WearableLook, TheCatalogueNamesWearablesAndNothingElse) {
  common::DataManager data(common::default_data_dir(), Region::zh_cn);
  auto catalogue = FashionData::load(data);
  ASSERT_TRUE(catalogue.ok());
  auto look = wearable_look(*catalogue, 10001);
  ASSERT_TRUE(look.has_value());
  EXPECT_EQ(look->name, "素衣·发");
  EXPECT_EQ(look->icon, "fashion_10001");
  EXPECT_FALSE(wearable_look(*catalogue, 11005).has_value()) << "a material is no wearable";
}

}  // namespace
}  // namespace court::modules::fashion
