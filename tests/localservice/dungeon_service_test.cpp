// The stage dungeons over the local service: entries that pay, clears that wait for an
// attempt or the next day, chests, dressing by the one grading function, seeded drops,
// refusals that write nothing, and the fashion rankings paid once a day.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "localservice/service_fixture.h"

namespace court::localservice::testing {
namespace {

using service::DungeonKind;
using service::Reason;

// Sunday 2026-12-27 08:00 in the service's zone (UTC+8): every dream chapter is open.
constexpr int64_t kSunday = 1798329600;
// The base time is 08:00, so midnight of the service day lies 16 hours after it.
constexpr int64_t kHour = 3600;

// Boots a service on a fixed Sunday morning with a fixed seed, creates roles on demand and wraps
// the dungeon requests. Ranking payments arrive as notices and are gathered in paid_.
class DungeonService : public ServiceFixture {
 protected:
  void SetUp() override {
    clock_.set_unix_seconds(kSunday);
    boot();
  }
  // The default seed matters to the drop test, which starts a second service with the same value
  // by hand.
  void boot(uint64_t seed = 7) {
    LocalServiceSettings s = settings();
    s.random_seed = seed;
    start(s);
    // The subscription belongs to the running service: a test that restarts it and still wants
    // payments must subscribe again.
    notice_handle_ = service_->subscribe_notices([this](const service::Notice& n) {
      if (const auto* p = std::get_if<service::RankingPaid>(&n.body)) paid_.push_back({n.role_id, *p});
    });
  }
  void at(int64_t unix) {
    clock_.set_unix_seconds(unix);
    run_for(10);
  }

  struct Player {
    std::string session;
    int64_t role_id = 0;
  };
  // Uses non-fatal checks because GoogleTest's fatal ones need a function that returns void. Each
  // call signs in a new account, so roles do not share a session.
  Player player(const std::string& name, int level = 1, int sex = 0) {
    auto a = quick("");
    EXPECT_TRUE(a.ok());
    Player p{a.value().session, 0};
    EXPECT_TRUE(ask(&service::GameService::enter_zone, service::EnterZoneRequest{p.session, 1}).ok());
    auto made = ask(&service::GameService::create_role, service::CreateRoleRequest{p.session, 1, 1, sex, name});
    EXPECT_TRUE(made.ok()) << name;
    p.role_id = made.value().id;
    // Level 1 leaves the role as it was created, with no operator change.
    if (level > 1) {
      EXPECT_TRUE(service_->operator_set_level(p.role_id, level).ok());
    }
    run_for(10);
    return p;
  }
  // A missing item counts as 0, and so does a failed read, which is recorded as a failure.
  int64_t item(int64_t role, int id) {
    auto items = service_->role_items(role);
    EXPECT_TRUE(items.ok());
    return items.ok() && items->count(id) ? items->at(id) : 0;
  }
  service::Answer<service::DungeonState> state(const Player& p, DungeonKind k) {
    return ask(&service::GameService::dungeon_state, service::DungeonRequest{p.session, 1, k});
  }
  // The heroes may be left out: a new role clears the first normal stages without sending one.
  service::Answer<service::DungeonFightResult> fight(const Player& p, DungeonKind k, int32_t stage,
                                                     std::vector<int32_t> heroes = {}) {
    return ask(&service::GameService::dungeon_fight, service::DungeonFightRequest{p.session, 1, k, stage, heroes});
  }
  // Fashion stages are played through this request; a fight on one is refused as a bad request.
  service::Answer<service::DungeonDressResult> dress(const Player& p, int32_t stage, std::vector<int32_t> items) {
    return ask(&service::GameService::dungeon_dress, service::DungeonDressRequest{p.session, 1, stage, items});
  }
  // The key is text holding two numbers, such as {1,10001}; the chapter and the chest must belong
  // together to be found.
  service::Answer<service::DungeonChestReply> chest(const Player& p, DungeonKind k, const std::string& key) {
    return ask(&service::GameService::dungeon_chest, service::DungeonChestRequest{p.session, 1, k, key});
  }
  service::Answer<service::DungeonBought> buy(const Player& p, DungeonKind k, int32_t stage) {
    return ask(&service::GameService::dungeon_buy, service::DungeonBuyRequest{p.session, 1, k, stage});
  }
  // best false asks for the ranking of the current day, true for the one that lasts across days.
  service::Answer<service::DungeonRanking> rank(const Player& p, bool best) {
    return ask(&service::GameService::dungeon_rank, service::DungeonRankRequest{p.session, 1, best});
  }

