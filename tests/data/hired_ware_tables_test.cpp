// The shipped artifact tables: the rows given exactly, the rules the generated rows
// keep, and the generated files as tools/gen_artifact writes them.
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "common/data_manager.h"
#include "data/shipped_data.h"
#include "modules/hired_ware/hired_ware_cfg.h"

namespace court {
namespace {

namespace hw = modules::hired_ware;
using data_testing::Rows;

// Loads the shipped tables once, on the first call, and hands every later caller the same object,
// so tests here must treat it as read-only. A failed load is reported as a failure of whichever
// test happens to call first. After that the callers get default-constructed tables and go on to
// fail on their own checks.
const hw::HiredWareTables& tables() {
  static const hw::HiredWareTables t = [] {
    auto r = hw::HiredWareTables::load(data_testing::data());
    // The macro evaluates the streamed text only when the check fails, so error() is not touched
    // after a successful load.
    EXPECT_TRUE(r.ok()) << r.error().format();
    return r.ok() ? std::move(r).value() : hw::HiredWareTables{};
  }();
  return t;
}

// Covers the eight generated tables. The skill, skin, fight and quenching cost tables are not on
// this list; the tests below compare them with literal rows instead.
TEST(HiredWareTables, GeneratedFilesAsTheGeneratorWritesThem) {
  data_testing::expect_generator_writes(
      "gen_artifact", true, data_testing::Written::as_in_tree,
      {"artifact_advanced", "artifact_skill_upgrade", "artifact_quenching", "artifact_normal_quenching",
       "artifact_senior_quenching", "artifact_normal_quenching_att", "artifact_senior_quenching_att",
       "artifact_quenching_scope"});
}

// Compares the whole table in stored order, which is not the order of the ids: 17004 comes before
// 17002. The grades named in the descriptions agree with the skill_unlock cells checked further
// down, for example 17002 at grade three and 17504 at grade seven, so a moved unlock has to change
// in both places.
TEST(HiredWareTables, SkillsAsGiven) {
  const Rows expected = {
      {"1", "17004", "御器一阶解锁"},   {"1", "17002", "御器三阶解锁"},
      {"1", "17001", "御器九阶解锁"},   {"1", "17005", "御器十三阶解锁"},
      {"1", "17006", "获取皮肤：嫦娥奔月 解锁"}, {"1", "17007", "获取皮肤：九天玄女 解锁"},
      {"2", "17502", "御器一阶解锁"},   {"2", "17501", "御器五阶解锁"},
      {"2", "17504", "御器七阶解锁"},   {"2", "17503", "御器十一阶解锁"},
      {"2", "17505", "获取皮肤：世外缘镜 解锁"},
  };
  EXPECT_EQ(data_testing::cells(data_testing::data(), "artifact_skill", {"type", "skill_id", "desc"}), expected);
}

// Skins 10002 to 10008 name an even grade in their text, two to fourteen, and the grade rows
// unlock them at those same grades. The last three carry a skill id instead, which must match the
// skill rows described as coming with a skin. Effect cells contain quotes, hence the raw string
// literals.
TEST(HiredWareTables, SkinsAsGiven) {
  const Rows expected = {
      {"10001", "云梦秦简", "", "皇上御赐的宝物，开启功能获得", "", "40001", "", "100"},
      {"10002", "金清玉樽", "{1,20},{3,10}", "御器二阶解锁获得", "", "40002", "", "100"},
      {"10003", "玉君四海", "{1,30},{2,15}", "御器四阶解锁获得", "", "40003", "", "100"},
      {"10004", "绮兰清音", "{2,20},{3,20}", "御器六阶解锁获得", "", "40004", "", "100"},
      {"10005", "笔梦生花", "{1,50},{5,5}", "御器八阶解锁获得", "", "40005", R"({"20049_yuqi_mengbishenghua",3000})",
       "100"},
      {"10006", "烟炉雾海", "{1,60},{6,7}", "御器十阶解锁获得", "", "40006", R"({"20051_yuqi_yanluwuhai",3000})", "100"},
      {"10007", "折花香缨", "{1,70},{7,8}", "御器十二阶解锁获得", "", "40007",
       R"({"20054_yuqi_zhehuaxiangyin",3000})", "100"},
      {"10008", "镇国玉玺", "{1,80},{8,10}", "御器十四阶解锁获得", "", "40008", R"({"20053_yuqi_zhenguoyuxi",3000})",
       "100"},
      {"10009", "世外缘镜", "{1,150},{2,30}", "运营活动投放", "17505", "40009",
       R"({"50055_yuqi_shiwaiyuanjingqian",3000},{"50055_yuqi_shiwaiyuanjinghou",0})", "100"},
      {"10010", "嫦娥奔月", "{1,150},{3,30}", "运营活动投放", "17006", "40010", R"({"20056_yuqi_changebenyue",3000})",
       "100"},
      {"10011", "九天玄女", "{1,150},{2,30}", "运营活动投放", "17007", "40011", R"({"20059_yuqi_jiutianxuannv",3000})",
       "100"},
  };
  EXPECT_EQ(data_testing::cells(data_testing::data(), "artifact_skin",
                                {"skin", "name", "attr", "desc", "skill", "shape_id", "effect", "scale"}),
            expected);
}

// The expected rows stand in parentheses because the macro would otherwise split its arguments at
// the commas inside the braces. Wash type 1 has an empty lock_cost, and that is compared as an
// empty string.
TEST(HiredWareTables, ConstantsAndWashPricesAsGiven) {
  EXPECT_EQ(data_testing::cells(data_testing::data(), "artifact_fight", {"type", "num"}),
            (Rows{{"1", "10"}, {"2", "10"}, {"3", "10"}, {"4", "50"}, {"5", "30"}}));
  EXPECT_EQ(data_testing::cells(data_testing::data(), "artifact_quenching_cost", {"type", "cost", "lock_cost"}),
            (Rows{{"1", "{21017,30}", ""}, {"2", "{21018,30}", "{1,10001,300},{2,10001,800}"}}));
}

// attr_sum is what all earlier grades add up to: the previous sum, plus exp times attr_up, plus
// break_attr. Grade two has 20 * 24 + 234 = 714 for attribute 1, and grade three has 714 + 25 * 24
// + 255 = 1569. Grade one has nothing before it, so its cell is empty. Changing one gain therefore
// shifts every later sum. The desc cell announces the next grade's unlock: row one names skin
// 10002, which row two unlocks.
TEST(HiredWareTables, GradesOneToSixAsGiven) {
  const Rows expected = {
      {"1", "御器一阶", "20", "{21015,2}", "{1,24},{2,12},{3,12},{4,2},{5,3},{6,3},{7,3},{8,3}", "{21016,5}",
       "{1,234},{2,119},{3,119},{4,17},{5,27},{6,27},{7,27},{8,27}", "", "17004,17502", "10001",
       "解锁皮肤：金清玉樽{newline}御器属性提升"},
      {"2", "御器二阶", "25", "{21015,3}", "{1,24},{2,12},{3,12},{4,2},{5,3},{6,3},{7,3},{8,3}", "{21016,9}",
       "{1,255},{2,130},{3,130},{4,19},{5,30},{6,30},{7,30},{8,30}",
       "{1,714},{2,359},{3,359},{4,57},{5,87},{6,87},{7,87},{8,87}", "", "10002",
       "解锁主动技能：万象回春{newline}御器属性提升"},
      {"3", "御器三阶", "25", "{21015,4}", "{1,25},{2,12},{3,12},{4,2},{5,3},{6,3},{7,3},{8,3}", "{21016,13}",
       "{1,277},{2,140},{3,140},{4,20},{5,32},{6,32},{7,32},{8,32}",
       "{1,1569},{2,789},{3,789},{4,126},{5,192},{6,192},{7,192},{8,192}", "17002", "0",
       "解锁皮肤：玉君四海{newline}御器属性提升"},
      {"4", "御器四阶", "30", "{21015,5}", "{1,25},{2,13},{3,13},{4,2},{5,3},{6,3},{7,3},{8,3}", "{21016,17}",
       "{1,298},{2,151},{3,151},{4,22},{5,35},{6,35},{7,35},{8,35}",
       "{1,2471},{2,1229},{3,1229},{4,196},{5,299},{6,299},{7,299},{8,299}", "", "10003",
       "解锁被动技能：御灵护体{newline}御器属性提升"},
      {"5", "御器五阶", "30", "{21015,6}", "{1,26},{2,13},{3,13},{4,2},{5,3},{6,3},{7,3},{8,3}", "{21016,21}",
       "{1,319},{2,162},{3,162},{4,23},{5,37},{6,37},{7,37},{8,37}",
       "{1,3519},{2,1770},{3,1770},{4,278},{5,424},{6,424},{7,424},{8,424}", "17501", "0",
       "解锁皮肤：绮兰清音{newline}御器属性提升"},
      {"6", "御器六阶", "30", "{21015,7}", "{1,26},{2,13},{3,13},{4,2},{5,3},{6,3},{7,3},{8,3}", "{21016,25}",
       "{1,340},{2,173},{3,173},{4,25},{5,40},{6,40},{7,40},{8,40}",
       "{1,4618},{2,2322},{3,2322},{4,361},{5,551},{6,551},{7,551},{8,551}", "", "10004",
       "解锁被动技能：春风雨露{newline}御器属性提升"},
  };
  Rows got = data_testing::cells(data_testing::data(), "artifact_advanced",
                                 {"lev", "name", "exp", "expend", "attr_up", "break_cost", "break_attr", "attr_sum",
                                  "skill_unlock", "skin_unlock", "desc"});
  // Keeps the first six grades. A shorter table would be padded with empty rows and so fail the
  // comparison rather than be read past its end.
  got.resize(6);
  EXPECT_EQ(got, expected);
}

TEST(HiredWareTables, LaterGradesKeepTheGivenUnlocksGainsAndTotal) {
  // Grade to its skills and its skin, where 0 means no skin. Odd grades give a skill and even ones
  // a skin, up to fourteen; a grade missing from the map must unlock nothing.
  const std::map<int, std::pair<std::vector<int32_t>, int32_t>> unlocks = {
      {7, {{17504}, 0}}, {8, {{}, 10005}},  {9, {{17001}, 0}},  {10, {{}, 10006}},
      {11, {{17503}, 0}}, {12, {{}, 10007}}, {13, {{17005}, 0}}, {14, {{}, 10008}},
  };
  // The values allowed for attribute 1's gain. This is stricter than the range check below: 28
  // lies between 24 and 36 but is not in the set.
  const std::set<int32_t> gains1 = {24, 25, 26, 27, 29, 32, 33, 35, 36};
  std::set<int32_t> seen;
  for (int lev = 7; lev <= 30; ++lev) {
    SCOPED_TRACE(lev);
    const hw::GradeRow* g = tables().grade(lev);
    // Has to be fatal, since the lines below dereference the pointer.
    ASSERT_NE(g, nullptr);
    auto u = unlocks.find(lev);
    EXPECT_EQ(g->skill_unlock, u == unlocks.end() ? std::vector<int32_t>{} : u->second.first);
    EXPECT_EQ(g->skin_unlock, u == unlocks.end() ? 0 : u->second.second);
    // Grade 30 ends the loop here, with only its unlocks checked; its costs and gains are not
    // compared.
    if (lev == 30) break;
    EXPECT_EQ(g->expend, (std::vector<common::ItemCount>{{hw::kStepItem, lev + 1}}));
    // Continues the given rows: 5 at grade one, 25 at grade six, 29 at grade seven.
    EXPECT_EQ(g->break_cost, (std::vector<common::ItemCount>{{hw::kBreakItem, 4 * lev + 1}}));
    ASSERT_EQ(g->attr_up.size(), 8u);
    EXPECT_TRUE(gains1.count(g->attr_up[0].value));
    seen.insert(g->attr_up[0].value);
    for (const auto& v : g->attr_up) {
      // Inclusive bounds by attribute: 24 to 36 for the first, 12 to 20 for the second and third,
      // 2 to 3 for the fourth, 3 to 4 for the rest.
      const auto [lo, hi] = v.attr_id == 1 ? std::pair{24, 36}
                            : v.attr_id <= 3 ? std::pair{12, 20}
                            : v.attr_id == 4 ? std::pair{2, 3}
                                             : std::pair{3, 4};
      EXPECT_TRUE(v.value >= lo && v.value <= hi) << v.attr_id << " " << v.value;
    }
  }
  EXPECT_EQ(tables().grade(29)->attr_up,
            (std::vector<common::AttrValue>{{1, 36}, {2, 20}, {3, 20}, {4, 3}, {5, 4}, {6, 4}, {7, 4}, {8, 4}}));
  // The running total carried through all 29 earlier grades, so a wrong gain, step count or break
  // bonus anywhere shows up here.
  EXPECT_EQ(tables().grade(30)->attr_sum, (std::vector<common::AttrValue>{
                                              {1, 45462}, {2, 23869}, {3, 23869}, {4, 3405},
                                              {5, 5265}, {6, 5265}, {7, 5265}, {8, 5265}}));
  // Membership in gains1 would also hold if these three values never occurred, so their presence
  // is asked for separately.
  EXPECT_TRUE(seen.count(27) && seen.count(33) && seen.count(35));
}

// Samples seven of the 2000 levels. Each level adds 6 to attribute 1 and 3 to attribute 3, so
// level 1999 has 11994 and 5997. From level 10 the sampled costs are the level plus 25, as in 1999
// + 25 = 2024, and the last level has no cost.
TEST(HiredWareTables, WashLevelsFollowTheirRule) {
  struct Case {
    int lev;
    const char* cost;
    const char* attr;
    int32_t slot;
  };
  const Case cases[] = {
      {1, "{21017,13}", "{1,6},{3,3}", 0},       {2, "{21017,15}", "{1,12},{3,6}", 0},
      {9, "{21017,33}", "{1,54},{3,27}", 0},     {10, "{21017,35}", "{1,60},{3,30}", 10001},
      {11, "{21017,36}", "{1,66},{3,33}", 0},    {1999, "{21017,2024}", "{1,11994},{3,5997}", 0},
      {2000, "", "{1,12000},{3,6000}", 10020},
  };
  const Rows all = data_testing::cells(data_testing::data(), "artifact_quenching", {"lev", "cost", "attr", "position_id"});
  // Fatal because the loop indexes by level; row L sits at index L - 1.
  ASSERT_EQ(all.size(), 2000u);
  for (const Case& c : cases) {
    EXPECT_EQ(all[static_cast<size_t>(c.lev - 1)],
              (std::vector<std::string>{std::to_string(c.lev), c.cost, c.attr, std::to_string(c.slot)}));
  }
}

// Each case must hold for every slot. Both weight columns add up to 10000, so raising one weight
// means lowering another. Bands run on without gaps, as 372 to 744 and then 745 to 1116, and the
// top senior band is the single value equal to the cap.
TEST(HiredWareTables, WeightsBandsAndCapsAsGivenForEverySlot) {
  struct Case {
    int32_t attr;
    int32_t normal, senior, cap;
    std::vector<common::MinMax> normal_bands, senior_bands;
  };
  const Case cases[] = {
      {1, 1500, 1250, 1860, {{372, 744}, {745, 1116}, {1117, 1488}}, {{1135, 1488}, {1489, 1859}, {1860, 1860}}},
      {2, 900, 750, 433, {{87, 173}, {174, 260}, {261, 346}}, {{264, 346}, {347, 432}, {433, 433}}},
      {3, 1000, 750, 433, {{87, 173}, {174, 260}, {261, 346}}, {{264, 346}, {347, 432}, {433, 433}}},
      {4, 0, 250, 100, {}, {{61, 80}, {81, 99}, {100, 100}}},
      {5, 1500, 1000, 216, {{43, 86}, {87, 130}, {131, 173}}, {{132, 173}, {174, 215}, {216, 216}}},
      {6, 1800, 2000, 216, {{43, 86}, {87, 130}, {131, 173}}, {{132, 173}, {174, 215}, {216, 216}}},
      {7, 1800, 2000, 216, {{43, 86}, {87, 130}, {131, 173}}, {{132, 173}, {174, 215}, {216, 216}}},
      {8, 1500, 1000, 216, {{43, 86}, {87, 130}, {131, 173}}, {{132, 173}, {174, 215}, {216, 216}}},
      {9, 0, 500, 100, {}, {{61, 80}, {81, 99}, {100, 100}}},
      {10, 0, 500, 100, {}, {{61, 80}, {81, 99}, {100, 100}}},
  };
  // The totals fit twenty slots: seven attributes with a normal weight give 7 * 20 = 140 rows and
  // three bands each give 420, while all ten senior attributes give 200 and 600. They catch
  // surplus rows that the lookups below would not meet.
  EXPECT_EQ(tables().normal_weights.size(), 140u);
  EXPECT_EQ(tables().senior_weights.size(), 200u);
  EXPECT_EQ(tables().normal_bands.size(), 420u);
  EXPECT_EQ(tables().senior_bands.size(), 600u);
  EXPECT_EQ(tables().scopes.size(), 200u);
  // An attribute without a row counts as weight 0, which is how the cases for 4, 9 and 10 express
  // that a normal wash has no such row.
  auto weight_of = [](std::span<const hw::WashWeightRow> rows, int32_t attr) {
    for (const auto& r : rows) {
      if (r.type == attr) return r.rand;
    }
    return 0;
  };
  // Turns an absent band set into an empty vector, so it compares equal to the empty list in the
  // cases.
  auto bands_of = [](const std::optional<hw::SlotBands>& b) {
    return b ? std::vector<common::MinMax>(std::begin(b->band), std::end(b->band)) : std::vector<common::MinMax>{};
  };
  for (int32_t slot = hw::kFirstSlot; slot <= hw::kLastSlot; ++slot) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(slot) + " " + std::to_string(c.attr));
      EXPECT_EQ(weight_of(tables().weights(hw::WashKind::normal, slot), c.attr), c.normal);
      EXPECT_EQ(weight_of(tables().weights(hw::WashKind::senior, slot), c.attr), c.senior);
      EXPECT_EQ(bands_of(tables().bands(hw::WashKind::normal, slot, c.attr)), c.normal_bands);
      EXPECT_EQ(bands_of(tables().bands(hw::WashKind::senior, slot, c.attr)), c.senior_bands);
      const hw::WashScopeRow* s = tables().scope(slot, c.attr);
      ASSERT_NE(s, nullptr);
      EXPECT_EQ(s->limie_down, 1);
      EXPECT_EQ(s->limit_up, c.cap);
    }
  }
}

}  // namespace
}  // namespace court
