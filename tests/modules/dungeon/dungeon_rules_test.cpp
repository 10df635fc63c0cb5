// The stage rules every dungeon shares (entry, opening order, a clear's pay, the foe)
// and the dungeon folder's own: dream weekdays, bond gates, pet drops and refreshes,
// extra attempts by VIP level.
#include "modules/dungeon/dungeon_rules.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "common/battle.h"
#include "common/data_manager.h"
#include "common/stage_rules.h"
#include "modules/fashion/fashion_data.h"
#include "modules/fashion/fashion_growth.h"
#include "modules/fashion/starting_outfit.h"
#include "modules/fashion/wardrobe_power.h"
#include "modules/scripted_random.h"
#include "modules/shipped_tables.h"

namespace court::modules::dungeon {
namespace {

using common::EntryFacts;
using common::EntryRefusal;
using common::ItemCount;
using common::StageKind;
using Items = std::vector<ItemCount>;

using rules_test::ScriptedRandom;

// ---- Kinds -------------------------------------------------------------------------

TEST(StageKinds, WordsFeaturesAndOpeningRules) {
  struct Case {
    StageKind kind;
    const char* word;
    // An empty feature means the kind hangs on no feature of its own. It differs from a feature
    // that is still locked, which the entry rule refuses.
    std::optional<int32_t> feature;
    bool in_order;
    bool attempts;
  };
  const Case cases[] = {
      {StageKind::normal, "normal", std::nullopt, true, false},
      {StageKind::memoirist, "memoirist", std::nullopt, true, true},
      {StageKind::fashion, "fashion", std::nullopt, true, true},
      {StageKind::dream, "dream", 10078, false, true},
      {StageKind::love, "love", 10078, false, false},
      {StageKind::pet, "pet", 10066, true, false},
      {StageKind::pet_hard, "pet_hard", 10066, true, false},
  };
  // This ties the case list to the list of kinds, so a kind added to kStageKinds fails here until
  // its word, feature, order and attempts are written down.
  ASSERT_EQ(std::size(cases), std::size(common::kStageKinds));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(common::stage_kind_name(c.kind), c.word);
    EXPECT_EQ(common::stage_kind_of(c.word), c.kind);
    EXPECT_EQ(common::stage_feature(c.kind), c.feature);
    EXPECT_EQ(common::opens_in_order(c.kind), c.in_order);
    EXPECT_EQ(sells_attempts(c.kind), c.attempts);
  }
  // An unknown word gives no kind instead of a default one. The bond dungeon's word is "love", so
  // "bond" is refused as well.
  EXPECT_FALSE(common::stage_kind_of("bond").has_value());
  EXPECT_FALSE(common::stage_kind_of("").has_value());
}

// ---- Entry ---------------------------------------------------------------------------

EntryFacts open_stage() {
  // The baseline meets each condition with nothing to spare: the level equals min_lev and the one
  // clear allowed is unspent. A case that changes a single fact therefore shows the refusal of
  // that fact alone.
  EntryFacts f;
  f.feature_open = true;
  f.role_level = 32;
  f.min_lev = 32;
  f.stage_open = true;
  f.clears_spent = 0;
  f.max_num = 1;
  f.cost_held = true;
  return f;
}

// The last four cases each break two neighbouring conditions, which together fix the order:
// feature, level, stage open, clears, goods. Reordering the checks in entry_refusal changes the
// reason a player is given even though entry stays refused.
TEST(StageEntry, EachFaultHasItsReasonAndTheFirstInOrderWins) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing. Each one edits the
    // facts it is handed and relies on nothing left by an earlier case.
    void (*change)(EntryFacts&);
    std::optional<EntryRefusal> why;
  };
  const Case cases[] = {
      {"all met, level exactly min_lev", [](EntryFacts&) {}, std::nullopt},
      {"one level below min_lev", [](EntryFacts& f) { f.role_level = 31; }, EntryRefusal::level_too_low},
      {"far above min_lev", [](EntryFacts& f) { f.role_level = 100; }, std::nullopt},
      {"feature locked", [](EntryFacts& f) { f.feature_open = false; }, EntryRefusal::feature_locked},
      {"stage not open", [](EntryFacts& f) { f.stage_open = false; }, EntryRefusal::not_open},
      {"clears spent", [](EntryFacts& f) { f.clears_spent = 1; }, EntryRefusal::at_cap},
      {"clears spent past max_num", [](EntryFacts& f) { f.clears_spent = 3; }, EntryRefusal::at_cap},
      {"one of five clears left",
       [](EntryFacts& f) {
         f.max_num = 5;
         f.clears_spent = 4;
       },
       std::nullopt},
      {"cost not held", [](EntryFacts& f) { f.cost_held = false; }, EntryRefusal::short_of_goods},
      {"locked and low: the feature first",
       [](EntryFacts& f) {
         f.feature_open = false;
         f.role_level = 1;
       },
       EntryRefusal::feature_locked},
      {"low and closed: the level first",
       [](EntryFacts& f) {
         f.role_level = 1;
         f.stage_open = false;
       },
       EntryRefusal::level_too_low},
      {"closed and spent: not open first",
       [](EntryFacts& f) {
         f.stage_open = false;
         f.clears_spent = 1;
       },
       EntryRefusal::not_open},
      {"spent and poor: the clears first",
       [](EntryFacts& f) {
         f.clears_spent = 1;
         f.cost_held = false;
       },
       EntryRefusal::at_cap},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The facts are rebuilt for each case, since a change made by one case would otherwise leak
    // into the next and hide which condition refused.
    EntryFacts f = open_stage();
    c.change(f);
    EXPECT_EQ(common::entry_refusal(f), c.why);
  }
  EXPECT_EQ(common::entry_refusal_name(EntryRefusal::short_of_goods), "short_of_goods");
  EXPECT_EQ(common::entry_refusal_name(EntryRefusal::level_too_low), "level_too_low");
}

