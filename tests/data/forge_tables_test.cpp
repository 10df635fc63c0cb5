// The shipped forge tables: the rows given exactly, the rules the generated rows keep,
// and the generated files as tools/gen_forge_tables writes them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "common/data_manager.h"
#include "data/shipped_data.h"
#include "modules/forge/equipment_id.h"
#include "modules/forge/forge_cfg.h"
#include "modules/forge/forge_rules.h"

namespace court {
namespace {

namespace forge = modules::forge;
using data_testing::kSource;
using data_testing::read_file;

// Holds the shipped forge tables to given prices, ranges and attribute values, and to the formulas
// their generated rows follow. The tests read the parsed ForgeTables from here, loaded once and
// shared, while a few tables are compared as raw cell text straight from the data. If loading
// fails, the first caller records the failure and everyone gets empty tables, which is why tests
// check row counts before they index. Where a row holds items, items_text turns the parsed list
// back into cell form for comparison.
const forge::ForgeTables& tables() {
  static const forge::ForgeTables t = [] {
    auto r = forge::load_forge_tables(data_testing::data());
    EXPECT_TRUE(r.ok()) << r.error().format();
    return r.ok() ? std::move(r).value() : forge::ForgeTables{};
  }();
  return t;
}

TEST(ForgeTables, GeneratedFilesAsTheGeneratorWritesThem) {
  data_testing::expect_generator_writes("gen_forge_tables", true, data_testing::Written::as_in_tree,
                                        {"eqm_base_attr", "eqm_reinforce_base", "eqm_leveup_god_bless", "eqm_paper_eqm",
                                         "eqm_eqm_reback", "eqm_god_bless_attr"});
}

TEST(ForgeTables, PricesAsGiven) {
  // Ten levels a line, as the table of prices is given.
  const int32_t reinforce[12][10] = {
      {50, 110, 170, 230, 300, 360, 430, 500, 570, 630},
      {790, 880, 960, 1040, 1130, 1220, 1310, 1390, 1480, 1570},
      {1940, 2050, 2160, 2270, 2380, 2500, 2610, 2730, 2850, 2970},
      {3660, 3810, 3960, 4110, 4260, 4410, 4570, 4720, 4880, 5030},
      {6260, 8000, 9830, 11780, 13820, 15960, 18210, 20550, 23000, 25550},
      {34400, 37700, 41300, 45000, 48800, 52700, 56800, 61100, 65500, 70000},
      {99500, 106000, 112800, 119700, 126900, 134300, 141900, 149700, 157700, 165900},
      {236000, 248000, 260000, 272000, 285000, 298000, 312000, 326000, 341000, 356000},
      {503000, 525000, 547000, 569000, 592000, 615000, 639000, 664000, 689000, 714000},
      {1015000, 1052000, 1090000, 1129000, 1169000, 1210000, 1252000, 1295000, 1339000, 1939000},
      {1939000, 1939000, 1939000, 1939000, 1939000, 1939000, 1939000, 1939000, 1939000, 2939000},
      {2939000, 2939000, 2939000, 2939000, 2939000, 2939000, 2939000, 2939000, 2939000, 3139000},
  };
  const int32_t heir[12][10] = {
      {100, 150, 200, 300, 500, 700, 1000, 1500, 2000, 2500},
      {3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000, 11000, 12000},
      {14000, 16000, 18000, 20000, 22000, 24000, 27000, 30000, 33000, 36000},
      {39000, 42000, 45000, 48000, 52000, 56000, 60000, 65000, 69000, 74000},
      {79000, 84000, 89000, 94000, 100000, 106000, 112000, 118000, 125000, 132000},
      {138000, 145000, 152000, 160000, 168000, 176000, 184000, 193000, 201000, 210000},
      {219000, 229000, 239000, 249000, 259000, 270000, 280000, 291000, 302000, 314000},
      {326000, 338000, 350000, 363000, 376000, 389000, 402000, 416000, 430000, 444000},
      {459000, 474000, 489000, 504000, 520000, 536000, 552000, 569000, 586000, 603000},
      {621000, 638000, 657000, 676000, 695000, 714000, 733000, 753000, 773000, 793000},
      {823000, 853000, 883000, 913000, 943000, 973000, 1003000, 1033000, 1063000, 1093000},
      {1143000, 1193000, 1243000, 1293000, 1343000, 1393000, 1443000, 1493000, 1543000, 1593000},
  };
  // With 120 rows and each level from 1 to 120 found below, there is no room for a repeated or
  // extra level.
  ASSERT_EQ(tables().reinforce_cost.rows().size(), 120u);
  ASSERT_EQ(tables().heir.rows().size(), 120u);
  for (int lev = 1; lev <= 120; ++lev) {
    const forge::LevelCoin* r = tables().reinforce_cost.find(lev);
    const forge::LevelCoin* h = tables().heir.find(lev);
    ASSERT_TRUE(r && h) << lev;
    EXPECT_EQ(r->cost_coin, reinforce[(lev - 1) / 10][(lev - 1) % 10]) << lev;
    EXPECT_EQ(h->cost_coin, heir[(lev - 1) / 10][(lev - 1) % 10]) << lev;
  }
}

TEST(ForgeTables, RangesBonusAndListsAsGiven) {
  // Lowest level, highest level, ratio. Each range starts one above the end of the one before, so
  // levels 0 to 200 are covered without gap or overlap, while the ratio keeps falling. Level 20
  // lies in 17 to 21 and gets 6700.
  const int32_t decay[21][3] = {{0, 1, 10000},    {2, 3, 9000},     {4, 5, 8000},     {6, 7, 7500},
                                {8, 11, 7300},    {12, 14, 7000},   {15, 16, 6900},   {17, 21, 6700},
                                {22, 26, 6600},   {27, 30, 6500},   {31, 34, 6400},   {35, 41, 6300},
                                {42, 47, 6200},   {48, 57, 6100},   {58, 63, 6000},   {64, 77, 5900},
                                {78, 90, 5800},   {91, 105, 5700},  {106, 120, 5600}, {121, 150, 5500},
                                {151, 200, 5400}};
  // The loop runs to a fixed 21, so a shorter list must stop the test here.
  ASSERT_EQ(tables().decay.size(), 21u);
  for (size_t i = 0; i < 21; ++i) {
    EXPECT_EQ(tables().decay[i].min_lev, decay[i][0]);
    EXPECT_EQ(tables().decay[i].max_lev, decay[i][1]);
    EXPECT_EQ(tables().decay[i].grow_ratio, decay[i][2]);
  }
  // Reads one column as raw text, in row order. ASSERT macros cannot be used in a function that
  // returns a value, so a missing table or column records a failure and returns the empty list
  // instead, which then fails the caller's comparison too.
  auto cells = [](const char* table, const char* field) {
    std::vector<std::string> out;
    auto t = data_testing::data().get(table);
    EXPECT_TRUE(t.ok()) << table;
    if (!t.ok()) return out;
    auto col = (*t)->column(field);
    EXPECT_TRUE(col.has_value()) << table << "." << field;
    if (!col) return out;
    for (const auto& row : (*t)->rows()) out.push_back(std::string(row.str_at(*col)));
    return out;
  };
  // Text is compared, so the order of the pairs inside a cell matters as well as their values.
  EXPECT_EQ(cells("eqm_reinforce_all", "attr"),
            (std::vector<std::string>{"{2,100},{3,100},{1,200}", "{2,300},{3,300},{1,600}", "{2,500},{3,500},{1,3000}",
                                      "{2,600},{3,600},{1,4000},{8,200}", "{2,800},{3,800},{1,5000},{8,400},{10,50}",
                                      "{2,1000},{3,1000},{1,6000},{8,500},{9,100},{10,100}",
                                      "{2,1200},{3,1200},{1,8000},{8,600},{9,120},{10,120}",
                                      "{2,1500},{3,1500},{1,10000},{8,700},{9,150},{10,150}"}));
  // Eight levels for the eight attribute rows above. The steps are uneven, 20 at first and later
  // 5, so a level cannot be worked out from its row number.
  std::vector<int32_t> levs;
  for (const auto& b : tables().whole_bonus) levs.push_back(b.lev);
  EXPECT_EQ(levs, (std::vector<int32_t>{40, 60, 80, 90, 95, 100, 105, 110}));
  // The second numbers of each cell add up to 10000, as in 4000+3000+2000+1000; keep that total
  // when moving weight from one entry to another.
  EXPECT_EQ(cells("eqm_attr_type_god_bless", "weight"),
            (std::vector<std::string>{"{1,4000},{6,3000},{3,2000},{13,1000}", "{3,4000},{8,3000},{7,2000},{10,1000}",
                                      "{7,4000},{5,3000},{3,2000},{12,1000}", "{2,4000},{7,3000},{5,2000},{14,1000}",
                                      "{6,4000},{8,3000},{1,2000},{4,1000}", "{1,3000},{2,3000},{3,3000},{9,1000}"}));
  // These also total 10000 a row. The lowest first number in a row equals the row's place, so the
  // second row starts at 2 and the fifth holds nothing but 5.
  EXPECT_EQ(cells("eqm_reset_all_quality", "weight"),
            (std::vector<std::string>{"{1,2000},{2,6000},{3,1500},{4,500}", "{2,2000},{3,6000},{4,1500},{5,500}",
                                      "{3,2000},{4,7000},{5,1000}", "{4,2000},{5,8000}", "{5,10000}"}));
  EXPECT_EQ(cells("eqm_step_cost", "cost"),
            (std::vector<std::string>{"{12000,15},{12001,3}", "{12001,10},{12002,5}", "{12002,10},{12003,3}",
                                      "{12002,10},{12003,7},{12004,2}"}));
  // Two sets of four rows. The first three rows of both sets are the same and just the fourth
  // differs, {9,500},{2,2000} against {10,500},{3,2000}.
  EXPECT_EQ(cells("eqm_suit", "attr"),
            (std::vector<std::string>{"{1,10000},{11,500}", "{6,1000},{12,1000}", "{8,1500},{5,1500}",
                                      "{9,500},{2,2000}", "{1,10000},{11,500}", "{6,1000},{12,1000}",
                                      "{8,1500},{5,1500}", "{10,500},{3,2000}"}));
  // Names come in the same row order as the attributes, so the first four rows belong to one set
  // and the last four to the other.
  EXPECT_EQ(cells("eqm_suit", "name"), (std::vector<std::string>{"乾坤套装", "乾坤套装", "乾坤套装", "乾坤套装", "七星套装",
                                                                  "七星套装", "七星套装", "七星套装"}));
}

TEST(ForgeTables, PiecePricesAsGiven) {
  // Tier 14, tier 15, the ring: blessing, re-rolls, crafting, transform.
  struct Row {
    int32_t id;
    const char* bless;
    const char* reroll1;
    const char* reroll2;
    const char* material;  // nullptr: not crafted
  };
  // Filled in table order, since the checks below pair these entries with table rows by position.
  std::vector<Row> rows;
  for (int i = 0; i < 10; ++i) {
    rows.push_back({140000 + i, "{13000,6},{13002,1}", "{13200,1}", "{13200,3}", "{13000,30},{13002,5},{13200,1}"});
  }
  for (int i = 0; i < 10; ++i) {
    // Same amounts as the tier before; 13001 and 13201 stand in for 13000 and 13200, while 13002
    // stays.
    rows.push_back({150000 + i, "{13001,6},{13002,1}", "{13201,1}", "{13201,3}", "{13001,30},{13002,5},{13201,1}"});
  }
  // The ring comes last, at position 20. Its null material makes the loop skip the crafting and
  // transform checks.
  rows.push_back({forge::kRing, "{51095,3}", "{51096,3}", "{51096,9}", nullptr});
  const forge::ForgeTables& t = tables();
  ASSERT_EQ(t.bless_cost.rows().size(), 21u);
  // Two re-roll rows for each of the 21 pieces.
  ASSERT_EQ(t.reroll_cost.size(), 42u);
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& r = rows[i];
    SCOPED_TRACE(r.id);
    EXPECT_EQ(t.bless_cost.rows()[i].id, r.id);
    EXPECT_EQ(forge::items_text(t.bless_cost.rows()[i].cost), r.bless);
    EXPECT_EQ(t.bless_cost.rows()[i].exp, 10);
    // Piece i owns rows 2i and 2i + 1, type 1 and then type 2, so the ring at 20 has rows 40 and
    // 41.
    EXPECT_EQ(t.reroll_cost[2 * i].id, r.id);
    EXPECT_EQ(t.reroll_cost[2 * i].type, 1);
    EXPECT_EQ(forge::items_text(t.reroll_cost[2 * i].cost), r.reroll1);
    EXPECT_EQ(t.reroll_cost[2 * i + 1].type, 2);
    // The second type costs three times the first: 1 becomes 3 for the tiers, and 3 becomes 9 for
    // the ring.
    EXPECT_EQ(forge::items_text(t.reroll_cost[2 * i + 1].cost), r.reroll2);
    // The crafting and transform tables have 20 rows, so going on with the ring would read past
    // their end.
    if (r.material == nullptr) continue;
    // A table that is too short gives null here, so the assertion reports it instead of an
    // out-of-range read.
    const forge::ProduceRow* p = t.produce.rows().size() > i ? &t.produce.rows()[i] : nullptr;
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->id, r.id);
    EXPECT_EQ(forge::items_text(p->cost), "{10000,10000}");
    EXPECT_EQ(forge::items_text(p->material), r.material);
    EXPECT_EQ(t.transform_from.rows()[i].id, r.id);
    EXPECT_EQ(t.transform.rows()[i].id, r.id);
    EXPECT_EQ(t.transform.rows()[i].cost_gold, 2000);
  }
  // The loop shows that the twenty pieces are there; these counts show that nothing follows them.
  EXPECT_EQ(t.produce.rows().size(), 20u);
  EXPECT_EQ(t.transform_from.rows().size(), 20u);
  EXPECT_EQ(t.transform.rows().size(), 20u);
}

