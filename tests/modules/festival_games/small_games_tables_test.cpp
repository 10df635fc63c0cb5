// The small festival games' shipped tables: the given rows exactly, the three sheets
// given by rule as tools/gen_small_games writes them and against their rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/shipped_data.h"
#include "modules/festival_games/small_games_cfg.h"

namespace court::modules::festival_games {
namespace {

using data_testing::Rows;

// Compares the small games' shipped tables with rows written out here, then checks the sheets that
// follow a rule. The first test works on the cells as text, so a changed spelling fails even where
// the parsed value would be equal. The second hands three sheets to the generator check and then
// reads them through the same config loader the rules use, so it also needs the tables to parse.
// The two share only the shipped data, and neither changes it.
TEST(SmallGamesTables, GivenRowsAreShippedExactly) {
  struct Case {
    std::string table;
    // The columns to compare, in the order in which each wanted row lists its cells.
    std::vector<std::string> fields;
    Rows want;
  };
  // A deliberate change to one of these tables has to be made here as well. Lists such as
  // "{90825,1},{60225,1}" are compared as one string, so the order of the goods and the
  // punctuation count.
  const std::vector<Case> cases = {
      {"festival_act_cattle_treasure",
       {"monster_id", "effect", "pos_x", "pos_y", "reward"},
       {{"1", "10810_tang", "2000", "220", "{90825,1},{60225,1}"},
        {"2", "10811_tiao", "1750", "300", "{90825,1},{60225,1}"},
        {"3", "10812_tuixueqiu", "800", "180", "{90825,1},{60225,1}"}}},
      {"festival_act_charm",
       {"charm_id", "use_effects", "rand", "gold_cost", "select_type"},
       {{"90248", "10512_wanshengjieshouji", "4000", "0", "1"}, {"90249", "10512_wanshengjieshouji", "10000", "15", "2"}}},
      {"festival_act_christmas_gifts",
       {"type", "level_description", "reward_id"},
       {{"1", "vip0", "572101"},
        {"2", "vip1~vip3", "572102,572103,572104"},
        {"3", "vip4~vip6", "572105,572106,572107"},
        {"4", "vip7~vip9", "572108,572109,572110"},
        {"5", "vip10~vip12", "572111,572112,572113"},
        {"6", "vip13~vip15", "572114,572115,572116"},
        {"7", "vip16及以上", "572117,572118,572119,572120,572121"}}},
      {"festival_act_collect",
       {"base_id_group", "base_id", "item_id"},
       {{"1", "1", "90788"}, {"1", "2", "90793"}, {"1", "3", "90792"}, {"1", "4", "90790"}, {"1", "5", "90787"},
        {"1", "6", "90794"}, {"1", "7", "90789"}, {"1", "8", "90786"}, {"1", "9", "90795"}, {"1", "10", "90791"}}},
      {"festival_act_collect_reward", {"base_id_group"}, {{"1"}}},
      {"festival_act_coupon", {"id"}, {{"91132"}, {"91133"}, {"91134"}, {"91135"}, {"91136"}, {"91137"}}},
      {"festival_act_drink",
       {"id", "name", "icon_id"},
       {{"10001", "银镜透心", "10001"},
        {"10002", "碧泉之吻", "10002"},
        {"10003", "纯纯回忆", "10003"},
        {"10004", "紫色诱惑", "10004"},
        {"10005", "夏日风情", "10005"},
        {"10006", "海蓝回响", "10006"}}},
      {"festival_act_eyesight",
       {"eyesight_lev", "left", "mid", "right", "round", "speed", "time", "win_point", "lost_point"},
       {{"1", "0", "1", "0", "5", "8", "30", "100", "50"},
        {"2", "2", "1", "0", "5", "6", "30", "150", "75"},
        {"3", "2", "1", "3", "5", "6", "30", "200", "90"}}},
      {"festival_act_couple_misc",
       {"fund_cost", "charge", "show_fund_cost", "show_top_rewards"},
       {{"1314", "980", "1314", "3344"}}},
      {"festival_act_couple_progress_award",
       {"target", "target_rewards"},
       {{"2500", "{10001,99},{90846,99}"},
        {"3000", "{10001,233},{90846,233}"},
        {"3500", "{10001,699},{90846,699}"},
        {"4000", "{10001,999},{90846,999}"},
        {"5000", "{10001,1314},{90846,1314}"}}},
      {"festival_act_couple_exchange_shop",
       {"id", "reward", "lim_num", "cost"},
       {{"1", "{13201,1}", "5", "{90846,2000}"},   {"2", "{150026,1}", "5", "{90846,3000}"},
        {"3", "{91270,1}", "3", "{90846,1000}"},   {"4", "{51043,1}", "7", "{90846,800}"},
        {"5", "{21021,1}", "3", "{90846,800}"},    {"6", "{21020,1}", "5", "{90846,200}"},
        {"7", "{80168,1}", "10", "{90846,800}"},   {"8", "{13002,1}", "10", "{90846,250}"},
        {"9", "{13001,1}", "60", "{90846,60}"},    {"10", "{60128,1}", "50", "{90846,50}"},
        {"11", "{60129,1}", "10", "{90846,300}"},  {"12", "{21007,1}", "30", "{90846,150}"},
        {"13", "{51144,1}", "10", "{90846,680}"},  {"14", "{21015,1}", "20", "{90846,150}"},
        {"15", "{21016,1}", "5", "{90846,500}"},   {"16", "{51024,1}", "20", "{90846,100}"},
        {"17", "{51025,1}", "10", "{90846,300}"},  {"18", "{51168,1}", "100", "{90846,60}"},
        {"19", "{51170,1}", "100", "{90846,40}"},  {"20", "{51041,1}", "999999", "{90846,60}"},
        {"21", "{51044,1}", "999999", "{90846,60}"}}},
  };
  for (const Case& c : cases) {
    // A mismatch does not end the loop, so one run names every table that differs.
    EXPECT_EQ(data_testing::cells(data_testing::data(), c.table, c.fields), c.want) << c.table;
  }
  // The charm table is keyed by the charm's item id.
  auto charms = data_testing::data().get("festival_act_charm");
  // The table is dereferenced next, so a failed lookup has to end the test here.
  ASSERT_TRUE(charms.ok());
  EXPECT_EQ((*charms)->kind(), common::TableKind::keyed);
}

TEST(SmallGamesTables, RuleSheetsAreTheGeneratorsOutputAndKeepTheirRules) {
  // These sheets are left out of the literal rows above, because their content follows from a
  // rule.
  data_testing::expect_generator_writes("gen_small_games", false, data_testing::Written::flat,
                                        {"festival_act_change_gold", "festival_act_drink_make", "festival_act_drink_reward"});
  auto cfg = SmallGamesCfg::load(data_testing::data());
  ASSERT_TRUE(cfg.ok()) << cfg.error().format();
  // One row for each VIP level from 0 to 25. The size has to be certain before the loop below,
  // which uses the level as an index without a bounds check.
  ASSERT_EQ(cfg->change_gold.size(), 26u);
  // The amounts fit 100 for every full three levels and 30 for each level beyond: level 5 gives
  // 100 + 60 = 160, level 6 gives 200 and level 25 gives 800 + 30 = 830. Level 0 gives 0, which
  // the conversion rule turns into a refusal.
  for (const auto& [vip, num] : std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {1, 30}, {2, 60}, {3, 100}, {5, 160},
                                                                          {6, 200}, {24, 800}, {25, 830}}) {
    EXPECT_EQ(cfg->change_gold[static_cast<size_t>(vip)].num, num) << "VIP " << vip;
  }
  // The first and last rows are read below, and front() or back() on an empty table would be
  // undefined behaviour.
  ASSERT_EQ(cfg->drink_make.size(), 6u);
  EXPECT_EQ(cfg->drink_make.front().material, 2);
  // The weights add up to 100, with the favoured drink first and the others in rising id order.
  // The order matters as much as the weights, since it decides which drink a roll gives: 49 is the
  // last roll for the first entry and 50 the first for the second.
  EXPECT_EQ(cfg->drink_make.front().drink,
            (std::vector<common::WeightedChoice>{{10001, 50}, {10002, 10}, {10003, 10}, {10004, 10}, {10005, 10}, {10006, 10}}));
  // The last material favours 10006, so the drinks that follow start again at 10001.
  EXPECT_EQ(cfg->drink_make.back().drink,
            (std::vector<common::WeightedChoice>{{10006, 50}, {10001, 10}, {10002, 10}, {10003, 10}, {10004, 10}, {10005, 10}}));
  ASSERT_EQ(cfg->drink_reward.size(), 3u);
  // The count follows the type, so the three rows pay one, two and three of the same item.
  for (const DrinkRewardRow& r : cfg->drink_reward) EXPECT_EQ(r.reward, (Goods{{51110, r.drink_type}}));
}

}  // namespace
}  // namespace court::modules::festival_games