TEST(StageEntry, StagesOpenInOrderOnTheStarsOfTheOneBefore) {
  // No value means there is no stage before this one, which opens it. A stored 0 means the stage
  // before exists but has not been won, which keeps it shut, so the two must not be merged.
  EXPECT_TRUE(common::stage_open_in_order(std::nullopt)) << "the dungeon's first stage";
  EXPECT_FALSE(common::stage_open_in_order(0)) << "the stage before holds no star";
  EXPECT_TRUE(common::stage_open_in_order(1));
  EXPECT_TRUE(common::stage_open_in_order(3));
}

// ---- A clear ---------------------------------------------------------------------------

TEST(StageClear, RoleExpTakesTheLuckyDayOnlyInTheNormalDungeon) {
  // The first flag is the exp day and the second the fashion day. An exp day pays a fifth more,
  // rounded down to a whole number: 10 becomes 12, and 4 gives 4.8 and so stays 4.
  const common::LuckyFacts lucky{true, false}, plain{};
  struct Case {
    StageKind kind;
    int64_t exp;
    common::LuckyFacts facts;
    int64_t paid;
  };
  const Case cases[] = {
      {StageKind::normal, 10, plain, 10},       {StageKind::normal, 10, lucky, 12},
      {StageKind::normal, 1234, lucky, 1480},   // 1480.8 rounded down
      {StageKind::normal, 4, lucky, 4},         // 4.8
      {StageKind::memoirist, 1280, lucky, 1280}, {StageKind::dream, 16500, lucky, 16500},
      {StageKind::normal, 0, lucky, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(common::stage_kind_name(c.kind)) + " " + std::to_string(c.exp));
    EXPECT_EQ(common::role_exp_paid(c.kind, c.exp, c.facts), c.paid);
  }
}

