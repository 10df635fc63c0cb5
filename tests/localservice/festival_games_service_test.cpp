// The festival activity points, cake, card flip and climb on the local service:
// prices and refusals that leave the file as it was, seeded flips that repeat, boards
// and resets per festival day, boosts in force and expired, ladders claimed once,
// rankings paid once across a reopen, a festival day told once, an older file migrating.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "localservice/wardrobe_fixture.h"
#include "modules/festival_games/games_cfg.h"
#include "platform/sqlite_db.h"

namespace court::localservice::testing {
namespace {

namespace fg = modules::festival_games;

constexpr int kGold = 10001;
constexpr int kCoupon = 51175;
constexpr uint64_t kSeed = 5;
constexpr int64_t kDay = 86400;
constexpr int kActive = 3101, kCake = 3102, kCard = 3103, kClimb = 3104;

class FestivalGamesService : public WardrobeFixture {
 protected:
  void SetUp() override {
    start(seeded());
    enter_with_role();
    t0_ = clock_.unix_seconds();
  }
  LocalServiceSettings seeded() const {
    LocalServiceSettings s = settings();
    s.random_seed = kSeed;
    return s;
  }
  void reopen() {
    service_.reset();
    start(seeded());
  }
  // Runs of every activity from an hour ago for `days` days.
  void runs(int64_t days = 10) {
    for (auto [type, sub] : {std::pair{fg::kActiveLadderType, kActive}, std::pair{fg::kCakeType, kCake},
                             std::pair{fg::kCardFlipType, kCard}, std::pair{fg::kClimbType, kClimb}}) {
      ASSERT_TRUE(service_->operator_start_run(type, sub, t0_ - 3600, t0_ + days * kDay).ok());
    }
  }
  // Moves the service's clock on by `seconds` (its minute tick runs once at the end).
  void later(int64_t seconds) {
    clock_.advance_ms(seconds * 1000);
    run_for(61000);
  }
  std::unique_ptr<platform::SqliteDb> file() {
    auto db = platform::SqliteDb::open(db_path_, 200);
    EXPECT_TRUE(db.ok());
    return db.ok() ? std::move(*db) : nullptr;
  }
  std::string bytes() { return file_bytes(db_path_) + file_bytes(db_path_ + "-wal"); }
  template <class T>
  static std::string refusal(const service::Answer<T>& a) {
    return a.ok() ? "ok" : std::string(service::reason_name(a.reason()));
  }
  service::FestivalGamesRequest req(int sub) const { return {session_, 1, sub}; }
  service::Answer<service::CardChange> flip(bool coupon = false) {
    return ask(&service::GameService::card_flip, service::CardFlipRequest{session_, 1, kCard, coupon});
  }
  service::Answer<service::CardChange> reset() { return ask(&service::GameService::card_reset, req(kCard)); }
  service::Answer<service::CardState> card() { return ask(&service::GameService::card_state, req(kCard)); }
  service::Answer<service::CakeChange> hand_in(int order) {
    return ask(&service::GameService::cake_hand_in, service::CakeHandInRequest{session_, 1, kCake, order});
  }
  service::Answer<service::ClimbChange> climb(int item) {
    return ask(&service::GameService::climb_use, service::ClimbUseRequest{session_, 1, kClimb, item});
  }
  service::Answer<service::PrizeChange> claim(int sub, const std::string& table, int row) {
    return ask(&service::GameService::operate_claim, service::PrizeClaimRequest{session_, 1, sub, table, row});
  }
  // Every daily task the shipped table offers at level 40, done once: 140 points.
  void full_day() {
    for (int uid : {10001, 10002, 10003, 10004, 10005, 10006, 10007, 10008}) {
      ASSERT_TRUE(service_->operator_count_task(role_id_, uid).ok()) << uid;
    }
  }

