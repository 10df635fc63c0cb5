// The craft, shop, slot, outfit and set rules over the shipped tables, as tables of
// the cases the tables fix.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "common/data_manager.h"
#include "modules/fashion/fashion_craft.h"
#include "modules/fashion/fashion_data.h"
#include "modules/fashion/fashion_sets.h"
#include "modules/fashion/fashion_shop.h"

namespace court::modules::fashion {
namespace {

// Checks what a role may craft, buy, wear and collect, by passing the rules a role's state and
// comparing the verdict. The tables are loaded once for the suite and only read; ownership, goods,
// VIP level and time come from each case, so the tests do not affect one another. Ownership is
// passed as a function, and goods as amounts by item id. Later tests build on earlier rules: set
// bonuses and rewards follow from the same scores and tiers that the custom set cases fix.
class Wardrobe : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    common::DataManager data(common::default_data_dir(), Region::zh_cn);
    // All four loads use the same DataManager and finish before the first ASSERT, and the results
    // are moved to the heap to outlive this function.
    auto craft = CraftTables::load(data);
    auto shop = ShopTables::load(data);
    auto sets = SetTables::load(data);
    auto catalogue = FashionData::load(data);
    ASSERT_TRUE(craft.ok()) << craft.error().format();
    ASSERT_TRUE(shop.ok()) << shop.error().format();
    ASSERT_TRUE(sets.ok()) << sets.error().format();
    ASSERT_TRUE(catalogue.ok()) << catalogue.error().format();
    craft_ = new CraftTables(std::move(*craft));
    shop_ = new ShopTables(std::move(*shop));
    sets_ = new SetTables(std::move(*sets));
    catalogue_ = new FashionData(std::move(*catalogue));
  }
  static void TearDownTestSuite() {
    delete craft_;
    delete shop_;
    delete sets_;
    delete catalogue_;
  }
  static OwnsItem owning(std::set<int32_t> ids) {
    // The set is moved into the lambda, so the returned function owns its ids and stays valid
    // after the argument is gone.
    return [ids = std::move(ids)](int32_t id) { return ids.count(id) > 0; };
  }
  static CraftTables* craft_;
  static ShopTables* shop_;
  static SetTables* sets_;
  static FashionData* catalogue_;
};
// Static members declared in a class need a definition outside it; they stay null until the suite
// is set up.
CraftTables* Wardrobe::craft_ = nullptr;
ShopTables* Wardrobe::shop_ = nullptr;
SetTables* Wardrobe::sets_ = nullptr;
FashionData* Wardrobe::catalogue_ = nullptr;

const OwnsItem kOwnsNothing = [](int32_t) { return false; };

// Everything recipe 11644 takes, and plenty.
Goods rich() {
  // Holds more than any single recipe below needs, so that a refusal in those cases comes from the
  // condition under test and not from missing goods.
  return {{10000, 1000000}, {11036, 100}, {11037, 100}, {11060, 100}, {11006, 100}, {11007, 100},
          {11004, 100},     {11005, 100}, {11034, 100}, {11035, 100}, {11002, 100}, {11003, 100}};
}

TEST_F(Wardrobe, RecipeWindows) {
  struct Case {
    int32_t id;
    int64_t now;
    bool offered;
  };
  // The window includes its start and excludes its end: 11655 is offered at 1540224000 and at
  // 1542902399, but not at 1542902400. Two zero times mean no window at all, so even time 0 is
  // accepted.
  const Case cases[] = {
      {10381, 0, true},           {10301, 4102444800, true},  // both times 0: any date
      {11655, 1540223999, false}, {11655, 1540224000, true},  // from start_time
      {11655, 1542902399, true},  {11655, 1542902400, false},  // until, not at, end_time
  };
  for (const Case& c : cases) {
    const Recipe* r = craft_->recipe(c.id);
    ASSERT_NE(r, nullptr) << c.id;
    EXPECT_EQ(recipe_offered(*r, c.now), c.offered) << c.id << " at " << c.now;
  }
  EXPECT_EQ(craft_->recipe(10201), nullptr);  // a shop garment has no recipe
}

