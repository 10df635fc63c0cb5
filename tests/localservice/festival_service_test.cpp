// The festival fashion dungeon, the fashion shops and fashion making on the local
// service: plays graded over owned wearables with their refusals, goals paid once,
// the rankings paid once across a reopen, card prices, the pick-a-piece limit, the
// making ladder through operate_claim, refusals that leave the file's bytes, and a
// file of the previous schema gaining the section's tables.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "localservice/wardrobe_fixture.h"
#include "platform/sqlite_db.h"

namespace court::localservice::testing {
namespace {

using service::ItemCredit;

constexpr int kGold = 10001;
constexpr int kCardToken = 90204;
constexpr int kChoseToken = 90600;
constexpr int64_t kDay = 86400;
// 2026-12-21 01:00 UTC, 09:00 in the service's zone (UTC+8).
constexpr int64_t kStart = 1797814800;
constexpr int kDungeon = 124, kDiscount = 125, kChose = 126, kMaking = 127;

class FestivalService : public WardrobeFixture {
 protected:
  void SetUp() override {
    clock_.set_unix_seconds(kStart);
    start();
    listen();
    enter_with_role();
    level(role_id_, 32);
  }
  void listen() {
    service_->subscribe_notices([this](const service::Notice& n) {
      if (const auto* p = std::get_if<service::RankingPaid>(&n.body)) paid_.push_back({n.role_id, *p});
    });
  }
  void level(int64_t role, int lev) { ASSERT_TRUE(service_->operator_set_level(role, lev).ok()); }
  void run(int type, int sub_id, int64_t from = kStart - 10, int64_t to = kStart + 7 * kDay) {
    ASSERT_TRUE(service_->operator_start_run(type, sub_id, from, to).ok());
  }
  template <class T>
  static std::string refusal(const service::Answer<T>& a) {
    return a.ok() ? "ok" : std::string(service::reason_name(a.reason()));
  }
  // A second player of its own account in zone 1, at level 32: its session and role.
  std::pair<std::string, int64_t> other(const std::string& name, int sex = 0) {
    auto a = quick("");
    EXPECT_TRUE(a.ok());
    const std::string s = a.value().session;
    EXPECT_TRUE(ask(&service::GameService::enter_zone, service::EnterZoneRequest{s, 1}).ok());
    auto made = ask(&service::GameService::create_role, service::CreateRoleRequest{s, 1, 1, sex, name});
    EXPECT_TRUE(made.ok());
    const int64_t id = made.ok() ? made.value().id : 0;
    level(id, 32);
    return {s, id};
  }
  // The items the session's role wears (its starting outfit).
  std::vector<int32_t> worn(const std::string& session) {
    auto w = ask(&service::GameService::wardrobe, service::WardrobeRequest{session, 1});
    std::vector<int32_t> items;
    if (w.ok()) {
      for (const auto& [part, id] : w.value().worn) items.push_back(id);
    }
    return items;
  }
  service::Answer<service::FestivalPlayResult> play(int sub, int stage, std::vector<int32_t> outfit,
                                                    const std::string& session = "") {
    return ask(&service::GameService::festival_dungeon_play,
               service::FestivalPlayRequest{session.empty() ? session_ : session, 1, sub, stage, outfit});
  }
  service::Answer<service::FestivalDungeonState> dungeon(int sub, const std::string& session = "") {
    return ask(&service::GameService::festival_dungeon_state,
               service::FestivalRunRequest{session.empty() ? session_ : session, 1, sub});
  }
  service::Answer<service::FestivalClaimed> goal(int sub, int id) {
    return ask(&service::GameService::festival_dungeon_claim, service::FestivalClaimRequest{session_, 1, sub, id});
  }
  std::unique_ptr<platform::SqliteDb> file() {
    auto db = platform::SqliteDb::open(db_path_, 200);
    EXPECT_TRUE(db.ok());
    return db.ok() ? std::move(*db) : nullptr;
  }
  // A role's stages of a run as the file would hold them after plays: best stars and
  // score per stage (a fixture for goals and rankings, which plays would reach slowly).
  void hold_stages(int64_t role, int sub, const std::vector<std::tuple<int, int, int64_t>>& stages, int64_t at) {
    service_.reset();
    {
      auto db = file();
      ASSERT_TRUE(db);
      for (const auto& [stage, stars, score] : stages) {
        ASSERT_TRUE(db->exec("INSERT OR REPLACE INTO festival_stages (role_id, sub_id, stage, stars, score, plays,"
                             " score_at) VALUES (?, ?, ?, ?, ?, 1, ?)",
                             {role, int64_t{sub}, int64_t{stage}, int64_t{stars}, score, at})
                        .ok());
      }
    }
    start();
    listen();
  }
  service::Answer<service::ShopChange> discount(int sub, int group, int index, int card) {
    return ask(&service::GameService::discount_buy, service::ShopPieceRequest{session_, 1, sub, group, index, card});
  }
  service::Answer<service::ShopChange> card(int sub, int id) {
    return ask(&service::GameService::discount_card_buy, service::ShopIdRequest{session_, 1, sub, id});
  }
  service::Answer<service::ShopChange> chose(int sub, int id) {
    return ask(&service::GameService::chose_buy, service::ShopIdRequest{session_, 1, sub, id});
  }
  service::Answer<service::ShopChange> sale(int sub, int group, int index) {
    return ask(&service::GameService::sale_buy, service::ShopPieceRequest{session_, 1, sub, group, index, 0});
  }
  service::Answer<service::MakingChange> make(int sub, int slot, int tier, const std::string& session = "") {
    return ask(&service::GameService::making_make,
               service::MakingTierRequest{session.empty() ? session_ : session, 1, sub, slot, tier});
  }
  service::Answer<service::MakingChange> declare(int sub, std::vector<int32_t> tags, std::vector<int32_t> occasions,
                                                 const std::string& session = "") {
    return ask(&service::GameService::making_declare,
               service::MakingDeclareRequest{session.empty() ? session_ : session, 1, sub, tags, occasions});
  }
  service::Answer<service::PrizeChange> ladder(int sub, int row) {
    return ask(&service::GameService::operate_claim,
               service::PrizeClaimRequest{session_, 1, sub, "festival_act_fashion_feast_reward", row});
  }
  // Materials for every tier-1 piece of the five slots, to the role.
  void materials(int64_t role) {
    for (auto [id, n] : {std::pair{90136, 200}, std::pair{90137, 200}, std::pair{90138, 200}}) {
      ASSERT_TRUE(service_->operator_give_item(role, id, n).ok());
    }
  }

