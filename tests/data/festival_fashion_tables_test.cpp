// The shipped festival fashion shop and fashion-making tables: as
// tools/gen_festival_fashion writes the ruled ones, and the given rows cell for cell.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/shipped_data.h"

namespace court {
namespace {

using data_testing::cells;
using data_testing::Rows;

// Checks the festival fashion tables in two ways: the generated ones against the generator's
// output, and given values against cells written out in the tests. Short tables are compared
// whole, while longer ones are held by their row count plus sample rows. The chose, reward and
// story tables get both checks, so a change to their generator must still produce the values given
// here. Column lists decide the order of cells in the expected rows, and the tests share loaded
// tables but no other state.
TEST(FestivalFashionTables, GeneratedFilesAsTheGeneratorWritesThem) {
  data_testing::expect_generator_writes("gen_festival_fashion", false, data_testing::Written::as_in_tree,
                                        {"festival_act_fashion_chose", "festival_act_fashion_feast_reward",
                                         "festival_act_fashion_feast_rank", "festival_act_fashion_feast_story"});
}

TEST(FestivalFashionTables, TheGivenShopRows) {
  auto& d = data_testing::data();
  const Rows cards = cells(d, "festival_act_fashion_card", {"card_id", "sort", "discount", "cost"});
  // One discount per card in table order; the last card has 0.
  const std::vector<std::string> discounts = {"90", "85", "80", "75", "70", "65", "60", "0"};
  // Stops the test on a mismatch, since the loop indexes discounts by the card's position.
  ASSERT_EQ(cards.size(), discounts.size());
  for (size_t i = 0; i < cards.size(); ++i) {
    // Id and sort both follow the position: at i = 2 the card is 10003, sort 3, discount 80.
    EXPECT_EQ(cards[i], (std::vector<std::string>{std::to_string(10001 + i), std::to_string(i + 1), discounts[i], "{90204,1}"}));
  }
  EXPECT_EQ(cells(d, "festival_act_fashion_card_time", {"id"}), (Rows{{"10001"}}));

  const Rows prices = cells(d, "festival_act_fashion_card_price", {"id", "index", "loss_show", "reward", "fashionsets_id"});
  // Five of the sixteen rows. The last entry must stay the table's final row, because the check on
  // back() below relies on it.
  const Rows price_cases = {
      {"10001", "1", "{10001,1500}", "{0,10501},{1,10511}", "{0,70002},{1,80002}"},
      {"10001", "4", "{10001,3600}", "{0,10504},{1,10514}", "{0,70002},{1,80002}"},
      {"10002", "5", "{10001,1800}", "{0,10545},{1,10555}", "{0,70003},{1,80003}"},
      {"10003", "2", "{10001,1200}", "{0,10562},{1,10572}", "{0,70004},{1,80004}"},
      {"10136", "5", "{10001,1800}", "{0,14265},{1,14275}", "{0,70165},{1,80165}"},
  };
  EXPECT_EQ(prices.size(), 16u);
  // Searches for the whole row, so the cells must match together in one row, wherever it stands;
  // the message gives the id and index of the one not found.
  for (const auto& want : price_cases) EXPECT_NE(std::find(prices.begin(), prices.end(), want), prices.end()) << want[0] << "/" << want[1];
  EXPECT_EQ(prices.back(), price_cases.back());

  const Rows sell = cells(d, "festival_act_fashion_sell", {"id", "index", "loss_show", "loss", "fashionsets_id"});
  // In these samples loss is nine tenths of loss_show, as in 1500 to 1350 and 360 to 324. The last
  // entry is again the table's final row.
  const Rows sell_cases = {
      {"10001", "1", "{10001,1500}", "{10001,1350}", "{0,70002},{1,80002}"},
      {"10001", "4", "{10001,3600}", "{10001,3240}", "{0,70002},{1,80002}"},
      {"10003", "5", "{10001,1800}", "{10001,1620}", "{0,70004},{1,80004}"},
      {"10034", "3", "{10001,360}", "{10001,324}", "{0,70041},{1,80041}"},
  };
  EXPECT_EQ(sell.size(), 16u);
  for (const auto& want : sell_cases) EXPECT_NE(std::find(sell.begin(), sell.end(), want), sell.end()) << want[0] << "/" << want[1];
  EXPECT_EQ(sell.back(), sell_cases.back());

  const Rows chose = cells(d, "festival_act_fashion_chose", {"id", "index", "loss", "item_type", "reward", "fashion_set", "limit_role", "goods_id"});
  // Must stop the test on a wrong count, as the checks below index up to position 30.
  ASSERT_EQ(chose.size(), 31u);
  // The three sampled ids equal 100001 plus their position: 0, 7 and 30 give 100001, 100008 and
  // 100031.
  EXPECT_EQ(chose[0], (std::vector<std::string>{"100001", "1", "{90600,450}", "2", "{0,11201},{1,11211}", "{0,70031},{1,80031}", "1", "10001"}));
  EXPECT_EQ(chose[7], (std::vector<std::string>{"100008", "3", "{90600,1400}", "2", "{0,11463},{1,11473}", "{0,70043},{1,80043}", "1", "10002"}));
  EXPECT_EQ(chose[30], (std::vector<std::string>{"100031", "26", "{90600,30}", "1", "{0,60059},{1,60059}", "0", "720", "10007"}));
}

TEST(FestivalFashionTables, TheGivenMakingRows) {
  auto& d = data_testing::data();
  // The ids are asked for male first but the descriptions female first, so take care when adding
  // an expected row.
  const Rows main = cells(d, "festival_act_fashion_feast_main",
                          {"rank", "type", "rank_id", "male_fashion_id", "female_fashion_id", "desc_female", "desc_male", "is_origin", "mun"});
  ASSERT_EQ(main.size(), 25u);
  EXPECT_EQ(main[0], (std::vector<std::string>{"1", "4", "1", "11814", "11804", "素净简约", "素净简约", "1", "{90138,2},{90137,5}"}));
  // The two descriptions differ in this row, so it would reveal swapped description columns; the
  // other two samples would not.
  EXPECT_EQ(main[7], (std::vector<std::string>{"2", "1", "3", "11851", "11841", "儒雅美人", "风流才子", "0", "{90137,10},{90136,90}"}));
  EXPECT_EQ(main[24], (std::vector<std::string>{"5", "5", "6", "11915", "11905", "月宫流连", "月宫流连", "0", "{90138,10},{90136,50}"}));
  // Type 1 has four rows, so type alone does not identify a row.
  EXPECT_EQ(cells(d, "festival_act_fashion_feast_features", {"type", "list", "num"}),
            (Rows{{"1", "2,3", "1"}, {"1", "5,7", "1"}, {"1", "10,11", "1"}, {"1", "12,13", "1"},
                  {"2", "1,9,19,7", "2"}, {"3", "2,5,10,12", "0"}, {"4", "1,9", "0"}}));
  EXPECT_EQ(cells(d, "festival_act_fashion_feast_score", {"id", "score"}), (Rows{{"90136", "2"}, {"90137", "8"}, {"90138", "20"}}));
  EXPECT_EQ(cells(d, "festival_act_fashion_feast_time", {"time"}), (Rows{{"{2018,11,26},{20,59,59}"}}));
  const Rows ladder = cells(d, "festival_act_fashion_feast_reward", {"desc", "score", "reward", "color"});
  ASSERT_EQ(ladder.size(), 24u);
  // The samples at 3 and 19 fit a score of (position + 1) * 100, giving 400 and 2000; the last
  // one, 12000, does not. The score also appears inside the description text, so both must change
  // together.
  EXPECT_EQ(ladder[3], (std::vector<std::string>{"材料积分达400分", "400", "{90139,2},{19702,1}", "1"}));
  EXPECT_EQ(ladder[19], (std::vector<std::string>{"材料积分达2000分", "2000", "{90139,2},{19703,1}", "1"}));
  EXPECT_EQ(ladder[23], (std::vector<std::string>{"材料积分达12000分", "12000", "{90139,2},{19804,1}", "1"}));
  // Pins just the final story row; the generator comparison covers the rest of the table.
  EXPECT_EQ(cells(d, "festival_act_fashion_feast_story", {"id", "story"}).back(), (std::vector<std::string>{"7", "40010"}));
}

}  // namespace
}  // namespace court
