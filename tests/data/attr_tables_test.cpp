// The shipped attribute tables are complete, in their column order.
#include <gtest/gtest.h>

#include "common/data_manager.h"

namespace court {
namespace {

// The table is keyed, so rows are looked up by attribute number 1 to 14 and not by position;
// ratios[] is offset by one.
TEST(AttrTables, FightRatio) {
  common::DataManager data{common::default_data_dir(), Region::zh_cn};
  auto t = data.get("attr_fight_ratio");
  ASSERT_TRUE(t.ok()) << t.error().format();
  ASSERT_EQ((*t)->kind(), common::TableKind::keyed);
  const char* ratios[] = {"0.2", "0.86", "0.86", "3.72", "1.72", "1.72", "1.72",
                          "1.72", "8.0", "8.0", "2.0", "2.0", "1.0", "500.0"};
  ASSERT_EQ((*t)->size(), 14u);
  for (int attr = 1; attr <= 14; ++attr) {
    SCOPED_TRACE(attr);
    const common::ConfigRow* row = (*t)->find(attr);
    ASSERT_NE(row, nullptr);
    // Ratios are compared as text, so \"8\" in place of \"8.0\" fails and float rounding plays no
    // part.
    EXPECT_EQ(*row->get_str("ratio"), ratios[attr - 1]);
  }
}

TEST(AttrTables, SlotsMaxIsCompleteAndLinear) {
  common::DataManager data{common::default_data_dir(), Region::zh_cn};
  auto t = data.get("attr_slots_attr_slots_max");
  ASSERT_TRUE(t.ok()) << t.error().format();
  const std::vector<std::string> columns = {"quality", "hp_max", "atk", "def", "critrate",
                                            "tenacity", "hitrate", "evasion"};
  std::vector<std::string> got;
  for (const auto& f : (*t)->fields()) got.push_back(f.name);
  // Comparing the vectors checks the column order as well as the names.
  EXPECT_EQ(got, columns);
  const int32_t base[] = {5040, 2000, 1840, 960, 960, 960, 960};
  // Quality 4 is also written out by hand, as a check on the formula: (4 + 1) * 5040 = 25200.
  const int32_t q4[] = {25200, 10000, 9200, 4800, 4800, 4800, 4800};
  ASSERT_EQ((*t)->size(), 5u);
  for (int q = 0; q <= 4; ++q) {
    const common::ConfigRow* row = (*t)->find(q);
    ASSERT_NE(row, nullptr);
    // Column 0 is the quality key itself, so values start at 1 and base[] is read at c - 1.
    for (size_t c = 1; c < columns.size(); ++c) {
      EXPECT_EQ(*row->get_int(columns[c]), (q + 1) * base[c - 1]) << columns[c] << " q" << q;
      if (q == 4) {
        EXPECT_EQ(*row->get_int(columns[c]), q4[c - 1]);
      }
    }
  }
}

}  // namespace
}  // namespace court
