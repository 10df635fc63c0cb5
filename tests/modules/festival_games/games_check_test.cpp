// The four activities' data checks over small tables that each hold one fault, and
// the errors they give at the fault's cell.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/data_manager.h"
#include "modules/check_cases.h"
#include "modules/festival_games/games_check.h"

namespace court::modules::festival_games {
namespace {

using check_test::Case;
using check_test::run_cases;

// Rows "first..last" of a sheet written by `row(i)`.
template <class F>
std::string rows_of(int first, int last, F row) {
  std::string s;
  for (int i = first; i <= last; ++i) s += row(i) + "\n";
  return s;
}

TEST(GamesChecks, LadderThresholdsRise) {
  // The ladder check also takes a binding and the name of the threshold column, so this wrapper
  // fixes both to give it the three-argument form the case runner is handed.
  auto check = [](const common::ConfigTable& t, const std::vector<LadderStep>& r, common::CheckReport& rep) {
    check_ladder(t, active_reward_binding(), r, "value", rep);
  };
  run_cases(active_reward_binding(), "value:int\treward:str",
            {
                {"sound", "100\t{90599,1}\n250\t{90599,2}\n", {}},
                {"a threshold repeated", "100\t{90599,1}\n100\t{90599,2}\n",
                 {"festival_act_active_reward.tsv:3:1: error: value: must be positive and rise from row to row"}},
                {"a zero threshold", "0\t{90599,1}\n",
                 {"festival_act_active_reward.tsv:2:1: error: value: must be positive and rise from row to row"}},
            },
            check);
}

// An order's weight is read from the number in its `desc` text. Equal weights pass: the case with
// an id twice has 3 grams in both rows and expects only the id error.
TEST(GamesChecks, CakeOrdersTakeTwoIngredientGroupsAndWeighNoLessThanTheOrderBefore) {
  const std::string header = "id:int\ttask_need:str\tdesc:str\ttask_reward:str";
  // Error columns count characters, not bytes. In the two-rewards case `desc` starts at column 23
  // and its text is six characters long, so after the tab `task_reward` starts at column 30,
  // although the Chinese characters take several bytes each.
  run_cases(cake_making_binding(), header,
            {
                {"sound, 30 before 35", "1\t{90917,3},{90918,1}\t蛋糕重量30克\t{51170,1}\n2\t{90917,3},{90918,1}\t蛋糕重量35克\t{1,1}\n", {}},
                {"a weight falling", "1\t{90917,1},{90918,1}\t蛋糕重量35克\t{1,1}\n2\t{90917,1},{90918,1}\t蛋糕重量30克\t{1,1}\n",
                 {"festival_act_cake_making.tsv:3:23: error: desc: the weight 30 falls below the order before's 35"}},
                {"one ingredient group", "1\t{90917,1}\t蛋糕重量3克\t{1,1}\n",
                 {"festival_act_cake_making.tsv:2:3: error: task_need: a cake takes two groups of the ingredients 90917-90921"}},
                {"an item that is no ingredient", "1\t{90917,1},{90922,1}\t蛋糕重量3克\t{1,1}\n",
                 {"festival_act_cake_making.tsv:2:3: error: task_need: a cake takes two groups of the ingredients 90917-90921"}},
                {"two rewards", "1\t{90917,1},{90918,1}\t蛋糕重量3克\t{1,1},{2,1}\n",
                 {"festival_act_cake_making.tsv:2:30: error: task_reward: a cake pays one item group"}},
                {"an id twice", "1\t{90917,1},{90918,1}\t蛋糕重量3克\t{1,1}\n1\t{90917,1},{90918,1}\t蛋糕重量3克\t{1,1}\n",
                 {"festival_act_cake_making.tsv:3:1: error: id: order 1 twice"}},
            },
            check_cake_orders);
}

TEST(GamesChecks, RankSheetsHoldPlacesOneToTwentyWithMinimumsNeverRising) {
  const std::string header = "rank:int\treward:str\tlimit:int";
  auto check = [](const common::ConfigTable& t, const std::vector<PlaceRow>& r, common::CheckReport& rep) {
    check_places(t, climb_rank_binding(), r, rep);
  };
  // The minimum is 100 for places 1 to 10 and 0 from 11 on. The sound sheet thus covers both a
  // fall and runs of equal minimums, and a 5 at place 12 rises above place 11's 0.
  auto place = [](int i) { return std::to_string(i) + "\t{1,1}\t" + std::to_string(i <= 10 ? 100 : 0); };
  run_cases(climb_rank_binding(), header,
            {
                {"sound", rows_of(1, 20, place), {}},
                {"a gap", rows_of(1, 4, place) + rows_of(6, 20, place),
                 {"festival_act_climb_rank.tsv:6:1: error: rank: places run 1 to 20 in order without gap: expected 5"}},
                {"a minimum rising", rows_of(1, 11, place) + "12\t{1,1}\t5\n" + rows_of(13, 20, place),
                 {"festival_act_climb_rank.tsv:13:10: error: limit: the minimum 5 rises above the place before's 0"}},
                {"a sheet stopping at 19", rows_of(1, 19, place),
                 {"festival_act_climb_rank.tsv:20:1: error: rank: the sheet stops before place 20"}},
                {"a place 21", rows_of(1, 21, place),
                 {"festival_act_climb_rank.tsv:22:1: error: rank: the sheet holds places 1 to 20, not 21"}},
            },
            check);
}

// The gold is checked against the coupon count in the same row, not against the number of open
// cards. The faulty row for 5 open cards asks 20 coupons, so its gold must be 20 x 20 = 400, and
// 401 is refused.
TEST(GamesChecks, FlipPricesAreTwentyGoldACouponForCardsZeroToFive) {
  auto price = [](int i) {
    // With i cards open the price is i + 1 coupons or 20 times that in gold: 20 gold or 1 coupon
    // at 0 open, 120 gold or 6 coupons at 5.
    return std::to_string(i) + "\t{10001," + std::to_string(20 * (i + 1)) + "}\t{51175," + std::to_string(i + 1) + "}";
  };
  run_cases(card_price_binding(), "open_card:int\tgold:str\tcoupon:str",
            {
                {"sound", rows_of(0, 5, price), {}},
                {"gold not 20 x the coupons", rows_of(0, 4, price) + "5\t{10001,401}\t{51175,20}\n",
                 {"festival_act_card.tsv:7:3: error: gold: must be 400, 20 x the coupons"}},
                {"a price in another item", rows_of(0, 4, price) + "5\t{10001,400}\t{51176,20}\n",
                 {"festival_act_card.tsv:7:15: error: coupon: a price is one group {51175,n}"}},
                {"a sixth card open", rows_of(0, 6, price),
                 {"festival_act_card.tsv:8:1: error: open_card: cards open run 0 to 5 in order: expected 6"}},
                {"the prices stopping at 4", rows_of(0, 4, price),
                 {"festival_act_card.tsv:6:1: error: open_card: the prices stop before 5 cards open"}},
            },
            check_card_prices);
}

// A sound pool of days 1-7 with ten boards each: the day's top prize and show, then
// five prizes of board k ({100k,1,1900} to {100k+4,1,1900}).
std::string board_line(int day, int id, int top, int show) {
  // Takes the board's place within its day from its id: board 12 on day 2 gives 12 - 10 = 2, so
  // its later prizes are items 200 to 204. Since these depend on k alone, board 2 is the same on
  // every day. The weights come to 500 + 5 x 1900 = 10000.
  const int k = id - 10 * (day - 1);
  std::string s = std::to_string(day) + "\t" + std::to_string(id) + "\t{" + std::to_string(top) + ",1,500}";
  for (int p = 0; p < 5; ++p) s += ",{" + std::to_string(100 * k + p) + ",1,1900}";
  return s + "\t" + std::to_string(show);
}

std::string pool(int replaced_line = 0, const std::string& replacement = "") {
  std::string s;
  int line = 1;  // the header
  for (int day = 1; day <= 7; ++day) {
    // Days share a top prize and a shown NPC in pairs, 1-2, 3-4 and 5-6, with day 7 alone. That is
    // why an error on day 4 cites board 21, the first of day 3, and one on day 2 cites board 1.
    const int top = day <= 2 ? 90870 : day <= 4 ? 90871 : day <= 6 ? 90659 : 90613;
    const int show = day <= 2 ? 20076 : day <= 4 ? 20073 : day <= 6 ? 20052 : 20061;
    for (int k = 1; k <= 10; ++k) {
      ++line;
      s += (line == replaced_line ? replacement : board_line(day, 10 * (day - 1) + k, top, show)) + "\n";
    }
  }
  return s;
}

TEST(GamesChecks, BoardsAreTenADayWithTheDaysTopPrizeFirst) {
  const std::string header = "day:int\tid:int\tbest_item:str\tshow:int";
  // A well-formed board, weights 500 + 5 x 1900, so a row using it is at fault only in its day or
  // id.
  const std::string six = "{1,1,500},{2,1,1900},{3,1,1900},{4,1,1900},{5,1,1900},{6,1,1900}";
  run_cases(card_pool_binding(), header,
            {
                {"sound", pool(), {}},
                {"day 4's top prize not day 3's", pool(32, board_line(4, 31, 90872, 20073)),
                 {"festival_act_card_pool.tsv:32:6: error: best_item: the top prize of day 4 must be 90871, as on board 21"}},
                {"day 2 showing another NPC", pool(12, board_line(2, 11, 90870, 20077)),
                 {"festival_act_card_pool.tsv:12:85: error: show: must be 20076, as on board 1"}},
                {"board 12 unlike board 2",
                 pool(13, "2\t12\t{90870,1,500},{999,1,1900},{201,1,1900},{202,1,1900},{203,1,1900},{204,1,1900}\t20076"),
                 {"festival_act_card_pool.tsv:13:6: error: best_item: the prizes after the top prize must be board 2's: "
                  "board 2 is the same on every day"}},
                {"an id off its day", "1\t11\t" + six + "\t1\n" + pool(),
                 {"festival_act_card_pool.tsv:2:3: error: id: board 11 is not 10 x (day - 1) + k of day 1 (k 1 to 10)",
                  "festival_act_card_pool.tsv:72:1: error: day: day 1 holds 11 boards, not 10"}},
                {"day 8", pool() + "8\t71\t" + six + "\t1\n",
                 {"festival_act_card_pool.tsv:72:1: error: day: a festival day is 1 to 7"}},
            },
            check_card_pool);
  // Faults within one board, on a day of its own.
  auto one_board = [&](const std::string& prizes) { return "1\t1\t" + prizes + "\t1\n"; };
  // A table of one board also draws errors about the days' board counts. The check runs into a
  // report of its own, and only errors whose message does not begin with "day:" are passed on, so
  // each case lists just the faults inside its board.
  auto first_only = [](const common::ConfigTable& t, const std::vector<CardBoardRow>& r, common::CheckReport& rep) {
    common::CheckReport all;
    check_card_pool(t, r, all);
    for (const Error& e : all.errors()) {
      if (e.message.rfind("day:", 0) != 0) rep.add(e);  // the other days' missing boards aside
    }
  };
  // Each list keeps its weights at 10000 so that the sum is not a further fault: five prizes weigh
  // 500 + 4 x 2375. Swapping the first two prizes breaks two rules at once, because the leading
  // prize then weighs 1900 and one of the other five weighs 500.
  run_cases(card_pool_binding(), header,
            {
                {"five prizes", one_board("{1,1,500},{2,1,2375},{3,1,2375},{4,1,2375},{5,1,2375}"),
                 {"festival_act_card_pool.tsv:2:5: error: best_item: a board holds six prizes, not 5"}},
                {"the top prize not first", one_board("{2,1,1900},{1,1,500},{3,1,1900},{4,1,1900},{5,1,1900},{6,1,1900}"),
                 {"festival_act_card_pool.tsv:2:5: error: best_item: the top prize comes first, count 1 and weight 500",
                  "festival_act_card_pool.tsv:2:5: error: best_item: the five prizes after the top prize weigh 1900 each"}},
                {"a top prize of two", one_board("{1,2,500},{2,1,1900},{3,1,1900},{4,1,1900},{5,1,1900},{6,1,1900}"),
                 {"festival_act_card_pool.tsv:2:5: error: best_item: the top prize comes first, count 1 and weight 500"}},
            },
            first_only);
}

TEST(GamesChecks, ResetsCostMinTenTimesNAndFifty) {
  // The price climbs 10, 20, 30, 40, 50 and then stays at 50 up to the 50th reset. A 51st row made
  // this way has the right price, so only its number is at fault.
  auto reset = [](int i) { return std::to_string(i) + "\t" + std::to_string(std::min(10 * i, 50)); };
  run_cases(card_reset_binding(), "time:int\tprice:int",
            {
                {"sound", rows_of(1, 50, reset), {}},
                {"the fifth at 60", rows_of(1, 4, reset) + "5\t60\n" + rows_of(6, 50, reset),
                 {"festival_act_card_reset.tsv:6:3: error: price: must be 50, min(10 x time, 50)"}},
                {"a 51st", rows_of(1, 51, reset),
                 {"festival_act_card_reset.tsv:52:1: error: time: resets run 1 to 50 in order: expected 51"}},
            },
            check_card_resets);
}

// Within a type, items are ranked by id, not by row, and their effects are the type times 1, 3 and
// 5. The rows with ids 4, 1, 3 and effects 5, 1, 3 therefore pass, while an effect of 4 in the
// middle must be 3. A fourth item has no step left and is refused.
TEST(GamesChecks, ClimbItemsStepByTypeAndOnlyBoostsHoldForATime) {
  const std::string header = "id:int\ttype:int\teffect:int\ttime:int";
  // The type-4 row shows that boosts stand outside the step rule: its effect of 25 is not 4 times
  // 1, 3 or 5, and it alone has a non-zero time.
  const std::string sound = "1\t1\t1\t0\n2\t2\t2\t0\n3\t1\t3\t0\n4\t1\t5\t0\n5\t4\t25\t7200\n";
  run_cases(climb_property_binding(), header,
            {
                {"sound", sound, {}},
                {"a middle item at 4", "1\t1\t1\t0\n3\t1\t4\t0\n4\t1\t5\t0\n",
                 {"festival_act_climb_property.tsv:3:5: error: effect: must be 3: type 1 x 3"}},
                {"items out of id order take their place by id", "4\t1\t5\t0\n1\t1\t1\t0\n3\t1\t3\t0\n", {}},
                {"a timed climb", "1\t1\t1\t60\n",
                 {"festival_act_climb_property.tsv:2:7: error: time: only a type-4 item holds for a time: must be 0"}},
                {"a boost of an hour", "5\t4\t25\t3600\n",
                 {"festival_act_climb_property.tsv:2:8: error: time: a type-4 boost holds 7200 seconds"}},
                {"type 5", "6\t5\t1\t0\n", {"festival_act_climb_property.tsv:2:3: error: type: an item's type is 1 to 4"}},
                {"a fourth item of a type", "1\t1\t1\t0\n2\t1\t3\t0\n3\t1\t5\t0\n4\t1\t7\t0\n",
                 {"festival_act_climb_property.tsv:5:3: error: type: type 1 has three items, small, middle and large"}},
            },
            check_climb_items);
}

// The text is worked out from the height and the mountain's height: at 50000 metres a mountain,
// 60000 reads as one mountain and one ten thousand. In this fixture the first five rows are plain
// and the sixth must be coloured and pay {90101,1}.
TEST(GamesChecks, MilestonesAreTenThousandsWithTextsByRuleAndBadgesOnColouredRows) {
  const std::string header = "desc:str\tnum:int\treward:str";
  // The mountain's height is passed in as 50000, so these cases need no climb base table.
  auto check = [](const common::ConfigTable& t, const std::vector<ClimbMilestoneRow>& r, common::CheckReport& rep) {
    check_climb_milestones(t, r, 50000, rep);
  };
  const std::string five = "达到1万米\t10000\t{1,1}\n达到2万米\t20000\t{1,1}\n达到3万米\t30000\t{1,1}\n"
                           "达到4万米\t40000\t{1,1}\n达到1座山\t50000\t{1,1}\n";
  run_cases(climb_reward_binding(), header,
            {
                {"sound", five + "{string,fc8902,达到1座山1万米}\t60000\t{90101,1},{2,1}\n", {}},
                {"a height off the ten thousands", "达到1万米\t15000\t{1,1}\n",
                 {"festival_act_climb_reward.tsv:2:7: error: num: a height is a multiple of 10000 metres, rising from row to row"}},
                {"a text of another height", "达到2万米\t10000\t{1,1}\n",
                 {"festival_act_climb_reward.tsv:2:1: error: desc: must read \"达到1万米\" by its height"}},
                {"the sixth row uncoloured", five + "达到1座山1万米\t60000\t{90101,1}\n",
                 {"festival_act_climb_reward.tsv:7:1: error: desc: must read \"{string,fc8902,达到1座山1万米}\" by its height"}},
                {"the sixth row without its badge", five + "{string,fc8902,达到1座山1万米}\t60000\t{90101,2}\n",
                 {"festival_act_climb_reward.tsv:7:32: error: reward: a coloured milestone pays {90101,1}"}},
            },
            check);
}

// Too many rows is a fault of the table as a whole and is reported at 1:1, while a bad height is
// reported at its own cell. The smallest height allowed is 1.
TEST(GamesChecks, OneMountainHeight) {
  run_cases(climb_base_binding(), "hight:int",
            {
                {"sound", "50000\n", {}},
                {"two rows", "50000\n40000\n",
                 {"festival_act_climb_base.tsv:1:1: error: hight: the table holds one mountain's height, not 2 rows"}},
                {"no height", "0\n", {"festival_act_climb_base.tsv:2:1: error: hight: a mountain is 1 metre high or more"}},
            },
            check_climb_base);
}

}  // namespace
}  // namespace court::modules::festival_games