TEST_F(Wardrobe, TwinRecipesAskTheSame) {
  // A female recipe's male twin has an id ten higher, such as 10381 and 10391.
  for (int32_t female : {10381, 10384, 10301, 10305, 11641, 11644}) {
    const Recipe* f = craft_->recipe(female);
    const Recipe* m = craft_->recipe(female + 10);
    // Ends the test before either pointer is used if one of the twins is missing.
    ASSERT_TRUE(f && m) << female;
    EXPECT_EQ(m->cost, f->cost) << female;
    EXPECT_EQ(m->material, f->material) << female;
    EXPECT_EQ(m->limit, f->limit) << female;
    EXPECT_EQ(m->start_time, f->start_time) << female;
  }
}

TEST_F(Wardrobe, CraftVerdicts) {
  // The first second of the window, the same moment as the start tested for 11655 above.
  const int64_t open = 1540224000;
  Goods short_material = rich();
  // Changes a copy, with one material a single unit below what is asked and the rest still
  // plentiful. One short group must be enough to refuse the craft.
  short_material[11037] = 39;  // recipe 11644 asks 40
  Goods short_coin = rich();
  short_coin[10000] = 312499;
  struct Case {
    const char* what;
    int32_t id;
    // Sex, VIP level and official grade, in that order.
    CraftRole role;
    int64_t now;
    std::set<int32_t> owned;
    Goods goods;
    Refusal want;
  };
  // The first case succeeds, and the refusals of 11644 after it each spoil one condition. At VIP
  // 14 the recipe is refused although the grade is 9, and VIP 15 is accepted with grade 0, so the
  // grade cannot stand in for the VIP level. A recipe of the other sex and an id without a recipe
  // give the same answer.
  const Case cases[] = {
      {"crafts", 11644, {0, 15, 0}, open, {}, rich(), Refusal::none},
      {"one group short", 11644, {0, 15, 0}, open, {}, short_material, Refusal::short_of_goods},
      {"coin short", 11644, {0, 15, 0}, open, {}, short_coin, Refusal::short_of_goods},
      {"window ended", 11644, {0, 15, 0}, 1542902400, {}, rich(), Refusal::not_offered},
      {"VIP below the limit", 11644, {0, 14, 9}, open, {}, rich(), Refusal::limit_not_met},
      {"owned already", 11644, {0, 15, 0}, open, {11644}, rich(), Refusal::already_owned},
      {"the other sex's recipe", 11654, {0, 15, 0}, open, {}, rich(), Refusal::not_offered},
      {"the male twin", 11654, {1, 15, 0}, open, {}, rich(), Refusal::none},
      {"no recipe", 10201, {0, 15, 0}, open, {}, rich(), Refusal::not_offered},
      {"limit {1,0} asks nothing", 10381, {0, 0, 0}, 0, {}, rich(), Refusal::none},
      {"limit {1,3} at VIP 2", 10384, {0, 2, 5}, 0, {}, rich(), Refusal::limit_not_met},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(craft_verdict(*craft_, c.id, c.role, c.now, owning(c.owned), c.goods), c.want) << c.what;
  }
  // A grade limit looks at the grade alone: grade 3 meets it at VIP 0, while grade 2 fails even at
  // VIP 19.
  EXPECT_TRUE(limit_met({LimitKind::grade, 3}, 0, 3));
  EXPECT_FALSE(limit_met({LimitKind::grade, 3}, 19, 2));
}

TEST_F(Wardrobe, ShopPricesByVip) {
  struct Case {
    int vip;
    int64_t pay;
  };
  // The full price is 1000, and the percentage comes from the highest step reached: 90 from VIP 4,
  // 85 from 7, 80 from 10 and 75 from 13. Levels 3, 6 and 9 sit just below a step and still pay
  // the earlier price.
  const Case cases[] = {{0, 1000}, {3, 1000}, {4, 900}, {6, 900}, {7, 850}, {9, 850}, {10, 800}, {13, 750}, {20, 750}};
  for (const Case& c : cases) {
    // 5000 covers the full price, so lack of gold cannot hide a pricing error.
    const ShopOffer o = shop_offer(*shop_, 10201, 0, c.vip, kOwnsNothing, {{10001, 5000}});
    EXPECT_EQ(o.refusal, Refusal::none) << c.vip;
    EXPECT_EQ(o.currency, 10001);
    EXPECT_EQ(o.pay, c.pay) << "VIP " << c.vip;
  }
  // 75 percent of a full price of 3000.
  EXPECT_EQ(shop_offer(*shop_, 10204, 0, 13, kOwnsNothing, {{10001, 5000}}).pay, 2250);
}

