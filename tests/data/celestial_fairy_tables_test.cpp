// The shipped celestial equipment and fairy ring tables: the rows given exactly, the
// generated files as tools/gen_celestial_fairy writes them, and their rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/shipped_data.h"
#include "modules/forge/fairy_cfg.h"
#include "modules/hero/celestial_cfg.h"

namespace court {
namespace {

using data_testing::cells;
using data_testing::Rows;

// These four tables are compared with a fresh run of the generator. The next test covers other
// tables, whose rows are written out literally.
TEST(CelestialFairyTables, GeneratedFilesAsTheGeneratorWritesThem) {
  data_testing::expect_generator_writes(
      "gen_celestial_fairy", false, data_testing::Written::flat,
      {"celestial_eqm_base_attr", "celestial_eqm_extra_attr", "celestial_eqm_suit", "fairy_quality"});
}

// Each case names the columns it reads, and the expected cells stand in that order. The whole
// table is compared, so a missing, extra or moved row fails, while a column left out of the fields
// goes unchecked.
TEST(CelestialFairyTables, GivenRowsAsGiven) {
  struct Case {
    std::string table;
    std::vector<std::string> fields;
    Rows rows;
  };
  // Cells are compared as raw text, so spacing and brace style count. In each fairy_pool row the
  // second numbers of the five pairs add up to 10000: 3000 + 2800 + 2100 + 1400 + 700.
  const Case cases[] = {
      {"celestial_eqm_else",
       {"star", "cost", "recoin", "recoin_extra", "decompose"},
       {{"1", "{10030,500}", "{10030,25},{10000,100000}", "{10030,12},{10000,50000}", "{10030,250}"},
        {"2", "{10030,1500}", "{10030,75},{10000,200000}", "{10030,37},{10000,100000}", "{10030,750}"},
        {"3", "{10030,4500}", "{10030,225},{10000,500000}", "{10030,112},{10000,250000}", "{10030,2250}"},
        {"4", "{10030,13500}", "{10030,450},{10000,1000000}", "{10030,225},{10000,500000}", "{10030,6750}"},
        {"5", "{10030,2250}", "{10030,900},{10000,2000000}", "{10030,450},{10000,1000000}", "{10030,20250}"}}},
      {"fairy_base",
       {"lev", "cost"},
       {{"0", "{51095,3}"}, {"1", "{51095,10}"}, {"2", "{51095,20}"}, {"3", "{51095,40},{51096,3}"},
        {"4", "{51095,60},{51096,8}"}, {"5", "{51095,80},{51096,15}"}, {"6", "{51095,100},{51096,25}"}, {"7", ""}}},
      {"fairy_skin",
       {"id", "shape_id", "name", "quality", "get_lev"},
       {{"10001", "10375_taozi", "桃花宝宝", "1", "0"}, {"10002", "10378_shuguai", "森之精灵", "1", "1"},
        {"10003", "10380_shuiguai", "流动元素", "2", "2"}, {"10004", "10381_huoguai", "跃动燃素", "2", "3"},
        {"10005", "10377_mianyang", "羊状云", "3", "4"}, {"10006", "10379_jinyu", "圆锦鲤", "3", "5"},
        {"10007", "10382_bianfu", "恶魔蘑菇", "4", "6"}, {"10008", "10376_jingyu", "迷你鲲", "4", "7"}}},
      {"fairy_index",
       {"lev", "skill"},
       {{"0", "26061,26051,26011"}, {"1", "26001"}, {"2", "26021"}, {"3", "26071"}, {"4", "26041"}, {"5", "26031"}}},
      {"fairy_pool",
       {"pool_id", "lev", "rate", "skill"},
       {{"10001", "0", "500", "{25061,3000},{25062,2800},{25063,2100},{25064,1400},{25065,700}"},
        {"10002", "0", "500", "{25051,3000},{25052,2800},{25053,2100},{25054,1400},{25055,700}"},
        {"10003", "0", "500", "{25011,3000},{25012,2800},{25013,2100},{25014,1400},{25015,700}"},
        {"10004", "1", "500", "{25001,3000},{25002,2800},{25003,2100},{25004,1400},{25005,700}"},
        {"10005", "2", "500", "{25021,3000},{25022,2800},{25023,2100},{25024,1400},{25025,700}"},
        {"10006", "3", "500", "{25071,3000},{25072,2800},{25073,2100},{25074,1400},{25075,700}"},
        {"10007", "4", "500", "{25041,3000},{25042,2800},{25043,2100},{25044,1400},{25045,700}"},
        {"10008", "5", "500", "{25031,3000},{25032,2800},{25033,2100},{25034,1400},{25035,700}"}}},
      {"fairy_enchant_cost",
       {"lev", "cost"},
       {{"0", "{51097,1}"}, {"1", "{51097,1}"}, {"2", "{51097,2}"}, {"3", "{51097,2}"}, {"4", "{51097,3}"},
        {"5", "{51097,3}"}, {"6", "{51097,4}"}, {"7", "{51097,4}"}}},
  };
  // EXPECT with the table's name lets one run report every table that differs.
  for (const Case& c : cases) EXPECT_EQ(cells(data_testing::data(), c.table, c.fields), c.rows) << c.table;
}

TEST(CelestialFairyTables, OffsetsGivenAndTheRestZero) {
  // Only heroes with some offset are listed, and they must stand in the table's own order, since
  // the loop below walks both lists in step.
  const Rows shifted = {
      {"20011", "-10", "60", "0", "20"},  {"20012", "-20", "0", "-10", "0"}, {"20017", "-30", "80", "0", "0"},
      {"20020", "-20", "0", "0", "0"},    {"20022", "20", "30", "0", "0"},   {"20026", "0", "30", "0", "0"},
      {"20027", "0", "0", "0", "10"},     {"20033", "50", "-170", "15", "-50"}, {"20035", "0", "40", "0", "15"},
      {"20037", "-50", "60", "-20", "20"}, {"20038", "-20", "-10", "0", "0"}, {"20039", "-40", "80", "0", "0"},
      {"20040", "40", "0", "20", "10"},   {"20041", "30", "-30", "0", "0"},  {"20042", "140", "0", "40", "0"},
      {"20043", "0", "100", "0", "0"},    {"20044", "0", "80", "0", "25"},   {"20045", "-30", "50", "0", "0"},
  };
  const Rows got = cells(data_testing::data(), "fairy_offset",
                         {"hero_id", "xoffset", "yoffset", "battle_xoffset", "battle_yoffset"});
  // The expected ids are five special ones and then heroes 20001 to 20045 without a gap, 50 rows
  // in all.
  std::vector<std::string> ids = {"0", "1", "10001", "10002", "10003"};
  for (int h = 20001; h <= 20045; ++h) ids.push_back(std::to_string(h));
  ASSERT_EQ(got.size(), ids.size());
  size_t next = 0;
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i][0], ids[i]) << i;
    // The bound is tested first because next passes the end of the list once the last shifted
    // hero, 20045, has been met. Until then a row whose id is not the next shifted one must be all
    // zeros.
    if (next < shifted.size() && got[i][0] == shifted[next][0]) {
      EXPECT_EQ(got[i], shifted[next++]);
    } else {
      EXPECT_EQ(got[i], (std::vector<std::string>{ids[i], "0", "0", "0", "0"}));
    }
  }
  // All 18 shifted rows must have been used up. Without this, a listed hero that the table lacks
  // would be skipped without a word.
  EXPECT_EQ(next, shifted.size());
}