TEST(StageClear, LuckyDaysHoldFromTheirOwnLevelAndOnlyInTheirRun) {
  // The levels 40 and 32 belong to the days themselves, so each day has its own threshold. The run
  // says which day is on and when, and both the run and the level must fit before a flag is set.
  common::LuckyDays days({common::LuckyDay{10001, "", "", {}, 40, 2}, common::LuckyDay{10003, "", "", {}, 32, 4}});
  // A run includes its start and excludes its end. For 1000 to 2000, the moment 1000 counts, while
  // 999 and 2000 do not, so back-to-back runs would not overlap.
  const common::LuckyRun exp_run{10001, 1000, 2000}, fashion_run{10003, 1000, 2000};
  struct Case {
    const char* what;
    common::LuckyRun run;
    int64_t now;
    int level;
    bool exp_day, fashion_day;
  };
  const Case cases[] = {
      {"10001 at level 40", exp_run, 1500, 40, true, false},
      {"10001 at level 39", exp_run, 1500, 39, false, false},
      {"10001 before its run", exp_run, 999, 60, false, false},
      {"10001 at its end", exp_run, 2000, 60, false, false},
      {"10003 at level 32", fashion_run, 1000, 32, false, true},
      {"10003 at level 31", fashion_run, 1000, 31, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const common::LuckyFacts f = common::lucky_facts(days, c.run, c.now, c.level);
    EXPECT_EQ(f.exp_day, c.exp_day);
    EXPECT_EQ(f.fashion_day, c.fashion_day);
  }
  // With no run there is no day to look up, so both flags stay false however high the level is.
  const common::LuckyFacts none = common::lucky_facts(days, std::nullopt, 1500, 60);
  EXPECT_FALSE(none.exp_day || none.fashion_day);
}

TEST(StageClear, PartnerExpSplitsEvenlyWithTheRemainderFromTheFirst) {
  struct Case {
    int64_t total;
    size_t parts;
    std::vector<int64_t> shares;
  };
  // Each share is the whole quotient, and the remainder is handed out one point at a time from the
  // front. For 101 over 3 the quotient is 33 with 2 left, giving 34, 34, 33, so the shares add up
  // to the total. With 0 parts the result is empty, and the division must not be reached.
  const Case cases[] = {
      {100, 3, {34, 33, 33}}, {101, 3, {34, 34, 33}}, {99, 3, {33, 33, 33}}, {4, 5, {1, 1, 1, 1, 0}},
      {5, 5, {1, 1, 1, 1, 1}}, {640, 1, {640}},     {0, 2, {0, 0}},         {7, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.total) + " over " + std::to_string(c.parts));
    EXPECT_EQ(common::split_evenly(c.total, c.parts), c.shares);
  }
}

TEST(StageClear, ThePayNamesTheHeroesSentAndDrawsOneGroupEvenly) {
  // The numbers are, in order, role exp, partner exp, coin, honor and attainment, followed by the
  // drop groups. The 640 partner exp over three heroes is 213 each with 1 left, so the first hero
  // sent gets 214. The order of the hero list therefore matters to the pay.
  const common::StagePay stage{1280, 640, 100, 33, 0, Items{{20031, 3}, {110000, 1}, {110001, 1}}};
  const std::vector<int32_t> heroes = {20017, 20013, 20057};
  struct Case {
    uint64_t drawn;
    ItemCount drop;
  };
  for (const Case& c : {Case{0, {20031, 3}}, Case{1, {110000, 1}}, Case{2, {110001, 1}}}) {
    SCOPED_TRACE(c.drawn);
    // The scripted source hands back the given number and records the bound it was asked for, so
    // the test checks both the group picked and how the draw was made. A drawn 1 picks the second
    // group.
    ScriptedRandom random({c.drawn});
    const common::ClearPay pay = common::clear_pay(StageKind::memoirist, stage, heroes, common::LuckyFacts{true, true},
                                                   random);
    EXPECT_EQ(pay.role_exp, 1280) << "no lucky day outside the normal dungeon";
    EXPECT_EQ(pay.hero_exp, (std::vector<common::HeroExp>{{20017, 214}, {20013, 213}, {20057, 213}}));
    EXPECT_EQ(pay.coin, 100);
    EXPECT_EQ(pay.honor, 33);
    EXPECT_EQ(pay.attainment, 0);
    EXPECT_EQ(pay.drop, c.drop);
    EXPECT_EQ(random.bounds, (std::vector<uint64_t>{3})) << "one even draw over the three groups";
  }
  // Nothing to drop draws nothing, so the next draw of the service is not taken.
  ScriptedRandom random({});
  // The copy keeps the exp figures and empties only the drops. As this clear is in the normal
  // dungeon on an exp day, the 1280 role exp becomes 1536, and with no heroes sent the partner exp
  // goes to nobody.
  common::StagePay bare = stage;
  bare.rare_out.clear();
  const common::ClearPay pay = common::clear_pay(StageKind::normal, bare, {}, common::LuckyFacts{true, false}, random);
  EXPECT_FALSE(pay.drop.has_value());
  // The random source is shared by successive draws, so a needless draw here would shift each
  // later result. The empty script also leaves nothing to hand out.
  EXPECT_TRUE(random.bounds.empty());
  EXPECT_TRUE(pay.hero_exp.empty());
  EXPECT_EQ(pay.role_exp, 1536);
}

