// The artifact tables' data checks: the shipped tables pass, each fault is found at
// its cell in a copy of them with one edit, and a bad notation keeps them from loading.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/data_manager.h"
#include "modules/fashion/data_edit_fixture.h"
#include "modules/hired_ware/hired_ware_cfg.h"
#include "modules/hired_ware/hired_ware_check.h"

namespace court::modules::hired_ware {
namespace {

// Runs the artifact tables through two gates. The data check must pass on the shipped tables and
// name one fault in each edited copy, while the loader must refuse a cell whose notation it cannot
// read. Both kinds of fault are pinned as whole messages with file, row and column, so a shift in
// a shipped table or a rewording of a message shows up here. The table list is shared: the check
// cases and the hand-made copies of the load test both work from it, so a table that loading reads
// must be named in it.
constexpr const char* kTables[] = {
    "artifact_advanced",         "artifact_skill",           "artifact_skill_upgrade",
    "artifact_skin",             "artifact_fight",           "artifact_quenching",
    "artifact_quenching_cost",   "artifact_normal_quenching", "artifact_senior_quenching",
    "artifact_normal_quenching_att", "artifact_senior_quenching_att", "artifact_quenching_scope",
};

// Gives both check helpers one callable with the two-argument form they take. The faults reach the
// test only through the report.
void check(common::CheckContext& c, common::CheckReport& report) { check_hired_ware(c, report); }

TEST(HiredWareChecks, TheShippedTablesPass) {
  // The whole message list is compared with an empty one, so a failure prints what was found and
  // not just how much.
  EXPECT_EQ(check_test::run_check(common::default_data_dir(), check), std::vector<std::string>{});
}

TEST(HiredWareChecks, GradeNumeralsRunAsTheNamesWriteThem) {
  // The cases sit where the writing changes: 10 has no leading 一, 20 has no trailing digit, and
  // 11, 19 and 23 join a ten to a unit. 30 is the top grade.
  const std::pair<int, const char*> cases[] = {{1, "一"}, {9, "九"}, {10, "十"}, {11, "十一"},
                                               {19, "十九"}, {20, "二十"}, {23, "二十三"}, {30, "三十"}};
  for (const auto& [n, text] : cases) EXPECT_EQ(grade_numeral(n), text) << n;
}

TEST(HiredWareChecks, EachFindsItsFaultAtItsCell) {
  // Each case holds a table, the text to find, its replacement and the message expected. Tabs and
  // newlines in the search text tie it to one row and column, as in "\n3\t" for the row of grade
  // 3. That row is the fourth of the file, below the header, hence 4:3 for its name. A fault may
  // be reported away from the edit: raising a gain from 255 to 256 makes the expected running
  // total 1570, so the stated 1569 is what gets named, and a skin that gives 17008 leaves skill
  // 17006 without an owner in artifact_skill.
  const check_test::EditCase cases[] = {
      // Grades: names, running totals, unlocks, previews.
      {"artifact_advanced", "\n3\t御器三阶\t", "\n3\t御器叁阶\t",
       "artifact_advanced.tsv:4:3: error: the name of grade 3 is 御器三阶"},
      {"artifact_advanced", "{1,1569},{2,789}", "{1,1568},{2,789}",
       "artifact_advanced.tsv:4:142: error: the running total is {1,1569},{2,789},{3,789},{4,126},{5,192},{6,192},"
       "{7,192},{8,192}, not {1,1568},{2,789},{3,789},{4,126},{5,192},{6,192},{7,192},{8,192}"},
      {"artifact_advanced", "{1,255},{2,130}", "{1,256},{2,130}",
       "artifact_advanced.tsv:4:142: error: the running total is {1,1570},{2,789},{3,789},{4,126},{5,192},{6,192},"
       "{7,192},{8,192}, not {1,1569},{2,789},{3,789},{4,126},{5,192},{6,192},{7,192},{8,192}"},
      {"artifact_advanced", "\t17002\t0\t", "\t17009\t0\t",
       "artifact_advanced.tsv:4:207: error: skill 17009 is not in artifact_skill"},
      {"artifact_advanced", "\t\t10002\t", "\t\t10012\t",
       "artifact_advanced.tsv:3:201: error: skin 10012 is not in artifact_skin"},
      {"artifact_advanced", "解锁被动技能：御灵护体", "解锁主动技能：御灵护体",
       "artifact_advanced.tsv:5:216: error: the preview's line 1 must be 解锁被动技能：<name of 17501>"},
      {"artifact_advanced", "解锁皮肤：金清玉樽", "解锁皮肤：金清玉杯", "artifact_advanced.tsv:2:160: error: the preview's line 1 must be 解锁皮肤：金清玉樽"},
      {"artifact_advanced", "\t0\t御器属性提升\n30\t", "\t0\t\n30\t", "artifact_advanced.tsv:30:225: error: the preview must end with 御器属性提升 and nothing after it"},
      {"artifact_advanced", "{8,5265}\t\t0\t\n", "{8,5265}\t\t0\t御器属性提升\n",
       "artifact_advanced.tsv:31:94: error: the top grade previews nothing"},
      // Skills and their unlock texts.
      {"artifact_skill", "17001\t御器九阶解锁", "17001\t御器八阶解锁",
       "artifact_skill.tsv:4:9: error: the unlock text is 御器九阶解锁"},
      {"artifact_skill", "获取皮肤：嫦娥奔月 解锁", "获取皮肤：嫦娥奔月解锁",
       "artifact_skill.tsv:6:9: error: the unlock text is 获取皮肤：嫦娥奔月 解锁"},
      {"artifact_skin", "\t17006\t", "\t17008\t",
       "artifact_skill.tsv:6:3: error: no grade and no skin unlocks skill 17006"},
      {"artifact_skill_upgrade", "\n1\t30\t\n", "\n1\t30\t{21019,59}\n",
       "artifact_skill_upgrade.tsv:31:6: error: level 30 is the top: no price"},
      // The wash.
      {"artifact_quenching", "\t10003\n", "\t10004\n", "artifact_quenching.tsv:51:31: error: slot 10004 opens where slot 10003 is next (each once, ascending)"},
      {"artifact_quenching_cost", "\n1\t{21017,30}\t\n", "\n1\t{21017,30}\t{1,10001,300}\n",
       "artifact_quenching_cost.tsv:2:14: error: the normal wash locks nothing"},
      {"artifact_normal_quenching", "\n10001\t2\t900\n", "\n10001\t2\t901\n",
       "artifact_normal_quenching.tsv:8:9: error: the weights of slot 10001 sum to 10001, not 10000"},
      {"artifact_normal_quenching", "\n10001\t3\t1000\n", "\n10001\t4\t1000\n",
       "artifact_normal_quenching.tsv:4:7: error: the normal wash never rolls attribute 4"},
      {"artifact_normal_quenching_att", "\n10001\t1\t{745,1116}\n", "\n10001\t1\t{746,1116}\n",
       "artifact_normal_quenching_att.tsv:3:9: error: the band must start at 745, one above the band before"},
      {"artifact_normal_quenching_att", "\n10001\t1\t{372,744}\n", "\n10001\t1\t{0,744}\n",
       "artifact_normal_quenching_att.tsv:2:9: error: the band starts below the lowest value 1"},
      {"artifact_senior_quenching_att", "\n10001\t1\t{1860,1860}\n", "\n10001\t1\t{1860,1861}\n",
       "artifact_senior_quenching_att.tsv:4:9: error: the band ends above the cap 1860"},
  };
  // The cases go in together with the table list, so a case may only edit a table named there.
  check_test::expect_first_errors(kTables, cases, check);
}

TEST(HiredWareChecks, ABadNotationKeepsTheTablesFromLoading) {
  // One edit for each rule of the notations: a depth that is neither 0 nor 3000, a slash in an
  // effect id, and a lock count that jumps from 1 to 3.
  const check_test::TableEdit edits[] = {
      {"artifact_skin", "{\"20049_yuqi_mengbishenghua\",3000}", "{\"20049_yuqi_mengbishenghua\",1500}"},
      {"artifact_skin", "{\"20051_yuqi_yanluwuhai\",3000}", "{\"20051_yuqi/yanluwuhai\",3000}"},
      {"artifact_quenching_cost", "{1,10001,300},{2,10001,800}", "{1,10001,300},{3,10001,800}"},
  };
  // Paired with the edits by index, so the two lists must keep the same order and length. The
  // column counts from the start of the row: the lock cost cell starts at 14 and its second
  // group's count is the cell's 16th character, which gives 14 + 16 - 1 = 29.
  const std::string expected[] = {
      "artifact_skin.tsv:6:70: error: effect: the depth must be 0 (behind the figure) or 3000 (in front of it)",
      "artifact_skin.tsv:7:42: error: effect: '20051_yuqi/yanluwuhai' is not an effect id (five digits, '_', "
      "lower-case words)",
      "artifact_quenching_cost.tsv:3:29: error: lock_cost: the groups count the locked slots 1, 2, ... in order: "
      "expected 2",
  };
  // Each round starts from fresh copies, so a message can only come from that round's edit.
  for (size_t i = 0; i < std::size(edits); ++i) {
    const auto& e = edits[i];
    SCOPED_TRACE(e.to);
    // The process id keeps test processes that run at the same time out of each other's directory.
    // Rounds within one process share the name.
    const auto dir = std::filesystem::temp_directory_path() / ("court_hired_ware_load_" + std::to_string(::getpid()));
    // A failed assertion returns before the removal at the end of the round and leaves files
    // behind. They must go first, because copy_file throws when its target exists.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    for (const char* t : kTables) {
      std::filesystem::copy_file(std::filesystem::path(common::default_data_dir()) / (std::string(t) + ".tsv"),
                                 dir / (std::string(t) + ".tsv"));
    }
    const auto path = dir / (e.table + ".tsv");
    std::ifstream in(path);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Closed before the same path is opened again for writing.
    in.close();
    const size_t at = text.find(e.from);
    // If the shipped table no longer holds the text, the test stops here. Otherwise replace would
    // throw on npos, and the reason would be harder to see.
    ASSERT_NE(at, std::string::npos) << e.from;
    // Only the first match is replaced, so the search text has to be specific enough to hit the
    // intended cell.
    text.replace(at, e.from.size(), e.to);
    // The stream is a temporary: it is flushed and closed at the end of this statement, before the
    // load reads the file. Binary mode writes the bytes as they were read.
    std::ofstream(path, std::ios::binary) << text;
    common::DataManager data{dir.string(), Region::zh_cn};
    auto t = HiredWareTables::load(data);
    // Must stop the test on a successful load, since the error is read next.
    ASSERT_FALSE(t.ok()) << e.table;
    std::string got = t.error().format();
    // Drops whatever stands before the file name, so the expected text need not contain the
    // temporary directory, which changes with the process.
    got = got.substr(got.find(e.table + ".tsv:"));
    EXPECT_EQ(got, expected[i]);
    std::filesystem::remove_all(dir);
  }
}

}  // namespace
}  // namespace court::modules::hired_ware
