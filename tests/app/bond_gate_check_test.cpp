// Bond gates against the awakening texts, on a small broken bond table.
#include "app/bond_gate_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace court::app {
namespace {

TEST(BondGateCheckTest, AGateNamesTheStageInTheTextOfItsAwakening) {
  const std::string text =
      "id:key\tchapter:int\tname:str\tchapter_name:str\tlimit:str\tmax_num:int\tmin_lev:int\tcost:str\tfront_plot:int\t"
      "behind_plot:int\tadditional_rule_desc:str\trole_exp:int\tpartner_exp:int\tcoin:int\thonor:int\tattainment:int\t"
      "rare_out:str\tshowIcon:int\tshownpc:int\thero_fashion_id:int\n"
      "100001\t1\t长街听雨\tb\t{20005,3}\t1\t75\t\t30001\t30002\tr\t0\t0\t0\t0\t0\t\t20005\t1\t1\n"
      "100002\t1\t灯火阑珊\tb\t{20005,6}\t1\t75\t\t30003\t30004\tr\t0\t0\t0\t0\t0\t\t20005\t1\t1\n"
      "101001\t2\t月下寻踪\tc\t{20013,3}\t1\t75\t\t30005\t30006\tr\t0\t0\t0\t0\t0\t\t20013\t1\t1\n";
  auto t = common::parse_table("dungeon_love", text, "love.tsv");
  ASSERT_TRUE(t.ok()) << t.error().format();
  auto stages = common::stage_binding(common::StageKind::love).read(*t);
  ASSERT_TRUE(stages.ok()) << stages.error().format();
  // Level 2 announces the first stage and level 6 the second; the second gate asks
  // for level 5, whose text names nothing; hero 20013 has no texts.
  std::vector<modules::hero::AwakeDescription> texts = {
      {20005, {{2, "开放前缘忆梦副本《长街听雨》"}, {5, "暗卫属性提升"}, {6, "开放前缘忆梦副本《灯火阑珊》"}}, 2}};
  common::CheckReport report;
  check_bond_gate_texts(*t, *stages, texts, report);
  std::vector<std::string> got;
  for (const Error& e : report.errors()) got.push_back(e.format());
  EXPECT_EQ(got, (std::vector<std::string>{
                     "love.tsv:3:17: error: limit: hero 20005's awakening text of level 5 does not name 《灯火阑珊》",
                     "love.tsv:4:17: error: limit: hero 20013 has no awake_description row",
                 }));
}

}  // namespace
}  // namespace court::app
