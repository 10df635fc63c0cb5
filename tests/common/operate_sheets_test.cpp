// The operations' shared notations (with the column of each fault), sheets and the
// one ranking.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/operate_sheets.h"

namespace court::common {
namespace {

// One refused notation. The column counts characters from 1 and names the exact place of the
// fault: in "5,4" it is 3, the 4 after the comma. The message part is only a fragment, so the rest
// of the wording may change freely.
struct Bad {
  const char* text;
  int column;
  const char* message_part;
};

// The reader is a template parameter because each notation yields a different value type; only
// ok() and error() are used here, which all the results share.
template <class Read>
void expect_refusals(Read read, const std::vector<Bad>& cases) {
  for (const Bad& c : cases) {
    auto r = read(c.text);
    // A text that is wrongly accepted has no error to inspect, so the loop stops here. The ASSERT
    // leaves only this helper: later rows of the same table are skipped, but the calling test goes
    // on to its next table.
    ASSERT_FALSE(r.ok()) << c.text;
    EXPECT_EQ(r.error().pos.column, c.column) << c.text << ": " << r.error().message;
    EXPECT_NE(r.error().message.find(c.message_part), std::string::npos) << c.text << ": " << r.error().message;
  }
}

TEST(OperateNotations, ReadTheGivenForms) {
  // A lone number is a band of one place, with first and last equal.
  EXPECT_EQ(*read_place_band("4"), (PlaceBand{4, 4}));
  EXPECT_EQ(*read_place_band("4,5"), (PlaceBand{4, 5}));
  EXPECT_EQ(*read_span_amounts("{1,7,1888},{8,14,888}"),
            (std::vector<SpanAmount>{{1, 7, 1888}, {8, 14, 888}}));
  EXPECT_EQ(*read_count_rewards("{5,{10001,100}},{10,{10001,100}}"),
            (std::vector<CountReward>{{5, {10001, 100}}, {10, {10001, 100}}}));
  // Kept in a variable so that a refusal prints its message before the value is read.
  auto tiers = read_target_tiers("{1,5000,[{51008,10},{51003,5}]},{2,10000,[{10001,50}]}");
  ASSERT_TRUE(tiers.ok()) << tiers.error().message;
  EXPECT_EQ(*tiers, (std::vector<TargetTier>{{1, 5000, {{51008, 10}, {51003, 5}}}, {2, 10000, {{10001, 50}}}}));
  EXPECT_EQ(*read_discount_steps("{0,95},{3,90},{8,85}"),
            (std::vector<DiscountStep>{{0, 95}, {3, 90}, {8, 85}}));
  auto pairs = read_set_pairs("{0,70031},{1,80031}");
  ASSERT_TRUE(pairs.ok());
  EXPECT_EQ(pair_of_sex(*pairs, 1), 80031);
  // With no pairs at all there is no item for either sex, and the lookup says so with an empty
  // optional rather than an item id of 0.
  EXPECT_EQ(pair_of_sex({}, 0), std::nullopt);
  // An empty text is a valid list of no spans, not a fault.
  EXPECT_TRUE(read_span_amounts("")->empty());
}

TEST(OperateNotations, RefuseAtTheFaultsColumn) {
  // A wrong number is pointed at directly, while a wrong count of numbers, as in "1,2,3", points
  // at the start of the band.
  expect_refusals(read_place_band, {{"0", 1, "1 to"}, {"5,4", 3, "5 to"}, {"1,2,3", 1, "band"}});
  // Spans must join without gap or overlap. After {1,7,1888} the next must start on day 8, so both
  // 9 and 7 are refused at column 13, the first digit inside the second brace.
  expect_refusals(read_span_amounts, {
                                         {"{2,7,1888}", 2, "day 1"},               // the first span starts on day 1
                                         {"{1,7,1888},{9,14,888}", 13, "day 8"},   // a gap
                                         {"{1,7,1888},{7,14,888}", 13, "day 8"},   // an overlap
                                         {"{1,0,5}", 4, "last day"},
                                         {"{1,7}", 1, "{fromDay,toDay,amount}"},
                                     });
  expect_refusals(read_count_rewards, {{"{5,{10001,100}},{5,{10001,1}}", 18, "rise"}, {"{5,10001}", 4, "item group"}});
  // Tier numbers count up from 1 and their amounts must rise strictly, so a second tier of 5 after
  // 5 fails. A repeated item id is reported at the brace of the second group, column 13, not at
  // the id itself.
  expect_refusals(read_target_tiers, {
                                         {"{2,5,[{1,1}]}", 2, "expected 1"},
                                         {"{1,5,[{1,1}]},{2,5,[{1,1}]}", 18, "rise"},
                                         {"{1,5,{1,1}}", 6, "list"},
                                         {"{1,5,[{1,1},{1,2}]}", 13, "twice"},
                                     });
  // Buyers must rise while the rate must fall, both strictly. The first step has to cover 0
  // buyers, so that every count has a rate.
  expect_refusals(read_discount_steps, {
                                           {"{1,95}", 2, "0 buyers"},
                                           {"{0,95},{0,90}", 9, "rise"},
                                           {"{0,95},{3,95}", 11, "fall"},
                                           {"{0,101}", 4, "1 to 100"},
                                       });
  expect_refusals(read_set_pairs, {{"{0,1},{0,2}", 8, "twice"}, {"{2,1}", 2, "0 to 1"}});
}

TEST(OperateSheets, LaddersRankSheetsShopsAndDays) {
  const std::vector<LadderRow> ladder = {{60, {}}, {150, {}}, {250, {}}};
  // The result lists the indexes of all rungs reached, not just the highest. A rung is reached at
  // its exact value: 150 reaches rungs 0 and 1, while 59 falls short of the first at 60.
  EXPECT_EQ(ladder_reached(ladder, 59), (std::vector<size_t>{}));
  EXPECT_EQ(ladder_reached(ladder, 150), (std::vector<size_t>{0, 1}));

  // Places 1, 2, the band 3-4, and an open last row paying every lower place.
  const std::vector<RankRow> sheet = {{{1, 1}, {}, 100}, {{2, 2}, {}, 50}, {{3, 4}, {}, 10}, {{5, 5}, {}, 0}};
  // Addresses are compared: the result points into the given sheet, so it lives only as long as
  // that vector.
  EXPECT_EQ(rank_row_of(sheet, 4, true), &sheet[2]);
  EXPECT_EQ(rank_row_of(sheet, 501, true), &sheet[3]);
  EXPECT_EQ(rank_row_of(sheet, 501, false), nullptr);
  EXPECT_EQ(rank_row_of(sheet, 0, true), nullptr);
  // The band 3-4 is spread into two entries of 10, and the open last row adds none, giving one
  // minimum for each numbered place.
  EXPECT_EQ(place_minimums(sheet, true), (std::vector<int64_t>{100, 50, 10, 10}));

  EXPECT_TRUE(purchase_allowed(kUnlimitedPurchases, 5000000));
  // The second number is the count already bought, so a limit of 2 is used up at 2.
  EXPECT_FALSE(purchase_allowed(2, 2));
  EXPECT_TRUE(festival_day_holds(kEveryFestivalDay, 3));
  EXPECT_FALSE(festival_day_holds(2, 3));

  struct Row {
    int32_t sub_id;
    int id;
  };
  const auto kept = rows_of_run(std::vector<Row>{{8994, 1}, {9251, 2}, {8994, 3}}, 8994);
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[1].id, 3);
}

TEST(Ranking, TiesEmptyPlacesAndTheUnplaced) {
  struct Case {
    const char* what;
    std::vector<RankEntrant> entrants;
    std::vector<int64_t> minimums;
    std::vector<RankPlace> want;  // in ranking order
  };
  // Entrants are id, value and time; results are id, value and place. In the first case 3 beats 2
  // by its time, 2 beats 4 by its id, and three places leave 4 out. In the second, 50 misses the
  // 100 of place 1 and takes place 2, so 30 can only start from place 3.
  const std::vector<Case> cases = {
      {"value descending, then the earlier, then the lower id",
       {{4, 10, 5}, {2, 10, 5}, {3, 10, 1}, {1, 20, 9}},
       {0, 0, 0},
       {{1, 20, 1}, {3, 10, 2}, {2, 10, 3}, {4, 10, std::nullopt}}},
      {"a place whose minimum is not met stays empty",
       {{1, 50, 0}, {2, 30, 0}},
       {100, 40, 20},
       {{1, 50, 2}, {2, 30, 3}}},
      {"an entrant after the last place taken is unplaced even if an earlier place is empty",
       {{1, 100, 0}, {2, 5, 0}},
       {50, 50, 10},
       {{1, 100, 1}, {2, 5, std::nullopt}}},
      {"no places", {{1, 1, 0}}, {}, {{1, 1, std::nullopt}}},
  };
  for (const Case& c : cases) EXPECT_EQ(rank_entrants(c.entrants, c.minimums), c.want) << c.what;
}

}  // namespace
}  // namespace court::common
