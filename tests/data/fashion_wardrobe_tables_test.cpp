// The shipped craft, shop, slot and set tables: the rows the data gives exactly, and
// the recipe generator's output.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/data_manager.h"

namespace court {
namespace {

// COURT_SOURCE_DIR has to be defined by the build as the path of the source tree. The tests that
// read raw files and the one that runs the generator start from it.
const std::filesystem::path kSource = COURT_SOURCE_DIR;

// Binary mode keeps line endings as they are, so comparing two files compares their bytes. A file
// that cannot be opened reads as empty text, which then fails against any file with content.
std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The rows of a shipped table as tab-joined text, header left out.
std::vector<std::string> rows_of(const char* table) {
  // Reads the file itself and does not go through DataManager, so the rows are compared exactly as
  // written, including empty cells at the end.
  std::istringstream in(read_file(kSource / "src" / "data" / (std::string(table) + ".tsv")));
  std::vector<std::string> out;
  std::string line;
  // The first line is the header and is dropped. A file with only a header gives no rows, and a
  // newline at the end of the file adds no empty one.
  std::getline(in, line);
  while (std::getline(in, line)) out.push_back(line);
  return out;
}

TEST(WardrobeTables, RecipesAreTheGeneratorsOutput) {
  // The generator is given a directory of its own, named after the process, so simultaneous runs
  // stay apart.
  const auto out = std::filesystem::temp_directory_path() / ("court_produce_gen_" + std::to_string(::getpid()));
  // The first argument is the tree the generator reads and the second the root it writes under,
  // where its output appears at the same relative path, src/data. Both are quoted for the shell in
  // case a path contains spaces.
  const std::string cmd = "python3 '" + (kSource / "tools" / "gen_fashion_produce").string() + "' '" +
                          kSource.string() + "' '" + out.string() + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  EXPECT_EQ(read_file(out / "src/data/fashion_produce.tsv"), read_file(kSource / "src/data/fashion_produce.tsv"))
      << "src/data/fashion_produce.tsv differs from tools/gen_fashion_produce's output";
  // A whole directory tree was written, so it is removed recursively. The comparison above is
  // non-fatal, so this also runs when the files differ.
  std::filesystem::remove_all(out);
}

TEST(WardrobeTables, RecipesSuitBySuit) {
  const auto rows = rows_of("fashion_produce");
  ASSERT_EQ(rows.size(), 30u);
  struct Case {
    // Counted from 0 after the header. The failure message adds 1, so row 23 here is reported as
    // row 24.
    size_t row;
    std::string text;
  };
  // The rows are not sorted by item: 10381 stands at row 0, while 10301 comes at row 10. The
  // positions matter as much as the text.
  const Case cases[] = {
      {0, "10381\t{1,0}\t{10000,102400}\t{11004,20},{11005,30},{11060,5}\t0\t0"},
      {1, "10382\t{1,3}\t{10000,102400}\t{11014,20},{11015,30},{11060,5}\t0\t0"},
      {5, "10391\t{1,0}\t{10000,102400}\t{11004,20},{11005,30},{11060,5}\t0\t0"},
      {10, "10301\t{1,4}\t{10000,24300}\t{11002,15},{11003,30}\t0\t0"},
      {15, "10311\t{1,4}\t{10000,24300}\t{11002,15},{11003,30}\t0\t0"},
      {23, "11644\t{1,15}\t{10000,312500}\t{11036,20},{11037,40},{11060,7}\t1540224000\t1542902400"},
      {29, "11655\t{1,15}\t{10000,312500}\t{11046,20},{11047,35},{11060,5}\t1540224000\t1542902400"},
  };
  for (const Case& c : cases) EXPECT_EQ(rows[c.row], c.text) << "row " << c.row + 1;
}

TEST(WardrobeTables, ShopDiscountAndSlotsAsGiven) {
  std::vector<std::string> shop;
  const int female[] = {10201, 10202, 10203, 10204, 10205};
  // The fourth piece is the dear one. For i = 3 the row reads 10204, 4, 0, 10001, 3000, 3000, and
  // the other four cost 1000 in both price cells.
  for (int i = 0; i < 5; ++i) {
    const int price = i == 3 ? 3000 : 1000;
    shop.push_back(std::to_string(female[i]) + "\t" + std::to_string(i + 1) + "\t0\t10001\t" + std::to_string(price) +
                   "\t" + std::to_string(price));
  }
  // The second block has 7 in the third cell and both prices at 0. The second cell carries on from
  // the first block, running from 6 to 10.
  for (int i = 0; i < 5; ++i) shop.push_back(std::to_string(10221 + i) + "\t" + std::to_string(6 + i) + "\t7\t10001\t0\t0");
  // The other ten items repeat the two blocks, but the second cell jumps from 10 to 22 and then
  // runs on to 31. The gap is part of the expected data.
  for (int i = 0; i < 5; ++i) {
    const int price = i == 3 ? 3000 : 1000;
    shop.push_back(std::to_string(10211 + i) + "\t" + std::to_string(22 + i) + "\t0\t10001\t" + std::to_string(price) +
                   "\t" + std::to_string(price));
  }
  for (int i = 0; i < 5; ++i) shop.push_back(std::to_string(10231 + i) + "\t" + std::to_string(27 + i) + "\t7\t10001\t0\t0");
  EXPECT_EQ(rows_of("fashion_fashion_shop"), shop);
  EXPECT_EQ(rows_of("fashion_sale_vip"), (std::vector<std::string>{"4\t90", "7\t85", "10\t80", "13\t75"}));
  // Rows without a price pair still end in a tab, because the empty last cell is kept. Dropping
  // that tab from the text would fail the comparison.
  EXPECT_EQ(rows_of("fashion_suit_vip"),
            (std::vector<std::string>{"1\t0\t0\t", "2\t0\t0\t", "3\t0\t0\t", "4\t1\t0\t{10001,50}", "5\t1\t0\t{10001,100}",
                                      "6\t0\t5\t", "7\t0\t8\t", "8\t0\t12\t"}));
}

TEST(WardrobeTables, CustomSetAsGiven) {
  const std::vector<std::string> female = {
      "70056\t1\t{65,11801},{290,11821},{650,11841},{600,11861}",
      "70056\t2\t{65,11802},{175,11822},{460,11842},{450,11862},{650,11882},{600,11902}",
      "70056\t3\t{200,11803},{1000,11823},{2300,11843},{2450,11863}",
      "70056\t4\t{200,11804},{1000,11824},{2300,11844},{2300,11864},{2450,11884}",
      "70056\t5\t{75,11805},{400,11825},{375,11845},{500,11865},{750,11885},{750,11905}",
  };
  // The same amounts as in the rows above, with each item id ten higher: {65,11801} becomes
  // {65,11811}. A change to one set normally has to be made in the other too.
  const std::vector<std::string> male = {
      "80056\t1\t{65,11811},{290,11831},{650,11851},{600,11871}",
      "80056\t2\t{65,11812},{175,11832},{460,11852},{450,11872},{650,11892},{600,11912}",
      "80056\t3\t{200,11813},{1000,11833},{2300,11853},{2450,11873}",
      "80056\t4\t{200,11814},{1000,11834},{2300,11854},{2300,11874},{2450,11894}",
      "80056\t5\t{75,11815},{400,11835},{375,11855},{500,11875},{750,11895},{750,11915}",
  };
  // The rows of 70056 come first in the file and those of 80056 follow, so the lists are joined in
  // that order before the whole table is compared.
  std::vector<std::string> all = female;
  all.insert(all.end(), male.begin(), male.end());
  EXPECT_EQ(rows_of("fashion_custom_sets"), all);
  std::vector<std::string> tiers;
  // Both sets have the same five tiers. The set id is put in front of each tier text, which gives
  // ten rows grouped by set.
  for (const char* id : {"70056", "80056"}) {
    for (const char* t : {"600\t{2,90},{7,10}\t{80030,3},{11102,1}", "1720\t{2,300},{7,30}\t{80030,3},{11102,1}",
                          "2840\t{2,600},{7,60}\t{80030,3},{11102,1}", "4770\t{2,750},{7,75}\t{11051,10},{11052,5}",
                          "6700\t{2,900},{7,100}\t{11051,10},{11052,5}"}) {
      tiers.push_back(std::string(id) + "\t" + t);
    }
  }
  EXPECT_EQ(rows_of("fashion_custom_sets_reward"), tiers);
}

TEST(WardrobeTables, SetsFirstAndLast) {
  common::DataManager data(common::default_data_dir(), Region::zh_cn);
  auto table = data.get("fashion_sets");
  ASSERT_TRUE(table.ok()) << table.error().format();
  const auto& rows = (*table)->rows();
  // Asserted before the loop below indexes the first eight rows and back() reads the last.
  ASSERT_GE(rows.size(), 11u);
  // Turns a column name into its index on each use. The name must exist in the table, since the
  // result is dereferenced directly.
  const auto col = [&](const char* name) { return *(*table)->column(name); };
  // Display order differs from row order: the fourth set, 10004, has sort 14, and the first has 3.
  const int sorts[] = {3, 1, 2, 14, 5, 6, 7, 8};
  for (int i = 0; i < 8; ++i) {
    const auto& r = rows[static_cast<size_t>(i)];
    SCOPED_TRACE(i);
    EXPECT_EQ(r.int_at(col("id")), 10001 + i);
    EXPECT_EQ(r.int_at(col("type")), 1);
    EXPECT_EQ(r.int_at(col("sex")), 0);
    EXPECT_EQ(r.int_at(col("ftype")), 1);
    EXPECT_EQ(r.int_at(col("sort")), sorts[i]);
    // The first eight sets share one tname, so each is compared with row 0 and the text need not
    // be repeated here.
    EXPECT_EQ(r.str_at(col("tname")), rows[0].str_at(col("tname")));
    EXPECT_EQ(r.str_at(col("show")), r.str_at(col("sets")));
    EXPECT_EQ(r.str_at(col("pose")), "");
    EXPECT_EQ(r.int_at(col("custom")), 0);
    EXPECT_EQ(r.int_at(col("label_tw")), 0);
    EXPECT_EQ(r.int_at(col("label_cn")), 0);
  }
  const auto& last = rows.back();
  EXPECT_EQ(last.int_at(col("id")), 102097);
  EXPECT_EQ(last.int_at(col("type")), 2);
  EXPECT_EQ(last.int_at(col("sex")), 1);
  EXPECT_EQ(last.int_at(col("ftype")), 4);
  EXPECT_EQ(last.int_at(col("sort")), 820);
  EXPECT_EQ(last.str_at(col("pose")), "");
  EXPECT_EQ(last.str_at(col("rewards")), "");
  EXPECT_EQ(last.str_at(col("show")), last.str_at(col("sets")));
  for (const auto& r : rows) {
    const int32_t id = r.int_at(col("id"));
    // The custom flag is set for exactly the two sets whose tiers the custom-set test lists, and
    // must be 0 in each other row. A further custom set would need its id added here.
    EXPECT_EQ(r.int_at(col("custom")), id == 70056 || id == 80056 ? 1 : 0) << id;
  }
}

TEST(WardrobeTables, ReturnSuitsAreSetsOfBothSexes) {
  common::DataManager data(common::default_data_dir(), Region::zh_cn);
  auto suits = data.get("fashion_return_fashion_return_suit");
  auto sets = data.get("fashion_sets");
  ASSERT_TRUE(suits.ok()) << suits.error().format();
  ASSERT_TRUE(sets.ok()) << sets.error().format();
  const auto scol = [&](const char* n) { return *(*suits)->column(n); };
  const auto col = [&](const char* n) { return *(*sets)->column(n); };
  // Indexes the sets by id with pointers into the loaded table, so that table has to outlive the
  // map.
  std::map<int32_t, const common::ConfigRow*> by_id;
  for (const auto& r : (*sets)->rows()) by_id[r.int_at(col("id"))] = &r;
  ASSERT_EQ((*suits)->rows().size(), 30u);
  for (const auto& suit : (*suits)->rows()) {
    const int32_t id = suit.int_at(scol("id"));
    SCOPED_TRACE(id);
    // A return suit carries the id of its female set, and the male set is 10000 higher. Both are
    // required before the lookups below dereference the pointers.
    ASSERT_TRUE(by_id.count(id) && by_id.count(id + 10000));
    const auto& f = *by_id[id];
    const auto& m = *by_id[id + 10000];
    // The two sets share the suit's name but not its contents: female_sets must equal the sets
    // cell of the first and male_sets that of the second, text for text.
    EXPECT_EQ(f.str_at(col("name")), suit.str_at(scol("name")));
    EXPECT_EQ(m.str_at(col("name")), suit.str_at(scol("name")));
    EXPECT_EQ(f.str_at(col("sets")), suit.str_at(scol("female_sets")));
    EXPECT_EQ(m.str_at(col("sets")), suit.str_at(scol("male_sets")));
    EXPECT_EQ(f.int_at(col("sex")), 0);
    EXPECT_EQ(m.int_at(col("sex")), 1);
  }
}

}  // namespace
}  // namespace court