// A replay can raise the kept stars but not lower them: 3 followed by 1 stays 3. Losing a fought
// stage costs no clear, whereas a fashion stage spends one even at 0 stars.
TEST(StageClear, StarsKeepTheBestAndOnlyAWinOrADressingSpendsAClear) {
  EXPECT_EQ(common::kept_stars(0, 2), 2);
  EXPECT_EQ(common::kept_stars(3, 1), 3);
  EXPECT_EQ(common::kept_stars(2, 0), 2);
  struct Case {
    StageKind kind;
    int stars;
    bool spends;
  };
  for (const Case& c : {Case{StageKind::normal, 0, false}, Case{StageKind::normal, 1, true},
                        Case{StageKind::love, 0, false}, Case{StageKind::pet_hard, 3, true},
                        Case{StageKind::fashion, 0, true}, Case{StageKind::fashion, 2, true}}) {
    SCOPED_TRACE(std::string(common::stage_kind_name(c.kind)) + " " + std::to_string(c.stars));
    EXPECT_EQ(common::spends_clear(c.kind, c.stars), c.spends);
  }
}

// ---- The foe -------------------------------------------------------------------------

TEST(StageFoe, StrengthRisesWithLevelAndPlace) {
  // Strength must rise strictly in both directions, with no plateau where rounding makes two
  // neighbours equal. Places run to 700, past the 637 stages of a normal storyline. ASSERT stops
  // at the first failure instead of printing thousands.
  for (int64_t lev : {1, 32, 75, 100}) {
    for (int64_t place = 1; place < 700; ++place) {
      ASSERT_LT(common::foe_strength(lev, place), common::foe_strength(lev, place + 1)) << lev << " " << place;
      ASSERT_LT(common::foe_strength(lev, place), common::foe_strength(lev + 1, place)) << lev << " " << place;
    }
  }
  EXPECT_GT(common::foe_strength(1, 1), 0);
}

TEST(StageFoe, StrengthRisesAlongEveryShippedBattleDungeon) {
  common::DataManager data(common::default_data_dir(), Region::zh_cn);
  for (StageKind kind : common::kStageKinds) {
    if (kind == StageKind::fashion) continue;  // dressed, not fought
    SCOPED_TRACE(std::string(common::stage_kind_name(kind)));
    auto set = common::load_stages(data, kind);
    ASSERT_TRUE(set.ok()) << set.error().format();
    for (int32_t sex : {0, 1}) {
      // Only the normal dungeon is split into a storyline for each sex, so its stages have to be
      // asked for by sex. Without the filter both storylines would be mixed and the rise could not
      // be followed. For the other kinds the filter is empty and both rounds walk the same stages.
      const std::optional<int32_t> story = kind == StageKind::normal ? std::optional<int32_t>(sex) : std::nullopt;
      // The last strength is carried across chapters, so the first stage of a chapter must beat
      // the last one of the chapter before. It restarts for each storyline, and starting at 0 also
      // demands that the first foe has positive strength.
      int64_t before = 0;
      int32_t before_id = 0;
      for (int32_t chapter : set->chapters(story)) {
        for (const common::Stage* st : set->chapter_stages(chapter, story)) {
          const int64_t s = common::foe_strength(*set, *st);
          ASSERT_GT(s, before) << "stage " << st->id << " after " << before_id;
          before = s;
          before_id = st->id;
        }
      }
    }
  }
}

