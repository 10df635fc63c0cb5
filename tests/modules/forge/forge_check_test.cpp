// The forge tables' data checks: the shipped tables pass, each fault is found at its
// cell in a copy of them with one edit, and a bad cell keeps the tables from loading.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/data_manager.h"
#include "modules/fashion/data_edit_fixture.h"
#include "modules/forge/forge_cfg.h"
#include "modules/forge/forge_check.h"

namespace court::modules::forge {
namespace {

// The names carry no ".tsv": the load test appends it when it copies each table. A table that the
// checks or the loader read must stand in this list, since the temporary directory holds nothing
// but what is copied from here.
constexpr const char* kTables[] = {
    "eqm_base_attr",         "eqm_reinforce_base",       "eqm_reinforce_cost",   "eqm_reinforce_decay",
    "eqm_reinforce_all",     "eqm_heir",                 "eqm_eqm_reback",       "eqm_attr_type_god_bless",
    "eqm_cost_god_bless",    "eqm_leveup_god_bless",     "eqm_god_bless_attr",   "eqm_cost_reset_god_bless",
    "eqm_reset_all_quality", "eqm_step_cost",            "eqm_suit",             "eqm_produce",
    "eqm_paper_eqm",         "eqm_transform_from",       "eqm_transform",
};

// Gives check_forge the plain two-argument form that both check tests hand to the fixture's
// helpers.
void check(common::CheckContext& c, common::CheckReport& report) { check_forge(c, report); }

TEST(ForgeChecks, TheShippedTablesPass) {
  // Comparing with an empty list, not just testing for emptiness, makes a failure print the
  // messages that were found.
  EXPECT_EQ(check_test::run_check(common::default_data_dir(), check), std::vector<std::string>{});
}

TEST(ForgeChecks, EachFindsItsFaultAtItsCell) {
  const check_test::EditCase cases[] = {
      // Ids, qualities and the twin rows.
      {"eqm_base_attr", "\n110000\t3\t413\t", "\n110000\t4\t413\t",
       "eqm_base_attr.tsv:4:8: error: piece 110000 has no quality 4 (qualities 1-3)"},
      {"eqm_base_attr", "\n110001\t1\t0\t0\t95\t", "\n110001\t1\t0\t0\t0\t",
       "eqm_reinforce_base.tsv:5:14: error: def of 110001 at quality 1 is non-zero in one twin only"},
      {"eqm_base_attr", "\n120000\t3\t496\t", "\n120000\t3\t362\t",
       "eqm_base_attr.tsv:33:10: error: hp_max does not rise with quality"},
      {"eqm_reinforce_base", "\n110001\t1\t0\t0\t15\t0\t0\t0\t0\t3\n", "\n110001\t1\t0\t0\t15\t0\t0\t0\t0\t2\n",
       "eqm_reinforce_base.tsv:5:25: error: gain 2 is not 14.8-16.7 % of base 18"},
      {"eqm_base_attr", "\n110002\t1\t0\t0\t0\t0\t30\t0\t30\t", "\n110002\t1\t0\t0\t0\t0\t30\t0\t31\t",
       "eqm_base_attr.tsv:8:23: error: critrate differs from hitrate"},
      // Prices, ranges, the bonus.
      {"eqm_reinforce_cost", "\n2\t110\n", "\n2\t40\n",
       "eqm_reinforce_cost.tsv:3:3: error: the price of level 2 falls"},
      {"eqm_heir", "\n2\t150\n", "\n2\t100\n", "eqm_heir.tsv:3:3: error: the price of level 2 does not rise"},
      {"eqm_reinforce_decay", "\n12\t14\t7000\n", "\n13\t14\t7000\n",
       "eqm_reinforce_decay.tsv:7:1: error: the range 13-14 does not start at 12"},
      {"eqm_reinforce_decay", "\n15\t16\t6900\n", "\n15\t16\t7100\n",
       "eqm_reinforce_decay.tsv:8:7: error: the ratio rises from the range before"},
      {"eqm_reinforce_all", "{2,600},{3,600},{1,4000},{8,200}", "{2,600},{3,600},{1,1000},{8,200}",
       "eqm_reinforce_all.tsv:5:4: error: attribute 1 falls below the 3000 of level 80"},
      // Blessing.
      {"eqm_leveup_god_bless", "\n5\t40\n", "\n5\t50\n", "eqm_leveup_god_bless.tsv:6:3: error: level 5 needs 40, not 50"},
      {"eqm_god_bless_attr", "\n1\t1\t2\t1682\n", "\n1\t1\t2\t1100\n",
       "eqm_god_bless_attr.tsv:3:7: error: the value falls from level 1"},
      {"eqm_god_bless_attr", "\n14\t5\t20\t20\n", "\n11\t5\t20\t20\n",
       "eqm_god_bless_attr.tsv:1301:1: error: attribute 11 is drawn by no blessing type"},
      {"eqm_cost_reset_god_bless", "150010\t2\t{51096,9}", "150010\t2\t{51096,8}",
       "eqm_cost_reset_god_bless.tsv:43:10: error: type 2 does not cost three times type 1"},
      {"eqm_reset_all_quality", "{4,2000},{5,8000}", "{3,2000},{5,8000}",
       "eqm_reset_all_quality.tsv:5:3: error: quality 4 may re-roll to 3"},
      // Returns.
      {"eqm_eqm_reback", "\n120000\t4\t0\t600000\t{12001,10},{12002,15},{12003,3}\n",
       "\n120000\t4\t0\t600000\t{12001,10},{12002,15},{12003,4}\n",
       "eqm_eqm_reback.tsv:2:19: error: the yield is {12001,10},{12002,15},{12003,3}, not "
       "{12001,10},{12002,15},{12003,4}"},
      {"eqm_eqm_reback", "\n120000\t4\t0\t", "\n120000\t3\t0\t",
       "eqm_eqm_reback.tsv:2:8: error: piece 120000 at quality 3 is not returnable"},
      {"eqm_eqm_reback", "\n140000\t4\t1\t910000\t", "\n140000\t4\t1\t800000\t",
       "eqm_eqm_reback.tsv:33:12: error: the price falls"},
      {"eqm_eqm_reback", "\n150010\t0\t2\t630000\t{51095,4},{51096,3}\n",
       "\n150010\t0\t2\t630000\t{51095,5},{51096,3}\n",
       "eqm_eqm_reback.tsv:874:19: error: the yield is {51095,4},{51096,3}, not {51095,5},{51096,3}"},
      // Papers, suits, transform.
      {"eqm_paper_eqm", "\n13403\t150007\n", "\n13403\t150002\n",
       "eqm_paper_eqm.tsv:13:1: error: the paper of 150002 is 13402, not 13403"},
      {"eqm_suit", "{6,1000},{12,1000}\t乾坤套装", "{6,1000},{1,1000}\t乾坤套装",
       "eqm_suit.tsv:3:9: error: attribute 1 stands in two rows of suit 10001"},
      {"eqm_transform", "\n150009\t2000\n", "\n130009\t2000\n",
       "eqm_transform_from.tsv:16:1: error: piece 150004 has no transform target"},
  };
  check_test::expect_first_errors(kTables, cases, check);
}

TEST(ForgeChecks, ABadCellKeepsTheTablesFromLoading) {
  // One fault of each kind: weights that add up to 9999 where a draw runs over 10000, a negative
  // item count, and a stray space inside a list cell.
  const check_test::TableEdit edits[] = {
      {"eqm_attr_type_god_bless", "{1,3000},{2,3000},{3,3000},{9,1000}", "{1,3000},{2,3000},{3,3000},{9,999}"},
      {"eqm_step_cost", "{12000,15},{12001,3}", "{12000,15},{12001,-3}"},
      {"eqm_reinforce_all", "{2,100},{3,100},{1,200}", "{2,100},{3,100},{1 ,200}"},
  };
  for (const auto& e : edits) {
    // The process id keeps test programs that run at the same time out of each other's directory.
    // The name is the same for each edit of one run.
    const auto dir = std::filesystem::temp_directory_path() / ("court_forge_load_" + std::to_string(::getpid()));
    // A failed ASSERT returns before the removal at the end of the loop, so an earlier run may
    // have left files here. copy_file without an overwrite option fails on an existing target.
    // Starting afresh also keeps one edit from carrying over into the next case.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // All tables are copied, not just the edited one, so that a missing file can not be the reason
    // for the refused load.
    for (const char* t : kTables) {
      std::filesystem::copy_file(std::filesystem::path(common::default_data_dir()) / (std::string(t) + ".tsv"),
                                 dir / (std::string(t) + ".tsv"));
    }
    const auto path = dir / (e.table + ".tsv");
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The whole text is in memory by now; the reader is closed before the same path is opened for
    // writing, which truncates it.
    in.close();
    const size_t at = text.find(e.from);
    // Stops a case whose text is no longer in the shipped table. Without this, replace would throw
    // on npos instead of naming the text that was not found.
    ASSERT_NE(at, std::string::npos) << e.from;
    text.replace(at, e.from.size(), e.to);
    // The stream is a temporary, destroyed at the end of this statement. That flushes and closes
    // the file before the tables are loaded from it.
    std::ofstream(path, std::ios::binary) << text;
    common::DataManager data{dir.string(), Region::zh_cn};
    auto t = load_forge_tables(data);
    ASSERT_FALSE(t.ok()) << e.table;
    // The error has to name the edited table, so a load that fails for some other reason does not
    // pass.
    EXPECT_NE(t.error().format().find(e.table + ".tsv:"), std::string::npos) << t.error().format();
    std::filesystem::remove_all(dir);
  }
}

}  // namespace
}  // namespace court::modules::forge
