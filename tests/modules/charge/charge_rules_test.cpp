// The store catalogue's code forms, its lookups by team, and its data checks over
// edited copies of the shipped table.
#include "modules/charge/charge_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/data_manager.h"
#include "modules/charge/charge_cfg.h"
#include "modules/charge/charge_check.h"
#include "modules/fashion/data_edit_fixture.h"

namespace court::modules::charge {
namespace {

// Columns count from 1 within the code. The two literal codes fit only as a whole, so
// "charge_team_test2" fails at column 1 rather than at its last character. The built form is
// checked piece by piece and fails where the first piece stops fitting: "i_us_charge" at 3, where
// the region begins, and "i_cn_charges" at 12, since "i_cn_charge" already fills 11 columns.
TEST(StoreTeamCodes, TheFormsOfTheCatalogue) {
  struct Case {
    const char* code;
    int error_column;  // 0: fits
  } cases[] = {
      {"charge_team_test", 0}, {"14_dev_ios", 0},     {"i_cn_charge", 0},        {"a_xm_charge", 0},
      {"a_cn_lenovo_charge", 0}, {"a_tw_mol_charge", 0}, {"i_cn_2_charge", 0},    {"i_cn_lark_charge", 0},
      {"", 1},                 {"x_cn_charge", 1},    {"i-cn_charge", 1},        {"i_us_charge", 3},
      {"i_cncharge", 3},       {"i_cn_", 5},          {"i_cn_charges", 12},      {"i_cn__charge", 5},
      {"i_cn_Lark_charge", 6}, {"i_cn_la rk_charge", 8}, {"charge_team_test2", 1}, {"i_cn_charge ", 12},
  };
  for (const Case& c : cases) {
    Status st = check_store_team(c.code);
    // Column 0 can stand for "fits" because a real fault is never before column 1.
    if (c.error_column == 0) {
      // The message after << is built only when the expectation fails, so error() is read only on
      // a status that holds one.
      EXPECT_TRUE(st.ok()) << c.code << ": " << st.error().message;
    } else {
      // A fatal assertion, since the next line reads the error and an accepted code has none.
      ASSERT_FALSE(st.ok()) << c.code;
      EXPECT_EQ(st.error().pos.column, c.error_column) << c.code;
    }
  }
}

// The function pointer lets three readers share one loop. A price has either no decimals or
// exactly two, so "0.99" reads while "0.9" and "1.999" do not, and a leading zero is accepted only
// when it is the whole integer part.
TEST(StoreCells, PricesCurrenciesAndTierKeys) {
  struct Case {
    Result<std::string> (*read)(std::string_view);
    const char* text;
    bool fits;
  } cases[] = {
      {read_price, "6", true},      {read_price, "648", true},   {read_price, "0.99", true},  {read_price, "14.99", true},
      {read_price, "0", true},      {read_price, "12000", true}, {read_price, "0.9", false},  {read_price, "1.999", false},
      {read_price, "06", false},    {read_price, "-6", false},   {read_price, "6.", false},   {read_price, ".99", false},
      {read_price, "", false},      {read_price, "6 ", false},   {read_currency, "RMB", true}, {read_currency, "NT", true},
      {read_currency, "JPY", true}, {read_currency, "USD", true}, {read_currency, "rmb", false}, {read_currency, "EUR", false},
      {read_tier_key, "g6", true},  {read_tier_key, "c388", true}, {read_tier_key, "g5000", true}, {read_tier_key, "g", false},
      {read_tier_key, "x6", false}, {read_tier_key, "g06", false}, {read_tier_key, "g6.5", false}, {read_tier_key, "G6", false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.read(c.text).ok(), c.fits) << c.text;
  // A price is kept as written: "0.99" never becomes a whole number.
  EXPECT_EQ(*read_price("0.99"), "0.99");
  // 1499 units at two decimals is 14.99 exactly, so the comparison involves no binary fraction.
  EXPECT_EQ(price_value("14.99"), Decimal::from_units(1499, 2));
}

// Sets only the fields the lookups use and leaves the others at their defaults. The strings are
// taken by value and moved into the row.
ChargeProduct row(std::string team, std::string id, int idx, std::string price = "6") {
  ChargeProduct p;
  p.charge_team = std::move(team);
  p.id = std::move(id);
  p.idx = idx;
  p.price = std::move(price);
  return p;
}

TEST(ChargeCatalogue, ProductsOfOneTeamInIdxOrderAndLookupsWithinTheTeam) {
  // The rows stand out of order on purpose, and the id "same" belongs to both teams, with idx 1 in
  // one and 2 in the other, so a lookup that ignored the team would return the wrong idx.
  ChargeCfg cfg({row("a_tw_charge", "tw.6", 5, "0.99"), row("charge_team_test", "b", 1600), row("charge_team_test", "a", 1500),
                 row("charge_team_test", "c", 1500), row("a_tw_charge", "same", 1), row("charge_team_test", "same", 2)});
  std::vector<std::string> ids;
  for (const ChargeProduct* p : cfg.products("charge_team_test")) ids.push_back(p->id);
  // By idx the team's rows run 2, 1500, 1500, 1600. "a" and "c" tie at 1500 and keep table order,
  // which an unstable sort would not promise.
  EXPECT_EQ(ids, (std::vector<std::string>{"same", "a", "c", "b"})) << "ascending idx, equal keys in table order";
  EXPECT_TRUE(cfg.products("i_jp_charge").empty());
  ASSERT_NE(cfg.product("a_tw_charge", "same"), nullptr);
  EXPECT_EQ(cfg.product("a_tw_charge", "same")->idx, 1);
  EXPECT_EQ(cfg.product("charge_team_test", "same")->idx, 2);
  EXPECT_EQ(cfg.product("charge_team_test", "tw.6"), nullptr) << "another team's id is not the build's product";
}

const char* const kTables[] = {"charge_product"};

TEST(ChargeChecks, TheShippedTablePasses) {
  // Comparing with an empty list, rather than testing for emptiness, prints the errors themselves
  // when the table fails.
  EXPECT_EQ(check_test::run_check(common::default_data_dir(), check_charge), std::vector<std::string>{});
}

TEST(ChargeChecks, EachFindsItsFaultAtItsCell) {
  struct Case {
    std::string from, to;
    std::vector<std::string> errors;
  };
  // The tabs in the search text tie an edit to whole cells, so "6" cannot match inside a longer
  // number. Each edit breaks one rule only: the 6.50 case also raises item_num from 60 to 65,
  // which keeps the ten-times rule true and leaves the key g6 as the sole fault.
  const Case cases[] = {
      {"velm.dev.1002\t", "velm.dev.1001\t", {"charge_product.tsv:3:22: error: id: 'velm.dev.1001' is sold twice by team charge_team_test"}},
      {"g30\t1\t", "g30\t2\t", {"charge_product.tsv:3:40: error: quadruple_charge: 2 but the flag is 0 or 1"}},
      {"\tg98\t", "\tc98\t", {"charge_product.tsv:4:36: error: first_charge: c98 but a gold pack's key begins with g"}},
      {"\tc18\t", "\tg18\t", {"charge_product.tsv:10:40: error: first_charge: g18 but only a gold pack's key begins with g"}},
      {"\tg198\t", "\tg199\t", {"charge_product.tsv:5:36: error: first_charge: g199 but an RMB row's key carries its price 198"}},
      {"\t328\t10001\t3280\t", "\t328\t10001\t3281\t",
       {"charge_product.tsv:6:60: error: item_num: 3281 but an RMB price of 328 buys ten times it in gold"}},
      {"\t6\t10001\t60\t", "\t6.50\t10001\t65\t",
       {"charge_product.tsv:2:36: error: first_charge: g6 but an RMB row's key carries its price 6.50"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from + " -> " + c.to);
    std::vector<std::string> errors;
    // A fatal failure inside the helper returns only from the helper. This wrapper ends the test
    // as well, so errors is not compared after a failed edit.
    ASSERT_NO_FATAL_FAILURE(check_test::run_on_edited_copy(kTables, {"charge_product", c.from, c.to}, check_charge, errors));
    // The whole list is compared, so an extra error fails the case just as a missing one does.
    EXPECT_EQ(errors, c.errors);
  }
}

}  // namespace
}  // namespace court::modules::charge