TEST(StageFoe, ANewRoleInItsStartingOutfitThreeStarsTheFirstStage) {
  common::DataManager data(common::default_data_dir(), Region::zh_cn);
  auto catalogue = fashion::FashionData::load(data);
  auto growth = fashion::GrowthTables::load(data);
  auto ratios = common::FightRatios::load(data);
  auto normal = common::load_stages(data, StageKind::normal);
  // The four loads are asserted together before any is dereferenced, because reading the value of
  // a failed result below would not be valid.
  ASSERT_TRUE(catalogue.ok() && growth.ok() && ratios.ok() && normal.ok());
  for (int sex : {0, 1}) {
    SCOPED_TRACE(sex);
    // The worn items alone, at level 0, no heroes sent: the least a new role brings.
    std::vector<fashion::WornWearable> worn;
    // The outfit pairs a type with an item id. Only the id is needed, as the catalogue supplies
    // the quality, and the cast keeps the unused half of the pair from raising a warning.
    for (auto [type, id] : fashion::starting_outfit(sex)) {
      (void)type;
      const fashion::FashionItem* item = catalogue->item(id);
      worn.push_back({id, item ? item->quality : 0, 0});
    }
    fashion::WardrobeAttrs totals;
    // The totals start empty and gather only the worn items, then wardrobe_power turns them into
    // power with the fight ratios. Raising the first foe or weakening the starting outfit can
    // break this test from either side.
    fashion::add_worn_items(totals, *catalogue, *growth, worn);
    auto power = fashion::wardrobe_power(*ratios, totals);
    ASSERT_TRUE(power.ok());
    // Both storylines use the id 10001, so the sex is needed to pick the right first stage.
    const common::Stage* first = normal->find(10001, sex);
    ASSERT_NE(first, nullptr);
    const int64_t strength = common::foe_strength(*normal, *first);
    EXPECT_EQ(common::battle_stars(common::combat_power_for_display(*power), strength), 3)
        << "power " << power->to_string() << " against " << strength;
  }
}

// ---- Dream and bond ------------------------------------------------------------------

TEST(DreamDays, ServiceDaysAndCalendarWeekdaysBothGiveMondayOneToSundaySeven) {
  // Service days count from 1970-01-01, a Thursday, so day 0 gives 4. The result equals (day + 3)
  // modulo 7, plus 1: 20808 + 3 is 2973 full weeks, giving 1. Days before the epoch must wrap
  // upward: -4 is a Sunday and gives 7, although the C++ remainder of a negative number is
  // negative or zero.
  struct Case {
    int64_t service_day;
    int weekday;
  };
  // 1970-01-01 a Thursday; 2026-12-21 a Monday, 2026-12-27 a Sunday.
  for (const Case& c : {Case{0, 4}, Case{-1, 3}, Case{-4, 7}, Case{20808, 1}, Case{20813, 6}, Case{20814, 7},
                        Case{20815, 1}}) {
    SCOPED_TRACE(c.service_day);
    EXPECT_EQ(dream_weekday(c.service_day), c.weekday);
  }
  // Calendar weekdays run from 0 for Sunday to 6. Only Sunday moves, to 7, and a number outside
  // that range has no weekday instead of being wrapped.
  EXPECT_EQ(dream_weekday_of_calendar(0), 7) << "the calendar's Sunday";
  EXPECT_EQ(dream_weekday_of_calendar(1), 1);
  EXPECT_EQ(dream_weekday_of_calendar(6), 6);
  EXPECT_FALSE(dream_weekday_of_calendar(7).has_value());
  EXPECT_FALSE(dream_weekday_of_calendar(-1).has_value());
}

// A local stand-alone row shape with the fields date and chapter. The dream functions take it as
// readily as the table's own rows, so they must be templates that rely on those field names;
// renaming a field there breaks this test at compile time.
struct DateRow {
  int32_t id;
  std::vector<int32_t> date;
  std::vector<int32_t> chapter;
};

TEST(DreamDays, ADayOpensEveryChapterOfTheRowsThatHoldIt) {
  const std::vector<DateRow> rows = {
      {1, {1, 4, 7}, {101, 102, 103}}, {2, {2, 5, 7}, {201, 202, 203}}, {3, {3, 6, 7}, {301, 302, 303}}};
  using Ids = std::vector<int32_t>;
  // Chapters come out in the order of the rows and, within a row, in its own order. Day 7 is in
  // all three rows and so opens all nine.
  EXPECT_EQ(dream_open_chapters(rows, 7), (Ids{101, 102, 103, 201, 202, 203, 301, 302, 303}));
  EXPECT_EQ(dream_open_chapters(rows, 3), (Ids{301, 302, 303}));
  EXPECT_EQ(dream_open_chapters(rows, 1), (Ids{101, 102, 103}));
  EXPECT_TRUE(dream_open_chapters(rows, 0).empty()) << "no row holds day 0";
  // Day 5 is held by the second row, which names 203. Day 4 is held only by the first, so 203 is
  // closed then.
  EXPECT_TRUE(dream_chapter_open(rows, 203, 5)) << "every difficulty of a place at once";
  EXPECT_FALSE(dream_chapter_open(rows, 203, 4));
  EXPECT_FALSE(dream_chapter_open(rows, 104, 7)) << "a chapter no row names";
}