  std::vector<std::pair<int64_t, service::RankingPaid>> paid_;
};

TEST_F(FestivalService, APlayNeedsTheLevelTheRunOwnedItemsAndTheStageBeforeIt) {
  run(kDungeon, 10002);
  const auto outfit = worn(session_);
  ASSERT_FALSE(outfit.empty());
  const auto low = other("柳如烟");
  level(low.second, 31);
  struct Case {
    const char* what;
    std::function<std::string()> ask;
    const char* want;
  };
  const Case cases[] = {
      {"a stage of no run", [&] { return refusal(play(10002, 99999, outfit)); }, "unknown_id"},
      {"a stage of another run", [&] { return refusal(play(10002, 10001, outfit)); }, "not_running"},
      {"a run not running", [&] { return refusal(play(10001, 10001, outfit)); }, "not_running"},
      {"below the level", [&] { return refusal(play(10002, 11001, worn(low.first), low.first)); }, "level_too_low"},
      {"an item not owned", [&] { return refusal(play(10002, 11001, {10501})); }, "not_owned"},
      {"the second stage first", [&] { return refusal(play(10002, 11002, outfit)); }, "not_open"},
      {"no item at all", [&] { return refusal(play(10002, 11001, {})); }, "bad_request"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.ask(), c.want) << c.what;
  auto s = dungeon(10002);
  ASSERT_TRUE(s.ok());
  ASSERT_EQ(s.value().stages.size(), 7u);  // 11001-11007, run 10002 by its column
  EXPECT_EQ(s.value().stages.front(), (service::FestivalStageLine{11001, 0, 0, 0, true}));
  EXPECT_FALSE(s.value().stages[1].open);
  EXPECT_EQ(s.value().goals.size(), 4u);
}

TEST_F(FestivalService, APlayIsGradedByTheServiceKeepsTheBestAndPaysNothing) {
  run(kDungeon, 10002);
  const auto outfit = worn(session_);
  const auto before = items();
  auto p = play(10002, 11001, outfit);
  ASSERT_TRUE(p.ok()) << refusal(p);
  EXPECT_EQ(p.value().subject, 70101);
  EXPECT_GT(p.value().score, 0);
  EXPECT_EQ(items(), before);  // a play pays nothing
  const auto& first = p.value().state.stages.front();
  EXPECT_EQ(first.plays, 1);
  EXPECT_EQ(first.stars, p.value().stars);
  EXPECT_EQ(first.score, p.value().stars > 0 ? p.value().score : 0);
  EXPECT_EQ(p.value().state.stages[1].open, p.value().stars > 0);
  // The same outfit again grades the same and keeps the best.
  auto again = play(10002, 11001, outfit);
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(again.value().score, p.value().score);
  EXPECT_EQ(again.value().state.stages.front().plays, 2);
  EXPECT_EQ(again.value().state.stages.front().stars, first.stars);
}

TEST_F(FestivalService, AGoalPaysOnceAndOnlyOnceReached) {
  run(kDungeon, 10002);
  hold_stages(role_id_, 10002, {{11001, 3, 100}, {11002, 3, 100}, {11003, 3, 100}, {11004, 2, 100}}, kStart);
  EXPECT_EQ(refusal(goal(10002, 10011)), "not_reached");  // the pass goal needs 11007
  EXPECT_EQ(refusal(goal(10002, 10013)), "not_reached");  // 14 stars: 11 held
  EXPECT_EQ(refusal(goal(10002, 10001)), "not_running");  // run 10001's
  EXPECT_EQ(refusal(goal(10002, 99)), "unknown_id");
  auto g = goal(10002, 10012);  // 10 stars
  ASSERT_TRUE(g.ok()) << refusal(g);
  EXPECT_EQ(g.value().granted, (std::vector<ItemCredit>{{80095, 2}, {80030, 2}, {11201, 1}}));
  EXPECT_EQ(items()[80095], 2);
  EXPECT_EQ(refusal(goal(10002, 10012)), "already_claimed");
  EXPECT_EQ(items()[80095], 2);
  auto s = dungeon(10002);
  ASSERT_TRUE(s.ok());
  EXPECT_EQ(s.value().stars, 11);
  EXPECT_EQ(s.value().score, 400);
  EXPECT_EQ(s.value().goals[1], (service::FestivalGoalLine{10012, true, true}));
  EXPECT_EQ(s.value().goals[0], (service::FestivalGoalLine{10011, false, false}));
}

TEST_F(FestivalService, TheDungeonRankingIsPaidOnceAfterTheRunAcrossAReopen) {
  run(kDungeon, 10002, kStart - 10, kStart + kDay);
  auto [second, second_id] = other("柳如烟");
  auto [third, third_id] = other("苏婉清");
  // The first role and the second tie on 300; the second reached it first.
  hold_stages(role_id_, 10002, {{11001, 3, 200}, {11002, 1, 100}}, kStart + 50);
  hold_stages(second_id, 10002, {{11001, 3, 300}}, kStart + 20);
  hold_stages(third_id, 10002, {{11001, 1, 50}}, kStart + 10);
  auto s = dungeon(10002);
  ASSERT_TRUE(s.ok());
  EXPECT_EQ(s.value().place, 2);
  clock_.set_unix_seconds(kStart + kDay);
  restart();
  listen();
  // Any role's first request after the end pays it, whatever it asks.
  EXPECT_EQ(refusal(dungeon(10002, third)), "not_running");
  run_for(10);  // the notices
  ASSERT_EQ(paid_.size(), 3u);
  std::map<int64_t, service::RankingPaid> by_role;
  for (const auto& [role, p] : paid_) by_role[role] = p;
  EXPECT_EQ(by_role[second_id].rank, 1);
  EXPECT_EQ(by_role[second_id].ranking, "festival_dungeon");
  EXPECT_EQ(by_role[second_id].items, (std::vector<ItemCredit>{{19804, 1}, {80030, 3}, {11201, 5}}));
  EXPECT_EQ(by_role[role_id_].rank, 2);
  EXPECT_EQ(by_role[third_id].rank, 3);
  EXPECT_EQ(items()[19803], 2);
  restart();
  listen();
  paid_.clear();
  EXPECT_EQ(refusal(dungeon(10002)), "not_running");
  run_for(10);  // the notices
  EXPECT_TRUE(paid_.empty());
  EXPECT_EQ(items()[19803], 2);
}

TEST_F(FestivalService, ACardSetsThePriceOfOnePieceAndIsSpent) {
  run(kDiscount, 5001);
  give(kGold, 3600);
  EXPECT_EQ(refusal(card(5001, 10001)), "short_of_goods");
  EXPECT_EQ(refusal(card(5001, 99)), "unknown_id");
  give(kCardToken, 2);
  auto c = card(5001, 10001);
  ASSERT_TRUE(c.ok()) << refusal(c);
  EXPECT_EQ(c.value().spent, (std::vector<ItemCredit>{{kCardToken, 1}}));
  EXPECT_EQ(c.value().state.cards, (std::vector<service::HeldCard>{{10001, 1}}));
  EXPECT_EQ(refusal(discount(5001, 10001, 4, 10008)), "not_owned");  // no such card held
  // The 3600 piece of set 70002 (the role is female) with card 10001: 3240.
  auto d = discount(5001, 10001, 4, 10001);
  ASSERT_TRUE(d.ok()) << refusal(d);
  EXPECT_EQ(d.value().spent, (std::vector<ItemCredit>{{kGold, 3240}}));
  ASSERT_FALSE(d.value().granted.empty());
  EXPECT_EQ(d.value().granted.front(), (ItemCredit{10504, 1}));
  EXPECT_TRUE(d.value().state.cards.empty());
  EXPECT_TRUE(owns(10504));
  EXPECT_EQ(refusal(discount(5001, 10001, 4, 0)), "already_owned");
  // Card 10008 makes a piece free.
  ASSERT_TRUE(card(5001, 10008).ok());
  auto free = discount(5001, 10002, 4, 10008);
  ASSERT_TRUE(free.ok()) << refusal(free);
  EXPECT_TRUE(free.value().spent.empty());
  EXPECT_EQ(items()[kGold], 360);
  EXPECT_EQ(refusal(discount(5001, 10001, 1, 0)), "short_of_goods");  // 1500 shown
  EXPECT_EQ(refusal(discount(5001, 10001, 9, 0)), "unknown_id");
  EXPECT_EQ(refusal(chose(5001, 100001)), "not_running");  // the other shop's run type
}

TEST_F(FestivalService, PickAPieceGivesTheSexsPieceOnceAndThePlainItemUpTo720Times) {
  run(kChose, 5002);
  give(kChoseToken, 450 + 30 * 721);
  auto piece = chose(5002, 100001);
  ASSERT_TRUE(piece.ok()) << refusal(piece);
  EXPECT_EQ(piece.value().granted.front(), (ItemCredit{11201, 1}));  // the female piece
  EXPECT_EQ(refusal(chose(5002, 100001)), "at_cap");
  for (int i = 0; i < 720; ++i) ASSERT_TRUE(chose(5002, 100031).ok()) << i;
  EXPECT_EQ(items()[60059], 720);
  EXPECT_EQ(refusal(chose(5002, 100031)), "at_cap");  // the 721st
  EXPECT_EQ(items()[60059], 720);
  EXPECT_EQ(items()[kChoseToken], 30);
  // A male role gets the male piece.
  auto [him, him_id] = other("沈子墨", 1);
  ASSERT_TRUE(service_->operator_give_item(him_id, kChoseToken, 450).ok());
  auto his = ask(&service::GameService::chose_buy, service::ShopIdRequest{him, 1, 5002, 100001});
  ASSERT_TRUE(his.ok()) << refusal(his);
  EXPECT_EQ(his.value().granted.front(), (ItemCredit{11211, 1}));
}

TEST_F(FestivalService, TheSaleSellsTheSetsPieceAtItsSalePriceOnce) {
  run(kChose, 5002);
  give(kGold, 3240);
  auto s = sale(5002, 10001, 4);
  ASSERT_TRUE(s.ok()) << refusal(s);
  EXPECT_EQ(s.value().spent, (std::vector<ItemCredit>{{kGold, 3240}}));
  EXPECT_EQ(s.value().granted.front(), (ItemCredit{10504, 1}));
  EXPECT_EQ(refusal(sale(5002, 10001, 4)), "already_owned");
  EXPECT_EQ(refusal(sale(5002, 10001, 1)), "short_of_goods");
}

TEST_F(FestivalService, ARefusalLeavesTheFileAsItWas) {
  run(kDiscount, 5001);
  run(kMaking, 5003);
  run(kDungeon, 10002);
  give(kGold, 100);
  ASSERT_TRUE(dungeon(10002).ok());  // anything a first request writes, written
  const std::string before = file_bytes(db_path_);
  EXPECT_EQ(refusal(discount(5001, 10001, 4, 0)), "short_of_goods");
  EXPECT_EQ(refusal(make(5003, 1, 1)), "short_of_goods");
  EXPECT_EQ(refusal(play(10002, 11001, {10501})), "not_owned");
  EXPECT_EQ(refusal(ladder(5003, 100)), "not_reached");
  EXPECT_EQ(file_bytes(db_path_), before);
}

TEST_F(FestivalService, MakingSpendsMaterialsGivesTheGarmentAndCountsPoints) {
  run(kMaking, 5003);
  EXPECT_EQ(refusal(make(5003, 1, 1)), "short_of_goods");
  materials(role_id_);
  EXPECT_EQ(refusal(make(5003, 1, 2)), "not_reached");  // tier 2 needs tier 1
  EXPECT_EQ(refusal(make(5003, 6, 1)), "unknown_id");
  auto m = make(5003, 1, 1);
  ASSERT_TRUE(m.ok()) << refusal(m);
  EXPECT_EQ(m.value().spent, (std::vector<ItemCredit>{{90138, 2}, {90137, 5}}));
  EXPECT_EQ(m.value().granted.front(), (ItemCredit{11804, 1}));  // the female garment
  EXPECT_EQ(m.value().story, 2);
  EXPECT_EQ(m.value().state.points, 80);
  EXPECT_EQ(refusal(make(5003, 1, 1)), "already_owned");
  auto second = make(5003, 1, 2);
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(second.value().story, 0);  // not the slot's first make
  EXPECT_EQ(second.value().state.slots[0], (service::MakingSlotLine{1, {1, 2}, 2}));
  auto shown = ask(&service::GameService::making_choose, service::MakingTierRequest{session_, 1, 5003, 1, 1});
  ASSERT_TRUE(shown.ok());
  EXPECT_EQ(shown.value().state.slots[0].shown, 1);
  EXPECT_EQ(refusal(ask(&service::GameService::making_choose, service::MakingTierRequest{session_, 1, 5003, 1, 3})),
            "not_owned");
  // The shipped date-time lies years before the run: the run's end closes it.
  auto st = ask(&service::GameService::making_state, service::FestivalRunRequest{session_, 1, 5003});
  ASSERT_TRUE(st.ok());
  EXPECT_EQ(st.value().closes_at, kStart + 7 * kDay);
}

TEST_F(FestivalService, ADeclarationNeedsAWholeDesignAndTheLadderPaysByPoints) {
  run(kMaking, 5003);
  materials(role_id_);
  ASSERT_TRUE(make(5003, 1, 1).ok());
  EXPECT_EQ(refusal(declare(5003, {2, 5, 10, 12}, {1, 9})), "not_reached");
  for (int slot = 2; slot <= 5; ++slot) ASSERT_TRUE(make(5003, slot, 1).ok()) << slot;
  struct Case {
    std::vector<int32_t> tags, occasions;
  };
  for (const Case& c : {Case{{2, 5, 10}, {1, 9}}, Case{{2, 5, 10, 12}, {1, 1}}, Case{{3, 7, 11, 12}, {19, 2}},
                        Case{{2, 5, 10, 99}, {1, 9}}}) {
    EXPECT_EQ(refusal(declare(5003, c.tags, c.occasions)), "bad_request") << ::testing::PrintToString(c.tags);
  }
  auto d = declare(5003, {3, 7, 11, 12}, {19, 7});
  ASSERT_TRUE(d.ok()) << refusal(d);
  EXPECT_EQ(d.value().story, 7);
  EXPECT_TRUE(d.value().state.declared);
  EXPECT_EQ(d.value().state.place, 1);
  EXPECT_EQ(refusal(declare(5003, {2, 5, 10, 12}, {1, 9})), "already_claimed");
  // Tier 1 of every slot: 80 + 26 + 26 + 36 + 30 = 198 points.
  EXPECT_EQ(d.value().state.points, 198);
  auto l = ladder(5003, 100);
  ASSERT_TRUE(l.ok()) << refusal(l);
  EXPECT_FALSE(l.value().granted.empty());
  EXPECT_EQ(refusal(ladder(5003, 100)), "already_claimed");
  EXPECT_EQ(refusal(ladder(5003, 200)), "not_reached");
  EXPECT_EQ(refusal(ladder(5003, 150)), "unknown_id");
}

TEST_F(FestivalService, MakingClosesAtTheFixedDateTimeWithinItsRunAndPaysItsRankingOnce) {
  // 2018-11-26 20:59:59 in the service's zone is 12:59:59 UTC.
  constexpr int64_t kClose = 1543237199;
  clock_.set_unix_seconds(kClose - kDay);
  run(kMaking, 5004, kClose - 2 * kDay, kClose + 3 * kDay);
  materials(role_id_);
  for (int slot = 1; slot <= 5; ++slot) ASSERT_TRUE(make(5004, slot, 1).ok()) << slot;
  ASSERT_TRUE(declare(5004, {2, 5, 10, 12}, {1, 9}).ok());
  auto st = ask(&service::GameService::making_state, service::FestivalRunRequest{session_, 1, 5004});
  ASSERT_TRUE(st.ok());
  EXPECT_EQ(st.value().closes_at, kClose);
  clock_.set_unix_seconds(kClose);
  EXPECT_EQ(refusal(make(5004, 1, 2)), "not_open");
  run_for(10);  // the notices
  ASSERT_EQ(paid_.size(), 1u);
  EXPECT_EQ(paid_[0].second.ranking, "fashion_making");
  EXPECT_EQ(paid_[0].second.rank, 1);
  EXPECT_EQ(paid_[0].second.day, "2018-11-26");
  EXPECT_EQ(paid_[0].second.items,
            (std::vector<ItemCredit>{{90140, 1}, {19805, 1}, {51144, 5}, {90143, 1}}));
  restart();
  listen();
  paid_.clear();
  EXPECT_EQ(refusal(make(5004, 1, 2)), "not_open");
  run_for(10);  // the notices
  EXPECT_TRUE(paid_.empty());
  EXPECT_EQ(items()[90140], 1);
}

TEST_F(FestivalService, AFileOfThePreviousSchemaGainsTheSectionsTablesAndKeepsItsRoles) {
  service_.reset();
  {
    auto db = file();
    ASSERT_TRUE(db);
    for (const char* t : {"festival_stages", "discount_cards", "making_tiers", "making_chosen", "making_designs"}) {
      ASSERT_TRUE(db->exec(std::string("DROP TABLE ") + t).ok()) << t;
    }
    // The festivals' step is the twenty-seventh: the file as the build before it left it.
    constexpr int kBeforeFestival = 26;
    ASSERT_TRUE(db->exec("PRAGMA user_version = " + std::to_string(kBeforeFestival)).ok());
  }
  start();
  run(kDungeon, 10002);
  auto s = dungeon(10002);
  ASSERT_TRUE(s.ok()) << refusal(s);
  EXPECT_EQ(s.value().stages.size(), 7u);
}

}  // namespace
}  // namespace court::localservice::testing
