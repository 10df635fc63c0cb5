// The festival fashion shops' data checks: the shipped tables pass, and each fault is
// found at its cell in a copy of them with one edit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/data_manager.h"
#include "modules/fashion/data_edit_fixture.h"
#include "modules/festival_shop/shop_check.h"

namespace court::modules::festival_shop {
namespace {

// Runs the shop check once on the tables as shipped and then on copies that each carry one edit.
// The list names the shops' own four tables and the two registers their sets and garments are
// looked up in. Each edit replaces a piece of a table's text, and the first error must then match
// in full, with file, line, column, field and message.
constexpr const char* kTables[] = {"festival_act_fashion_card", "festival_act_fashion_card_price",
                                   "festival_act_fashion_chose", "festival_act_fashion_sell", "fashion_sets",
                                   "fashion_base"};

// An empty error list is also what gives the edited cases their meaning: any error there can only
// come from the edit.
TEST(FestivalShopChecks, TheShippedTablesPass) {
  EXPECT_EQ(check_test::run_check(common::default_data_dir(), check_shops), std::vector<std::string>{});
}

TEST(FestivalShopChecks, EachFindsItsFaultAtItsCell) {
  const check_test::EditCase cases[] = {
      // Cards.
      {"festival_act_fashion_card", "10002\t2\t85", "10002\t2\t83",
       "festival_act_fashion_card.tsv:3:9: error: discount: a discount is 0 to 100 in steps of 5, not 83"},
      {"festival_act_fashion_card", "10003\t3\t80", "10003\t2\t80",
       "festival_act_fashion_card.tsv:4:7: error: sort: sort 2 twice"},
      // Shown prices and sale prices.
      {"festival_act_fashion_card_price", "10001\t1\t{10001,1500}", "10001\t1\t{10001,1510}",
       "festival_act_fashion_card_price.tsv:2:9: error: loss_show: the shown price 1510 is not a multiple of 20"},
      {"festival_act_fashion_sell", "{10001,360}\t{10001,324}", "{10001,360}\t{10001,320}",
       "festival_act_fashion_sell.tsv:17:21: error: loss: the sale price 320 is not 90 % of 360"},
      // Sex pairs.
      {"festival_act_fashion_card_price", "{0,10505},{1,10515}", "{0,10505},{1,10516}",
       "festival_act_fashion_card_price.tsv:6:22: error: reward: the male garment 10516 is not the female one + 10"},
      {"festival_act_fashion_card_price", "{0,14265},{1,14275}\t{0,70165},{1,80165}",
       "{0,14265},{1,14275}\t{0,70165},{1,80166}",
       "festival_act_fashion_card_price.tsv:17:42: error: fashionsets_id: the male set 80166 is not the female set + 10000"},
      {"festival_act_fashion_chose", "{0,60059},{1,60059}", "{0,60059},{1,60060}",
       "festival_act_fashion_chose.tsv:32:24: error: reward: a plain item is the same item for both sexes"},
      // Pieces in their sets at part type `index`, sets and garments in their registers.
      {"festival_act_fashion_card_price", "10002\t5\t{10001,1800}", "10002\t4\t{10001,1800}",
       "festival_act_fashion_card_price.tsv:11:22: error: reward: garment 10545 is not set 70003's piece of part type 4 (10544)"},
      {"festival_act_fashion_chose", "{0,11203},{1,11213}", "{0,11204},{1,11214}",
       "festival_act_fashion_chose.tsv:4:25: error: reward: garment 11204 is not set 70031's piece of part type 3 (11203)"},
      {"festival_act_fashion_sell", "10034\t3\t", "10034\t2\t",
       "festival_act_fashion_sell.tsv:17:7: error: index: set 70041 has no piece of part type 2"},
      {"festival_act_fashion_card_price", "{0,70165},{1,80165}", "{0,70166},{1,80166}",
       "festival_act_fashion_card_price.tsv:17:42: error: fashionsets_id: no set 70166 in fashion_sets"},
      {"festival_act_fashion_card_price", "{0,14265},{1,14275}", "{0,14285},{1,14295}",
       "festival_act_fashion_card_price.tsv:17:22: error: reward: no garment 14285 in fashion_base"},
  };
  // Only the first error is compared, because one edit can break several rules. Moving a price row
  // to another part type, for instance, may upset more than the piece it names.
  check_test::expect_first_errors(kTables, cases, check_shops);
}

}  // namespace
}  // namespace court::modules::festival_shop
