// The night banquet's rules over the shipped tables, and its data checks over small
// fixtures that each break one invariant.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/random.h"
#include "common/data_manager.h"
#include "modules/fashion_battle/fashion_battle_check.h"
#include "modules/fashion_battle/fashion_battle_rules.h"

namespace court::modules::fashion_battle {
namespace {

// Loads the zh_cn banquet tables once and holds the rule functions to their rows: points select a
// grade, the grade supplies the subject pool, and a challenge's stars move the points and perhaps
// the grade. The tests share the tables through a static pointer and only read them. The points
// test works on plain numbers, and the check tests build rows in place, then compare the fields,
// indexes or messages of the faults returned.
class BanquetRules : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    common::DataManager data{common::default_data_dir(), Region::zh_cn};
    auto t = BanquetTables::load(data);
    // A failed load returns from the function here, so value() is not taken from an error and
    // tables_ stays null.
    ASSERT_TRUE(t.ok()) << t.error().format();
    tables_ = new BanquetTables(std::move(t).value());
  }
  static void TearDownTestSuite() {
    delete tables_;
    // Cleared so that no dangling pointer is left if the suite is set up again in the same
    // process.
    tables_ = nullptr;
  }
  // Static because gtest builds a new fixture object for each test, while the suite's setup runs
  // once and without an object.
  static BanquetTables* tables_;
};
BanquetTables* BanquetRules::tables_ = nullptr;

TEST_F(BanquetRules, GradeOfPointsIsTheHighestRowReached) {
  struct Case {
    int64_t points;
    int32_t grade;
    const char* name;
    std::optional<int32_t> next;
  };
  // Most rows sit on either side of a threshold: 299 is still grade 5, and 300 is grade 6. A
  // threshold belongs to the grade it opens.
  const Case cases[] = {
      {0, 1, "如意三阶", 30},      // below grade 1's threshold of 1: still grade 1
      {1, 1, "如意三阶", 30},
      {29, 1, "如意三阶", 30},
      {30, 2, "如意二阶", 80},
      {299, 5, "玉衡二阶", 300},
      {300, 6, "玉衡一阶", 450},
      {1299, 11, "天翔二阶", 1300},
      {1300, 12, "天翔一阶", std::nullopt},
      {99999, 12, "天翔一阶", std::nullopt},
  };
  for (const Case& c : cases) {
    const BanquetGrade& g = grade_of(tables_->grades, c.points);
    EXPECT_EQ(g.id, c.grade) << c.points << " points";
    EXPECT_EQ(g.name, c.name) << c.points << " points";
    // The next threshold is looked up by grade id, not by points. That is why 0 points, counted as
    // grade 1, report 30 and not grade 1's own threshold of 1.
    EXPECT_EQ(next_threshold(tables_->grades, g.id), c.next) << c.points << " points";
  }
}

TEST_F(BanquetRules, PoolsOfTheLowGradesAndTheDropAtGradeSix) {
  const std::vector<int32_t> low = {40001, 40003, 40009, 40010};
  EXPECT_EQ(grade_of(tables_->grades, 0).subject_ids, low);
  EXPECT_EQ(grade_of(tables_->grades, 29).subject_ids, low);
  EXPECT_EQ(grade_of(tables_->grades, 30).subject_ids, low);
  const auto& six = grade_of(tables_->grades, 300).subject_ids;
  EXPECT_EQ(six.size(), 20u);
  EXPECT_EQ(std::count(six.begin(), six.end(), 40001), 0);
  // 299 and 300 points lie on the two sides of grade 6's threshold, so this pair shows that 40001
  // leaves the pool exactly there.
  const auto& five = grade_of(tables_->grades, 299).subject_ids;
  EXPECT_EQ(std::count(five.begin(), five.end(), 40001), 1);
}

TEST_F(BanquetRules, DrawsAtGradesOneAndTwoStayInTheirPoolAndReachEachSubject) {
  // The fixed seed makes the 200 draws at each point value repeatable, so a pass cannot turn into
  // a chance failure.
  SeededRandom random(7);
  const std::set<int32_t> low = {40001, 40003, 40009, 40010};
  // The first and last points of grade 1 (0, 29) and of grade 2 (30, 79; grade 3 opens at 80).
  for (int64_t points : {0, 29, 30, 79}) {
    std::set<int32_t> seen;
    for (int i = 0; i < 200; ++i) {
      const int32_t s = draw_subject(grade_of(tables_->grades, points), random);
      ASSERT_TRUE(low.count(s)) << s << " at " << points << " points";
      seen.insert(s);
    }
    EXPECT_EQ(seen, low) << points << " points";
  }
  // A default grade has an empty pool, and the draw then answers 0 for no subject.
  EXPECT_EQ(draw_subject(BanquetGrade{}, random), 0);
}

TEST_F(BanquetRules, ExtraChallengesByVipLevel) {
  // The pairs straddle the steps: level 3 gives 1 and level 4 gives 2, level 6 gives 2 and level 7
  // gives 4. From 13 on the tested levels stay at 8, and a negative level gives 0.
  const std::pair<int, int> cases[] = {{0, 1}, {3, 1}, {4, 2}, {6, 2}, {7, 4}, {10, 6},
                                       {13, 8}, {19, 8}, {20, 8}, {30, 8}, {-1, 0}};
  for (const auto& [vip, count] : cases) EXPECT_EQ(extra_challenges(tables_->buys, vip), count) << "VIP " << vip;
  EXPECT_EQ(extra_challenges({}, 3), 0);
}