TEST(BondGates, AGateOfNIsMetFromAwakeningNMinusOne) {
  struct Case {
    int32_t need, awakening;
    bool met;
  };
  // The gate's number counts one higher than the awakening it asks for: a gate of 3 is met at 2,
  // and a gate of 7 at 6. Higher awakenings also pass, as 9 does for 7. Comparing the two numbers
  // directly would lock heroes out for one awakening too long.
  for (const Case& c : {Case{3, 1, false}, Case{3, 2, true}, Case{7, 5, false}, Case{7, 6, true}, Case{7, 9, true},
                        Case{3, 0, false}}) {
    SCOPED_TRACE(std::to_string(c.need) + " at " + std::to_string(c.awakening));
    EXPECT_EQ((common::HeroGate{20017, c.need}.met_by(c.awakening)), c.met);
  }
}

// ---- Pet dungeons --------------------------------------------------------------------

TEST(PetDrops, TheExtraDropFallsBelowItsChanceInTenThousand) {
  const ItemCount item{21014, 1};
  struct Case {
    uint64_t drawn;
    bool drops;
  };
  // The draw runs from 0 to 9999 and drops when it is below the chance, so a chance of 85 covers
  // exactly the 85 numbers 0 to 84. Accepting 85 as well would make it 86 in ten thousand.
  for (const Case& c : {Case{0, true}, Case{84, true}, Case{85, false}, Case{9999, false}}) {
    SCOPED_TRACE(c.drawn);
    ScriptedRandom random({c.drawn});
    EXPECT_EQ(draw_extra(85, item, random).has_value(), c.drops);
    // The bound is recorded whether or not the item falls, so a miss uses up one draw just as a
    // hit does.
    EXPECT_EQ(random.bounds, (std::vector<uint64_t>{10000}));
  }
}

TEST(PetRefresh, TenFreeThenEachPaidPriceAndTheLastFromThenOn) {
  // The count is of refreshes already made, and the price is for the next one. With ten free, 9
  // made is still free and 10 made takes the first paid price. The index is the count less the
  // free ones, held at the last entry: 13 made gives index 3 and pays the third price, 1600.
  const std::vector<Items> paid = {{{10001, 400}}, {{10001, 800}}, {{10001, 1600}}};
  struct Case {
    int64_t made;
    Items price;
  };
  const Case cases[] = {
      {0, {}}, {9, {}}, {10, {{10001, 400}}}, {11, {{10001, 800}}}, {12, {{10001, 1600}}}, {13, {{10001, 1600}}},
      {200, {{10001, 1600}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.made);
    EXPECT_EQ(refresh_price(10, paid, c.made), c.price);
  }
  // An empty price list has no last entry to repeat, so it must be handled before indexing.
  EXPECT_TRUE(refresh_price(0, {}, 5).empty()) << "no paid prices: nothing to pay";
  EXPECT_EQ(refresh_price(0, paid, 0), (Items{{10001, 400}})) << "no free refreshes";
}

// ---- Extra attempts ------------------------------------------------------------------

struct ShippedBuyCounts {
  std::vector<BuyCount> rows;
  // Wrapping the rows in a type with a static load lets shipped_tables serve them like a full data
  // set. A failed read passes its error on, and a good one moves the rows out instead of copying
  // them.
  static Result<ShippedBuyCounts> load(common::DataManager& data) {
    auto r = dungeon_buy_count_binding().load(data);
    if (!r.ok()) return r.error();
    return ShippedBuyCounts{std::move(r).value()};
  }
};

TEST(ExtraAttempts, TheVipRowAndAboveTwentyRowTwenty) {
  const auto& rows = rules_test::shipped_tables<ShippedBuyCounts>().rows;
  struct Case {
    int64_t vip;
    std::optional<int32_t> allowed;
  };
  // Levels above the last row use that row, so 21 and 99 get the 14 of level 20. A negative level
  // has no row and gives no value, which is different from an allowance of 0.
  const Case cases[] = {{0, 1}, {4, 1}, {5, 2}, {7, 2}, {8, 3}, {9, 3}, {10, 4}, {11, 5}, {20, 14}, {21, 14},
                        {99, 14}, {-1, std::nullopt}};
  // One set of expected numbers serves all three kinds because the shipped columns are equal, a
  // rule that check_buy_counts enforces. The next test uses unequal columns to show that each kind
  // reads its own.
  for (StageKind kind : {StageKind::memoirist, StageKind::fashion, StageKind::dream}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(common::stage_kind_name(kind)) + " VIP " + std::to_string(c.vip));
      EXPECT_EQ(attempts_allowed(rows, kind, c.vip), c.allowed);
    }
  }
  EXPECT_FALSE(attempts_allowed(rows, StageKind::normal, 5).has_value());
  EXPECT_FALSE(attempts_allowed({}, StageKind::dream, 5).has_value());
}

