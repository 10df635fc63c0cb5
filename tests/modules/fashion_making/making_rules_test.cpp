// The fashion-making rules over the shipped tables: tiers, garments and names by
// sex, making in order, the shown tier, points, the ladder, the declaration, places,
// story steps and the closing time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modules/fashion_making/making_cfg.h"
#include "modules/fashion_making/making_rules.h"
#include "modules/shipped_tables.h"

namespace court::modules::fashion_making {
namespace {

// Wraps the loaded fashion-making tables so that the shared test helper can supply them, and holds
// the rules to them. A design records for each slot the highest tier made and the tier chosen for
// show; making, showing and declaring are all judged from it. Materials turn into points, and
// points into ladder rows. The remaining tests cover places, story steps and the closing time,
// each at the edges of its range.
struct Making {
  MakingTables t;
  // Gives the free function load_making_tables the form of a static member and passes its error on
  // unchanged.
  static Result<Making> load(common::DataManager& data) {
    auto t = load_making_tables(data);
    if (!t.ok()) return t.error();
    return Making{std::move(t).value()};
  }
};
const MakingTables& shipped() { return rules_test::shipped_tables<Making>().t; }

TEST(FashionMakingRules, TiersOfEachSlotStartAtTheOrigin) {
  // Indexed by slot - 1, since slots count from 1.
  const std::vector<size_t> tiers = {5, 4, 6, 4, 6};
  for (int32_t slot = 1; slot <= kSlots; ++slot) {
    const auto rows = tiers_of_slot(shipped().main, slot);
    // Fatal, because front() below must not be called on an empty list.
    ASSERT_EQ(rows.size(), tiers[static_cast<size_t>(slot - 1)]) << "slot " << slot;
    EXPECT_EQ(rows.front()->is_origin, 1) << "slot " << slot;
    // The tiers must come in order and without a gap, so the row at index k is tier k + 1.
    for (size_t k = 0; k < rows.size(); ++k) EXPECT_EQ(rows[k]->rank_id, static_cast<int32_t>(k + 1));
  }
  EXPECT_TRUE(tiers_of_slot(shipped().main, 6).empty());
}

TEST(FashionMakingRules, GarmentsAndNamesBySex) {
  // One row serves both sexes: slot 2's tier 3 gives garment 11851 for sex 1 and 11841 for sex 0,
  // each with its own name.
  const struct {
    int32_t slot, tier, sex, garment;
    std::string name;
  } cases[] = {{2, 3, 1, 11851, "风流才子"}, {2, 3, 0, 11841, "儒雅美人"}, {1, 1, 0, 11804, "素净简约"},
               {5, 6, 1, 11915, "月宫流连"}, {3, 6, 1, 11912, "紫霞抹额"}, {3, 6, 0, 11902, "蝶雨铃"}};
  for (const auto& c : cases) {
    const FeastMain* row = tier_row(shipped().main, c.slot, c.tier);
    ASSERT_NE(row, nullptr) << c.slot << "/" << c.tier;
    EXPECT_EQ(tier_garment(*row, c.sex), c.garment);
    EXPECT_EQ(tier_name(*row, c.sex), c.name);
  }
}

TEST(FashionMakingRules, TierKNeedsTierKMinusOneMade) {
  Design d;
  // The highest tier made in each slot. Slot 1 has 2, so tier 3 may be made, 4 is too far and 2 is
  // owned.
  d.made = {2, 0, 6, 4, 1};
  const struct {
    int32_t slot, tier;
    MakeRefusal want;
  } cases[] = {{1, 3, MakeRefusal::none},          {1, 4, MakeRefusal::not_reached}, {1, 2, MakeRefusal::already_owned},
               {2, 1, MakeRefusal::none},          {2, 2, MakeRefusal::not_reached}, {3, 6, MakeRefusal::already_owned},
               {3, 7, MakeRefusal::unknown_id},    {4, 5, MakeRefusal::unknown_id},  {0, 1, MakeRefusal::unknown_id},
               {6, 1, MakeRefusal::unknown_id}};
  // Whether a tier exists is settled before the order: slot 4 has made all 4 of its tiers, and
  // tier 5, though next in number, is unknown and not merely out of reach.
  for (const auto& c : cases) {
    EXPECT_EQ(make_refusal(shipped().main, d, c.slot, c.tier), c.want) << c.slot << "/" << c.tier;
  }
  // Choosing differs from making: tier 1 is fine although tier 2 is the latest made, and tier 3 is
  // refused because it is not made yet.
  EXPECT_EQ(choose_refusal(shipped().main, d, 1, 1), MakeRefusal::none);
  EXPECT_EQ(choose_refusal(shipped().main, d, 1, 3), MakeRefusal::not_reached);
  EXPECT_EQ(choose_refusal(shipped().main, d, 2, 9), MakeRefusal::unknown_id);
}

TEST(FashionMakingRules, TheDesignShowsTheLatestTierUnlessOneIsChosen) {
  Design d;
  d.made = {3, 0, 2, 1, 1};
  // A 0 means no choice, so slot 3 shows its latest tier, 2. Slot 1 shows the chosen tier 1
  // although 3 are made.
  d.chosen = {1, 0, 0, 0, 4};  // slot 5's choice names a tier not made: the latest shows
  EXPECT_EQ(shown_tier(d, 1), 1);
  EXPECT_EQ(shown_tier(d, 2), 0);
  EXPECT_EQ(shown_tier(d, 3), 2);
  EXPECT_EQ(shown_tier(d, 5), 1);
  EXPECT_EQ(shown_tier(d, 6), 0);
}

TEST(FashionMakingRules, MaterialPoints) {
  // Points add up over the different materials of one cost.
  EXPECT_EQ(material_points({{90138, 2}, {90137, 5}}, shipped().scores), 80);
  EXPECT_EQ(material_points({{90136, 90}, {90137, 10}}, shipped().scores), 260);
  EXPECT_EQ(material_points({{90139, 50}}, shipped().scores), 0);
  // Every tier once stays short of the ladder's last row.
  EXPECT_EQ(all_tiers_points(shipped()), 8158);
  // The last row asks for 12000. The 8158 points pass the row before it, at 2300, and end in the
  // gap between.
  EXPECT_LT(all_tiers_points(shipped()), shipped().ladder.back().score);
}

TEST(FashionMakingRules, LadderAroundFourHundred) {
  // A threshold counts as reached at its exact value: 399 reaches 3 rows and 400 reaches 4. After
  // 2300 the ladder jumps to 12000, so 11999 still stands at 23 rows.
  const struct {
    int64_t points;
    size_t reached;
    int32_t last_score;
  } cases[] = {{99, 0, 0}, {100, 1, 100}, {399, 3, 300}, {400, 4, 400}, {2300, 23, 2300}, {11999, 23, 2300}, {12000, 24, 12000}};
  for (const auto& c : cases) {
    const auto rows = ladder_reached(shipped().ladder, c.points);
    ASSERT_EQ(rows.size(), c.reached) << c.points;
    // 99 points reach no row, and back() on an empty list is undefined.
    if (!rows.empty()) {
      EXPECT_EQ(rows.back()->score, c.last_score) << c.points;
    }
  }
  const auto at400 = ladder_reached(shipped().ladder, 400);
  EXPECT_EQ(at400.back()->reward, (std::vector<common::ItemCount>{{90139, 2}, {19702, 1}}));
  EXPECT_EQ(at400.back()->color, 1);
}

TEST(FashionMakingRules, PlacesAroundFifty) {
  // Between places 50 and 51 just the last item changes, from 4 to 3, and place 100 is paid like
  // 51.
  const struct {
    int32_t place;
    std::vector<common::ItemCount> reward;
  } cases[] = {{1, {{90140, 1}, {19805, 1}, {51144, 5}, {90143, 1}}},
               {50, {{19803, 1}, {51144, 2}, {51142, 4}}},
               {51, {{19803, 1}, {51144, 2}, {51142, 3}}},
               {100, {{19803, 1}, {51144, 2}, {51142, 3}}}};
  for (const auto& c : cases) {
    const FeastRank* row = rank_reward(shipped().ranks, c.place);
    ASSERT_NE(row, nullptr) << c.place;
    EXPECT_EQ(row->reward, c.reward) << c.place;
  }
  // Places outside 1 to 100 have no row and no fallback.
  EXPECT_EQ(rank_reward(shipped().ranks, 0), nullptr);
  EXPECT_EQ(rank_reward(shipped().ranks, 101), nullptr);
}

TEST(FashionMakingRules, Declarations) {
  Design made;
  made.made = {1, 1, 1, 1, 1};
  Design short_one = made;
  // Slot 5 is emptied in a copy while its case keeps valid picks, so the refusal can come just
  // from the design.
  short_one.made[4] = 0;
  const struct {
    const char* what;
    Design design;
    Declaration declaration;
    // Counting the picks is not enough: {2, 3, 10, 12} has four tags, but two from one row, and
    // {9, 9} has two occasions, but the same one. Order is free, as {19, 7} passes.
    DeclareFault want;
  } cases[] = {
      {"the presets", made, {{2, 5, 10, 12}, {1, 9}}, DeclareFault::none},
      {"other picks, occasion 19", made, {{3, 7, 11, 13}, {19, 7}}, DeclareFault::none},
      {"a slot not made", short_one, {{2, 5, 10, 12}, {1, 9}}, DeclareFault::not_made},
      {"two tags of one row", made, {{2, 3, 10, 12}, {1, 9}}, DeclareFault::bad_choice},
      {"a tag row left out", made, {{2, 5, 10}, {1, 9}}, DeclareFault::bad_choice},
      {"a tag no row offers", made, {{2, 5, 10, 12, 1}, {1, 9}}, DeclareFault::bad_choice},
      {"one occasion twice", made, {{2, 5, 10, 12}, {9, 9}}, DeclareFault::bad_choice},
      {"one occasion", made, {{2, 5, 10, 12}, {9}}, DeclareFault::bad_choice},
      {"an occasion not offered", made, {{2, 5, 10, 12}, {1, 2}}, DeclareFault::bad_choice},
  };
  for (const auto& c : cases) EXPECT_EQ(declaration_fault(shipped().features, c.design, c.declaration), c.want) << c.what;
  EXPECT_EQ(preset_tags(shipped().features), (std::vector<int32_t>{2, 5, 10, 12}));
  EXPECT_EQ(preset_occasions(shipped().features), (std::vector<int32_t>{1, 9}));
}

TEST(FashionMakingRules, StoryStepsAndTheirDialogues) {
  EXPECT_EQ(story_dialogue(shipped().stories, kStoryOpening), 40004);
  // The steps after a slot's first make follow the opening in slot order: slot 1 plays 40005 and
  // slot 5 plays 40009, between the opening's 40004 and the declaration's 40010.
  EXPECT_EQ(story_dialogue(shipped().stories, story_after_first_make(1)), 40005);
  EXPECT_EQ(story_dialogue(shipped().stories, story_after_first_make(5)), 40009);
  EXPECT_EQ(story_dialogue(shipped().stories, kStoryDeclared), 40010);
  EXPECT_FALSE(story_dialogue(shipped().stories, 8));
}

TEST(FashionMakingRules, OpenDuringItsRunAndBeforeTheFixedTime) {
  EXPECT_EQ(shipped().closes, (FixedDateTime{2018, 11, 26, 20, 59, 59}));
  // The table's time is local, and the second argument is the zone's offset in seconds: 20:59:59
  // at 8 hours ahead is 12:59:59 UTC.
  const int64_t closes = fixed_unix_seconds(shipped().closes, 8 * 3600);
  EXPECT_EQ(closes, 1543237199);
  EXPECT_TRUE(making_open(true, closes - 1, closes));
  // The closing second itself is already closed. A run that is not active stays closed even before
  // that time.
  EXPECT_FALSE(making_open(true, closes, closes));
  EXPECT_FALSE(making_open(false, closes - 1, closes));
}

TEST(FashionMakingRules, FixedDateTimes) {
  const struct {
    std::string text;
    std::string error;  // empty: reads
  } cases[] = {
      {"{2018,11,26},{20,59,59}", ""},
      {"{2020,2,29},{0,0,0}", ""},
      {"{2018,2,29},{0,0,0}", "1:9: no such day in that month"},
      {"{2018,13,1},{0,0,0}", "1:7: a month must be 1 to 12"},
      {"{2018,11,26},{24,0,0}", "1:15: an hour must be 0 to 23"},
      {"{2018,11,26}", "1:1: expected {year,month,day},{hour,minute,second}"},
      {"{2018,11,26},{20,59}", "1:1: expected {year,month,day},{hour,minute,second}"},
      {"{2018,11,2.5},{0,0,0}", "1:10: a day must be a whole number"},
  };
  for (const auto& c : cases) {
    auto r = read_fixed_date_time(c.text);
    if (c.error.empty()) {
      if (!r.ok()) ADD_FAILURE() << c.text << ": " << r.error().format();
    } else {
      // Fatal, since error() is read next and an accepted text has none.
      ASSERT_FALSE(r.ok()) << c.text;
      EXPECT_EQ(std::to_string(r.error().pos.line) + ":" + std::to_string(r.error().pos.column) + ": " + r.error().message,
                c.error);
    }
  }
}

}  // namespace
}  // namespace court::modules::fashion_making