  // The items the role wears (its starting outfit).
  std::vector<int32_t> worn(const Player& p) {
    auto w = ask(&service::GameService::wardrobe, service::WardrobeRequest{p.session, 1});
    std::vector<int32_t> items;
    // A failed request yields an empty outfit and no failure of its own; the caller's dress check
    // has to catch it.
    if (!w.ok()) return items;
    const service::WardrobeState state = w.value();
    for (const auto& [part, id] : state.worn) items.push_back(id);
    return items;
  }

  int notice_handle_ = 0;
  // Role and payment in the order the notices came.
  std::vector<std::pair<int64_t, service::RankingPaid>> paid_;
};

// A role with two strong heroes (enough for the biography's first stages).
constexpr int32_t kHeroA = 20001;
constexpr int32_t kHeroB = 20002;

TEST_F(DungeonService, ANewRoleThreeStarsTheFirstStageAndStagesOpenInOrder) {
  Player p = player("玩家甲");
  auto s = state(p, DungeonKind::normal);
  ASSERT_TRUE(s.ok());
  EXPECT_EQ(s.value().entry_currency, 100);
  EXPECT_TRUE(s.value().stages.empty());
  EXPECT_EQ(fight(p, DungeonKind::normal, 10003).reason(), Reason::not_open);  // 10002 holds no star
  auto f = fight(p, DungeonKind::normal, 10001);
  ASSERT_TRUE(f.ok()) << service::reason_name(f.reason());
  EXPECT_EQ(f.value().stars, 3);
  // Item 10002 is the entry currency; that stage 10002 has the same number is a coincidence of two
  // separate id ranges.
  EXPECT_EQ(f.value().paid, (std::vector<service::ItemCredit>{{10002, 5}}));
  EXPECT_EQ(f.value().role_exp, 10);
  EXPECT_EQ(f.value().gained, (std::vector<service::ItemCredit>{{10000, 20}}));
  EXPECT_EQ(f.value().after, (service::DungeonStageState{10001, 3, 1, 99}));
  EXPECT_TRUE(fight(p, DungeonKind::normal, 10002).ok());
  EXPECT_TRUE(fight(p, DungeonKind::normal, 10003).ok());
  // Three entries at 5 each: 100 - 15 = 85.
  EXPECT_EQ(item(p.role_id, 10002), 85);
  // The first dungeon request gave the 100 once.
  restart();
  // Still 85 after the restart, so the record that the starting currency was given is stored and
  // not kept in memory.
  EXPECT_EQ(state(p, DungeonKind::normal).value().entry_currency, 85);
}

TEST_F(DungeonService, ALossPaysItsEntryAndKeepsTheClear) {
  Player p = player("玩家乙", 100);
  ASSERT_TRUE(service_->operator_set_stage_stars(p.role_id, 14, 150).ok());  // opens chapter 15
  // A lost fight is a valid reply, not a refusal. The role has level 100 but sends no heroes, so
  // it can enter this stage and not win it.
  auto f = fight(p, DungeonKind::normal, 24001);
  ASSERT_TRUE(f.ok()) << service::reason_name(f.reason());
  EXPECT_FALSE(f.value().won);
  EXPECT_EQ(f.value().stars, 0);
  EXPECT_EQ(f.value().paid, (std::vector<service::ItemCredit>{{10002, 5}}));
  EXPECT_TRUE(f.value().gained.empty());
  EXPECT_EQ(f.value().role_exp, 0);
  // The entry currency is gone, but the day's clear is not used up, so the role may try again.
  EXPECT_EQ(f.value().after.spent, 0);
  EXPECT_EQ(f.value().after.stars, 0);
  EXPECT_EQ(item(p.role_id, 10002), 95);
  EXPECT_EQ(item(p.role_id, 10000), 0);
  // Still closed behind it.
  EXPECT_EQ(fight(p, DungeonKind::normal, 24002).reason(), Reason::not_open);
}

TEST_F(DungeonService, ASecondBiographyClearWaitsForAnAttemptOrTheNextDay) {
  Player p = player("玩家丙", 40);
  // The two heroes are raised so that the first biography stage is surely won; the test is about
  // attempts, not strength.
  ASSERT_TRUE(service_->operator_set_hero(p.role_id, kHeroA, 5, 3, 6).ok());
  ASSERT_TRUE(service_->operator_set_hero(p.role_id, kHeroB, 5, 3, 6).ok());
  EXPECT_EQ(buy(p, DungeonKind::memoirist, 10001).reason(), Reason::bad_request);  // nothing spent yet
  auto first = fight(p, DungeonKind::memoirist, 10001, {kHeroA, kHeroB});
  ASSERT_TRUE(first.ok()) << service::reason_name(first.reason());
  // Fatal, because the checks that follow need a spent clear, and a loss spends none.
  ASSERT_TRUE(first.value().won);
  // partner_exp 640 over the two heroes sent.
  EXPECT_EQ(first.value().hero_exp, (std::vector<service::DungeonHeroExp>{{kHeroA, 320}, {kHeroB, 320}}));
  EXPECT_EQ(fight(p, DungeonKind::memoirist, 10001, {kHeroA}).reason(), Reason::at_cap);
  // The clear is spent, so buying is allowed now, and the lack of gold becomes the reason.
  EXPECT_EQ(buy(p, DungeonKind::memoirist, 10001).reason(), Reason::short_of_goods);
  ASSERT_TRUE(service_->operator_give_item(p.role_id, 10001, 100).ok());
  auto bought = buy(p, DungeonKind::memoirist, 10001);
  ASSERT_TRUE(bought.ok());
  EXPECT_EQ(bought.value().paid, (std::vector<service::ItemCredit>{{10001, 20}}));
  EXPECT_EQ(bought.value().attempts_bought, 1);
  EXPECT_EQ(bought.value().attempts_allowed, 1);  // VIP 0
  EXPECT_TRUE(fight(p, DungeonKind::memoirist, 10001, {kHeroA, kHeroB}).ok());
  // The role still has 80 gold, so the refusal comes from the one attempt VIP 0 may buy.
  EXPECT_EQ(buy(p, DungeonKind::memoirist, 10001).reason(), Reason::at_cap);
  EXPECT_EQ(buy(p, DungeonKind::normal, 10001).reason(), Reason::bad_request);  // sells none
  EXPECT_EQ(item(p.role_id, 10001), 80);
  // The service day's start gives the spent clear back.
  at(kSunday + 16 * kHour + 60);
  auto again = fight(p, DungeonKind::memoirist, 10001, {kHeroA, kHeroB});
  ASSERT_TRUE(again.ok()) << service::reason_name(again.reason());
  // 1 and not 3: the two clears of the day before no longer count.
  EXPECT_EQ(again.value().after.spent, 1);
  EXPECT_EQ(state(p, DungeonKind::memoirist).value().attempts_bought, 0);
}

TEST_F(DungeonService, AChestOpensAtItsStarsAndIsClaimedOnce) {
  Player p = player("玩家丁");
  // One star short of the nine the first chest asks for.
  ASSERT_TRUE(service_->operator_set_stage_stars(p.role_id, 1, 8).ok());
  EXPECT_EQ(chest(p, DungeonKind::normal, "{1,10001}").reason(), Reason::not_reached);
  ASSERT_TRUE(service_->operator_set_stage_stars(p.role_id, 1, 9).ok());
  auto got = chest(p, DungeonKind::normal, "{1,10001}");
  ASSERT_TRUE(got.ok()) << service::reason_name(got.reason());
  EXPECT_EQ(got.value().rewards, (std::vector<service::ItemCredit>{{51023, 1}}));
  EXPECT_EQ(item(p.role_id, 51023), 1);
  struct Case {
    const char* key;
    Reason reason;
  };
  // In order: a chest already taken, one that needs more than nine stars, a chest number that does
  // not exist, a real chest number under the wrong chapter, and text that is no key at all.
  for (const Case& c : {Case{"{1,10001}", Reason::already_claimed}, Case{"{1,10002}", Reason::not_reached},
                        Case{"{1,10009}", Reason::unknown_id}, Case{"{2,10001}", Reason::unknown_id},
                        Case{"chest", Reason::bad_request}}) {
    EXPECT_EQ(chest(p, DungeonKind::normal, c.key).reason(), c.reason) << c.key;
  }
  // The repeated claim was refused without paying a second time.
  EXPECT_EQ(item(p.role_id, 51023), 1);
  auto s = state(p, DungeonKind::normal);
  ASSERT_TRUE(s.ok());
  EXPECT_EQ(s.value().chests, (std::vector<std::string>{"{1,10001}"}));
  // Threes in place order: 3, 3, 3, then none.
  ASSERT_GE(s.value().stages.size(), 4u);
  EXPECT_EQ(s.value().stages[2].stars, 3);
  EXPECT_EQ(s.value().stages[3].stars, 0);
}

TEST_F(DungeonService, ARefusalLeavesTheFileAsItWas) {
  Player p = player("玩家戊");
  Player high = player("玩家己", 40);
  // The first dungeon request writes the starting currency. Making it here keeps that write out of
  // the byte comparison below.
  ASSERT_TRUE(state(p, DungeonKind::normal).ok());  // the starting currency given
  ASSERT_TRUE(state(high, DungeonKind::normal).ok());
  // The low role owns the first hero and not the second, so sending the first twice fails for the
  // repetition and sending the second fails for ownership.
  ASSERT_TRUE(service_->operator_set_hero(p.role_id, kHeroA).ok());
  run_for(10);
  const std::vector<int32_t> outfit = worn(high);
  struct Case {
    const char* what;
    // The calls are stored and run later in the loop, so the file can be read right before each
    // one. They capture the test's locals by reference and must not outlive it.
    std::function<Reason()> send;
    Reason reason;
  };
  const std::vector<Case> cases = {
      {"level", [&] { return fight(p, DungeonKind::memoirist, 10001).reason(); }, Reason::level_too_low},
      {"order", [&] { return fight(p, DungeonKind::normal, 10002).reason(); }, Reason::not_open},
      {"stage", [&] { return fight(p, DungeonKind::normal, 10099).reason(); }, Reason::unknown_id},
      {"twice", [&] { return fight(p, DungeonKind::normal, 10001, {kHeroA, kHeroA}).reason(); }, Reason::bad_request},
      {"hero", [&] { return fight(p, DungeonKind::normal, 10001, {kHeroB}).reason(); }, Reason::not_owned},
      {"dressed", [&] { return fight(p, DungeonKind::fashion, 10001).reason(); }, Reason::bad_request},
      {"dream", [&] { return fight(p, DungeonKind::dream, 10001).reason(); }, Reason::feature_locked},
      {"pets", [&] { return ask(&service::GameService::dungeon_refresh, service::DungeonRefreshRequest{p.session, 1})
                         .reason(); },
       Reason::feature_locked},
      {"wearable", [&] { return dress(high, 10001, {99999}).reason(); }, Reason::not_owned},
      {"fashion order", [&] { return dress(high, 10002, outfit).reason(); }, Reason::not_open},
  };
  for (const Case& c : cases) {
    // SQLite in WAL mode puts new pages into the -wal file until a checkpoint, so the main file
    // alone could look unchanged after a write.
    const std::string before = file_bytes(db_path_) + file_bytes(db_path_ + "-wal");
    EXPECT_EQ(c.send(), c.reason) << c.what;
    // Compares bytes, not rows, so even a write that stored the same values again would fail.
    EXPECT_EQ(file_bytes(db_path_) + file_bytes(db_path_ + "-wal"), before) << c.what;
  }
}

TEST_F(DungeonService, PetRefreshesAreFreeTenTimesThenPricedAndRestoreEverySpentPetClear) {
  Player p = player("养宠人", 70);
  ASSERT_TRUE(service_->operator_set_hero(p.role_id, kHeroA, 6, 30, 8).ok());
  ASSERT_TRUE(service_->operator_set_hero(p.role_id, kHeroB, 6, 30, 8).ok());
  ASSERT_TRUE(service_->operator_give_item(p.role_id, 51111, 20).ok());
  // Exactly 400 + 800 + 1600, so the fourteenth refresh finds no gold left.
  ASSERT_TRUE(service_->operator_give_item(p.role_id, 10001, 2800).ok());
  auto f = fight(p, DungeonKind::pet, 10001, {kHeroA, kHeroB});
  ASSERT_TRUE(f.ok()) << service::reason_name(f.reason());
  // Fatal, because without a spent clear the first refresh would have nothing to restore.
  ASSERT_EQ(f.value().after.spent, 1);
  EXPECT_EQ(f.value().paid, (std::vector<service::ItemCredit>{{51111, 1}}));
  auto refresh = [&] { return ask(&service::GameService::dungeon_refresh, service::DungeonRefreshRequest{p.session, 1}); };
  auto first = refresh();
  ASSERT_TRUE(first.ok());
  EXPECT_TRUE(first.value().paid.empty());
  EXPECT_EQ(first.value().restored, 1);
  EXPECT_EQ(state(p, DungeonKind::pet).value().stages.front().spent, 0);
  // Nothing is spent any more, yet these refreshes succeed and use up the free ones.
  for (int i = 2; i <= 10; ++i) ASSERT_TRUE(refresh().ok()) << i;
  // The eleventh, twelfth and thirteenth: 400, 800, 1600 gold; then short of it.
  for (int64_t price : {400, 800, 1600}) {
    auto r = refresh();
    ASSERT_TRUE(r.ok()) << price;
    EXPECT_EQ(r.value().paid, (std::vector<service::ItemCredit>{{10001, price}}));
  }
  EXPECT_EQ(refresh().reason(), Reason::short_of_goods);
  // Ten free and three paid; the refused one is not counted.
  EXPECT_EQ(state(p, DungeonKind::pet).value().refreshes, 13);
}

TEST_F(DungeonService, SeededDropsRepeat) {
  // Makes a new role, opens the third stage with six stars on the two before it, clears it five
  // times and lists what dropped.
  auto drops = [this](const std::string& name) {
    Player p = player(name, 1);
    EXPECT_TRUE(service_->operator_set_stage_stars(p.role_id, 1, 6).ok());  // 10003 open
    std::vector<int> got;
    for (int i = 0; i < 5; ++i) {
      auto f = fight(p, DungeonKind::normal, 10003);
      EXPECT_TRUE(f.ok()) << service::reason_name(f.reason());
      // The conditional yields a temporary vector, which the range-for keeps alive for the whole
      // loop; a failed fight contributes an empty one.
      for (const auto& g : f.ok() ? f.value().gained : std::vector<service::ItemCredit>{}) {
        // Item 10000 is left out, so the list holds the drops alone.
        if (g.item_id != 10000) got.push_back(g.item_id);
      }
    }
    return got;
  };
  const std::vector<int> first = drops("玩家庚");
  EXPECT_EQ(first.size(), 5u);  // one group a clear
  // Closes the first service before another one takes its place in the fixture.
  service_.reset();
  LocalServiceSettings s = settings();
  // A new database gives the second run the same blank start; in the old file the first role and
  // its clears would still be there.
  s.database_path = (dir_ / "again.sqlite").string();
  s.random_seed = 7;
  start(s);
  // The role's name differs and the drops do not, so the sequence follows from the seed and the
  // requests.
  EXPECT_EQ(drops("玩家辛"), first);
}

TEST_F(DungeonService, ADaysEndSettlesTheRankingsOnceAcrossAReopen) {
  // 23:59 of the service day (UTC+8), as a run started with --at 23:59 would.
  at(kSunday + 15 * kHour + 59 * 60);
  Player a = player("玩家壬", 40);
  Player b = player("玩家癸", 40);
  ASSERT_TRUE(rank(a, false).ok());  // the first request starts the count
  auto da = dress(a, 10001, worn(a));
  ASSERT_TRUE(da.ok()) << service::reason_name(da.reason());
  ASSERT_GT(da.value().score, 0);
  // Earlier with the same score: a is first; b's later tie is second.
  ASSERT_TRUE(dress(b, 10001, worn(b)).ok());
  auto day = rank(b, false);
  ASSERT_TRUE(day.ok());
  ASSERT_EQ(day.value().entries.size(), 2u);
  EXPECT_EQ(day.value().entries[0].role_id, a.role_id);
  // The request came from b, so the own place is b's.
  EXPECT_EQ(day.value().own_place, 2);
  // Still 23:59, and nothing may be paid before the day is over.
  EXPECT_TRUE(paid_.empty());
  at(kSunday + 16 * kHour + 60);  // 00:01 the next day
  ASSERT_TRUE(rank(a, true).ok());
  run_for(10);
  // Keyed by role and ranking, so a payment can be looked up whatever order the notices came in.
  std::map<std::pair<int64_t, std::string>, service::RankingPaid> got;
  for (const auto& [role, n] : paid_) got[{role, n.ranking}] = n;
  // Indexing a map needs it non-const, hence the reference; a missing payment gives an empty one,
  // which then fails the comparison.
  auto paid_to = [](auto& all, int64_t role, const char* ranking) { return all[{role, ranking}]; };
  // Two roles in two rankings.
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(paid_to(got, a.role_id, "dungeon_day").items, (std::vector<service::ItemCredit>{{10000, 200000}}));
  EXPECT_EQ(paid_to(got, a.role_id, "dungeon_day").points, 100);  // charisma
  // Second place gets 85 percent of the first in both rankings: 170000 of 200000 here, 850 of 1000
  // below.
  EXPECT_EQ(paid_to(got, b.role_id, "dungeon_day").items, (std::vector<service::ItemCredit>{{10000, 170000}}));
  EXPECT_EQ(paid_to(got, a.role_id, "dungeon_best").items, (std::vector<service::ItemCredit>{{10001, 1000}}));
  EXPECT_EQ(paid_to(got, b.role_id, "dungeon_best").items, (std::vector<service::ItemCredit>{{10001, 850}}));
  EXPECT_EQ(state(a, DungeonKind::fashion).value().charisma, 100);
  // Taken after the payment, to compare with once the service has been reopened.
  const int64_t gold = item(a.role_id, 10001);
  // A reopen and more requests the same day pay nothing again.
  restart();
  // Drops the payments already checked, so whatever arrives from here on would be a second one.
  paid_.clear();
  notice_handle_ = service_->subscribe_notices([this](const service::Notice& n) {
    if (const auto* p = std::get_if<service::RankingPaid>(&n.body)) paid_.push_back({n.role_id, *p});
  });
  // Both roles and both rankings are asked for, because a repeated settlement could be set off by
  // either request.
  ASSERT_TRUE(rank(a, false).ok());
  ASSERT_TRUE(rank(b, true).ok());
  run_for(10);
  EXPECT_TRUE(paid_.empty());
  EXPECT_EQ(item(a.role_id, 10001), gold);
  // The new day's ranking starts empty; the best keeps both.
  EXPECT_TRUE(rank(a, false).value().entries.empty());
  // The best ranking still places a first, although the daily one has been emptied.
  EXPECT_EQ(rank(a, true).value().own_place, 1);
}

TEST_F(DungeonService, AFileOfThePreviousSchemaGetsTheDungeonTablesAndKeepsItsRows) {
  Player p = player("旧日玩家", 12);
  // An odd amount that serves as a mark: it must still be there after the upgrade.
  ASSERT_TRUE(service_->operator_give_item(p.role_id, 10001, 33).ok());
  // The service has to let go of the file before the test opens it and drops its tables.
  service_.reset();
  {
    // The inner scope closes this connection before boot() opens the same file again.
    auto db = SqliteDb::open(db_path_, 200);
    ASSERT_TRUE(db.ok());
    // Removes the eight dungeon tables, so the upgrade has to create them instead of finding them
    // in place.
    for (const char* t : {"dungeon_roles", "dungeon_stages", "dungeon_chests", "dungeon_days", "dungeon_counters",
                          "dungeon_scores", "dungeon_totals", "dungeon_meta"}) {
      ASSERT_TRUE((*db)->exec(std::string("DROP TABLE ") + t).ok()) << t;
    }
    // The version before the dungeon step, the 25th (the steps after it run again).
    constexpr int kBeforeDungeon = 24;
    // SQLite keeps user_version in the file for the application's use. At 24, the next open runs
    // the upgrade steps from the 25th on.
    ASSERT_TRUE((*db)->exec("PRAGMA user_version = " + std::to_string(kBeforeDungeon)).ok());
  }
  boot();
  // A failed upgrade is reported here with its text, before the requests below would fail for a
  // less clear reason.
  ASSERT_FALSE(service_->store_error()) << service_->store_error()->format();
  EXPECT_EQ(item(p.role_id, 10001), 33);
  auto s = state(p, DungeonKind::normal);
  ASSERT_TRUE(s.ok()) << service::reason_name(s.reason());
  EXPECT_EQ(s.value().entry_currency, 100);  // an older role is given it on its first request
  // A fight writes to the recreated tables, so they must be usable and not merely present.
  EXPECT_TRUE(fight(p, DungeonKind::normal, 10001).ok());
}

}  // namespace
}  // namespace court::localservice::testing
