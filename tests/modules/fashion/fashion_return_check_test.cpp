// Fashion return's data checks: the shipped tables pass, and each fault put into a copy
// of them is found at its cell.
#include "modules/fashion/fashion_return_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/data_manager.h"
#include "modules/fashion/data_edit_fixture.h"

namespace court::modules::fashion {
namespace {

using check_test::run_check;

// Tests check_fashion_return on the suit and piece tables together with the catalogue: nothing on
// shipped data, and an exact list of errors for each edited copy. Suits and pieces refer to each
// other, so one edit can break several rules in both tables.
const char* const kTables[] = {"fashion_return_fashion_return_suit", "fashion_return_fashion_return_base", "fashion_base"};

TEST(FashionReturnChecks, TheShippedTablesPass) {
  EXPECT_EQ(run_check(common::default_data_dir(), check_fashion_return), std::vector<std::string>{});
}

TEST(FashionReturnChecks, EachFindsItsFaultAtItsCell) {
  struct Case {
    std::string table, from, to;      // one edit of a copy of the shipped tables
    // In the order the check reports them, which is not column order: for suit 70016 the weight
    // error at column 32 follows the one at column 82.
    std::vector<std::string> errors;  // after "<dir>/"
  };
  const std::string suits = "fashion_return_fashion_return_suit", pieces = "fashion_return_fashion_return_base";
  const std::string in_suits = suits + ".tsv:", in_pieces = pieces + ".tsv:";
  // Dropping hair from 70016 edits the show and the set list alike, so no mismatch between those
  // two joins the errors; the remaining weights sum to 5556, short by the hair's 4444. Raising the
  // weight of 10502 by one gives 10001 for its suit, and the second error stands on the male
  // twin's row, not on the edited one.
  const Case cases[] = {
      {suits, "\t{1,10631},{2,10632},{4,10634}\n", "\t{1,10631},{2,10632},{4,10624}\n",
       {in_suits + "7:72: error: male_show: differs from male_sets", in_suits + "7:102: error: male_sets: 10624 is no piece of sex 1",
        in_suits + "7:102: error: male_sets: the male pieces are the female pieces + 10, part type by part type"}},
      {suits, "70003\t对月长情", "70003\t真爱永恒", {in_suits + "3:7: error: name: \"真爱永恒\" names another suit too"}},
      {suits, "70016\t青葱岁月\t{1,10861},{4,10864},{5,10865}\t{1,10861},{4,10864},{5,10865}",
       "70016\t青葱岁月\t{4,10864},{5,10865}\t{4,10864},{5,10865}",
       {in_suits + "16:32: error: female_sets: a suit holds hair (1) and clothes (4)",
        in_suits + "16:82: error: male_sets: the male pieces are the female pieces + 10, part type by part type",
        in_suits + "16:32: error: female_sets: the pieces' weights sum to 5556, not 10000"}},
      {pieces, "10502\t1200\t2632", "10502\t1200\t2633",
       {in_suits + "2:62: error: female_sets: the pieces' weights sum to 10001, not 10000",
        in_pieces + "8:7: error: price: price and weight differ from the female twin 10502's"}},
      {pieces, "10505\t1800\t1754\t82005", "10505\t1800\t1754\t82004", {in_pieces + "6:17: error: item_id: token 82004 is another piece's too"}},
  };
  for (const Case& c : cases) {
    // The edit names the case here, since a case may expect several errors.
    SCOPED_TRACE(c.from + " -> " + c.to);
    std::vector<std::string> errors;
    ASSERT_NO_FATAL_FAILURE(
        check_test::run_on_edited_copy(kTables, {c.table, c.from, c.to}, check_fashion_return, errors));
    EXPECT_EQ(errors, c.errors);
  }
}

}  // namespace
}  // namespace court::modules::fashion
