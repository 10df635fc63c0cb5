// Celestial equipment's rules over the shipped tables: ids, values, draws over a
// scripted random source, star-up, re-draws, breaking down and a hero's worn pieces.
#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "common/attr.h"
#include "common/data_manager.h"
#include "modules/hero/celestial_cfg.h"
#include "modules/hero/celestial_rules.h"
#include "modules/scripted_random.h"

namespace court::modules::hero {
namespace {

// Checks the celestial rules against the shipped tables, which are loaded on first use and then
// shared read-only by the tests. The rules that draw take their random source as an argument, so a
// script fixes each outcome, and the recorded bounds show which draws were made and in what order.
// Pieces are plain values: a rule returns its result or an altered copy, or else an error with an
// optional refusal reason. A load failure is recorded with EXPECT because ASSERT cannot return
// from a function that yields a value; the tests then run on empty tables.
const CelestialTables& tables() {
  static const CelestialTables t = [] {
    common::DataManager data{common::default_data_dir(), Region::zh_cn};
    auto r = load_celestial_tables(data);
    EXPECT_TRUE(r.ok()) << r.error().format();
    return r.ok() ? std::move(r).value() : CelestialTables{};
  }();
  return t;
}

using rules_test::ScriptedRandom;

using Items = std::vector<common::ItemCount>;

CelestialPiece piece(int32_t id, int star, int quality, std::vector<CelestialExtra> extras) {
  return CelestialPiece{id, star, quality, std::move(extras)};
}

// An id is 200000 + 10 x (suit index - 1) + position, with suits 1-5 and positions 1-4. For 200023
// the offset 23 gives suit index 3 and position 3, hence kind 123 and suit 10003. Offsets 5, 10
// and 45 fall in the gaps between suits, and 51 would be a sixth suit.
TEST(CelestialIds, PartsOfAnId) {
  struct Case {
    int32_t id;
    std::optional<CelestialIdParts> parts;
  };
  const Case cases[] = {
      {200001, CelestialIdParts{1, 1, 121, 10001}}, {200004, CelestialIdParts{1, 4, 124, 10001}},
      {200023, CelestialIdParts{3, 3, 123, 10003}}, {200044, CelestialIdParts{5, 4, 124, 10005}},
      {200000, std::nullopt}, {200005, std::nullopt}, {200010, std::nullopt}, {200045, std::nullopt},
      {200051, std::nullopt}, {150010, std::nullopt},
  };
  for (const Case& c : cases) {
    auto got = celestial_id(c.id);
    ASSERT_EQ(got.has_value(), c.parts.has_value()) << c.id;
    // A refused id has no parts, and reading the empty optional would be undefined.
    if (!got) continue;
    EXPECT_EQ(got->suit_index, c.parts->suit_index) << c.id;
    EXPECT_EQ(got->position, c.parts->position) << c.id;
    EXPECT_EQ(got->kind, c.parts->kind) << c.id;
    EXPECT_EQ(got->suit_id, c.parts->suit_id) << c.id;
    // Building the id again from its parts must give the same number, so the two functions have to
    // change together.
    EXPECT_EQ(celestial_piece_id(got->suit_index, got->position), c.id);
  }
}

// Star and quality together scale a piece's single base attribute: attribute 1 of 200001 runs from
// 843 at star 1, quality 1 to 15000 at star 5, quality 3. Results are whole numbers.
TEST(CelestialValues, BaseAtStarAndQuality) {
  struct Case {
    int32_t id;
    int star, quality;
    std::vector<common::AttrValue> base;
  };
  const Case cases[] = {
      {200001, 1, 1, {{1, 843}}},  {200001, 5, 3, {{1, 15000}}}, {200001, 2, 2, {{1, 1781}}},
      {200044, 5, 3, {{4, 900}}},  {200044, 1, 1, {{4, 50}}},
  };
  for (const Case& c : cases) {
    auto got = celestial_base(tables(), c.id, c.star, c.quality);
    ASSERT_TRUE(got.ok()) << got.error().message;
    EXPECT_EQ(*got, c.base) << c.id << " " << c.star << " " << c.quality;
  }
  // A star past 5 or an id in a gap is an error; neither is clamped to the nearest valid value.
  EXPECT_FALSE(celestial_base(tables(), 200001, 6, 1).ok());
  EXPECT_FALSE(celestial_base(tables(), 200005, 1, 1).ok());
}

TEST(CelestialDraws, BandAndValueEdges) {
  // One extra of kind 121: the attribute draw, the band draw (below 7000 the low band),
  // the value draw over the band's width, both ends reached.
  struct Case {
    int star;
    std::deque<uint64_t> script;
    CelestialExtra want;
    std::vector<uint64_t> bounds;
  };
  // The low and high bands share one value. At star 1 the low band is 1-78 (width 78) and the high
  // band 78-156 (width 79), so draw 77 in the low band and draw 0 in the high one both give 78. At
  // star 3 the high band starts at 468, and 468 + 157 = 625.
  const Case cases[] = {
      {1, {0, 0, 0}, {1, 1}, {10000, 10000, 78}},
      {1, {0, 6999, 77}, {1, 78}, {10000, 10000, 78}},
      {1, {0, 7000, 0}, {1, 78}, {10000, 10000, 79}},
      {1, {0, 9999, 78}, {1, 156}, {10000, 10000, 79}},
      {3, {999, 0, 0}, {1, 312}, {10000, 10000, 157}},
      {3, {999, 7000, 157}, {1, 625}, {10000, 10000, 158}},
      // The tenth row (attribute 10) at the top of the attribute draw.
      {1, {9999, 0, 0}, {10, 1}, {10000, 10000, 7}},
      // Row 6 of the order 1,2,3,4,5,8,...: attribute 8.
      {2, {5000, 9999, 6}, {8, 23}, {10000, 10000, 7}},
  };
  for (const Case& c : cases) {
    ScriptedRandom r(c.script);
    // The empty list means no attribute is taken yet, so the first draw is over the full weight of
    // 10000.
    auto got = draw_celestial_extra(tables(), 121, c.star, {}, r);
    ASSERT_TRUE(got.ok()) << got.error().message;
    EXPECT_EQ(*got, c.want) << c.star << " " << c.script[0] << "," << c.script[1] << "," << c.script[2];
    // The bounds pin the order of the draws as well as their widths; swapping two draws could
    // still give a plausible value but would fail here.
    EXPECT_EQ(r.bounds, c.bounds);
  }
}

TEST(CelestialDraws, NoAttributeTwice) {
  // Each later draw is over the attributes left: the weights of the ones taken are gone.
  ScriptedRandom r({0, 0, 0, 0, 0, 0, 7999, 0, 0});
  // Each extra uses three draws: attribute, band, value. The attribute draws are therefore numbers
  // 0, 3 and 6 of the script, and the same places in the recorded bounds. The second 0 lands on
  // attribute 2 because 1 is gone, and 7999 is the last point of the 8000 left, which belongs to
  // attribute 10.
  auto got = draw_celestial_extras(tables(), 121, 1, 3, r);
  ASSERT_TRUE(got.ok()) << got.error().message;
  ASSERT_EQ(got->size(), 3u);
  EXPECT_EQ((*got)[0].attr, 1);
  EXPECT_EQ((*got)[1].attr, 2);
  EXPECT_EQ((*got)[2].attr, 10);
  EXPECT_EQ(r.bounds[0], 10000u);
  EXPECT_EQ(r.bounds[3], 9000u);
  EXPECT_EQ(r.bounds[6], 8000u);
  // Over many seeded draws of ten, every attribute comes once.
  SeededRandom seeded(7);
  for (int n = 0; n < 50; ++n) {
    auto all = draw_celestial_extras(tables(), 122, 5, 10, seeded);
    ASSERT_TRUE(all.ok());
    // Attributes are numbered 1 to 10, so the vector has eleven places and index 0 stays unused.
    std::vector<bool> seen(11, false);
    for (const CelestialExtra& e : *all) {
      ASSERT_FALSE(seen[static_cast<size_t>(e.attr)]) << e.attr;
      seen[static_cast<size_t>(e.attr)] = true;
    }
  }
  // An eleventh has nothing left to draw.
  std::vector<CelestialExtra> ten;
  // With all ten attributes taken no weight remains, and the draw must report an error instead of
  // repeating one.
  for (int a = 1; a <= 10; ++a) ten.push_back({a, 1});
  EXPECT_FALSE(draw_celestial_extra(tables(), 121, 1, ten, seeded).ok());
}

// A grant draws the quality first, over 3, and adds 1 to it. The piece starts at star 1 with as
// many extras as its quality, so draw 2 gives quality 3 and three extras.
TEST(CelestialDraws, AGrantedPiece) {
  struct Case {
    uint64_t quality_draw;
    int quality;
  };
  for (const Case& c : {Case{0, 1}, Case{1, 2}, Case{2, 3}}) {
    ScriptedRandom r({c.quality_draw});
    auto p = grant_celestial(tables(), 200013, r);
    ASSERT_TRUE(p.ok()) << p.error().message;
    EXPECT_EQ(r.bounds.front(), 3u);
    EXPECT_EQ(p->star, 1);
    EXPECT_EQ(p->quality, c.quality);
    EXPECT_EQ(p->extras.size(), static_cast<size_t>(c.quality));
    // What a grant produces must also pass the check applied to stored pieces, so a change to the
    // drawing ranges has to agree with the check's ranges.
    EXPECT_TRUE(check_celestial_piece(tables(), *p).ok());
  }
  CelestialRefusal why{};
  ScriptedRandom r({});
  EXPECT_FALSE(grant_celestial(tables(), 200005, r, &why).ok());
  EXPECT_EQ(why, CelestialRefusal::unknown_piece);
}

TEST(CelestialPieces, StatesThatDoNotFit) {
  struct Case {
    CelestialPiece p;
    const char* fault;
  };
  // Each row breaks one rule and keeps the others, so the expected text can only come from that
  // rule. The second row, for instance, has the two extras quality 2 calls for, but both are
  // attribute 1.
  const Case cases[] = {
      {piece(200001, 1, 2, {{1, 5}}), "carries 2 extras, not 1"},
      {piece(200001, 1, 2, {{1, 5}, {1, 6}}), "extra attribute 1 twice"},
      {piece(200001, 1, 1, {{1, 157}}), "outside 1-156"},
      {piece(200001, 1, 1, {{1, 0}}), "outside 1-156"},
      {piece(200001, 1, 1, {{11, 3}}), "no extra of kind 121"},
      {piece(200001, 6, 1, {{1, 3}}), "star 6"},
      {piece(200001, 1, 4, {{1, 3}}), "quality 4"},
      {piece(200005, 1, 1, {{1, 3}}), "no celestial piece"},
  };
  for (const Case& c : cases) {
    auto st = check_celestial_piece(tables(), c.p);
    ASSERT_FALSE(st.ok()) << c.fault;
    EXPECT_NE(st.error().message.find(c.fault), std::string::npos) << st.error().message;
  }
  // 156 is the top of the high band at star 1 and is still accepted; 157 above is the first value
  // refused.
  EXPECT_TRUE(check_celestial_piece(tables(), piece(200001, 1, 1, {{1, 156}})).ok());
}

TEST(CelestialGrowth, StarUpPrices) {
  struct Case {
    int star;
    std::optional<Items> cost;  // none: at the top
  };
  // The price belongs to the star the piece has now and triples each time: 500, 1500, 4500, 13500.
  // The last is paid at star 4 to reach star 5.
  const Case cases[] = {
      {1, Items{{10030, 500}}}, {2, Items{{10030, 1500}}}, {3, Items{{10030, 4500}}}, {4, Items{{10030, 13500}}},
      {5, std::nullopt},  // star 5's 2250 is never charged
  };
  for (const Case& c : cases) {
    const CelestialPiece p = piece(200002, c.star, 1, {{3, 10}});
    CelestialRefusal why{};
    auto step = celestial_star_up(tables(), p, &why);
    ASSERT_EQ(step.ok(), c.cost.has_value()) << c.star;
    // At the top there is no step to read, so only the refusal reason is compared.
    if (!step.ok()) {
      EXPECT_EQ(why, CelestialRefusal::at_top);
      continue;
    }
    EXPECT_EQ(step->cost, *c.cost);
    EXPECT_EQ(step->after.star, c.star + 1);
    EXPECT_EQ(step->after.extras, p.extras);  // kept
    EXPECT_EQ(step->after.quality, 1);
  }
}

// A full re-draw replaces quality and extras, while the extras-only one keeps the quality and
// costs half as much: 225 against 450 of item 10030, and 500000 against 1000000 of item 10000.
// Neither changes the star.
TEST(CelestialGrowth, RedrawsAndBreakingDown) {
  const CelestialPiece p = piece(200031, 4, 2, {{1, 700}, {2, 100}});
  ScriptedRandom r({2});  // quality 3
  auto all = celestial_recoin(tables(), p, r);
  ASSERT_TRUE(all.ok()) << all.error().message;
  EXPECT_EQ(all->cost, (Items{{10030, 450}, {10000, 1000000}}));
  EXPECT_EQ(all->after.quality, 3);
  EXPECT_EQ(all->after.extras.size(), 3u);
  EXPECT_EQ(all->after.star, 4);
  // The new extras are drawn at the piece's own star, 4, and have to fit the ranges checked for
  // it.
  EXPECT_TRUE(check_celestial_piece(tables(), all->after).ok());

  ScriptedRandom r2({});
  auto extras = celestial_recoin_extra(tables(), p, r2);
  ASSERT_TRUE(extras.ok()) << extras.error().message;
  EXPECT_EQ(extras->cost, (Items{{10030, 225}, {10000, 500000}}));
  EXPECT_EQ(extras->after.quality, 2);
  EXPECT_EQ(extras->after.extras.size(), 2u);
  EXPECT_EQ(r2.bounds.front(), 10000u);  // no quality draw first

  struct Yield {
    int star;
    int32_t count;
  };
  // The yield depends on the star and grows ninefold over two stars: 250 x 9 = 2250 and 2250 x 9 =
  // 20250.
  for (const Yield& y : {Yield{1, 250}, Yield{3, 2250}, Yield{5, 20250}}) {
    auto got = celestial_break_yield(tables(), piece(200031, y.star, 1, {{1, 3}}));
    ASSERT_TRUE(got.ok());
    EXPECT_EQ(*got, (Items{{10030, y.count}})) << y.star;
  }
  CelestialRefusal why{};
  // Quality 2 calls for two extras and this piece has one, so the re-draw is refused instead of
  // repairing it.
  EXPECT_FALSE(celestial_recoin(tables(), piece(200031, 4, 2, {{1, 700}}), r, &why).ok());
  EXPECT_EQ(why, CelestialRefusal::bad_state);
}

TEST(CelestialWorn, SuitsAtTheLowestStar) {
  // Quality 1 requires exactly one extra; its attribute and value play no part in the suit bonuses
  // compared here.
  auto p = [](int32_t id, int star) { return piece(id, star, 1, {{5, 1}}); };
  // One expected bonus. A suit with four pieces worn yields two of these, for 2 and for 4 pieces,
  // and both repeat the same worn count and star.
  struct Want {
    int32_t suit;
    int worn, star, pieces;
    int32_t effect;
    std::string label, value;
  };
  struct Case {
    std::vector<CelestialPiece> worn;
    std::vector<Want> suits;
  };
  // The star of a bonus is the lowest among all worn pieces of the suit. Stars 5, 3, 4 and 4 give
  // star 3 even for the two-piece bonus, although two pieces stand higher. Three pieces still earn
  // only the two-piece bonus.
  const Case cases[] = {
      {{p(200021, 2), p(200022, 2), p(200023, 2)}, {{10003, 3, 2, 2, 28013, "战斗时，防御", "+2%"}}},
      {{p(200021, 2), p(200022, 2), p(200023, 2), p(200024, 2)},
       {{10003, 4, 2, 2, 28013, "战斗时，防御", "+2%"}, {10003, 4, 2, 4, 28113, "减伤", "+2%"}}},
      {{p(200011, 5), p(200012, 3), p(200013, 4), p(200014, 4)},
       {{10002, 4, 3, 2, 28022, "战斗时，防御", "+3%"}, {10002, 4, 3, 4, 28122, "每回合恢复", "1.5%气血"}}},
      // One piece of a suit gives nothing; two suits side by side each give their own.
      {{p(200001, 1)}, {}},
      {{p(200001, 1), p(200002, 4), p(200043, 5), p(200044, 3)},
       {{10001, 2, 1, 2, 28001, "战斗时，攻击", "+1%"}, {10005, 2, 3, 2, 28025, "战斗时，防御", "+3%"}}},
  };
  for (const Case& c : cases) {
    auto share = celestial_share(tables(), c.worn);
    ASSERT_TRUE(share.ok()) << share.error().message;
    // The sizes must match before the loop indexes both lists. Order counts too: suits ascend by
    // id, and within a suit the two-piece bonus comes before the four-piece one.
    ASSERT_EQ(share->suits.size(), c.suits.size());
    for (size_t i = 0; i < c.suits.size(); ++i) {
      const CelestialSuitBonus& b = share->suits[i];
      const Want& w = c.suits[i];
      EXPECT_EQ(b.suit_id, w.suit);
      EXPECT_EQ(b.worn, w.worn);
      EXPECT_EQ(b.star, w.star);
      EXPECT_EQ(b.pieces, w.pieces);
      EXPECT_EQ(b.effects, std::vector<int32_t>{w.effect});
      EXPECT_EQ(b.label, w.label);
      EXPECT_EQ(b.value, w.value);
    }
  }
}

TEST(CelestialWorn, AttributesAndPower) {
  const std::vector<CelestialPiece> worn = {piece(200001, 1, 1, {{1, 7}}), piece(200002, 1, 2, {{1, 3}, {9, 2}})};
  auto share = celestial_share(tables(), worn);
  ASSERT_TRUE(share.ok()) << share.error().message;
  // 200001: hp_max 843 + 7; 200002 (atk, V 3000 at star 1 quality 2: 178) + hp_max 3 + attribute 9 2.
  EXPECT_EQ(share->attrs, (common::AttrTotals{{1, 853}, {2, 178}, {9, 2}}));
  // The ratios are given here, not read from the tables, and parsed from text as decimals, so the
  // sum can be compared exactly.
  common::FightRatios ratios({{1, *Decimal::parse("0.2")}, {2, *Decimal::parse("0.86")}, {9, *Decimal::parse("8.0")}});
  auto power = celestial_power(ratios, share->attrs);
  ASSERT_TRUE(power.ok());
  EXPECT_EQ(*power, *Decimal::parse("339.68"));  // 170.6 + 153.08 + 16

  // Two pieces at one position do not fit one hero.
  CelestialRefusal why{};
  // 200001 and 200011 belong to different suits but both have position 1, so the clash is by
  // position, not by id.
  auto twice = check_celestial_worn(tables(), std::vector<CelestialPiece>{piece(200001, 1, 1, {{1, 7}}), piece(200011, 1, 1, {{1, 7}})}, &why);
  ASSERT_FALSE(twice.ok());
  EXPECT_EQ(why, CelestialRefusal::bad_request);
  EXPECT_NE(twice.error().message.find("position 1"), std::string::npos);
}

}  // namespace
}  // namespace court::modules::hero
