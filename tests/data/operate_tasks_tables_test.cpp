// The task lists' shipped tables: every given row as written, the generated tables
// as their generator writes them, and the rules the generated and open rows follow.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/shipped_data.h"

namespace court {
namespace {

using data_testing::cells;
using data_testing::data;
using data_testing::Rows;

// The rows of `all` whose first cell is one of `keys`, in stored order.
Rows keyed(const Rows& all, const std::set<std::string>& keys) {
  // Filled in the order of the input, not of the set, so expected rows must follow the order of
  // the shipped file.
  Rows out;
  for (const auto& r : all) {
    // The empty check must come first, since r[0] on an empty row would be out of bounds. Keys are
    // compared as text, and the caller has to ask for the id as the first column or nothing will
    // match.
    if (!r.empty() && keys.count(r[0])) out.push_back(r);
  }
  return out;
}

// Compares literal rows with the shipped tables, either the whole table or just the ids picked out
// by a case. Tasks 40002 and 70009 are not among the ids picked for the phoenix token table; they
// have a test of their own below.
TEST(TaskTables, EveryGivenRowAsWritten) {
  // Filled by position, so the member order is part of how the cases are written.
  struct Case {
    const char* table;
    // Names the columns in the order of the expected cells. When `only` is used, the id has to
    // stand first, because keyed() looks at the first cell alone.
    std::vector<std::string> fields;
    Rows want;
    std::set<std::string> only;  // empty: the whole table
  };
  // Where `only` is given, the same ids must appear in both the rows and the set; an id in just
  // one of them makes the lists differ. Related cells to keep in step: the shop's price is 0 or
  // half of price_origin, with three rows for each rule from 1 to 7. In the token tasks listed
  // here the number in cond_desc equals finish_conds, as in (%s/2000) and 2000. In the tree tasks
  // num is a plain number, except for type 5, where it holds an item list.
  const std::vector<Case> cases = {
      {"act_sub_summer_adventure_misc", {"sub_id", "name", "value_int", "value_term"}, {
      {"8994", "lev_cost", "600", ""},
      {"8994", "charge", "1980", ""},
      {"8994", "daily_ext_exp", "200", ""},
      {"8994", "ext_exp", "10000", ""},
      {"8994", "reward_show_2", "0", "{61082,1},{62082,1},{60040,60},{51096,4},{21007,18}"},
      {"9251", "lev_cost", "600", ""},
      {"9251", "charge", "1980", ""},
      {"9251", "daily_ext_exp", "200", ""},
      {"9251", "ext_exp", "10000", ""},
      {"9251", "reward_show_2", "0", "{61084,1},{62084,1},{60040,60},{51096,4},{21007,18}"},
      }, {}},
      {"act_sub_target_task", {"id", "type", "day", "label", "label_text", "desc", "num", "rewards", "jump"}, {
      {"1001", "1", "1", "1", "每日福利", "每日登录", "1", "{10001,50},{51017,2}", ""},
      {"1002", "2", "1", "1", "每日福利", "累充60元宝", "60", "{60059,6},{60040,1}", "win_ChargeView_99999"},
      {"1003", "3", "1", "2", "等级奖励", "达到20级", "20", "{51017,2},{51009,2}", ""},
      {"1004", "3", "1", "2", "等级奖励", "达到30级", "30", "{51001,3},{51041,2},{51095,1}", ""},
      {"1005", "3", "1", "2", "等级奖励", "达到40级", "40", "{80026,1},{11201,2},{80010,2}", ""},
      {"1006", "3", "1", "2", "等级奖励", "达到50级", "50", "{91147,2},{11052,3},{51097,5}", ""},
      {"1007", "3", "1", "2", "等级奖励", "达到60级", "60", "{51044,3},{51004,20},{51003,40}", ""},
      {"1008", "3", "1", "2", "等级奖励", "达到70级", "70", "{21007,2},{51044,5},{51004,20}", ""},
      {"1009", "4", "1", "3", "晋升官品", "达到正八品", "4", "{51009,1},{51019,1}", "win_OfficialGradeSceneView"},
      {"1010", "4", "1", "3", "晋升官品", "达到从七品", "5", "{51009,1},{51023,1}", "win_OfficialGradeSceneView"},
      {"1011", "4", "1", "3", "晋升官品", "达到正七品", "6", "{51009,2},{51019,1}", "win_OfficialGradeSceneView"},
      {"1012", "4", "1", "3", "晋升官品", "达到从六品", "7", "{51009,2},{51023,1}", "win_OfficialGradeSceneView"},
      {"1013", "4", "1", "3", "晋升官品", "达到正六品", "8", "{51009,2},{51019,2}", "win_OfficialGradeSceneView"},
      {"1109", "16", "7", "3", "神装收集", "拥有30件橙色品质装备", "30", "{13001,6},{13002,1}", ""},
      }, {"1001", "1002", "1003", "1004", "1005", "1006", "1007", "1008", "1009", "1010", "1011", "1012", "1013", "1109"}},
      {"act_sub_target_schedule", {"num", "rewards"}, {
      {"20", "{60040,2},{51009,1}"},
      {"40", "{20024,30},{51009,1}"},
      {"70", "{60040,3},{51009,1}"},
      {"100", "{60040,4},{51009,1}"},
      }, {}},
      {"act_sub_target_shop", {"id", "base", "name", "num", "index", "vip", "price_origin", "price", "rule", "limit"}, {
      {"200001", "60152", "全民福利礼包", "1", "1", "0", "100", "0", "1", "1"},
      {"200002", "60153", "全民半价礼包", "1", "2", "0", "800", "400", "1", "1"},
      {"200003", "60154", "vip1半价礼包", "1", "3", "1", "1600", "800", "1", "1"},
      {"200004", "60155", "全民福利礼包", "1", "4", "0", "100", "0", "2", "1"},
      {"200005", "60156", "全民半价礼包", "1", "5", "0", "1500", "750", "2", "1"},
      {"200006", "60157", "vip2半价礼包", "1", "6", "2", "3000", "1500", "2", "1"},
      {"200007", "60158", "全民福利礼包", "1", "7", "0", "100", "0", "3", "1"},
      {"200008", "60159", "全民半价礼包", "1", "8", "0", "500", "250", "3", "1"},
      {"200009", "60160", "vip3半价礼包", "1", "9", "3", "3000", "1500", "3", "1"},
      {"200010", "60161", "全民福利礼包", "1", "10", "0", "100", "0", "4", "1"},
      {"200011", "60162", "全民半价礼包", "1", "11", "0", "800", "400", "4", "1"},
      {"200012", "60163", "vip3半价礼包", "1", "12", "3", "1500", "750", "4", "1"},
      {"200013", "60164", "全民福利礼包", "1", "13", "0", "100", "0", "5", "1"},
      {"200014", "60165", "全民半价礼包", "1", "14", "0", "1000", "500", "5", "1"},
      {"200015", "60166", "vip4半价礼包", "1", "15", "4", "1500", "750", "5", "1"},
      {"200016", "60167", "全民福利礼包", "1", "16", "0", "100", "0", "6", "1"},
      {"200017", "60168", "全民半价礼包", "1", "17", "0", "600", "300", "6", "1"},
      {"200018", "60169", "vip5半价礼包", "1", "18", "5", "2000", "1000", "6", "1"},
      {"200019", "60170", "全民福利礼包", "1", "19", "0", "100", "0", "7", "1"},
      {"200020", "60171", "全民半价礼包", "1", "20", "0", "1200", "600", "7", "1"},
      {"200021", "60172", "vip6半价礼包", "1", "21", "6", "4500", "2250", "7", "1"},
      }, {}},
      {"comeback_comeback_gift", {"id", "reward", "show_reward"}, {{"10001", "{60115,1}", "{60114,1}"}}, {}},
      {"comeback_comeback_sign", {"id", "desc", "reward"}, {
      {"10001", "第一天", "{51023,1},{51001,1},{51009,1},{51017,1}"},
      {"10002", "第二天", "{51023,2},{51001,1},{51009,2},{51017,2}"},
      {"10003", "第三天", "{51023,3},{51001,1},{51009,2},{51017,2}"},
      {"10004", "第四天", "{51023,4},{51001,1},{51009,3},{51017,3}"},
      {"10005", "第五天", "{51023,5},{51001,2},{51009,3},{51017,3}"},
      {"10006", "第六天", "{51023,6},{51001,2},{51009,4},{51017,4}"},
      {"10007", "第七天", "{51023,7},{51001,2},{51009,4},{51017,4}"},
      }, {}},
      {"comeback_comeback_vip_gift", {"id", "desc", "vip_lev", "reward"}, {
      {"10001", "达到VIP1", "1", "{51023,1},{51009,1},{51017,1}"},
      {"10002", "达到VIP3", "3", "{13001,3},{51009,1},{51017,1}"},
      {"10003", "达到VIP5", "5", "{13001,2},{51009,1},{51017,1}"},
      {"10004", "达到VIP7", "7", "{13002,4},{51009,1},{51017,1}"},
      {"10005", "达到VIP9", "9", "{13002,8},{51009,1},{51017,1}"},
      {"10006", "达到VIP11", "11", "{12004,1},{51009,1},{51017,1}"},
      {"10007", "达到VIP13", "13", "{13201,1},{51009,1},{51017,1}"},
      {"10008", "达到VIP15", "15", "{13201,1},{13002,2},{13001,10}"},
      {"10009", "达到VIP17", "17", "{13201,1},{13002,5},{13001,30}"},
      }, {}},
      {"comeback_comeback_persuade", {"id", "desc", "reward", "num_need"}, {
      {"20001", "召回1位老玩家奖励", "{10001,20},{51009,2},{51017,2}", "1"},
      {"20002", "召回2位老玩家奖励", "{10001,30},{51009,3},{51017,3}", "2"},
      {"20003", "召回3位老玩家奖励", "{10001,40},{51009,4},{51017,4}", "3"},
      {"20004", "召回4位老玩家奖励", "{10001,50},{51009,5},{51017,5}", "4"},
      {"20005", "召回5位老玩家奖励", "{10001,60},{51009,6},{51017,6}", "5"},
      }, {}},
      {"festival_act_phoenix_token_task", {"id", "cond_desc", "task_name", "finish_conds", "reward", "function_id", "activity_days"}, {
      {"10001", "(%s/1)", "活动期间登录", "1", "{91290,1},{21022,2},{51016,1}", "", "1"},
      {"10002", "(%s/2000)", "活跃值达到2000点", "2000", "{91291,1},{21022,2},{51016,1}", "win_TaskView_daily", "1"},
      {"10003", "(%s/10)", "进行10次招财猫招财", "10", "{91292,1},{21022,2},{51016,1}", "win_ActivateOperateView_LuckyCat", "9999"},
      {"10004", "(%s/40)", "跨服/竞技场挑战40次数", "40", "{91292,1},{21022,2},{51016,1}", "win_ArenaBattleView", "1"},
      {"20001", "(%s/3000)", "消耗3000元宝", "3000", "{91290,1},{21022,2},{51016,1}", "", "2"},
      {"20002", "(%s/980)", "累计充值980元宝", "980", "{91290,1},{21022,2},{51016,1}", "win_ChargeView", "6"},
      {"20003", "(%s/30)", "进行30次精英招募", "30", "{91290,1},{21022,2},{51016,1}", "win_RecruitView", "2"},
      {"30001", "(%s/30)", "进行30次时装祈愿", "30", "{91291,1},{21022,2},{51016,1}", "win_ActivateOperateFashionLotteryView", "3"},
      {"30002", "(%s/100)", "三宫六院胜利100次", "100", "{91292,1},{21022,2},{51016,1}", "win_StepScareView", "2"},
      {"30003", "(%s/5)", "提升技能等级5次", "5", "{91292,1},{21022,2},{51016,1}", "win_HeroView_skill", "9999"},
      {"30004", "(%s/5)", "进行5次察言观色", "5", "{91291,1},{21022,2},{51016,1}", "win_SceneFashionView", "3"},
      {"40001", "(%s/1)", "进行1次装备强化", "1", "{91292,1},{21022,2},{51016,1}", "win_ForgeView", "9999"},
      {"40003", "(%s/10)", "通关普通副本10次", "10", "{91291,1},{21022,2},{51016,1}", "win_DungeonChapterView_1", "9999"},
      {"50001", "(%s/5)", "升级阵法5次", "5", "{91292,1},{21022,2},{51016,1}", "win_SearchTreasureView_formation", "7"},
      {"50002", "(%s/10)", "突破暗卫10次", "10", "{91292,1},{21022,2},{51016,1}", "win_HeroView_breach", "4"},
      {"50003", "(%s/80)", "通关挑战副本80次", "80", "{91291,1},{21022,2},{51016,1}", "win_BiographyChapterView_4", "4"},
      {"50004", "(%s/480)", "进行480次垂钓", "480", "{91292,1},{21006,10},{51008,1}", "win_CourtyardFishingView", "6"},
      {"60001", "(%s/50)", "进行50次奇遇", "50", "{91292,1},{21006,10},{51008,1}", "win_AdventureSceneView", "5"},
      {"60002", "(%s/20)", "进行20次官场挑战", "20", "{91291,1},{21006,10},{51008,1}", "win_OfficialBattleSceneView", "5"},
      {"60003", "(%s/5)", "挑战千人千面5次", "5", "{91292,1},{21006,10},{51008,1}", "win_MakeupCompeteMainView", "9999"},
      {"70001", "(%s/5)", "制作5道家常菜", "5", "{91292,1},{21006,10},{51008,1}", "win_CourtyardKitchenView", "9999"},
      {"70002", "(%s/2)", "集市采购2次", "2", "{91291,1},{21006,10},{51008,1}", "win_FurnitureMarketView", "9999"},
      {"70003", "(%s/5)", "重置挑战副本5次", "5", "{91292,1},{21006,10},{51008,1}", "win_BiographyChapterView_4", "5"},
      {"70004", "(%s/5)", "挑战华服夜宴5次", "5", "{91292,1},{21006,10},{51008,1}", "win_FashionBattleView", "7"},
      {"70005", "(%s/5)", "攻打派系权贵5次", "5", "{91291,1},{21006,10},{51008,1}", "win_GuildChallengeBossView", "7"},
      {"70006", "(%s/60)", "进行宫斗行为60次", "60", "{91292,1},{21006,10},{51008,1}", "win_TrickeryView", "6"},
      {"70007", "(%s/2)", "众星台突破2次", "2", "{91291,1},{21006,10},{51008,1}", "", "9999"},
      {"70008", "(%s/10)", "参加剑指玄门活动10次", "10", "{91292,1},{21006,10},{51008,1}", "win_ArenaPlusView", "6"},
      {"70010", "(%s/1)", "时装强化1次", "1", "{91292,1},{21006,10},{51008,1}", "win_FashionView_powered", "9999"},
      {"70011", "(%s/1)", "送鲜花1次", "1", "{91291,1},{21006,10},{51008,1}", "win_SocialView_flower", "9999"},
      {"70012", "(%s/10)", "活动中在必购购买10次道具", "10", "{91292,1},{21006,10},{51008,1}", "win_ShopView_2", "5"},
      {"70013", "(%s/10)", "购买10次随机商店物品", "10", "{91290,1},{21006,10},{51008,1}", "win_ShopView_5", "5"},
      }, {"10001", "10002", "10003", "10004", "20001", "20002", "20003", "30001", "30002", "30003", "30004", "40001",
          "40003", "50001", "50002", "50003", "50004", "60001", "60002", "60003", "70001", "70002", "70003", "70004",
          "70005", "70006", "70007", "70008", "70010", "70011", "70012", "70013"}},
      {"festival_act_tree_task", {"id", "type", "desc", "time", "num", "jump"}, {
      {"10001", "6", "每天登录游戏(%s/1)", "1", "10", ""},
      {"10002", "1", "完成挑战副本5次\n(%s/5)", "5", "10", "win_BiographyChapterView_4"},
      {"10003", "1", "完成挑战副本10次\n(%s/10)", "10", "20", "win_BiographyChapterView_4"},
      {"10004", "1", "完成挑战副本20次\n(%s/20)", "20", "30", "win_BiographyChapterView_4"},
      {"10005", "2", "完成奇遇10次(%s/10)", "10", "10", "win_AdventureSceneView"},
      {"10006", "2", "完成奇遇20次(%s/20)", "20", "20", "win_AdventureSceneView"},
      {"10007", "2", "完成奇遇30次(%s/30)", "30", "30", "win_AdventureSceneView"},
      {"10008", "7", "进行1次精英招募(%s/1)", "1", "10", "win_RecruitView"},
      {"10009", "7", "进行2次精英招募(%s/2)", "2", "30", "win_RecruitView"},
      {"10010", "7", "进行3次精英招募(%s/3)", "3", "60", "win_RecruitView"},
      {"10011", "3", "挑战三宫六院关数10关(%s/10)", "10", "10", "win_StepScareView"},
      {"10012", "3", "挑战三宫六院关数25关(%s/25)", "25", "20", "win_StepScareView"},
      {"10013", "3", "挑战三宫六院关数50关(%s/50)", "50", "30", "win_StepScareView"},
      {"10014", "4", "跨服/竞技场挑战次数5次(%s/5)", "5", "10", "win_ArenaBattleView"},
      {"10015", "4", "跨服/竞技场挑战次数10次(%s/10)", "10", "20", "win_ArenaBattleView"},
      {"10016", "4", "跨服/竞技场挑战次数15次(%s/15)", "15", "30", "win_ArenaBattleView"},
      {"10017", "4", "跨服/竞技场挑战次数20次(%s/20)", "20", "50", "win_ArenaBattleView"},
      {"10018", "5", "充值100元宝(%s/100)", "100", "{60059,15},{51044,2},{60225,1}", "win_ChargeView"},
      {"10019", "5", "充值300元宝(%s/300)", "300", "{60059,15},{51044,2},{60225,2}", "win_ChargeView"},
      {"10020", "5", "充值600元宝(%s/600)", "600", "{60059,20},{51044,2},{60225,3}", "win_ChargeView"},
      {"10021", "5", "充值1000元宝(%s/1000)", "1000", "{60059,30},{51044,2},{60225,3}", "win_ChargeView"},
      {"10022", "5", "充值1500元宝(%s/1500)", "1500", "{60059,30},{51044,3},{60225,4}", "win_ChargeView"},
      {"10023", "5", "充值2000元宝(%s/2000)", "2000", "{60059,40},{51044,3},{60225,4}", "win_ChargeView"},
      {"10024", "5", "充值2500元宝(%s/2500)", "2500", "{60059,40},{51044,3},{60225,4}", "win_ChargeView"},
      {"10025", "5", "充值3000元宝(%s/3000)", "3000", "{60059,50},{51044,3},{60225,4}", "win_ChargeView"},
      {"10026", "5", "充值3500元宝(%s/3500)", "3500", "{60059,50},{51044,3},{60225,4}", "win_ChargeView"},
      {"10027", "5", "充值4500元宝(%s/4500)", "4500", "{60059,60},{51044,3},{60220,3}", "win_ChargeView"},
      {"10028", "5", "充值6000元宝(%s/6000)", "6000", "{60059,60},{51044,3},{60220,3}", "win_ChargeView"},
      {"10029", "5", "充值8000元宝(%s/8000)", "8000", "{60059,60},{51044,3},{60220,3}", "win_ChargeView"},
      }, {}},
      {"festival_act_cooking_daily", {"id", "group_id", "desc", "type", "point", "reward", "count"}, {
      {"20003", "201", "制作%s/1道C评级料理", "1", "3", "{51009,1}", "1"},
      {"20004", "202", "制作%s/1道B评级料理", "1", "3", "{51020,1}", "1"},
      {"20005", "203", "制作%s/1道A评级料理", "1", "4", "{91146,1}", "1"},
      }, {}},
      {"festival_act_cooking_reward", {"num", "reward"}, {
      {"50", "{19802,1},{51009,1}"},
      {"100", "{91147,1},{51009,1}"},
      {"150", "{19802,1},{51009,1}"},
      {"200", "{91148,1},{51009,1}"},
      }, {}},
      {"festival_act_cooking_rank", {"rank", "reward", "limit"}, {
      {"1", "{19804,1},{91148,3},{76011,1}", "200"},
      {"2", "{19804,1},{91148,2},{76011,1}", "190"},
      {"3", "{19804,1},{91148,1},{76011,1}", "180"},
      {"4", "{91148,1},{51144,2},{51142,3}", "170"},
      {"5", "{91148,1},{51144,2},{51142,2}", "160"},
      {"6", "{91148,1},{51144,2},{51142,1}", "150"},
      {"7", "{91148,1},{51144,1},{51142,4}", "140"},
      {"8", "{91148,1},{51144,1},{51142,3}", "140"},
      {"9", "{91148,1},{51144,1},{51142,2}", "140"},
      {"10", "{91148,1},{51144,1},{51142,1}", "140"},
      {"11", "{91147,1},{51143,3},{51145,3}", "120"},
      {"12", "{91147,1},{51143,3},{51145,2}", "120"},
      {"13", "{91147,1},{51143,3},{51145,1}", "120"},
      {"14", "{91147,1},{51143,1},{51145,3}", "100"},
      {"15", "{91147,1},{51143,1},{51145,2}", "100"},
      {"16", "{91147,1},{51143,1},{51145,1}", "100"},
      {"17", "{91147,1},{51017,8}", "80"},
      {"18", "{91147,1},{51017,7}", "80"},
      {"19", "{91147,1},{51017,6}", "80"},
      {"20", "{91147,1},{51017,5}", "80"},
      }, {}},
  };
  for (const Case& c : cases) {
    const Rows all = cells(data(), c.table, c.fields);
    // With an empty set the table must match row for row, so an added row fails. With ids given,
    // further rows in the shipped table are ignored and only the picked ones are compared.
    EXPECT_EQ(c.only.empty() ? all : keyed(all, c.only), c.want) << c.table;
  }
}

// Picks single rows out of a table that holds two runs, so every filter has to test the run as
// well as the task id.
TEST(TaskTables, ThePassRowsGiven) {
  // Run 8994's first twelve tasks and run 9251's final task.
  const Rows want = {
      {"1001", "1", "1", "新一天的宫廷生活", "每日登录游戏(%s/1)", "1", "100", ""},
      {"1002", "1", "2", "活力满满就是我", "每日活跃值达到500点(%s/500)", "500", "200", "win_TaskView_daily"},
      {"1003", "1", "3", "今天适宜招财进宝！", "进行10次招财猫招财(%s/10)", "10", "200", "win_ActivateOperateView_LuckyCat"},
      {"1004", "1", "4", "今天也要向强者挑战", "挑战竞技场15次(%s/15)", "15", "200", "win_ArenaBattleView"},
      {"1005", "1", "5", "这次能抽到橙将吗？", "进行3次精英招募(%s/3)", "3", "200", "win_RecruitView"},
      {"1006", "2", "1", "新一天的宫廷生活", "每日登录游戏(%s/1)", "1", "100", ""},
      {"1007", "2", "6", "今天要穿新衣服！", "进行3次时装祈愿(%s/3)", "3", "200", "win_ActivateOperateFashionLotteryView"},
      {"1008", "2", "7", "挑战三宫六院", "三宫六院关卡胜利10次(%s/10)", "10", "200", "win_StepScareView"},
      {"1009", "2", "8", "买买买！", "每日必购中购买3次道具(%s/3)", "3", "200", "win_ShopView_2"},
      {"1010", "2", "10", "有阅历就能变得更强", "提升技能等级3次(%s/3)", "3", "200", "win_HeroView_skill"},
      {"1011", "3", "1", "新一天的宫廷生活", "每日登录游戏(%s/1)", "1", "100", ""},
      {"1012", "3", "9", "买买买！", "随机商城中购买3次道具(%s/3)", "3", "200", "win_ShopView_5"},
  };
  Rows got;
  for (const auto& r : cells(data(), "act_sub_summer_adventure_task",
                             {"sub_id", "id", "day", "type", "title", "desc", "num", "rewards", "jump", "label", "label_text"})) {
    // The run is tested first, so only ids of run 8994 are converted. The bound is on the number,
    // which means an id below 1001 in this run would also be collected and break the comparison.
    if (r[0] == "8994" && std::stoi(r[1]) <= 1012) {
      // The tab cells are the same for all twelve rows, so they are checked here instead of being
      // repeated in every expected row.
      EXPECT_EQ(r[9], "1") << r[1];
      EXPECT_EQ(r[10], "每日任务") << r[1];
      // Keeps cells 1 to 8, from id to jump. This drops the run in front and the two tab cells
      // behind, leaving the eight cells of an expected row; a change to the column list above has
      // to move these bounds too.
      got.push_back({r.begin() + 1, r.begin() + 9});
    }
  }
  EXPECT_EQ(got, want);
  // The cells follow the second column list, where label and label_text come right after the id,
  // not the order used for the twelve rows above.
  const Rows final_task = {{"9251", "1070", "3", "终极任务", "1", "26", "这是我的后宫", "进行宫斗行为900次(%s/900)", "900", "2000",
                            "win_TrickeryView"}};
  Rows got_final;
  for (const auto& r : cells(data(), "act_sub_summer_adventure_task",
                             {"sub_id", "id", "label", "label_text", "day", "type", "title", "desc", "num", "rewards", "jump"})) {
    if (r[0] == "9251" && r[1] == "1070") got_final.push_back(r);
  }
  // Compares lists, not single rows, so a missing task and a doubled one both fail.
  EXPECT_EQ(got_final, final_task);
}

// Builds the expected levels 0 to 20 of run 8994 from two ten-entry lists, each of which is walked
// twice.
TEST(TaskTables, ThePassLevelsGiven) {
  // Entry k serves levels k + 1 and k + 11, in this list and in the next.
  const char* free_[] = {"{51041,3}", "{80010,2}", "{60040,1}", "{11201,2}", "{51095,2}",
                         "{51004,16}", "{51143,2}", "{51097,8}", "{51044,3}", "{21007,2}"};
  const char* adv[] = {"{51095,2},{60040,1}", "{11201,2}", "{60040,2}", "{51004,20}", "{80010,2},{60040,1}",
                       "{80010,4}", "{21007,2}", "{51095,3}", "{51044,8}", "{60040,5},{51096,1}"};
  // Level 0 has an experience cost but no reward in either column.
  Rows want = {{"8994", "0", "1000", "", ""}};
  for (int lev = 1; lev <= 20; ++lev) {
    // Levels 1 and 11 give 0, levels 10 and 20 give 9, so the index stays within the ten entries.
    const int k = (lev - 1) % 10;
    // Level 20 replaces only the advanced reward with the two special items; its common reward is
    // still the list's tenth entry, {21007,2}.
    want.push_back({"8994", std::to_string(lev), "1000", free_[k], lev == 20 ? "{61082,1},{62082,1}" : adv[k]});
  }
  Rows got;
  for (const auto& r : cells(data(), "act_sub_summer_adventure_reward", {"sub_id", "lev", "exp", "com_reward", "adv_reward"})) {
    // Takes level 0 as well, which makes 21 rows, matching the one row set up front plus the
    // twenty from the loop.
    if (r[0] == "8994" && std::stoi(r[1]) <= 20) got.push_back(r);
    if (r[0] == "9251" && r[1] == "50") {
      // The top level costs no further experience and rewards only the advanced column. The next
      // test holds run 8994's level 50 to the same cells.
      EXPECT_EQ(r, (std::vector<std::string>{"9251", "50", "0", "", "{60040,15},{51096,1}"}));
    }
  }
  EXPECT_EQ(got, want);
}

// Reads both runs into one map, then checks each level against the level it repeats and against
// its twin in the other run.
TEST(TaskTables, ThePassLevelsOfOursFollowTheirRule) {
  // Levels 21-49 repeat level ((L - 1) mod 10) + 1; `exp` 1000 below 50, 0 at 50;
  // run 9251 is run 8994 with 61084, 62084 for 61082, 62082.
  std::map<std::string, std::vector<std::string>> of;  // "run:lev" -> exp, com, adv
  for (const auto& r : cells(data(), "act_sub_summer_adventure_reward", {"sub_id", "lev", "exp", "com_reward", "adv_reward"})) {
    // Keyed by run and level together because both runs use the same level numbers. A repeated row
    // would overwrite the earlier one and not raise the count checked next.
    of[r[0] + ":" + r[1]] = {r[2], r[3], r[4]};
  }
  // Two runs of levels 0 to 50 make 2 * 51 = 102. It is fatal because the loop reads cells through
  // operator[], which creates an empty entry for an unknown key, and indexing into that would be
  // out of bounds.
  ASSERT_EQ(of.size(), 102u);
  // Rewrites run 8994's two special items into those of run 9251, turning {61082,1},{62082,1} into
  // {61084,1},{62084,1}. The argument is taken by value, so the map's own cells stay as read.
  auto swapped = [](std::string t) {
    // The brace and comma are part of the pattern, so only a complete item id matches, never a
    // count or part of a longer number.
    for (const auto& [a, b] : {std::pair<std::string, std::string>{"{61082,", "{61084,"}, {"{62082,", "{62084,"}}) {
      // Searching again from the start ends because the replacement does not contain the text
      // being looked for; a new pair must keep to that.
      for (size_t at = t.find(a); at != std::string::npos; at = t.find(a)) t.replace(at, a.size(), b);
    }
    return t;
  };
  for (int lev = 0; lev <= 50; ++lev) {
    // References into a std::map stay valid when later lookups insert entries, so this one can be
    // held through the whole pass.
    const auto& mine = of["8994:" + std::to_string(lev)];
    EXPECT_EQ(mine[0], lev == 50 ? "0" : "1000") << lev;
    // Levels up to 20 are pinned by the previous test and level 50 has its own form, so the
    // repetition is asked only of the levels between.
    if (lev >= 21 && lev <= 49) {
      // Level 21 maps to 1, level 30 to 10 and level 49 to 9. Level 40 also maps to 10, not to 20,
      // so the special items of level 20 do not come round again.
      const auto& same = of["8994:" + std::to_string((lev - 1) % 10 + 1)];
      EXPECT_EQ(mine[1], same[1]) << lev;
      EXPECT_EQ(mine[2], same[2]) << lev;
    }
    const auto& other = of["9251:" + std::to_string(lev)];
    if (lev < 50) {
      // Level 20 is where the swap matters for the special items; in cells that hold neither id,
      // swapped() returns the text as it was and the runs must agree exactly.
      EXPECT_EQ(other, (std::vector<std::string>{mine[0], swapped(mine[1]), swapped(mine[2])})) << lev;
    } else {
      EXPECT_EQ(other, mine) << lev;  // 8994's top is in the form of 9251's
    }
  }
  // States the swapped result as a literal, so that this cell does not depend on swapped() alone
  // being right.
  EXPECT_EQ(of["9251:20"][2], "{61084,1},{62084,1}");
}

// Checks six rows in full, then the wording of one condition, then what the rows of series 3 to 5
// have in common.
TEST(TaskTables, TheSetWordRowsGiven) {
  // The selected ids come from series 1, 2 and 6. Targets of the first three rows of series 2 are
  // 10, 15 and 25, so the steps are not even.
  Rows got = keyed(cells(data(), "festival_act_setword_task",
                         {"id", "task_name", "task_type", "task_title", "finish_conds", "reward", "function_id"}),
                   {"10001", "10007", "20001", "20002", "20003", "60009"});
  const Rows want = {
      {"10001", "每日登录", "1", "旧去新来气象新-1", "1", "{60224,2}", ""},
      {"10007", "每日登录", "1", "旧去新来气象新-7", "7", "{60224,2}", ""},
      {"20001", "挑战副本", "2", "一年之计在于春-1", "10", "{60224,1}", "win_BiographyChapterView_4"},
      {"20002", "挑战副本", "2", "一年之计在于春-2", "15", "{60224,1}", "win_BiographyChapterView_4"},
      {"20003", "挑战副本", "2", "一年之计在于春-3", "25", "{60224,1}", "win_BiographyChapterView_4"},
      {"60009", "权贵贺岁", "6", "共庆新年笑语哗-9", "2200", "{60224,3}", "win_ActivateOperateNewYearView_202"},
  };
  EXPECT_EQ(got, want);
  // Reads the condition text by itself because the column is not part of the list above; only task
  // 10001 has its wording fixed.
  EXPECT_EQ(keyed(cells(data(), "festival_act_setword_task", {"id", "cond_desc"}), {"10001"}),
            (Rows{{"10001", "每天登录游戏(%s/1)"}}));
  // Series 3 to 5 in their reading, three steps each like series 2; series 6 rising to 2200.
  std::map<std::string, std::set<std::string>> names;
  for (const auto& r : cells(data(), "festival_act_setword_task", {"task_type", "task_name", "function_id"})) {
    // Joins the task name and its jump into one string. Equal pairs collapse in the set, so a set
    // with one element means every row of that series shares both.
    names[r[0]].insert(r[1] + " " + r[2]);
  }
  // A series without any rows would give an empty set here and fail, so this also shows that the
  // series is present.
  EXPECT_EQ(names["3"], (std::set<std::string>{"奇遇 win_AdventureSceneView"}));
  EXPECT_EQ(names["4"], (std::set<std::string>{"挑战竞技场 win_ArenaBattleView"}));
  EXPECT_EQ(names["5"], (std::set<std::string>{"时装祈愿 win_ActivateOperateFashionLotteryView"}));
}

// Here the shown number and the stored target differ on purpose of the test: cond_desc and the
// task name say 15 while finish_conds is 3. Bringing the two into line in the shipped table would
// fail this check, unlike the other token tasks, where both numbers are equal.
TEST(TaskTables, Task40002ShipsThreeAndShowsFifteen) {
  EXPECT_EQ(keyed(cells(data(), "festival_act_phoenix_token_task",
                        {"id", "cond_desc", "task_name", "finish_conds", "reward", "function_id", "activity_days"}),
                  {"40002"}),
            (Rows{{"40002", "(%s/15)", "通关时装副本15次", "3", "{91292,1},{21022,2},{51016,1}", "win_BiographyChapterView_5",
                   "9999"}}));
  // 70009 names the emperor by title only, with target 5.
  auto r = keyed(cells(data(), "festival_act_phoenix_token_task", {"id", "cond_desc", "finish_conds", "activity_days"}),
                 {"70009"});
  // Four cells only, since the task name is not among the columns read; the shown number and the
  // target are both 5 here.
  EXPECT_EQ(r, (Rows{{"70009", "(%s/5)", "5", "9999"}}));
}

// Each of these four tables also has a test in this file that states its rows or its rule
// independently, so changing the generator usually means changing that test as well as the shipped
// file.
TEST(TaskTables, GeneratedAsTheGeneratorWritesThem) {
  data_testing::expect_generator_writes("gen_operate_tasks", true, data_testing::Written::as_in_tree,
                                        {"act_sub_summer_adventure_reward", "act_sub_sign", "comeback_comeback_task",
                                         "festival_act_cooking_progress"});
}

// Rebuilds the whole year day by day from the pattern and compares it with the shipped table in
// one go.
TEST(TaskTables, TheCalendarFollowsJanuarysPattern) {
  // Each month: period 5 from day 1 (51009, 51023, featured, 51019, featured); the
  // featured days carry VIP 1, 2, ... in order; 51009 counts 1,1,1,2,3,4,5.
  const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // One featured item for each month, January first. November and December use the same items as
  // February and March.
  const std::string kFeatured[] = {"20023", "20007", "20011", "20016", "20018", "20019", "20026",
                                   "20030", "20033", "20037", "20007", "20011"};
  // Indexed by the five-day cycle. Day 31 falls in cycle 6, so all seven entries are needed and a
  // month could not run past day 35.
  const int k51009[] = {1, 1, 1, 2, 3, 4, 5};
  Rows want;
  for (int m = 1; m <= 12; ++m) {
    // Starts again at 0 each month, so the first featured day of any month asks for VIP 1.
    int vip = 0;
    for (int d = 1; d <= kDays[m - 1]; ++d) {
      // Day 13 gives place 2 in cycle 2, both counted from 0, so it is a featured day in the third
      // cycle.
      const int place = (d - 1) % 5, cycle = (d - 1) / 5;
      std::string reward;
      std::string v = "0";
      if (place == 0) reward = "{51009," + std::to_string(k51009[cycle]) + "}";
      // Integer division raises the count every second cycle: days 2 and 7 give 1, days 12 and 17
      // give 2, days 22 and 27 give 3. The 51019 days use the same formula.
      if (place == 1) reward = "{51023," + std::to_string(cycle / 2 + 1) + "}";
      if (place == 3) reward = "{51019," + std::to_string(cycle / 2 + 1) + "}";
      if (place == 2 || place == 4) {
        // The count goes by the date, not the cycle: two up to and including day 15, three from
        // day 18 on.
        reward = "{" + kFeatured[m - 1] + "," + (d <= 15 ? "2" : "3") + "}";
        // Counts only featured days: days 3, 5, 8 and 10 ask for VIP 1, 2, 3 and 4. Day 30 is the
        // twelfth, while February stops at day 28 with 11. Every other day keeps 0.
        v = std::to_string(++vip);
      }
      // Cells go in the order month, day, reward, vip_lev, the same as the column list in the
      // comparison below.
      want.push_back({std::to_string(m), std::to_string(d), reward, v});
    }
  }
  EXPECT_EQ(cells(data(), "act_sub_sign", {"month", "day", "reward", "vip_lev"}), want);
  // This and the next line check the list built here, so that a slip in the day counts or the loop
  // is noticed apart from the shipped data.
  EXPECT_EQ(want.size(), 366u);
  // Day 31 has place 0 in cycle 6, which takes the last 51009 count, 5.
  EXPECT_EQ(want.back(), (std::vector<std::string>{"12", "31", "{51009,5}", "0"}));
}

// Fixes the number of rows and samples seven of them. In the sampled rows the leading digit of the
// id is the task type, so 50006 belongs to type 5.
TEST(TaskTables, TheReturningTasksFollowTheirRule) {
  const Rows got = cells(data(), "comeback_comeback_task", {"id", "desc", "reward", "task_type"});
  ASSERT_EQ(got.size(), 36u);
  const Rows some = keyed(got, {"10001", "10002", "30001", "50006", "60001", "60003", "60006"});
  // The second and third reward counts stay at 1 in the sampled rows of types 1, 3 and 5, but in
  // type 6 they rise with the step: 1 at 60001, 3 at 60003 and 6 at 60006.
  const Rows want = {
      {"10001", "完成竞技场挑战(%s/5)次", "{80026,1},{51009,1},{51017,1}", "1"},
      {"10002", "完成竞技场挑战(%s/10)次", "{80026,1},{51009,1},{51017,1}", "1"},
      {"30001", "完成华服夜宴挑战(%s/3)次", "{51041,1},{51009,1},{51017,1}", "3"},
      {"50006", "完成三宫六院挑战(%s/60)次", "{13001,3},{51009,1},{51017,1}", "5"},
      {"60001", "完成充值(%s/200)元宝", "{60059,3},{51009,1},{51017,1}", "6"},
      {"60003", "完成充值(%s/700)元宝", "{60059,5},{51009,3},{51017,3}", "6"},
      {"60006", "完成充值(%s/2000)元宝", "{60059,8},{51009,6},{51017,6}", "6"},
  };
  EXPECT_EQ(some, want);
}

// Samples nine rows from four of the groups and then checks the size of the table.
TEST(TaskTables, TheCookingSeriesFollowTheirTable) {
  const Rows got = keyed(cells(data(), "festival_act_cooking_progress", {"id", "group_id", "name", "desc", "point", "reward", "count"}),
                         {"10001", "10010", "11003", "11004", "11011", "12007", "15001", "15005", "15008"});
  // The number inside desc must equal count, as in %s/35 and 35. The number closing a name does
  // not always follow the id: in group 102, row 11003 ends in 3 but 11004 ends in 5 and 11011 in
  // 12. In group 106 the points rise along the series, 5, then 10, then 20.
  const Rows want = {
      {"10001", "101", "料理爱好者1", "制作%s/1道宫廷料理", "5", "{91146,1}", "1"},
      {"10010", "101", "料理爱好者10", "制作%s/100道宫廷料理", "5", "{91146,1}", "100"},
      {"11003", "102", "料理大师3", "制作%s/3道评级S的料理", "20", "{91147,1}", "3"},
      {"11004", "102", "料理大师5", "制作%s/5道评级S的料理", "20", "{91148,1}", "5"},
      {"11011", "102", "料理大师12", "制作%s/35道评级S的料理", "20", "{91148,1}", "35"},
      {"12007", "103", "冠名权7", "为%s/7道宫廷料理命名", "50", "{91148,1}", "7"},
      {"15001", "106", "烹饪达人1", "完成%s/2道不同的宫廷料理", "5", "{91146,1}", "2"},
      {"15005", "106", "烹饪达人5", "完成%s/18道不同的宫廷料理", "10", "{91147,1}", "18"},
      {"15008", "106", "烹饪达人8", "完成%s/30道不同的宫廷料理", "20", "{91147,1}", "30"},
  };
  EXPECT_EQ(got, want);
  // Counts every row, since the filtered list above would not notice one added or lost outside the
  // nine ids.
  EXPECT_EQ(cells(data(), "festival_act_cooking_progress", {"id"}).size(), 36u);
}

// Looks at the seven-day table as a whole instead of row by row: what the first tab offers on each
// day, and which tab titles and jump targets occur at all.
TEST(TaskTables, SevenDayRowsOfOursOpenEveryDayAndEveryTab) {
  std::map<std::string, std::set<std::string>> tab1_kinds;  // day -> kinds of tab 1
  std::set<std::string> titles, jumps;
  for (const auto& r : cells(data(), "act_sub_target_task", {"day", "label", "type", "label_text", "jump"})) {
    // Cells here are day, label, type, label_text and jump, so r[1] is the tab and r[2] the kind
    // of task.
    if (r[1] == "1") tab1_kinds[r[0]].insert(r[2]);
    titles.insert(r[3]);
    // Rows without a jump are passed over; otherwise the empty string would count as a target of
    // its own.
    if (!r[4].empty()) jumps.insert(r[4]);
  }
  // The sets must be equal, so each of the seven days needs both kind 1 and kind 2 on its first
  // tab and may have no third kind there. Days are looked up as text, because that is how the
  // cells are stored.
  for (int d = 1; d <= 7; ++d) EXPECT_EQ(tab1_kinds[std::to_string(d)], (std::set<std::string>{"1", "2"})) << d;
  // Exactly these titles may occur, in any order and any number of times. A new or misspelt title
  // fails, and so does one that has vanished from every row.
  EXPECT_EQ(titles, (std::set<std::string>{"每日福利", "等级奖励", "晋升官品", "精致妆容", "围场竞速", "神装收集", "天命阶级",
                                           "暗卫突破", "花赠良友", "精英招募", "丹药提升", "灵戒进阶", "德艺强化", "天兵神将",
                                           "坐骑进阶"}));
  // The same holds for the jump targets: a row pointing to a view that is not listed here fails
  // until the view is added to the set.
  EXPECT_EQ(jumps, (std::set<std::string>{"win_ChargeView_99999", "win_OfficialGradeSceneView", "win_RideView_2",
                                          "win_SocialView_flower", "win_HeroView_art", "win_RecruitView",
                                          "win_HeroView_destiny", "win_HeroView_drug", "win_HeroView_breach",
                                          "win_CosmeticBoxUpView_2", "win_ForgeView_stepup", "ActivityLimitView"}));
}

}  // namespace
}  // namespace court
