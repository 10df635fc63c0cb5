// The arenas and the board climb over the local service: players and operator-made
// rivals on one file, on a stepped clock through challenges, purchases, days that end
// and pay, and climbs that fall back.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "localservice/service_fixture.h"

namespace court::localservice::testing {
namespace {

using service::ArenaLadder;
using service::Reason;

// Sunday 2026-12-27 08:00 in the service's zone (UTC+8).
constexpr int64_t kMorning = 1798329600;
constexpr int64_t kHour = 3600;
constexpr int64_t kDay = 24 * kHour;
constexpr int kGold = 10001;
constexpr int kTierCoin = 10027;
constexpr int kBoardCoin = 10031;

class ArenaService : public ServiceFixture {
 protected:
  void SetUp() override {
    clock_.set_unix_seconds(kMorning);
    boot();
    notice_handle_ = service_->subscribe_notices([this](const service::Notice& n) {
      if (const auto* p = std::get_if<service::RankingPaid>(&n.body)) paid_.push_back({n.role_id, *p});
    });
  }
  void boot(uint64_t seed = 7) {
    LocalServiceSettings s = settings();
    s.random_seed = seed;
    start(s);
  }
  void at(int64_t unix) {
    clock_.set_unix_seconds(unix);
    run_for(10);
  }

  struct Player {
    std::string session;
    int64_t role_id = 0;
  };
  // A player of zone 1 at a level every arena is open to, with combat power `power`.
  Player player(const std::string& name, int64_t power, int level = 90) {
    auto a = quick("");
    EXPECT_TRUE(a.ok());
    Player p{a.value().session, 0};
    EXPECT_TRUE(ask(&service::GameService::enter_zone, service::EnterZoneRequest{p.session, 1}).ok());
    auto made = ask(&service::GameService::create_role, service::CreateRoleRequest{p.session, 1, 1, 1, name});
    EXPECT_TRUE(made.ok()) << name;
    p.role_id = made.value().id;
    EXPECT_TRUE(service_->operator_set_level(p.role_id, level).ok());
    EXPECT_TRUE(service_->operator_set_attributes(p.role_id, {{13, power}}).ok());
    run_for(10);
    return p;
  }
  int64_t rival(const std::string& name, int64_t power) {
    auto r = service_->operator_add_rival(1, name, power);
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().format());
    return r.ok() ? *r : 0;
  }
  int64_t item(int64_t role, int id) {
    auto items = service_->role_items(role);
    EXPECT_TRUE(items.ok());
    return items.ok() && items->count(id) ? items->at(id) : 0;
  }

  service::Answer<service::ArenaState> state(const Player& p, ArenaLadder l = ArenaLadder::zone) {
    return ask(&service::GameService::arena_state, service::ArenaRequest{p.session, 1, l});
  }
  service::Answer<service::ArenaOpponents> opponents(const Player& p, ArenaLadder l = ArenaLadder::zone) {
    return ask(&service::GameService::arena_opponents, service::ArenaRequest{p.session, 1, l});
  }
  service::Answer<service::ArenaResult> challenge(const Player& p, int64_t foe, ArenaLadder l = ArenaLadder::zone) {
    return ask(&service::GameService::arena_challenge, service::ArenaChallengeRequest{p.session, 1, l, foe});
  }
  service::Answer<service::ArenaBought> buy(const Player& p, ArenaLadder l = ArenaLadder::zone) {
    return ask(&service::GameService::arena_buy, service::ArenaRequest{p.session, 1, l});
  }
  service::Answer<service::TierState> tier(const Player& p) {
    return ask(&service::GameService::tier_state, service::TierRequest{p.session, 1});
  }
  service::Answer<service::TierResult> tier_fight(const Player& p) {
    return ask(&service::GameService::tier_challenge, service::TierRequest{p.session, 1});
  }
  service::Answer<service::BoardState> board(const Player& p) {
    return ask(&service::GameService::board_state, service::BoardRequest{p.session, 1});
  }
  service::Answer<service::BoardFightResult> fight(const Player& p) {
    return ask(&service::GameService::board_fight, service::BoardRequest{p.session, 1});
  }
  service::Answer<service::BoardBuffTaken> take(const Player& p, int32_t buff) {
    return ask(&service::GameService::board_take_buff, service::BoardTakeBuffRequest{p.session, 1, buff});
  }

