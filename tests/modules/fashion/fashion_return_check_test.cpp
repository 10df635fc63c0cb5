// Fashion return's data checks: the shipped tables pass, and each fault put into a copy
// of them is found at its cell.
#include "modules/fashion/fashion_return_check.h"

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

const char* const kTables[] = {"fashion_return_fashion_return_suit", "fashion_return_fashion_return_base", "fashion_base"};

std::vector<std::string> run(const std::string& dir) {
  common::DataManager zh_cn(dir, Region::zh_cn), zh_tw(dir, Region::zh_tw);
  common::CheckContext ctx{dir, zh_cn, zh_tw};
  common::CheckReport report;
  check_fashion_return(ctx, report);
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

TEST(FashionReturnChecks, TheShippedTablesPass) { EXPECT_EQ(run(common::default_data_dir()), std::vector<std::string>{}); }

TEST(FashionReturnChecks, EachFindsItsFaultAtItsCell) {
  struct Case {
    std::string table, from, to;      // one edit of a copy of the shipped tables
    std::vector<std::string> errors;  // after "<dir>/"
  };
  const std::string suits = "fashion_return_fashion_return_suit", pieces = "fashion_return_fashion_return_base";
  const std::string in_suits = suits + ".tsv:", in_pieces = pieces + ".tsv:";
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
    SCOPED_TRACE(c.from + " -> " + c.to);
    platform::testing::TempDir dir("return_check_");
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
    std::vector<std::string> want;
    for (const auto& e : c.errors) want.push_back(dir.path().string() + "/" + e);
    EXPECT_EQ(run(dir.path().string()), want);
  }
}

}  // namespace
}  // namespace court::modules::fashion
