// The contest's rules over the shipped tables: bands, purchases, the limit, answers,
// rank rewards, phases, the election and rankings with ties, player text, and the
// readers of the line notations.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "base/random.h"
#include "common/data_manager.h"
#include "modules/fashion_contest/contest_cfg.h"
#include "modules/fashion_contest/contest_rules.h"

namespace court::modules::fashion_contest {
namespace {

// Loads the contest tables on first use and holds the rule functions to them with boundary cases:
// who may be backed, what a purchase costs, how an answer scores, what a place pays and which
// phase a minute falls in. The readers of the line notations, the phase clock, the ranking and the
// text check take their input straight from the cases. The tests share the tables read-only, so
// their order does not matter.
const ContestTables& tables() {
  // The function-local static runs the lambda once, at the first call, so a load failure is
  // reported in whichever test asks first.
  static const ContestTables t = [] {
    common::DataManager data(common::default_data_dir(), Region::zh_cn);
    auto r = ContestTables::load(data);
    // EXPECT and not ASSERT, because a fatal assertion returns void and this lambda has to return
    // tables. After a failure, empty tables are handed out.
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().message);
    return r.ok() ? std::move(*r) : ContestTables{};
  }();
  return t;
}

TEST(ContestLines, ReadersTakeTheNotationAndRefuseAtTheColumn) {
  // The full-width comma inside the quotes is text. The ASCII comma between the quoted lines is
  // what separates them.
  auto list = read_line_list("\"一，二\",\"三\"");
  ASSERT_TRUE(list.ok());
  EXPECT_EQ(*list, (LineList{"一，二", "三"}));
  auto bands = read_band_lines("{2000,\"甲\",\"乙\"},{5000,\"丙\",\"丁\",\"戊\"}");
  ASSERT_TRUE(bands.ok());
  ASSERT_EQ(bands->size(), 2u);
  EXPECT_EQ((*bands)[1].bound, 5000);
  EXPECT_EQ((*bands)[1].lines, (LineList{"丙", "丁", "戊"}));
  struct Case {
    bool bands;
    std::string text;
    // Columns count characters, not bytes. In the second case the missing comma is noticed at the
    // second opening quote, the 4th character, although it is the 6th byte.
    int column;
    std::string message;
  };
  const Case cases[] = {
      {false, "", 1, "a line list holds one line or more"},
      {false, "\"甲\"\"乙\"", 4, "lines are joined by commas"},
      {false, "\"甲\",乙", 5, "a line starts with a double quote"},
      {false, "\"甲", 2, "the line has no closing double quote"},
      {false, "\"\"", 2, "a line is empty"},
      {true, "{2000,\"甲\"},{1000,\"乙\"}", 13, "bounds ascend"},
      {true, "{,\"甲\"}", 2, "a group starts with its bound"},
      {true, "{2000,\"甲\"", 10, "the group has no closing '}'"},
      {true, "{2000\"甲\"}", 6, "the bound is followed by a comma and lines"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The two readers return different result types, so the error is copied out and both share the
    // checks below.
    std::optional<Error> e;
    if (c.bands) {
      if (auto r = read_band_lines(c.text); !r.ok()) e = r.error();
    } else if (auto r = read_line_list(c.text); !r.ok()) {
      e = r.error();
    }
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->message, c.message);
    EXPECT_EQ(e->pos.column, c.column);
  }
}

TEST(ContestLines, BandsPickTheFirstBoundAboveTheScoreAndTheLastFromItsBound) {
  const MatchRater* emperor = find_rater(tables(), ContestConstants::kEmperor);
  const MatchRater* rater = find_rater(tables(), 10003);
  ASSERT_TRUE(emperor && rater);
  // A bound is exclusive: 1999 falls in the band of 2000, and 2000 moves on to the band of 5000.
  // The last band has no upper end, so 100000 and 250000 stay in it.
  const std::pair<int64_t, int32_t> cases[] = {{0, 2000},      {1999, 2000},    {2000, 5000},
                                               {4999, 5000},   {5000, 100000},  {99999, 100000},
                                               {100000, 100000}, {250000, 100000}};
  for (const auto& [score, bound] : cases) {
    SCOPED_TRACE(score);
    ASSERT_NE(band_for(rater->normal, score), nullptr);
    EXPECT_EQ(band_for(rater->normal, score)->bound, bound);
    EXPECT_EQ(band_for(emperor->normal, score)->bound, bound);  // the emperor's verdict from the same band
  }
  // With no bands there is nothing to fall back on, and the answer is null.
  EXPECT_EQ(band_for({}, 10), nullptr);
}

TEST(ContestLines, EveryLineOfAListCanBeDrawn) {
  const MatchRater* consort = find_rater(tables(), 10001);
  ASSERT_TRUE(consort);
  SeededRandom random(7);
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) seen.insert(draw_line(consort->excellent, random));
  // Draws come from the list, so equal sizes mean that each line turned up. A list holding the
  // same line twice would fail here, since the set keeps one copy.
  EXPECT_EQ(seen.size(), consort->excellent.size());
  EXPECT_EQ(draw_line({}, random), "");
}

