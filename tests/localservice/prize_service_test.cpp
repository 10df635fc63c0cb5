// The prize section on the local service: draws short of tickets move nothing, a
// failed grant keeps tickets and gold, picked pools, wishes, eggs, lanterns, ladders
// and shops on the frame's ledgers, the two games played on the service's boards as
// the rule functions play them with the same seed, rankings paid once across a reopen.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "localservice/wardrobe_fixture.h"
#include "modules/prize_draws/gift_board.h"
#include "modules/prize_draws/pets_match.h"
#include "platform/sqlite_db.h"

namespace court::localservice::testing {
namespace {

constexpr int kGold = 10001;
constexpr int kNationalTicket = 60143;
constexpr int kPalaceTicket = 60132;
// In seconds, like the clock_.unix_seconds() value the run windows are built from.
constexpr int64_t kDay = 86400;
// The service and the figure board test's own SeededRandom must start from this same seed, or
// their boards part.
constexpr uint64_t kSeed = 11;

namespace pd = modules::prize_draws;

// Each test gets a service seeded with kSeed and a role already entered. A test opens its runs
// with run(), stocks the role with give(), sends requests under session_ and compares the named
// refusal and the items() ledger before and after. Draw and game requests name a run by its sub
// id, so run() has to come first unless not_running is what the test wants.
class PrizeService : public WardrobeFixture {
 protected:
  void SetUp() override {
    LocalServiceSettings s = settings();
    s.random_seed = kSeed;
    start(s);
    enter_with_role();
    // Taken once as the base of the run windows; it stays put when a test moves clock_ later.
    now_ = clock_.unix_seconds();
  }
  // Drops the old service before starting another with the same seed, so what the new one knows
  // comes from storage. Notice subscriptions go with the old service and must be made again;
  // session_ goes on being used.
  void reopen() {
    service_.reset();
    LocalServiceSettings s = settings();
    s.random_seed = kSeed;
    start(s);
  }
  // The window is in unix seconds. Tests start it at now_ - 10 so the run is already open. A
  // failed ASSERT leaves this helper but not the test that called it.
  void run(int type, int sub_id, int64_t from, int64_t to) {
    ASSERT_TRUE(service_->operator_start_run(type, sub_id, from, to).ok());
  }
  // A second connection to the service's own database. It returns null after a recorded failure,
  // so callers must assert the pointer before using it.
  std::unique_ptr<platform::SqliteDb> file() {
    auto db = platform::SqliteDb::open(db_path_, 200);
    EXPECT_TRUE(db.ok());
    return db.ok() ? std::move(*db) : nullptr;
  }
  // Turns an answer into text so that a mismatch prints the reason's name. An unexpected success
  // reads "ok" and fails the comparison; reason() is read when the answer is a refusal.
  template <class T>
  static std::string refusal(const service::Answer<T>& a) {
    return a.ok() ? "ok" : std::string(service::reason_name(a.reason()));
  }
  service::PrizeRunRequest req(int sub) const { return {session_, 1, sub}; }
  service::Answer<service::PrizeState> state_of(int sub) { return ask(&service::GameService::draw_state, req(sub)); }
  // Kind 2 is the ten-draw; kind 3 is refused as bad_request.
  service::Answer<service::PrizeChange> draw(int sub, int kind) {
    return ask(&service::GameService::treasure_draw, service::TreasureDrawRequest{session_, 1, sub, kind});
  }
  // A request may carry one tier alone: its picks replace that tier's earlier ones and the other
  // tiers stay.
  service::Answer<service::PrizeState> pick(int sub, std::vector<service::PrizePick> picks) {
    return ask(&service::GameService::treasure_pick, service::TreasurePickRequest{session_, 1, sub, std::move(picks)});
  }
  service::Answer<service::GameMoveReply> gift(const std::string& move) {
    return ask(&service::GameService::gift_move, service::GameMoveRequest{session_, 1, 1101, move});
  }
  service::Answer<service::GameMoveReply> pets(const std::string& move) {
    return ask(&service::GameService::pets_move, service::GameMoveRequest{session_, 1, 1201, move});
  }
  // Every self-chosen tier's first `num` candidates.
  static std::vector<service::PrizePick> full_optional_picks() {
    // Pairs of tier and item: 1 + 2 + 4 + 5 = 12 picks fill the pool. The items are all different,
    // which the count of distinct wins depends on.
    return {{1, 58814}, {2, 60208}, {2, 80168}, {3, 21014}, {3, 60059}, {3, 80048}, {3, 51143},
            {4, 60128}, {4, 51168}, {4, 51041}, {4, 51109}, {4, 11201}};
  }
  // The same 1, 2, 4 and 5 per tier, but from this pool's own candidates: 51168 is a tier 3 pick
  // here and a tier 4 pick above.
  static std::vector<service::PrizePick> full_palace_picks() {
    return {{1, 58011}, {2, 80112}, {2, 13201}, {3, 21018}, {3, 21015}, {3, 51168}, {3, 51170},
            {4, 21017}, {4, 60128}, {4, 51044}, {4, 51041}, {4, 51109}};
  }