TEST(ForgeTables, GivenAttributeCells) {
  struct Cell {
    int32_t id;
    int quality;
    int attr;
    int32_t base, gain;
  };
  // A piece may carry two attributes and then has two cells per quality, as 110001 does with 3 and
  // 8.
  const Cell cells[] = {
      {110000, 1, 1, 193, 31}, {110000, 2, 1, 302, 47}, {110000, 3, 1, 413, 64}, {110001, 1, 3, 95, 15},
      {110001, 1, 8, 18, 3},   {110001, 2, 3, 148, 23}, {110001, 2, 8, 27, 4},   {110001, 3, 3, 202, 31},
      {110001, 3, 8, 36, 6},   {110002, 1, 5, 30, 5},   {110002, 1, 7, 30, 5},   {110002, 2, 5, 44, 7},
      {110002, 2, 7, 44, 7},   {110002, 3, 5, 57, 9},   {110002, 3, 7, 57, 9},   {110003, 1, 2, 196, 30},
      {110003, 2, 2, 305, 48}, {110003, 3, 2, 417, 65}, {110004, 1, 4, 86, 14},  {110004, 1, 6, 30, 5},
      {110004, 2, 4, 124, 19}, {110004, 2, 6, 44, 7},   {110004, 3, 4, 161, 25}, {110004, 3, 6, 57, 9},
      {110005, 1, 1, 215, 33}, {999994, 4, 4, 100000, 100000},
  };
  for (const Cell& c : cells) {
    // Base and gain are separate rows under the same id and quality; both must exist before a
    // value is read.
    const forge::EqmAttrRow* b = tables().base(c.id, c.quality);
    const forge::EqmAttrRow* g = tables().gain(c.id, c.quality);
    ASSERT_TRUE(b && g) << c.id << " q" << c.quality;
    EXPECT_EQ(b->value(c.attr), c.base) << c.id << " q" << c.quality << " attr " << c.attr;
    EXPECT_EQ(g->value(c.attr), c.gain) << c.id << " q" << c.quality << " attr " << c.attr;
  }
  // The count and both end ids catch rows lost or added outside the samples.
  EXPECT_EQ(tables().base_attr.size(), 139u);
  EXPECT_EQ(tables().base_attr.front().id, 110000);
  EXPECT_EQ(tables().base_attr.back().id, forge::kSpecial);
}

