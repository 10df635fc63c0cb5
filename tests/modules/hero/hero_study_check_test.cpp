// The study map's and the fate chart's data checks: the shipped tables pass, and
// each fault is found at its cell.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/data_manager.h"
#include "modules/fashion/data_edit_fixture.h"
#include "modules/hero/hero_study_feature.h"

namespace court::modules::hero {
namespace {

// Runs the study map's and the fate chart's checks together, first on the shipped tables, which
// must give no errors, then on copies with one edit each, where the error must name the exact
// cell. The five tables listed serve both checks.
constexpr const char* kTables[] = {"education_open_limit", "education_point_light", "education_sort", "fate_open_limit",
                                   "fate_star_data"};

// Joins the two checks into the single function the fixture takes; study errors are reported
// before fate errors.
void both(common::CheckContext& c, common::CheckReport& report) {
  check_study(c, report);
  check_fates(c, report);
}

TEST(StudyFateChecks, TheShippedTablesPass) {
  EXPECT_EQ(check_test::run_check(common::default_data_dir(), both), std::vector<std::string>{});
}

TEST(StudyFateChecks, EachFindsItsFaultAtItsCell) {
  // Several rules compare rows with each other, so one edited cell breaks its agreement with a
  // neighbour. Node 1111 does follow 1001, but the cell must name the lowest successor, 1101.
  // Lowering the second star's cost from 6 to 5 fails because it has to exceed the 5 of the star
  // before.
  const check_test::EditCase cases[] = {
      {"education_point_light", "\n1001\t\t1101\t", "\n1001\t\t1111\t",
       "education_point_light.tsv:2:7: error: post_point_id: names the lowest successor, 1101"},
      {"education_point_light", "\n1102\t1101\t", "\n1102\t1111\t",
       "education_point_light.tsv:3:11: error: post_point_id: 1102 does not list 1101 as a predecessor"},
      {"education_sort", "\n1\t1201\t", "\n1\t1211\t", "education_sort.tsv:8:3: error: point_id_first: 1211 does not lead to 1202"},
      {"fate_star_data", "{21006,6}", "{21006,5}", "fate_star_data.tsv:3:17: error: star_active: count 5 does not rise above 5"},
      {"fate_star_data", "{21006,5}", "{0}",
       "fate_star_data.tsv:2:17: error: star_active: \"{0}\" belongs to the mark, whose fate is not listed"},
      {"fate_star_data", "\n1\t10001\t", "\n1\t10020\t", "fate_star_data.tsv:2:3: error: fate_id: 10020 has no row in fate_open_limit"},
  };
  check_test::expect_first_errors(kTables, cases, both);
}

}  // namespace
}  // namespace court::modules::hero
