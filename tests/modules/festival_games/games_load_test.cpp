// The four activities' tables load together, and a table failing one of their checks
// does not load: the rules never see a board of five prizes or a sheet with a gap.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/data_manager.h"
#include "modules/festival_games/games_cfg.h"

namespace court::modules::festival_games {
namespace {

namespace fs = std::filesystem;

// The temporary folder holds these tables and nothing else. A table newly read by the loader has
// to be listed here as well, or it will not be there for any case, the shipped one included.
const std::vector<std::string> kTables = {
    "festival_act_active_reward", "festival_act_cake_making",    "festival_act_cake_prog",
    "festival_act_cake_rank",     "festival_act_card",           "festival_act_card_pool",
    "festival_act_card_reset",    "festival_act_climb_base",     "festival_act_climb_property",
    "festival_act_climb_rank",    "festival_act_climb_reward",
};

// A data folder holding the shipped tables of the four activities, one of them with a
// line replaced.
struct Folder {
  // The process id keeps test processes running side by side out of each other's folders. Within
  // one process every instance has the same path, so only one may be alive at a time.
  fs::path dir = fs::temp_directory_path() / ("court_games_load_" + std::to_string(::getpid()));
  // `line` counts from 1 with the header included. `text` may itself hold a newline, which is how
  // one replaced line becomes two mountain rows.
  Folder(const std::string& table, int line, const std::string& text) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const std::string& t : kTables) {
      std::ifstream in(fs::path(common::default_data_dir()) / (t + ".tsv"), std::ios::binary);
      std::stringstream all;
      all << in.rdbuf();
      std::string out, row;
      // `getline` strips the newline, so it is put back after each row, replaced or not.
      for (int n = 1; std::getline(all, row); ++n) out += (t == table && n == line ? text : row) + "\n";
      // The stream is a temporary, so the file is flushed and closed at the end of this statement,
      // before anything reads it.
      std::ofstream(dir / (t + ".tsv"), std::ios::binary) << out;
    }
  }
  ~Folder() { fs::remove_all(dir); }
};

TEST(GamesLoad, TheShippedTablesLoadAndABadOneDoesNot) {
  struct Case {
    const char* what;
    std::string table;
    int line;
    std::string text;
    std::string error;  // empty: loads
  };
  // The first case puts a header line in place of the header and must load. The five-prize board
  // still weighs 500 + 4 x 2375 = 10000, so it passes the weight sum and meets the check on the
  // number of prizes. The two-prize board weighs 500 + 1900 = 2400 and is refused for its sum.
  const std::vector<Case> cases = {
      {"as shipped", "festival_act_card", 1, "open_card:int\tgold:str\tcoupon:str", ""},
      {"a board of five prizes", "festival_act_card_pool", 2,
       "1\t1\t{90870,1,500},{21014,1,2375},{60128,4,2375},{13001,2,2375},{13001,3,2375}\t20076",
       "festival_act_card_pool.tsv:2:5: error: best_item: a board holds six prizes, not 5"},
      {"a weight list short of 10000", "festival_act_card_pool", 2,
       "1\t1\t{90870,1,500},{21014,1,1900}\t20076", "festival_act_card_pool.tsv:2:5: error: best_item: the weights sum to 2400, not 10000"},
      {"a milestone text off its height", "festival_act_climb_reward", 2, "达到5万米\t40000\t{51008,2},{51017,1}",
       "festival_act_climb_reward.tsv:2:1: error: desc: must read \"达到4万米\" by its height"},
      {"a second mountain", "festival_act_climb_base", 2, "50000\n40000",
       "festival_act_climb_base.tsv:1:1: error: hight: the table holds one mountain's height, not 2 rows"},
  };
  for (const Case& c : cases) {
    Folder f(c.table, c.line, c.text);
    common::DataManager data(f.dir.string(), Region::zh_cn);
    GamesTables t;
    // No loaded table can give -1, since a mountain is at least 1 metre high, so the value shows
    // whether the load wrote to `t`.
    t.mountain = -1;
    const Status st = load_games_tables(data, t);
    if (c.error.empty()) {
      EXPECT_TRUE(st.ok()) << c.what << ": " << st.error().format();
      // Seven days of ten boards each.
      EXPECT_EQ(t.card_boards.size(), 70u) << c.what;
      EXPECT_EQ(t.mountain, 50000) << c.what;
      continue;
    }
    ASSERT_FALSE(st.ok()) << c.what;
    const std::string got = st.error().format();
    // Only part of the message is matched, so text before or after the expected error does not
    // matter.
    EXPECT_NE(got.find(c.error), std::string::npos) << c.what << ": " << got;
    EXPECT_EQ(t.mountain, -1) << c.what << ": a failed load leaves the tables as they were";
  }
}

}  // namespace
}  // namespace court::modules::festival_games
