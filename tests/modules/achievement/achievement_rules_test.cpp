// Achievements: series in step order, the shown text, finishing by what each series
// counts, claims of steps and tiers, and the check of the rows.
#include "modules/achievement/achievement_rules.h"

#include <gtest/gtest.h>

#include "modules/achievement/feature.h"

namespace court::modules::achievement {
namespace {

// Runs small tab-separated achievement and tier tables through parsing, typed reading and the rule
// functions. Rows built here go through parse_rows and read_rows into the fixture, and the tests
// then compare series order, shown text, finishing, claims and reached tiers with worked cases.
// The last two tests pass a table and its rows together to a check, which collects errors that
// carry file, line and column.
constexpr const char* kHeader =
    "id:int\tgroup_id:int\tname:str\tdesc:str\ttype:int\tpoint:int\treward:str\tcount:int\tresUrl:str\tjump:str\n";

Result<common::ConfigTable> parse_rows(const std::string& rows) {
  return common::parse_table("achievement_base", std::string(kHeader) + rows, "ach.tsv");
}

// Uses EXPECT because gtest's ASSERT macros return without a value and so compile only in
// functions returning void. When the typed read fails, an empty list comes back after the failure
// is recorded.
std::vector<Achievement> read_rows(const std::string& rows) {
  auto t = parse_rows(rows);
  EXPECT_TRUE(t.ok()) << t.error().format();
  auto r = achievement_base_binding().read(*t);
  EXPECT_TRUE(r.ok()) << r.error().format();
  return r.ok() ? *r : std::vector<Achievement>{};
}

// gtest builds a new fixture object for each test, so every test starts from newly read rows. The
// three series count different things: 1001 the level, 1002 the power, 1016 the stars of a
// chapter.
class AchievementFixture : public ::testing::Test {
 protected:
  // Listed out of id order on purpose: a series runs by id.
  std::vector<Achievement> all = read_rows(
      "10002\t1001\t成长之路2\t等级达到%d/25\t1\t5\t{51017,2}\t25\t\t\n"
      "10001\t1001\t成长之路1\t等级达到%d/15\t1\t5\t{51017,1}\t15\t\t\n"
      "10011\t1002\t我要变强1\t主角战力达到%d/10000\t1\t5\t{10001,50}\t10000\t\t\n"
      "10432\t1016\t完美主义15\t满星通关第15章副本\t3\t20\t{51009,10}\t150\t\twin_DungeonChapterView_1\n");
  // Builds twelve tiers with ids 1001 to 1012. The first needs 100 points and the others 500 times
  // their index, so they run 100, 500, 1000 and so on up to 5500.
  std::vector<AchievementTier> tiers = [] {
    std::string text = "id:int\tpoint:int\treward:str\ttitle:int\n";
    for (int i = 0; i < 12; ++i) {
      text += std::to_string(1001 + i) + "\t" + std::to_string(i == 0 ? 100 : 500 * i) + "\t{60020,1}\t0\n";
    }
    auto t = common::parse_table("achievement_reward", text, "tiers.tsv");
    EXPECT_TRUE(t.ok());
    return *achievement_reward_binding().read(*t);
  }();
};

TEST_F(AchievementFixture, ASeriesRunsInIdOrder) {
  std::vector<int32_t> ids;
  for (auto* a : series(all, 1001)) ids.push_back(a->id);
  EXPECT_EQ(ids, (std::vector<int32_t>{10001, 10002}));
  EXPECT_EQ(series_ids(all), (std::vector<int32_t>{1001, 1002, 1016}));
  // The step is the whole number at the end of the name, so two digits give 10, not 0. A name
  // without one has no step.
  EXPECT_EQ(step_of("成长之路10"), 10);
  EXPECT_EQ(step_of("成长之路"), std::nullopt);
  EXPECT_EQ(series_name_of("完美主义15"), "完美主义");
}

// One counted value per achievement feeds both the text and the finished flag. At level 30 the
// step with count 25 shows 25/25, while a text without %d is shown as it stands, whatever the
// value.
TEST_F(AchievementFixture, TextsAndFinishingFollowTheCountedValue) {
  struct Case {
    int32_t id;
    int64_t level, power, stars15;
    const char* text;
    bool finished;
  };
  for (const Case& c : {
           Case{10002, 20, 0, 0, "等级达到20/25", false},
           Case{10002, 25, 0, 0, "等级达到25/25", true},
           Case{10002, 30, 0, 0, "等级达到25/25", true},  // capped at count
           Case{10011, 1, 9999, 0, "主角战力达到9999/10000", false},
           Case{10011, 1, 10000, 0, "主角战力达到10000/10000", true},
           Case{10432, 1, 0, 149, "满星通关第15章副本", false},
           Case{10432, 1, 0, 150, "满星通关第15章副本", true},
       }) {
    SCOPED_TRACE(c.id);
    const Achievement* a = by_id(all, c.id);
    ASSERT_NE(a, nullptr);
    // Chapter 14 already holds 150 stars, so the case with 149 stars in chapter 15 would finish
    // wrongly if stars were read from another chapter or summed.
    RoleProgress role{c.level, c.power, {{15, c.stars15}, {14, 150}}};
    const int64_t v = progress_of(*a, role);
    EXPECT_EQ(shown_text(*a, v), c.text);
    EXPECT_EQ(finished(*a, v), c.finished);
  }
  EXPECT_FALSE(jump_of(*by_id(all, 10001)).has_value());  // the empty jump opens nothing
  ASSERT_TRUE(jump_of(*by_id(all, 10432)).has_value());
  // The view class is the part between the win_ prefix and the trailing argument _1.
  EXPECT_EQ(jump_of(*by_id(all, 10432))->view_class, "DungeonChapterView");
}

// Each case isolates one refusal. Step 10002 at level 30 is finished but still waits for the claim
// of 10001; at level 20, with 10001 claimed, it falls short of 25.
TEST_F(AchievementFixture, ClaimsNeedTheStepFinishedUnclaimedAndEarlierStepsClaimed) {
  struct Case {
    int32_t id;
    int64_t level;
    std::vector<int32_t> claimed;
    std::optional<Refusal> refusal;
  };
  const std::vector<Case> cases = {
      {10001, 30, {}, std::nullopt},
      {10002, 30, {}, Refusal::earlier_step_unclaimed},
      {10002, 30, {10001}, std::nullopt},
      {10002, 20, {10001}, Refusal::not_reached},
      {10001, 30, {10001}, Refusal::already_claimed},
      {99999, 30, {}, Refusal::unknown_id},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    RoleProgress role;
    role.level = c.level;
    EXPECT_EQ(step_claim_refusal(all, c.id, role, {c.claimed.begin(), c.claimed.end()}), c.refusal);
  }
  // The shown step is the lowest id of the series not yet claimed. Once both are claimed there is
  // none, and the result is null.
  EXPECT_EQ(shown_step(all, 1001, {})->id, 10001);
  EXPECT_EQ(shown_step(all, 1001, {10001})->id, 10002);
  EXPECT_EQ(shown_step(all, 1001, {10001, 10002}), nullptr);
}

TEST_F(AchievementFixture, TiersOpenAtTheRunningTotal) {
  struct Case {
    int64_t points;
    size_t reached;
  };
  // A tier opens at exactly its points: 99 reaches none, 100 the first, 1000 those at 100, 500 and
  // 1000, and 5500 all twelve.
  for (const Case& c : {Case{99, 0}, Case{100, 1}, Case{1000, 3}, Case{5500, 12}}) {
    SCOPED_TRACE(c.points);
    EXPECT_EQ(tiers_reached(tiers, c.points).size(), c.reached);
  }
  EXPECT_EQ(tiers_reached(tiers, 100), (std::vector<int32_t>{1001}));
  EXPECT_EQ(tier_claim_refusal(tiers, 1001, 99, {}), Refusal::not_reached);
  EXPECT_EQ(tier_claim_refusal(tiers, 1001, 100, {}), std::nullopt);
  EXPECT_EQ(tier_claim_refusal(tiers, 1001, 100, {1001}), Refusal::already_claimed);
  EXPECT_EQ(tier_claim_refusal(tiers, 7, 100, {}), Refusal::unknown_id);
}

TEST(AchievementCheckTest, FindsRowsOutOfRule) {
  auto table = parse_rows(
      "10001\t1001\t成长之路1\t等级达到%d/15\t1\t5\t{51017,1}\t16\t\t\n"   // target differs from count
      "10002\t1001\t成长之路1\t等级达到%d/25\t1\t5\t{51017,2}\t25\t\t\n"   // step does not rise
      "10003\t1001\t成长之道3\t等级达到%d/35\t1\t5\t{51017,3}\t35\t\t\n"   // another series name
      "10004\t1009\t别的1\t别的\t1\t5\t{51017,3}\t35\t\t\n");           // no counting rule
  ASSERT_TRUE(table.ok()) << table.error().format();
  auto rows = achievement_base_binding().read(*table);
  ASSERT_TRUE(rows.ok()) << rows.error().format();
  common::CheckReport report;
  check_achievements(*table, *rows, report);
  std::vector<std::string> got;
  for (const auto& e : report.errors()) got.push_back(e.format());
  EXPECT_EQ(got, (std::vector<std::string>{
                     "ach.tsv:2:18: error: desc: target 15 differs from count 16",
                     "ach.tsv:3:12: error: step 1 must rise with id (after step 1)",
                     "ach.tsv:4:12: error: name \"成长之道3\" must be the series name \"成长之路\" and its step",
                     "ach.tsv:5:7: error: series 1009 has no counting rule",
                 }));
  // A malformed progress text fails the read at its cell.
  auto bad = common::parse_table("achievement_base", std::string(kHeader) + "1\t1001\t成长之路1\t等级%d达到\t1\t5\t\t15\t\t\n",
                                 "bad.tsv");
  // The table itself parses, since the cell is plain text at that stage; only the typed read looks
  // at the form of the progress text.
  ASSERT_TRUE(bad.ok());
  EXPECT_FALSE(achievement_base_binding().read(*bad).ok());
}

TEST(AchievementCheckTest, TierPointsAscend) {
  auto t = common::parse_table("achievement_reward", "id:int\tpoint:int\treward:str\ttitle:int\n1\t500\t\t0\n2\t100\t\t0\n",
                               "tiers.tsv");
  ASSERT_TRUE(t.ok());
  auto rows = achievement_reward_binding().read(*t);
  ASSERT_TRUE(rows.ok());
  common::CheckReport report;
  check_tiers(*t, *rows, report);
  // Fatal on purpose, because the next line indexes the first error. The fault is placed on the
  // later row, at its point cell.
  ASSERT_EQ(report.errors().size(), 1u);
  EXPECT_EQ(report.errors()[0].format(), "tiers.tsv:3:3: error: tier points must ascend (100 after 500)");
}

}  // namespace
}  // namespace court::modules::achievement
