// The shipped tables of the store and the money tree: the rows given exactly.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/data_manager.h"
#include "modules/cash_cow/cash_cow_cfg.h"
#include "modules/charge/charge_cfg.h"

namespace court {
namespace {

// Pins the shipped gold ladder, gift pack and money tree to literal values, so a changed price or
// reward has to be changed here as well. Each test loads its typed config through this one
// manager, which is built on the first call and kept for the rest of the program, and then
// compares rows by position, so row order is part of what is checked. One check goes past the
// loader and looks at a file's size on disk.
common::DataManager& data() {
  static common::DataManager d{common::default_data_dir(), Region::zh_cn};
  return d;
}

TEST(StoreTables, TheTestTeamsGoldLadderAndTheGiftPackAsGiven) {
  auto cfg = modules::charge::ChargeCfg::load(data());
  ASSERT_TRUE(cfg.ok()) << cfg.error().format();
  struct Row {
    const char *team, *id, *tier;
    // quadruple is 1 on the three cheapest team rows and 0 on the others, while idx climbs by 100
    // a row from 1500 to 2200. Only the gift pack has a nonzero func.
    int quadruple, idx, func;
    const char* price;
    // Ten times the price in each row: 6 gives 60, 1998 gives 19980, and the gift pack's 18 gives
    // 180.
    int num;
    const char *name, *icon;
  } want[] = {
      {"charge_team_test", "velm.dev.1001", "g6", 1, 1500, 0, "6", 60, "60元宝", "1"},
      {"charge_team_test", "velm.dev.1002", "g30", 1, 1600, 0, "30", 300, "300元宝", "2"},
      {"charge_team_test", "velm.dev.1003", "g98", 1, 1700, 0, "98", 980, "980元宝", "3"},
      {"charge_team_test", "velm.dev.1004", "g198", 0, 1800, 0, "198", 1980, "1980元宝", "4"},
      {"charge_team_test", "velm.dev.1005", "g328", 0, 1900, 0, "328", 3280, "3280元宝", "5"},
      {"charge_team_test", "velm.dev.1006", "g648", 0, 2000, 0, "648", 6480, "6480元宝", "6"},
      {"charge_team_test", "velm.dev.1007", "g1098", 0, 2100, 0, "1098", 10980, "10980元宝", "6"},
      {"charge_team_test", "velm.dev.1008", "g1998", 0, 2200, 0, "1998", 19980, "19980元宝", "6"},
      {"i_cn_lark_charge", "pemra.drulk.cn.18", "c18", 0, 800, 8, "18", 180, "18元礼包", "2"},
  };
  // Has to stop the test on a mismatch, since the loop below indexes the loaded rows by the
  // expected count.
  ASSERT_EQ(cfg->rows().size(), std::size(want)) << "no other team's rows: nothing names them";
  for (size_t i = 0; i < std::size(want); ++i) {
    const auto& got = cfg->rows()[i];
    const Row& w = want[i];
    SCOPED_TRACE(w.id);
    EXPECT_EQ(got.charge_team, w.team);
    EXPECT_EQ(got.cur, "RMB");
    EXPECT_EQ(got.id, w.id);
    EXPECT_EQ(got.first_charge, w.tier);
    EXPECT_EQ(got.quadruple_charge, w.quadruple);
    EXPECT_EQ(got.idx, w.idx);
    EXPECT_EQ(got.funcId, w.func);
    EXPECT_EQ(got.price, w.price);
    // The gift pack pays out the same item as the ladder, though its name speaks of a pack.
    EXPECT_EQ(got.item_id, 10001);
    EXPECT_EQ(got.item_num, w.num);
    EXPECT_EQ(got.name, w.name);
    EXPECT_EQ(got.icon, w.icon);
    EXPECT_EQ(got.desc, "");
    EXPECT_EQ(got.platform_id, 0);
  }
  EXPECT_EQ(cfg->multi_charge_rows(), 0u);
  // Zero loaded rows would not tell an empty file from one holding just a header, so the size is
  // checked on disk.
  EXPECT_EQ(std::filesystem::file_size(std::filesystem::path(common::default_data_dir()) / "charge_multi_charge.tsv"), 0u)
      << "a table with no columns given is a zero-byte file";
}

TEST(MoneyTreeTables, ShakePricesAndExchangesAsGiven) {
  auto cfg = modules::cash_cow::CashCowCfg::load(data());
  ASSERT_TRUE(cfg.ok()) << cfg.error().format();
  using modules::cash_cow::ShakePrice;
  ASSERT_EQ(cfg->shakes.size(), 3u);
  // The free first shake still has a cost entry, {10001, 0}, and not an empty list; code that
  // reads the cost must accept a zero amount.
  const int gold[] = {0, 20, 20};
  for (int i = 0; i < 3; ++i) {
    // num counts from 1 while the index counts from 0.
    EXPECT_EQ(cfg->shakes[i].num, i + 1);
    EXPECT_EQ(cfg->shakes[i].cost, (std::vector<common::ItemCount>{{10001, gold[i]}}));
  }
  ASSERT_EQ(cfg->exchanges.size(), 2u);
  EXPECT_EQ(cfg->exchanges[0].id, 10001);
  EXPECT_EQ(cfg->exchanges[0].cost, (std::vector<common::ItemCount>{{10034, 10}}));
  EXPECT_EQ(cfg->exchanges[0].reward, (std::vector<common::ItemCount>{{21022, 1}}));
  EXPECT_EQ(cfg->exchanges[1].id, 10002);
  // Ten times the first exchange's price, in the same item, for one 21023 in place of one 21022.
  EXPECT_EQ(cfg->exchanges[1].cost, (std::vector<common::ItemCount>{{10034, 100}}));
  EXPECT_EQ(cfg->exchanges[1].reward, (std::vector<common::ItemCount>{{21023, 1}}));
}

}  // namespace
}  // namespace court