TEST_F(Wardrobe, ShopVerdicts) {
  struct Case {
    const char* what;
    int32_t id;
    int sex, vip;
    std::set<int32_t> owned;
    Goods goods;
    Refusal want;
    int64_t pay;
  };
  // Being free does not lift the VIP limit: 10221 costs nothing and is still refused at VIP 6. In
  // the gold case, VIP 4 pays 90 percent of 1000, so 899 is one short.
  const Case cases[] = {
      {"free good below VIP 7", 10221, 0, 6, {}, {}, Refusal::limit_not_met, 0},
      {"free good at VIP 7", 10221, 0, 7, {}, {}, Refusal::none, 0},
      {"male free good at VIP 6", 10235, 1, 6, {}, {}, Refusal::limit_not_met, 0},
      {"male free good at VIP 7", 10235, 1, 7, {}, {}, Refusal::none, 0},
      {"the other sex's goods", 10211, 0, 0, {}, {{10001, 5000}}, Refusal::not_offered, 0},
      {"not in the shop", 10381, 0, 0, {}, {{10001, 5000}}, Refusal::not_offered, 0},
      {"gold short", 10201, 0, 4, {}, {{10001, 899}}, Refusal::short_of_goods, 900},
      {"owned already", 10201, 0, 4, {10201}, {{10001, 5000}}, Refusal::already_owned, 900},
  };
  for (const Case& c : cases) {
    const ShopOffer o = shop_offer(*shop_, c.id, c.sex, c.vip, owning(c.owned), c.goods);
    EXPECT_EQ(o.refusal, c.want) << c.what;
    // The price is still reported when gold is short or the item is owned, so that it can be
    // shown. For something not offered, no price is checked.
    if (c.want != Refusal::not_offered) {
      EXPECT_EQ(o.pay, c.pay) << c.what;
    }
  }
  std::vector<int32_t> female, male;
  for (const ShopGood* g : shop_goods(*shop_, 0)) female.push_back(g->index);
  for (const ShopGood* g : shop_goods(*shop_, 1)) male.push_back(g->index);
  // Each sex sees its own ten positions in rising order, and the male ones start at 22, not at 11.
  EXPECT_EQ(female, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(male, (std::vector<int32_t>{22, 23, 24, 25, 26, 27, 28, 29, 30, 31}));
}

TEST_F(Wardrobe, OutfitSlots) {
  struct Case {
    int vip;
    std::set<int32_t> bought;
    std::vector<int32_t> usable;
  };
  // Slots 1 to 3 are open to everyone, 4 and 5 must be bought, and 6 to 8 open with the VIP level.
  // At VIP 12 slots 4 and 5 are still missing, because a VIP level does not replace the purchase.
  const Case cases[] = {
      {0, {}, {1, 2, 3}},
      {6, {4, 5}, {1, 2, 3, 4, 5, 6}},
      {12, {}, {1, 2, 3, 6, 7, 8}},
      {0, {5}, {1, 2, 3, 5}},  // slot 5 before slot 4
  };
  for (const Case& c : cases) EXPECT_EQ(usable_slots(*shop_, c.vip, c.bought), c.usable) << "VIP " << c.vip;

  struct Buy {
    int32_t num;
    std::set<int32_t> bought;
    Goods goods;
    Refusal want;
  };
  // Slot 4 costs 50 and slot 5 costs 100, which 99 does not cover. Slot 6 cannot be bought with
  // any amount because it opens by VIP level, and slot 9 does not exist; both get the same
  // refusal.
  const Buy buys[] = {
      {4, {}, {{10001, 50}}, Refusal::none},
      {5, {}, {{10001, 100}}, Refusal::none},
      {5, {}, {{10001, 99}}, Refusal::short_of_goods},
      {4, {4}, {{10001, 50}}, Refusal::already_owned},
      {6, {}, {{10001, 500}}, Refusal::not_offered},
      {9, {}, {{10001, 500}}, Refusal::not_offered},
  };
  for (const Buy& b : buys) EXPECT_EQ(slot_purchase(*shop_, b.num, b.bought, b.goods), b.want) << b.num;
}

TEST_F(Wardrobe, Outfits) {
  // Includes a second hair and an item of the other sex on purpose. Since both are owned, their
  // refusals must come from the outfit rules.
  const auto owns = owning({10001, 10002, 10004, 10021, 10011});
  struct Case {
    const char* what;
    int32_t slot;
    std::string name;
    std::vector<int32_t> items;
    Refusal want;
  };
  // Names are limited by characters, not bytes: the eight Chinese characters take 24 bytes in
  // UTF-8 and are accepted. The broken name is the start of a three-byte character. Item 10009 is
  // neither in the catalogue nor owned, and must give bad_request, so the catalogue is judged
  // before ownership.
  const Case cases[] = {
      {"owned, one per part type", 1, "春日", {10001, 10002, 10004}, Refusal::none},
      {"eight characters", 2, "一二三四五六七八", {10001}, Refusal::none},
      {"nine characters", 2, "一二三四五六七八九", {10001}, Refusal::bad_request},
      {"empty name", 2, "", {10001}, Refusal::bad_request},
      {"control character", 2, "a\tb", {10001}, Refusal::bad_request},
      {"broken UTF-8", 2, "\xe6\x98", {10001}, Refusal::bad_request},
      {"two hairs", 1, "春日", {10001, 10021}, Refusal::bad_request},
      {"the other sex's item", 1, "春日", {10011}, Refusal::bad_request},
      {"not in the catalogue", 1, "春日", {10009}, Refusal::bad_request},
      {"not owned", 1, "春日", {10003}, Refusal::not_owned},
      {"slot 4 not bought", 4, "春日", {10001}, Refusal::bad_request},
      {"no slot 9", 9, "春日", {10001}, Refusal::bad_request},
  };
  for (const Case& c : cases) {
    // The role is female, at VIP 0 and without bought slots, which leaves slots 1 to 3 usable.
    EXPECT_EQ(outfit_verdict(*catalogue_, *shop_, 0, 0, {}, c.slot, c.name, c.items, owns), c.want) << c.what;
  }
}

TEST_F(Wardrobe, CustomSetScoresAndTiers) {
  struct Case {
    const char* what;
    int32_t set;
    std::vector<int32_t> pieces;
    int64_t score;
    int tier;
  };
  // Each part type counts its best owned option once: 11841 and 11861 together give 650, not 1250.
  // Tier 1 starts at 600, so the first options reach it with 605, while leaving out 11805, worth
  // 75, drops them to 530 and tier 0. Pieces of the other sex add nothing.
  const Case cases[] = {
      {"five first options", 70056, {11801, 11802, 11803, 11804, 11805}, 605, 1},
      {"without the hand-held piece", 70056, {11801, 11802, 11803, 11804}, 530, 0},
      {"second options", 70056, {11821, 11822, 11823, 11824, 11825}, 2865, 3},
      {"hair option 4 scores less than 3", 70056, {11861}, 600, 1},
      {"hair option 3", 70056, {11841}, 650, 1},
      {"best owned option counts", 70056, {11841, 11861}, 650, 1},
      {"the male set alike", 80056, {11811, 11812, 11813, 11814, 11815}, 605, 1},
      {"male second options", 80056, {11831, 11832, 11833, 11834, 11835}, 2865, 3},
      {"a female piece counts nothing for the male set", 80056, {11801}, 0, 0},
  };
  for (const Case& c : cases) {
    const CustomStanding st = custom_standing_of(*sets_, c.set, c.pieces);
    EXPECT_EQ(st.score, c.score) << c.what;
    EXPECT_EQ(st.tier, c.tier) << c.what;
  }
  struct Threshold {
    int64_t score;
    int tier;
  };
  // A threshold is reached by an equal score: 6700 gives tier 5 and 6699 gives tier 4.
  for (const Threshold& t : {Threshold{6700, 5}, Threshold{6699, 4}, Threshold{599, 0}, Threshold{600, 1}}) {
    EXPECT_EQ(tier_of(*sets_, 70056, t.score), t.tier) << t.score;
    EXPECT_EQ(tier_of(*sets_, 80056, t.score), t.tier) << t.score;
  }
  // 80056 has the same thresholds, bonuses and rewards as 70056.
  const auto f = sets_->tiers_of(70056), m = sets_->tiers_of(80056);
  // Both sizes are settled before the loop, which indexes the male list by the female list's
  // length.
  ASSERT_EQ(f.size(), 5u);
  ASSERT_EQ(m.size(), 5u);
  for (size_t i = 0; i < f.size(); ++i) {
    // Compares the contents behind the pointers, since the two sets have separate rows.
    EXPECT_EQ(f[i]->score, m[i]->score);
    EXPECT_EQ(f[i]->attrs, m[i]->attrs);
    EXPECT_EQ(f[i]->rewards, m[i]->rewards);
  }
}

TEST_F(Wardrobe, SetBonusesAndRewards) {
  // Set 10007 (霓裳) complete, and the custom set at tier 3 (2865).
  const std::set<int32_t> owned = {10381, 10382, 10383, 10384, 10385, 11821, 11822, 11823, 11824, 11825};
  const auto owns = owning(owned);
  std::vector<int32_t> complete;
  for (const FashionSet* s : complete_sets(*sets_, 0, owns)) complete.push_back(s->id);
  // The custom set is not listed as complete; it counts through its tier instead.
  EXPECT_EQ(complete, std::vector<int32_t>{10007});
  // 10007's {3,700},{6,100} beside tier 3's {2,600},{7,60} alone (it replaces tiers 1 and 2).
  EXPECT_EQ(set_attr_values(*sets_, 0, owns),
            (std::vector<common::AttrValue>{{2, 600}, {3, 700}, {6, 100}, {7, 60}}));
  // The same owned pieces are asked about again, so only the sex differs.
  EXPECT_TRUE(set_attr_values(*sets_, 1, owns).empty());  // a male role gains nothing of female pieces

  // Records what has already been handed out. rewards_due takes it as input, and the test fills it
  // in below as a caller would after paying.
  GrantedSets granted;
  auto due = rewards_due(*sets_, 0, owns, granted);
  // Reaching tier 3 also owes the rewards of tiers 1 and 2, unlike the attribute bonuses, where
  // tier 3 stands alone.
  ASSERT_EQ(due.size(), 4u);  // the set, then tiers 600, 1720, 2840
  EXPECT_EQ(due[0].set_id, 10007);
  // A score of 0 marks the reward for a complete set; tier rewards carry their threshold instead.
  EXPECT_EQ(due[0].tier_score, 0);
  EXPECT_EQ(due[3].tier_score, 2840);
  EXPECT_EQ(due[3].rewards, (std::vector<common::ItemCount>{{80030, 3}, {11102, 1}}));
  // Sets are recorded by id, but tiers by id and threshold together, because one custom set can
  // pay several tiers at different times.
  for (const SetGrant& g : due) {
    if (g.tier_score == 0) {
      granted.sets.insert(g.set_id);
    } else {
      granted.tiers.insert({g.set_id, g.tier_score});
    }
  }
  EXPECT_TRUE(rewards_due(*sets_, 0, owns, granted).empty());  // once each
  // An incomplete set gives nothing.
  EXPECT_TRUE(complete_sets(*sets_, 0, owning({10381, 10382, 10383, 10384})).empty());
  // Twin sets lie 10000 apart and the lookup works in both directions. A set without a twin gives
  // 0.
  EXPECT_EQ(set_twin(70031), 80031);
  EXPECT_EQ(set_twin(80031), 70031);
  EXPECT_EQ(set_twin(10001), 0);
}

TEST_F(Wardrobe, Discount) {
  // VIP 3 is below the first step and pays in full. VIP 12 lies between the steps at 10 and 13 and
  // keeps the 80 of the lower one.
  EXPECT_EQ(sale_percent(shop_->sale_steps(), 3), 100);
  EXPECT_EQ(sale_percent(shop_->sale_steps(), 12), 80);
  EXPECT_EQ(sale_price(1500, 85), 1275);
  // 1 x 90 / 100 is 0.9, so a very small price can become free.
  EXPECT_EQ(sale_price(1, 90), 0);  // rounded down
}

}  // namespace
}  // namespace court::modules::fashion
