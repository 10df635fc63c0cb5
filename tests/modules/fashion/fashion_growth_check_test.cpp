// The growth data checks: the shipped tables pass, and each check finds a fault put
// into a copy of them at its cell.
#include "modules/fashion/fashion_growth_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/data_manager.h"
#include "platform/temp_folder.h"

namespace court::modules::fashion {
namespace {

namespace fs = std::filesystem;

const char* const kTables[] = {"fashion_base", "fashion_base_attr", "fashion_grow_attr_rule", "fashion_reinforce_cost",
                               "fashion_step_cost"};

std::vector<std::string> run(const std::string& dir) {
  common::DataManager zh_cn(dir, Region::zh_cn), zh_tw(dir, Region::zh_tw);
  common::CheckContext ctx{dir, zh_cn, zh_tw};
  common::CheckReport report;
  check_growth(ctx, report);
  std::vector<std::string> out;
  for (const Error& e : report.errors()) out.push_back(e.format());
  return out;
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(FashionGrowthChecks, TheShippedTablesPass) { EXPECT_EQ(run(common::default_data_dir()), std::vector<std::string>{}); }

TEST(FashionGrowthChecks, EachFindsItsFaultAtItsCell) {
  struct Case {
    std::string table, from, to;  // one edit of a copy of the shipped tables
    std::string error;            // after "<dir>/"
  };
  const Case cases[] = {
      {"fashion_grow_attr_rule", "3\t2\t\t\t{0,1,60}", "3\t2\t\t\t{10,1,60}",
       "fashion_grow_attr_rule.tsv:16:7: error: def: the triples of rule 3 differ in form from those of growth rule 3 "
       "at quality 2"},
      {"fashion_base", "fashion_10005\t5\t", "fashion_10005\t5003\t",
       "fashion_base.tsv:6:37: error: item 10005 reaches quality 0, where rule 5003 has no row in fashion_base_attr"},
      {"fashion_base_attr", "5003\t1\t", "3407\t5\t",
       "fashion_base_attr.tsv:35:6: error: rule 3407 at quality 5 has a row already"},
      {"fashion_reinforce_cost", "13\t2390", "13\t1830",
       "fashion_reinforce_cost.tsv:14:4: error: cost_exp must rise from level to level"},
      {"fashion_step_cost", "5\t{11052,15},{11053,5},{11054,3}\n", "",
       "fashion_step_cost.tsv:1:1: error: the step-up stones must cover qualities 1 to 5, once each"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    platform::testing::TempDir dir("fashion_growth_check_");
    for (const char* t : kTables) {
      fs::copy_file(fs::path(common::default_data_dir()) / (std::string(t) + ".tsv"), dir.path() / (std::string(t) + ".tsv"));
    }
    fs::path file = dir.path() / (c.table + ".tsv");
    std::string text = read_file(file);
    size_t at = text.find(c.from);
    ASSERT_NE(at, std::string::npos) << c.from;
    ASSERT_EQ(text.find(c.from, at + 1), std::string::npos) << c.from << " twice";
    text.replace(at, c.from.size(), c.to);
    std::ofstream(file, std::ios::binary) << text;
    EXPECT_EQ(run(dir.path().string()), std::vector<std::string>{dir.path().string() + "/" + c.error});
  }
}

}  // namespace
}  // namespace court::modules::fashion
