// The feast tables' rules: each case is the shipped tables with one cell made bad; the
// fault is expected at that cell (its column plus an offset into it), and the tables
// with it do not load.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/data_check.h"
#include "common/data_manager.h"
#include "modules/cell_edit.h"
#include "modules/feast/feast_cfg.h"
#include "modules/feast/feast_check.h"

namespace court::modules::feast {
namespace {

namespace fs = std::filesystem;

// Both tests point their DataManagers at the temporary directory, so a table that
// load_feast_tables or check_feast_tables comes to read must be named here as well; the list goes
// whole into every write, whichever table a case edits.
const char* const kTables[] = {"feast_feast_base",        "feast_feast_action",     "feast_feast_cumulate",
                               "feast_feast_rank",        "feast_feast_npc_reward", "feast_feast_over_reward",
                               "feast_feast_flower",      "feast_feast_gift",       "feast_feast_draw_reward",
                               "feast_feast_sugar_box",   "feast_feast_question",   "feast_feast_word",
                               "feast_festival_npc",      "npc_name"};

// One cell made bad: the table, the file line, the field and its new text; the first
// fault expected there, `offset` characters into the cell.
struct Case {
  const char* table;
  int line;
  const char* field;
  const char* value;
  const char* message;
  // Counted from 0 in characters, not bytes. In "{51009,5},{51017,2}" the first group fills 0-8
  // and the comma is 9, so offset 10 is the second group's brace. In the five-line desc each line
  // is 2 characters plus the 9 of {newline}, so the fifth begins at 4 x 11 = 44.
  int offset = 0;
};

class FeastCheck : public ::testing::Test {
 protected:
  // The process id in the name keeps test processes that run side by side out of each other's
  // files.
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("court_feast_check_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  // Runs after a failed ASSERT too, since that only leaves the test body, so no edited tables stay
  // behind for the next test.
  void TearDown() override { fs::remove_all(dir_); }

  // Writes the shipped tables with the case's cell replaced; the cell's position.
  SourcePos write(const Case& c) {
    // The call gives the start of the edited cell; the offset is then added to the column alone,
    // so a fault deeper in a cell must still be on the same file line.
    SourcePos at = cell_edit::write_with_cell(dir_, kTables, c.table, c.line, c.field, c.value);
    at.column += c.offset;
    return at;
  }

  fs::path dir_;
};

// Uses EXPECT throughout, so one wrong part does not hide the others: a case with both a changed
// message and a shifted column reports both. The message must match in full.
void expect_at(const Error& e, const SourcePos& at, const std::string& message) {
  EXPECT_EQ(e.message, message);
  EXPECT_EQ(e.pos.path, at.path);
  EXPECT_EQ(e.pos.line, at.line) << e.format();
  EXPECT_EQ(e.pos.column, at.column) << e.format();
}

TEST_F(FeastCheck, EachRuleFaultsAtItsCellAndTheTablesDoNotLoad) {
  const Case cases[] = {
      // Ids by rule.
      {"feast_feast_base", 2, "id", "5", "expected kind 1 here (kinds 1, 2, ... in order)"},
      {"feast_feast_action", 3, "type", "3", "expected action 2 here (actions 1-6 in order)"},
      {"feast_feast_cumulate", 3, "id", "10009", "id must be 10002 (round x 10000 + step)"},
      {"feast_feast_rank", 14, "id", "20004", "id must be 20003 (round x 10000 + place)"},
      {"feast_feast_npc_reward", 5, "id", "20002", "id must be 20001 (round x 10000 + visit)"},
      {"feast_feast_question", 2, "id", "10002", "expected id 10001 here (10001, 10002, ... in order)"},
      {"feast_feast_sugar_box", 23, "reward_id", "10023", "expected id 10022 here (10001, 10002, ... in order)"},
      {"feast_feast_gift", 3, "id", "3", "expected gift 2 here (gifts 1, 2, ... in order)"},
      // Per set: rising steps, places 1-10, rising visits, ten end rows.
      {"feast_feast_cumulate", 5, "contr", "300", "ladder steps rise: contr must lie above 400"},
      {"feast_feast_cumulate", 21, "round", "3", "round 3 is no feast kind's reward set"},
      {"feast_feast_rank", 8, "number", "8", "expected place 7 here (places 1-10 in order)"},
      {"feast_feast_npc_reward", 3, "number", "3500", "visits rise: number must lie above 3500"},
      {"feast_feast_npc_reward", 4, "content", "一行{newline}两行", "content is one line of text"},
      {"feast_feast_over_reward", 21, "round", "3", "round 3 is no feast kind's reward set"},
      // Flowers: types, effects, counts and the gold price.
      {"feast_feast_flower", 2, "flower_id", "59301", "a flower (type 1) has flower_id equal to its id 59300"},
      {"feast_feast_flower", 3, "effect_id", "10186_yanhua", "a flower (type 1) plays no effect"},
      {"feast_feast_flower", 4, "flower_id", "59302", "a screen effect (type 2) has flower_id 0"},
      {"feast_feast_flower", 4, "effect_id", "", "a screen effect (type 2) names its effect"},
      {"feast_feast_flower", 5, "count", "0", "a screen effect (type 2) plays at least once"},
      {"feast_feast_flower", 2, "type", "3", "type must be 1 (flower) or 2 (screen effect)"},
      {"feast_feast_flower", 2, "cost", "{10000,20}", "cost is one price in gold {10001,n}"},
      {"feast_feast_flower", 3, "contr", "41", "contr must equal the gold price 40"},
      {"feast_feast_flower", 5, "charisma", "90", "charisma must equal the gold price 100"},
      // Quiz, prizes.
      {"feast_feast_question", 4, "result", "5", "result must be 1-4 (the right answer's number)"},
      {"feast_feast_question", 4, "answer3", "", "a question has four answers"},
      {"feast_feast_draw_reward", 3, "id", "{51009,5}", "prize {51009,5} twice"},
      {"feast_feast_draw_reward", 2, "count", "0", "count (the stock a feast) must be positive"},
      // Cells in the feast's own forms.
      {"feast_feast_base", 2, "desc", "花费{newline}·两行", "desc: a rules line begins with \"·\""},
      {"feast_feast_base", 3, "desc", "·一行", "desc: a rules text holds two to four lines, each ended by {newline}", 3},
      {"feast_feast_base", 3, "desc", "·1{newline}·2{newline}·3{newline}·4{newline}·5",
       "desc: a rules text holds at most four lines", 44},
      {"feast_feast_base", 4, "desc", "·一{newline}·", "desc: a rules line holds text after \"·\"", 11},
      {"feast_feast_draw_reward", 2, "id", "{51009,5},{51017,2}", "id: expected one group {itemId,count}", 10},
      {"feast_feast_sugar_box", 2, "item_id", "{19002,0}", "item_id: the count must be positive"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.table) + " line " + std::to_string(c.line) + " " + c.field + " = " + c.value);
    // Comes before the DataManager is built, so that the manager reads this case's files; a new
    // manager in each pass keeps tables read for the case before from being used again.
    const SourcePos at = write(c);
    common::DataManager data(dir_.string(), Region::zh_cn);
    auto loaded = load_feast_tables(data);
    // Must be an ASSERT, as error() is read next. It ends the whole test, so the cases after one
    // that loads by mistake are not tried.
    ASSERT_FALSE(loaded.ok());
    expect_at(loaded.error(), at, c.message);
  }
}

TEST_F(FeastCheck, TheShippedTablesLoadAndAFestivalNpcKeepsItsNpcName) {
  write({"feast_feast_base", 2, "id", "1", ""});
  {
    common::DataManager data(dir_.string(), Region::zh_cn);
    auto loaded = load_feast_tables(data);
    ASSERT_TRUE(loaded.ok()) << loaded.error().format();
  }
  // This rule is tried through check_feast_tables and not through the loader: the expected name
  // belongs to the NPC, and the edit changes only the festival table's copy of it.
  const Case renamed{"feast_festival_npc", 3, "npc_name", "某妃", "npc_name calls NPC 10050 \"惠妃\""};
  const SourcePos at = write(renamed);
  common::DataManager zh_cn(dir_.string(), Region::zh_cn);
  common::DataManager zh_tw(dir_.string(), Region::zh_tw);
  // Both regions read the same directory, so both see the edited name. Only the first error is
  // compared below, which leaves room for further ones.
  common::CheckContext context{dir_.string(), zh_cn, zh_tw};
  common::CheckReport report;
  check_feast_tables(context, report);
  // Stops the test here when nothing was reported, since front() on an empty list is undefined.
  ASSERT_FALSE(report.errors().empty());
  expect_at(report.errors().front(), at, renamed.message);
}

}  // namespace
}  // namespace court::modules::feast
