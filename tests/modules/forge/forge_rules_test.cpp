// The forge rules over the shipped tables: id decoding, values at a level, every
// price and its refusals, blessing runs and draws at their weight edges, suits and
// the whole-equipment bonus, and a hero's total and power.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "common/data_manager.h"
#include "modules/forge/equipment_id.h"
#include "modules/forge/forge_cfg.h"
#include "modules/forge/forge_rules.h"
#include "modules/scripted_random.h"

namespace court::modules::forge {
namespace {

// Loaded on the first call and then shared by the tests, which only read it. If the load fails,
// the test that called first records the error and the later ones run against empty tables, so
// look at the first failure. The streamed r.error() is evaluated only when the expectation fails.
const ForgeTables& tables() {
  static const ForgeTables t = [] {
    common::DataManager data{common::default_data_dir(), Region::zh_cn};
    auto r = load_forge_tables(data);
    EXPECT_TRUE(r.ok()) << r.error().format();
    return r.ok() ? std::move(r).value() : ForgeTables{};
  }();
  return t;
}

// Kept apart from tables() so that just the tests that compute power load the fight ratios; a
// failed load behaves as it does there.
const common::FightRatios& ratios() {
  static const common::FightRatios r = [] {
    common::DataManager data{common::default_data_dir(), Region::zh_cn};
    auto f = common::FightRatios::load(data);
    EXPECT_TRUE(f.ok()) << f.error().format();
    return f.ok() ? std::move(f).value() : common::FightRatios{};
  }();
  return r;
}

using rules_test::ScriptedRandom;

using Items = std::vector<common::ItemCount>;

// The four numbers of a Blessing are attribute, quality, level and experience, in that order. The
// default, with level 0, is a piece whose blessing is not opened.
PieceState piece(int32_t id, int quality, int level = 0, Blessing b = {}) { return PieceState{id, quality, level, b}; }

// ---- Ids ------------------------------------------------------------------------------------

TEST(ForgeIds, Decoding) {
  // An empty optional means that the piece has no blessing type, twin or paper.
  struct Case {
    int32_t id;
    EqmKind kind;
    int tier, index, slot, series, entry, top;
    int32_t suit;
    std::optional<int32_t> bless_type, twin, paper;
  };
  // Worked on 140007: the leading 14 is the tier and the last digit the index 7, so the slot is 7
  // % 5 = 2 and the series 7 / 5 = 1. Series 1 gives suit 10002, slot 2 gives blessing type 103,
  // and the twin is five indexes away, 140002. The rows of kind none mostly sit right beside valid
  // ids, such as 110010 after 110009 and 150011 after the ring.
  const Case cases[] = {
      {110000, EqmKind::ordinary, 11, 0, 0, 0, 1, 3, 10001, {}, {}, {}},
      {110009, EqmKind::ordinary, 11, 9, 4, 1, 1, 3, 10002, {}, {}, {}},
      {120005, EqmKind::ordinary, 12, 5, 0, 1, 2, 4, 10002, {}, {}, {}},
      {130003, EqmKind::ordinary, 13, 3, 3, 0, 3, 5, 10001, {}, {}, {}},
      {140007, EqmKind::ordinary, 14, 7, 2, 1, 4, 5, 10002, 103, 140002, 13401},
      {140000, EqmKind::ordinary, 14, 0, 0, 0, 4, 5, 10001, 101, 140005, 13200},
      {150004, EqmKind::ordinary, 15, 4, 4, 0, 4, 5, 10001, 105, 150009, 13602},
      {150009, EqmKind::ordinary, 15, 9, 4, 1, 4, 5, 10002, 105, 150004, 13603},
      // The ring is never tier 15 index 10.
      {150010, EqmKind::ring, 0, 0, kRingSlot, 0, 0, 7, 0, 106, {}, {}},
      {999994, EqmKind::special, 0, 0, 4, 0, 4, 4, 0, {}, {}, {}},
      {110010, EqmKind::none, 0, 0, 0, 0, 0, 0, 0, {}, {}, {}},
      {100009, EqmKind::none, 0, 0, 0, 0, 0, 0, 0, {}, {}, {}},
      {160000, EqmKind::none, 0, 0, 0, 0, 0, 0, 0, {}, {}, {}},
      {150011, EqmKind::none, 0, 0, 0, 0, 0, 0, 0, {}, {}, {}},
      {999993, EqmKind::none, 0, 0, 0, 0, 0, 0, 0, {}, {}, {}},
      {-110000, EqmKind::none, 0, 0, 0, 0, 0, 0, 0, {}, {}, {}},
      {0, EqmKind::none, 0, 0, 0, 0, 0, 0, 0, {}, {}, {}},
  };
  for (const Case& c : cases) {
    const EqmId e = decode_eqm(c.id);
    SCOPED_TRACE(c.id);
    EXPECT_EQ(e.kind, c.kind);
    // For an id that is no equipment only the kind is compared; the zeros in those rows are
    // filler, not expectations.
    if (c.kind == EqmKind::none) continue;
    EXPECT_EQ(e.tier, c.tier);
    EXPECT_EQ(e.index, c.index);
    EXPECT_EQ(e.slot, c.slot);
    EXPECT_EQ(e.series, c.series);
    EXPECT_EQ(e.entry_quality, c.entry);
    EXPECT_EQ(e.top_quality, c.top);
    EXPECT_EQ(suit_of(e), c.suit);
    EXPECT_EQ(bless_type_of(e), c.bless_type);
    EXPECT_EQ(transform_twin(e), c.twin);
    EXPECT_EQ(paper_of(e), c.paper);
  }
}

TEST(ForgeIds, PieceStatesThatDoNotFit) {
  struct Case {
    PieceState p;
    const char* message;  // empty: fits
  };
  // Experience counts within the current level and stays below what the next level needs. Level 20
  // needs 190, so 180 fits at level 19. Level 3 needs 20, so 20 at level 2 would already be level
  // 3 and is refused. At level 20 there is nothing left to fill, so only 0 fits.
  const Case cases[] = {
      {piece(110001, 2, 5), ""},
      {piece(150010, 7), ""},
      {piece(140000, 5, 120, {1, 5, 20, 0}), ""},
      {piece(140000, 4, 0, {1, 1, 19, 180}), ""},
      {piece(110001, 4), "piece 110001 has no quality 4 (qualities 1-3)"},
      {piece(140000, 3), "piece 140000 has no quality 3 (qualities 4-5)"},
      {piece(150010, 8), "piece 150010 has no quality 8 (qualities 0-7)"},
      {piece(110001, 1, 121), "reinforce level 121 is outside 0-120"},
      {piece(110001, 1, -1), "reinforce level -1 is outside 0-120"},
      {piece(150010, 1, 3), "piece 150010 is not reinforced"},
      {piece(999994, 4, 1), "piece 999994 is not reinforced"},
      {piece(130000, 3, 0, {1, 1, 1, 0}), "piece 130000 can not be blessed"},
      {piece(140000, 4, 0, {2, 1, 1, 0}), "blessing type 101 can not draw attribute 2"},
      {piece(150010, 0, 0, {9, 6, 1, 0}), "blessing quality 6 is outside 1-5"},
      {piece(140000, 4, 0, {1, 1, 21, 0}), "blessing level 21 is outside 0-20"},
      {piece(140000, 4, 0, {1, 1, 2, 20}), "blessing experience 20 does not fit level 2"},
      {piece(140000, 4, 0, {1, 1, 20, 10}), "blessing experience 10 does not fit level 20"},
      {piece(140000, 4, 0, {1, 0, 0, 0}), "an unopened blessing holds no attribute, quality or experience"},
      {piece(110010, 1), "110010 is not an equipment id"},
  };
  for (const Case& c : cases) {
    Status s = check_piece(tables(), c.p);
    if (*c.message == 0) {
      // s.error() is streamed only when the expectation fails, so it is not reached on a status
      // that is ok.
      EXPECT_TRUE(s.ok()) << c.p.id << ": " << s.error().message;
    } else {
      ASSERT_FALSE(s.ok()) << c.message;
      EXPECT_EQ(s.error().message, c.message);
    }
  }
}

// ---- Values -----------------------------------------------------------------------------------

TEST(ForgeValues, GrowthRatiosAtRangeEdges) {
  // Levels on both sides of a range's edge, such as 105 and 106 or 120 and 121, catch a bound that
  // is off by one. The ratios run on to level 200 although a piece stops at 120; outside 0-200
  // there is no ratio, not a default one.
  const std::pair<int, std::optional<int32_t>> cases[] = {
      {0, 10000}, {1, 10000}, {2, 9000}, {3, 9000}, {11, 7300}, {12, 7000}, {105, 5700},
      {106, 5600}, {120, 5600}, {121, 5500}, {150, 5500}, {151, 5400}, {200, 5400},
      {201, std::nullopt}, {-1, std::nullopt},
  };
  for (const auto& [level, want] : cases) EXPECT_EQ(growth_ratio(tables(), level), want) << level;
}

TEST(ForgeValues, AttributesAtSeveralLevels) {
  struct Case {
    PieceState p;
    AttrMap want;
  };
  // The division comes once, after the gains are summed. Rounding down at each level would give 23
  // + 20 + 20 + 18 + 18 = 99 for the second row instead of 101, and 247 instead of 249. At level
  // 120 the gain is 31 x 746900 / 10000 = 2315, so hp_max is 2508.
  const Case cases[] = {
      {piece(110001, 2, 0), {{3, 148}, {8, 27}}},
      // 23 x (10000 + 2 x 9000 + 2 x 8000) / 10000 = 101.2, rounded down.
      {piece(110001, 2, 5), {{3, 249}, {8, 44}}},
      {piece(110002, 3, 1), {{5, 66}, {7, 66}}},
      // The ratios over levels 1-120 sum to 746900.
      {piece(110000, 1, 120), {{1, 193 + 31 * 746900 / 10000}}},
      {piece(999994, 4), {{4, 100000}}},
      // A blessing adds its data to its attribute, or stands alone.
      {piece(140000, 4, 0, {1, 1, 1, 0}), {{1, tables().base(140000, 4)->hp_max + 1250}}},
      {piece(140000, 4, 0, {1, 1, 20, 0}), {{1, tables().base(140000, 4)->hp_max + 12500}}},
      {piece(140000, 4, 0, {13, 1, 1, 0}), {{1, tables().base(140000, 4)->hp_max}, {13, 15}}},
  };
  for (const Case& c : cases) {
    auto v = piece_values(tables(), c.p);
    ASSERT_TRUE(v.ok()) << v.error().message;
    // Whole maps are compared, so an attribute that a piece does not have must be absent from the
    // result, not present as 0.
    EXPECT_EQ(*v, c.want) << c.p.id << " q" << c.p.quality << " L" << c.p.level;
  }
  // The ring holds its base at every fairy level: its gains are data only.
  for (int q = 0; q <= 7; ++q) {
    auto v = piece_values(tables(), piece(kRing, q));
    ASSERT_TRUE(v.ok());
    EXPECT_EQ(v->at(1), tables().base(kRing, q)->hp_max) << q;
  }
}

TEST(ForgeValues, PowerOfTheWorkedPiece) {
  // The piece whose values are worked out above, 249 of attribute 3 and 44 of attribute 8.
  auto v = piece_values(tables(), piece(110001, 2, 5));
  ASSERT_TRUE(v.ok());
  auto p = equipment_power(ratios(), *v);
  ASSERT_TRUE(p.ok()) << p.error().message;
  // Compared as text, so the two decimals have to match exactly and no tolerance is needed.
  EXPECT_EQ(p->to_string(), "289.82");
  // Attribute 105 makes the whole calculation fail; it is not left out of the sum.
  EXPECT_FALSE(equipment_power(ratios(), {{105, 10}}).ok());
}

// ---- Reinforce, inherit, return ---------------------------------------------------------------

TEST(ForgeReinforce, PricesAndRefusals) {
  struct Case {
    PieceState p;
    int levels;
    int to_level;  // 0: refused
    int64_t coin;
    ForgeRefusal why;
  };
  // A row of the cost table is the price of reaching its level, so going from 0 to 3 pays for
  // levels 1, 2 and 3: 50 + 110 + 170 = 330. The price changes on arriving at 100, 110 and 120,
  // hence the cases that stop just before and just after. From 118, three levels would end at 121,
  // and nothing is sold, not even the two that would fit.
  const Case cases[] = {
      {piece(110000, 1, 0), 1, 1, 50, {}},
      {piece(110000, 1, 0), 3, 3, 50 + 110 + 170, {}},
      {piece(110000, 1, 99), 1, 100, 1939000, {}},
      {piece(110000, 1, 100), 9, 109, 9 * 1939000LL, {}},
      {piece(110000, 1, 109), 1, 110, 2939000, {}},
      {piece(110000, 1, 110), 9, 119, 9 * 2939000LL, {}},
      {piece(110000, 1, 119), 1, 120, 3139000, {}},
      {piece(110000, 1, 0), 120, 120, 0, {}},  // every level: checked against the sum below
      {piece(110000, 1, 120), 1, 0, 0, ForgeRefusal::at_top},
      // Several levels are all or none.
      {piece(110000, 1, 118), 3, 0, 0, ForgeRefusal::at_top},
      {piece(110000, 1, 5), 0, 0, 0, ForgeRefusal::bad_request},
      {piece(kRing, 3), 1, 0, 0, ForgeRefusal::not_offered},
      {piece(kSpecial, 4), 1, 0, 0, ForgeRefusal::not_offered},
      {piece(110000, 4), 1, 0, 0, ForgeRefusal::bad_state},
  };
  // The climb from 0 to 120 must cost the sum of the table's rows, so this also fails if the table
  // holds a row above level 120.
  int64_t all = 0;
  for (const LevelCoin& r : tables().reinforce_cost.rows()) all += r.cost_coin;
  for (const Case& c : cases) {
    // The reason of a refusal comes back through the pointer, beside the error in the result. It
    // is compared on the refused rows alone.
    ForgeRefusal why{};
    auto r = reinforce_terms(tables(), c.p, c.levels, &why);
    SCOPED_TRACE(std::to_string(c.p.level) + "+" + std::to_string(c.levels));
    if (c.to_level == 0) {
      ASSERT_FALSE(r.ok());
      EXPECT_EQ(why, c.why);
      continue;
    }
    ASSERT_TRUE(r.ok()) << r.error().message;
    EXPECT_EQ(r->to_level, c.to_level);
    // A coin of 0 in an accepted row stands for the sum of all levels.
    EXPECT_EQ(r->coin, c.coin == 0 ? all : c.coin);
  }
}

TEST(ForgeInherit, PricesAndRefusals) {
  struct Case {
    PieceState giver, receiver;
    int64_t coin;  // 0: refused
    ForgeRefusal why;
  };
  // The price follows the giver's level alone: a receiver at 99 still pays the full 793000 of
  // level 100, with nothing off for what it already has. The giver must stand strictly higher, so
  // equal levels, a lower giver and a giver at 0 are bad requests. Tier, slot and quality may
  // differ freely, but the ring and 999994 can not receive.
  const Case cases[] = {
      {piece(110000, 1, 1), piece(110005, 1, 0), 100, {}},
      {piece(120003, 2, 100), piece(130003, 3, 99), 793000, {}},
      {piece(150004, 5, 120), piece(110000, 3, 0), 1593000, {}},
      // Any slot.
      {piece(110000, 1, 5), piece(140003, 4, 0), 500, {}},
      {piece(110000, 1, 0), piece(110005, 1, 0), 0, ForgeRefusal::bad_request},
      {piece(110000, 1, 5), piece(110005, 1, 5), 0, ForgeRefusal::bad_request},
      {piece(110000, 1, 5), piece(110005, 1, 9), 0, ForgeRefusal::bad_request},
      {piece(110000, 1, 5), piece(kRing, 2), 0, ForgeRefusal::not_offered},
      {piece(110000, 1, 5), piece(kSpecial, 4), 0, ForgeRefusal::not_offered},
  };
  for (const Case& c : cases) {
    ForgeRefusal why{};
    auto r = inherit_terms(tables(), c.giver, c.receiver, &why);
    SCOPED_TRACE(std::to_string(c.giver.level) + "->" + std::to_string(c.receiver.level));
    if (c.coin == 0) {
      ASSERT_FALSE(r.ok());
      EXPECT_EQ(why, c.why);
    } else {
      ASSERT_TRUE(r.ok()) << r.error().message;
      // The receiver ends at the giver's level; the two levels are not added.
      EXPECT_EQ(r->level, c.giver.level);
      EXPECT_EQ(r->coin, c.coin);
    }
  }
}

TEST(ForgeReturn, WorkedYields) {
  struct Case {
    PieceState p;
    const char* gain;  // nullptr: not returnable
    int64_t cost;
  };
  // Worked for 140000 at blessing level 12: getting there from level 1 takes 1 + 2 + ... + 11 = 66
  // blessings, at 6 of 13000 and 1 of 13002 each. With the 30 and 5 of crafting that makes 396 +
  // 30 = 426 and 66 + 5 = 71. Of 13200 there is one from crafting and one from opening the
  // blessing. Quality 5 adds the price of its step up, {12002,10},{12003,7},{12004,2}.
  const Case cases[] = {
      {piece(120000, 4), "{12001,10},{12002,15},{12003,3}", 600000},
      {piece(120009, 4), "{12001,10},{12002,15},{12003,3}", 600000},
      {piece(130000, 4), "{12002,10},{12003,3}", 800000},
      {piece(130000, 5), "{12002,20},{12003,10},{12004,2}", 800000},
      {piece(140000, 4), "{13000,30},{13002,5},{13200,1}", 0},
      {piece(140000, 4, 0, {1, 1, 1, 0}), "{13000,30},{13002,5},{13200,2}", 0},
      {piece(140000, 4, 0, {1, 1, 12, 0}), "{13200,2},{13000,426},{13002,71}", 0},
      {piece(140000, 5, 0, {1, 1, 20, 0}), "{12002,10},{12003,7},{12004,2},{13200,2},{13000,1170},{13002,195}", 0},
      {piece(150000, 4, 0, {1, 1, 1, 0}), "{13001,30},{13002,5},{13201,2}", 0},
      {piece(kRing, 0), "{51095,1}", 0},
      {piece(kRing, 1, 0, {1, 1, 1, 0}), "{51095,4},{51096,3}", 0},
      {piece(kRing, 0, 0, {1, 1, 2, 0}), "{51095,4},{51096,3}", 0},
      {piece(kRing, 7, 0, {1, 1, 20, 0}), "{51095,884},{51096,54}", 1600000},
      // The reinforce level does not stand in the way (and is lost).
      {piece(120000, 4, 80), "{12001,10},{12002,15},{12003,3}", 600000},
      {piece(120000, 3), nullptr, 0},
      {piece(110000, 3), nullptr, 0},
      {piece(kSpecial, 4), nullptr, 0},
  };
  for (const Case& c : cases) {
    ForgeRefusal why{};
    auto r = return_terms(tables(), c.p, &why);
    SCOPED_TRACE(std::to_string(c.p.id) + " q" + std::to_string(c.p.quality) + " b" +
                 std::to_string(c.p.bless.level));
    if (c.gain == nullptr) {
      ASSERT_FALSE(r.ok());
      EXPECT_EQ(why, ForgeRefusal::not_offered);
      continue;
    }
    ASSERT_TRUE(r.ok()) << r.error().message;
    // The text keeps the order of the items, so a yield with the right counts in another order
    // fails. The order differs between rows: 13200 leads once blessing runs are paid back.
    EXPECT_EQ(items_text(r->gain), c.gain);
    // A cost of 0 in a case means that the coin is not compared.
    if (c.cost != 0) {
      EXPECT_EQ(r->coin, c.cost);
    }
  }
}

// ---- Blessing ----------------------------------------------------------------------------------

// A blessing run or re-roll against its case: refused for `want` when `after` is at
// level 0, else the blessing it leaves and its price.
template <class Terms>
void expect_bless_terms(const Result<Terms>& r, ForgeRefusal why, const Blessing& after, const char* cost,
                        ForgeRefusal want) {
  // Level 0 can mark a refusal because an opened blessing is at level 1 or higher. These cases
  // pass a null cost, which is why the function returns before the cost is compared.
  if (after.level == 0) {
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(why, want);
    return;
  }
  // In this helper a failed ASSERT returns from the helper only, so the caller's loop goes on with
  // its next case. Terms may be any type with the members after and cost.
  ASSERT_TRUE(r.ok()) << r.error().message;
  EXPECT_EQ(r->after, after);
  EXPECT_EQ(items_text(r->cost), cost);
}

TEST(ForgeBlessing, RunsToLevelTwenty) {
  struct Case {
    PieceState p;
    int times;
    Blessing after;  // level 0: refused
    const char* cost;
    ForgeRefusal why;
  };
  // A blessing gives 10 experience, and going from level n to n + 1 takes n x 10, after which the
  // experience restarts at 0. So one blessing lifts level 1 to 2, while at level 2 it leaves 10 of
  // the 20 needed. From 19, 18 blessings leave 180 and the 19th reaches 20. The whole way is 1 + 2
  // + ... + 19 = 190 blessings, costing 190 x 6 = 1140 of 13000.
  const Case cases[] = {
      {piece(140000, 4, 0, {1, 1, 1, 0}), 1, {1, 1, 2, 0}, "{13000,6},{13002,1}", {}},
      {piece(140000, 4, 0, {1, 1, 2, 0}), 1, {1, 1, 2, 10}, "{13000,6},{13002,1}", {}},
      {piece(140000, 4, 0, {1, 1, 19, 0}), 18, {1, 1, 19, 180}, "{13000,108},{13002,18}", {}},
      {piece(140000, 4, 0, {1, 1, 19, 0}), 19, {1, 1, 20, 0}, "{13000,114},{13002,19}", {}},
      {piece(140000, 4, 0, {1, 1, 1, 0}), 190, {1, 1, 20, 0}, "{13000,1140},{13002,190}", {}},
      {piece(150010, 2, 0, {9, 3, 1, 0}), 3, {9, 3, 3, 0}, "{51095,9}", {}},
      // All or none: the 191st would fall at 20.
      {piece(140000, 4, 0, {1, 1, 1, 0}), 191, {}, nullptr, ForgeRefusal::at_top},
      {piece(140000, 4, 0, {1, 1, 20, 0}), 1, {}, nullptr, ForgeRefusal::at_top},
      {piece(140000, 4), 1, {}, nullptr, ForgeRefusal::not_blessed},
      {piece(140000, 4, 0, {1, 1, 1, 0}), 0, {}, nullptr, ForgeRefusal::bad_request},
      {piece(130000, 3), 1, {}, nullptr, ForgeRefusal::not_offered},
      {piece(kSpecial, 4), 1, {}, nullptr, ForgeRefusal::not_offered},
  };
  for (const Case& c : cases) {
    ForgeRefusal why{};
    auto r = bless_terms(tables(), c.p, c.times, &why);
    SCOPED_TRACE(std::to_string(c.p.bless.level) + " x" + std::to_string(c.times));
    expect_bless_terms(r, why, c.after, c.cost, c.why);
  }
  EXPECT_EQ(blessings_to_top(tables(), {1, 1, 1, 0}), 190);
  // Experience already gained counts: 180 of 190 leaves 10, a single blessing.
  EXPECT_EQ(blessings_to_top(tables(), {1, 1, 19, 180}), 1);
  EXPECT_EQ(blessings_to_top(tables(), {1, 1, 20, 0}), 0);
}

TEST(ForgeBlessing, DrawsAtWeightEdges) {
  struct Case {
    int32_t id;
    uint64_t roll;
    int32_t attr;
  };
  // Each roll sits on an edge of the summed weights. The ring has 3000, 3000, 3000 and 1000 for
  // attributes 1, 2, 3 and 9, so 2999 is the last roll for 1 and 3000 the first for 2.
  const Case attrs[] = {
      {kRing, 0, 1},    {kRing, 2999, 1}, {kRing, 3000, 2}, {kRing, 5999, 2},
      {kRing, 6000, 3}, {kRing, 8999, 3}, {kRing, 9000, 9}, {kRing, 9999, 9},
      {140004, 3999, 6}, {140004, 4000, 8}, {150003, 9000, 14},
  };
  for (const Case& c : attrs) {
    // Hands out the scripted rolls in place of chance and records the bound of each draw.
    ScriptedRandom r({c.roll});
    auto a = draw_bless_attr(tables(), c.id, r);
    ASSERT_TRUE(a.ok());
    EXPECT_EQ(*a, c.attr) << c.id << " roll " << c.roll;
    // Also proves that exactly one number is drawn, out of 10000; a second draw would add a bound.
    EXPECT_EQ(r.bounds, std::vector<uint64_t>{10000});
  }
  // Each row is the present quality, the roll and the quality drawn. From 1 the weights are 2000
  // for staying, 6000 for 2, 1500 for 3 and 500 for 4, so 5 can not be reached in one step. From 4
  // they are 2000 and 8000, and 5 stays 5 on any roll.
  const std::tuple<int, uint64_t, int> qualities[] = {
      {1, 0, 1},    {1, 1999, 1}, {1, 2000, 2}, {1, 7999, 2}, {1, 8000, 3}, {1, 9499, 3},
      {1, 9500, 4}, {1, 9999, 4}, {4, 1999, 4}, {4, 2000, 5}, {5, 0, 5},    {5, 9999, 5},
  };
  for (const auto& [from, roll, want] : qualities) {
    ScriptedRandom r({roll});
    auto q = draw_bless_quality(tables(), from, r);
    ASSERT_TRUE(q.ok());
    EXPECT_EQ(*q, want) << from << " roll " << roll;
  }
}

TEST(ForgeBlessing, OpenAndRerolls) {
  // One roll is enough: only the attribute is drawn, while quality and level start at 1 and
  // experience at 0.
  ScriptedRandom open_roll({4500});
  auto open = bless_open(tables(), piece(140003, 4), open_roll);
  ASSERT_TRUE(open.ok()) << open.error().message;
  EXPECT_EQ(open->after, (Blessing{7, 1, 1, 0}));  // type 104: atk to 3999, critrate from 4000
  EXPECT_EQ(items_text(open->cost), "{13200,1}");

  struct Case {
    PieceState p;
    int type;
    // Used up in order, the attribute's roll first and then, for type 2, the quality's.
    std::deque<uint64_t> rolls;
    Blessing after;  // level 0: refused
    const char* cost;
    ForgeRefusal why;
  };
  // In the second row, roll 3000 is the first that gives attribute 2, and 2000 lifts quality 2 to
  // 3. A re-roll may land on what the piece already has, as rolls 0 and 0 do in the third row, and
  // it costs the same. Type 2 costs three times type 1: 9 of 51096 against 3.
  const Case cases[] = {
      // Type 1: the attribute alone; quality, level and experience stay.
      {piece(150010, 3, 0, {1, 2, 7, 30}), 1, {9500}, {9, 2, 7, 30}, "{51096,3}", {}},
      // Type 2: the attribute, then the quality, never lower.
      {piece(150010, 3, 0, {1, 2, 7, 30}), 2, {3000, 2000}, {2, 3, 7, 30}, "{51096,9}", {}},
      {piece(140000, 5, 0, {1, 4, 3, 0}), 2, {0, 0}, {1, 4, 3, 0}, "{13200,3}", {}},
      {piece(150000, 5, 0, {1, 5, 3, 0}), 2, {0, 9999}, {1, 5, 3, 0}, "{13201,3}", {}},
      {piece(140000, 4), 1, {}, {}, nullptr, ForgeRefusal::not_blessed},
      {piece(140000, 4, 0, {1, 1, 1, 0}), 3, {}, {}, nullptr, ForgeRefusal::bad_request},
      {piece(120000, 4), 1, {}, {}, nullptr, ForgeRefusal::not_offered},
  };
  for (const Case& c : cases) {
    ScriptedRandom r(c.rolls);
    ForgeRefusal why{};
    auto x = reroll_terms(tables(), c.p, c.type, r, &why);
    SCOPED_TRACE(std::to_string(c.p.id) + " type " + std::to_string(c.type));
    expect_bless_terms(x, why, c.after, c.cost, c.why);
  }
  // One variable serves both refusals. The expected reasons differ, so a value left over from the
  // first call can not satisfy the second check.
  ForgeRefusal why{};
  ScriptedRandom r({0});
  EXPECT_FALSE(bless_open(tables(), piece(140000, 4, 0, {1, 1, 1, 0}), r, &why).ok());
  EXPECT_EQ(why, ForgeRefusal::bad_request);
  EXPECT_FALSE(bless_open(tables(), piece(130000, 5), r, &why).ok());
  EXPECT_EQ(why, ForgeRefusal::not_offered);
}

// ---- Step-up, crafting, transform, papers -------------------------------------------------------

TEST(ForgeStepUp, PricesAndTops) {
  struct Case {
    PieceState p;
    int quality;  // 0: refused
    const char* cost;
    ForgeRefusal why;
  };
  // A step raises the quality by one and is priced by the piece and the quality it has; a
  // reinforce level or a blessing does not stand in the way. The top depends on the tier: 3 for
  // tier 11, 4 for tier 12 and 5 from tier 13 on. The ring goes up to 7 but not by this route, so
  // at 3 it is not offered, which is a different answer from being at its top.
  const Case cases[] = {
      {piece(110000, 1, 7, {}), 2, "{12000,15},{12001,3}", {}},
      {piece(120000, 2), 3, "{12001,10},{12002,5}", {}},
      {piece(120000, 3), 4, "{12002,10},{12003,3}", {}},
      {piece(130000, 4), 5, "{12002,10},{12003,7},{12004,2}", {}},
      {piece(140000, 4, 0, {1, 1, 3, 0}), 5, "{12002,10},{12003,7},{12004,2}", {}},
      {piece(110000, 3), 0, nullptr, ForgeRefusal::at_top},
      {piece(120000, 4), 0, nullptr, ForgeRefusal::at_top},
      {piece(130000, 5), 0, nullptr, ForgeRefusal::at_top},
      {piece(140000, 5), 0, nullptr, ForgeRefusal::at_top},
      {piece(150009, 5), 0, nullptr, ForgeRefusal::at_top},
      {piece(kRing, 3), 0, nullptr, ForgeRefusal::not_offered},
      {piece(kSpecial, 4), 0, nullptr, ForgeRefusal::not_offered},
  };
  for (const Case& c : cases) {
    ForgeRefusal why{};
    auto s = step_up_terms(tables(), c.p, &why);
    SCOPED_TRACE(std::to_string(c.p.id) + " q" + std::to_string(c.p.quality));
    if (c.quality == 0) {
      ASSERT_FALSE(s.ok());
      EXPECT_EQ(why, c.why);
      continue;
    }
    ASSERT_TRUE(s.ok()) << s.error().message;
    EXPECT_EQ(s->quality, c.quality);
    EXPECT_EQ(items_text(s->cost), c.cost);
  }
}

TEST(ForgeCraft, TermsTransformsAndPapers) {
  // Two pieces of different slot and series share one price: crafting asks 13200 for 140007 too,
  // although the paper that decodes from its id is 13401.
  for (int32_t id : {140000, 140007}) {
    auto c = craft_terms(tables(), id);
    ASSERT_TRUE(c.ok()) << id;
    EXPECT_EQ(items_text(c->cost), "{10000,10000}");
    EXPECT_EQ(items_text(c->material), "{13000,30},{13002,5},{13200,1}");
    // A crafted piece comes out at quality 4, its entry quality, unreinforced and with no
    // blessing.
    EXPECT_EQ(c->piece, piece(id, 4));
  }
  auto c15 = craft_terms(tables(), 150003);
  ASSERT_TRUE(c15.ok());
  EXPECT_EQ(items_text(c15->material), "{13001,30},{13002,5},{13201,1}");
  for (int32_t id : {130000, kRing, kSpecial, 110010}) {
    ForgeRefusal why{};
    EXPECT_FALSE(craft_terms(tables(), id, &why).ok()) << id;
    EXPECT_EQ(why, ForgeRefusal::not_offered);
  }

  const std::pair<PieceState, int32_t> transforms[] = {
      {piece(140000, 5, 33, {1, 2, 4, 10}), 140005},
      {piece(150007, 4), 150002},
      {piece(150004, 4), 150009},
  };
  for (const auto& [p, target] : transforms) {
    auto x = transform_terms(tables(), p);
    ASSERT_TRUE(x.ok()) << p.id;
    EXPECT_EQ(x->target, target);
    EXPECT_EQ(x->gold, 2000);
    // The expected piece is a copy with the id alone changed, so quality, level and blessing must
    // all survive the transform. 140000 keeps its level 33 and its blessing {1,2,4,10} as 140005.
    PieceState want = p;
    want.id = target;
    EXPECT_EQ(x->after, want);
  }
  // Below tier 14 there is no transform: 110005 is refused although 110000 shares its slot in the
  // other series.
  for (const PieceState& p : {piece(130000, 3), piece(kRing, 0), piece(110005, 1)}) {
    ForgeRefusal why{};
    EXPECT_FALSE(transform_terms(tables(), p, &why).ok()) << p.id;
    EXPECT_EQ(why, ForgeRefusal::not_offered);
  }

  // The ids are in rising order, and asked_by is compared as a list, so paper_use must return them
  // in that order.
  std::vector<int32_t> tier14, tier15;
  for (int i = 0; i < 10; ++i) {
    tier14.push_back(140000 + i);
    tier15.push_back(150000 + i);
  }
  // The two links are separate: names is the piece whose paper this is, and asked_by lists the
  // pieces whose crafting uses it up. An unknown paper such as 13999 leaves both empty and is not
  // an error.
  struct Paper {
    int32_t paper;
    std::optional<int32_t> names;
    std::vector<int32_t> asked_by;
  };
  const Paper papers[] = {
      {13403, 150007, {}},
      // Named as 140005's paper while tier-15 crafting asks it: kept as the data says.
      {13201, 140005, tier15},
      {13200, 140000, tier14},
      {13603, 150009, {}},
      {13999, std::nullopt, {}},
  };
  for (const Paper& p : papers) {
    const PaperUse use = paper_use(tables(), p.paper);
    EXPECT_EQ(use.names, p.names) << p.paper;
    EXPECT_EQ(use.asked_by, p.asked_by) << p.paper;
  }
}

// ---- A hero's equipment ------------------------------------------------------------------------

TEST(ForgeHero, WholeEquipmentBonus) {
  struct Case {
    std::vector<PieceState> worn;
    std::optional<int> lowest;
    int bonus;  // the row's lev, 0 for none
  };
  // The bonus is the highest row whose lev does not exceed the lowest level worn: 94 gets row 90,
  // 39 is below the first row at 40, and 120 gets the last row, 110. Empty slots do not count
  // against it, since a single piece at 40 earns row 40. With no piece that can be reinforced
  // there is no lowest level at all, which is not the same as level 0.
  const Case cases[] = {
      {{piece(110000, 1, 120), piece(110001, 1, 95), piece(110002, 1, 39)}, 39, 0},
      {{piece(110000, 1, 120), piece(110001, 1, 95), piece(110002, 1, 94)}, 94, 90},
      {{piece(110000, 1, 40)}, 40, 40},
      {{piece(110000, 1, 100), piece(110006, 1, 104)}, 100, 100},
      {{piece(110000, 1, 120), piece(110006, 1, 120)}, 120, 110},
      // The ring and 999994 are left out of the lowest level.
      {{piece(110000, 1, 60), piece(kRing, 3), piece(kSpecial, 4)}, 60, 60},
      {{piece(kRing, 3)}, std::nullopt, 0},
      {{}, std::nullopt, 0},
  };
  for (const Case& c : cases) {
    auto h = hero_equipment(tables(), c.worn);
    ASSERT_TRUE(h.ok()) << h.error().message;
    EXPECT_EQ(h->lowest_level, c.lowest);
    EXPECT_EQ(h->bonus == nullptr ? 0 : h->bonus->lev, c.bonus);
  }
  // The row alone, not the sum of the rows below it.
  auto h = hero_equipment(tables(), std::vector<PieceState>{piece(110000, 1, 100)});
  ASSERT_TRUE(h.ok());
  const int64_t hp = h->pieces.at(1);
  // pieces holds the sum of the pieces before suits and bonus, so the difference here is the row
  // of level 100 alone. One piece earns no suit row that could blur it.
  EXPECT_EQ(h->total, (AttrMap{{1, hp + 6000}, {2, 1000}, {3, 1000}, {8, 500}, {9, 100}, {10, 100}}));
}

TEST(ForgeHero, SuitsByCount) {
  struct Case {
    std::vector<int32_t> ids;
    std::vector<std::pair<int32_t, std::vector<int>>> suits;  // suit, row nums
  };
  // Suits count pieces across tiers, and the rows add up: five pieces hold the rows for 2, 3, 4
  // and 5. A single piece still lists its suit, with no rows. Two suits can run side by side, here
  // three pieces of 10001 and two of 10002.
  const Case cases[] = {
      {{110000}, {{10001, {}}}},
      {{110000, 120001}, {{10001, {2}}}},
      {{110000, 120001, 130002, 140003, 150004}, {{10001, {2, 3, 4, 5}}}},
      {{110005, 120006, 130007, 140008}, {{10002, {2, 3, 4}}}},
      {{110000, 110001, 110002, 110008, 110009}, {{10001, {2, 3}}, {10002, {2}}}},
      {{kRing, kSpecial}, {}},
  };
  for (const Case& c : cases) {
    std::vector<PieceState> worn;
    // The entry quality differs by tier, and a fixed quality 1 would be refused for 120001 and
    // above.
    for (int32_t id : c.ids) worn.push_back(piece(id, decode_eqm(id).entry_quality));
    auto h = hero_equipment(tables(), worn);
    ASSERT_TRUE(h.ok()) << h.error().message;
    // Has to stop the test on a mismatch, since the loop below indexes both lists by the same
    // count.
    ASSERT_EQ(h->suits.size(), c.suits.size());
    for (size_t i = 0; i < c.suits.size(); ++i) {
      EXPECT_EQ(h->suits[i].suit, c.suits[i].first);
      std::vector<int> nums;
      for (const SuitRow* r : h->suits[i].rows) nums.push_back(r->num);
      EXPECT_EQ(nums, c.suits[i].second) << c.suits[i].first;
    }
  }
  // Five of 10001 hold all four rows; four of 10002 lack hurt_ratio 500 and def 2000.
  std::vector<PieceState> five, four;
  // These pieces are at level 0, below the first row of the whole-equipment bonus, so total and
  // pieces differ by the suit rows alone.
  for (int i = 0; i < 5; ++i) five.push_back(piece(140000 + i, 4));
  for (int i = 5; i < 9; ++i) four.push_back(piece(140000 + i, 4));
  auto h5 = hero_equipment(tables(), five);
  auto h4 = hero_equipment(tables(), four);
  ASSERT_TRUE(h5.ok() && h4.ok());
  EXPECT_EQ(h5->total.at(9), 500);
  EXPECT_EQ(h5->total.at(11), 500);
  EXPECT_EQ(h5->total.at(2), h5->pieces.at(2) + 2000);
  EXPECT_EQ(h4->total.count(10), 0u);
  EXPECT_EQ(h4->total.at(3), h4->pieces.at(3));
}

TEST(ForgeHero, TwoPiecesInOneSlot) {
  // The slot decides, not the id, tier or series: 120005 has index 5, which is slot 0 again, and
  // 999994 takes slot 4 like any 110004. The ring has a place of its own. The last row shows that
  // a piece which does not fit on its own fails the whole hero with its own message.
  const std::pair<std::vector<PieceState>, const char*> cases[] = {
      {{piece(110000, 1), piece(120005, 2)}, "pieces 110000 and 120005 are both in slot 0"},
      {{piece(110004, 1), piece(kSpecial, 4)}, "pieces 110004 and 999994 are both in slot 4"},
      {{piece(kRing, 1), piece(kRing, 2)}, "pieces 150010 and 150010 are both in the ring's place"},
      {{piece(110000, 4)}, "piece 110000 has no quality 4 (qualities 1-3)"},
  };
  for (const auto& [worn, message] : cases) {
    auto h = hero_equipment(tables(), worn);
    ASSERT_FALSE(h.ok()) << message;
    EXPECT_EQ(h.error().message, message);
  }
}

TEST(ForgeHero, TotalJoinsPiecesSuitsAndBonus) {
  // Five blessed pieces of suit 10001 at 120, the ring: every share adds up once.
  std::vector<PieceState> worn;
  // Each slot's heaviest attribute: hp_max, def, critrate, atk, evasion.
  const int32_t heaviest[5] = {1, 3, 7, 2, 6};
  for (int i = 0; i < 5; ++i) worn.push_back(piece(150000 + i, 5, 120, {heaviest[i], 5, 20, 0}));
  // The ring is at level 0 but is left out of the lowest level, so the hero still counts as 120
  // throughout.
  worn.push_back(piece(kRing, 7, 0, {9, 5, 20, 0}));
  auto h = hero_equipment(tables(), worn);
  ASSERT_TRUE(h.ok()) << h.error().message;
  AttrMap want;
  for (const PieceState& p : worn) {
    auto values = piece_values(tables(), p);
    ASSERT_TRUE(values.ok());
    // A key not seen before starts at 0, so attributes shared by several pieces simply add up.
    for (const auto& [a, v] : *values) want[a] += v;
  }
  // Five pieces are worn, so each row of suit 10001 applies whatever count it asks for, and no
  // filter on num is needed.
  for (const SuitRow& r : tables().suits) {
    if (r.id == 10001) {
      for (const auto& a : r.attr) want[a.attr_id] += a.value;
    }
  }
  // The last row is the one that level 120 earns. This relies on the rows being in rising order of
  // lev.
  for (const auto& a : tables().whole_bonus.back().attr) want[a.attr_id] += a.value;
  EXPECT_EQ(h->total, want);
  auto power = equipment_power(ratios(), h->total);
  // Each attribute in the full total must have a fight ratio, as a single one without would make
  // the power fail.
  EXPECT_TRUE(power.ok());
}

TEST(ForgeItems, MergeKeepsFirstAppearance) {
  Items into{{13200, 1}};
  // The last argument multiplies what is added, not what is already there: 1 + 1 x 3 = 4 and 6 x 3
  // = 18. An item already in the list keeps its place and a new one goes to the end.
  add_items(into, Items{{13000, 6}, {13200, 1}}, 3);
  EXPECT_EQ(items_text(into), "{13200,4},{13000,18}");
  EXPECT_EQ(items_text(Items{}), "");
}

}  // namespace
}  // namespace court::modules::forge
