// The shipped zh_tw variants of the task tables: written by tools/gen_zh_tw from
// their defaults, read in place of them in the zh_tw region, equal in all but their
// converted characters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/data_manager.h"
#include "data/shipped_data.h"

namespace court {
namespace {

using data_testing::kSource;

// Checks the shipped variants from both ends. One test reruns the generator into a temporary
// folder and compares its files byte for byte with those in the source tree. The other opens the
// same data folder once per region and compares chosen cells, so it also covers how a table name
// resolves to its variant or to the default. This list feeds the first test alone; the second
// names its tables in its own cases.
const std::vector<std::string> kVariants = {
    "act_sub_summer_adventure_task", "comeback_comeback_task", "festival_act_phoenix_token_task",
    "festival_act_setword_task", "festival_act_tree_task",
};

TEST(RegionalVariants, TheGeneratorWritesTheShippedVariants) {
  std::vector<std::string> tables;
  // The prefix lands inside the relative path, so both sides of the comparison are
  // src/data/zh_tw/NAME.tsv.
  for (const std::string& name : kVariants) tables.push_back("zh_tw/" + name);
  data_testing::expect_generator_writes("gen_zh_tw", true, data_testing::Written::as_in_tree, tables);
}

TEST(RegionalVariants, EachRegionReadsItsOwnTextsAndTheSameData) {
  // Both managers read one folder and differ in region alone, so a differing text can come only
  // from the region.
  common::DataManager cn((kSource / "src" / "data").string(), Region::zh_cn);
  common::DataManager tw((kSource / "src" / "data").string(), Region::zh_tw);
  struct Case {
    const char* table;
    const char* key_field;
    int32_t key;
    const char* field;
    const char* zh_cn;
    const char* zh_tw;
  };
  const Case cases[] = {
      {"act_sub_summer_adventure_task", "id", 1001, "desc", "每日登录游戏(%s/1)", "每日登入遊戲(%s/1)"},
      {"act_sub_summer_adventure_task", "id", 1003, "jump", "win_ActivateOperateView_LuckyCat",
       "win_ActivateOperateView_LuckyCat"},
      {"comeback_comeback_task", "id", 60001, "desc", "完成充值(%s/200)元宝", "完成儲值(%s/200)元寶"},
      {"comeback_comeback_task", "id", 60001, "reward", "{60059,3},{51009,1},{51017,1}",
       "{60059,3},{51009,1},{51017,1}"},
      // A table without a variant is its default in both regions.
      {"act_sub_target_task", "id", 1001, "desc", "每日登录", "每日登录"},
  };
  for (const Case& c : cases) {
    std::string got[2];
    // A table without task_type leaves both at -1 and they compare equal. A row that is not found
    // does too, but then its text stays empty and fails against the expected one.
    int32_t target[2] = {-1, -1};
    common::DataManager* regions[2] = {&cn, &tw};
    for (int r = 0; r < 2; ++r) {
      auto t = regions[r]->get(c.table);
      ASSERT_TRUE(t.ok()) << t.error().format();
      for (const common::ConfigRow& row : (*t)->rows()) {
        auto key = row.get_int(c.key_field);
        // Rows whose key does not read as an integer are passed over; the first match ends the
        // search.
        if (!key.ok() || *key != c.key) continue;
        auto text = row.get_str(c.field);
        got[r] = text.ok() ? std::string(*text) : "<no " + std::string(c.field) + ">";
        if (auto n = row.get_int("task_type"); n.ok()) target[r] = *n;
        break;
      }
    }
    EXPECT_EQ(got[0], c.zh_cn) << c.table << " " << c.key;
    EXPECT_EQ(got[1], c.zh_tw) << c.table << " " << c.key;
    EXPECT_EQ(target[0], target[1]) << c.table << " " << c.key;
  }
}

}  // namespace
}  // namespace court