TEST(CelestialFairyTables, GeneratedRowsTheRulesFix) {
  // 200001's fifteen rows as given, and the last row.
  const Rows base = cells(data_testing::data(), "celestial_eqm_base_attr", {"id", "star", "quality", "hp_max", "aspd"});
  // 300 rows are 20 pieces with five stars of three qualities each.
  ASSERT_EQ(base.size(), 300u);
  const char* given[5][3] = {{"843", "890", "937"},    {"1687", "1781", "1875"},   {"3375", "3562", "3750"},
                             {"6750", "7125", "7500"}, {"13500", "14250", "15000"}};
  for (int s = 0; s < 5; ++s) {
    for (int q = 0; q < 3; ++q) {
      // The star changes slower than the quality: star 5 with quality 3 is row 4 * 3 + 2 = 14 and
      // must hold 15000.
      EXPECT_EQ(base[static_cast<size_t>(s * 3 + q)],
                (std::vector<std::string>{"200001", std::to_string(s + 1), std::to_string(q + 1), given[s][q], "0"}));
    }
  }
  // The last piece has no hp_max but an aspd, so the attribute that is filled depends on the
  // piece.
  EXPECT_EQ(base.back(), (std::vector<std::string>{"200044", "5", "3", "0", "900"}));
  // Kind 121's quoted maxima and bands, the last row, the top of 2500.
  const Rows extra = cells(data_testing::data(), "celestial_eqm_extra_attr", {"type_id", "star", "weight", "type", "attr", "max"});
  // 200 rows are ten types for each of five stars, 50 rows to a kind, which puts kind 121 in rows
  // 0 to 49.
  ASSERT_EQ(extra.size(), 200u);
  struct Max {
    size_t row;
    const char* type;
    const char* max;
  };
  // Rows of kind 121: star s starts at 10 (s - 1); the order is 1, 2, 3, 4, 5, 8, 6, 7, 9, 10.
  const Max quoted[] = {{0, "1", "156"}, {10, "1", "312"}, {20, "1", "625"}, {1, "2", "31"},  {11, "2", "62"},
                        {21, "2", "125"}, {2, "3", "62"},  {12, "3", "125"}, {22, "3", "250"}, {3, "4", "4"},
                        {13, "4", "9"},   {4, "5", "5"},   {14, "5", "11"},  {6, "6", "11"},  {16, "6", "23"},
                        {7, "7", "5"},    {17, "7", "11"}, {5, "8", "11"},   {15, "8", "23"}, {8, "9", "7"},
                        {18, "9", "15"},  {9, "10", "15"}, {19, "10", "31"}};
  for (const Max& m : quoted) {
    EXPECT_EQ(extra[m.row][3], m.type) << m.row;
    EXPECT_EQ(extra[m.row][5], m.max) << m.row;
  }
  // Two bands share the span up to the row's maximum and meet at its midpoint, rounded down: (1 +
  // 156) / 2 gives 78 and (312 + 625) / 2 gives 468. At star 3 the span starts at 312, the star 2
  // maximum. The leading 7000 and 3000 add up to 10000.
  EXPECT_EQ(extra[0][4], "{7000,[1,78]},{3000,[78,156]}");
  EXPECT_EQ(extra[20][4], "{7000,[312,468]},{3000,[468,625]}");
  EXPECT_EQ(extra[40][4], "{7000,[1250,1875]},{3000,[1875,2500]}");
  EXPECT_EQ(extra.back(), (std::vector<std::string>{"124", "5", "1000", "10", "{7000,[62,93]},{3000,[93,125]}", "125"}));
  // The bound is inclusive, since row 40 reaches 2500 itself. A maximum that is no number would
  // make stoi throw and fail the test.
  for (const auto& r : extra) EXPECT_LE(std::stoi(r[5]), 2500);
  // The suits: names, pieces, and the quoted effect and text lists.
  const Rows suits = cells(data_testing::data(), "celestial_eqm_suit", {"id", "name", "suit"});
  // Pieces are numbered in tens: the suit at index i starts at 200001 + 10 * i, so index 4 starts
  // at 200041.
  EXPECT_EQ(suits, (Rows{{"10001", "红莲", "200001,200002,200003,200004"},
                         {"10002", "碧海", "200011,200012,200013,200014"},
                         {"10003", "翠谷", "200021,200022,200023,200024"},
                         {"10004", "耀金", "200031,200032,200033,200034"},
                         {"10005", "银翼", "200041,200042,200043,200044"}}));
  const Rows lists = cells(data_testing::data(), "celestial_eqm_suit", {"effect", "desc"});
  ASSERT_EQ(lists.size(), 5u);
  // The ids in the list rise by ten with the second number: 28001 + 10 * 4 is 28041 for {2,5}, and
  // 28101 + 10 * 4 is 28141 for {4,5}.
  EXPECT_EQ(lists[0][0],
            "{2,1,[{28001,1}]},{4,1,[{28101,1}]},{2,2,[{28011,1}]},{4,2,[{28111,1}]},{2,3,[{28021,1}]},"
            "{4,3,[{28121,1}]},{2,4,[{28031,1}]},{4,4,[{28131,1}]},{2,5,[{28041,1}]},{4,5,[{28141,1}]}");
  struct Text {
    size_t suit;
    const char* group;
  };
  // The first number is the suit's row index, not its id. For suit 1 the four-piece text grows by
  // 0.5% a step: 0.5% at 1, 1.5% at 3, 2.5% at 5.
  const Text texts[] = {
      {0, "{2,1,\"战斗时，攻击\",\"+1%\"}"}, {0, "{4,5,\"增伤\",\"+5%\"}"},
      {1, "{2,5,\"战斗时，防御\",\"+5%\"}"}, {1, "{4,1,\"每回合恢复\",\"0.5%气血\"}"},
      {1, "{4,2,\"每回合恢复\",\"1%气血\"}"}, {1, "{4,3,\"每回合恢复\",\"1.5%气血\"}"},
      {1, "{4,5,\"每回合恢复\",\"2.5%气血\"}"}, {2, "{4,4,\"减伤\",\"+4%\"}"},
      {3, "{2,3,\"战斗时，攻击\",\"+3%\"}"}, {3, "{4,1,\"技能伤害\",\"+2%\"}"}, {3, "{4,5,\"技能伤害\",\"+10%\"}"},
      {4, "{4,5,\"造成治疗效果\",\"+10%\"}"}, {4, "{2,1,\"战斗时，防御\",\"+1%\"}"},
  };
  // A substring search asks only that the group occurs somewhere in the cell; its place in the
  // list is not checked here.
  for (const Text& t : texts) EXPECT_NE(lists[t.suit][1].find(t.group), std::string::npos) << t.group;
  // The second suit follows the first one's numbering plus one: 28101 + 10 * 2 + 1 = 28122.
  EXPECT_NE(lists[1][0].find("{4,3,[{28122,1}]}"), std::string::npos);
  // Skill qualities: the last digit less one.
  const Rows q = cells(data_testing::data(), "fairy_quality", {"id", "quality"});
  // Eight tens of five skills each make 40 rows. Row 18 is 3 * 5 + 3, the fourth skill of the
  // fourth ten: 25034 with quality 3.
  ASSERT_EQ(q.size(), 40u);
  EXPECT_EQ(q.front(), (std::vector<std::string>{"25001", "0"}));
  EXPECT_EQ(q[18], (std::vector<std::string>{"25034", "3"}));
  EXPECT_EQ(q.back(), (std::vector<std::string>{"25075", "4"}));
}

}  // namespace
}  // namespace court
