// The shipped kitchen tables: the rows and cells given exactly, the generated tables
// as their generator writes them, and the kitchen's check over all of them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/data_check.h"
#include "data/shipped_data.h"
#include "modules/cooking/cooking_check.h"
#include "modules/cooking/cooking_rules.h"

namespace court {
namespace {

namespace ck = modules::cooking;
using data_testing::data;
using data_testing::kSource;
using data_testing::read_file;
using data_testing::rows;

// The text of `field` in the row with `id`, or "(no row)".
std::string cell_text(const common::ConfigTable& t, int32_t id, const char* field) {
  // The scan stops at the first row whose id matches and copies the cell out as raw text. The
  // field must name a real column, since the result of column() is dereferenced directly. A
  // missing id yields the fallback text, which then shows up in the failed comparison instead of
  // ending the test.
  for (const auto& row : t.rows()) {
    if (row.int_at(*t.column("id")) == id) return std::string(row.str_at(*t.column(field)));
  }
  return std::string("(no row)");
}

// A cell of a row, as the tables give it.
struct CellCase {
  // The id picks the row and the field picks the column. The text is compared with the cell
  // character for character, so spacing and brace style count as part of the expected value.
  int32_t id;
  const char* field;
  const char* text;
};

// Flattens a parsed list into one string so that a whole cell can be compared at once. Label and
// window are separated by a space and entries by "; ", with no separator before the first, so an
// empty list gives an empty string. The order of the entries is part of the result.
std::string ways_text(const std::vector<common::WhereToGet>& ways) {
  std::string out;
  for (const auto& w : ways) out += (out.empty() ? "" : "; ") + w.label + " " + w.window_id;
  return out;
}

TEST(KitchenTables, SeriesAndDevelopmentLevelsAsGiven) {
  auto series = rows(ck::cooking_lev_limit_binding());
  auto develop = rows(ck::cook_develop_limit_binding());
  // The sizes are asserted, not merely expected, because the loop below indexes both vectors up to
  // 3.
  ASSERT_EQ(series.size(), 4u);
  ASSERT_EQ(develop.size(), 4u);
  // One level per series in id order, and both tables must agree on it: series 3 has to show 70 as
  // lev in the first table and as lev_limit in the second.
  const int32_t levels[4] = {50, 60, 70, 80};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(series[i].id, static_cast<int32_t>(i) + 1);
    EXPECT_EQ(series[i].lev, levels[i]);
    EXPECT_EQ(series[i].open, 1);
    EXPECT_EQ(develop[i].series, static_cast<int32_t>(i) + 1);
    EXPECT_EQ(develop[i].lev_limit, levels[i]);
    EXPECT_EQ(develop[i].open, 1);
  }
}

TEST(KitchenTables, WhereToGetAsGiven) {
  auto ways = rows(ck::cooking_output_way_binding());
  const char* plant = "种植产出 win_CourtyardUIView; 随机商城 win_ShopView_5_1";
  const char* shop2 = "家园商店 win_ShopView_9_2; 随机商城 win_ShopView_5_1";
  // Position gives the category, so entry 0 is id 1. Lists that recur are named above, and the
  // others are written out: ids 1, 3 and 8 share the planting list, while ids 2, 5 and 6 share the
  // shop list.
  const std::vector<std::string> want = {
      plant,
      shop2,
      plant,
      "钓鱼产出 win_CourtyardFishingView; 家园商店 win_ShopView_9_3; 随机商城 win_ShopView_5_1",
      shop2,
      shop2,
      "钓鱼产出 win_CourtyardFishingView; 随机商城 win_ShopView_5_1",
      plant,
      "家园商店 win_ShopView_9_2",
  };
  ASSERT_EQ(ways.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(ways[i].id, static_cast<int32_t>(i) + 1);
    EXPECT_EQ(ways_text(ways[i].output_way), want[i]) << "category " << i + 1;
  }
}

TEST(KitchenTables, DisplayPairsAsGiven) {
  // Four strings of sixteen pairs cover the 64 dishes in recipe order. The lookup below depends on
  // fixed spacing: a pair takes three characters and a space, so both attribute ids must stay
  // single digits.
  const char* pairs[4] = {
      "1-7 4-5 2-8 3-5 1-6 2-6 3-6 4-6 3-7 3-7 4-8 1-8 4-8 2-7 2-5 1-5",
      "2-5 3-8 2-5 4-6 4-8 2-8 2-6 1-8 4-7 1-6 1-5 3-5 3-7 3-7 4-7 1-6",
      "3-7 3-6 3-8 3-6 1-5 1-7 1-7 1-7 2-5 2-8 2-6 2-8 4-5 4-8 4-6 4-5",
      "1-7 3-8 4-6 4-6 2-5 1-7 3-6 3-6 1-7 2-5 2-5 1-7 4-8 4-8 3-8 2-5",
  };
  auto shown = rows(ck::cook_develop_property_display_binding());
  ASSERT_EQ(shown.size(), 64u);
  for (size_t i = 0; i < shown.size(); ++i) {
    const ck::DishDisplay& d = shown[i];
    // The quotient selects the string and the remainder selects the pair. For i = 17 that is the
    // second string at offset 4, which reads "3-8".
    const std::string pair = std::string(pairs[i / 16]).substr((i % 16) * 4, 3);
    EXPECT_EQ(d.cook_id, ck::recipe_id_of_index(static_cast<int32_t>(i) + 1));
    // Dishes are numbered five to a recipe, and this table names the first of each five. The item
    // for i = 0 is 77001 and for i = 63 it is 77316, which leaves 77317 to 77320 for the rest of
    // the last recipe.
    EXPECT_EQ(d.item_id, 77001 + 5 * static_cast<int32_t>(i)) << d.cook_id;
    ASSERT_EQ(d.display.size(), 2u) << d.cook_id;
    EXPECT_EQ(std::to_string(d.display[0].attr_id) + "-" + std::to_string(d.display[1].attr_id), pair) << d.cook_id;
    // The display table says which two attributes a dish shows and leaves both amounts at 0. The
    // amounts themselves are checked in the dish-raise table further down.
    EXPECT_EQ(d.display[0].value, 0);
    EXPECT_EQ(d.display[1].value, 0);
  }
}

TEST(KitchenTables, IngredientsByCategoryAndTheTellingRows) {
  auto gs = rows(ck::cooking_material_binding());
  ASSERT_EQ(gs.size(), 69u);
  // The map holds pointers into gs, so gs must stay alive and must not be resized while the map is
  // in use.
  std::map<int32_t, const ck::Ingredient*> by_id;
  for (const auto& g : gs) by_id[g.id] = &g;
  // Ids are grouped by expected category as ranges that include both ends, so a single id is
  // written with the same number twice. The ranges must not overlap, or the total counted below
  // would no longer stand for distinct ingredients.
  const std::map<int32_t, std::vector<std::pair<int32_t, int32_t>>> categories = {
      {1, {{72001, 72004}, {72007, 72007}, {72305, 72305}}},
      {2, {{72100, 72100}, {72108, 72108}, {72202, 72202}, {72207, 72207}, {72302, 72303}}},
      {3, {{72005, 72005}, {72008, 72011}, {72013, 72014}, {72017, 72017}, {72101, 72101}, {72103, 72104},
           {72106, 72107}, {72109, 72110}, {72203, 72203}, {72209, 72209}, {72306, 72306}}},
      {4, {{72205, 72205}, {72304, 72304}, {73000, 73009}, {73012, 73013}, {73017, 73019}, {73021, 73023}}},
      {5, {{72105, 72105}, {72111, 72111}, {72208, 72208}, {72301, 72301}}},
      {6, {{72102, 72102}, {72201, 72201}, {72204, 72204}, {72307, 72307}, {73011, 73011}, {73015, 73015}}},
      {7, {{72206, 72206}, {73010, 73010}, {73014, 73014}, {73016, 73016}, {73020, 73020}}},
      {8, {{72006, 72006}, {72012, 72012}, {72015, 72016}}},
  };
  size_t listed = 0;
  for (const auto& [category, ranges] : categories) {
    for (auto [from, to] : ranges) {
      for (int32_t id = from; id <= to; ++id) {
        ++listed;
        // Checked before the pointer is used, because operator[] on an absent id would insert a
        // null pointer and return it.
        ASSERT_TRUE(by_id.count(id)) << id;
        EXPECT_EQ(by_id[id]->attribute, category) << id;
      }
    }
  }
  // Completes the proof in the other direction. The ranges name 69 distinct ids, each was found,
  // and the table has 69 rows, so no row is left without an expected category and no id occurs
  // twice.
  EXPECT_EQ(listed, 69u);
  struct Telling {
    int32_t id, category;
    ck::Triple scores;
  };
  const Telling telling[] = {{72001, 1, {410, 250, 540}}, {72016, 8, {500, 500, 500}}, {72301, 5, {720, 830, 950}},
                             {72305, 1, {820, 960, 720}}, {73000, 4, {200, 450, 550}}};
  for (const Telling& t : telling) {
    // The direct lookup relies on the loop above, whose ranges include these five ids and which
    // ends the test if one is absent.
    EXPECT_EQ(by_id[t.id]->attribute, t.category) << t.id;
    EXPECT_EQ(by_id[t.id]->scores(), t.scores) << t.id;
  }
}

TEST(KitchenTables, RecipeCellsAsGiven) {
  auto rs = rows(ck::cooking_base_binding());
  ASSERT_EQ(rs.size(), 64u);
  std::map<int32_t, const ck::Recipe*> by_id;
  for (const auto& r : rs) by_id[r.id] = &r;
  EXPECT_EQ(rs.front().id, 10001);
  EXPECT_EQ(rs.back().id, 40016);
  auto table = data().get("cooking_base");
  ASSERT_TRUE(table.ok());
  // The first dereference opens the result and the second follows the pointer to the table, which
  // is why ok() is asserted beforehand.
  const auto& t = **table;
  auto cell = [&](int32_t id, const char* field) { return cell_text(t, id, field); };
  // These cells are compared as raw text, while rs holds the same rows parsed. A change of
  // notation that still parses to the same values would therefore fail here.
  const CellCase cases[] = {
      {10001, "premise", "{1}"},
      {10002, "premise", "{2,10001,2}"},
      {10003, "premise", "{2,10002,2},{3,10}"},
      {10001, "rank", "{1,1260,3150},{2,1260,3150},{3,1080,2700}"},
      {40016, "rank", "{1,1365,4200},{2,735,2400},{3,1050,3300}"},
      {10001, "items", "{1,77001},{2,77002},{3,77003},{4,77004},{5,77005}"},
      {10003, "extra_step", "{5,{76009}}"},
      {10003, "step", "1021,1022,1023,1024,1025"},
      {40016, "extra_step", "{2,{76005}}"},
      {40016, "step", "1631,1635,1632,1633,1634"},
  };
  for (const CellCase& c : cases) EXPECT_EQ(cell(c.id, c.field), c.text) << c.id << " " << c.field;
  // Premises do not simply follow id order: 10005 depends on 10006, a recipe with a higher id.
  // Code that walks recipes by ascending id cannot assume that the premise has already been met.
  EXPECT_EQ(by_id[10005]->premise.at(0).recipe_id, 10006);
  // The 20/7 example and the two main-ingredient lists the tables quote are among the rows.
  std::set<std::string> ranks, mains;
  // One pass gathers the distinct rank and material_need cells for the membership checks below,
  // and also holds each recipe to a num of 1 and to the icon of its first listed item.
  for (const auto& r : rs) {
    ranks.insert(cell(r.id, "rank"));
    mains.insert(cell(r.id, "material_need"));
    EXPECT_EQ(r.num, 1) << r.id;
    EXPECT_EQ(r.icon_id, r.items.at(0).item_id) << r.id;
  }
  EXPECT_TRUE(ranks.count("{1,1120,3200},{2,1190,3400},{3,840,2400}"));
  EXPECT_TRUE(mains.count("72105,72208,72301"));
  EXPECT_TRUE(mains.count("73010,72206,72307"));
  // Every extra position occurs.
  std::set<int32_t> positions;
  for (const auto& r : rs) {
    // The extra step is optional, so a recipe without one adds nothing to the set.
    if (r.extra_step) positions.insert(r.extra_step->position);
  }
  // Equality is stricter than checking that the five positions are present, because a position
  // such as 0 or 6 in a recipe would fail as well.
  EXPECT_EQ(positions, (std::set<int32_t>{1, 2, 3, 4, 5}));
}

TEST(KitchenTables, QuestionCellsAsGiven) {
  auto table = data().get("cooking_step");
  ASSERT_TRUE(table.ok());
  const auto& t = **table;
  auto cell = [&](int32_t id, const char* field) { return cell_text(t, id, field); };
  // The samples cover the different cell shapes: bracketed score triples under a rank, plain id
  // and number pairs, and in extra_rank a second level of rank entries nested inside the outer
  // ones.
  const CellCase cases[] = {
      {1001, "rank", "{1,[0,0,500]},{2,[250,0,250]},{3,[100,0,400]}"},
      {1002, "cooker_id", "{76003,1},{76010,2}"},
      {1011, "extra_rank",
       "{1,[{1,[500,0,0]},{2,[500,0,0]},{3,[500,0,0]}]},{2,[{1,[800,0,0]},{2,[800,0,0]},{3,[800,0,0]}]}"},
      {1635, "rank", "{1,[800,0,0]},{2,[0,800,0]},{3,[0,0,800]}"},
  };
  for (const CellCase& c : cases) EXPECT_EQ(cell(c.id, c.field), c.text) << c.id << " " << c.field;
}

TEST(KitchenTables, DishRaisesAsGiven) {
  auto raises = rows(ck::cook_develop_base_binding());
  // The 64 recipes have five grades each, giving 320 rows. The items run from 77001 to 77320, so
  // the last row must be recipe 40016 at grade 5.
  ASSERT_EQ(raises.size(), 320u);
  EXPECT_EQ(raises.front().item, 77001);
  EXPECT_EQ(raises.back().item, 77320);
  EXPECT_EQ(raises.back().cook_id, 40016);
  EXPECT_EQ(raises.back().lev, 5);
  // Finds the row by recipe and grade together, since neither identifies a row alone, and writes
  // its attributes as "{id,value}" with nothing between the groups.
  auto attr = [&](int32_t cook_id, int32_t grade) {
    for (const auto& r : raises) {
      if (r.cook_id == cook_id && r.lev == grade) {
        std::string out;
        for (const auto& a : r.attr) out += "{" + std::to_string(a.attr_id) + "," + std::to_string(a.value) + "}";
        return out;
      }
    }
    // Both returns must have the same type for the lambda's return type to be deduced, so the
    // fallback is wrapped as a std::string.
    return std::string("(no row)");
  };
  struct Case {
    int32_t cook_id, grade;
    const char* attr;
  };
  // Grades 1 to 4 of the first two recipes agree with 10, 20, 30 and 50 percent of grade 5,
  // rounded down. For 10001 the 1568 gives 156, 313, 470 and 784, and the 71 gives 7, 14, 21 and
  // 35. Rounding to nearest would give 157 at grade 1.
  const Case cases[] = {
      {10001, 5, "{1,1568}{7,71}"}, {10002, 5, "{4,77}{5,71}"}, {10003, 5, "{2,359}{8,71}"},
      {10004, 5, "{3,359}{5,78}"},  {40016, 5, "{2,373}{5,85}"}, {10001, 1, "{1,156}{7,7}"},
      {10001, 2, "{1,313}{7,14}"},  {10001, 3, "{1,470}{7,21}"}, {10001, 4, "{1,784}{7,35}"},
      {10002, 1, "{4,7}{5,7}"},     {10002, 2, "{4,15}{5,14}"},  {10002, 3, "{4,23}{5,21}"},
      {10002, 4, "{4,38}{5,35}"},
  };
  for (const Case& c : cases) EXPECT_EQ(attr(c.cook_id, c.grade), c.attr) << c.cook_id << " grade " << c.grade;
}

TEST(KitchenTables, GeneratedAsTheGeneratorWritesThem) {
  // The recipe, question and dish-raise cells tested above belong to tables on this list, so a new
  // value for one of them has to come from the generator as well as go into the expected cells.
  data_testing::expect_generator_writes("gen_cooking", true, data_testing::Written::as_in_tree,
                                        {"cooking_base", "cooking_material", "cooking_step", "cook_develop_base"});
}

TEST(KitchenTables, PassTheKitchenCheck) {
  common::CheckReport report;
  ck::check_cooking_tables(data(), report);
  // Each reported error becomes its own non-fatal failure, so a single run lists them all.
  for (const Error& e : report.errors()) ADD_FAILURE() << e.format();
}

}  // namespace
}  // namespace court
