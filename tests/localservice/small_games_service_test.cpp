// The other festival games on the local service: cattle once a festival day, the
// conversion and the gifts once a run by VIP level, charms and drinks drawn from the
// seeded source, the collection's slots, the eyesight game's single-use token, the
// lovers' fund with its targets and exchange shop; refusals leave the file's bytes,
// claims hold across a reopen, an older file migrates.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "localservice/operate_store.h"
#include "localservice/wardrobe_fixture.h"
#include "platform/sqlite_db.h"

namespace court::localservice::testing {
namespace {

using service::EyesightPlace;
using service::ItemCredit;

// Item ids in the form give() and items() use; the gold and the tokens are held and spent like
// other items.
constexpr int kGold = 10001;
constexpr int kToken = 90846;
constexpr int64_t kDay = 86400;
// 2026-01-01 00:00 UTC, 08:00 in the service's zone (UTC+8): its midnights fall at 16:00 UTC.
constexpr int64_t kStart = 1767225600;

// The type numbers of the games. Each run's id is its type times ten, so kCattle's run is 1320;
// SetUp and req() must agree on this.
constexpr int kCattle = 132, kConvert = 133, kCharms = 134, kChristmas = 135, kCollection = 136, kDrinks = 138,
              kEyesight = 139, kFund = 140;

class SmallGamesService : public WardrobeFixture {
 protected:
  // The clock is set before the service starts, so the role and the runs all date from kStart. The
  // runs open ten seconds before now and are live at once; they end exactly seven days after
  // kStart, which the last refusal test relies on.
  void SetUp() override {
    clock_.set_unix_seconds(kStart);
    boot();
    enter_with_role();
    for (int type : {kCattle, kConvert, kCharms, kChristmas, kCollection, kDrinks, kEyesight, kFund}) {
      ASSERT_TRUE(service_->operator_start_run(type, type * 10, kStart - 10, kStart + 7 * kDay).ok());
    }
  }
  // The fixed seed makes the draws repeat from one start to the next. Tests that reopen the file
  // call this and not restart(), which would start with the default settings and lose the seed.
  void boot() {
    auto s = settings();
    s.random_seed = 7;
    start(s);
  }
  // Turns an answer into text, with "ok" for success, so a table can hold either outcome as a
  // string and a failed check prints the reason's name.
  template <class T>
  static std::string refusal(const service::Answer<T>& a) {
    return a.ok() ? "ok" : std::string(service::reason_name(a.reason()));
  }
  // An empty session means the fixture's own role; a test acting for someone else passes the
  // session it got from other(). The zone is 1 throughout.
  service::SmallGameRequest req(int type, int id = 0, const std::string& session = "") const {
    return {session.empty() ? session_ : session, 1, type * 10, id};
  }
  using Play = void (service::GameService::*)(const service::SmallGameRequest&,
                                              service::Callback<service::SmallGameChange>);
  // Serves the requests that share one request and one reply type; the member pointer picks which
  // of them is sent. Those with another reply type, such as fund_state, go through ask() directly.
  service::Answer<service::SmallGameChange> play(Play p, int type, int id = 0) { return ask(p, req(type, id)); }
  // Writes the top-up straight into the file over a second connection, with no receipt involved.
  // It is dated by the test's clock, so it falls inside the live runs.
  void topup(int64_t role_id, int64_t gold) {
    auto db = platform::SqliteDb::open(db_path_, 200);
    ASSERT_TRUE(db.ok());
    ASSERT_TRUE(add_topup(**db, role_id, gold, clock_.unix_seconds()).ok());
  }
  // Makes a second player from a new device: log in, enter the zone, then create the role, each
  // step using the session of the first. Returns the session and role id, or an empty session and
  // 0 where a step failed, with the failure already recorded.
  std::pair<std::string, int64_t> other(const std::string& name) {
    auto a = quick("");
    EXPECT_TRUE(a.ok());
    const std::string s = a.ok() ? a.value().session : "";
    EXPECT_TRUE(ask(&service::GameService::enter_zone, service::EnterZoneRequest{s, 1}).ok());
    auto made = ask(&service::GameService::create_role, service::CreateRoleRequest{s, 1, 1, 0, name});
    EXPECT_TRUE(made.ok());
    return {s, made.ok() ? made.value().id : 0};
  }
  // The target is named by its top-up amount, such as 2500, not by its position in the list.
  // Claims and purchases of the fund go through the general operate requests and are told apart by
  // the act's name.
  service::Answer<service::PrizeChange> fund_claim(int target) {
    return ask(&service::GameService::operate_claim,
               service::PrizeClaimRequest{session_, 1, kFund * 10, "festival_act_couple_progress_award", target});
  }
  service::Answer<service::PrizeChange> exchange(int goods, int count = 1) {
    return ask(&service::GameService::operate_buy,
               service::PrizeBuyRequest{session_, 1, kFund * 10, "festival_act_couple_exchange_shop", goods, count});
  }
  service::Answer<service::EyesightGame> eyesight_start(int level) {
    return ask(&service::GameService::eyesight_start, req(kEyesight, level));
  }
  // The request names no run: the token alone ties the guesses to a game. The session can be
  // another role's, to check whose token it is.
  service::Answer<service::EyesightVerdict> eyesight_result(const std::string& token,
                                                             const std::vector<EyesightPlace>& guesses,
                                                             const std::string& session = "") {
    return ask(&service::GameService::eyesight_result,
               service::EyesightResultRequest{session.empty() ? session_ : session, 1, token, guesses});
  }
};

TEST_F(SmallGamesService, EachCattleIsFoundOnceAFestivalDay) {
  const auto first = play(&service::GameService::cattle_find, kCattle, 1);
  ASSERT_TRUE(first.ok()) << refusal(first);
  EXPECT_EQ(first.value().granted, (std::vector<ItemCredit>{{90825, 1}, {60225, 1}}));
  EXPECT_EQ(refusal(play(&service::GameService::cattle_find, kCattle, 1)), "already_claimed");
  EXPECT_TRUE(play(&service::GameService::cattle_find, kCattle, 3).ok());
  EXPECT_EQ(refusal(play(&service::GameService::cattle_find, kCattle, 4)), "unknown_id");
  // kStart is 00:00 UTC, so sixteen hours on is 16:00 UTC, midnight at UTC+8. Only eight UTC hours
  // remain in the day, which shows that the day turns by the service's zone.
  clock_.set_unix_seconds(kStart + 16 * 3600);  // the service zone's midnight
  EXPECT_TRUE(play(&service::GameService::cattle_find, kCattle, 1).ok());
  // One from cattle 1, one from cattle 3 and one from cattle 1 on the second day; the refused
  // finds added nothing.
  EXPECT_EQ(items()[90825], 3);
}

TEST_F(SmallGamesService, TheConversionAndTheGiftsGoByVipLevelOnceARun) {
  struct Case {
    int vip;
    std::string convert;
    int64_t gold;
    std::vector<ItemCredit> gifts;
  };
  // VIP 0 is refused the conversion but still gets a gift. Between 16 and 30 the gold goes on
  // growing, from 530 to 830, while the gifts stay the same five.
  const std::vector<Case> cases = {
      {0, "not_reached", 0, {{572101, 1}}},
      {3, "ok", 100, {{572102, 1}, {572103, 1}, {572104, 1}}},
      {16, "ok", 530, {{572117, 1}, {572118, 1}, {572119, 1}, {572120, 1}, {572121, 1}}},
      {30, "ok", 830, {{572117, 1}, {572118, 1}, {572119, 1}, {572120, 1}, {572121, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vip);
    // Each case needs a role of its own, since both claims are once a run and would otherwise be
    // refused from the second case on.
    auto [session, role] = other("贵客" + std::to_string(c.vip));
    ASSERT_TRUE(service_->operator_set_vip(role, c.vip).ok());
    auto convert = ask(&service::GameService::gold_convert, req(kConvert, 0, session));
    EXPECT_EQ(refusal(convert), c.convert);
    if (convert.ok()) {
      EXPECT_EQ(convert.value().granted, (std::vector<ItemCredit>{{kGold, c.gold}}));
    }
    auto gifts = ask(&service::GameService::christmas_claim, req(kChristmas, 0, session));
    ASSERT_TRUE(gifts.ok()) << refusal(gifts);
    EXPECT_EQ(gifts.value().granted, c.gifts);
    EXPECT_EQ(refusal(ask(&service::GameService::christmas_claim, req(kChristmas, 0, session))), "already_claimed");
    // A refused conversion uses nothing up, so only a role that did convert can be told it already
    // has.
    if (convert.ok()) {
      EXPECT_EQ(refusal(ask(&service::GameService::gold_convert, req(kConvert, 0, session))), "already_claimed");
    }
  }
}

TEST_F(SmallGamesService, ACharmSpendsItselfAndItsGoldAndCountsItsSuccesses) {
  // The same reason covers both shortages: first the charm is missing, then the charm is there but
  // its gold is not. That second refusal must leave the charm in place, as the use below spends
  // the only one given.
  EXPECT_EQ(refusal(play(&service::GameService::charm_use, kCharms, 90249)), "short_of_goods");
  give(90249, 1);
  EXPECT_EQ(refusal(play(&service::GameService::charm_use, kCharms, 90249)), "short_of_goods");  // 15 gold
  give(kGold, 15);
  auto sure = play(&service::GameService::charm_use, kCharms, 90249);
  ASSERT_TRUE(sure.ok()) << refusal(sure);
  EXPECT_TRUE(sure.value().success);
  EXPECT_EQ(sure.value().spent, (std::vector<ItemCredit>{{90249, 1}, {kGold, 15}}));
  EXPECT_EQ(sure.value().effect, "10512_wanshengjieshouji");
  EXPECT_EQ(items()[kGold], 0);
  give(90248, 40);
  // Starts at 1 because the success count is shared by the charms: the use of 90249 above is
  // already in it. If the first 90248 succeeds the count becomes 2; if it fails it stays at 1.
  int64_t successes = 1;
  for (int i = 0; i < 40; ++i) {
    auto use = play(&service::GameService::charm_use, kCharms, 90248);
    ASSERT_TRUE(use.ok()) << refusal(use);
    EXPECT_EQ(use.value().spent, (std::vector<ItemCredit>{{90248, 1}}));  // free of gold
    successes += use.value().success ? 1 : 0;
    EXPECT_EQ(use.value().count, successes);
  }
  // With the seed fixed the draws are the same on every run. The two bounds ask for at least one
  // success and at least one failure among the forty, so neither outcome is constant.
  EXPECT_GT(successes, 1);
  EXPECT_LT(successes, 41);
  EXPECT_EQ(refusal(play(&service::GameService::charm_use, kCharms, 90248)), "short_of_goods");
  EXPECT_EQ(refusal(play(&service::GameService::charm_use, kCharms, 90250)), "unknown_id");
}

TEST_F(SmallGamesService, TheCollectionSpendsEachSlotsItemOnceAndAFullGroupPaysNothing) {
  EXPECT_EQ(refusal(play(&service::GameService::collect_put, kCollection, 1)), "short_of_goods");
  // Two of each item are given so that putting slot 1 a second time is refused for being filled
  // and not for want of the item.
  for (int item = 90786; item <= 90795; ++item) give(item, 2);
  for (int slot = 1; slot <= 10; ++slot) {
    SCOPED_TRACE(slot);
    auto put = play(&service::GameService::collect_put, kCollection, slot);
    ASSERT_TRUE(put.ok()) << refusal(put);
    EXPECT_EQ(put.value().count, slot);
    // Success here means the group is full, which only the tenth slot brings about. Even then
    // nothing is granted.
    EXPECT_EQ(put.value().success, slot == 10);
    EXPECT_TRUE(put.value().granted.empty());
  }
  EXPECT_EQ(refusal(play(&service::GameService::collect_put, kCollection, 1)), "already_claimed");
  EXPECT_EQ(refusal(play(&service::GameService::collect_put, kCollection, 11)), "unknown_id");
  EXPECT_EQ(items()[90788], 1);  // slot 1's item, spent once
}

TEST_F(SmallGamesService, DrinksAreDrawnFromTheSeededSourceAndATypePaysOnceItsDrinksAreMade) {
  EXPECT_EQ(refusal(play(&service::GameService::drink_claim, kDrinks, 1)), "not_reached");
  EXPECT_EQ(refusal(play(&service::GameService::drink_make, kDrinks, 1)), "unknown_id");  // no material 1
  std::set<int32_t> made;
  std::vector<int32_t> drawn;
  // Draws until two different drinks have come up, since a draw may repeat an earlier one. The
  // reply counts distinct drinks: draws of A, A and B would give 1, 1 and 2.
  while (made.size() < 2) {
    auto make = play(&service::GameService::drink_make, kDrinks, 7);
    ASSERT_TRUE(make.ok()) << refusal(make);
    EXPECT_TRUE(make.value().spent.empty());  // free
    made.insert(make.value().drink);
    drawn.push_back(make.value().drink);
    EXPECT_EQ(make.value().count, static_cast<int64_t>(made.size()));
    // Bounds the loop, so a source that kept giving one drink fails the test instead of hanging
    // it.
    ASSERT_LT(drawn.size(), 100u);
  }
  auto claim = play(&service::GameService::drink_claim, kDrinks, 1);
  ASSERT_TRUE(claim.ok()) << refusal(claim);
  EXPECT_EQ(claim.value().granted, (std::vector<ItemCredit>{{51110, 1}}));
  EXPECT_EQ(refusal(play(&service::GameService::drink_claim, kDrinks, 1)), "already_claimed");
  // The two drinks that complete type 1 do not complete type 2, so it is still refused after type
  // 1 has been paid.
  EXPECT_EQ(refusal(play(&service::GameService::drink_claim, kDrinks, 2)), "not_reached");
  EXPECT_EQ(refusal(play(&service::GameService::drink_claim, kDrinks, 4)), "unknown_id");

  // The same seed draws the same drinks on a fresh file.
  service_.reset();
  // The service is let go first so that its connection is closed. SetUp then builds a new file,
  // role and set of runs and starts with the same seed.
  std::filesystem::remove(db_path_);
  SetUp();
  std::vector<int32_t> again;
  for (size_t i = 0; i < drawn.size(); ++i) again.push_back(play(&service::GameService::drink_make, kDrinks, 7).value().drink);
  // The two refused requests made before the first draw are not repeated here, so equal lists also
  // show that a refusal does not shift the draws.
  EXPECT_EQ(again, drawn);
}

TEST_F(SmallGamesService, AnEyesightTokenIsSingleUseOwnAndVoidTenSecondsAfterTheGamesTime) {
  auto game = eyesight_start(1);
  ASSERT_TRUE(game.ok()) << refusal(game);
  const service::EyesightGame g = game.value();
  ASSERT_EQ(g.rounds.size(), 5u);
  EXPECT_EQ(g.token.size(), 32u);
  // The game's 30 seconds plus ten of grace, counted from the start of the game.
  EXPECT_EQ(g.expires_at, kStart + 30 + 10);
  EXPECT_EQ((std::vector<int32_t>{g.left, g.mid, g.right, g.speed, g.time}), (std::vector<int32_t>{0, 1, 0, 8, 30}));
  // A wrong number of guesses is refused without using up the token. Neither this nor the
  // stranger's attempt spends it, as the winning result further down shows.
  EXPECT_EQ(refusal(eyesight_result(g.token, {EyesightPlace::left})), "bad_request");  // one guess of five
  auto [stranger, stranger_id] = other("旁观者");
  (void)stranger_id;
  EXPECT_EQ(refusal(eyesight_result(g.token, g.rounds, stranger)), "bad_token");
  EXPECT_EQ(refusal(eyesight_result(std::string(32, 'a'), g.rounds)), "bad_token");
  // The reply to the start holds the right places of all five rounds, so sending them back
  // unchanged wins.
  auto won = eyesight_result(g.token, g.rounds);
  ASSERT_TRUE(won.ok()) << refusal(won);
  EXPECT_EQ((std::vector<int64_t>{won.value().won, won.value().points, won.value().total}),
            (std::vector<int64_t>{1, 100, 100}));
  EXPECT_EQ(refusal(eyesight_result(g.token, g.rounds)), "bad_token");  // used

  // A wrong guess loses with the level's lost points; a late result is refused.
  auto second = eyesight_start(3).value();
  std::vector<EyesightPlace> wrong = second.rounds;
  // Changes the last guess to a place that must differ: left becomes right, and mid or right
  // becomes left. One wrong round out of five is enough to lose.
  wrong[4] = wrong[4] == EyesightPlace::left ? EyesightPlace::right : EyesightPlace::left;
  auto lost = eyesight_result(second.token, wrong);
  ASSERT_TRUE(lost.ok());
  // A lost game still pays its points: 100 from the first game and 90 from this one make 190.
  EXPECT_EQ((std::vector<int64_t>{lost.value().won, lost.value().points, lost.value().total}),
            (std::vector<int64_t>{0, 90, 190}));
  auto late = eyesight_start(2).value();
  // Counted from the clock as it stands and not from kStart, because every ask() may move the time
  // on while it waits for its answer.
  clock_.set_unix_seconds(clock_.unix_seconds() + 41);
  EXPECT_EQ(refusal(eyesight_result(late.token, late.rounds)), "bad_token");
  // A new game voids the unfinished one.
  auto old_game = eyesight_start(2).value();
  auto new_game = eyesight_start(2).value();
  EXPECT_EQ(refusal(eyesight_result(old_game.token, old_game.rounds)), "bad_token");
  EXPECT_TRUE(eyesight_result(new_game.token, new_game.rounds).ok());
  EXPECT_EQ(refusal(eyesight_start(4)), "unknown_id");
}

TEST_F(SmallGamesService, TheFundIsBoughtAfterItsTopUpAndItsTargetsPayAHolderOnce) {
  EXPECT_EQ(refusal(play(&service::GameService::fund_buy, kFund)), "not_reached");
  topup(role_id_, 980);
  // The top-up is checked before the price: with none the answer was not_reached, and with 980
  // topped up only the gold is lacking.
  EXPECT_EQ(refusal(play(&service::GameService::fund_buy, kFund)), "short_of_goods");
  // Holding the fund is checked before the target: 980 is also below 2500, yet the answer is
  // not_owned. Once the fund is bought the same claim gives not_reached.
  EXPECT_EQ(refusal(fund_claim(2500)), "not_owned");
  give(kGold, 1314);
  auto bought = play(&service::GameService::fund_buy, kFund);
  ASSERT_TRUE(bought.ok()) << refusal(bought);
  EXPECT_EQ(bought.value().spent, (std::vector<ItemCredit>{{kGold, 1314}}));
  EXPECT_EQ(refusal(play(&service::GameService::fund_buy, kFund)), "already_claimed");
  EXPECT_EQ(refusal(fund_claim(2500)), "not_reached");
  // The 980 from before the purchase counts too: 980 + 2020 = 3000. That passes 2500 and meets
  // 3000 exactly, so reaching a target is enough, while 3500 stays out of reach.
  topup(role_id_, 2020);  // 3000 in the run
  auto target = fund_claim(2500);
  ASSERT_TRUE(target.ok()) << refusal(target);
  EXPECT_EQ(target.value().granted, (std::vector<ItemCredit>{{kGold, 99}, {kToken, 99}}));
  EXPECT_EQ(refusal(fund_claim(2500)), "already_claimed");
  EXPECT_TRUE(fund_claim(3000).ok());
  EXPECT_EQ(refusal(fund_claim(3500)), "not_reached");
  // 2600 is below what was topped up, but it is not one of the targets.
  EXPECT_EQ(refusal(fund_claim(2600)), "unknown_id");
  auto state = ask(&service::GameService::fund_state, req(kFund));
  ASSERT_TRUE(state.ok());
  EXPECT_TRUE(state.value().holder);
  EXPECT_EQ(state.value().topped_up, 3000);
  EXPECT_EQ(state.value().targets_claimed, (std::vector<int64_t>{2500, 3000}));

  // A role that topped up as much but holds no fund claims nothing.
  auto [session, role] = other("无契之人");
  // Well above the 2500 target, so the missing fund is the only ground left for refusal.
  topup(role, 5000);
  EXPECT_EQ(refusal(ask(&service::GameService::operate_claim,
                        service::PrizeClaimRequest{session, 1, kFund * 10, "festival_act_couple_progress_award", 2500})),
            "not_owned");
}

TEST_F(SmallGamesService, TheExchangeShopSellsForTokensUpToEachGoodsLimit) {
  give(kToken, 3000);
  // Four would cost 4000 at 1000 each and only 3000 are held, so the answer shows that the limit
  // is checked before the price.
  EXPECT_EQ(refusal(exchange(3, 4)), "at_cap");  // three at most
  auto three = exchange(3, 3);
  ASSERT_TRUE(three.ok()) << refusal(three);
  EXPECT_EQ(three.value().spent, (std::vector<ItemCredit>{{kToken, 3000}}));
  EXPECT_EQ(three.value().granted, (std::vector<ItemCredit>{{91270, 3}}));
  // Tokens are given again so that the next refusal can only come from the limit, which the three
  // bought in one request have used up.
  give(kToken, 6000);
  EXPECT_EQ(refusal(exchange(3)), "at_cap");
  EXPECT_TRUE(exchange(20, 100).ok());  // no practical limit
  EXPECT_EQ(refusal(exchange(1, 4)), "short_of_goods");
  EXPECT_EQ(refusal(exchange(22)), "unknown_id");
  EXPECT_EQ(refusal(exchange(21, 0)), "bad_request");
}

TEST_F(SmallGamesService, RequestsOutsideTheirRunAreRefusedAndRefusalsLeaveTheFileAsItWas) {
  // A run of another game and a run that ended.
  EXPECT_EQ(refusal(ask(&service::GameService::cattle_find, service::SmallGameRequest{session_, 1, kConvert * 10, 1})),
            "not_running");
  // In write-ahead mode a commit reaches the -wal file before the main one, so both are compared;
  // the main file alone could hide a write.
  auto bytes = [&] { return file_bytes(db_path_) + file_bytes(db_path_ + "-wal"); };
  const std::string before = bytes();
  struct Case {
    const char* what;
    std::function<std::string()> refused;
    const char* reason;
  };
  // The refusals are held as lambdas so that each request is sent inside the loop, right before
  // its own comparison of the bytes.
  const std::vector<Case> cases = {
      {"charm short", [&] { return refusal(play(&service::GameService::charm_use, kCharms, 90248)); }, "short_of_goods"},
      {"slot short", [&] { return refusal(play(&service::GameService::collect_put, kCollection, 2)); }, "short_of_goods"},
      {"drink type not reached", [&] { return refusal(play(&service::GameService::drink_claim, kDrinks, 1)); }, "not_reached"},
      {"fund before its top-up", [&] { return refusal(play(&service::GameService::fund_buy, kFund)); }, "not_reached"},
      {"target of a non-holder", [&] { return refusal(fund_claim(2500)); }, "not_owned"},
      {"exchange short", [&] { return refusal(exchange(1)); }, "short_of_goods"},
      {"forged token", [&] { return refusal(eyesight_result("00", {EyesightPlace::mid})); }, "bad_token"},
      {"unknown cattle", [&] { return refusal(play(&service::GameService::cattle_find, kCattle, 0)); }, "unknown_id"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.refused(), c.reason) << c.what;
    EXPECT_EQ(bytes(), before) << c.what;
  }
  // Exactly the second the runs end, and already refused: the end is not part of the run.
  clock_.set_unix_seconds(kStart + 7 * kDay);
  EXPECT_EQ(refusal(play(&service::GameService::cattle_find, kCattle, 1)), "not_running");
}

TEST_F(SmallGamesService, ClaimsHoldAcrossAReopenAndAnOlderFileGetsTheTablesWithItsRowsKept) {
  ASSERT_TRUE(play(&service::GameService::cattle_find, kCattle, 2).ok());
  give(90249, 1);
  give(kGold, 15);
  ASSERT_TRUE(play(&service::GameService::charm_use, kCharms, 90249).ok());
  // Closes the service's connection before the tables are dropped from outside. The inner block
  // does the same for the second connection before boot() opens the file again.
  service_.reset();
  {
    auto db = platform::SqliteDb::open(db_path_, 200);
    ASSERT_TRUE(db.ok());
    // With these tables gone and the version set back, the file looks like one that never took the
    // festival games' step, while its other rows stay.
    for (const char* t : {"small_game_counts", "small_game_eyesight"}) {
      ASSERT_TRUE((*db)->exec(std::string("DROP TABLE ") + t).ok()) << t;
    }
    // The version before the festival games' step, the 28th.
    constexpr int kBeforeFestivalGames = 27;
    ASSERT_TRUE((*db)->exec("PRAGMA user_version = " + std::to_string(kBeforeFestivalGames)).ok());
  }
  boot();
  ASSERT_FALSE(service_->store_error()) << service_->store_error()->format();
  // The cattle claim is kept outside the dropped tables, so the migration must leave it in force.
  EXPECT_EQ(refusal(play(&service::GameService::cattle_find, kCattle, 2)), "already_claimed");
  EXPECT_EQ(items()[90825], 1);
  give(90249, 1);
  give(kGold, 15);
  auto use = play(&service::GameService::charm_use, kCharms, 90249);
  ASSERT_TRUE(use.ok());
  EXPECT_EQ(use.value().count, 1);  // the dropped counts start again; the ledger's claims stay
  auto game = eyesight_start(1);
  EXPECT_TRUE(game.ok()) << refusal(game);
}

}  // namespace
}  // namespace court::localservice::testing
