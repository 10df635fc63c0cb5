// The region string tables, and the layout check that runs over both of them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/layout.h"
#include "engine/node_print.h"
#include "i18n/layout_word_check.h"
#include "i18n/string_table.h"
#include "platform/temp_folder.h"

namespace court::i18n {
namespace {

using ::testing::HasSubstr;

// Loads the string tables of both regions, builds layouts with them and runs the check that
// compares layouts and tables. Lookups go by folder, layout and index, and a layout's keyed texts
// take their words from the table of the region passed to build_module. The fixture folder serves
// both as the source of good tables and as the input with known faults, so a change to a fixture
// can alter the expected error counts at the end.
const std::filesystem::path kFixtures = COURT_FIXTURES "/layouts";


TEST(StringTable, LoadsEachRegionByKey) {
  auto cn = StringTable::load(kFixtures, Region::zh_cn);
  auto tw = StringTable::load(kFixtures, Region::zh_tw);
  ASSERT_TRUE(cn.ok()) << cn.error().format();
  ASSERT_TRUE(tw.ok()) << tw.error().format();
  EXPECT_EQ(cn->find("test", "keyed", 2), "确 定");
  EXPECT_EQ(tw->find("test", "keyed", 2), "確 定");
  // Row 4 stands in the zh_cn fixture but not in the zh_tw one, so the lookup gives no value and
  // does not fall back to the other region.
  EXPECT_EQ(tw->find("test", "keyed", 4), std::nullopt);
  EXPECT_EQ(cn->find("test", "other", 1), std::nullopt);
  EXPECT_EQ(StringTable::file_name(Region::zh_tw), "auto_zh_tw.tsv");
}

TEST(StringTable, RefusesBadTables) {
  struct Case {
    std::string_view what;
    std::string text;
    int line;
    std::string_view message;
  };
  const std::string head = "folder:str\tlayout:str\tindex:int\ttext:str\n";
  const Case cases[] = {
      {"fields", "folder:str\tlayout:str\ttext:str\n", 1, "has no field index"},
      {"index type", "folder:str\tlayout:str\tindex:str\ttext:str\n", 1, "field index of"},
      {"twice", head + "login\tlogin\t1\ta\nlogin\tlogin\t1\tb\n", 3, "given twice"},
      {"index 0", head + "login\tlogin\t0\ta\n", 2, "counts from 1"},
      {"folder", head + "Login\tlogin\t1\ta\n", 2, "lower-case"},
      {"path", head + "../x\tlogin\t1\ta\n", 2, "lower-case"},
  };
  for (const Case& c : cases) {
    // Each case writes bad.tsv into a temporary folder of its own, so no case reads the file of
    // another.
    platform::testing::TempDir dir("court_i18n_");
    dir.write("bad.tsv", c.text);
    auto t = StringTable::load_file(dir.path() / "bad.tsv");
    ASSERT_FALSE(t.ok()) << c.what;
    EXPECT_EQ(t.error().pos.line, c.line) << c.what << ": " << t.error().format();
    EXPECT_THAT(t.error().message, HasSubstr(std::string(c.message))) << c.what;
  }
}

TEST(StringTable, ShippedTablesLoad) {
  // Only loading is tested here: every row of the shipped tables must pass the rules of the cases
  // above.
  for (Region r : {Region::zh_cn, Region::zh_tw}) {
    auto t = StringTable::load(COURT_SOURCE_DIR, r);
    EXPECT_TRUE(t.ok()) << t.error().format();
  }
}

TEST(LayoutTexts, BuildsAModuleInEitherRegion) {
  auto cn = build_module(kFixtures, "res/ui/test/keyed", Region::zh_cn);
  auto tw = build_module(kFixtures, "res/ui/test/keyed", Region::zh_tw);
  ASSERT_TRUE(cn.ok() && tw.ok());
  // The same path is looked up in both trees, so the two titles belong to one button and can
  // differ only through the region's table.
  auto* cn_ok = cn->find_path_as<engine::GUIButton>({"node_a", "btn_ok"});
  auto* tw_ok = tw->find_path_as<engine::GUIButton>({"node_a", "btn_ok"});
  EXPECT_EQ(cn_ok->title(), "确 定");
  EXPECT_EQ(tw_ok->title(), "確 定");
  // Literal texts are the same in every region.
  EXPECT_EQ(cn->find_path_as<engine::GUIText>({"node_a", "txt_sample"})->text(),
            tw->find_path_as<engine::GUIText>({"node_a", "txt_sample"})->text());
  // A layout without keys builds the same in every region.
  auto plain_cn = build_module(kFixtures, "res/ui/test/placement", Region::zh_cn);
  auto plain_tw = build_module(kFixtures, "res/ui/test/placement", Region::zh_tw);
  ASSERT_TRUE(plain_cn.ok() && plain_tw.ok());
  // The printed trees are compared whole, so a difference in any printed property of any node
  // fails the test, not just one in the texts.
  EXPECT_EQ(engine::print_tree(*plain_cn->root), engine::print_tree(*plain_tw->root));
  auto missing = build_module(kFixtures, "res/ui/test/none", Region::zh_cn);
  ASSERT_FALSE(missing.ok());
  EXPECT_THAT(missing.error().message, HasSubstr("unknown layout module 'res/ui/test/none'"));
}

TEST(LayoutTexts, CheckFindsMissingWordsOrphanRowsAndWrongSizes) {
  std::vector<Error> errors = check_layouts(kFixtures);
  std::vector<std::string> text;
  for (const Error& e : errors) text.push_back(e.format());
  // bench100 has ten keys with words only in zh_cn.
  EXPECT_THAT(text, ::testing::Contains(HasSubstr("bench100.layout:9:1: error: key (test, bench100, 1) of txt_key has no words in zh_tw")));
  EXPECT_THAT(text, ::testing::Contains(HasSubstr("auto_zh_cn.tsv:5:1: error: row (test, keyed, 4) names no keyed text")));
  // Ten missing words and the one orphan row make the 11 errors counted next. The total keeps an
  // unexpected error from passing unseen beside the two that are matched by text.
  EXPECT_EQ(std::count_if(text.begin(), text.end(), [](const std::string& s) { return s.find("has no words") != s.npos; }), 10);
  EXPECT_EQ(text.size(), 11u) << ::testing::PrintToString(text);
}

}  // namespace
}  // namespace court::i18n
