// Fashion return and the cosmetic box as the local service decides them: each request,
// refusals that change nothing, seeded draws that repeat, and what survives a reopen.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "localservice/wardrobe_fixture.h"

namespace court::localservice::testing {
namespace {

using service::GameService;
using service::ItemCredit;
using service::Reason;

// Plays the two random parts of the wardrobe, suit draws and box feeds, from a fixed seed, next to
// the fixed-price ways to a piece: buying, exchanging a token, unlocking with an item. begin()
// ties a database file, a seed and a new role together, and calling it again moves every helper to
// the new service. Draws yield tokens that exchange turns into pieces, while feeding raises a box
// level that unlocks makeup, which faces then save and wear. Refusals go through expect_refused,
// which compares items and wardrobe around the request.
class WardrobeReturnBoxTest : public WardrobeFixture {
 protected:
  // The seed matters beyond the draws. A feed may be doubled by chance, and the exact levels and
  // amounts expected below hold for the draws this seed gives.
  void SetUp() override { begin(db_path_, 5); }
  // A service over `path` seeded with `seed`, and a new female role on it.
  void begin(const std::string& path, uint64_t seed) {
    auto s = settings();
    s.database_path = path;
    s.random_seed = seed;
    start(s);
    enter_with_role();
  }
  service::Answer<service::WardrobeChange> buy(int32_t piece) {
    return ask(&GameService::return_buy, service::ReturnBuyRequest{session_, 1, piece});
  }
  service::Answer<service::WardrobeChange> draw(int32_t suit) {
    return ask(&GameService::return_draw, service::ReturnDrawRequest{session_, 1, suit});
  }
  service::Answer<service::WardrobeChange> exchange(int32_t piece) {
    return ask(&GameService::return_exchange, service::ReturnExchangeRequest{session_, 1, piece});
  }
  // Count comes first here so that the item can default to 51041; the request itself takes the
  // item first.
  service::Answer<service::WardrobeChange> feed(int32_t count, int32_t item = 51041) {
    return ask(&GameService::box_feed, service::BoxFeedRequest{session_, 1, item, count});
  }
  service::Answer<service::WardrobeChange> unlock(int32_t makeup) {
    return ask(&GameService::box_unlock, service::BoxUnlockRequest{session_, 1, makeup});
  }
  service::Answer<service::FacesReply> buy_slot(int32_t slot) {
    return ask(&GameService::buy_face_slot, service::BuyFaceSlotRequest{session_, 1, slot});
  }
  // Each pair is a makeup type and a makeup id, such as 10 and 100001.
  service::Answer<service::FacesReply> save(int32_t slot, std::string name, std::vector<std::pair<int, int>> pieces) {
    return ask(&GameService::save_face, service::SaveFaceRequest{session_, 1, slot, std::move(name), std::move(pieces)});
  }
  service::Answer<service::WardrobeChange> wear(int32_t slot) {
    return ask(&GameService::wear_face, service::WearFaceRequest{session_, 1, slot});
  }
  // The items and the wardrobe before and after a refused request are the same.
  template <class F>
  void expect_refused(const char* what, Reason want, F request) {
    const auto items_before = items();
    const auto before = state();
    // The request must run exactly once, between the two snapshots, and return only its reason.
    EXPECT_EQ(request(), want) << what;
    const auto after = state();
    EXPECT_EQ(items(), items_before) << what;
    // Fields are compared one by one, so a field added to the wardrobe state is covered only once
    // it has a line here.
    EXPECT_EQ(after.wearables, before.wearables) << what;
    EXPECT_EQ(after.box_level, before.box_level) << what;
    EXPECT_EQ(after.box_exp, before.box_exp) << what;
    EXPECT_EQ(after.makeup, before.makeup) << what;
    EXPECT_EQ(after.faces, before.faces) << what;
    EXPECT_EQ(after.bought_face_slots, before.bought_face_slots) << what;
  }
};

TEST_F(WardrobeReturnBoxTest, BuyingAPieceAtItsSalePrice) {
  give(10001, 5000);
  auto bought = buy(10504);
  ASSERT_TRUE(bought.ok()) << service::reason_name(bought.reason());
  EXPECT_EQ(bought.value().spent, (std::vector<ItemCredit>{{10001, 3600}}));
  ASSERT_EQ(bought.value().changed.size(), 1u);
  EXPECT_EQ(bought.value().changed[0].id, 10504);
  EXPECT_TRUE(owns(10504));
  ASSERT_TRUE(service_->operator_set_vip(role_id_, 7).ok());
  auto cheaper = buy(10501);  // 85 % at VIP 7
  ASSERT_TRUE(cheaper.ok());
  // 85 % of 1500 is 1275; with the 3600 before it, 125 of the 5000 gold remain.
  EXPECT_EQ(cheaper.value().spent, (std::vector<ItemCredit>{{10001, 1275}}));
  EXPECT_EQ(items().at(10001), 5000 - 3600 - 1275);

  // The 125 gold left could not pay for 10504 again, yet the answer is already_owned: ownership is
  // checked before the price.
  expect_refused("owned", Reason::already_owned, [&] { return buy(10504).reason(); });
  expect_refused("the other sex's piece", Reason::not_offered, [&] { return buy(10514).reason(); });
  expect_refused("a piece of no suit", Reason::not_offered, [&] { return buy(11741).reason(); });
  // 10001 belongs to the starting outfit but is not sold here, and not_offered comes ahead of
  // already_owned.
  expect_refused("no piece", Reason::not_offered, [&] { return buy(10001).reason(); });
  expect_refused("short of gold", Reason::short_of_goods, [&] { return buy(10505).reason(); });
}

TEST_F(WardrobeReturnBoxTest, TheLastPieceOfASuitGivesTheSetsRewardOnce) {
  give(10001, 10000);
  // Together with 10624 these make up the suit; 10623 is not needed to complete it.
  for (int32_t piece : {10621, 10622}) {
    auto b = buy(piece);
    ASSERT_TRUE(b.ok()) << piece;
    EXPECT_TRUE(b.value().granted.empty()) << piece;
  }
  auto last = buy(10624);
  ASSERT_TRUE(last.ok());
  // The set is named in the reply to the purchase that completes it, together with the reward.
  EXPECT_EQ(last.value().sets_granted, (std::vector<int32_t>{70007}));
  EXPECT_EQ(last.value().granted, (std::vector<ItemCredit>{{11051, 5}}));
  EXPECT_EQ(items().at(11051), 5);
  // A piece of another suit later gives no second reward of 70007.
  auto other = buy(10501);
  ASSERT_TRUE(other.ok());
  // Suit 70007 is still complete at this point, so an empty list means the grant was recorded.
  EXPECT_TRUE(other.value().sets_granted.empty());
  EXPECT_EQ(items().at(11051), 5);
}

TEST_F(WardrobeReturnBoxTest, DrawsGrantTokensThatExchangeForTheirPieces) {
  // The role has no gold yet; the same draw is accepted once 1200 is given.
  expect_refused("short of gold", Reason::short_of_goods, [&] { return draw(70002).reason(); });
  give(10001, 1200);
  expect_refused("no such suit", Reason::not_offered, [&] { return draw(70018).reason(); });
  auto d = draw(70002);
  ASSERT_TRUE(d.ok()) << service::reason_name(d.reason());
  EXPECT_EQ(d.value().spent, (std::vector<ItemCredit>{{10001, 1200}}));  // the cheapest piece
  // Which piece comes out depends on the seed, so the rest of the test works from the drawn id and
  // not from a fixed one.
  const int32_t piece = d.value().drawn;
  EXPECT_TRUE(piece >= 10501 && piece <= 10505) << piece;
  // The last digit links piece and token: 10503 gives 82003.
  const int32_t token = 82000 + piece % 10;
  EXPECT_EQ(d.value().granted, (std::vector<ItemCredit>{{token, 1}}));
  EXPECT_EQ(items().at(token), 1);
  // Asks for a piece other than the drawn one, because the single token held fits only its own
  // piece.
  expect_refused("no token", Reason::short_of_goods, [&] { return exchange(piece == 10501 ? 10502 : 10501).reason(); });
  auto x = exchange(piece);
  ASSERT_TRUE(x.ok());
  EXPECT_EQ(x.value().spent, (std::vector<ItemCredit>{{token, 1}}));
  EXPECT_TRUE(owns(piece));
  // at() needs the entry to exist, so a token spent to the last one stays listed with a count of
  // 0.
  EXPECT_EQ(items().at(token), 0);
  // With a fresh token in hand, only owning the piece can refuse the exchange.
  give(token, 1);
  expect_refused("owned", Reason::already_owned, [&] { return exchange(piece).reason(); });
}

TEST_F(WardrobeReturnBoxTest, SeededDrawsRepeat) {
  // The lambda works on whichever service begin() started last, so the same code runs for all
  // three. The gold is enough for its ten draws.
  auto run = [&] {
    give(10001, 12000);
    std::vector<int32_t> out;
    for (int i = 0; i < 10; ++i) {
      auto d = draw(70031);
      // ASSERT cannot be used in a lambda that returns a value, so a failed draw is marked and
      // stored as 0, which keeps the list at ten entries.
      EXPECT_TRUE(d.ok());
      out.push_back(d.ok() ? d.value().drawn : 0);
    }
    return out;
  };
  const auto first = run();
  // A new file as well as the same seed: on the old file the service would find the earlier role
  // and its draws.
  begin((dir_ / "other.sqlite").string(), 5);
  EXPECT_EQ(run(), first);
  begin((dir_ / "third.sqlite").string(), 6);
  // Ten draws, not one, make it less likely that another seed gives the same list by chance.
  EXPECT_NE(run(), first);
}

TEST_F(WardrobeReturnBoxTest, FeedingRaisesTheBoxUpToItsTop) {
  give(51041, 30000);
  const int64_t power_before = state().power;
  // Five items at 10 experience each make 50, just what level 1 needs. Box experience counts
  // within the level, so it is back at 0.
  auto f = feed(5);
  ASSERT_TRUE(f.ok()) << service::reason_name(f.reason());
  EXPECT_EQ(f.value().box_level, 2);
  EXPECT_EQ(f.value().box_exp, 0);
  EXPECT_EQ(f.value().unlocked, (std::vector<int32_t>{100002, 100506, 100507, 100508, 110004}));
  EXPECT_EQ(f.value().spent, (std::vector<ItemCredit>{{51041, 5}}));
  EXPECT_GT(f.value().power, power_before);
  const auto s = state();
  EXPECT_EQ(s.box_level, 2);
  // What level 2 needs to reach level 3.
  EXPECT_EQ(s.box_need, 150);
  // The binary search relies on the service returning makeup in ascending order.
  EXPECT_TRUE(std::binary_search(s.makeup.begin(), s.makeup.end(), 110004));
  EXPECT_TRUE(std::binary_search(s.makeup.begin(), s.makeup.end(), 100502));  // the starting outfit's

  // Levels 2 to 45 take 113550 more: 11355 items; a feed of 9999 stays below, the next
  // one spends only the 1356 it needs.
  ASSERT_TRUE(feed(9999).ok());
  // The first 9999 bring 99990 of the 113550 experience. The missing 13560 is 1356 items, and the
  // other 8643 asked for stay with the role.
  auto top = feed(9999);
  ASSERT_TRUE(top.ok());
  EXPECT_EQ(top.value().box_level, 45);
  EXPECT_EQ(top.value().spent, (std::vector<ItemCredit>{{51041, 1356}}));
  EXPECT_EQ(items().at(51041), 30000 - 5 - 9999 - 1356);
  expect_refused("past 45", Reason::at_top, [&] { return feed(1).reason(); });
  // The box is at its top already, yet a count of 0 or a wrong item is bad_request: the form of a
  // request is checked before the level.
  expect_refused("count 0", Reason::bad_request, [&] { return feed(0).reason(); });
  expect_refused("no experience item", Reason::bad_request, [&] { return feed(1, 11005).reason(); });
  EXPECT_EQ(state().makeup.size(), 73u + 1u);  // the starting outfit's 120004 besides
}

TEST_F(WardrobeReturnBoxTest, TheLuckyDayAddsATenth) {
  give(51041, 100);
  // Taken from the service's own clock, so the run started ten seconds ago whatever time the
  // fixture begins at.
  const int64_t now = clock_.unix_seconds();
  ASSERT_TRUE(service_->operator_set_lucky_day(10010, now - 10, now + 3600).ok());
  // Below the day's min_lev (45) the feed gets nothing more.
  auto plain = feed(1);
  ASSERT_TRUE(plain.ok());
  EXPECT_EQ(plain.value().exp_gained, 10);
  EXPECT_EQ(plain.value().lucky_bonus, 0);
  ASSERT_TRUE(service_->operator_set_level(role_id_, 45).ok());
  auto f = feed(3);
  ASSERT_TRUE(f.ok());
  // 30 experience, a tenth more (or 60 and 6 on a double feed).
  EXPECT_EQ(f.value().exp_gained, f.value().doubled ? 66 : 33);
  // The tenth is taken after doubling: 6 of 60, or 3 of 30.
  EXPECT_EQ(f.value().lucky_bonus, f.value().doubled ? 6 : 3);
  EXPECT_EQ(state().box_exp, 10 + f.value().exp_gained);
}

TEST_F(WardrobeReturnBoxTest, UnlockByItem) {
  expect_refused("no unlock item", Reason::short_of_goods, [&] { return unlock(100101).reason(); });
  give(56001, 1);
  auto u = unlock(100101);
  ASSERT_TRUE(u.ok()) << service::reason_name(u.reason());
  EXPECT_EQ(u.value().spent, (std::vector<ItemCredit>{{56001, 1}}));
  const auto s = state();
  EXPECT_TRUE(std::binary_search(s.makeup.begin(), s.makeup.end(), 100101));
  // A second item, so the refusals below cannot come from being short of it.
  give(56001, 1);
  expect_refused("unlocked before", Reason::already_owned, [&] { return unlock(100101).reason(); });
  expect_refused("the other sex's", Reason::not_offered, [&] { return unlock(100111).reason(); });
  // 100002 comes with box level 2, and what a level unlocks cannot be had for an item.
  expect_refused("unlocked by level", Reason::not_offered, [&] { return unlock(100002).reason(); });
}

TEST_F(WardrobeReturnBoxTest, FaceSlotsFacesAndWearing) {
  ASSERT_TRUE(service_->operator_set_vip(role_id_, 12).ok());
  // At VIP 12 the first six slots are open without any purchase.
  EXPECT_EQ(state().usable_face_slots, (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
  // Enough for slot 7 at 50; the 10 left are too few for slot 8.
  give(10001, 60);
  expect_refused("a slot that is not for sale", Reason::bad_request, [&] { return buy_slot(5).reason(); });
  auto b = buy_slot(7);
  ASSERT_TRUE(b.ok());
  EXPECT_EQ(b.value().spent, (std::vector<ItemCredit>{{10001, 50}}));
  EXPECT_EQ(b.value().usable_face_slots, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7}));
  // Only 10 gold is left, so being bought already is checked before the price.
  expect_refused("bought before", Reason::already_owned, [&] { return buy_slot(7).reason(); });
  expect_refused("short of gold", Reason::short_of_goods, [&] { return buy_slot(8).reason(); });

  auto saved = save(7, "晨妆", {{11, 100502}, {10, 100001}});
  ASSERT_TRUE(saved.ok()) << service::reason_name(saved.reason());
  ASSERT_EQ(saved.value().faces.size(), 1u);
  // The pieces were sent as type 11 then 10 and come back sorted by type.
  EXPECT_EQ(saved.value().faces[0], (service::SavedFace{7, "晨妆", {{10, 100001}, {11, 100502}}}));
  // Slot 8 exists but is not bought, hence not_owned; slot 9 does not exist at all, hence
  // bad_request.
  expect_refused("slot 8 not bought", Reason::not_owned, [&] { return save(8, "晨妆", {{10, 100001}}).reason(); });
  expect_refused("no such slot", Reason::bad_request, [&] { return save(9, "晨妆", {{10, 100001}}).reason(); });
  expect_refused("name too long", Reason::bad_request, [&] { return save(1, "一二三四五六七八九", {{10, 100001}}).reason(); });
  expect_refused("control character", Reason::bad_request, [&] { return save(1, "晨\n妆", {{10, 100001}}).reason(); });
  // 100506 unlocks at box level 2, and this role has fed its box nothing.
  expect_refused("not unlocked", Reason::not_owned, [&] { return save(1, "晚妆", {{14, 100506}}).reason(); });
  // 100002 is still locked here too, but the repeated type is found first.
  expect_refused("two of one type", Reason::bad_request,
                 [&] { return save(1, "晚妆", {{10, 100001}, {10, 100002}}).reason(); });

  // Slot 1 is usable but holds no saved face.
  expect_refused("no face there", Reason::not_owned, [&] { return wear(1).reason(); });
  auto w = wear(7);
  ASSERT_TRUE(w.ok());
  // A map by part type, because the place of makeup among the worn entries is not fixed by this
  // test.
  auto worn = std::map<int, int>(w.value().worn.begin(), w.value().worn.end());
  EXPECT_EQ(worn.at(10), 100001);
  EXPECT_EQ(worn.at(11), 100502);
  EXPECT_EQ(worn.at(1), 10001);  // garments stay

  // The face and the bought slot must come back from the file, read with the session opened before
  // the restart.
  restart();
  const auto s = state();
  EXPECT_EQ(s.faces.size(), 1u);
  EXPECT_EQ(s.bought_face_slots, (std::vector<int32_t>{7}));
}

}  // namespace
}  // namespace court::localservice::testing
