// The table loader over a data folder: regions, variants, names, caching, shipped rows.
#include "common/data_manager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace court::common {
namespace {

// Loads tables by name through DataManager and checks which file answers. The region picks between
// the default folder and its zh_tw subfolder, the listing decides which names exist, and a loaded
// table is kept for the next request. Most tests read the fixture folder named here, one writes
// its own temporary folder, and the last reads the shipped data.
const std::string kData = std::string(COURT_FIXTURES) + "/tables/data";

TEST(DataManager, ChoosesTheVariantOnlyInZhTw) {
  DataManager cn(kData, Region::zh_cn);
  DataManager tw(kData, Region::zh_tw);
  auto cn_task = cn.get("region_task");
  auto tw_task = tw.get("region_task");
  ASSERT_TRUE(cn_task.ok() && tw_task.ok());
  EXPECT_EQ((*cn_task)->path(), kData + "/region_task.tsv");
  EXPECT_EQ((*tw_task)->path(), kData + "/zh_tw/region_task.tsv");
  // The traditional text shows that the content, and not just the path, comes from the variant.
  EXPECT_EQ(*(*tw_task)->row(2)->get_str("desc"), "儲值(%s/6)");
  // A table without a variant comes from the default folder in both regions.
  auto tw_list = tw.get("list_table");
  ASSERT_TRUE(tw_list.ok());
  EXPECT_EQ((*tw_list)->path(), kData + "/list_table.tsv");
}

// The variants are learned from the folder's listing once: a file that appears
// later changes nothing for this loader.
TEST(DataManager, LearnsTheListingOnce) {
  namespace fs = std::filesystem;
  // The process id keeps test processes running at the same time out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("court_listing_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // next step.
  auto write = [](const fs::path& p, const char* text) { std::ofstream(p) << text; };
  write(dir / "a.tsv", "id:int\n1\n");
  write(dir / "b.tsv", "id:int\n2\n");
  DataManager tw(dir.string(), Region::zh_tw);
  // This load comes before zh_tw and c.tsv exist, so the listing is learned without them.
  ASSERT_TRUE(tw.get("a").ok());
  fs::create_directories(dir / "zh_tw");
  write(dir / "zh_tw" / "b.tsv", "id:int\n3\n");
  write(dir / "c.tsv", "id:int\n4\n");
  auto b = tw.get("b");
  ASSERT_TRUE(b.ok());
  // b was not loaded before its variant appeared, so it is the listing and not a kept table that
  // leads to the default file.
  EXPECT_EQ((*b)->path(), (dir / "b.tsv").string());
  EXPECT_FALSE(tw.get("c").ok());
  // A new loader sees the new listing.
  DataManager later(dir.string(), Region::zh_tw);
  EXPECT_EQ((*later.get("b"))->path(), (dir / "zh_tw" / "b.tsv").string());
  fs::remove_all(dir);
}

TEST(DataManager, LoadsOnceAndSharesTheCopy) {
  DataManager data(kData, Region::zh_cn);
  auto a = data.get("keyed_out_of_order");
  auto b = data.get("keyed_out_of_order");
  ASSERT_TRUE(a.ok() && b.ok());
  // The results hold pointers, so this compares identity and not equal contents.
  EXPECT_EQ(*a, *b);
}

TEST(DataManager, RefusesBadAndUnknownNames) {
  DataManager data(kData, Region::zh_tw);
  for (const char* name : {"../data/list_table", "List_table", "zh_tw/region_task", "", "list_table.tsv",
                           "no_such_table", "zh_tw"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(data.get(name).ok());
  }
  // A missing folder shows up when a table is asked for, not when the loader is made.
  EXPECT_FALSE(DataManager("/nonexistent/dir", Region::zh_cn).get("x").ok());
}

TEST(DataManager, FixtureTablesLoadAsWritten) {
  DataManager data(kData, Region::zh_cn);
  auto texts = data.get("texts");
  ASSERT_TRUE(texts.ok());
  EXPECT_EQ((*texts)->row(1)->str_at(1), "说\"你好\"");
  EXPECT_EQ((*texts)->row(2)->str_at(1), "第一行\n第二行");
  auto empty = data.get("empty_rows");
  ASSERT_TRUE(empty.ok());
  EXPECT_EQ((*empty)->kind(), TableKind::empty);
  // A table without rows still answers lookups, with null and an empty list.
  EXPECT_EQ((*empty)->find(0), nullptr);
  EXPECT_TRUE((*empty)->rows().empty());
  auto zero = data.get("zero_bytes");
  ASSERT_TRUE(zero.ok());
  EXPECT_TRUE((*zero)->fields().empty());
  auto list = data.get("list_table");
  ASSERT_TRUE(list.ok());
  EXPECT_EQ(*(*list)->row(4)->get_int("lev"), 1542902400);
  EXPECT_EQ(*(*list)->row(3)->get_str("name"), "\"\"");
}

// The shipped count ranges: each row writes `id` twice and keeps the later value.
TEST(ShippedData, CommentProbabilityRanges) {
  DataManager data(default_data_dir(), Region::zh_tw);
  auto t = data.get("comment_probability");
  ASSERT_TRUE(t.ok()) << t.error().format();
  EXPECT_EQ((*t)->kind(), TableKind::list);
  ASSERT_EQ((*t)->fields().size(), 1u);
  const int32_t expected[] = {1, 2, 3, 5, 10, 20, 99999};
  ASSERT_EQ((*t)->size(), 7u);
  // Rows count from 1, so i = 0 reads row(1) and i = 6 reads row(7), which holds 99999.
  for (size_t i = 0; i < 7; ++i) EXPECT_EQ(*(*t)->row(i + 1)->get_int("id"), expected[i]) << i;
}

}  // namespace
}  // namespace court::common