TEST(ForgeTables, GeneratedRowsKeepTheirRules) {
  const forge::ForgeTables& t = tables();
  // Level needs.
  ASSERT_EQ(t.bless_levels.size(), 20u);
  // Level 1 needs 0, level 2 needs 10 and level 20 needs 190.
  for (const auto& r : t.bless_levels) EXPECT_EQ(r.exp, 10 * (r.lev - 1)) << r.lev;
  // Papers: the rule in every row, each crafted piece once.
  ASSERT_EQ(t.papers.rows().size(), 20u);
  std::set<int32_t> pieces;
  for (const auto& r : t.papers.rows()) {
    const forge::EqmId e = forge::decode_eqm(r.eqm_id);
    // The paper id is built from the decoded piece. Tier 14 adds nothing and tier 15 adds 2, so
    // slot 1, tier 15, series 1 would give 13200 + 100 + 2 + 1 = 13303.
    EXPECT_EQ(r.paper_id, 13200 + 100 * e.slot + 2 * (e.tier - 14) + e.series) << r.eqm_id;
    pieces.insert(r.eqm_id);
  }
  // Twenty distinct pieces in twenty rows means that no piece has two papers.
  EXPECT_EQ(pieces.size(), 20u);
  // Blessing values: the given rows, 1300 in all, ending at attribute 14.
  const int32_t hp1[20] = {1250, 1682, 2181, 2708, 3255, 3817, 4391, 4975, 5569, 6170,
                           6779, 7394, 8015, 8641, 9273, 9910, 10551, 11197, 11846, 12500};
  // Given as far as level 18, so its loop stops there while the first one runs to 20.
  const int32_t hp2[18] = {1563, 2103, 2726, 3385, 4069, 4771, 5489, 6219, 6961,
                           7712, 8474, 9242, 10019, 10802, 11592, 12388, 13189, 13996};
  // Looked up by attribute, quality and level; levels start at 1 and the array at 0.
  for (int lev = 1; lev <= 20; ++lev) EXPECT_EQ(t.bless_value(1, 1, lev)->data, hp1[lev - 1]) << lev;
  for (int lev = 1; lev <= 18; ++lev) EXPECT_EQ(t.bless_value(1, 2, lev)->data, hp2[lev - 1]) << lev;
  ASSERT_EQ(t.bless_values.size(), 1300u);
  // Together with the count, the final row shows that the table runs to its end: attribute 14,
  // quality 5, level 20.
  EXPECT_EQ(t.bless_values.back().id, 14);
  EXPECT_EQ(t.bless_values.back().quality, 5);
  EXPECT_EQ(t.bless_values.back().lev, 20);
  EXPECT_EQ(t.bless_values.back().data, 20);
  // Return rows: 1038 in ascending order; the given cells.
  ASSERT_EQ(t.reback.size(), 1038u);
  for (size_t i = 1; i < t.reback.size(); ++i) {
    const auto& a = t.reback[i - 1];
    const auto& b = t.reback[i];
    // Compares id first, then quality, then blessing level. Strictly less also rules out two rows
    // with the same three keys.
    EXPECT_LT(std::tie(a.id, a.quality, a.godblesslev), std::tie(b.id, b.quality, b.godblesslev)) << i;
  }
  struct Given {
    int32_t id;
    int quality, level;
    int32_t cost;
    const char* gain;
  };
  std::vector<Given> given;
  // Adds three rows per step, thirty in all. Pieces from 130000 up have qualities 4 and 5, which
  // cost the same but return different items.
  for (int i = 0; i < 10; ++i) {
    given.push_back({120000 + i, 4, 0, 600000, "{12001,10},{12002,15},{12003,3}"});
    given.push_back({130000 + i, 4, 0, 800000, "{12002,10},{12003,3}"});
    given.push_back({130000 + i, 5, 0, 800000, "{12002,20},{12003,10},{12004,2}"});
  }
  // The only given row with a blessing level above 0, and also the last row of the table.
  given.push_back({forge::kRing, 7, 20, 1600000, "{51095,884},{51096,54}"});
  for (const Given& g : given) {
    // All three keys are needed to pick a row: 130000 at level 0 has one row for quality 4 and
    // another for quality 5.
    const forge::ReturnRow* r = t.return_row(g.id, g.quality, g.level);
    ASSERT_NE(r, nullptr) << g.id;
    EXPECT_EQ(r->cost, g.cost) << g.id;
    EXPECT_EQ(forge::items_text(r->gain), g.gain) << g.id;
  }
  // As the rows ascend, the first and last bound the rest: no id is below 120000 and none comes
  // after the ring.
  EXPECT_EQ(t.reback.front().id, 120000);
  EXPECT_EQ(t.reback.back().id, forge::kRing);
  EXPECT_EQ(t.reback.back().quality, 7);
  EXPECT_EQ(t.reback.back().godblesslev, 20);
}

}  // namespace
}  // namespace court
