// `court check`'s table checks over fixture folders.
#include "common/data_check.h"

#include <gtest/gtest.h>

namespace court::common {
namespace {

// Runs check_tables over one folder through two loaders, one for zh_cn and one for zh_tw, and
// returns the report for the tests to read. The folder tests compare the formatted errors and the
// summary line. The last two tests skip the folder and hand compare_variant two tables parsed from
// strings.
CheckReport run(const std::string& dir) {
  DataManager cn(dir, Region::zh_cn);
  DataManager tw(dir, Region::zh_tw);
  CheckContext ctx{dir, cn, tw};
  CheckReport report;
  check_tables(ctx, report);
  return report;
}

TEST(DataCheck, GoodFolderPasses) {
  CheckReport r = run(std::string(COURT_FIXTURES) + "/tables/data");
  // Each error becomes its own failure, so the log lists the faults themselves.
  for (const auto& e : r.errors()) ADD_FAILURE() << e.format();
  EXPECT_EQ(r.summary(), "checked 6 tables, 1 zh_tw variants: no errors");
}

TEST(DataCheck, ShippedDataPasses) {
  // No summary is compared, so a table added to the shipped data does not break this test.
  CheckReport r = run(default_data_dir());
  for (const auto& e : r.errors()) ADD_FAILURE() << e.format();
}

TEST(DataCheck, ReportsEveryFaultWithItsPosition) {
  const std::string dir = std::string(COURT_FIXTURES) + "/tables/bad_variants";
  CheckReport r = run(dir);
  std::vector<std::string> got;
  for (const auto& e : r.errors()) got.push_back(e.format());
  const std::string task = dir + "/zh_tw/task.tsv";
  const std::string against = " (default " + dir + "/task.tsv)";
  // The vectors are compared in order: the default folder's faults, then those under zh_tw by file
  // name, line and column. One cell can give two errors, as 2:3 does: not pooled, and 3 characters
  // against 2.
  const std::vector<std::string> expected = {
      dir + "/Bad-Name.tsv:1:1: error: not a table file: a table is <name>.tsv with a name of [a-z0-9_]+",
      dir + "/broken.tsv:3:10: error: row has more cells than the header's 2",
      dir + "/zh_tw/orphan.tsv:1:1: error: variant without a default table orphan",
      dir + "/zh_tw/shape.tsv:1:1: error: column list id:str differs from id:int (default " + dir + "/shape.tsv)",
      task + ":1:1: error: string pool has 0 entries, the default's 2" + against,
      task + ":2:3: error: field desc is not pooled, the default's pool position 1" + against,
      task + ":2:3: error: field desc has 3 characters, the default's 2" + against,
      task + ":2:7: error: field reward is not pooled, the default's pool position 2" + against,
      task + ":3:6: error: field reward is not pooled, the default's pool position 2" + against,
      task + ":3:6: error: field reward holds no Chinese text and must equal the default's \"{1,1}\"" + against,
      task + ":3:12: error: integer num is 9, the default's 6" + against,
      task + ":4:3: error: field desc is not pooled, the default's pool position 1" + against,
  };
  EXPECT_EQ(got, expected);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.summary(), "checked 3 tables, 3 zh_tw variants: 12 errors");
}

TEST(DataCheck, VariantKindAndRowCount) {
  // The texts are parsed from memory; the paths only serve as labels in the messages.
  auto def = parse_table("t", "id:key\tv:str\n1\ta\n2\tb\n", "d/t.tsv");
  auto var = parse_table("t", "id:key\tv:str\n", "d/zh_tw/t.tsv");
  ASSERT_TRUE(def.ok() && var.ok());
  std::vector<Error> errors;
  compare_variant(*def, *var, errors);
  // A header without rows makes an empty table even though it declares a key, so both the kind and
  // the row count differ.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].message, "variant is an empty table, the default a keyed table (default d/t.tsv)");
  EXPECT_EQ(errors[1].message, "variant has 0 rows, the default 2 (default d/t.tsv)");
}

TEST(DataCheck, VariantTextsWithoutChineseMustEqualTheDefault) {
  // A window id or a notation is no translation: a changed one is a fault even at
  // the same length; Chinese texts may change character by character.
  auto def = parse_table("t", "id:key\tjump:str\tdesc:str\n1\twin_ShopView_1\t登录\n", "d/t.tsv");
  // Both changed cells keep their length, 14 characters for the window id and 2 for the text, so a
  // length check alone would find nothing. Only jump is reported, at column 3 after the key and a
  // tab.
  auto var = parse_table("t", "id:key\tjump:str\tdesc:str\n1\twin_ShopView_2\t登入\n", "d/zh_tw/t.tsv");
  ASSERT_TRUE(def.ok() && var.ok());
  std::vector<Error> errors;
  compare_variant(*def, *var, errors);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].format(),
            "d/zh_tw/t.tsv:2:3: error: field jump holds no Chinese text and must equal the default's "
            "\"win_ShopView_1\" (default d/t.tsv)");
}

}  // namespace
}  // namespace court::common
