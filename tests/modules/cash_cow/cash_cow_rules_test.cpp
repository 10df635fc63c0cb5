// The money tree's rules over the shipped tables, and its data checks over edited
// copies of them.
#include "modules/cash_cow/cash_cow_cfg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/data_manager.h"
#include "modules/cash_cow/cash_cow_check.h"
#include "modules/fashion/data_edit_fixture.h"

namespace court::modules::cash_cow {
namespace {

// Checks the money tree's shakes and token exchanges over tables loaded once and shared, then its
// data check over the shipped tables and edited copies. The rule tests pass in a count of shakes
// made or tokens held and compare what the lookup offers. The check tests change one piece of text
// in a copy and compare the complete list of errors, since one edit can break links between
// several tables.
const CashCowCfg& cfg() {
  static const CashCowCfg c = [] {
    common::DataManager data(common::default_data_dir(), Region::zh_cn);
    auto r = CashCowCfg::load(data);
    EXPECT_TRUE(r.ok()) << r.error().format();
    return r.ok() ? std::move(r).value() : CashCowCfg{};
  }();
  return c;
}

// The argument counts shakes already made, so 1 made offers shake 2. After three, or for a
// negative count, there is none. The first shake is free, yet its cost still holds one group, with
// a count of 0.
TEST(MoneyTree, TheNextShakeAndItsPriceOrNone) {
  struct Case {
    int64_t made;
    int next;  // 0: none left
    int gold;
  } cases[] = {{0, 1, 0}, {1, 2, 20}, {2, 3, 20}, {3, 0, 0}, {4, 0, 0}, {-1, 0, 0}};
  for (const Case& c : cases) {
    const ShakePrice* s = next_shake(cfg(), c.made);
    if (c.next == 0) {
      EXPECT_EQ(s, nullptr) << c.made;
      continue;
    }
    ASSERT_NE(s, nullptr) << c.made;
    EXPECT_EQ(s->num, c.next);
    EXPECT_EQ(s->cost, (std::vector<common::ItemCount>{{10001, c.gold}}));
  }
  EXPECT_FALSE(shake_yield(cfg(), 1).empty()) << "every shake yields";
  EXPECT_TRUE(shake_yield(cfg(), 4).empty());
}

// The times are the tokens divided by the cost, rounded down: 250 tokens buy 25 at 10 or 2 at 100.
// Each exchange is reckoned against the full balance, as if the other were not used.
TEST(MoneyTree, ExchangesWhileTheTokensSuffice) {
  const TreeExchange* small = find_exchange(cfg(), 10001);
  const TreeExchange* big = find_exchange(cfg(), 10002);
  ASSERT_NE(small, nullptr);
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(find_exchange(cfg(), 10003), nullptr);
  struct Case {
    int64_t tokens;
    int64_t small_times, big_times;
  } cases[] = {{0, 0, 0}, {9, 0, 0}, {10, 1, 0}, {99, 9, 0}, {100, 10, 1}, {250, 25, 2}, {-5, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(exchange_times(*small, c.tokens), c.small_times) << c.tokens;
    EXPECT_EQ(exchange_times(*big, c.tokens), c.big_times) << c.tokens;
  }
  // A cost in another item, or of nothing, is never offered.
  EXPECT_EQ(exchange_times(TreeExchange{1, {{10001, 10}}, {{21022, 1}}, 0}, 1000), 0);
  // With no cost group there is no count to divide the tokens by, so the answer is 0.
  EXPECT_EQ(exchange_times(TreeExchange{1, {}, {{21022, 1}}, 0}, 1000), 0);
}

const char* const kTables[] = {"cash_cow_num", "cash_cow_exchange", "cash_cow_yield"};

TEST(MoneyTreeChecks, TheShippedTablesPass) {
  EXPECT_EQ(check_test::run_check(common::default_data_dir(), check_cash_cow), std::vector<std::string>{});
}

// Renumbering shake 3 to 4 gives three errors: the number breaks the sequence, shake 4 lacks a
// yield, and the yield of 3 belongs to no shake.
TEST(MoneyTreeChecks, EachFindsItsFaultAtItsCell) {
  struct Case {
    check_test::TableEdit edit;
    std::vector<std::string> errors;
  };
  const Case cases[] = {
      {{"cash_cow_num", "\n3\t", "\n4\t"},
       {"cash_cow_num.tsv:4:1: error: num: 4 but the row is shake 3",
        "cash_cow_num.tsv:4:1: error: num: shake 4 has no yield in cash_cow_yield",
        "cash_cow_yield.tsv:4:1: error: num: 3 is no shake of cash_cow_num"}},
      {{"cash_cow_num", "{10001,20}\n3", "{10001,20},{10000,5}\n3"}, {"cash_cow_num.tsv:3:3: error: cost: a shake's price is one group"}},
      {{"cash_cow_exchange", "{10034,100}", "{10023,100}"},
       {"cash_cow_exchange.tsv:3:7: error: cost: an exchange spends one group of the token 10034"}},
      {{"cash_cow_exchange", "10002\t", "10001\t"}, {"cash_cow_exchange.tsv:3:1: error: id: 10001 is given twice"}},
      {{"cash_cow_yield", "\n3\t", "\n2\t"},
       {"cash_cow_num.tsv:4:1: error: num: shake 3 has no yield in cash_cow_yield",
        "cash_cow_yield.tsv:4:1: error: num: shake 2 yields twice"}},
  };
  for (const Case& c : cases) {
    // Adds the edit to any failure below, including those raised inside the helper.
    SCOPED_TRACE(c.edit.from + " -> " + c.edit.to);
    std::vector<std::string> errors;
    // A fatal failure in the helper returns from the helper alone; this wrapper ends the test as
    // well, before an unfilled error list is compared.
    ASSERT_NO_FATAL_FAILURE(check_test::run_on_edited_copy(kTables, c.edit, check_cash_cow, errors));
    EXPECT_EQ(errors, c.errors);
  }
}

}  // namespace
}  // namespace court::modules::cash_cow