TEST(ContestRaters, OnlyTheSixCanBeBacked) {
  // 10000 and 10007 sit just outside the two ends of the range that can be backed.
  for (int32_t id : {10000, 10007, 36001}) EXPECT_FALSE(backable(id)) << id;
  for (int32_t id = 10001; id <= 10006; ++id) EXPECT_TRUE(backable(id)) << id;
}

TEST(ContestPurchases, PriceAndCapsByTheNthPurchaseAndTheVipLevel) {
  struct Case {
    Gift kind;
    int32_t nth, vip;
    PurchaseVerdict verdict;
    int32_t gold;  // 0: no row
    int32_t cap;
  };
  // The cap is inclusive: at VIP 4 the 50th purchase is allowed and the 51st is refused. The price
  // rows end at 197, so the 198th finds no row even under a cap of 99999.
  const Case cases[] = {
      {Gift::flower, 1, 0, PurchaseVerdict::vip_none, 20, 0},
      {Gift::egg, 1, 1, PurchaseVerdict::allowed, 20, 3},
      {Gift::egg, 4, 1, PurchaseVerdict::at_vip_cap, 35, 3},
      {Gift::flower, 27, 4, PurchaseVerdict::allowed, 150, 50},
      {Gift::flower, 50, 4, PurchaseVerdict::allowed, 265, 50},
      {Gift::egg, 51, 4, PurchaseVerdict::at_vip_cap, 270, 50},
      {Gift::flower, 197, 5, PurchaseVerdict::allowed, 1000, 99999},
      {Gift::egg, 198, 5, PurchaseVerdict::no_row, 0, 99999},
      {Gift::flower, 198, 30, PurchaseVerdict::no_row, 0, 99999},
      {Gift::flower, 1, 31, PurchaseVerdict::allowed, 20, 99999},  // past the table: the top row's caps
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.nth) + " at VIP " + std::to_string(c.vip));
    const PurchaseDecision d = decide_purchase(tables(), c.kind, c.nth, c.vip);
    EXPECT_EQ(d.verdict, c.verdict);
    EXPECT_EQ(d.vip_cap, c.cap);
    // The cost is filled in even when the VIP level refuses the purchase: the 4th egg at VIP 1
    // still reports 35 gold. Just the missing row leaves it empty.
    if (c.gold) {
      EXPECT_EQ(d.cost, (std::vector<common::ItemCount>{{10001, c.gold}}));
      EXPECT_EQ(d.grant, 5);
    } else {
      EXPECT_TRUE(d.cost.empty());
    }
  }
}

TEST(ContestPurchases, TheLimitGrowsByFiveAPurchase) {
  EXPECT_EQ(limit_at(tables(), 0), 48);
  EXPECT_EQ(limit_at(tables(), 1), 53);
  // 48 + 197 * 5 = 1033. One purchase further has no row, so there is no limit to give.
  EXPECT_EQ(limit_at(tables(), 197), 1033);
  EXPECT_EQ(limit_at(tables(), 198), std::nullopt);
}

