// The kitchen's data checks: each on the shipped tables with one cell made bad, the
// fault expected at that cell (or at the group inside it).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/data_check.h"
#include "common/data_manager.h"
#include "modules/cell_edit.h"
#include "modules/cooking/cooking_check.h"

namespace court::modules::cooking {
namespace {

namespace fs = std::filesystem;

// Passed whole to the copy step, because the check reads the kitchen's tables together and a copy
// needs all of them, not just the edited one.
const char* const kTables[] = {"cooking_base",      "cooking_lev_limit",  "cooking_material",
                               "cooking_output_way", "cooking_step",       "cook_develop_base",
                               "cook_develop_limit", "cook_develop_property_display"};

// One cell made bad: the row whose line starts with `row` (cells joined by tabs), the
// field, its new text; the fault expected there, `offset` characters into the cell.
struct Case {
  const char* table;
  // Holds as many leading cells as it takes to single out one line. A recipe id is enough in
  // cooking_base, but cook_develop_base has several rows per recipe, so its keys go on to the
  // dish, as in "10001\t1\t77001".
  const char* row;
  const char* field;
  const char* value;
  const char* message;  // the whole message, or its start when it ends in "..."
  // Counted from 0 at the cell's first character. In "{3,10},{2,10001,1}" the first group and its
  // comma take 7 characters, so offset 7 lands on the brace of the second group.
  int offset = 0;
};

// Gives each test a scratch directory. A test calls write() to fill it with the tables holding one
// bad cell, then check() to run the kitchen's check over it, and compares the faults with the
// position write() returned.
class KitchenCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's directory.
    // Tests within one process run in turn and can share the name, since TearDown removes the
    // directory after each.
    dir_ = fs::temp_directory_path() / ("court_kitchen_check_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Writes the shipped tables with the case's cell replaced; the cell's position.
  SourcePos write(const Case& c) {
    // Yields the start of the edited cell. Taking the position from the edit itself spares the
    // cases from listing line and column numbers that would shift whenever the shipped tables
    // change.
    SourcePos at = cell_edit::write_with_cell(dir_, kTables, c.table, cell_edit::line_of_key(c.table, c.row), c.field,
                                              c.value);
    at.column += c.offset > 0 ? c.offset : 0;
    return at;
  }

  // The errors the kitchen's check finds in the tables of `dir` (the copy by default).
  std::vector<Error> check(const std::string& dir = {}) const {
    // Built anew on each call, so the tables come from the files as they now stand and nothing
    // carries over from the previous case.
    common::DataManager data{dir.empty() ? dir_.string() : dir, Region::zh_cn};
    common::CheckReport report;
    check_cooking_tables(data, report);
    return report.errors();
  }

  fs::path dir_;
};

// Text, path, line and column must all agree. A right message at the wrong cell does not count.
bool matches(const Error& e, const Case& c, const SourcePos& at) {
  std::string want = c.message;
  // The length test keeps a message of just "..." from becoming an empty prefix, which would match
  // every error.
  const bool prefix = want.size() > 3 && want.substr(want.size() - 3) == "...";
  if (prefix) want.resize(want.size() - 3);
  // rfind with start 0 can only match at the beginning, which makes it a prefix test that does not
  // search the rest of the message.
  const bool text = prefix ? e.message.rfind(want, 0) == 0 : e.message == want;
  return text && e.pos.path == at.path && e.pos.line == at.line && e.pos.column == at.column;
}

TEST_F(KitchenCheck, TheShippedTablesPass) {
  // Reads the shipped directory directly, so the scratch directory stays empty here. Each error
  // becomes its own failure, and one run lists them all.
  for (const Error& e : check(common::default_data_dir())) ADD_FAILURE() << e.format();
}

// The expected fault must be among the errors but need not be alone, since one bad cell can break
// several rules. Giving grade 3 of recipe 10001 the dish 77004, for example, faults that cell and
// also leaves dish 77003 without a row.
TEST_F(KitchenCheck, EachFaultAtItsCell) {
  // Several cases change one property and hold the others steady. Recipe 10001's low thresholds
  // are 1260, 1260 and 1080, in all 3600, with each high 2.5 times its low. 1000 and 2500 keep the
  // ratio but bring the sum to 3520; 1080 and 2800 keep the sum but break the ratio; 120/300 with
  // 2220/5550 keeps both and fails only on reach. Dish raises are cut down, not rounded: 1568 x 1
  // / 10 is 156.8 and must stand as 156, so 157 is a fault.
  const Case cases[] = {
      // Recipes: ids, series, dishes, icon, one main item.
      {"cooking_base", "10002", "id", "10099", "id: expected recipe 10002 here (10001-10016, ... 40001-40016 in order)"},
      {"cooking_base", "10002", "series", "2", "series: must be the id's first digit 1"},
      {"cooking_base", "10002", "items", "{1,77006},{2,77007},{3,77008},{4,77009},{5,77011}",
       "items: grade 5 must be dish 77010"},
      {"cooking_base", "10003", "items", "{1,77006},{2,77012},{3,77013},{4,77014},{5,77015}",
       "items: dish 77006 stands in another recipe too"},
      {"cooking_base", "10002", "icon_id", "77007", "icon_id: must be the grade-1 dish 77006"},
      {"cooking_base", "10002", "num", "2", "num: one cooking takes one main ingredient"},
      // Questions: order, count, own index, extra position and its cookware.
      {"cooking_base", "10002", "step", "1012,1011,1013,1014", "step: the questions are 1011,1012,1013,1014, in this order"},
      {"cooking_base", "10002", "step", "1001,1012,1013,1014", "step: the questions are 1011,1012,1013,1014, in this order"},
      {"cooking_base", "10003", "step", "1021,1022,1023,1024",
       "step: with the extra question at position 5 the questions are 1021,1022,1023,1024,1025"},
      {"cooking_base", "10003", "step", "1021,1022,1025,1023,1024",
       "step: with the extra question at position 5 the questions are 1021,1022,1023,1024,1025"},
      {"cooking_base", "10003", "extra_step", "{5,{72001}}", "extra_step: cookware items are 76001-76012, not 72001"},
      // Premises.
      {"cooking_base", "10002", "premise", "{2,10002,2}", "premise: a recipe cannot need itself", 0},
      {"cooking_base", "10002", "premise", "{2,10099,2}", "premise: names no recipe 10099", 0},
      {"cooking_base", "10002", "premise", "{3,10},{2,10001,1}", "premise: a named recipe is needed at grade 2-5, not 1", 7},
      {"cooking_base", "10001", "premise", "{2,10002,2}", "premise: the premises of recipe 10001 form a cycle"},
      // Ingredients and categories.
      {"cooking_base", "10002", "material_need", "72100,79999", "material_need: item 79999 is no ingredient"},
      {"cooking_base", "10002", "material_select", "{4,2},{7,2}", "material_select: the counts add up to 4, not 3"},
      // Thresholds: sums, ratios, reachability.
      {"cooking_base", "10001", "rank", "{1,1260,3150},{2,1260,3150},{3,1000,2500}", "rank: thresholds take high..."},
      {"cooking_base", "10001", "rank", "{1,1260,3150},{2,1260,3150},{3,1080,2800}", "rank: thresholds take high..."},
      {"cooking_base", "10001", "rank", "{1,120,300},{2,1260,3150},{3,2220,5550}",
       "rank: score 1: 120 and 300 must lie within the sums..."},
      {"cooking_base", "10001", "rank", "{1,1260,3150},{2,1260,3150},{3,1080,99990}", "rank: thresholds take high..."},
      // Buttons of the main ingredient's category.
      {"cooking_base", "10001", "output_way", "{\"家园商店\",\"win_ShopView_9_2\"}",
       "output_way: the buttons must be those of category 1, in order"},
      // Ingredients.
      {"cooking_material", "72002", "color", "50", "color: a score is 100-960, not 50"},
      {"cooking_material", "72002", "taste", "1", "taste: a score is 100-960, not 1"},
      {"cooking_material", "72003", "id", "72002", "id: ingredients stand in ascending id order"},
      {"cooking_material", "72005", "id", "72018", "id: item 72018 lies in no ingredient band"},
      {"cooking_material", "72002", "attribute", "9", "attribute: category 9 has no row in cooking_output_way"},
      // Questions.
      {"cooking_step", "1003", "id", "1005", "id: no recipe names question 1005"},
      {"cooking_step", "1001", "pic_id", "10005", "pic_id: illustrations are 10001-10004"},
      {"cooking_step", "1001", "desc", "调料选择该加哪一味调料", "desc: a question is a step label, \"：\" and the question"},
      {"cooking_step", "1001", "option_1", "椒", "option_1: an answer is two to four characters"},
      {"cooking_step", "1001", "option_3", "一二三四五", "option_3: an answer is two to four characters"},
      {"cooking_step", "1001", "rank", "{1,[0,0,400]},{2,[250,0,250]},{3,[100,0,400]}", "rank: answer 1 is worth 400, not 500"},
      {"cooking_step", "1025", "rank", "{1,[500,0,0]},{2,[0,500,0]},{3,[0,0,500]}", "rank: answer 1 is worth 500, not 800"},
      {"cooking_step", "1002", "cooker_id", "{76009,1},{76010,2}", "cooker_id: cookware 76009 does not go in slot 1..."},
      {"cooking_step", "1002", "cooker_id", "{76003,1},{76006,2}", "cooker_id: cookware 76006 does not go in slot 2..."},
      {"cooking_step", "1002", "extra_rank", "{1,[{1,[0,0,500]},{2,[0,0,500]},{3,[0,0,500]}]}",
       "extra_rank: one group per slot of cooker_id, and none without one"},
      {"cooking_step", "1003", "extra_rank", "{1,[{1,[0,0,500]},{2,[0,0,500]},{3,[0,0,500]}]}",
       "extra_rank: one group per slot of cooker_id, and none without one"},
      {"cooking_step", "1002", "extra_rank",
       "{1,[{1,[250,250,0]},{2,[250,250,0]},{3,[250,250,0]}]},{2,[{1,[0,0,500]},{2,[0,0,500]},{3,[0,0,500]}]}",
       "extra_rank: slot 1 gives all answers one triple on one score, worth 500"},
      {"cooking_step", "1002", "extra_rank",
       "{1,[{1,[0,0,500]},{2,[0,0,500]},{3,[0,0,500]}]},{2,[{1,[0,0,600]},{2,[0,0,600]},{3,[0,0,600]}]}",
       "extra_rank: slot 2 gives all answers one triple on one score, worth 500 or 800"},
      {"cooking_step", "1002", "extra_rank",
       "{1,[{1,[0,0,500]},{2,[0,500,0]},{3,[0,0,500]}]},{2,[{1,[0,0,500]},{2,[0,0,500]},{3,[0,0,500]}]}",
       "extra_rank: slot 1 gives all answers one triple on one score, worth 500"},
      // Dish raises.
      {"cook_develop_base", "10001\t1\t77001", "attr", "{1,157},{7,7}",
       "attr: attribute 1 at grade 1 must be 156 (grade 5's 1568 x 1 / 10)"},
      {"cook_develop_base", "10001\t1\t77005", "attr", "{1,1600},{7,71}", "attr: attribute 1 at grade 5 is 1568-1582, not 1600"},
      {"cook_develop_base", "10001\t1\t77002", "attr", "{2,313},{7,14}", "attr: the attributes must be the recipe's display pair"},
      {"cook_develop_base", "10001\t1\t77003", "lev", "4",
       "lev: expected recipe 10001 grade 3 here (recipes in id order, grades 1-5)"},
      {"cook_develop_base", "10001\t1\t77003", "item", "77004", "item: must be dish 77003"},
      {"cook_develop_base", "10001\t1\t77003", "series", "2", "series: must be the recipe's first digit 1"},
      {"cook_develop_property_display", "10002", "item_id", "77007", "item_id: must be the grade-1 dish 77006"},
      {"cook_develop_property_display", "10002", "display", "{4,0},{3,0}", "display: two groups {a,0},{b,0}, a of 1-4 and b of 5-8"},
      {"cook_develop_property_display", "10002", "display", "{4,1},{5,0}", "display: two groups {a,0},{b,0}, a of 1-4 and b of 5-8"},
  };
  for (const Case& c : cases) {
    // Writes all the tables afresh, so the previous case's bad cell is gone before this one is
    // checked.
    const SourcePos at = write(c);
    const std::vector<Error> errors = check();
    bool found = false;
    for (const Error& e : errors) found = found || matches(e, c, at);
    // Lists every error that did come, so a changed wording or a shifted column shows at once in
    // the failure.
    if (!found) {
      std::string got;
      for (const Error& e : errors) got += "\n  " + e.format();
      ADD_FAILURE() << c.table << " " << c.row << " " << c.field << "=" << c.value << ": expected " << at.line << ":"
                    << at.column << " " << c.message << "; got" << got;
    }
  }
}

// A fault only the whole table shows stands at its file's head.
TEST_F(KitchenCheck, AMissingDishAtTheTableHead) {
  // The message is empty because this test looks for the fault itself and uses the case only to
  // place the edit.
  const Case c{"cook_develop_base", "10001\t1\t77003", "item", "77004", ""};
  write(c);
  bool found = false;
  for (const Error& e : check()) {
    found = found || (e.message == "cook_develop_base has no row for dish 77003" && e.pos.line == 1 && e.pos.column == 1);
  }
  EXPECT_TRUE(found);
}

// A cell that does not read stops the check at it: one fault, the table not loaded.
TEST_F(KitchenCheck, ABadCellIsOneFaultAtItsColumn) {
  const Case c{"cooking_base", "10002", "premise", "{2,10001,9}", ""};
  const SourcePos at = write(c);
  const std::vector<Error> errors = check();
  // Stops the test unless there is exactly one error, which also makes errors[0] valid below.
  ASSERT_EQ(errors.size(), 1u);
  const Error& e = errors[0];
  EXPECT_EQ(e.message, "premise: grade must be 1-5");
  EXPECT_EQ(e.pos.line, at.line);
  // In "{2,10001,9}" nine characters stand before the grade, so the fault lies 9 columns after the
  // cell's start.
  EXPECT_EQ(e.pos.column, at.column + 9);
}

}  // namespace
}  // namespace court::modules::cooking
