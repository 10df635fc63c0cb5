// The shipped tables of the timed-operations frame, row by row as the tables give
// them (every cell as written), and the frame's own tab table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/data_manager.h"
#include "data/shipped_data.h"

namespace court {
namespace {

using data_testing::cells;
using data_testing::Rows;

// Pairs one shipped table with the rows it must hold. It is an aggregate filled by position, so
// the entries below depend on the order of these three members; swapping or inserting one means
// rewriting every entry.
struct Case {
  // Used twice: as the table to read and as the label printed on a mismatch. It is a bare pointer,
  // which suits the string literals below since they live as long as the program; a temporary
  // string's text would not.
  const char* table;
  // The columns to read, in the order the cells of each expected row are written. Both must agree
  // in number and order: with rank, reward and limit here, every row in want needs exactly those
  // three cells. A column that is not named here is not compared.
  std::vector<std::string> fields;
  // The complete table, not a sample, with each cell as text. Numbers are strings too, so "10" and
  // "010" would differ, and an empty cell is written as an empty string.
  Rows want;
};

// Order counts as much as content. The act_sub_misc rows run through types 21, 20, 53, 19, 7, 13,
// 8, 9, 10 and 114, so sorting the shipped file by type would fail the test even with every value
// intact. Nested lists are compared as plain text as well, so an added space inside a braced cell
// is a difference.
TEST(OperateTables, HoldExactlyTheGivenRowsInOrder) {
  // Opens its own manager on the default data directory with the region spelled out, so the rows
  // below are those of zh_cn. It is local to the test and is the only source the loop reads from.
  common::DataManager data(common::default_data_dir(), Region::zh_cn);
  // Five tables, each closed over all its rows, so a row added to the shipped file needs its twin
  // here at the same position. Some cells hang together. The target lists number their tiers from
  // 1 with rising thresholds, as in {1,5000,...} and {2,10000,...}. The lucky_rank row lists ten
  // ids beside its value of 10. Group-buy discounts start at 0 and fall as the first number grows.
  // A type need not appear in both act_sub_misc and act_sub_tab: 20 has settings but no tab row,
  // and several tabs have an empty view.
  const std::vector<Case> cases = {
      {"act_sub_misc", {"type", "name", "value_int", "value_term"}, {
      {"21", "below_lev", "10", ""},
      {"21", "below_lev_coin", "2000", ""},
      {"21", "beyond_lev_coin_step", "2000", ""},
      {"21", "crit_rate", "0", "{1,7000},{2,2000},{5,1000}"},
      {"21", "pay_draw_fee_min", "10", ""},
      {"21", "pay_draw_fee_max", "30", ""},
      {"21", "pay_draw_fee_step", "2", ""},
      {"21", "free_draw_num", "5", ""},
      {"21", "free_tree_draw_time", "1800", ""},
      {"20", "first_ratio", "2", ""},
      {"20", "gift_ratio", "0", ""},
      {"20", "gift_day_1", "7", ""},
      {"20", "gift_day_2", "9", ""},
      {"53", "fix_gold", "0", "{1,7,1888},{8,14,888}"},
      {"19", "total_reward", "0", "{5,{10001,100}},{10,{10001,100}},{15,{10001,100}},{20,{10001,100}},{25,{10001,100}}"},
      {"19", "remedy_loss", "20", ""},
      {"7", "combat_rank", "10", ""},
      {"13", "charm_rank", "10", ""},
      {"8", "lev_rank", "10", ""},
      {"9", "guild_rank", "5", ""},
      {"10", "partner_rank", "10", ""},
      {"7", "combat_target", "0", "{1,5000,[{51008,10},{51003,5},{19302,1}]},{2,10000,[{51008,10},{51003,10},{19302,1}]},{3,20000,[{10001,50},{51003,10},{19002,1}]},{4,50000,[{10001,50},{51003,15},{19102,1}]},{5,80000,[{10001,100},{51004,5},{19303,1}]},{6,100000,[{10001,150},{51004,10},{19003,1}]},{7,200000,[{10001,150},{51004,20},{19304,1}]},{8,300000,[{10001,150},{51004,30},{19104,1}]}"},
      {"13", "charm_target", "0", "{1,10,[{11050,2},{51018,5},{52000,1}]},{2,50,[{11050,5},{51018,10},{52000,1}]},{3,100,[{11050,10},{51018,15},{52000,1}]},{4,200,[{11051,5},{51018,20},{52000,2}]},{5,500,[{11051,10},{51016,20},{52000,3}]},{6,800,[{11052,10},{51016,25},{52000,4}]},{7,1314,[{11052,10},{51016,30},{52000,5}]}"},
      {"8", "lev_target", "0", "{1,10,[{10001,50},{51011,5},{51002,1}]},{2,20,[{10001,50},{51011,10},{51002,2}]},{3,30,[{10001,50},{51011,15},{51002,3}]},{4,35,[{10001,80},{51011,15},{51002,4}]},{5,40,[{10001,80},{51011,20},{51002,5}]},{6,45,[{10001,80},{51011,25},{51002,6}]},{7,50,[{10001,100},{51012,5},{51002,7}]},{8,55,[{10001,100},{51012,10},{51002,8}]},{9,60,[{10001,100},{51012,10},{51002,9}]},{10,65,[{10001,100},{51012,15},{51002,10}]},{11,70,[{10001,100},{51012,20},{51002,10}]}"},
      {"9", "guild_target", "0", "{1,2,[{51023,2},{51001,1},{51019,2}]},{2,3,[{80030,1},{21001,5},{51009,2}]},{3,4,[{80023,1},{21002,5},{21001,5}]},{4,5,[{51002,20},{19303,1},{59006,1}]},{5,6,[{19104,1},{51002,30},{80009,1}]}"},
      {"10", "partner_target", "0", "{1,3,[{51016,10},{52000,5},{21001,1}]},{2,5,[{51016,20},{52000,5},{21001,2}]},{3,10,[{51017,3},{52001,5},{21002,1}]},{4,15,[{51017,4},{52002,5},{21002,2}]},{5,20,[{51017,5},{52003,5},{21002,3}]}"},
      {"114", "lucky_rank", "10", "655105,655106,655107,655108,655109,655110,655111,655112,655113,655114"},
      }},
      {"act_sub_active_box_reward", {"value", "reward"}, {
      {"60", "{10001,40}"},
      {"150", "{10001,60}"},
      {"250", "{10001,80}"},
      {"360", "{10001,140}"},
      {"500", "{10001,180}"},
      }},
      {"act_sub_charge_rank", {"rank", "reward", "limit"}, {
      {"1", "{58801,1},{80112,3},{60129,5},{60128,50}", "10888"},
      {"2", "{58801,1},{80112,2},{60129,5},{60128,50}", "10888"},
      {"3", "{58801,1},{80112,1},{60129,5},{60128,50}", "10888"},
      {"4", "{51144,2},{80112,1},{60129,5},{60128,50}", "8888"},
      {"5", "{51144,1},{80112,1},{60129,3},{60128,40}", "6888"},
      {"6", "{51144,1},{80132,2},{60129,2},{60128,20}", "4888"},
      {"7", "{51144,1},{80132,1},{60129,2},{60128,20}", "3888"},
      {"8", "{51143,1},{80132,1},{60129,2},{60128,20}", "2888"},
      {"9", "{80132,1},{60129,1},{60128,10}", "1888"},
      {"10", "{80132,1},{60129,1},{60128,8}", "1888"},
      }},
      {"act_sub_group_buy", {"id", "type", "item", "price", "discount", "limit"}, {
      {"10001", "1", "{13201,1}", "1500", "{0,95},{3,90},{8,85},{15,80},{25,65}", "1"},
      {"10002", "1", "{60143,10}", "1500", "{0,95},{10,90},{20,85},{30,80},{50,65}", "1"},
      {"10003", "1", "{60040,10}", "3000", "{0,80},{5,75},{10,70},{15,60},{20,50}", "1"},
      {"10004", "1", "{80112,1}", "1500", "{0,95},{5,90},{10,85},{15,80},{20,65}", "1"},
      {"10005", "1", "{13002,1}", "150", "{0,90},{5,85},{10,80},{15,75},{20,60}", "5"},
      {"10006", "1", "{13001,6}", "120", "{0,90},{5,85},{10,80},{15,75},{20,60}", "5"},
      {"10007", "2", "{60128,10}", "200", "{0,95},{10,90},{20,85},{30,80},{50,65}", "2"},
      {"10008", "2", "{51143,5}", "500", "{0,90},{10,85},{20,80},{30,75},{50,60}", "1"},
      {"10009", "2", "{51095,5}", "400", "{0,90},{10,85},{20,80},{30,75},{50,60}", "1"},
      {"10010", "2", "{51096,1}", "500", "{0,90},{10,85},{20,80},{30,75},{50,60}", "1"},
      {"10011", "2", "{51044,10}", "300", "{0,95},{20,90},{50,85},{100,75},{150,65}", "5"},
      {"10012", "2", "{51041,10}", "300", "{0,95},{20,90},{50,85},{100,75},{150,65}", "5"},
      }},
      {"act_sub_tab", {"type", "word", "view"}, {
      {"7", "CombatRank", "ActivateOperateRankView"},
      {"8", "LevelRank", "ActivateOperateRankView"},
      {"9", "GuildRank", "ActivateOperateRankView"},
      {"10", "PartnerRank", "ActivateOperateRankView"},
      {"13", "CharmRank", "ActivateOperateRankView"},
      {"19", "Sign", "ActivateOperateSignView"},
      {"21", "LuckyCat", "ActivateOperateLuckyCatView"},
      {"53", "FixGold", ""},
      {"101", "ActiveBox", ""},
      {"102", "ChargeRank", "ActivateOperateRankView"},
      {"103", "GroupBuy", "ActivateOperateGroupShopSubView"},
      {"104", "LuckyDay", "ActivateOperateLuckyDayView"},
      {"105", "NationalTreasure", "ActivateOperatePeopleSnatchTreasurePoolView"},
      {"106", "OptionalDraw", ""},
      {"107", "PalaceTreasure", "ActivateOperatePalaceSnatchTreasureSubView"},
      {"108", "SummerWish", "ActivateOperateSummerWishSubView"},
      {"109", "HitGoldenEggs", "ActivateOperateHitGoldenEggsView"},
      {"110", "FansGiftBox", "ActivateOperateFansGiftBoxView"},
      {"111", "FlowerLight", "ActivateOperateFlowerLightSubView"},
      {"112", "PopGame", "ActOperPopGameMainView"},
      {"114", "LuckyRank", "ActivateOperateRankView"},
      {"115", "SummerRisk", "ActivateOperateSummerRiskSubView"},
      {"116", "SevenRevelry", "ActivateOperateSevenRevelrySubView"},
      {"117", "Regress", "ActivateOperateRegressWelfareView"},
      {"118", "PhoenixKoi", "ActivateOperatePhoenixKoiView"},
      {"119", "SetWord", ""},
      {"120", "LotteryTree", "ActivateOperateLotteryTreeView"},
      {"121", "FoodFestival", "ActivateOperateFoodFestivalSubView"},
      {"124", "FestivalDungeon", "ActivateOperateFestivalDungeonFashionView"},
      {"125", "FashionDiscount", "ActivateOperateFashionDiscountView"},
      {"126", "FashionPieceShop", ""},
      {"127", "FashionActivity", "ActivateOperateFashionActivitySubView"},
      {"128", "FestivalActive", ""},
      {"129", "MakeCake", "ActivateOperateMakeCakeSubView"},
      {"130", "FlopCard", "ActivateOperateFlopCardView"},
      {"131", "MountainClimb", "ActivateOperateDoublenineClimbView"},
      {"132", "CallCow", "ActivateOperateCallCowView"},
      {"133", "ConvertGold", "ActivateOperateConvertGoldView"},
      {"134", "Exorcise", "ActivateOperateExorciseView"},
      {"135", "ChristmasReward", "ActivateOperateChristmasRewardSubView"},
      {"136", "CollectWords", "ActivateOperateCollectWordsView"},
      {"137", "FestivalCoupon", ""},
      {"138", "MakeDrink", ""},
      {"139", "MayDayEyeSight", "ActivateOperateMayDayEyeSightQuizView"},
      {"140", "LoversFund", "ActivateOperateLoversFundView"},
      }},
  };
  // The check inside is not a fatal one, so a mismatch in one table still lets the remaining ones
  // be compared in the same run.
  for (const Case& c : cases) {
    // Compares whole row lists, so a missing, extra, moved or edited row each fails. The macro's
    // own message would only name the expression c.want, which is the same for every pass; the
    // streamed table name tells which one differed.
    EXPECT_EQ(cells(data, c.table, c.fields), c.want) << c.table;
  }
}

}  // namespace
}  // namespace court