TEST(ContestAnswers, ScoreTimeBonusAndRewardByStars) {
  struct Case {
    int64_t dress;
    int stars;
    int64_t seconds;
    bool best;
    int64_t time_score, bonus, total;
    bool good;
    int32_t type;
  };
  // The time score is 600 less the seconds, held between 0 and 600. The best answer adds a fifth
  // of the dress score, so 3004 with 599 seconds gives 3004 + 1 + 600 = 3605. Two stars or more
  // count as good.
  const Case cases[] = {
      {3000, 2, 0, false, 600, 0, 3600, true, 2},
      {3000, 3, 120, true, 480, 600, 4080, true, 1},
      {3004, 1, 599, true, 1, 600, 3605, false, 2},   // a fifth, floored
      {900, 0, 600, false, 0, 0, 900, false, 3},      // the time score's floor
      {900, 0, 5000, true, 0, 180, 1080, false, 3},
      {0, 0, -5, false, 600, 0, 600, false, 3},       // a clock that ran back earns no more
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dress) + "/" + std::to_string(c.seconds));
    const AnswerScore s = score_answer(c.dress, c.stars, c.seconds, c.best);
    EXPECT_EQ(s.time_score, c.time_score);
    EXPECT_EQ(s.bonus, c.bonus);
    EXPECT_EQ(s.total, c.total);
    EXPECT_EQ(s.good, c.good);
    // The reward type follows from the stars alone: 3 stars give type 1, 1 or 2 give type 2, and
    // none gives type 3.
    EXPECT_EQ(answer_reward_type(c.stars), c.type);
  }
  const MatchAnswerReward* one = answer_reward(tables(), 1);
  const MatchAnswerReward* three = answer_reward(tables(), 3);
  ASSERT_TRUE(one && three);
  EXPECT_EQ(one->flower_count, 9);
  EXPECT_TRUE(one->reward.empty());
  EXPECT_EQ(three->reward, (std::vector<common::ItemCount>{{10023, 1}}));
}

