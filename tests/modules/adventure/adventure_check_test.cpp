// The encounter's data checks: the shipped tables pass, and each fault is found at its
// cell in a copy of them with one edit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/data_manager.h"
#include "modules/adventure/adventure_check.h"
#include "modules/fashion/data_edit_fixture.h"

namespace court::modules::adventure {
namespace {

// Runs the encounter's table checks over the shipped data, then over copies with one edit each.
// The names listed here are the tables handed to the edit runner with the cases. Each case gives a
// table, the text to find, its replacement and the first error expected, written as file, line,
// column and message. Both tests go through the same small adapter, so they exercise one set of
// rules.
constexpr const char* kTables[] = {"adventure_npc_info", "adventure_adventure_base", "adventure_event_base",
                                   "adventure_talk", "adventure_npc_yield"};

// Fits the checks to the signature the shared runners call, and passes on only the zh_cn tables of
// the context.
void check(common::CheckContext& c, common::CheckReport& report) { check_adventure_tables(c.zh_cn, report); }

TEST(AdventureChecks, TheShippedTablesPass) {
  // Comparing with an empty list, and not just counting, makes a failure print the errors
  // themselves.
  EXPECT_EQ(check_test::run_check(common::default_data_dir(), check), std::vector<std::string>{});
}

TEST(AdventureChecks, EachFindsItsFaultAtItsCell) {
  // A leading newline in the text to find ties the edit to the start of a row. Edits are chosen to
  // pass the earlier rules and break just one: 30003 with type 3 agrees with its first digit, so
  // only the rule on allowed types is left to fail, and {3,31} has two answers like the {2,21} it
  // replaces, so the count still fits. An edit in one table can be reported in another: a second
  // question added to dialogue 20001 is found at the answer path of the event that plays it.
  const check_test::EditCase cases[] = {
      {"adventure_event_base", "\n10003\t1\t20003\t", "\n10003\t2\t20003\t",
       "adventure_event_base.tsv:4:7: error: event 10003 is of type 2: its first digit is its type"},
      {"adventure_event_base", "\n10003\t1\t20003\t", "\n10003\t1\t20004\t",
       "adventure_event_base.tsv:4:9: error: dialogue event 10003 plays dialogue 20003, not 20004"},
      {"adventure_event_base", "\n10003\t1\t20003\t{2}", "\n10003\t1\t20003\t{2,21}",
       "adventure_event_base.tsv:4:15: error: dialogue 20003 asks 1 questions, the answer path answers 2"},
      {"adventure_event_base", "\n10007\t1\t20007\t{2,21}", "\n10007\t1\t20007\t{3,31}",
       "adventure_event_base.tsv:8:15: error: answer path {3,31} is none of the thirteen the events use"},
      {"adventure_event_base", "\n10003\t1\t20003\t{2}", "\n10003\t1\t20003\t",
       "adventure_event_base.tsv:4:15: error: dialogue 20003 asks 1 questions, the answer path answers 0"},
      {"adventure_event_base", "50001\t5\t0\t", "50001\t5\t20001\t",
       "adventure_event_base.tsv:34:9: error: event 50001 of type 5 has no dialogue: talk_id 0"},
      {"adventure_event_base", "50001\t5\t0\t\t", "50001\t5\t0\t{1}\t",
       "adventure_event_base.tsv:34:11: error: event 50001 of type 5 has no dialogue: an empty answer path"},
      {"adventure_event_base", "\n10003\t1\t20003\t", "\n30003\t3\t0\t",
       "adventure_event_base.tsv:4:7: error: event 30003 is of type 3: types are 1 and 5"},
      // A cell that does not read fails the table at the fault.
      {"adventure_event_base", "20002\t{3,32,321}", "20002\t{3,31,321}",
       "adventure_event_base.tsv:3:21: error: answer: element '321' does not extend '31' by one answer"},
      {"adventure_npc_info", "{100,100}", "{100}", "adventure_npc_info.tsv:2:7: error: pos: expected one group {x,y}"},
      {"adventure_adventure_base", "base_id:int\tcondition:str\teid:int\n10001\t\t10001",
       "base_id:int\tcondition:str\teid:int\n10001\tlev_30\t10001",
       "adventure_adventure_base.tsv:2:7: error: a pool row's condition is empty: no condition is read"},
      {"adventure_npc_yield", "10018\t11030,", "10018\t11020,",
       "adventure_npc_yield.tsv:4:7: error: item 11020 (jewelry) is not of the kinds NPC 10018 offers"},
      {"adventure_npc_yield", "10034\t11050,", "10034\t10050,",
       "adventure_npc_yield.tsv:5:7: error: item 10050 (none) is not of the kinds NPC 10034 offers"},
      {"adventure_npc_yield", "\n10018\t", "\n0\t", "adventure_npc_yield.tsv:4:3: error: NPC 0 offers no materials"},
      {"adventure_talk", "sel1=\"拿小鱼干轻声唤它\",sel2=\"大声把它吓下来\",sel3=\"转身不管它\"};\\nrole_",
       "sel1=\"拿小鱼干轻声唤它\"};\\nselect_{sel1=\"再想想\"};\\nrole_",
       "adventure_event_base.tsv:2:15: error: dialogue 20001 asks 2 questions, the answer path answers 1"},
      {"adventure_talk", "20003\trole_{anim=\"movein\",dir=3};", "20003\tnpc_{npcid=10018,anim=\"movein\",dir=2};",
       "adventure_talk.tsv:4:7: error: an encounter's dialogue has no NPC line (script line 1, column 1)"},
  };
  // Only the first error of each case is compared, so an edit that upsets further rows does not
  // need them listed. The order in which the checks run therefore matters to these expectations.
  check_test::expect_first_errors(kTables, cases, check);
}

}  // namespace
}  // namespace court::modules::adventure