  struct Paid {
    int64_t role_id;
    service::RankingPaid notice;
  };
  int notice_handle_ = 0;
  std::vector<Paid> paid_;
};

std::vector<int> hps(const service::BoardState& s) {
  std::vector<int> out;
  for (const auto& h : s.heroes) out.push_back(h.hp);
  return out;
}

// ---- Zone and cross-server ladders ---------------------------------------------------

TEST_F(ArenaService, AWinSwapsALossDoesNotAndOnlyTheFiveJustAboveMayBeChallenged) {
  // Seven rivals above: ranks 1-7 in the order made, the strongest on top.
  std::vector<int64_t> rivals;
  for (int i = 0; i < 7; ++i) rivals.push_back(rival("对手" + std::to_string(i + 1), 7000 - 1000 * i));
  const Player me = player("挑战者", 2500);
  auto s = state(me);
  ASSERT_TRUE(s.ok());
  EXPECT_EQ(s.value().rank, 8);
  EXPECT_EQ(s.value().entrants, 8);
  EXPECT_EQ(s.value().free_left, 5);

  auto foes = opponents(me);
  ASSERT_TRUE(foes.ok());
  std::vector<int64_t> listed;
  for (const auto& e : foes.value().opponents) listed.push_back(e.role_id);
  EXPECT_EQ(listed, (std::vector<int64_t>{rivals[2], rivals[3], rivals[4], rivals[5], rivals[6]}));
  EXPECT_EQ(foes.value().opponents.back().power, 1000);

  // Rank 1 is outside the window: refused, nothing spent, the file as it was.
  const std::string before = file_bytes(db_path_);
  auto far = challenge(me, rivals[0]);
  ASSERT_FALSE(far.ok());
  EXPECT_EQ(far.reason(), Reason::not_offered);
  EXPECT_EQ(file_bytes(db_path_), before);

  // Another player joins below and beats me: we swap, so rank 3 of my list is stale.
  const Player other = player("后来者", 9000);
  auto beat = challenge(other, me.role_id);
  ASSERT_TRUE(beat.ok());
  EXPECT_TRUE(beat.value().won);
  EXPECT_EQ(beat.value().state.rank, 8);
  EXPECT_EQ(challenge(me, rivals[2]).reason(), Reason::not_offered);

  // 2500 against 3000 (rank 5) loses: no one moves.
  auto lost = challenge(me, rivals[4]);
  ASSERT_TRUE(lost.ok());
  EXPECT_FALSE(lost.value().won);
  EXPECT_EQ(lost.value().stars, 0);
  EXPECT_EQ(lost.value().state.rank, 9);
  EXPECT_EQ(lost.value().state.free_left, 4);

  // 2500 against 2000 (rank 6) wins with 2 stars (5P >= 6S): the two swap.
  auto won = challenge(me, rivals[5]);
  ASSERT_TRUE(won.ok());
  EXPECT_TRUE(won.value().won);
  EXPECT_EQ(won.value().stars, 2);
  EXPECT_EQ(won.value().rank_before, 9);
  EXPECT_EQ(won.value().state.rank, 6);
  EXPECT_EQ(won.value().state.free_left, 3);
  auto ranking = ask(&service::GameService::arena_ranking, service::ArenaRankingRequest{me.session, 1, ArenaLadder::zone, 10});
  ASSERT_TRUE(ranking.ok());
  std::vector<std::string> names;
  for (const auto& e : ranking.value().entries) names.push_back(e.name);
  EXPECT_EQ(names, (std::vector<std::string>{"对手1", "对手2", "对手3", "对手4", "对手5", "挑战者", "对手7",
                                             "后来者", "对手6"}));

  // The cross ladder keeps places and counts of its own: rivals, then the players in
  // the order they first came.
  auto cross = state(me, ArenaLadder::cross);
  ASSERT_TRUE(cross.ok());
  EXPECT_EQ(cross.value().free_left, 5);
  EXPECT_EQ(cross.value().rank, 8);
}

TEST_F(ArenaService, EachArenaWaitsForItsFeatureAndALockedRequestWritesNothing) {
  struct Case {
    int level;
    bool zone, tier, board;
  };
  const Case cases[] = {{32, false, false, false}, {33, true, false, false}, {64, true, true, false},
                        {90, true, true, true}};
  int n = 0;
  for (const Case& c : cases) {
    const Player p = player("等级" + std::to_string(++n), 10, c.level);
    const std::string before = file_bytes(db_path_);
    EXPECT_EQ(state(p).ok(), c.zone) << c.level;
    EXPECT_EQ(state(p, ArenaLadder::cross).ok(), c.zone) << c.level;
    EXPECT_EQ(tier(p).ok(), c.tier) << c.level;
    EXPECT_EQ(board(p).ok(), c.board) << c.level;
    if (!c.zone) {
      EXPECT_EQ(state(p).reason(), Reason::feature_locked);
      EXPECT_EQ(file_bytes(db_path_), before) << c.level;
    }
    if (!c.board) {
      EXPECT_EQ(fight(p).reason(), Reason::feature_locked) << c.level;
    }
  }
}

TEST_F(ArenaService, FiveFreeChallengesADayThenBoughtOnesThenAtCap) {
  const int64_t strong = rival("铁壁", 100000);
  const Player me = player("常客", 100);
  for (int i = 0; i < 5; ++i) {
    auto r = challenge(me, strong);  // each a loss: the rival stays just above
    ASSERT_TRUE(r.ok()) << i;
    EXPECT_TRUE(r.value().used_free);
    EXPECT_EQ(r.value().state.free_left, 4 - i);
  }
  EXPECT_EQ(challenge(me, strong).reason(), Reason::at_cap);
  ASSERT_TRUE(service_->operator_give_item(me.role_id, kGold, 200).ok());
  ASSERT_TRUE(buy(me).ok());
  auto bought = challenge(me, strong);
  ASSERT_TRUE(bought.ok());
  EXPECT_FALSE(bought.value().used_free);
  EXPECT_EQ(bought.value().state.bought_left, 0);
  EXPECT_EQ(challenge(me, strong).reason(), Reason::at_cap);
  // A new service day (midnight in the service's zone) gives five again.
  at(kMorning + 16 * kHour);
  EXPECT_EQ(state(me).value().free_left, 5);
}

TEST_F(ArenaService, PurchasesFollowTheDaysCountWithACoolDownUpToTheTenth) {
  const Player me = player("买家", 100);
  ASSERT_TRUE(state(me).ok());
  // Without gold: refused, nothing written.
  const std::string before = file_bytes(db_path_);
  EXPECT_EQ(buy(me).reason(), Reason::short_of_goods);
  EXPECT_EQ(file_bytes(db_path_), before);

  ASSERT_TRUE(service_->operator_give_item(me.role_id, kGold, 20000).ok());
  int64_t spent = 0;
  for (int count = 0; count < 10; ++count) {
    at(kMorning + count * kHour);
    auto b = buy(me);
    ASSERT_TRUE(b.ok()) << count;
    ASSERT_EQ(b.value().paid.size(), 1u);
    EXPECT_EQ(b.value().paid[0].item_id, kGold);
    EXPECT_EQ(b.value().paid[0].count, 200 * (count + 1));
    spent += 200 * (count + 1);
    EXPECT_EQ(b.value().state.bought_today, count + 1);
    EXPECT_EQ(b.value().state.bought_left, count + 1);
    if (count == 0) {
      // Within the hour: too soon.
      at(kMorning + kHour - 1);
      EXPECT_EQ(buy(me).reason(), Reason::too_soon);
    }
  }
  EXPECT_EQ(item(me.role_id, kGold), 20000 - spent);
  // The eleventh of the day: at cap, and no price shown.
  at(kMorning + 10 * kHour);
  EXPECT_EQ(buy(me).reason(), Reason::at_cap);
  EXPECT_TRUE(state(me).value().next_cost.empty());

  // The next day counts from 0 again; what was bought is kept.
  at(kMorning + kDay);
  auto next = buy(me);
  ASSERT_TRUE(next.ok());
  EXPECT_EQ(next.value().paid[0].count, 200);
  EXPECT_EQ(next.value().state.bought_today, 1);
  EXPECT_EQ(next.value().state.bought_left, 11);
}

// ---- Settlement ------------------------------------------------------------------------

TEST_F(ArenaService, EachEndedDayPaysEveryRankingOnceAcrossARetryAndARestart) {
  const int64_t top = rival("榜首", 50000);
  const Player me = player("次席", 100);
  ASSERT_TRUE(state(me).ok());
  ASSERT_TRUE(state(me, ArenaLadder::cross).ok());
  ASSERT_TRUE(tier(me).ok());
  ASSERT_TRUE(fight(me).value().won);  // stage 1 cleared: first on the zone's board
  const int64_t gold0 = item(me.role_id, kGold);
  const int64_t board0 = item(me.role_id, kBoardCoin);
  const int64_t tier0 = item(me.role_id, kTierCoin);
  EXPECT_EQ(state(me).value().points, 0);

  // The next day's first request settles: zone rank 2 pays 2500 points and 250 gold,
  // cross rank 2 5000 points, the board's first place 200 of its coin, the tiered
  // arena the lowest grade's 200 and tier 1's second place; a notice for each.
  at(kMorning + kDay);
  auto s = state(me);
  ASSERT_TRUE(s.ok());
  EXPECT_EQ(s.value().points, 2500 + 5000);
  run_for(10);
  std::map<std::string, service::RankingPaid> mine;
  std::map<int, int64_t> told_items;
  for (const auto& p : paid_) {
    if (p.role_id == me.role_id) {
      mine[p.notice.ranking] = p.notice;
      for (const auto& it : p.notice.items) told_items[it.item_id] += it.count;
    }
    // The rival at the top is paid too.
    if (p.role_id == top && p.notice.ranking == "zone") {
      EXPECT_EQ(p.notice.rank, 1);
      EXPECT_EQ(p.notice.points, 3000);
      EXPECT_EQ(p.notice.items, (std::vector<service::ItemCredit>{{kGold, 300}}));
    }
  }
  ASSERT_EQ(mine.size(), 4u);
  EXPECT_EQ(mine["zone"].rank, 2);
  EXPECT_EQ(mine["zone"].points, 2500);
  EXPECT_EQ(mine["zone"].items, (std::vector<service::ItemCredit>{{kGold, 250}}));
  EXPECT_EQ(mine["cross"].points, 5000);
  EXPECT_TRUE(mine["cross"].items.empty());
  EXPECT_EQ(mine["board"].rank, 1);
  EXPECT_EQ(mine["board"].items, (std::vector<service::ItemCredit>{{kBoardCoin, 200}}));
  EXPECT_EQ(mine["tier"].rank, 2);
  ASSERT_FALSE(mine["tier"].items.empty());
  EXPECT_EQ(mine["tier"].items.front(), (service::ItemCredit{kTierCoin, 200}));
  EXPECT_EQ(mine["zone"].day, "2026-12-27");
  // What the notices told is what the balances got.
  EXPECT_EQ(item(me.role_id, kGold), gold0 + told_items[kGold]);
  EXPECT_EQ(item(me.role_id, kBoardCoin), board0 + told_items[kBoardCoin]);
  EXPECT_EQ(item(me.role_id, kTierCoin), tier0 + told_items[kTierCoin]);
  const int64_t gold1 = item(me.role_id, kGold);

  // A refused request and a retry after it, then a restart: nothing pays twice.
  EXPECT_EQ(challenge(me, me.role_id).reason(), Reason::not_offered);
  EXPECT_EQ(challenge(me, me.role_id).reason(), Reason::not_offered);
  restart();
  EXPECT_EQ(state(me).value().points, 7500);
  EXPECT_EQ(item(me.role_id, kGold), gold1);

  // Two ended days at once pay the standing that held through both.
  at(kMorning + 3 * kDay);
  EXPECT_EQ(state(me).value().points, 7500 + 2 * 7500);
}

// ---- Tiered arena ---------------------------------------------------------------------

TEST_F(ArenaService, TheTierOpponentIsTheNearestInScoreAndTheScoreNeverFallsBelowZero) {
  const Player me = player("段位甲", 100);
  ASSERT_TRUE(tier(me).ok());
  // Alone in the tier: no one to meet, and the file stays as it was.
  const std::string before = file_bytes(db_path_);
  EXPECT_EQ(tier_fight(me).reason(), Reason::not_offered);
  EXPECT_EQ(file_bytes(db_path_), before);

  const int64_t weak = rival("弱敌", 10);
  const int64_t strong = rival("强敌", 100000);
  const Player second = player("段位乙", 50);
  ASSERT_TRUE(service_->operator_set_vip(me.role_id, 10).ok());
  ASSERT_TRUE(service_->operator_set_vip(second.role_id, 10).ok());
  EXPECT_EQ(tier(me).value().challenges, 4);

  // Everyone at 0: the tie goes to the lower role id, the weak rival.
  auto first = tier_fight(me);
  ASSERT_TRUE(first.ok());
  EXPECT_EQ(first.value().opponent_role_id, weak);
  EXPECT_TRUE(first.value().won);
  EXPECT_EQ(first.value().state.score, 20);
  auto second_first = tier_fight(second);
  ASSERT_TRUE(second_first.ok());
  EXPECT_EQ(second_first.value().opponent_role_id, weak);
  EXPECT_EQ(second_first.value().state.score, 20);
  // At 20 the nearest is the other player at 20, not the rivals at 0.
  auto met = tier_fight(me);
  ASSERT_TRUE(met.ok());
  EXPECT_EQ(met.value().opponent_role_id, second.role_id);
  EXPECT_EQ(met.value().state.score, 40);

  // A loss at 0 stays at 0.
  const Player low = player("段位丙", 1);
  ASSERT_TRUE(service_->operator_set_vip(low.role_id, 10).ok());
  auto fell = tier_fight(low);
  ASSERT_TRUE(fell.ok());
  EXPECT_EQ(fell.value().opponent_role_id, weak);
  EXPECT_FALSE(fell.value().won);
  EXPECT_EQ(fell.value().state.score, 0);
  (void)strong;

  // Ranked within the tier by score, ties to the earlier to reach it.
  auto ranking = ask(&service::GameService::tier_ranking, service::TierRankingRequest{me.session, 1, 1, 10});
  ASSERT_TRUE(ranking.ok());
  std::vector<std::string> names;
  for (const auto& e : ranking.value().entries) names.push_back(e.name);
  EXPECT_EQ(names, (std::vector<std::string>{"段位甲", "段位乙", "弱敌", "强敌", "段位丙"}));
  EXPECT_EQ(ranking.value().own_rank, 1);
  EXPECT_EQ(ask(&service::GameService::tier_ranking, service::TierRankingRequest{me.session, 1, 4, 10}).reason(),
            Reason::bad_request);

  // VIP 0 has the lowest row's one challenge a day.
  const Player plain = player("段位丁", 1);
  ASSERT_TRUE(tier_fight(plain).ok());
  EXPECT_EQ(tier_fight(plain).reason(), Reason::at_cap);
}

// ---- Board climb ----------------------------------------------------------------------

TEST_F(ArenaService, TheBoardPaysTheFirstRewardOnceTheDailyOnesUpToTheCapAndBlocksFightsWhileBuffsAreOffered) {
  const Player me = player("棋手", 10000);
  auto s = board(me);
  ASSERT_TRUE(s.ok());
  EXPECT_EQ(s.value().open_stage, 10001);
  EXPECT_EQ(hps(s.value()), (std::vector<int>{100, 100, 100, 100, 100}));
  EXPECT_EQ(s.value().fight_scope, 120);

  auto first = fight(me);
  ASSERT_TRUE(first.ok());
  EXPECT_TRUE(first.value().won);
  EXPECT_EQ(first.value().first_reward, (std::vector<service::ItemCredit>{{200001, 1}}));
  EXPECT_EQ(first.value().daily_reward, (std::vector<service::ItemCredit>{{kBoardCoin, 24}}));
  EXPECT_EQ(first.value().hp_cost, 1);  // ceil(50 x 100 / 10000)
  // 200001 is a celestial piece: the credit makes a piece, no balance.
  EXPECT_EQ(item(me.role_id, 200001), 0);
  auto celestial = service_->role_celestial(me.role_id);
  ASSERT_TRUE(celestial.ok());
  ASSERT_EQ(celestial->size(), 1u);
  EXPECT_EQ(celestial->front().id, 200001);
  for (int i = 2; i <= 5; ++i) ASSERT_TRUE(fight(me).value().won) << i;
  auto offer = board(me).value();
  ASSERT_EQ(offer.offered.size(), 3u);
  EXPECT_EQ(fight(me).reason(), Reason::not_in_phase);
  int32_t absent = 0;
  for (int32_t id : {10001, 10002, 10003, 10004, 10005}) {
    if (std::find(offer.offered.begin(), offer.offered.end(), id) == offer.offered.end()) absent = id;
  }
  EXPECT_EQ(take(me, absent).reason(), Reason::not_offered);
  ASSERT_TRUE(take(me, offer.offered.front()).ok());
  EXPECT_EQ(take(me, offer.offered.back()).reason(), Reason::not_in_phase);

  // The sixth clear of the day is past the five daily rewards.
  auto sixth = fight(me);
  ASSERT_TRUE(sixth.ok());
  EXPECT_TRUE(sixth.value().daily_reward.empty());
  EXPECT_EQ(sixth.value().state.rewards_today, 5);
  EXPECT_EQ(sixth.value().state.open_stage, 10007);

  // A new day: whole again, raises dropped, five stages back; stage 10002 pays no
  // first reward again.
  at(kMorning + kDay);
  auto next = board(me).value();
  EXPECT_EQ(next.open_stage, 10002);
  EXPECT_EQ(hps(next), (std::vector<int>{100, 100, 100, 100, 100}));
  EXPECT_TRUE(next.raises.empty());
  auto again = fight(me);
  ASSERT_TRUE(again.ok());
  EXPECT_TRUE(again.value().first_reward.empty());
  EXPECT_EQ(again.value().daily_reward.size(), 1u);

  // The ranking: the highest stage cleared.
  auto ranking = ask(&service::GameService::board_ranking, service::BoardRequest{me.session, 1});
  ASSERT_TRUE(ranking.ok());
  ASSERT_EQ(ranking.value().entries.size(), 1u);
  EXPECT_EQ(ranking.value().entries[0].best_stage, 10006);
  EXPECT_EQ(ranking.value().own_rank, 1);
}

// Power 500 clears stages 1-5 at costs 10, 15, 20, 25 and 30: the fifth clear fells
// the side just as buffs are offered.
TEST_F(ArenaService, HealsStopAtFullRevivesRaiseOneFallenHeroAndTheClimbFallsBackNoLowerThanTheFirstStage) {
  const Player me = player("弱手", 500);
  std::set<int32_t> taken;
  for (int day = 0; day < 12 && !taken.count(10004); ++day) {
    at(kMorning + day * kDay);
    auto start = board(me).value();
    EXPECT_EQ(start.open_stage, 10001) << "never below the first stage";
    EXPECT_EQ(hps(start), (std::vector<int>{100, 100, 100, 100, 100}));
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(fight(me).value().won) << day << " " << i;
    auto fallen = board(me).value();
    EXPECT_EQ(hps(fallen), (std::vector<int>{0, 0, 0, 0, 0}));
    ASSERT_EQ(fallen.offered.size(), 3u);
    // Take the revive when offered, else one not taken before.
    int32_t pick = fallen.offered.front();
    for (int32_t id : fallen.offered) {
      if (id == 10004 || (!taken.count(id) && pick != 10004)) pick = id;
    }
    taken.insert(pick);
    auto got = take(me, pick);
    ASSERT_TRUE(got.ok());
    std::vector<int> after = hps(got.value().state);
    if (pick == 10004) {
      EXPECT_NE(got.value().revived, 0);
      EXPECT_EQ(std::count(after.begin(), after.end(), 20), 1);
      EXPECT_EQ(std::count(after.begin(), after.end(), 0), 4);
      // One living hero: a fifth of the power, too weak for stage 6.
      EXPECT_EQ(got.value().state.power, 100);
      EXPECT_FALSE(fight(me).value().won);
    } else {
      EXPECT_EQ(got.value().revived, 0);
      EXPECT_EQ(after, (std::vector<int>{0, 0, 0, 0, 0})) << "a heal or a raise wakes no one";
    }
    EXPECT_EQ(fight(me).reason(), Reason::all_fallen);
  }
  EXPECT_TRUE(taken.count(10004)) << "the seed never offered a revive";
  // Two clears leave the climb at 10003: the next day goes back to 10001, not 9998.
  at(kMorning + 12 * kDay);
  ASSERT_TRUE(fight(me).value().won);
  ASSERT_TRUE(fight(me).value().won);
  at(kMorning + 13 * kDay);
  EXPECT_EQ(board(me).value().open_stage, 10001);

  // A strong side: one heal on 95 each stops at 100.
  const Player strong = player("强手", 10000);
  for (int day = 14; day < 26; ++day) {
    at(kMorning + day * kDay);
    ASSERT_TRUE(board(strong).ok());
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(fight(strong).value().won);
    auto s = board(strong).value();
    if (std::find(s.offered.begin(), s.offered.end(), 10003) == s.offered.end()) continue;
    const std::vector<int> before = hps(s);
    EXPECT_GT(before[0], 80);
    auto healed = take(strong, 10003);
    ASSERT_TRUE(healed.ok());
    EXPECT_EQ(hps(healed.value().state), (std::vector<int>{100, 100, 100, 100, 100}));
    return;
  }
  ADD_FAILURE() << "the seed never offered a heal";
}

TEST_F(ArenaService, TheSameSeedDrawsTheSameOffers) {
  auto offers = [this](const std::string& name) {
    const Player p = player(name, 10000);
    std::vector<std::vector<int32_t>> out;
    for (int round = 0; round < 4; ++round) {
      for (int i = 0; i < 5; ++i) EXPECT_TRUE(fight(p).value().won);
      auto s = board(p).value();
      out.push_back(s.offered);
      EXPECT_TRUE(take(p, s.offered.front()).ok());
    }
    return out;
  };
  const auto first = offers("甲方");
  service_.reset();
  db_path_ = (dir_ / "again.sqlite").string();
  boot();
  EXPECT_EQ(offers("甲方"), first);
}

}  // namespace
}  // namespace court::localservice::testing
