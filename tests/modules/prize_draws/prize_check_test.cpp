// The prize tables' data checks over small tables that each hold one fault, and the
// errors they give at the fault's cell.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/data_manager.h"
#include "modules/check_cases.h"
#include "modules/prize_draws/prize_draws_check.h"

namespace court::modules::prize_draws {
namespace {

using check_test::Case;
using check_test::run_cases;

TEST(PrizeChecks, TheNationalPoolHoldsOnePrizeARow) {
  // The rewards cell starts at column 5 and {60233,30,1,1} is 14 characters long, so lim starts at
  // 5 + 14 + 1 = 20, the column its error names. A limit of 9999 passes as the mark for no limit,
  // while 0 is refused. The weighted prize notation itself accepts several groups, so the rule of
  // one prize a row rests on this check.
  run_cases(national_reward_binding(), "type:int\tid:int\trewards:str\tlim:int",
            {
                {"sound", "1\t1\t{60233,30,1,1}\t3\n2\t2\t{10001,50,2,1}\t9999\n", {}},
                {"two groups", "1\t1\t{60233,30,1,1},{1,1,1,0}\t3\n",
                 {"act_sub_national_treasure_reward.tsv:2:5: error: rewards: a prize row holds exactly one group"}},
                {"an id twice", "1\t1\t{60233,30,1,1}\t3\n1\t1\t{1,1,1,0}\t3\n",
                 {"act_sub_national_treasure_reward.tsv:3:3: error: id: prize 1 twice"}},
                {"no wins at all", "1\t1\t{60233,30,1,1}\t0\n",
                 {"act_sub_national_treasure_reward.tsv:2:20: error: lim: a prize's win limit must be 1 or more (9999 none)"}},
            },
            check_national_reward);
}

// A full pool is the sum over the tiers of picks times the weight of one candidate, and it must
// come to 10000. The sound row gives 2 x 5000. Because a pick count is multiplied by a single
// weight, a tier whose candidates differ in weight is refused.
TEST(PrizeChecks, TiersHoldOneWeightAPoolOfTenThousandAndTheirLabel) {
  const std::string palace = "type:int\tquality:int\tnum:int\trewards:str\tlabel:str";
  // check_prize_tiers serves more than one table and so takes the binding as an extra argument;
  // the lambda fixes it to the palace table and leaves the three arguments run_cases passes.
  auto palace_check = [](const common::ConfigTable& t, const std::vector<PrizeTier>& r, common::CheckReport& rep) {
    check_prize_tiers(t, palace_reward_binding(), r, rep);
  };
  run_cases(palace_reward_binding(), palace,
            {
                {"sound", "1\t1\t2\t{1,1,5000,1},{2,1,5000,1}\t1:极品:仅能选1次\n", {}},
                {"a label of another quality", "1\t1\t2\t{1,1,5000,1},{2,1,5000,1}\t2:极品:仅能选1次\n",
                 {"act_sub_palace_treasure_reward.tsv:2:33: error: label: the label's quality 2 is not the row's 1"}},
                {"two weights in a tier", "1\t1\t2\t{1,1,5000,1},{2,1,4000,1},{3,1,1000,1}\t1:a:b\n",
                 {"act_sub_palace_treasure_reward.tsv:2:7: error: rewards: every candidate of a tier has one weight and one flag"}},
                {"two flags in a tier", "1\t1\t2\t{1,1,5000,1},{2,1,5000,0}\t1:a:b\n",
                 {"act_sub_palace_treasure_reward.tsv:2:7: error: rewards: every candidate of a tier has one weight and one flag"}},
                {"more picks than candidates", "1\t1\t3\t{1,1,5000,1},{2,1,5000,1}\t1:a:b\n",
                 {"act_sub_palace_treasure_reward.tsv:2:5: error: num: picks must be 1 to the tier's 2 candidates",
                  "act_sub_palace_treasure_reward.tsv:2:5: error: num: a full pool weighs 15000, not 10000"}},
                {"a pool short of ten thousand", "1\t1\t1\t{1,1,100,1}\t1:a:b\n2\t2\t2\t{2,1,100,0},{3,1,100,0}\t2:a:b\n",
                 {"act_sub_palace_treasure_reward.tsv:3:5: error: num: a full pool weighs 300, not 10000"}},
                {"a candidate twice", "1\t1\t2\t{1,1,5000,1},{1,1,5000,1}\t1:a:b\n",
                 {"act_sub_palace_treasure_reward.tsv:2:7: error: rewards: candidate 1 twice in the tier (a pick names a tier and an item)"}},
                {"a type that is neither", "3\t1\t2\t{1,1,5000,1},{2,1,5000,1}\t1:a:b\n",
                 {"act_sub_palace_treasure_reward.tsv:2:1: error: type: a tier's type is 1 (fixed once picked) or 2 (re-pickable)"}},
                {"a quality twice", "1\t1\t1\t{1,1,5000,1}\t1:a:b\n2\t1\t1\t{2,1,5000,0}\t1:a:b\n",
                 {"act_sub_palace_treasure_reward.tsv:3:3: error: quality: tier 1 twice"}},
                {"no label", "1\t1\t2\t{1,1,5000,1},{2,1,5000,1}\t\n",
                 {"act_sub_palace_treasure_reward.tsv:2:33: error: label: a tier needs its label"}},
            },
            palace_check);
  // The self-chosen tiers have no type and no label to check.
  run_cases(optional_reward_binding(), "quality:int\tnum:int\trewards:str",
            {{"sound", "1\t1\t{1,1,10000,1},{2,1,10000,1}\n", {}}},
            [](const common::ConfigTable& t, const std::vector<PrizeTier>& r, common::CheckReport& rep) {
              // The pool rule still holds under this binding: one pick at weight 10000 makes a
              // full pool, although the two candidates together weigh 20000. Picks are counted,
              // not candidates.
              check_prize_tiers(t, optional_reward_binding(), r, rep);
            });
}

// Gold and silver are each compared with the same column of the row before. Equal neighbours pass,
// as the silver price of 0 on every sound row shows.
TEST(PrizeChecks, SelfChosenDrawsCountToTwelveAtPricesNeverFalling) {
  const std::string header = "draw_num:int\tgold_cost:int\tsilver_cost:int\ttarget_reward:str";
  std::string twelve;
  for (int k = 1; k <= 12; ++k) twelve += std::to_string(k) + "\t" + std::to_string(k) + "\t0\t\n";
  // The numbering fault is found by position: the second row must be draw 2, so a 3 there is
  // refused at its own cell. The two-row tables expect no error for ending before draw 12.
  run_cases(optional_draw_binding(), header,
            {
                {"sound", twelve, {}},
                {"a thirteenth draw", twelve + "13\t13\t0\t\n",
                 {"act_sub_optional_draw.tsv:14:1: error: draw_num: draws are numbered 1 to 12 in order"}},
                {"a draw skipped", "1\t1\t0\t\n3\t2\t0\t\n",
                 {"act_sub_optional_draw.tsv:3:1: error: draw_num: draws are numbered 1 to 12 in order"}},
                {"a falling gold price", "1\t3\t0\t\n2\t2\t0\t\n",
                 {"act_sub_optional_draw.tsv:3:3: error: gold_cost: a draw's price never falls below the one before"}},
                {"a falling silver price", "1\t1\t2\t\n2\t2\t1\t\n",
                 {"act_sub_optional_draw.tsv:3:5: error: silver_cost: a draw's price never falls below the one before"}},
            },
            check_optional_draw);
}

// Each band is {min,max,weight,flag}. A band must start one above the end of the band before, so
// after 38 to 58 the next starts at 59; 60 leaves a gap and 58 overlaps, and both give the same
// message. The weights add up to 100, as 95 + 5 does.
TEST(PrizeChecks, EggBandsJoinWeighAHundredAndPayAboveThePrice) {
  const std::string header = "egg_id:int\tegg_type:int\tham_type:int\tcost:str\treward_range:str\trange:str";
  // The price must be in the item the egg pays and strictly below the lowest amount of the first
  // band. With a least pay of 38, a price of 30 passes and 38 is refused. A price of 1 in item
  // 10000 is refused too, since amounts of different items cannot be compared. The range cell
  // repeats the first minimum and the last maximum, here {38,88}.
  run_cases(smash_egg_binding(), header,
            {
                {"sound", "3\t2\t1\t{10001,30}\t{10001,[{38,58,95,0},{59,88,5,1}]}\t{38,88}\n", {}},
                {"a gap between bands", "3\t2\t1\t{10001,30}\t{10001,[{38,58,95,0},{60,88,5,1}]}\t{38,88}\n",
                 {"act_sub_smash_egg_reward.tsv:2:18: error: reward_range: band 2 must start at 59, one above the band before"}},
                {"bands that overlap", "3\t2\t1\t{10001,30}\t{10001,[{38,58,95,0},{58,88,5,1}]}\t{38,88}\n",
                 {"act_sub_smash_egg_reward.tsv:2:18: error: reward_range: band 2 must start at 59, one above the band before"}},
                {"weights of 99", "3\t2\t1\t{10001,30}\t{10001,[{38,58,94,0},{59,88,5,1}]}\t{38,88}\n",
                 {"act_sub_smash_egg_reward.tsv:2:18: error: reward_range: the bands weigh 99, not 100"}},
                {"a range past the bands", "3\t2\t1\t{10001,30}\t{10001,[{38,58,95,0},{59,88,5,1}]}\t{38,90}\n",
                 {"act_sub_smash_egg_reward.tsv:2:53: error: range: must be {38,88}, the bands' ends"}},
                {"a price at the least pay", "3\t2\t1\t{10001,38}\t{10001,[{38,58,95,0},{59,88,5,1}]}\t{38,88}\n",
                 {"act_sub_smash_egg_reward.tsv:2:7: error: cost: a smash must cost less than the least pay, 38 of item 10001"}},
                {"a price in another item", "3\t2\t1\t{10000,1}\t{10001,[{38,58,95,0},{59,88,5,1}]}\t{38,88}\n",
                 {"act_sub_smash_egg_reward.tsv:2:7: error: cost: a smash must cost less than the least pay, 38 of item 10001"}},
            },
            check_eggs);
  // Both counts start at 1. In crti_num 9999 stands for a hammer with no critical smash, so that
  // case is written with the large number and 0 is refused as an interval.
  run_cases(hammer_binding(), "ham_type:int\tham_lim:int\tcrti_num:int\tcrti_reward:str",
            {
                {"sound", "1\t50\t5\t{10001,1288}\n2\t5\t9999\t{10001,50}\n", {}},
                {"no smash allowed", "1\t0\t5\t{10001,1288}\n",
                 {"act_sub_hammer_type.tsv:2:3: error: ham_lim: a hammer allows 1 smash or more"}},
                {"every 0th smash", "1\t50\t0\t{10001,1288}\n",
                 {"act_sub_hammer_type.tsv:2:6: error: crti_num: the critical interval is 1 or more (9999 never)"}},
            },
            check_hammers);
}

// min_num may equal max_num, as in the second sound row with 50 and 50, but 51 against 50 is
// refused at the min_num cell. The message names the upper bound taken from the same row.
TEST(PrizeChecks, WishBoundsHoldAndEachPrizeStandsOnce) {
  const std::string header =
      "id:int\treward:str\tlim_num:int\tmax_num:int\tmin_num:int\tanno_num:int\titem_id:int\tgain:str";
  // Uniqueness goes by the item inside the reward cell. Both sound rows share item_id 91180 and
  // the gain {91181,1} without an error, while a second 91287 is refused at the later row, and the
  // message names the wish that already holds it.
  run_cases(wish_reward_binding(), header,
            {
                {"sound", "1001\t{91287,1}\t4\t50\t30\t40\t91180\t{91181,1}\n1002\t{91288,1}\t4\t50\t50\t40\t91180\t{91181,1}\n", {}},
                {"min past max", "1001\t{91287,1}\t4\t50\t51\t40\t91180\t{91181,1}\n",
                 {"act_sub_wish_reward.tsv:2:21: error: min_num: must be 1 to max_num 50"}},
                {"a prize twice", "1001\t{91287,1}\t4\t50\t30\t40\t91180\t{91181,1}\n1002\t{91287,1}\t4\t50\t30\t40\t91180\t{91181,1}\n",
                 {"act_sub_wish_reward.tsv:3:6: error: reward: prize item 91287 is already wish 1001's"}},
                {"never granted", "1001\t{91287,1}\t0\t50\t30\t40\t91180\t{91181,1}\n",
                 {"act_sub_wish_reward.tsv:2:16: error: lim_num: a prize can be granted 1 time or more"}},
            },
            check_wishes);
}

// The place expected of a row comes from its position within its ranking, so a 3 in the second row
// is told it must be 2. Minimums may stay level, as with 800 and 800, but may not rise.
TEST(PrizeChecks, RankSheetsCountPlacesFromOneWithMinimumsNeverRising) {
  run_cases(palace_rank_binding(), "rank:int\treward:str\tlimit:int",
            {
                {"sound", "1\t{1,1}\t800\n2\t{1,1}\t800\n", {}},
                {"a place skipped", "1\t{1,1}\t800\n3\t{1,1}\t700\n",
                 {"act_sub_palace_treasure_rank.tsv:3:1: error: rank: must be 2: places count from 1 without gaps"}},
                {"a rising minimum", "1\t{1,1}\t700\n2\t{1,1}\t800\n",
                 {"act_sub_palace_treasure_rank.tsv:3:9: error: limit: must be 0 or more and never rise from place to place"}},
            },
            [](const common::ConfigTable& t, const std::vector<PlaceRankRow>& r, common::CheckReport& rep) {
              // The name of the minimum column is passed in because the sheets call it
              // differently, limit here and min_integral for the lanterns. It decides the cell at
              // which a rising minimum is reported.
              check_place_ranks(t, palace_rank_binding(), r, "limit", rep);
            });
  run_cases(lantern_rank_binding(), "rank:int\tmin_integral:int\trank_rewards:str",
            {{"a rising minimum", "1\t70\t{1,1}\n2\t140\t{1,1}\n",
              {"act_sub_lantern_rank.tsv:3:3: error: min_integral: must be 0 or more and never rise from place to place"}}},
            [](const common::ConfigTable& t, const std::vector<PlaceRankRow>& r, common::CheckReport& rep) {
              check_place_ranks(t, lantern_rank_binding(), r, "min_integral", rep);
            });
  // Two rankings in one sheet: each counts from 1 and keeps its own minimums.
  run_cases(pets_rank_binding(), "type:int\trank:int\treward:str\tlimit:int",
            {
                {"sound", "1\t1\t{1,1}\t100\n1\t2\t{1,1}\t90\n2\t1\t{1,1}\t900\n2\t2\t{1,1}\t800\n", {}},
                {"the second ranking from 2", "1\t1\t{1,1}\t100\n2\t2\t{1,1}\t900\n",
                 {"act_sub_pets_rank.tsv:3:3: error: rank: must be 1: places count from 1 without gaps"}},
            },
            [](const common::ConfigTable& t, const std::vector<PlaceRankRow>& r, common::CheckReport& rep) {
              // In the sound rows ranking 2 opens at 900 after ranking 1 closed at 90. That is no
              // rise, because the comparison starts afresh when the type changes, as the count of
              // places does.
              check_place_ranks(t, pets_rank_binding(), r, "limit", rep);
            });
}

// Bands must tile the places from 1 within each type: the first place of a band is one more than
// the last place of the band before. After 1,1 the next must start at 2, and after 1,2 at 3.
TEST(PrizeChecks, BoardRankBandsJoinFromPlaceOneWithTheirGears) {
  const std::string header = "type:int\tgears:int\trank:str\trank_reward:str\ttitle:str\tlimit:int";
  // gears is derived from the type and the band's position: type 1, band 2 gives 1 x 10000 + 2 =
  // 10002, and type 2, band 1 gives 20001. The rows with a fault in rank or limit keep correct
  // gears, so they expect a single error. The empty title still takes its tab, which puts limit at
  // column 20. In the sound rows type 2 opens at 15000 after 900, as minimums start afresh with
  // each type.
  run_cases(gift_rank_binding(), header,
            {
                {"sound", "1\t10001\t1,1\t{1,1}\t\t1200\n1\t10002\t2,5\t{1,1}\t\t900\n2\t20001\t1,3\t{1,1}\t{90777,1}\t15000\n", {}},
                {"a gap between bands", "1\t10001\t1,1\t{1,1}\t\t1200\n1\t10002\t3,5\t{1,1}\t\t900\n",
                 {"act_sub_gift_rank.tsv:3:9: error: rank: the band must start at place 2, without gap or overlap"}},
                {"bands that overlap", "1\t10001\t1,2\t{1,1}\t\t1200\n1\t10002\t2,5\t{1,1}\t\t900\n",
                 {"act_sub_gift_rank.tsv:3:9: error: rank: the band must start at place 3, without gap or overlap"}},
                {"not from place 1", "1\t10001\t2,2\t{1,1}\t\t1200\n",
                 {"act_sub_gift_rank.tsv:2:9: error: rank: the band must start at place 1, without gap or overlap"}},
                {"a rising minimum", "1\t10001\t1,1\t{1,1}\t\t900\n1\t10002\t2,5\t{1,1}\t\t1200\n",
                 {"act_sub_gift_rank.tsv:3:20: error: limit: must be 0 or more and never rise from band to band"}},
                {"gears of another band", "1\t10001\t1,1\t{1,1}\t\t1200\n1\t10003\t2,5\t{1,1}\t\t900\n",
                 {"act_sub_gift_rank.tsv:3:3: error: gears: must be 10002 (type x 10000 + band 2)"}},
                {"gears of another ranking", "2\t10001\t1,1\t{1,1}\t\t1200\n",
                 {"act_sub_gift_rank.tsv:2:3: error: gears: must be 20001 (type x 10000 + band 1)"}},
            },
            check_gift_rank);
}

TEST(PrizeChecks, BoardLevelsFollowTheirRules) {
  // The point of a row depends on its own lev alone, so the sound rows can go from level 2
  // straight to 10 with points 1 and 9. Level 3 must give 2.
  run_cases(gift_box_binding(), "lev:int\tgift:str\ttype:int\tdesc:str\tpoint:int\treward:str",
            {
                {"sound", "2\ta\t1\tb\t1\t{90866,1}\n10\ta\t1\tb\t9\t{51143,2}\n", {}},
                {"a point off its level", "3\ta\t1\tb\t3\t{21006,10}\n",
                 {"act_sub_gift_box.tsv:2:9: error: point: must be lev - 1, 2"}},
            },
            check_gift_box);
  const std::string header = "lev:int\tnormal:str\tspecial:str\tpoint:int";
  // Levels 1 to 3 stand 200 points apart, and level 4 stands 400 above level 3, at 1000; 800 would
  // continue the smaller step and is refused. In the skipped level case the second row has 400,
  // which is right for level 2, so the error is about lev alone.
  run_cases(gift_reward_binding(), header,
            {
                {"sound", "1\t{1,1}\t{1,1}\t200\n2\t{1,1}\t{1,1}\t400\n3\t{1,1}\t{1,1}\t600\n4\t{1,1}\t{1,1}\t1000\n", {}},
                {"level 1 off 200", "1\t{1,1}\t{1,1}\t100\n",
                 {"act_sub_gift_reward.tsv:2:15: error: point: must be 200 by the levels' rule"}},
                {"level 4 one step short", "1\t{1,1}\t{1,1}\t200\n2\t{1,1}\t{1,1}\t400\n3\t{1,1}\t{1,1}\t600\n4\t{1,1}\t{1,1}\t800\n",
                 {"act_sub_gift_reward.tsv:5:15: error: point: must be 1000 by the levels' rule"}},
                {"a level skipped", "1\t{1,1}\t{1,1}\t200\n3\t{1,1}\t{1,1}\t400\n",
                 {"act_sub_gift_reward.tsv:3:1: error: lev: must be 2: levels count from 1"}},
            },
            check_gift_reward);
}

// Ladder steps must rise strictly, unlike the ranking minimums, which may repeat: a second 400
// after 400 is refused at the later row.
TEST(PrizeChecks, LaddersRiseAndLanternPricesAreWhole) {
  run_cases(gift_target_binding(), "target:int\ttarget_rewards:str",
            {
                {"sound", "400\t{1,1}\n700\t{1,1}\n", {}},
                {"a step not rising", "400\t{1,1}\n400\t{1,1}\n",
                 {"act_sub_gift_target.tsv:3:1: error: target: must be positive and rise from step to step"}},
            },
            [](const common::ConfigTable& t, const std::vector<LadderStep>& r, common::CheckReport& rep) {
              // The column name is passed along with the binding so that the error points at
              // target.
              check_ladder(t, gift_target_binding(), r, "target", rep);
            });
  // cost is bound as text, so a decimal, a zero and an empty cell can all get as far as the check.
  // It refuses the three with one message at column 15, where the cell begins even when it is
  // empty.
  run_cases(lantern_shop_binding(), "id:int\treward:str\tlim_num:int\tcost:str",
            {
                {"sound", "1\t{55001,1}\t1\t400\n", {}},
                {"a decimal price", "1\t{55001,1}\t1\t0.5\n",
                 {"act_sub_lantern_shop.tsv:2:15: error: cost: a lantern price is a whole number from 1"}},
                {"a free price", "1\t{55001,1}\t1\t0\n",
                 {"act_sub_lantern_shop.tsv:2:15: error: cost: a lantern price is a whole number from 1"}},
                {"no price", "1\t{55001,1}\t1\t\n",
                 {"act_sub_lantern_shop.tsv:2:15: error: cost: a lantern price is a whole number from 1"}},
            },
            check_lantern_shop);
}

}  // namespace
}  // namespace court::modules::prize_draws