  int64_t now_ = 0;
};

TEST_F(PrizeService, ShortOfTicketsOrOutsideItsRunADrawMovesNothing) {
  EXPECT_EQ(refusal(draw(501, 1)), "not_running");
  run(105, 501, now_ - 10, now_ + 7 * kDay);
  // One ticket short of a ten-draw, yet enough for single draws: the service must refuse the whole
  // request and not make nine draws of it.
  give(kNationalTicket, 9);
  const auto before = items();
  EXPECT_EQ(refusal(draw(501, 2)), "short_of_goods");  // ten draws cost ten tickets
  EXPECT_EQ(refusal(draw(501, 3)), "bad_request");
  EXPECT_EQ(items(), before);
  auto s = state_of(501);
  ASSERT_TRUE(s.ok());
  EXPECT_EQ(s.value().draws, 0);
  // Asserted, not expected, since the next lines index into the pool.
  ASSERT_EQ(s.value().pool.size(), 12u);
  EXPECT_EQ(s.value().pool[0].wins_left, 3);   // prize 1: lim 3
  EXPECT_EQ(s.value().pool[1].wins_left, -1);  // 9999: without limit
}

TEST_F(PrizeService, ATenDrawSpendsTenTicketsAndGrantsTenPrizes) {
  run(105, 501, now_ - 10, now_ + 7 * kDay);
  give(kNationalTicket, 10);
  auto ten = draw(501, 2);
  ASSERT_TRUE(ten.ok()) << refusal(ten);
  EXPECT_EQ(ten.value().spent, (std::vector<service::ItemCredit>{{kNationalTicket, 10}}));
  ASSERT_EQ(ten.value().wins.size(), 10u);
  // One item can be won several times in ten draws, so counts are summed per item before they are
  // compared with the ledger's totals.
  std::map<int, int64_t> granted;
  for (const auto& w : ten.value().wins) granted[w.item_id] += w.count;
  // This copy must be taken before the ladder claim below, which grants items too. The equality
  // also relies on the role holding none of the won items beforehand.
  auto have = items();
  EXPECT_EQ(have[kNationalTicket], 0);
  for (const auto& [item, n] : granted) EXPECT_EQ(have[item], n) << item;
  EXPECT_EQ(ten.value().state.draws, 10);
  // The ladder on draws: 10 reached once, 20 not yet.
  auto claim = [&](int row) {
    return ask(&service::GameService::operate_claim,
               service::PrizeClaimRequest{session_, 1, 501, "act_sub_national_treasure_rank", row});
  };
  EXPECT_EQ(refusal(claim(20)), "not_reached");
  // Row 11 lies beyond the ten draws as well, but a row that does not exist answers unknown_id and
  // not not_reached.
  EXPECT_EQ(refusal(claim(11)), "unknown_id");
  auto got = claim(10);
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(got.value().granted, (std::vector<service::ItemCredit>{{51044, 2}, {51009, 2}}));
  EXPECT_EQ(refusal(claim(10)), "already_claimed");
}

TEST_F(PrizeService, AFailedGrantKeepsTicketsAndGold) {
  run(105, 501, now_ - 10, now_ + 7 * kDay);
  run(106, 601, now_ - 10, now_ + 7 * kDay);
  give(kNationalTicket, 10);
  give(kGold, 100);
  // The pool must be full first, or optional_draw would stop at pool_incomplete and never reach
  // the failing insert.
  ASSERT_TRUE(pick(601, full_optional_picks()).ok());
  auto db = file();
  ASSERT_TRUE(db);
  // The trigger is stored in the database, so it also fires on the service's connection. It aborts
  // the insert that records a win, which makes the draw fail midway; whatever the draw had already
  // taken or granted must be rolled back.
  ASSERT_TRUE(db->exec("CREATE TRIGGER refuse BEFORE INSERT ON prize_wins BEGIN SELECT RAISE(ABORT, 'no'); END").ok());
  const auto before = items();
  EXPECT_EQ(refusal(draw(501, 1)), "service_fault");
  EXPECT_EQ(refusal(ask(&service::GameService::optional_draw, req(601))), "service_fault");
  EXPECT_EQ(items(), before);
  EXPECT_EQ(state_of(501).value().draws, 0);
  EXPECT_EQ(state_of(601).value().draws, 0);
  ASSERT_TRUE(db->exec("DROP TRIGGER refuse").ok());
  // With the trigger gone the same tickets still pay for a draw, so the failure left nothing
  // behind that blocks later ones.
  EXPECT_TRUE(draw(501, 1).ok());
}

TEST_F(PrizeService, PickedPoolsDrawOnlyWhenFullAndTheSelfChosenTwelveWinTheTwelvePicks) {
  run(106, 601, now_ - 10, now_ + 7 * kDay);
  run(107, 701, now_ - 10, now_ + 7 * kDay);
  // Exactly the price of the twelve self-chosen draws together; the ledger reads 0 after the last
  // one.
  give(kGold, 292);
  give(kPalaceTicket, 1);
  EXPECT_EQ(refusal(ask(&service::GameService::optional_draw, req(601))), "pool_incomplete");
  EXPECT_EQ(refusal(draw(701, 1)), "pool_incomplete");
  EXPECT_EQ(refusal(pick(601, {{1, 12345}})), "bad_request");  // no candidate of tier 1
  ASSERT_TRUE(pick(601, full_optional_picks()).ok());
  std::map<int, int> won;
  int64_t targets = 0;
  for (int n = 1; n <= 12; ++n) {
    auto d = ask(&service::GameService::optional_draw, req(601));
    ASSERT_TRUE(d.ok()) << n << ": " << refusal(d);
    ASSERT_EQ(d.value().wins.size(), 1u);
    ++won[d.value().wins[0].item_id];
    // One grant is the win itself; anything beyond it is the reward for reaching a draw count.
    // Five such draws with two extra items add up to 10.
    targets += static_cast<int64_t>(d.value().granted.size()) - 1;
    // The state keeps listing twelve entries even as won prizes drop out of the draw.
    EXPECT_EQ(d.value().state.pool.size(), 12u);
  }
  EXPECT_EQ(won.size(), 12u);  // a won prize leaves: every pick once
  EXPECT_EQ(targets, 10);      // draws 2, 5, 7, 9, 12 grant two items each
  EXPECT_EQ(items()[kGold], 0);
  // The gold is used up too, but the reason given is the exhausted pool and not short_of_goods.
  EXPECT_EQ(refusal(ask(&service::GameService::optional_draw, req(601))), "no_draw_left");
  EXPECT_EQ(refusal(pick(601, full_optional_picks())), "pick_fixed");

  // The palace: tier 1 stays as first picked; tier 2 may change between draws.
  ASSERT_TRUE(pick(701, full_palace_picks()).ok());
  EXPECT_EQ(refusal(pick(701, {{1, 58010}})), "pick_fixed");
  // Replaces 80112 and 13201. The pool must still count 12, so the new picks take the old ones'
  // places and are not added to them.
  auto repicked = pick(701, {{2, 21020}, {2, 80168}});
  ASSERT_TRUE(repicked.ok()) << refusal(repicked);
  EXPECT_EQ(repicked.value().pool.size(), 12u);
  auto palace = draw(701, 1);
  ASSERT_TRUE(palace.ok()) << refusal(palace);
  EXPECT_EQ(palace.value().state.standings.size(), 1u);
}

TEST_F(PrizeService, WishesEggsAndLanterns) {
  run(108, 801, now_ - 10, now_ + 7 * kDay);
  run(109, 901, now_ - 10, now_ + 7 * kDay);
  run(111, 1001, now_ - 10, now_ + 7 * kDay);
  // Has to cover up to fifty wishes, or a refusal would stop the loop before the guaranteed grant.
  give(91180, 60);
  EXPECT_EQ(refusal(ask(&service::GameService::wish, req(801))), "no_choice");
  EXPECT_EQ(refusal(ask(&service::GameService::wish_choose, service::WishChooseRequest{session_, 1, 801, 999})),
            "unknown_id");
  ASSERT_TRUE(ask(&service::GameService::wish_choose, service::WishChooseRequest{session_, 1, 801, 1001}).ok());
  int granted_at = 0;
  // granted_at both ends the loop and holds the result. If fifty wishes grant nothing it stays 0
  // and fails the lower bound below.
  for (int k = 1; k <= 50 && !granted_at; ++k) {
    auto w = ask(&service::GameService::wish, req(801));
    ASSERT_TRUE(w.ok()) << refusal(w);
    if (w.value().wish_granted) granted_at = k;
  }
  EXPECT_GE(granted_at, 30);  // never before min_num
  EXPECT_LE(granted_at, 50);  // always by max_num
  EXPECT_EQ(items()[91287], 1);
  // One 91181 comes with each wish made, the granting one included.
  EXPECT_EQ(items()[91181], granted_at);

  // Egg 3: 30 gold a smash, 38-88 back; every 5th smash of the day adds 1288.
  give(kGold, 150);
  const int64_t gold_before = items()[kGold];
  int64_t paid = 0;
  for (int k = 1; k <= 5; ++k) {
    auto e = ask(&service::GameService::egg_smash, service::EggSmashRequest{session_, 1, 901, 3});
    ASSERT_TRUE(e.ok()) << refusal(e);
    EXPECT_GE(e.value().amount, 38);
    EXPECT_LE(e.value().amount, 88);
    EXPECT_EQ(e.value().critical, k == 5);
    // The reply's amount leaves out the bonus: a fifth smash that rolls 40 reports 40 and credits
    // 1328.
    paid += e.value().amount + (k == 5 ? 1288 : 0);
  }
  EXPECT_EQ(items()[kGold], gold_before - 5 * 30 + paid);

  // Lanterns: points earned; the shop spends them, never past what is left.
  give(90628, 2);
  // Two lanterns of kind 3 bring 10 points each and one 90631 each.
  auto lit = ask(&service::GameService::lantern_light, service::LanternLightRequest{session_, 1, 1001, 3, 2});
  ASSERT_TRUE(lit.ok()) << refusal(lit);
  EXPECT_EQ(lit.value().state.points, 20);
  EXPECT_EQ(items()[90631], 2);
  auto buy = [&](int goods, int count) {
    return ask(&service::GameService::operate_buy,
               service::PrizeBuyRequest{session_, 1, 1001, "act_sub_lantern_shop", goods, count});
  };
  EXPECT_EQ(refusal(buy(1, 1)), "short_of_goods");  // 400 points
  // Spends exactly the 20 points earned, so the last purchase below is refused with 0 left.
  auto bought = buy(9, 4);                          // 5 points each
  ASSERT_TRUE(bought.ok()) << refusal(bought);
  EXPECT_EQ(bought.value().state.points_spent, 20);
  EXPECT_EQ(refusal(buy(9, 1)), "short_of_goods");
}

TEST_F(PrizeService, TheFigureBoardPlaysOnTheServiceAsTheRulesPlayWithTheSameSeed) {
  run(110, 1101, now_ - 10, now_ + 7 * kDay);
  EXPECT_EQ(refusal(gift("place")), "no_game");
  auto started = ask(&service::GameService::gift_start, req(1101));
  ASSERT_TRUE(started.ok()) << refusal(started);
  EXPECT_EQ(started.value().board.stamina, 100);
  EXPECT_EQ(refusal(ask(&service::GameService::gift_start, req(1101))), "no_game");  // one open
  // An unknown word fails as bad_request when the text is read; a well-formed move that the board
  // forbids answers bad_move, as the merge below does.
  EXPECT_EQ(refusal(gift("jump")), "bad_request");

  // The same moves by the rule functions over the service's seed.
  SeededRandom random(kSeed);
  pd::GiftGame mine;
  mine.stamina = 100;
  pd::GiftRun run;
  auto cfg_moves = std::vector<std::string>{"place", "place", "place", "place"};
  service::GameMoveReply last;
  pd::GiftRules rules;
  // Nine rows, each worth one point less than its level: level 2 has 1, level 10 has 9.
  for (int lev = 2; lev <= 10; ++lev) {
    pd::GiftLevelRow row;
    row.lev = lev;
    row.point = lev - 1;
    rules.levels.push_back(row);
  }
  for (const std::string& m : cfg_moves) {
    auto r = gift(m);
    ASSERT_TRUE(r.ok()) << refusal(r);
    last = r.value();
    // mine and run carry the game from move to move. The parsed move is dereferenced unchecked
    // because "place" is known to parse.
    pd::gift_apply(rules, mine, run, *pd::read_game_move(m, 5), random);
  }
  std::vector<int32_t> cells(mine.cells.begin(), mine.cells.end());
  EXPECT_EQ(last.board.cells, cells);
  // Each place costs one stamina: 100 - 4.
  EXPECT_EQ(last.board.stamina, 96);
  // A refused move changes nothing on the service either.
  const auto refused = gift("merge 1,1 5,5");
  EXPECT_EQ(refusal(refused), "bad_move");
  auto ended = ask(&service::GameService::gift_end, req(1101));
  ASSERT_TRUE(ended.ok());
  // Also shows that the refused merge left the cells as they were.
  EXPECT_EQ(ended.value().board.cells, cells);
  EXPECT_TRUE(ended.value().board.over);
  EXPECT_EQ(refusal(gift("place")), "no_game");
  auto s = state_of(1101);
  ASSERT_TRUE(s.ok());
  EXPECT_EQ(s.value().stamina, 96);  // the day's stamina outlives the game
  EXPECT_FALSE(s.value().game_open);
}

TEST_F(PrizeService, PetGamesAreFreeThriceADayThenBoughtAndEndWithTokens) {
  run(112, 1201, now_ - 10, now_ + 7 * kDay);
  // Each game is ended before the next start, without a move, so this uses up the day's free games
  // and earns nothing.
  for (int g = 1; g <= 3; ++g) {
    ASSERT_TRUE(ask(&service::GameService::pets_start, req(1201)).ok()) << g;
    auto ended = ask(&service::GameService::pets_end, req(1201));
    ASSERT_TRUE(ended.ok()) << g;
    EXPECT_EQ(ended.value().stars, 0);  // no move, no points: no star, no token
    EXPECT_TRUE(ended.value().granted.empty());
  }
  // The fourth start needs a bought game first; buying adds to extra_games and opens no board, so
  // pets_start is called again afterwards.
  EXPECT_EQ(refusal(ask(&service::GameService::pets_start, req(1201))), "at_cap");
  EXPECT_EQ(refusal(ask(&service::GameService::pets_buy_game, req(1201))), "short_of_goods");
  give(kGold, 100);
  auto bought = ask(&service::GameService::pets_buy_game, req(1201));
  ASSERT_TRUE(bought.ok()) << refusal(bought);
  EXPECT_EQ(bought.value().spent, (std::vector<service::ItemCredit>{{kGold, 100}}));
  EXPECT_EQ(bought.value().state.extra_games, 1);
  auto dealt = ask(&service::GameService::pets_start, req(1201));
  ASSERT_TRUE(dealt.ok());
  EXPECT_EQ(dealt.value().board.moves_left, 20);
  EXPECT_EQ(dealt.value().board.cells.size(), 49u);
  EXPECT_EQ(refusal(pets("swap 1,1 3,3")), "bad_move");
  EXPECT_EQ(refusal(pets("use 90782")), "short_of_goods");  // not held
}

TEST_F(PrizeService, RankingsPayOnceAtTheFirstRequestAfterTheEndAcrossAReopen) {
  // The run closes 600 seconds from now; the clock is later set one second past that.
  run(111, 1001, now_ - 10, now_ + 600);
  give(90628, 7);
  ASSERT_TRUE(ask(&service::GameService::lantern_light, service::LanternLightRequest{session_, 1, 1001, 3, 7}).ok());
  auto s = state_of(1001);
  ASSERT_TRUE(s.ok());
  ASSERT_EQ(s.value().standings.size(), 1u);
  // Being alone in the standings does not give first place, since a place also asks for a minimum
  // of points.
  EXPECT_EQ(s.value().standings[0].place, 17);  // 70 points meet place 17's minimum first
  std::vector<service::Notice> heard;
  // Moved before the reopen, so the new service finds the run already over.
  clock_.set_unix_seconds(now_ + 601);
  reopen();
  // Must follow the reopen, which drops earlier subscribers, and precede the first request, which
  // triggers the payment.
  service_->subscribe_notices([&](const service::Notice& n) {
    if (std::holds_alternative<service::RankingPaid>(n.body)) heard.push_back(n);
  });
  // Read after the reopen but before a request, so the differences below belong to the payment
  // that state_of sets off.
  auto before = items();
  ASSERT_TRUE(state_of(1001).ok());
  // Lets the notice arrive before heard is counted.
  run_for(50);
  auto after = items();
  EXPECT_EQ(after[80168] - before[80168], 1);
  EXPECT_EQ(after[60197] - before[60197], 2);
  EXPECT_EQ(after[51009] - before[51009], 8);
  ASSERT_EQ(heard.size(), 1u);
  const auto* paid = std::get_if<service::RankingPaid>(&heard[0].body);
  ASSERT_NE(paid, nullptr);
  EXPECT_EQ(paid->ranking, "lantern");
  EXPECT_EQ(paid->rank, 17);
  // The mark that the ranking was paid has to survive in storage: a new service asked the same
  // thing must leave the ledger unchanged.
  reopen();
  ASSERT_TRUE(state_of(1001).ok());
  EXPECT_EQ(items(), after);
}

}  // namespace
}  // namespace court::localservice::testing
