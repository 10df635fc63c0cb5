// The shipped growth and lucky-day tables: the rows the data gives exactly, the
// material table as its generator writes it, and the rows the shipped items reach.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/data_manager.h"
#include "data/shipped_data.h"
#include "common/lucky_day.h"
#include "modules/fashion/fashion_data.h"
#include "modules/fashion/fashion_growth.h"

namespace court {
namespace {

namespace fashion = modules::fashion;

using data_testing::kSource;
using data_testing::read_file;
using data_testing::data;

// Writes parsed triples back in the tables' own notation so they can be compared with literal
// cells. The two enums are cast to their numbers, and commas go between groups, so two triples
// read like "{0,1,168},{10,2,70}". An empty cell gives an empty string.
std::string triples(const std::vector<fashion::Triple>& cell) {
  std::string out;
  for (const auto& t : cell) {
    out += (out.empty() ? "{" : ",{") + std::to_string(static_cast<int>(t.kind)) + "," +
           std::to_string(static_cast<int>(t.target)) + "," + std::to_string(t.c) + "}";
  }
  return out;
}

TEST(FashionGrowthTables, TheMaterialTableIsTheGeneratorsOutput) {
  // The process id keeps test processes running at the same time from writing to one another's
  // output file.
  const auto out = std::filesystem::temp_directory_path() / ("court_material_exp_" + std::to_string(::getpid()) + ".tsv");
  // The single quotes keep a path with spaces together as one shell argument. A path that itself
  // contains a single quote would break the command.
  const std::string cmd = "python3 '" + (kSource / "tools" / "gen_fashion_material_exp").string() + "' '" + out.string() + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  // This is a non-fatal check, so the temporary file is still removed below when the contents
  // differ.
  EXPECT_EQ(read_file(out), read_file(kSource / "src/data/fashion_material_exp.tsv"))
      << "fashion_material_exp differs from tools/gen_fashion_material_exp's output";
  std::filesystem::remove(out);
  auto rows = fashion::fashion_material_exp_binding().load(data());
  ASSERT_TRUE(rows.ok());
  EXPECT_EQ(rows->size(), 46u);
}

TEST(FashionGrowthTables, TheCompleteTablesHoldTheirRows) {
  auto costs = fashion::fashion_reinforce_cost_binding().load(data());
  ASSERT_TRUE(costs.ok());
  // Position gives the level less one: want[0] is the cost at level 1 and want[39], 27420, the
  // cost at level 40.
  const std::vector<int32_t> want = {1,     50,    110,   190,   290,   420,   580,   770,   990,   1240,
                                     1520,  1830,  2390,  2800,  3230,  3690,  4180,  4710,  5270,  5870,
                                     6510,  7200,  7930,  8710,  9530,  10400, 11330, 12310, 13350, 14440,
                                     15590, 16790, 18050, 19360, 20730, 22060, 23400, 24740, 26080, 27420};
  ASSERT_EQ(costs->size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ((*costs)[i].lev, static_cast<int>(i) + 1);
    EXPECT_EQ((*costs)[i].cost_exp, want[i]) << "level " << i + 1;
  }
  auto inherit = fashion::fashion_inherit_binding().load(data());
  ASSERT_TRUE(inherit.ok());
  std::vector<std::pair<int32_t, int32_t>> got;
  for (const auto& r : *inherit) got.emplace_back(r.item_id, r.exp_ratio);
  // Comparing whole vectors pins the number and order of rows as well as their values, so the row
  // for item 0 has to come first.
  EXPECT_EQ(got, (std::vector<std::pair<int32_t, int32_t>>{{0, 40}, {11100, 60}, {11101, 80}, {11102, 100}}));
  auto steps = fashion::fashion_step_cost_binding().load(data());
  ASSERT_TRUE(steps.ok());
  ASSERT_EQ(steps->size(), 5u);
  EXPECT_EQ((*steps)[4].quality, 5);
  EXPECT_EQ((*steps)[4].cost, (std::vector<common::ItemCount>{{11052, 15}, {11053, 5}, {11054, 3}}));
  // These two tables ship as files of zero bytes, without even a header. The loader has to accept
  // that as a table with no rows and not report an error.
  for (const char* empty : {"fashion_reinforce_score", "fashion_steps_score"}) {
    EXPECT_EQ(std::filesystem::file_size(kSource / "src/data" / (std::string(empty) + ".tsv")), 0u) << empty;
    auto t = data().get(empty);
    ASSERT_TRUE(t.ok()) << empty;
    EXPECT_EQ((*t)->size(), 0u) << empty;
  }
}

TEST(FashionGrowthTables, TheAttributeTablesHoldTheGivenRows) {
  auto base = fashion::fashion_base_attr_binding().load(data());
  auto growth = fashion::fashion_grow_attr_rule_binding().load(data());
  ASSERT_TRUE(base.ok() && growth.ok());
  // Built straight from the two tables under test, with the other four inputs empty, so the
  // lookups below depend on nothing else.
  fashion::GrowthTables t(*base, *growth, {}, {}, {}, {});
  struct Case {
    int32_t rule;
    int quality;
    int attr;
    const char* base_cell;
    // The growth rule named by the base row, or 0 where it names none, as for rule 5003.
    int32_t rule_id;
  } given[] = {
      {1, 0, 1, "{0,1,168},{10,2,70}", 1}, {1, 3, 1, "{0,1,1569},{10,2,540}", 1},
      {1, 5, 1, "{0,1,3784},{10,2,860}", 1}, {2, 0, 2, "{0,1,72}", 2},
      {2, 2, 5, "{10,1,529}", 2},          {5003, 1, 3, "{0,1,7}", 0},
  };
  for (const Case& c : given) {
    // A base row is found by rule and quality together. A null result means there is no such row,
    // so it is asserted before the cell is read.
    const auto* row = t.base(c.rule, c.quality);
    ASSERT_NE(row, nullptr) << c.rule << " " << c.quality;
    EXPECT_EQ(triples(row->cell(c.attr)), c.base_cell) << c.rule << " " << c.quality;
    EXPECT_EQ(row->rule_id, c.rule_id);
  }
  EXPECT_EQ(base->back().id, 5003) << "rule 5003 is the last row";
  // The growth lookups use a rule number of their own, which a base row supplies through its
  // rule_id. The samples include rule 25 at quality 5, the last row of the table.
  struct Grow {
    int32_t rule;
    int quality;
    int attr;
    const char* cell;
  } grows[] = {
      {1, 0, 1, "{0,1,34},{10,2,20}"}, {1, 5, 1, "{0,1,532},{10,2,100}"}, {2, 3, 2, "{0,1,114}"},
      {2, 3, 5, "{10,1,72}"},          {25, 5, 3, "{10,2,100}"},          {25, 5, 6, "{0,1,209}"},
  };
  for (const Grow& g : grows) {
    const auto* row = t.growth(g.rule, g.quality);
    ASSERT_NE(row, nullptr) << g.rule << " " << g.quality;
    EXPECT_EQ(triples(row->cell(g.attr)), g.cell) << g.rule << " " << g.quality;
  }
  EXPECT_EQ(growth->back().id, 25);
  EXPECT_EQ(growth->back().quality, 5);
}

TEST(FashionGrowthTables, EveryShippedItemReachesItsRowsUpToQualityFive) {
  auto catalogue = fashion::FashionData::load(data());
  auto t = fashion::GrowthTables::load(data());
  ASSERT_TRUE(catalogue.ok() && t.ok());
  int growing = 0;
  for (const auto& item : catalogue->items()) {
    // An item whose rule is 0 has no base row to look up, so it is left out of the walk and out of
    // the count.
    if (item.rule_id == 0) continue;
    ++growing;
    // An item must be covered at its own quality and at each one above it up to the top. One that
    // starts at quality 3 is checked at 3, 4 and 5 when the top is 5.
    for (int q = item.quality; q <= fashion::kTopQuality; ++q) {
      const auto* b = t->base(item.rule_id, q);
      ASSERT_NE(b, nullptr) << item.id << " at " << q;
      // The second lookup goes through the base row's rule, not the item's. A base row with rule 0
      // ends the chain, and no growth row is required for it.
      if (b->rule_id != 0) {
        EXPECT_NE(t->growth(b->rule_id, q), nullptr) << item.id << " at " << q;
      }
    }
  }
  // Guards against an empty pass: if no item had a rule, the loop would check nothing and still
  // succeed.
  EXPECT_GT(growing, 0);
}

TEST(LuckyDayTable, HoldsTheElevenDaysAsWritten) {
  auto days = common::LuckyDays::load(data());
  ASSERT_TRUE(days.ok()) << days.error().format();
  ASSERT_EQ(days->rows().size(), 11u);
  struct Case {
    int32_t id;
    const char* title;
    const char* jump;
    int min_lev;
  } cases[] = {
      {10001, "副本吉日", "win_DungeonChapterView_1", 40},
      {10005, "招财吉日", "win_ActivateOperateView_21", 1},
      {10009, "时装强化吉日", "win_FashionView_powered", 37},
      {10010, "妆容吉日", "win_CosmeticBoxUpView_2", 45},
      {10011, "坐骑吉日", "win_RideView_2", 60},
  };
  for (const Case& c : cases) {
    const common::LuckyDay* d = days->find(c.id);
    ASSERT_NE(d, nullptr) << c.id;
    EXPECT_EQ(d->title, c.title);
    // Puts the parsed jump back together as text. The prefix is added here and each argument
    // follows an underscore, so class "DungeonChapterView" with the argument "1" reads
    // "win_DungeonChapterView_1".
    std::string jump = "win_" + d->jump_info.view_class;
    for (const auto& a : d->jump_info.args) jump += "_" + a;
    EXPECT_EQ(jump, c.jump);
    EXPECT_EQ(d->min_lev, c.min_lev);
  }
  EXPECT_EQ(days->find(10009)->desc, "活动期间时装强化经验值增加20%(加成获得经验不足1点则不算)");
}

TEST(LuckyDayTable, ABonusHoldsForTheRunningDayFromItsLevel) {
  auto days = common::LuckyDays::load(data());
  ASSERT_TRUE(days.ok());
  // The run names the lucky day first, then the start and end of its time span. The cases below
  // try 999, 1500 and 2000 against the span from 1000 to 2000.
  const common::LuckyRun run{10001, 1000, 2000};
  struct Case {
    int32_t id;
    int64_t now;
    int level;
    bool holds;
  } cases[] = {
      {10001, 1500, 40, true},   {10001, 1500, 39, false},  // 10001 from level 40
      {10001, 999, 40, false},   {10001, 2000, 40, false},  // the run's end is excluded
      {10009, 1500, 99, false},                              // another day is not running
  };
  for (const Case& c : cases) {
    EXPECT_EQ(days->bonus_holds(c.id, run, c.now, c.level), c.holds) << c.id << " " << c.now << " " << c.level;
  }
  // Without a run there is no bonus, even at a level well above the day's minimum of 40.
  EXPECT_FALSE(days->bonus_holds(10001, std::nullopt, 1500, 99));
}

}  // namespace
}  // namespace court
