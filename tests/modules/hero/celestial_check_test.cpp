// Celestial equipment's data checks: the shipped tables pass, each fault is found at
// its cell in a copy of them with one edit, and a bad notation keeps them from loading.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/data_manager.h"
#include "modules/fashion/data_edit_fixture.h"
#include "modules/hero/celestial_cfg.h"
#include "modules/hero/celestial_feature.h"

namespace court::modules::hero {
namespace {

// Runs the celestial equipment checks on the shipped tables and on edited copies, then tries the
// cell readers on single texts. An edit case gives a table, the text to find, its replacement and
// the first error expected, with file, row and column. Row numbers count the header as 1, so
// adding or moving rows in the shipped tables shifts the expected positions. The last test also
// loads an edited table, to see that a reader's column is carried over to its place in the file.
constexpr const char* kTables[] = {"celestial_eqm_base_attr", "celestial_eqm_extra_attr", "celestial_eqm_else",
                                   "celestial_eqm_suit"};

// The helpers take a function of this form, so both tests hand over this one.
void check(common::CheckContext& c, common::CheckReport& report) { check_celestial(c, report); }

TEST(CelestialChecks, TheShippedTablesPass) {
  EXPECT_EQ(check_test::run_check(common::default_data_dir(), check), std::vector<std::string>{});
}

TEST(CelestialChecks, EachFindsItsFaultAtItsCell) {
  // A leading \n ties the search text to the start of a row. Columns count from 1 with a tab as
  // one: before hp_max stand "200001", "1" and "2" with their tabs, 11 characters, so the error is
  // at 12. Each piece has 5 stars by 3 qualities, 15 rows, so piece 200002 starts at row 17 and
  // the last of 20 pieces ends at row 301. In the max case the bands are edited along with it, so
  // the row agrees with itself and fails just against 2 * 156 = 312, or 313.
  const check_test::EditCase cases[] = {
      // Ids and the value rule.
      {"celestial_eqm_base_attr", "\n200002\t1\t1\t", "\n200005\t1\t1\t",
       "celestial_eqm_base_attr.tsv:17:1: error: id: expected piece 200002 here, not 200005"},
      {"celestial_eqm_base_attr", "\n200001\t1\t2\t890\t", "\n200001\t1\t2\t891\t",
       "celestial_eqm_base_attr.tsv:3:12: error: hp_max: piece 200001 at star 1, quality 2 holds 890 (V 15000), not 891"},
      {"celestial_eqm_base_attr", "\n200001\t1\t3\t937\t0\t", "\n200001\t1\t3\t937\t5\t",
       "celestial_eqm_base_attr.tsv:4:16: error: atk: piece 200001 at star 1, quality 3 holds 0 (V 0), not 5"},
      {"celestial_eqm_base_attr", "\n200044\t5\t3\t0\t0\t0\t900\t0\t", "\n200044\t5\t3\t0\t0\t0\t900\t7\t",
       "celestial_eqm_base_attr.tsv:301:1: error: id: piece 200044 carries one attribute, not 2"},
      // Bands, order, max.
      {"celestial_eqm_extra_attr", "{7000,[1,78]},{3000,[78,156]}", "{7000,[1,77]},{3000,[78,156]}",
       "celestial_eqm_extra_attr.tsv:2:14: error: attr: the bands of max 156 are {7000,[1,78]},{3000,[78,156]}"},
      {"celestial_eqm_extra_attr", "\n121\t1\t1000\t8\t", "\n121\t1\t1000\t6\t",
       "celestial_eqm_extra_attr.tsv:7:12: error: type: expected attribute 8 here (order 1,2,3,4,5,8,6,7,9,10)"},
      {"celestial_eqm_extra_attr", "\n121\t2\t1000\t1\t{7000,[156,234]},{3000,[234,312]}\t312\n",
       "\n121\t2\t1000\t1\t{7000,[157,235]},{3000,[235,314]}\t314\n",
       "celestial_eqm_extra_attr.tsv:12:48: error: max: max 314 is not double 156 (or one more)"},
      {"celestial_eqm_extra_attr", "\n121\t1\t1000\t2\t", "\n121\t1\t900\t2\t",
       "celestial_eqm_extra_attr.tsv:2:7: error: weight: the weights of kind 121 at star 1 sum to 9900, not 10000"},
      // Prices and yields.
      {"celestial_eqm_else", "\n2\t{10030,1500}\t", "\n2\t{10030,1600}\t",
       "celestial_eqm_else.tsv:3:3: error: cost: the star-up price triples, 1500 not 1600"},
      {"celestial_eqm_else", "{10030,37},{10000,100000}", "{10030,38},{10000,100000}",
       "celestial_eqm_else.tsv:3:42: error: recoin_extra: the second re-draw is half of recoin, 37 of item 10030"},
      {"celestial_eqm_else", "\t{10030,20250}", "\t{10030,20000}",
       "celestial_eqm_else.tsv:6:72: error: decompose: the yield triples, 20250 not 20000"},
      {"celestial_eqm_else", "\t{10030,750}\n", "\t{10030,751}\n",
       "celestial_eqm_else.tsv:3:68: error: decompose: the yield triples, 750 not 751"},
      {"celestial_eqm_else", "\n1\t{10030,500}\t", "\n1\t{10031,500}\t",
       "celestial_eqm_else.tsv:2:3: error: cost: a star-up is paid in item 10030 alone"},
      // Suits: pieces, effect ids and texts by rule.
      {"celestial_eqm_suit", "200011,200012,200013,200014", "200011,200012,200014,200013",
       "celestial_eqm_suit.tsv:3:10: error: suit: the pieces of suit 10002 are 200011-200014 in position order"},
      {"celestial_eqm_suit", "{4,3,[{28122,1}]}", "{4,3,[{28123,1}]}",
       "celestial_eqm_suit.tsv:3:38: error: effect: the effect of (4,3) is 28122"},
      {"celestial_eqm_suit", "\"每回合恢复\",\"1%气血\"", "\"每回合恢复\",\"1.0%气血\"",
       "celestial_eqm_suit.tsv:3:218: error: desc: the value of (4,2) is \"1%气血\", not \"1.0%气血\""},
      {"celestial_eqm_suit", "{4,3,\"增伤\",\"+3%\"}", "{4,3,\"减伤\",\"+3%\"}",
       "celestial_eqm_suit.tsv:2:218: error: desc: the label of (4,3) is \"增伤\""},
  };
  // One edit may break more than one rule, so the order in which check_celestial reports is part
  // of what is tested.
  check_test::expect_first_errors(kTables, cases, check);
}

TEST(CelestialNotations, BadCellsNamedAtTheirColumn) {
  struct Case {
    const char* text;
    int column;  // 0: reads
    const char* fault;
  };
  // The column points at the value at fault, or at 1 when the group as a whole has the wrong
  // shape. In the third row the second group opens at 15 and its high value, 78, stands at 26. An
  // empty cell reads without error.
  const Case bands[] = {
      {"{7000,[1,78]},{3000,[78,156]}", 0, ""},
      {"", 0, ""},
      {"{7000,[1,78]},{3000,[156,78]}", 26, "high must not be below low"},
      {"{0,[1,78]}", 2, "weight must be above 0"},
      {"{7000,[1]}", 1, "expected a group {weight,[low,high]}"},
      {"{7000,[-1,3]}", 8, "low must not be negative"},
      {"{7000,1,78}", 1, "expected a group {weight,[low,high]}"},
  };
  for (const Case& c : bands) {
    auto got = read_band_list(c.text);
    // An assert, because error() may be asked for only when the read has failed; the later lines
    // rely on the two agreeing.
    ASSERT_EQ(got.ok(), c.column == 0) << c.text;
    if (got.ok()) continue;
    EXPECT_EQ(got.error().pos.column, c.column) << c.text;
    EXPECT_NE(got.error().message.find(c.fault), std::string::npos) << got.error().message;
  }
  // In the fourth row the effect opens at 7, its id fills 8 to 12, and the refused 2 stands at 14.
  const Case effects[] = {
      {"{2,1,[{28001,1}]},{4,1,[{28101,1}]}", 0, ""},
      {"{3,1,[{28001,1}]}", 2, "pieces must be 2 or 4"},
      {"{2,6,[{28001,1}]}", 4, "star must be 1 to 5"},
      {"{2,1,[{28001,2}]}", 14, "an effect is written {effect,1}"},
      {"{2,1,[28001]}", 7, "expected an effect {effect,1}"},
      {"{2,1,28001}", 1, "expected a group {pieces,star,[{effect,1}]}"},
  };
  for (const Case& c : effects) {
    auto got = read_suit_effects(c.text);
    ASSERT_EQ(got.ok(), c.column == 0) << c.text;
    if (got.ok()) continue;
    EXPECT_EQ(got.error().pos.column, c.column) << c.text;
    EXPECT_NE(got.error().message.find(c.fault), std::string::npos) << got.error().message;
  }
  // Columns count characters, not bytes: the two-character label with its quotes fills 6 to 9, so
  // the empty value is at 11, where bytes would give 15.
  const Case texts[] = {
      {"{2,1,\"战斗时，攻击\",\"+1%\"}", 0, ""},
      {"{2,1,\"\",\"+1%\"}", 6, "empty label"},
      {"{2,1,\"增伤\",\"\"}", 11, "empty value"},
      {"{2,1,\"增伤\"}", 1, "expected a group"},
  };
  for (const Case& c : texts) {
    auto got = read_suit_texts(c.text);
    ASSERT_EQ(got.ok(), c.column == 0) << c.text;
    if (got.ok()) continue;
    EXPECT_EQ(got.error().pos.column, c.column) << c.text;
    EXPECT_NE(got.error().message.find(c.fault), std::string::npos) << got.error().message;
  }
  // At load, the error stands at the cell: a band list's fault in the file.
  std::vector<std::string> errors;
  // Without this wrapper a fatal failure inside the helper would not stop the test, and errors
  // would be read after a run that did not finish.
  ASSERT_NO_FATAL_FAILURE(check_test::run_on_edited_copy(
      kTables, {"celestial_eqm_extra_attr", "{7000,[1,78]},{3000,[78,156]}", "{7000,[1,78]},{3000,[156,78]}"},
      [](common::CheckContext& c, common::CheckReport& report) {
        // The tables are loaded here instead of checked: the notation fails while the cell is
        // read, before there are tables to check.
        auto t = load_celestial_tables(c.zh_cn);
        if (!t.ok()) report.add(t.error());
      },
      errors));
  ASSERT_EQ(errors.size(), 1u);
  // The attr cell begins at column 14 and the fault is at 26 within it: 14 + 26 - 1 = 39.
  EXPECT_EQ(errors[0], "celestial_eqm_extra_attr.tsv:2:39: error: attr: high must not be below low");
}

}  // namespace
}  // namespace court::modules::hero