TEST(BanquetPoints, AChallengeMovesTenAStarAndNeverBelowZero) {
  struct Case {
    int64_t before;
    int stars;
    int64_t after;
  };
  // Each star adds 10, while no star costs 10: 20 with 3 stars is 50, 25 with none is 15. The loss
  // stops at zero, so 5 with none is 0, not -5.
  const Case cases[] = {{0, 0, 0}, {5, 0, 0}, {10, 0, 0}, {25, 0, 15}, {0, 1, 10}, {20, 3, 50}, {290, 1, 300}};
  for (const Case& c : cases) EXPECT_EQ(points_after(c.before, c.stars), c.after) << c.before << " + " << c.stars;
}

TEST_F(BanquetRules, AChallengeReportsARiseOnly) {
  ChallengeMove up = challenge_move(tables_->grades, 290, 1);
  EXPECT_EQ(up.grade_before, 5);
  EXPECT_EQ(up.grade_after, 6);
  EXPECT_TRUE(up.promoted);
  // 305 - 10 = 295 falls below grade 6's 300. The grade drops to 5, and the fall must not be
  // flagged as a promotion.
  ChallengeMove down = challenge_move(tables_->grades, 305, 0);
  EXPECT_EQ(down.points_after, 295);
  EXPECT_EQ(down.grade_after, 5);
  EXPECT_FALSE(down.promoted);
  ChallengeMove within = challenge_move(tables_->grades, 0, 2);
  EXPECT_EQ(within.grade_after, 1);
  EXPECT_FALSE(within.promoted);
}

// ---- Checks ----------------------------------------------------------------------------

BanquetGrade grade(int32_t id, int32_t score, std::vector<int32_t> pool) { return {id, "g", score, std::move(pool), 0}; }

TEST(BanquetChecks, GradeFaults) {
  struct Case {
    const char* what;
    std::vector<BanquetGrade> grades;
    std::vector<std::string> fields;  // the faulted fields, in order
  };
  const Case cases[] = {
      {"sound", {grade(1, 1, {40001, 40003}), grade(2, 30, {40001})}, {}},
      {"a grade out of place", {grade(1, 1, {40001}), grade(3, 30, {40001})}, {"id"}},
      {"a score that does not rise", {grade(1, 30, {40001}), grade(2, 30, {40001})}, {"score"}},
      {"a pool out of order", {grade(1, 1, {40003, 40001})}, {"subject_ids"}},
      {"a subject twice", {grade(1, 1, {40001, 40001})}, {"subject_ids"}},
      {"an empty pool", {grade(1, 1, {})}, {"subject_ids"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> got;
    // The whole list is compared, so one broken cell must give one fault: the pool {40001, 40001}
    // may not be reported once for its order and again for the repeat.
    for (const RowFault& f : grade_faults(c.grades)) got.push_back(f.field);
    EXPECT_EQ(got, c.fields) << c.what;
  }
}

TEST(BanquetChecks, VipRowsRunFromZero) {
  EXPECT_TRUE(buy_count_faults(std::vector<BanquetBuyCount>{{0, 1, 0}, {1, 1, 0}}).empty());
  // Level 1 is skipped, and the fault lands on the row that breaks the run, at zero-based index 1.
  auto gap = buy_count_faults(std::vector<BanquetBuyCount>{{0, 1, 0}, {2, 1, 0}});
  ASSERT_EQ(gap.size(), 1u);
  EXPECT_EQ(gap[0].index, 1u);
  EXPECT_EQ(gap[0].field, "lev");
  EXPECT_EQ(buy_count_faults(std::vector<BanquetBuyCount>{{0, -1, 0}}).at(0).field, "count");
}

TEST(BanquetChecks, EveryPooledSubjectCostsTheSame) {
  const std::vector<BanquetGrade> grades = {grade(1, 1, {40001, 40003}), grade(2, 30, {40003, 40005})};
  const std::vector<common::ItemCount> twenty = {{10001, 20}};
  std::map<int32_t, std::vector<common::ItemCount>> costs = {
      {40001, twenty}, {40003, twenty}, {40005, twenty}, {40007, {{10001, 99}}}};  // 40007 is in no pool
  EXPECT_TRUE(cost_faults(grades, costs).empty());
  // The other pooled subjects still cost 20, so 40005 is the odd one out and the single fault has
  // to name it and show its cost.
  costs[40005] = {{10001, 30}};
  auto faults = cost_faults(grades, costs);
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_EQ(faults[0].subject, 40005);
  EXPECT_NE(faults[0].message.find("{10001,30}"), std::string::npos) << faults[0].message;
  costs.erase(40005);  // no row: the id register reports it, not this check
  EXPECT_TRUE(cost_faults(grades, costs).empty());
}

}  // namespace
}  // namespace court::modules::fashion_battle
