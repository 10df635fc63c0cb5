// The small festival games' data checks over small tables that each hold one fault,
// and the errors they give at the fault's cell.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/data_manager.h"
#include "modules/festival_games/small_games_check.h"

namespace court::modules::festival_games {
namespace {

// A table parsed from its text and read through its binding, as a check sees it.
template <class R>
struct Sheet {
  Sheet(const common::TableBinding<R>& b, const std::string& header, const std::string& body) {
    const std::string name = b.schema().table;
    auto t = common::parse_table(name, header + "\n" + body, name + ".tsv");
    EXPECT_TRUE(t.ok()) << name << ": " << t.error().format();
    // A constructor cannot use the fatal assertions, so a failed step is recorded and left here,
    // with rows still empty.
    if (!t.ok()) return;
    table = std::make_unique<common::ConfigTable>(std::move(*t));
    auto r = b.read(*table);
    EXPECT_TRUE(r.ok()) << name << ": " << r.error().format();
    if (!r.ok()) return;
    // The checks need the table and the binding beside the rows, since their errors name a file,
    // line and column and not just a row.
    rows.table = table.get();
    rows.binding = &b;
    rows.rows = std::move(*r);
  }
  // Owns the table that rows points into, so it must live as long as the rows are used.
  std::unique_ptr<common::ConfigTable> table;
  common::CheckedRows<R> rows;
};

// Keeps the order of the report. The tests compare the whole list, so a missing error, an
// additional one or a changed order of checks fails them.
std::vector<std::string> formatted(const common::CheckReport& report) {
  std::vector<std::string> out;
  for (const Error& e : report.errors()) out.push_back(e.format());
  return out;
}

// An empty errors list means that the body must pass without a single error. Each faulty body
// breaks as little as it can, so that what is reported can be traced to one cause.
struct Case {
  const char* what;
  std::string body;                 // the rows after the header
  std::vector<std::string> errors;  // formatted, in order
};

// A single-table check over each case.
template <class R, class Check>
void run_cases(const common::TableBinding<R>& b, const std::string& header, const std::vector<Case>& cases, Check check) {
  for (const Case& c : cases) {
    Sheet<R> sheet(b, header, c.body);
    // A fresh report for each case keeps the errors of one body out of the next.
    common::CheckReport report;
    check(sheet.rows, report);
    EXPECT_EQ(formatted(report), c.errors) << c.what;
  }
}

// Writes the ids from from to to, both included, joined by commas: 572102 and 572104 give
// "572102,572103,572104". If from is above to, the text is empty.
std::string gift_ids(int32_t from, int32_t to) {
  std::string out;
  for (int32_t id = from; id <= to; ++id) out += (out.empty() ? "" : ",") + std::to_string(id);
  return out;
}

// The check carries two running values down the rows, the next VIP level and the next gift id.
// After "vip0~vip1" the next level is 2, so a bracket starting at 1 is an overlap, and the message
// names the 2 that was due. An open bracket does not move the level on, which is why the row after
// it is told that it should follow from VIP 0. A wrong gift id stops the count where it stood, so
// a skip also reports the end as 572101.
TEST(SmallGamesChecks, GiftBracketsCoverEveryLevelWithEveryGiftAndTheirLines) {
  // Each cell's type stands after the colon. Labels and gift lists are plain strings here; their
  // inner form is tested when the binding reads them.
  const std::string header = "type:int\tlevel_description:str\tdescription:str\treward_id:str";
  // The heading and three numbered lines, as a sound description has them. {newline} is literal
  // text in the cell, not a line break, so the row stays on one line of the file.
  const std::string three = "礼物内容：{newline}1.甲×1{newline}2.乙×1{newline}3.丙×1";
  // The first bracket holds gift 572101 alone, and the second continues from 572102 to 572121, 21
  // gifts in all.
  const std::string first = "1\tvip0\t" + three + "\t572101\n";
  // Opens with a tab because each case puts its own type and label in front, so that only the
  // label varies.
  const std::string rest = "\t" + three + "\t" + gift_ids(572102, 572121) + "\n";
  // The reward_id cell of a second row "2\tvip1及以上\t<three>\t" starts at column 59.
  run_cases(christmas_gifts_binding(), header,
            {
                {"sound", first + "2\tvip1及以上" + rest, {}},
                {"a gap between brackets", first + "2\tvip2及以上" + rest,
                 {"festival_act_christmas_gifts.tsv:3:3: error: level_description: VIP 2 and above does not follow on from "
                  "VIP 1 (a gap or an overlap)"}},
                {"an overlap", "1\tvip0~vip1\t" + three + "\t572101\n2\tvip1及以上" + rest,
                 {"festival_act_christmas_gifts.tsv:3:3: error: level_description: VIP 1 and above does not follow on from "
                  "VIP 2 (a gap or an overlap)"}},
                {"a first bracket above VIP 0", "1\tvip1\t" + three + "\t572101\n2\tvip2及以上" + rest,
                 {"festival_act_christmas_gifts.tsv:2:3: error: level_description: VIP 1 does not follow on from VIP 0 (a "
                  "gap or an overlap)"}},
                {"a closed last bracket", first + "2\tvip1~vip3" + rest,
                 {"festival_act_christmas_gifts.tsv:3:3: error: level_description: the last bracket must hold every level "
                  "above it (\"vipN及以上\")"}},
                {"an open bracket before the last", "1\tvip0及以上\t" + three + "\t572101\n2\tvip1及以上" + rest,
                 {"festival_act_christmas_gifts.tsv:2:3: error: level_description: only the last bracket is open above",
                  "festival_act_christmas_gifts.tsv:3:3: error: level_description: VIP 1 and above does not follow on from "
                  "VIP 0 (a gap or an overlap)"}},
                {"a gift id skipped", first + "2\tvip1及以上\t" + three + "\t" + gift_ids(572103, 572122) + "\n",
                 {"festival_act_christmas_gifts.tsv:3:59: error: reward_id: gift 572103 where 572102 comes next",
                  "festival_act_christmas_gifts.tsv:3:59: error: reward_id: the gifts end at 572101, not 572121"}},
                {"gifts ending short", first + "2\tvip1及以上\t" + three + "\t" + gift_ids(572102, 572120) + "\n",
                 {"festival_act_christmas_gifts.tsv:3:59: error: reward_id: the gifts end at 572120, not 572121"}},
                {"types out of order", "2\tvip0\t" + three + "\t572101\n1\tvip1及以上" + rest,
                 {"festival_act_christmas_gifts.tsv:2:1: error: type: brackets are typed 1, 2, 3 ... in order",
                  "festival_act_christmas_gifts.tsv:3:1: error: type: brackets are typed 1, 2, 3 ... in order"}},
                {"a line short", "1\tvip0\t礼物内容：{newline}1.甲×1{newline}2.乙×1\t572101\n2\tvip1及以上" + rest,
                 {"festival_act_christmas_gifts.tsv:2:8: error: description: bracket 1 lists 3 lines, not 2"}},
                {"no heading", "1\tvip0\t内容：{newline}1.甲×1{newline}2.乙×1{newline}3.丙×1\t572101\n2\tvip1及以上" + rest,
                 {"festival_act_christmas_gifts.tsv:2:8: error: description: a description starts with the heading "
                  "\"礼物内容：\""}},
                {"a line numbered out of turn",
                 "1\tvip0\t礼物内容：{newline}1.甲×1{newline}3.乙×1{newline}3.丙×1\t572101\n2\tvip1及以上" + rest,
                 {"festival_act_christmas_gifts.tsv:2:8: error: description: line 2 starts \"2.\" and names its goods"}},
            },
            check_christmas);
  // A label outside the three forms does not read: the table fails at the cell.
  auto t = common::parse_table("festival_act_christmas_gifts", header + "\n1\tvip0到vip3\t" + three + "\t572101\n",
                               "festival_act_christmas_gifts.tsv");
  // The parse must succeed, because the label is still a valid string; that leaves the binding as
  // the step that refuses it.
  ASSERT_TRUE(t.ok());
  auto rows = christmas_gifts_binding().read(*t);
  ASSERT_FALSE(rows.ok());
  // The column points inside the cell: the label starts at 3, "vip0" fills 3 to 6, and 到 at 7 is
  // where it stops fitting the three forms.
  EXPECT_EQ(rows.error().format(), "festival_act_christmas_gifts.tsv:2:7: error: level_description: a bracket label is "
                                   "\"vipN\", \"vipA~vipB\" or \"vipN及以上\"");
}

// The amount is checked against the row's own level and not its position. When level 1 is skipped,
// the row for level 2 with 60 has the right amount, so only its level is reported. A wrong amount
// is placed at the num cell, a wrong level at vip_lev.
TEST(SmallGamesChecks, ConvertAmountsFollowTheirRule) {
  run_cases(change_gold_binding(), "vip_lev:int\tnum:int",
            {
                {"sound", "0\t0\n1\t30\n2\t60\n3\t100\n", {}},
                {"level 3 at 90", "0\t0\n1\t30\n2\t60\n3\t90\n",
                 {"festival_act_change_gold.tsv:5:3: error: num: VIP 3 converts 100, not 90"}},
                {"a level skipped", "0\t0\n2\t60\n",
                 {"festival_act_change_gold.tsv:3:1: error: vip_lev: VIP levels run 0, 1, 2 ... in order"}},
            },
            check_change_gold);
}

// The collection is the ten items 90786 to 90795, each filling exactly one slot, with the slots
// numbered from 1. Groups are matched both ways between the two sheets: an entry without slots is
// an error in the reward sheet, and slots without an entry are an error in the slot sheet.
TEST(SmallGamesChecks, CollectionItemsFillOneSlotEach) {
  const std::string header = "base_id_group:int\tbase_id:int\titem_id:int";
  const std::string group = "base_id_group:int";
  // Numbers the slots 1, 2, 3 ... within group 1 in the order given. The item cell starts at
  // column 5, but at 6 in the tenth row, where the slot number has two digits.
  auto body = [](std::vector<int> items) {
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) out += "1\t" + std::to_string(i + 1) + "\t" + std::to_string(items[i]) + "\n";
    return out;
  };
  // Deliberately not ascending: an item may stand in any slot, as long as each one appears once.
  const std::vector<int> sound = {90788, 90793, 90792, 90790, 90787, 90794, 90789, 90786, 90795, 90791};
  std::vector<int> twice = sound;
  twice[9] = 90788;
  std::vector<int> stranger = sound;
  // 90796 is one past the end of the range. It takes the place of 90788, which is then reported
  // missing at the last row.
  stranger[0] = 90796;
  struct GroupCase {
    const char* what;
    std::string slots, groups;
    std::vector<std::string> errors;
  };
  // The skipped slot's body holds only two items and so lacks eight, yet only 90788 is expected:
  // the search for missing items reports the first and stops.
  for (const GroupCase& c : std::vector<GroupCase>{
           {"sound", body(sound), "1\n", {}},
           {"an item twice", body(twice), "1\n",
            {"festival_act_collect.tsv:11:6: error: item_id: item 90788 fills two slots",
             "festival_act_collect.tsv:11:6: error: item_id: item 90791 fills no slot"}},
           {"an item from outside", body(stranger), "1\n",
            {"festival_act_collect.tsv:2:5: error: item_id: item 90796 is none of the collection's 90786-90795",
             "festival_act_collect.tsv:11:6: error: item_id: item 90788 fills no slot"}},
           {"a slot skipped", "1\t1\t90786\n1\t3\t90787\n", "1\n",
            {"festival_act_collect.tsv:3:3: error: base_id: slot 3 where slot 2 comes next",
             "festival_act_collect.tsv:3:5: error: item_id: item 90788 fills no slot"}},
           {"a group without its entry", body(sound), "2\n",
            {"festival_act_collect_reward.tsv:2:1: error: base_id_group: group 2 has no slots",
             "festival_act_collect.tsv:2:1: error: base_id_group: group 1 has no entry in festival_act_collect_reward"}},
       }) {
    Sheet<CollectRow> slots(collect_binding(), header, c.slots);
    Sheet<CollectRewardRow> groups(collect_reward_binding(), group, c.groups);
    common::CheckReport report;
    // Takes both sheets at once, so run_cases, which feeds a single table, does not fit here.
    check_collect(slots.rows, groups.rows, report);
    EXPECT_EQ(formatted(report), c.errors) << c.what;
  }
}

// Each material favours one drink: 2 favours 10001, 3 favours 10002, and so on up to 7 and 10006.
// The favoured drink comes first with 50, then the others by rising id with 10 each, 50 + 5 * 10 =
// 100. The order is part of the rule, so the right weights in another order are refused, and the
// message prints the list that was expected.
TEST(SmallGamesChecks, DrinkListsWeighByTheirMaterial) {
  // Six drinks for the six materials 2 to 7. The names do not matter to the check, so single
  // characters stand in.
  Sheet<DrinkRow> names(drink_binding(), "id:int\tname:str\ticon_id:int",
                        "10001\t甲\t10001\n10002\t乙\t10002\n10003\t丙\t10003\n10004\t丁\t10004\n10005\t戊\t10005\n"
                        "10006\t己\t10006\n");
  // Material 2 on its own is sound, so the check does not demand that every material is present.
  // Joined to itself, the row gives the repeated material, which is reported at the second row.
  const std::string two = "2\t{10001,50},{10002,10},{10003,10},{10004,10},{10005,10},{10006,10}\n";
  run_cases(drink_make_binding(), "material:int\tdrink:str",
            {
                {"sound", two, {}},
                {"the favoured drink second", "3\t{10001,10},{10002,50},{10003,10},{10004,10},{10005,10},{10006,10}\n",
                 {"festival_act_drink_make.tsv:2:3: error: drink: material 3 weighs "
                  "{10002,50},{10001,10},{10003,10},{10004,10},{10005,10},{10006,10}"}},
                {"others out of order", "2\t{10001,50},{10003,10},{10002,10},{10004,10},{10005,10},{10006,10}\n",
                 {"festival_act_drink_make.tsv:2:3: error: drink: material 2 weighs "
                  "{10001,50},{10002,10},{10003,10},{10004,10},{10005,10},{10006,10}"}},
                {"a material twice", two + two,
                 {"festival_act_drink_make.tsv:3:1: error: material: materials are 2 to 7, each once"}},
                {"material 1", "1\t{10001,50},{10002,10},{10003,10},{10004,10},{10005,10},{10006,10}\n",
                 {"festival_act_drink_make.tsv:2:1: error: material: materials are 2 to 7, each once"}},
            },
            [&](const common::CheckedRows<DrinkMakeRow>& make, common::CheckReport& report) {
              // run_cases passes one table and a report, so the drink names are captured here. The
              // reference is good because run_cases calls the check before it returns and does not
              // keep it.
              check_drink_make(make, names.rows, report);
            });
}

// The misc sheet repeats figures that can be worked out: show_fund_cost must equal fund_cost, and
// show_top_rewards must equal what all targets pay together. Each is checked in both currencies or
// cells it depends on, so a change to a price or a target needs the shown figure changed with it.
TEST(SmallGamesChecks, TheFundShowsWhatItCostsAndPays) {
  const std::string misc = "fund_cost:int\tcharge:int\tshow_fund_cost:int\tshow_top_rewards:int";
  const std::string targets = "target:int\ttarget_rewards:str";
  // Pays 99 + 233 = 332 of gold 10001 and the same of tokens 90846, which is the 332 in the sound
  // misc row.
  const std::string two = "2500\t{10001,99},{90846,99}\n3000\t{10001,233},{90846,233}\n";
  struct FundCase {
    const char* what;
    std::string misc, targets;
    std::vector<std::string> errors;
  };
  // In the last case the gold adds up to 332 and the tokens to 98 + 234 = 332 as well. The totals
  // agree with the figure shown, so only the rule for each single target finds the fault, once per
  // row. The falling targets keep the same total too, which leaves the order as the one error.
  for (const FundCase& c : std::vector<FundCase>{
           {"sound", "1314\t980\t1314\t332\n", two, {}},
           {"a price shown otherwise", "1314\t980\t1315\t332\n", two,
            {"festival_act_couple_misc.tsv:2:10: error: show_fund_cost: the price shown is 1315, the price 1314"}},
           {"a return shown otherwise", "1314\t980\t1314\t3344\n", two,
            {"festival_act_couple_misc.tsv:2:15: error: show_top_rewards: the return shown is 3344, the targets pay 332 "
             "gold and 332 tokens"}},
           {"targets falling", "1314\t980\t1314\t332\n", "3000\t{10001,99},{90846,99}\n2500\t{10001,233},{90846,233}\n",
            {"festival_act_couple_progress_award.tsv:3:1: error: target: targets are positive and rise from row to row"}},
           {"gold and tokens apart", "1314\t980\t1314\t332\n", "2500\t{10001,99},{90846,98}\n3000\t{10001,233},{90846,234}\n",
            {"festival_act_couple_progress_award.tsv:2:6: error: target_rewards: a target pays gold 10001 and tokens 90846, "
             "the same count of each",
             "festival_act_couple_progress_award.tsv:3:6: error: target_rewards: a target pays gold 10001 and tokens 90846, "
             "the same count of each"}},
       }) {
    Sheet<CoupleMisc> m(couple_misc_binding(), misc, c.misc);
    Sheet<FundTarget> t(couple_progress_binding(), targets, c.targets);
    common::CheckReport report;
    check_fund(m.rows, t.rows, report);
    EXPECT_EQ(formatted(report), c.errors) << c.what;
  }
}

// A cost must be a single entry in item 90846. A list that begins with tokens but adds gold is
// refused as a whole, with one error at the start of the cell. A limit of 0 does not mean
// unlimited; that is written 999999, and 0 is an error. The ids must start at 1, so even a lone
// good numbered 2 is reported.
TEST(SmallGamesChecks, ShopGoodsArePricedInFundTokensOnly) {
  run_cases(couple_shop_binding(), "id:int\treward:str\tlim_num:int\tcost:str",
            {
                {"sound", "1\t{13201,1}\t5\t{90846,2000}\n2\t{51041,1}\t999999\t{90846,60}\n", {}},
                {"priced in gold", "1\t{13201,1}\t5\t{10001,2000}\n",
                 {"festival_act_couple_exchange_shop.tsv:2:15: error: cost: goods are priced in fund tokens 90846 only"}},
                {"two prices", "1\t{13201,1}\t5\t{90846,2000},{10001,1}\n",
                 {"festival_act_couple_exchange_shop.tsv:2:15: error: cost: goods are priced in fund tokens 90846 only"}},
                {"no limit at all", "1\t{13201,1}\t0\t{90846,2000}\n",
                 {"festival_act_couple_exchange_shop.tsv:2:13: error: lim_num: a limit is 1 or more (999999 none)"}},
                {"an id skipped", "2\t{13201,1}\t5\t{90846,2000}\n",
                 {"festival_act_couple_exchange_shop.tsv:2:1: error: id: goods run 1, 2, 3 ... in order"}},
            },
            check_fund_shop);
}

TEST(SmallGamesChecks, CharmsAndEyesightLevelsKeepTheirRanges) {
  // A chance is counted in ten-thousandths: 4000 is 40% and 10000 is certain, so 10001 is the
  // first value refused. A cost of 0 is allowed. In the expected columns the two characters of the
  // name count as 2, which puts rand at column 18.
  run_cases(charm_binding(), "charm_id:key\tname:str\tuse_effects:str\trand:int\tgold_cost:int\tselect_type:int",
            {
                {"sound", "90248\t神荼\t10512_a\t4000\t0\t1\n", {}},
                {"a chance above certain", "90248\t神荼\t10512_a\t10001\t0\t1\n",
                 {"festival_act_charm.tsv:2:18: error: rand: a chance is 0 to 10000"}},
                {"a negative cost", "90248\t神荼\t10512_a\t4000\t-1\t1\n",
                 {"festival_act_charm.tsv:2:23: error: gold_cost: a cost must not be negative"}},
            },
            check_charms);
  // The levels must start at 1, so a sheet with only level 2 fails. One row can give several
  // errors: with round and time both 0, each is reported at its own cell, since the check does not
  // stop at the first. The places left, mid and right accept 0 to 3, and 4 stands just past the
  // end.
  run_cases(eyesight_binding(),
            "eyesight_lev:int\tleft:int\tmid:int\tright:int\tround:int\tspeed:int\ttime:int\twin_point:int\tlost_point:int",
            {
                {"sound", "1\t0\t1\t0\t5\t8\t30\t100\t50\n", {}},
                {"a place set to 4", "1\t0\t4\t0\t5\t8\t30\t100\t50\n",
                 {"festival_act_eyesight.tsv:2:5: error: mid: a place's setting is 0 to 3"}},
                {"no rounds, no time", "1\t0\t1\t0\t0\t8\t0\t100\t50\n",
                 {"festival_act_eyesight.tsv:2:9: error: round: a game has at least one round",
                  "festival_act_eyesight.tsv:2:13: error: time: a game allows at least one second"}},
                {"a level skipped", "2\t0\t1\t0\t5\t8\t30\t100\t50\n",
                 {"festival_act_eyesight.tsv:2:1: error: eyesight_lev: levels run 1, 2, 3 ... in order"}},
            },
            check_eyesight);
}

}  // namespace
}  // namespace court::modules::festival_games
