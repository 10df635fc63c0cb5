// The buff tables' data check: the shipped tables pass, and each fault is found at
// its cell.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/data_manager.h"
#include "modules/buff/buff_check.h"
#include "modules/fashion/data_edit_fixture.h"

namespace court::modules::buff {
namespace {

// Runs the buff data check over the shipped tables, which must yield no errors, and over edited
// copies that each hold one planted fault. An edit row gives the table, the text to find, its
// replacement and the expected error, written as file, line, column, field and message. The helper
// receives the rows together with this list of tables and the check itself.
constexpr const char* kTables[] = {"buff_base", "buff_type", "buff_replace", "buff_fashion_replace",
                                   "fashion_shape_fashion_base"};

TEST(BuffChecks, TheShippedTablesPass) {
  EXPECT_EQ(check_test::run_check(common::default_data_dir(), check_buffs), std::vector<std::string>{});
}

// Lines count the header as 1, and columns count characters, not bytes. In the row of 10005 the id
// and its tab take 6 columns, the six-character name and its tab 7, the next cell and its tab 2,
// so the type cell starts at 16. Text searched with its newlines or tabs matches whole cells and
// not part of a longer value.
TEST(BuffChecks, EachFindsItsFaultAtItsCell) {
  const check_test::EditCase cases[] = {
      {"buff_replace", "\n10001,10011\n", "\n10001,10011,10003\n",
       "buff_replace.tsv:3:1: error: id: 10003 stands in another group too (line 2)"},
      {"buff_replace", "30020,30029", "30020,30099", "buff_replace.tsv:17:1: error: id: 30099 has no row in buff_base"},
      {"buff_fashion_replace", "{4,9},", "{4,99},",
       "buff_fashion_replace.tsv:2:9: error: look: shape 99 has no record in fashion_shape_fashion_base"},
      {"buff_fashion_replace", "70003\t1\t", "70003\t0\t",
       "buff_fashion_replace.tsv:7:7: error: sex: a second override of this buff and sex"},
      {"buff_base", "10005\t宫斗——杖责\t0\t1\t1\t", "10005\t宫斗——杖责\t0\t1\t2\t",
       "buff_base.tsv:6:18: error: time_mod: 2: only 1 (minutes from the application) is known"},
      {"buff_base", "10005\t宫斗——杖责\t0\t1\t", "10005\t宫斗——杖责\t0\t3\t",
       "buff_base.tsv:6:16: error: type: category 3 has no row in buff_type"},
      {"buff_base", "\tbuff_icon_10005\n", "\tbuff_icon_10099\n",
       "buff_base.tsv:6:63: error: buff_icon: no frame \"buff_icon_10099\" in res/frames"},
      {"buff_base", "\n10008\t宫斗——诅咒\t6\t1\t1\t60\t{3,10002}", "\n10008\t宫斗——诅咒\t6\t1\t1\t60\t{3,10009}",
       "buff_base.tsv:9:23: error: effect: no frame \"head_icon_10009\" in res/frames"},
      {"buff_base", "\t{108,-1000}\t{108,-1000}\t宫斗——杖责", "\t{8,-1000}\t{108,-1000}\t宫斗——杖责",
       "buff_base.tsv:6:24: error: attr: 8 is no change 101-108 of attributes 1-8"},
  };
  check_test::expect_first_errors(kTables, cases, check_buffs);
}

}  // namespace
}  // namespace court::modules::buff