TEST(ExtraAttempts, EachDungeonReadsItsOwnColumnAndAGapAllowsNone) {
  // These rows skip VIP level 1 on purpose. That gap gives no value instead of borrowing from
  // level 0, while level 3 lies past the last row and takes its dream count, 6. The fallback thus
  // follows the last row present, not a fixed level 20.
  const std::vector<BuyCount> rows = {{0, 1, 2, 3, 2}, {2, 4, 5, 6, 3}};
  EXPECT_EQ(attempts_allowed(rows, StageKind::memoirist, 0), 1);
  EXPECT_EQ(attempts_allowed(rows, StageKind::fashion, 0), 2);
  EXPECT_EQ(attempts_allowed(rows, StageKind::dream, 0), 3);
  EXPECT_FALSE(attempts_allowed(rows, StageKind::dream, 1).has_value());
  EXPECT_EQ(attempts_allowed(rows, StageKind::dream, 3), 6);
}

TEST(ExtraAttempts, AnAttemptRestoresASpentClearWhileAttemptsAreLeft) {
  using common::StageKind;
  struct Case {
    StageKind kind;
    int64_t spent, allowed, bought;
    std::optional<AttemptRefusal> why;
  };
  // An attempt needs a kind that sells them, a clear already spent, and fewer bought than allowed.
  // With 14 allowed, 13 bought leaves one more; with 1 allowed, 1 bought is the cap. The normal
  // and love rows have a spent clear and attempts left, yet are refused for their kind.
  const Case cases[] = {
      {StageKind::memoirist, 1, 1, 0, std::nullopt},
      {StageKind::memoirist, 1, 1, 1, AttemptRefusal::at_cap},
      {StageKind::fashion, 0, 4, 0, AttemptRefusal::not_spent},
      {StageKind::dream, 1, 14, 13, std::nullopt},
      {StageKind::normal, 1, 5, 0, AttemptRefusal::not_sold},
      {StageKind::love, 1, 5, 0, AttemptRefusal::not_sold},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(common::stage_kind_name(c.kind)) + " bought " + std::to_string(c.bought));
    EXPECT_EQ(attempt_refusal(c.kind, c.spent, c.allowed, c.bought), c.why);
  }
  EXPECT_EQ(kAttemptPrice, (ItemCount{10001, 20}));
}

TEST(ExtraAttempts, TheCheckFindsRowsOutOfRuleAtTheirCells) {
  // The second data row holds VIP level 2 where level 1 is due and has a fashion count of 3
  // against 2. The third has the right level, 2, but its dream count is 0 against 1 and its
  // allowance falls from 2 to 1.
  const std::string text =
      "lev:int\tmemoirist_count:int\tfashion_count:int\tdream_count:int\n"
      "0\t1\t1\t1\n"
      "2\t2\t3\t2\n"
      "2\t1\t1\t0\n";
  auto t = common::parse_table("dungeon_buy_count", text, "buy.tsv");
  ASSERT_TRUE(t.ok()) << t.error().format();
  auto rows = dungeon_buy_count_binding().read(*t);
  ASSERT_TRUE(rows.ok()) << rows.error().format();
  common::CheckReport report;
  check_buy_counts(*t, *rows, report);
  std::vector<std::string> got;
  for (const Error& e : report.errors()) got.push_back(e.format());
  EXPECT_EQ(got, (std::vector<std::string>{
                     "buy.tsv:3:1: error: row 2 must be VIP level 1",
                     "buy.tsv:3:5: error: fashion_count must equal memoirist_count",
                     "buy.tsv:4:7: error: dream_count must equal memoirist_count",
                     "buy.tsv:4:3: error: extra attempts must not fall from one VIP level to the next (1 after 2)",
                 }));
}

}  // namespace
}  // namespace court::modules::dungeon
