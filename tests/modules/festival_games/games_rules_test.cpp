// The card flip's, cake making's, the climb's and the ladders' rules over the shipped
// tables: prices around their edges, the board a reset reaches, seeded draws, a
// hand-in, boosts in force and expired, milestones and places.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/random.h"
#include "common/operate_sheets.h"
#include "modules/festival_games/active_ladder.h"
#include "modules/festival_games/cake.h"
#include "modules/festival_games/card_flip.h"
#include "modules/festival_games/climb.h"
#include "modules/festival_games/games_cfg.h"
#include "modules/festival_games/games_sheets.h"
#include "modules/scripted_random.h"
#include "modules/shipped_tables.h"

namespace court::modules::festival_games {
namespace {

// Checks the card flip, cake, climb, ranking and ladder rules against the shipped tables, so the
// expected figures hold only as long as those sheets keep their values. The rules take their state
// as arguments: cards open, prizes won, boosts held, the current second. The tests can therefore
// step straight to an edge without playing up to it. Draws take their randomness from a scripted
// source where the exact roll matters and from a seeded one where only the overall outcome does.
// Rankings go through the common ranking code, fed with the minimums of a sheet.
const GamesTables& tables() { return rules_test::shipped_tables<GamesTables>(); }

using common::ItemCount;

// The number of cards already open picks the price, so the first flip is looked up with 0 and the
// sixth with 5. From 6 on there is no price at all; the last one is not carried on. The sums at
// the end pin the middle prices that the cases leave out: 20 + 40 + 220 + 400 is 680, so flips
// three and four must cost 220 gold together.
TEST(CardFlip, APriceForEachCardOpenAndNoneOnceSixAreOpen) {
  struct Case {
    size_t open;
    std::optional<ItemCount> gold, coupon;
  };
  const std::vector<Case> cases = {
      {0, ItemCount{10001, 20}, ItemCount{51175, 1}},   {1, ItemCount{10001, 40}, ItemCount{51175, 2}},
      {4, ItemCount{10001, 220}, ItemCount{51175, 11}}, {5, ItemCount{10001, 400}, ItemCount{51175, 20}},
      {6, std::nullopt, std::nullopt},                  {7, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(flip_price(tables().card_prices, c.open, CardCurrency::gold), c.gold) << c.open << " open";
    EXPECT_EQ(flip_price(tables().card_prices, c.open, CardCurrency::coupon), c.coupon) << c.open << " open";
  }
  int64_t gold = 0, coupons = 0;
  for (size_t open = 0; open < kCardsPerBoard; ++open) {
    gold += flip_price(tables().card_prices, open, CardCurrency::gold)->count;
    coupons += flip_price(tables().card_prices, open, CardCurrency::coupon)->count;
  }
  EXPECT_EQ(gold, 900);
  EXPECT_EQ(coupons, 45);
}

// The number passed is that of the reset about to be bought, counted from 1, which is why 0 has no
// price. Reset 4 costs 40, reset 5 reaches 50, and the price stays there through reset 50.
TEST(CardFlip, ResetsCostTenMoreEachUpToFiftyAndTheFiftyFirstIsRefused) {
  const std::vector<std::pair<int32_t, std::optional<int32_t>>> cases = {
      {0, std::nullopt}, {1, 10}, {4, 40}, {5, 50}, {6, 50}, {49, 50}, {50, 50}, {51, std::nullopt},
  };
  for (const auto& [n, price] : cases) EXPECT_EQ(reset_price(tables().card_resets, n), price) << "reset " << n;
}

// The day is today minus the first day plus 1, given only while it falls in 1 to 7. With the first
// day 20440, day number 20443 is festival day 4 and 20447 is already outside.
TEST(CardFlip, FestivalDaysCountSevenFromTheRunsFirstDay) {
  const int64_t first = 20440;  // any zone day number
  const std::vector<std::pair<int64_t, std::optional<int32_t>>> cases = {
      {first - 1, std::nullopt}, {first, 1}, {first + 3, 4}, {first + 6, 7}, {first + 7, std::nullopt},
  };
  for (const auto& [today, day] : cases) EXPECT_EQ(festival_day(first, today), day) << today - first;
}

// Each day owns ten boards in a row and the resets cycle through them: the id is (day - 1) * 10 +
// resets % 10 + 1. Day 3 after 2 resets gives 20 + 2 + 1 = 23; after 10 resets it wraps back to
// 21.
TEST(CardFlip, ADayStartsOnBoardOneAndEachResetTakesTheNext) {
  struct Case {
    int32_t day, resets, board;
  };
  for (const Case& c : {Case{1, 0, 1}, Case{1, 1, 2}, Case{3, 2, 23}, Case{3, 9, 30}, Case{3, 10, 21},
                        Case{7, 49, 70}, Case{7, 50, 61}}) {
    const CardBoardRow* b = board_of(tables().card_boards, c.day, c.resets);
    ASSERT_NE(b, nullptr) << "day " << c.day << " after " << c.resets;
    EXPECT_EQ(b->id, c.board) << "day " << c.day << " after " << c.resets;
    EXPECT_EQ(b->day, c.day);
  }
  // There are boards for seven days only, so a later day gives null and callers must test the
  // pointer.
  EXPECT_EQ(board_of(tables().card_boards, 8, 0), nullptr);
}

TEST(CardFlip, BoardTwentyThreeIsDayThreePositionThree) {
  const CardBoardRow* b = find_board(tables().card_boards, 23);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->day, 3);
  EXPECT_EQ(b->show, 20073);
  const std::vector<WeightedItem> want = {{90871, 1, 500},  {13001, 2, 1900}, {13001, 3, 1900},
                                          {21006, 8, 1900}, {80010, 1, 1900}, {51047, 1, 1900}};
  EXPECT_EQ(b->best_item, want);
  // Chances are expected in lowest terms: 500 of 10000 is 1/20 and 1900 of 10000 is 19/100. The
  // second argument lists the indexes already won; their weight leaves the total, so 1900 of the
  // remaining 9500 becomes 1/5.
  EXPECT_EQ(flip_chance(*b, {}, 0), (Chance{1, 20}));
  EXPECT_EQ(flip_chance(*b, {}, 1), (Chance{19, 100}));
  // Once the top prize is won the five others share the board evenly.
  EXPECT_EQ(flip_chance(*b, {0}, 2), (Chance{1, 5}));
  // A prize already won has the chance 0/1, a plain zero and not an error.
  EXPECT_EQ(flip_chance(*b, {0}, 0), (Chance{0, 1}));
}

// The roll is taken below the total weight of the covered prizes, then walked through them in
// board order. With prize 3 won the total is 8100, and the covered prizes before index 4 hold 500
// + 1900 + 1900 = 4300. A roll of 4300 is therefore the first that lands on index 4.
TEST(CardFlip, ADrawLandsAmongTheCoveredPrizesByWeight) {
  const CardBoardRow* b = find_board(tables().card_boards, 1);
  ASSERT_NE(b, nullptr);
  struct Case {
    const char* what;
    std::vector<size_t> won;
    uint64_t roll;
    // An index into the board's prize list, not an item id, because the same item can stand there
    // twice.
    size_t prize;
    uint64_t bound;
  };
  const std::vector<Case> cases = {
      {"the top prize's 500", {}, 499, 0, 10000},
      {"the first of the others", {}, 500, 1, 10000},
      {"the last", {}, 9999, 5, 10000},
      // 13001 stands twice on board 1 (indexes 3 and 4): each is a prize of its own.
      {"skips a prize won", {3}, 500 + 1900 * 2, 4, 8100},
      {"the top prize won", {0}, 0, 1, 9500},
  };
  for (const Case& c : cases) {
    rules_test::ScriptedRandom random({c.roll});
    auto got = draw_card(*b, c.won, random);
    ASSERT_TRUE(got.ok()) << c.what;
    EXPECT_EQ(*got, c.prize) << c.what;
    // The scripted source records the bound it is asked for. This proves that the total shrinks
    // with the prizes won; a draw that rolled below 10000 and tried again could reach the same
    // prize.
    EXPECT_EQ(random.bounds, std::vector<uint64_t>{c.bound}) << c.what;
  }
  // A roll stands ready, so the refusal below comes from the full board and not from a script that
  // ran out.
  rules_test::ScriptedRandom random({0});
  auto none = draw_card(*b, {0, 1, 2, 3, 4, 5}, random);
  EXPECT_FALSE(none.ok());
  EXPECT_TRUE(random.bounds.empty()) << "a board with every card open draws nothing";
}

TEST(CardFlip, SixSeededFlipsWinEachPrizeOnceAndTheSameSeedTheSameDraws) {
  const CardBoardRow* b = find_board(tables().card_boards, 1);
  ASSERT_NE(b, nullptr);
  // Plays a whole board, handing each draw the prizes won so far, and returns the indexes in the
  // order they came.
  auto flips = [&](uint64_t seed) {
    SeededRandom random(seed);
    std::vector<size_t> won;
    for (size_t k = 0; k < kCardsPerBoard; ++k) {
      auto got = draw_card(*b, won, random);
      EXPECT_TRUE(got.ok());
      if (got.ok()) won.push_back(*got);
    }
    return won;
  };
  for (uint64_t seed : {1u, 7u, 2026u}) {
    const std::vector<size_t> won = flips(seed);
    // A set drops repeats, so reaching the full size means that no prize came twice.
    EXPECT_EQ(std::set<size_t>(won.begin(), won.end()).size(), kCardsPerBoard) << "seed " << seed;
    EXPECT_EQ(won, flips(seed)) << "seed " << seed;
  }
  // This holds for these two seeds, not for every pair: six prizes have only 720 orders, so a
  // change to the generator or the draw can make two seeds agree.
  EXPECT_NE(flips(1), flips(2));
}

// Everything in one order is multiplied by the number of cakes. Order 10003 made 4 times takes 3 *
// 4 = 12 of 90917 and 1 * 4 = 4 of 90918, gives 4 of 51170 and weighs 30 * 4 = 120.
TEST(Cake, AnOrderTakesItsIngredientsAndCountsItsLabelWeight) {
  struct Case {
    int32_t order;
    int64_t times;
    CakeHandIn want;
  };
  const std::vector<Case> cases = {
      // 10003 takes what 10004 and 10005 take but weighs 30, not 35.
      {10003, 1, {{{90917, 3}, {90918, 1}}, {{51170, 1}}, 30}},
      {10004, 1, {{{90917, 3}, {90918, 1}}, {{51097, 2}}, 35}},
      {10003, 4, {{{90917, 12}, {90918, 4}}, {{51170, 4}}, 120}},
      {10024, 2, {{{90920, 6}, {90921, 10}}, {{13201, 2}}, 2450}},
  };
  for (const Case& c : cases) {
    const CakeOrder* o = find_cake_order(tables().cake_orders, c.order);
    ASSERT_NE(o, nullptr) << c.order;
    auto got = cake_hand_in(*o, c.times);
    ASSERT_TRUE(got.ok()) << c.order;
    EXPECT_EQ(*got, c.want) << c.order << " x" << c.times;
  }
  EXPECT_EQ(find_cake_order(tables().cake_orders, 10025), nullptr);
  const CakeOrder* o = find_cake_order(tables().cake_orders, 10001);
  ASSERT_NE(o, nullptr);
  // The number of cakes must lie in 1 to kMostCakesAtOnce, and the cases stand just outside both
  // ends.
  for (int64_t times : {int64_t{0}, int64_t{-1}, kMostCakesAtOnce + 1}) {
    EXPECT_FALSE(cake_hand_in(*o, times).ok()) << times;
  }
}

// The frame's ranking over this sheet's minimums: each entrant takes the first place
// after the last one taken whose minimum it meets.
std::vector<std::optional<int32_t>> placed(const std::vector<PlaceRow>& sheet, const std::vector<int64_t>& values) {
  std::vector<common::RankEntrant> entrants;
  for (size_t i = 0; i < values.size(); ++i) {
    // The role id is the index plus 1, undone again when the places are written back. The last
    // field rises with the index and settles ties: of two entrants at 9000, the one listed first
    // takes the better place.
    entrants.push_back({static_cast<int64_t>(i + 1), values[i], static_cast<int64_t>(i)});
  }
  // An entrant the ranking leaves out keeps an empty place.
  std::vector<std::optional<int32_t>> out(values.size());
  for (const common::RankPlace& p : common::rank_entrants(entrants, place_minimums(sheet))) out[p.role_id - 1] = p.place;
  return out;
}

// Places are listed in the order of the values given, not by rank. For the climb values 0 and 1,
// the 1 ranks first and takes place 11, so the answer reads 12, 11. An entrant at 2800000 ranks
// second but misses the minimums of places 2 and 3 and so drops to 4.
TEST(RankSheets, AMinimumNotMetMovesTheEntrantDown) {
  using P = std::vector<std::optional<int32_t>>;
  struct Case {
    const char* what;
    const std::vector<PlaceRow>& sheet;
    std::vector<int64_t> values;
    P places;
  };
  const std::vector<Case> cases = {
      {"cake places 2 and 3 both need 9000", tables().cake_rank, {10000, 9000, 9000, 8999}, P{1, 2, 3, 4}},
      {"short of place 1 takes place 2", tables().cake_rank, {9500}, P{2}},
      {"short of 9000 skips to place 4", tables().cake_rank, {8500, 8000}, P{4, 5}},
      {"below every minimum is unplaced", tables().cake_rank, {999}, P{std::nullopt}},
      {"climb places 11-20 need no height", tables().climb_rank, {0, 1}, P{12, 11}},
      {"climb 2800000 meets place 4", tables().climb_rank, {2800000, 3275000}, P{4, 1}},
  };
  for (const Case& c : cases) EXPECT_EQ(placed(c.sheet, c.values), c.places) << c.what;
  EXPECT_EQ(places_met(tables().climb_rank, 0), (std::vector<int32_t>{11, 12, 13, 14, 15, 16, 17, 18, 19, 20}));
  EXPECT_EQ(places_met(tables().cake_rank, 9000).front(), 2);
}

// Boosts do not add up; the largest one still running counts. 112500 is 50000 raised by 125%,
// where both boosts together would give 125000. A boost lasts 7200 seconds and its end is
// exclusive: the first one holds at used + 7199 and is gone at used + 7200, leaving the 25% one
// until used + 7300.
TEST(Climb, ItemsClimbTenThousandsOfMetresRaisedByTheLargestBoostInForce) {
  auto item = [](int32_t id) {
    for (const ClimbItemRow& r : tables().climb_items) {
      if (r.id == id) return r;
    }
    // The lambda returns a value, so a fatal assertion cannot be used here; the failure is
    // recorded and an empty row keeps the test going.
    ADD_FAILURE() << "no item " << id;
    return ClimbItemRow{};
  };
  const int64_t used = 1000000;
  // The 125% boost first, then a 25% one a hundred seconds later.
  std::vector<ClimbBoost> boosts = {*boost_of(item(90719), used), *boost_of(item(90717), used + 100)};
  struct Case {
    const char* what;
    int32_t id;
    int64_t now;
    std::optional<int64_t> metres;
  };
  const std::vector<Case> cases = {
      {"both in force: the larger, 125%", 90714, used + 100, 112500},
      {"the 125% boost's last second", 90708, used + 7199, 22500},
      {"the 125% boost expired, 25% still holds", 90716, used + 7200, 187500},
      {"both expired", 90711, used + 7300, 30000},
      {"a boost climbs nothing", 90720, used, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(climb_metres(item(c.id), boost_in_force(boosts, c.now)), c.metres) << c.what;
  }
  EXPECT_EQ(climb_metres(item(90708), boost_in_force({}, used)), 10000) << "no boost held";
  // A boost carries its percentage and the second it ends: used at 5, it runs to 5 + 7200 = 7205.
  // An item that climbs gives no boost.
  EXPECT_EQ(boost_of(item(90721), 5), (ClimbBoost{250, 7205}));
  EXPECT_EQ(boost_of(item(90710), 5), std::nullopt);
}

TEST(Climb, MilestoneTextsFollowTheirHeight) {
  struct Case {
    int64_t num;
    bool coloured;
    const char* text;
  };
  // The expected texts put 50000 metres in a mountain, with the rest in units of 10000. 610000 is
  // 12 mountains and 10000 metres over; 200000 and 2400000 divide evenly and drop the second part,
  // and 40000 has no mountain to name.
  for (const Case& c : {Case{40000, false, "达到4万米"}, Case{200000, false, "达到4座山"},
                        Case{240000, true, "{string,fc8902,达到4座山4万米}"}, Case{610000, false, "达到12座山1万米"},
                        Case{2400000, true, "{string,fc8902,达到48座山}"}}) {
    EXPECT_EQ(milestone_text(c.num, tables().mountain, c.coloured), c.text) << c.num;
  }
  // 240000 metres reach the first coloured milestone and every row before it.
  const LadderProgress p = ladder_progress(thresholds_of(tables().climb_milestones), 240000);
  // The reached rows are indexes 0 to 5, so next is the index 6 and not a threshold.
  EXPECT_EQ(p.reached.size(), 6u);
  EXPECT_EQ(p.next, std::optional<size_t>(6));
  // The sheet's own wording must equal what milestone_text builds for the same height.
  EXPECT_EQ(tables().climb_milestones[p.reached.back()].desc, "{string,fc8902,达到4座山4万米}");
}

// A threshold counts as reached at equality, so 100 reaches the row that 99 does not. The first
// part of the result lists the reached indexes, the second the next one to reach, empty once the
// ladder is finished.
TEST(Ladders, EachRowIsReachedAtItsThreshold) {
  struct Case {
    const char* what;
    std::vector<int64_t> thresholds;
    int64_t value;
    LadderProgress want;
  };
  const std::vector<Case> cases = {
      {"below the first", thresholds_of(tables().active_reward), 99, {{}, 0}},
      {"at the first", thresholds_of(tables().active_reward), 100, {{0}, 1}},
      {"past every row", thresholds_of(tables().active_reward), 400, {{0, 1, 2}, std::nullopt}},
      {"cake progress 3999", thresholds_of(tables().cake_prog), 3999, {{0, 1, 2}, 3}},
  };
  for (const Case& c : cases) EXPECT_EQ(ladder_progress(c.thresholds, c.value), c.want) << c.what;
}

// One day's 140 passes the first threshold of 100 but not the second, while 140 + 110 = 250 passes
// the second and not yet the third.
TEST(ActivePoints, TheRunsDaysAddUpAndOneDayReachesOnlyTheFirstRow) {
  // A day's shipped tasks give at most 140 points.
  const std::vector<int64_t> one_day = {140};
  const std::vector<int64_t> two_days = {140, 110};
  EXPECT_EQ(ladder_progress(thresholds_of(tables().active_reward), festival_active_points(one_day)).reached,
            std::vector<size_t>{0});
  EXPECT_EQ(ladder_progress(thresholds_of(tables().active_reward), festival_active_points(two_days)).reached,
            (std::vector<size_t>{0, 1}));
  // A negative day counts as 0 and does not lower the sum: 30 + 0 + 20 is 50, not 45.
  EXPECT_EQ(festival_active_points({30, -5, 20}), 50);
}

}  // namespace
}  // namespace court::modules::festival_games