TEST(ContestRewards, APlacePaysItsRowAndTheUnplacedRankZeroWhereItStands) {
  struct Case {
    int32_t type, place;
    // -1 marks no row because 0 is a real rank: in ranking 3, places 51 and 0 both fall to the
    // rank 0 row. Rankings 1 and 2 have no such fallback.
    int32_t rank;  // of the row found; -1 none
    std::vector<common::ItemCount> reward;
  };
  const Case cases[] = {
      {1, 1, 1, {{10023, 100}, {51009, 5}}},
      {1, 4, 4, {{10023, 70}, {51009, 4}}},
      {1, 10, 10, {{10023, 70}, {51009, 4}}},
      {1, 11, 11, {{10023, 60}, {51009, 4}}},
      {1, 39, 39, {{10023, 50}, {51009, 3}}},
      {1, 40, 40, {{10023, 40}, {51009, 2}}},
      {1, 100, 100, {{10023, 40}, {51009, 2}}},
      {1, 101, -1, {}},
      {1, 0, -1, {}},
      {2, 1, 1, {{10023, 40}, {19801, 2}, {80012, 1}, {80023, 1}}},
      {2, 3, 3, {{10023, 30}, {19801, 2}, {80012, 1}, {80023, 1}}},
      {2, 10, 10, {{10023, 20}, {19801, 1}, {80012, 1}, {80023, 1}}},
      {2, 11, -1, {}},
      {3, 50, 50, {{10023, 40}, {51009, 2}}},
      {3, 51, 0, {{10023, 30}, {51009, 1}}},
      {3, 0, 0, {{10023, 30}, {51009, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + ":" + std::to_string(c.place));
    const MatchRankReward* r = rank_reward(tables(), c.type, c.place);
    if (c.rank < 0) {
      EXPECT_EQ(r, nullptr);
      continue;
    }
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->rank, c.rank);
    EXPECT_EQ(r->reward, c.reward);
  }
}

// Minutes since 1970-01-01 00:00 in the service zone of a date and time.
int64_t at(int days_after_sunday_2026_12_27, int hour, int minute) {
  const int64_t sunday = 20814;  // 2026-12-27
  // Days may be negative: day -4 is the Wednesday before the Sunday.
  return (sunday + days_after_sunday_2026_12_27) * 1440 + hour * 60 + minute;
}

TEST(ContestPhase, PreliminaryFinalThenResultsUntilTheNextStart) {
  // Weekdays count from Sunday as 0, so contests start on Sunday and Wednesday. The three times
  // are minutes of the day for the start, the final and the end.
  const ContestWindow w{{0, 3}, 12 * 60, 16 * 60, 20 * 60};
  struct Case {
    int64_t moment;
    Phase phase;
    int64_t start, next;
  };
  // Each phase owns its first minute: 15:59 is preliminary, 16:00 is final. Sunday at 11:00 still
  // shows the results of the Wednesday before, and a Wednesday contest is followed by the next
  // Sunday, day 7.
  const Case cases[] = {
      {at(0, 12, 0), Phase::preliminary, at(0, 12, 0), at(3, 12, 0)},
      {at(0, 15, 59), Phase::preliminary, at(0, 12, 0), at(3, 12, 0)},
      {at(0, 16, 0), Phase::final, at(0, 12, 0), at(3, 12, 0)},
      {at(0, 19, 59), Phase::final, at(0, 12, 0), at(3, 12, 0)},
      {at(0, 20, 0), Phase::results, at(0, 12, 0), at(3, 12, 0)},
      {at(2, 9, 0), Phase::results, at(0, 12, 0), at(3, 12, 0)},
      {at(3, 11, 59), Phase::results, at(0, 12, 0), at(3, 12, 0)},
      {at(3, 12, 0), Phase::preliminary, at(3, 12, 0), at(7, 12, 0)},
      {at(0, 11, 0), Phase::results, at(-4, 12, 0), at(0, 12, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.moment);
    auto p = phase_at(w, c.moment);
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->phase, c.phase);
    EXPECT_EQ(p->contest_start, c.start);
    EXPECT_EQ(p->final_start, c.start + 240);
    EXPECT_EQ(p->end, c.start + 480);
    EXPECT_EQ(p->next_start, c.next);
  }
  // Without weekdays there is no contest to place the moment in, though 13:00 lies inside the
  // daily hours.
  EXPECT_FALSE(phase_at(ContestWindow{{}, 720, 960, 1200}, at(0, 13, 0)).has_value());
}

TEST(ContestRanking, HighestFirstTiesToTheEarlierThenTheLowerId) {
  // 10004 stands first in the list but shares 5200 with 10002, so the lower id has to win over the
  // order of input.
  const RaterScore tie[] = {{10004, 5200}, {10002, 5200}, {10001, 900}, {10006, 5199}};
  EXPECT_EQ(best_rater(tie), 10002);
  EXPECT_EQ(best_rater({}), 0);
  // The third number breaks equal scores, smaller first: role 5 with 40 goes ahead of 3 and 7 with
  // 50, which then go by id. Tied entrants get separate places, and a score of 0 is still placed.
  const auto placed = rank_entrants({{7, 100, 50}, {3, 100, 50}, {5, 100, 40}, {9, 300, 90}, {1, 0, 10}});
  std::vector<std::pair<int64_t, int32_t>> got;
  for (const Placed& p : placed) got.emplace_back(p.role_id, p.place);
  EXPECT_EQ(got, (std::vector<std::pair<int64_t, int32_t>>{{9, 1}, {5, 2}, {3, 3}, {7, 4}, {1, 5}}));
}

TEST(ContestText, PlayerTextIsCheckedNotInterpreted) {
  struct Case {
    std::string text;
    size_t max;
    bool ok;
  };
  // The maximum is inclusive: 30 letters pass at 30, and 31 do not. Empty text is refused, and a
  // bad character counts wherever it stands, as in the rows where it follows a good one.
  const Case cases[] = {
      {"投我一票", 30, true},
      {"\"quoted\" <b>x</b> %s %n {faceanim,/a22}", 60, true},  // kept literally, never read as markup
      {std::string(30, 'a'), 30, true},
      {std::string(31, 'a'), 30, false},
      {"", 30, false},
      {"a\nb", 30, false},
      {"a\x7f", 30, false},
      {"\xc2\x85", 30, false},   // C1 control
      {"\xff", 30, false},       // not UTF-8
      {"a\xe2\x80\xa8", 30, false},
  };
  for (const Case& c : cases) EXPECT_EQ(player_text_ok(c.text, c.max), c.ok) << c.text;
}

}  // namespace
}  // namespace court::modules::fashion_contest