  int64_t t0_ = 0;
};

TEST_F(FestivalGamesService, ABoardsSixFlipsWinEachPrizeOnceAtTheTablesPricesThenNoMore) {
  runs();
  give(kGold, 900);
  auto first = card();
  ASSERT_TRUE(first.ok()) << refusal(first);
  EXPECT_EQ(first.value().day, 1);
  EXPECT_EQ(first.value().board, 1);
  EXPECT_EQ(first.value().show, 20076);
  EXPECT_EQ(first.value().flip_gold, 20);
  EXPECT_EQ(first.value().flip_coupon, 1);
  std::set<int32_t> slots;
  int64_t paid = 0;
  for (int64_t price : {20, 40, 80, 140, 220, 400}) {
    auto f = flip();
    ASSERT_TRUE(f.ok()) << refusal(f);
    EXPECT_EQ(f.value().spent, (std::vector<service::ItemCredit>{{kGold, price}}));
    ASSERT_TRUE(f.value().won);
    slots.insert(f.value().won->slot);
    EXPECT_EQ(f.value().granted, (std::vector<service::ItemCredit>{{f.value().won->item_id, f.value().won->count}}));
    paid += price;
  }
  EXPECT_EQ(slots, (std::set<int32_t>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(paid, 900);
  EXPECT_EQ(items()[kGold], 0);
  auto full = card();
  ASSERT_TRUE(full.ok());
  EXPECT_EQ(full.value().opened.size(), 6u);
  EXPECT_FALSE(full.value().flip_gold);
  EXPECT_FALSE(full.value().flip_coupon);
  give(kGold, 1000);
  EXPECT_EQ(refusal(flip()), "at_cap");
  EXPECT_EQ(items()[kGold], 1000);
}

TEST_F(FestivalGamesService, AFlipInCouponsAndResetsFromBoardToBoardUpToTheFiftieth) {
  runs();
  give(kCoupon, 1);
  auto f = flip(true);
  ASSERT_TRUE(f.ok()) << refusal(f);
  EXPECT_EQ(f.value().spent, (std::vector<service::ItemCredit>{{kCoupon, 1}}));
  EXPECT_EQ(f.value().state.flip_coupon, 2);
  EXPECT_EQ(f.value().state.flip_gold, 40);
  // Resets: 10, 20, 30, 40, then 50 each; boards 2..10, then 1 again.
  give(kGold, 10 + 20 + 30 + 40 + 46 * 50);
  for (int n = 1; n <= 50; ++n) {
    auto r = reset();
    ASSERT_TRUE(r.ok()) << n << " " << refusal(r);
    EXPECT_EQ(r.value().spent, (std::vector<service::ItemCredit>{{kGold, std::min(10 * n, 50)}})) << n;
    EXPECT_EQ(r.value().state.board, n % 10 + 1) << n;
    EXPECT_TRUE(r.value().state.opened.empty()) << n;
    EXPECT_EQ(r.value().state.resets, n);
  }
  EXPECT_EQ(items()[kGold], 0);
  give(kGold, 50);
  EXPECT_EQ(refusal(reset()), "at_cap");
  EXPECT_FALSE(card().value().reset_gold);
  // A new festival day starts over on its own first board.
  later(kDay);
  auto day2 = card();
  ASSERT_TRUE(day2.ok());
  EXPECT_EQ(day2.value().day, 2);
  EXPECT_EQ(day2.value().board, 11);
  EXPECT_EQ(day2.value().resets, 0);
  EXPECT_EQ(day2.value().reset_gold, 10);
  // After the seventh day the run holds no board.
  later(6 * kDay);
  auto day8 = card();
  ASSERT_TRUE(day8.ok());
  EXPECT_EQ(day8.value().day, 0);
  EXPECT_EQ(refusal(flip()), "not_running");
  EXPECT_EQ(refusal(reset()), "not_running");
}

TEST_F(FestivalGamesService, SeededFlipsRepeat) {
  runs();
  give(kGold, 900);
  service_.reset();
  const std::filesystem::path copy = dir_ / "before.sqlite";
  std::filesystem::copy_file(db_path_, copy);
  ASSERT_FALSE(std::filesystem::exists(db_path_ + "-wal"));  // all of it in the copy
  auto six = [&] {
    std::vector<int32_t> slots;
    for (int i = 0; i < 6; ++i) {
      auto f = flip();
      EXPECT_TRUE(f.ok()) << refusal(f);
      if (f.ok() && f.value().won) slots.push_back(f.value().won->slot);
    }
    return slots;
  };
  start(seeded());
  const auto once = six();
  service_.reset();
  std::filesystem::remove(db_path_ + "-wal");
  std::filesystem::remove(db_path_ + "-shm");
  std::filesystem::copy_file(copy, db_path_, std::filesystem::copy_options::overwrite_existing);
  start(seeded());
  EXPECT_EQ(six(), once);
}

TEST_F(FestivalGamesService, RefusalsLeaveTheFileAsItWas) {
  runs();
  give(kGold, 20);
  give(90708, 1);
  ASSERT_TRUE(climb(90708).ok());  // 10000 metres: the 40000 milestone not reached
  ASSERT_TRUE(flip().ok());        // the gold spent: the next flip costs 40, a reset 10
  const std::string before = bytes();
  struct Case {
    const char* what;
    std::function<std::string()> refused;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"flip short of gold", [&] { return refusal(flip()); }, "short_of_goods"},
      {"flip short of coupons", [&] { return refusal(flip(true)); }, "short_of_goods"},
      {"reset short of gold", [&] { return refusal(reset()); }, "short_of_goods"},
      {"cake short of ingredients", [&] { return refusal(hand_in(10001)); }, "short_of_goods"},
      {"no such cake order", [&] { return refusal(hand_in(10025)); }, "unknown_id"},
      {"no such climbing item", [&] { return refusal(climb(90722)); }, "unknown_id"},
      {"climb without the item", [&] { return refusal(climb(90716)); }, "short_of_goods"},
      {"milestone not reached", [&] { return refusal(claim(kClimb, "festival_act_climb_reward", 40000)); }, "not_reached"},
      {"no such milestone", [&] { return refusal(claim(kClimb, "festival_act_climb_reward", 45000)); }, "unknown_id"},
      {"points not reached", [&] { return refusal(claim(kActive, "festival_act_active_reward", 100)); }, "not_reached"},
      {"a ladder in a run of another kind",
       [&] { return refusal(claim(kCake, "festival_act_active_reward", 100)); }, "not_running"},
      {"cake state in a climb run", [&] { return refusal(ask(&service::GameService::cake_state, req(kClimb))); },
       "not_running"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.refused(), c.reason) << c.what;
    EXPECT_EQ(bytes(), before) << c.what;
  }
}

TEST_F(FestivalGamesService, TheActivityPointsSumTheRunsDaysAndEachRowPaysOnce) {
  runs();
  ASSERT_TRUE(service_->operator_set_level(role_id_, 40).ok());
  full_day();
  auto one = ask(&service::GameService::active_state, req(kActive));
  ASSERT_TRUE(one.ok()) << refusal(one);
  EXPECT_EQ(one.value().points, 140);
  ASSERT_TRUE(claim(kActive, "festival_act_active_reward", 100).ok());
  EXPECT_EQ(refusal(claim(kActive, "festival_act_active_reward", 100)), "already_claimed");
  EXPECT_EQ(refusal(claim(kActive, "festival_act_active_reward", 250)), "not_reached");
  later(kDay);
  full_day();
  auto two = ask(&service::GameService::active_state, req(kActive));
  ASSERT_TRUE(two.ok());
  EXPECT_EQ(two.value().points, 280);
  EXPECT_EQ(two.value().claimed, (std::vector<int64_t>{100}));
  auto got = claim(kActive, "festival_act_active_reward", 250);
  ASSERT_TRUE(got.ok()) << refusal(got);
  EXPECT_EQ(got.value().granted, (std::vector<service::ItemCredit>{{90599, 2}}));
  restart();
  EXPECT_EQ(refusal(claim(kActive, "festival_act_active_reward", 250)), "already_claimed");
  EXPECT_EQ(items()[90599], 3);
}

TEST_F(FestivalGamesService, ABoostInForceRaisesAClimbAndExpires) {
  runs();
  give(90717, 1);
  give(90716, 3);
  auto boost = climb(90717);
  ASSERT_TRUE(boost.ok()) << refusal(boost);
  EXPECT_EQ(boost.value().metres, 0);
  EXPECT_EQ(boost.value().state.boosts, (std::vector<service::ClimbBoost>{{90717, 25, t0_ + 7200}}));
  struct Case {
    int64_t wait;
    int64_t metres;
  };
  int64_t height = 0;
  for (const Case& c : {Case{0, 187500}, Case{7000, 187500}, Case{200, 150000}}) {
    clock_.advance_ms(c.wait * 1000);
    auto up = climb(90716);
    ASSERT_TRUE(up.ok()) << refusal(up);
    EXPECT_EQ(up.value().metres, c.metres) << c.wait;
    height += c.metres;
    EXPECT_EQ(up.value().state.height, height);
  }
  EXPECT_TRUE(ask(&service::GameService::climb_state, req(kClimb)).value().boosts.empty());
  // 525000 metres reach the coloured 240000 milestone and the rows below it.
  auto got = claim(kClimb, "festival_act_climb_reward", 240000);
  ASSERT_TRUE(got.ok()) << refusal(got);
  EXPECT_EQ(got.value().granted, (std::vector<service::ItemCredit>{{90101, 1}, {13001, 10}}));
  EXPECT_EQ(refusal(claim(kClimb, "festival_act_climb_reward", 560000)), "unknown_id");
}

TEST_F(FestivalGamesService, CakeOrdersCountTheirLabelsGramsAndRankingsArePaidOnceAcrossAReopen) {
  runs(1);
  // A second role climbs higher than ours: both stand in the band of places 11-20.
  const std::string ours = session_;
  const int64_t our_id = role_id_;
  enter_with_role("李清照");
  const std::string theirs = session_;
  const int64_t their_id = role_id_;
  give(90708, 2);
  ASSERT_TRUE(climb(90708).ok());
  ASSERT_TRUE(climb(90708).ok());
  session_ = ours;
  role_id_ = our_id;
  give(90708, 1);
  ASSERT_TRUE(climb(90708).ok());
  give(90917, 3);
  give(90918, 1);
  auto cake = hand_in(10003);
  ASSERT_TRUE(cake.ok()) << refusal(cake);
  EXPECT_EQ(cake.value().spent, (std::vector<service::ItemCredit>{{90917, 3}, {90918, 1}}));
  EXPECT_EQ(cake.value().granted, (std::vector<service::ItemCredit>{{51170, 1}}));
  EXPECT_EQ(cake.value().state.grams, 30);  // the label's 30, though 10004 weighs 35
  EXPECT_EQ(cake.value().state.standing.place, 0);  // under every place's minimum
  auto standing = ask(&service::GameService::climb_state, req(kClimb));
  ASSERT_TRUE(standing.ok());
  EXPECT_EQ(standing.value().standing, (service::FestivalStanding{12, 10000}));
  std::vector<service::RankingPaid> paid;
  service_->subscribe_notices([&](const service::Notice& n) {
    const auto* p = std::get_if<service::RankingPaid>(&n.body);
    if (p && n.role_id == our_id) paid.push_back(*p);
  });
  clock_.advance_ms(2 * kDay * 1000);
  EXPECT_EQ(refusal(ask(&service::GameService::climb_state, req(kClimb))), "ok");  // settles every ended run
  run_for(100);
  ASSERT_EQ(paid.size(), 1u);
  EXPECT_EQ(paid[0].ranking, "climb");
  EXPECT_EQ(paid[0].rank, 12);
  EXPECT_EQ(items()[80131], 1);
  EXPECT_EQ(refusal(climb(90708)), "not_running");
  reopen();
  session_ = theirs;
  role_id_ = their_id;
  EXPECT_EQ(refusal(ask(&service::GameService::climb_state, req(kClimb))), "ok");
  EXPECT_EQ(items()[80131], 1);  // paid once, at the first request after the end
  role_id_ = our_id;
  EXPECT_EQ(items()[80131], 1);
}

TEST_F(FestivalGamesService, AFestivalDayIsToldOnceWhenItBegins) {
  std::vector<service::FestivalDayBegun> told;
  service_->subscribe_notices([&](const service::Notice& n) {
    if (const auto* d = std::get_if<service::FestivalDayBegun>(&n.body)) told.push_back(*d);
  });
  // Service days start at 16:00 UTC (the zone is UTC+8); t0 is 00:00 UTC.
  ASSERT_TRUE(service_->operator_start_run(fg::kCardFlipType, kCard, t0_ + 120, t0_ + 3 * kDay).ok());
  run_for(185000);
  using D = std::vector<service::FestivalDayBegun>;
  EXPECT_EQ(told, (D{{fg::kCardFlipType, kCard, 1}}));
  later(16 * 3600);
  EXPECT_EQ(told, (D{{fg::kCardFlipType, kCard, 1}, {fg::kCardFlipType, kCard, 2}}));
  auto state = ask(&service::GameService::festival_state, service::FestivalStateRequest{session_, 1});
  ASSERT_TRUE(state.ok());
  EXPECT_EQ(state.value().open, (std::vector<service::FestivalRun>{{fg::kCardFlipType, kCard, t0_ + 120, t0_ + 3 * kDay, 2}}));
}

TEST_F(FestivalGamesService, AFileOfThePreviousSchemaGainsTheTablesAndKeepsItsRoles) {
  service_.reset();
  {
    auto db = file();
    ASSERT_TRUE(db);
    for (const char* t : {"festival_active_points", "festival_cards", "festival_climb_boosts"}) {
      ASSERT_TRUE(db->exec(std::string("DROP TABLE ") + t).ok()) << t;
    }
    // The festival games' step is the twenty-eighth: the file as the build before it left it.
    constexpr int kBeforeFestivalGames = 27;
    ASSERT_TRUE(db->exec("PRAGMA user_version = " + std::to_string(kBeforeFestivalGames)).ok());
  }
  start(seeded());
  runs();
  give(kGold, 20);
  auto f = flip();
  ASSERT_TRUE(f.ok()) << refusal(f);
  ASSERT_TRUE(service_->operator_set_level(role_id_, 40).ok());
  full_day();
  EXPECT_EQ(ask(&service::GameService::active_state, req(kActive)).value().points, 140);
}

}  // namespace
}  // namespace court::localservice::testing
