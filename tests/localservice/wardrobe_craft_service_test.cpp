// Crafting, the fashion shop, outfit slots, saved outfits and set rewards as the local
// service decides them: each request, refusals that change nothing, rewards once, and
// what survives a reopen.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "localservice/wardrobe_fixture.h"
#include "platform/sqlite_db.h"

namespace court::localservice::testing {
namespace {

using service::GameService;
using service::ItemCredit;
using service::Reason;

// Sends craft, shop and outfit requests for one role and judges each twice: by the reply, and by a
// fresh read through items() and state(), so a right answer with a wrong stored result still
// fails. SetUp has to log in and create the role first, because the helpers here send the
// fixture's session_ and the operator calls use its role_id_. Goods, VIP and level come from
// operator calls, which lets a test put the role just above or below a limit. Helpers return the
// raw answer, leaving each test to expect success or a given refusal.
class WardrobeCraftTest : public WardrobeFixture {
 protected:
  void SetUp() override {
    start();
    enter_with_role();
    // Without guide 35 passed, craft answers feature_locked, as the second role below shows, and
    // no test would reach the check it is about.
    ASSERT_TRUE(service_->operator_set_guides(role_id_, {35}).ok());
  }
  // Coin and materials for every recipe of 10381's suit.
  void give_suit_materials() {
    give(10000, 1000000);
    // The ids step by ten: t = 0 gives 11004 and 11005, t = 4 gives 11044 and 11045. 11060 stays
    // outside the loop, having one id for the whole suit.
    for (int t = 0; t < 5; ++t) {
      give(11004 + 10 * t, 100);
      give(11005 + 10 * t, 100);
    }
    give(11060, 100);
  }
  service::Answer<service::WardrobeChange> craft(int32_t id) {
    return ask(&GameService::craft, service::CraftRequest{session_, 1, id});
  }
  service::Answer<service::WardrobeChange> buy(int32_t id) {
    return ask(&GameService::shop_buy, service::ShopBuyRequest{session_, 1, id});
  }
  service::Answer<service::OutfitsReply> buy_slot(int32_t slot) {
    return ask(&GameService::buy_outfit_slot, service::BuyOutfitSlotRequest{session_, 1, slot});
  }
  service::Answer<service::OutfitsReply> save(int32_t slot, std::string name, std::vector<int32_t> items) {
    return ask(&GameService::save_outfit, service::SaveOutfitRequest{session_, 1, slot, std::move(name), std::move(items)});
  }
};

TEST_F(WardrobeCraftTest, CraftTakesTheRecipeAndGrantsTheGarment) {
  give_suit_materials();
  // Read after the gift, so the differences below come from the craft alone.
  const auto before = items();
  auto made = craft(10381);
  ASSERT_TRUE(made.ok()) << service::reason_name(made.reason());
  ASSERT_EQ(made.value().changed.size(), 1u);
  EXPECT_EQ(made.value().changed[0].id, 10381);
  EXPECT_EQ(made.value().changed[0].quality, 4);  // the catalogue's
  // The comparison is exact, order included: the reply has to list what it spent by ascending item
  // id.
  EXPECT_EQ(made.value().spent,
            (std::vector<ItemCredit>{{10000, 102400}, {11004, 20}, {11005, 30}, {11060, 5}}));
  const auto after = items();
  EXPECT_EQ(after.at(10000), before.at(10000) - 102400);
  EXPECT_EQ(after.at(11060), before.at(11060) - 5);
  EXPECT_TRUE(owns(10381));
  // Stock is still ample, with 897600 coin, 80 of 11004, 70 of 11005 and 95 of 11060 left, so only
  // ownership can refuse this one.
  EXPECT_EQ(craft(10381).reason(), Reason::already_owned);  // crafted once
}

TEST_F(WardrobeCraftTest, RefusedCraftsChangeNothing) {
  // Far below the 102400 coin that 10381 takes, and no materials are given.
  give(10000, 100);
  struct Case {
    const char* what;
    int32_t id;
    Reason want;
  };
  const Case cases[] = {
      {"short of coin and materials", 10381, Reason::short_of_goods},
      {"VIP below {1,3}", 10382, Reason::limit_not_met},
      {"window long past", 11641, Reason::not_offered},
      {"the other sex's recipe", 10391, Reason::not_offered},
      {"no recipe", 10201, Reason::not_offered},
  };
  // Both snapshots are taken anew for each row, so a row that did change something is named by its
  // own message.
  for (const Case& c : cases) {
    const auto items_before = items();
    const auto state_before = state();
    EXPECT_EQ(craft(c.id).reason(), c.want) << c.what;
    EXPECT_EQ(items(), items_before) << c.what;
    // Items alone would not show a garment granted without payment.
    EXPECT_EQ(state().wearables, state_before.wearables) << c.what;
  }
}

TEST_F(WardrobeCraftTest, CraftWaitsForItsFeatureAndCountsTheDailyTask) {
  give_suit_materials();
  ASSERT_TRUE(service_->operator_set_vip(role_id_, 3).ok());
  ASSERT_TRUE(service_->operator_set_level(role_id_, 25).ok());
  // A second role of another account has not passed guide 35.
  auto other = quick("");
  ASSERT_TRUE(other.ok());
  ASSERT_TRUE(ask(&GameService::enter_zone, service::EnterZoneRequest{other.value().session, 1}).ok());
  ASSERT_TRUE(ask(&GameService::create_role, service::CreateRoleRequest{other.value().session, 1, 1, 0, "李清照"}).ok());
  // This role was given no materials, yet the answer is feature_locked and not short_of_goods: the
  // feature is checked before the goods.
  EXPECT_EQ(ask(&GameService::craft, service::CraftRequest{other.value().session, 1, 10381}).reason(),
            Reason::feature_locked);

  ASSERT_TRUE(craft(10382).ok());  // {1,3} at VIP 3
  auto day = ask(&GameService::daily_state, service::SessionRequest{session_});
  ASSERT_TRUE(day.ok());
  auto task = std::find_if(day.value().tasks.begin(), day.value().tasks.end(), [](auto& t) { return t.uid == 10006; });
  ASSERT_NE(task, day.value().tasks.end());
  // One accepted craft counts one; the other role's refusal adds nothing here.
  EXPECT_EQ(task->done, 1);
}

TEST_F(WardrobeCraftTest, ShopPricesByVipAndFreeGoods) {
  // Item 10001 is the gold that pays in the shop. The same number is also the id of a starting
  // garment, which is kept among the wearables and not in items().
  give(10001, 10000);
  struct Case {
    int vip;
    int32_t id;
    Reason want;  // timeout: accepted
    int64_t paid;
  };
  // The rows share one role and depend on their order: 10221 is refused at VIP 6, granted free at
  // VIP 7, then already owned. The paid rows take 1000 + 900 + 850 + 2250 = 5000 of the 10000
  // gold.
  const Case cases[] = {
      {3, 10201, Reason::timeout, 1000},
      {4, 10202, Reason::timeout, 900},
      {9, 10203, Reason::timeout, 850},
      {13, 10204, Reason::timeout, 2250},
      {6, 10221, Reason::limit_not_met, 0},
      {7, 10221, Reason::timeout, 0},
      {7, 10211, Reason::not_offered, 0},  // the male goods
      {7, 10221, Reason::already_owned, 0},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(service_->operator_set_vip(role_id_, c.vip).ok());
    const auto before = items();
    auto got = buy(c.id);
    if (c.want == Reason::timeout) {
      ASSERT_TRUE(got.ok()) << c.id << ": " << service::reason_name(got.reason());
      // For a free good the paid amount is 0, so this also proves that nothing was taken.
      EXPECT_EQ(items()[10001], before.at(10001) - c.paid) << c.id;
      EXPECT_TRUE(owns(c.id));
    } else {
      EXPECT_EQ(got.reason(), c.want) << c.id << " at VIP " << c.vip;
      EXPECT_EQ(items(), before);
    }
  }
}

TEST_F(WardrobeCraftTest, SetRewardsComeOnceInTheCompletingRequest) {
  give(10001, 7000);
  // Four of the set's five pieces: each purchase must succeed and grant no reward yet.
  for (int32_t id : {10201, 10202, 10203, 10204}) {
    auto got = buy(id);
    ASSERT_TRUE(got.ok());
    EXPECT_TRUE(got.value().granted.empty());
  }
  // Read after the fourth piece, so the rise checked below is the fifth garment and the set bonus
  // together.
  const int64_t power_before = state().power;
  auto last = buy(10205);
  ASSERT_TRUE(last.ok());
  EXPECT_EQ(last.value().sets_granted, std::vector<int32_t>{10003});
  EXPECT_EQ(last.value().granted, (std::vector<ItemCredit>{{11050, 5}}));
  EXPECT_EQ(items()[11050], 5);
  EXPECT_GT(last.value().power, power_before);  // the set's {1,1500},{8,100}
  EXPECT_EQ(state().sets_granted, std::vector<int32_t>{10003});
  // Nothing later gives it again, nor a reopened service.
  restart();
  give_suit_materials();
  // The set is still complete after the reopen, so an empty grant here means the earlier reward
  // was remembered on disk.
  auto made = craft(10381);
  ASSERT_TRUE(made.ok());
  EXPECT_TRUE(made.value().granted.empty());
  EXPECT_EQ(items()[11050], 5);
}

TEST_F(WardrobeCraftTest, CustomTierRewardsInTheSameTransaction) {
  {
    // The custom set's first options, as the fashion-making activity would give them.
    auto db = platform::SqliteDb::open(db_path_, 200);
    ASSERT_TRUE(db.ok());
    for (int64_t id : {11801, 11802, 11803, 11804}) {
      // Rows written straight to the file pass no service request, so no reward is decided at this
      // point; that waits for the next craft.
      ASSERT_TRUE((*db)->exec("INSERT INTO role_wearables (role_id, item_id, quality, exp) VALUES (?, ?, 2, 0)",
                              {role_id_, id})
                      .ok());
    }
  }
  // The running service sees the rows from the second connection without a restart.
  EXPECT_EQ(state().custom_score, 530);
  give_suit_materials();
  ASSERT_TRUE(craft(10381).ok());  // 530 reaches no tier: nothing
  {
    auto db = platform::SqliteDb::open(db_path_, 200);
    ASSERT_TRUE(db.ok());
    ASSERT_TRUE((*db)->exec("INSERT INTO role_wearables (role_id, item_id, quality, exp) VALUES (?, 11805, 2, 0)",
                            {role_id_})
                    .ok());
  }
  ASSERT_TRUE(service_->operator_set_vip(role_id_, 3).ok());  // 10385 asks VIP 3
  auto made = craft(10385);
  ASSERT_TRUE(made.ok()) << service::reason_name(made.reason());
  // The inserted 11805 and the crafts lift the score by 75, from 530 to 605, past the tier at 600.
  // The tier is reported by the request that finds it reached.
  EXPECT_EQ(made.value().tiers_granted, std::vector<int32_t>{600});
  EXPECT_EQ(made.value().granted, (std::vector<ItemCredit>{{80030, 3}, {11102, 1}}));
  EXPECT_EQ(state().tiers_granted, std::vector<int32_t>{600});
  EXPECT_EQ(state().custom_score, 605);
}

TEST_F(WardrobeCraftTest, OutfitSlotsSellInAnyOrderOnce) {
  give(10001, 200);
  auto five = buy_slot(5);
  ASSERT_TRUE(five.ok());
  EXPECT_EQ(five.value().spent, (std::vector<ItemCredit>{{10001, 100}}));
  // Slots 1 to 3 are usable without purchase, and 5 can be bought while 4 is still missing.
  EXPECT_EQ(five.value().usable_slots, (std::vector<int32_t>{1, 2, 3, 5}));
  const auto before = items();
  // 100 gold is left, the full price of slot 5, so the refusal is about ownership and not about
  // money.
  EXPECT_EQ(buy_slot(5).reason(), Reason::already_owned);
  EXPECT_EQ(buy_slot(6).reason(), Reason::not_offered);
  EXPECT_EQ(items(), before);  // the refusals took nothing
  EXPECT_EQ(state().bought_slots, std::vector<int32_t>{5});
  auto four = buy_slot(4);
  ASSERT_TRUE(four.ok());
  // Listed by slot number, not in the order of purchase.
  EXPECT_EQ(four.value().bought_slots, (std::vector<int32_t>{4, 5}));
  // 200 - 100 for slot 5 - 50 for slot 4.
  EXPECT_EQ(items()[10001], 50);
  ASSERT_TRUE(service_->operator_set_vip(role_id_, 6).ok());
  // Slot 6 cannot be bought, but VIP 6 opens it; the list merges free, bought and VIP slots.
  EXPECT_EQ(state().usable_slots, (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
}

TEST_F(WardrobeCraftTest, SavedOutfitsAreCheckedAndKept) {
  struct Case {
    const char* what;
    int32_t slot;
    std::string name;
    std::vector<int32_t> items;
    Reason want;
  };
  // Each row breaks one rule. Length is counted in characters, not bytes, and two items of one
  // part type are a malformed request, so they answer bad_request and not not_owned.
  const Case cases[] = {
      {"slot 4 not bought", 4, "春日", {10001}, Reason::bad_request},
      {"a name of nine characters", 1, "一二三四五六七八九", {10001}, Reason::bad_request},
      {"two hairs", 1, "春日", {10001, 10021}, Reason::bad_request},
      {"an item not owned", 1, "春日", {10081}, Reason::not_owned},
  };
  for (const Case& c : cases) EXPECT_EQ(save(c.slot, c.name, c.items).reason(), c.want) << c.what;
  EXPECT_TRUE(state().outfits.empty());
  auto saved = save(2, "春日", {10001, 10004});
  ASSERT_TRUE(saved.ok());
  ASSERT_TRUE(save(2, "秋夜", {10002}).ok());  // replaces what slot 2 held
  // state() below sends the same session_ as before, so the login has to survive the reopen as
  // well.
  restart();
  // One record with only 10002 shows that the second save replaced the first and did not merge
  // with it.
  EXPECT_EQ(state().outfits, (std::vector<service::SavedOutfit>{{2, "秋夜", {10002}}}));
}

}  // namespace
}  // namespace court::localservice::testing
