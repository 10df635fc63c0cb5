// Awakening and arts rules over the shipped tables: the attributes a state holds, the
// move that is due and its class cost, and feeding the arts (whole units, the top, the
// lucky day's fifth).
#include <gtest/gtest.h>

#include <vector>

#include "common/data_manager.h"
#include "modules/hero/hero_rules.h"

namespace court::modules::hero {
namespace {

const HeroTables& tables() {
  static const HeroTables t = [] {
    common::DataManager data{common::default_data_dir(), Region::zh_cn};
    auto r = HeroTables::load(data);
    EXPECT_TRUE(r.ok()) << r.error().format();
    return r.ok() ? std::move(r).value() : HeroTables{};
  }();
  return t;
}

// ---- Awakening ----------------------------------------------------------------------

TEST(HeroAwake, AttributesByState) {
  struct Case {
    AwakeState state;
    AttrMap want;
  };
  const Case cases[] = {
      // Nothing at level 0 with no steps: row 1's attr_sum is empty.
      {{0, 0}, {}},
      {{0, 14}, {{1, 1092}, {2, 168}, {3, 168}}},
      // Opening level 1 gives exactly row 2's attr_sum.
      {{1, 0}, {{1, 1327}, {2, 195}, {3, 195}, {4, 7}, {5, 14}, {6, 14}, {7, 14}, {8, 14}}},
      {{1, 2}, {{1, 1327 + 226}, {2, 225}, {3, 225}, {4, 7}, {5, 14}, {6, 14}, {7, 14}, {8, 14}}},
      // Level 8: row 8's attr_sum + 57 x its attr_up + its open_attr.
      {{8, 0},
       {{1, 29715 + 57 * 118 + 1588}, {2, 3525 + 570 + 182}, {3, 3525 + 570 + 182}, {4, 205 + 114 + 44},
        {5, 671 + 114 + 95}, {6, 671 + 114 + 95}, {7, 671 + 114 + 95}, {8, 516 + 114 + 95}, {9, 500}, {10, 500}}},
      // States outside the table hold nothing.
      {{0, 15}, {}},
      {{8, 1}, {}},
      {{9, 0}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(awake_attrs(tables(), c.state), c.want) << c.state.level << "," << c.state.steps;
  }
}

TEST(HeroAwake, AttributesRiseWhereTheRowsSay) {
  // Attribute 4 rises through steps only in rows 7 and 8; attribute 8 from row 6 on;
  // 9 and 10 only by opening level 8.
  for (int level = 0; level < kAwakeTop; ++level) {
    const AttrMap before = awake_attrs(tables(), {level, 0});
    const AttrMap after = awake_attrs(tables(), {level, 1});
    auto gain = [&](int id) {
      auto a = after.find(id), b = before.find(id);
      return (a == after.end() ? 0 : a->second) - (b == before.end() ? 0 : b->second);
    };
    const int row = level + 1;
    EXPECT_EQ(gain(4) > 0, row >= 7) << "row " << row;
    EXPECT_EQ(gain(8) > 0, row >= 6) << "row " << row;
    EXPECT_EQ(gain(9), 0);
    EXPECT_EQ(gain(10), 0);
  }
  EXPECT_EQ(awake_attrs(tables(), {7, 50}).count(9), 0u);
  EXPECT_EQ(awake_attrs(tables(), {8, 0}).at(9), 500);
}

TEST(HeroAwake, StepsThenTheOpeningAtTheClassCost) {
  struct Case {
    AwakeState state;
    int hero_class;
    bool opening;
    common::ItemCount cost;
    AwakeState after;
  };
  const Case cases[] = {
      {{0, 0}, 1, false, {21008, 1}, {0, 1}},
      {{0, 13}, 2, false, {21009, 1}, {0, 14}},
      {{0, 14}, 3, true, {21013, 2}, {1, 0}},
      {{4, 36}, 2, true, {21012, 26}, {5, 0}},  // a class-2 hero opening level 5
      {{7, 0}, 3, false, {21010, 8}, {7, 1}},   // a class-3 step in row 8
      {{7, 57}, 1, true, {21011, 65}, {8, 0}},
  };
  for (const Case& c : cases) {
    auto move = next_awake_move(tables(), c.state, c.hero_class);
    ASSERT_TRUE(move.ok()) << c.state.level << "," << c.state.steps;
    EXPECT_EQ(move->opening, c.opening);
    EXPECT_EQ(move->cost, (std::vector<common::ItemCount>{c.cost}));
    EXPECT_EQ(move->after, c.after);
  }
}

TEST(HeroAwake, TheWrongMoveAndTheTopAreRefused) {
  struct Case {
    AwakeState state;
    bool open;
    AwakeRefusal why;
  };
  const Case cases[] = {
      {{0, 14}, false, AwakeRefusal::steps_full},
      {{0, 13}, true, AwakeRefusal::steps_short},
      {{3, 0}, true, AwakeRefusal::steps_short},
      {{8, 0}, false, AwakeRefusal::at_top},
      {{8, 0}, true, AwakeRefusal::at_top},
      {{2, 99}, false, AwakeRefusal::bad_state},
  };
  for (const Case& c : cases) {
    AwakeRefusal why{};
    auto move = c.open ? awake_open(tables(), c.state, 1, &why) : awake_step(tables(), c.state, 1, &why);
    EXPECT_FALSE(move.ok()) << c.state.level << "," << c.state.steps;
    EXPECT_EQ(why, c.why) << c.state.level << "," << c.state.steps;
  }
  AwakeRefusal why{};
  EXPECT_FALSE(awake_step(tables(), {0, 0}, 4, &why).ok());
  EXPECT_EQ(why, AwakeRefusal::bad_class);
}

TEST(HeroAwake, AClimbToTheTopPaysTheWholeTable) {
  AwakeState s;
  int64_t steps_paid = 0, opens_paid = 0;
  while (true) {
    auto move = next_awake_move(tables(), s, 2);
    if (!move.ok()) break;
    (move->opening ? opens_paid : steps_paid) += move->cost[0].count;
    s = move->after;
  }
  EXPECT_EQ(s, (AwakeState{8, 0}));
  // Sum of experience x lev_id and of lev_id^2 + 1 over the rows.
  EXPECT_EQ(steps_paid, 14 * 1 + 18 * 2 + 23 * 3 + 30 * 4 + 36 * 5 + 40 * 6 + 50 * 7 + 57 * 8);
  EXPECT_EQ(opens_paid, 2 + 5 + 10 + 17 + 26 + 37 + 50 + 65);
}

TEST(HeroAwake, BondGatesAndTheClassIcon) {
  // Gate 3 (the first bond stage) holds from level 2, gate 7 from level 6.
  EXPECT_FALSE(bond_gate_met(1, 3));
  EXPECT_TRUE(bond_gate_met(2, 3));
  EXPECT_FALSE(bond_gate_met(5, 7));
  EXPECT_TRUE(bond_gate_met(6, 7));
  EXPECT_FALSE(class_icon_awakened(0));
  EXPECT_TRUE(class_icon_awakened(1));
}

// ---- Arts -----------------------------------------------------------------------------

TEST(HeroArts, Feeding) {
  struct Case {
    const char* what;
    int32_t art;
    ArtState before;
    std::vector<common::ItemCount> items;
    bool lucky;
    ArtState after;
    std::vector<common::ItemCount> used;
    std::vector<common::ItemCount> kept;
    int64_t bonus;
  };
  const Case cases[] = {
      {"one point raises level 0", 10001, {0, 0}, {{20001, 1}}, false, {1, 0}, {{20001, 1}}, {}, 0},
      // 1 + 16 + 36 + 64 = 117 used, 43 toward the 100 of level 4.
      {"a soul fed whole", 10001, {0, 0}, {{20005, 1}}, false, {4, 43}, {{20005, 1}}, {}, 0},
      {"the experience items", 10002, {0, 0}, {{20900, 1}, {20901, 1}}, false, {7, 600 - 1 - 16 - 36 - 64 - 100 - 144 - 196},
       {{20900, 1}, {20901, 1}}, {}, 0},
      // The lucky fifth: 160 + 32 = 192 = 117 + 75.
      {"the lucky fifth", 10001, {0, 0}, {{20005, 1}}, true, {4, 75}, {{20005, 1}}, {}, 32},
      // Units of 1 give a bonus only once five of them are used: floor of 4/5 is 0.
      {"a bonus below 1 is not granted", 10001, {1, 0}, {{20001, 4}}, true, {1, 4}, {{20001, 4}}, {}, 0},
      {"the fifth over the whole feed", 10001, {1, 0}, {{20001, 5}}, true, {1, 6}, {{20001, 5}}, {}, 1},
      // Near the top: units stop at 50, the rest stay in the bag, the surplus is dropped.
      {"the top keeps the rest", 10001, {49, 9999}, {{20901, 3}}, false, {50, 0}, {{20901, 1}}, {{20901, 2}}, 0},
  };
  for (const Case& c : cases) {
    auto fed = feed_art(tables(), c.art, c.before, c.items, 80, c.lucky);
    ASSERT_TRUE(fed.ok()) << c.what << ": " << fed.error().format();
    EXPECT_EQ(fed->after, c.after) << c.what << ": level " << fed->after.level << " exp " << fed->after.exp;
    EXPECT_EQ(fed->used, c.used) << c.what;
    EXPECT_EQ(fed->kept, c.kept) << c.what;
    EXPECT_EQ(fed->bonus, c.bonus) << c.what;
  }
  auto top = feed_art(tables(), 10001, {49, 9999}, std::vector<common::ItemCount>{{20901, 3}}, 80, false);
  ASSERT_TRUE(top.ok());
  EXPECT_EQ(top->dropped, 9999 + 500 - 10000);
}

TEST(HeroArts, Refusals) {
  struct Case {
    const char* what;
    int32_t art;
    ArtState state;
    std::vector<common::ItemCount> items;
    int role_level;
    ArtRefusal why;
  };
  const Case cases[] = {
      {"open_lv above the role", 10004, {0, 0}, {{20901, 99}}, 79, ArtRefusal::level_too_low},
      {"the top takes nothing", 10001, {50, 0}, {{20001, 1}}, 80, ArtRefusal::at_top},
      {"an item no art takes", 10001, {0, 0}, {{20005, 1}, {21008, 1}}, 80, ArtRefusal::not_material},
      {"no such art", 10009, {0, 0}, {{20001, 1}}, 80, ArtRefusal::unknown_art},
      {"no items", 10001, {0, 0}, {}, 80, ArtRefusal::bad_items},
      {"an item twice", 10001, {0, 0}, {{20001, 1}, {20001, 2}}, 80, ArtRefusal::bad_items},
      {"a count of 0", 10001, {0, 0}, {{20001, 0}}, 80, ArtRefusal::bad_items},
  };
  for (const Case& c : cases) {
    ArtRefusal why{};
    EXPECT_FALSE(feed_art(tables(), c.art, c.state, c.items, c.role_level, false, &why).ok()) << c.what;
    EXPECT_EQ(why, c.why) << c.what;
  }
  EXPECT_TRUE(feed_art(tables(), 10004, {0, 0}, std::vector<common::ItemCount>{{20001, 1}}, 80, false).ok());
}

TEST(HeroArts, AttributesOfTheArts) {
  EXPECT_EQ(art_attrs(tables(), {}), AttrMap{});
  EXPECT_EQ(art_attrs(tables(), {{10001, 1}}), (AttrMap{{1, 80}}));
  EXPECT_EQ(art_attrs(tables(), {{10001, 25}, {10008, 50}}), (AttrMap{{1, 7588}, {8, 2880}}));
}

}  // namespace
}  // namespace court::modules::hero
