// The fairy ring's rules over the shipped tables: levels and their prices, skins,
// families and their skills drawn over a scripted random source, enchants, the skin
// worn and the fairy's shift.
#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "common/data_manager.h"
#include "modules/forge/fairy_cfg.h"
#include "modules/forge/fairy_rules.h"
#include "modules/scripted_random.h"

namespace court::modules::forge {
namespace {

// The shipped tables are loaded once and shared. If loading fails, the failure is recorded and
// empty tables are returned, so value() is not called on an error.
const FairyTables& tables() {
  static const FairyTables t = [] {
    common::DataManager data{common::default_data_dir(), Region::zh_cn};
    auto r = load_fairy_tables(data);
    EXPECT_TRUE(r.ok()) << r.error().format();
    return r.ok() ? std::move(r).value() : FairyTables{};
  }();
  return t;
}

using rules_test::ScriptedRandom;

using Items = std::vector<common::ItemCount>;

// A ring at a level with the quality-0 skill of every open family.
RingState ring_at(int level, int32_t skin = kFairyFirstSkin) {
  // Nothing is scripted, and the draws then land in the first weight band, so family 26031 holds
  // 25031. The enchant test counts on this when it works out the skill held before.
  ScriptedRandom r({});
  auto ring = make_ring_at(tables(), level, r);
  EXPECT_TRUE(ring.ok());
  RingState out = ring.ok() ? *ring : RingState{};
  // The skin is set without checking that the level has reached it, which lets a test build a ring
  // that does not fit.
  out.skin = skin;
  return out;
}

TEST(FairyLevels, PricesFamiliesAndSkinsByLevel) {
  struct Case {
    int level;
    std::optional<Items> price;  // none at the top
    std::vector<int32_t> open;
    int32_t last_skin;
    Items enchant;
  };
  // The families stand in the order they open, not by number, so the list for a lower level is the
  // beginning of this one.
  const std::vector<int32_t> all = {26061, 26051, 26011, 26001, 26021, 26071, 26041, 26031};
  const Case cases[] = {
      {0, Items{{51095, 3}}, {26061, 26051, 26011}, 10001, {{51097, 1}}},
      {1, Items{{51095, 10}}, {26061, 26051, 26011, 26001}, 10002, {{51097, 1}}},
      {2, Items{{51095, 20}}, {26061, 26051, 26011, 26001, 26021}, 10003, {{51097, 2}}},
      {3, Items{{51095, 40}, {51096, 3}}, {26061, 26051, 26011, 26001, 26021, 26071}, 10004, {{51097, 2}}},
      {5, Items{{51095, 80}, {51096, 15}}, all, 10006, {{51097, 3}}},
      {6, Items{{51095, 100}, {51096, 25}}, all, 10007, {{51097, 4}}},
      {7, std::nullopt, all, 10008, {{51097, 4}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ring_level_price(tables(), c.level), c.price) << c.level;
    EXPECT_EQ(open_families(tables(), c.level), c.open) << c.level;
    auto skins = skins_reached(tables(), c.level);
    // One skin comes with the new ring and one more with each level, so level 7 has eight.
    // Stopping on a wrong size also protects back() from an empty list.
    ASSERT_EQ(skins.size(), static_cast<size_t>(c.level) + 1);
    EXPECT_EQ(skins.back()->id, c.last_skin);
    EXPECT_EQ(ring_enchant_price(tables(), c.level), c.enchant) << c.level;
  }
  EXPECT_EQ(skins_reached(tables(), 0).front()->name, "桃花宝宝");
  EXPECT_EQ(skins_reached(tables(), 7).back()->name, "迷你鲲");
  // From level 0 to 7 the ring takes 313 of 51095 and 51 of 51096.
  int64_t a = 0, b = 0;
  // The top level is left out because it has no price. The sums also cover level 4, which has no
  // case above: 313 and 51 leave 60 and 8 for it.
  for (int l = 0; l < kFairyTop; ++l) {
    const auto price = ring_level_price(tables(), l);
    ASSERT_TRUE(price.has_value()) << l;
    // Whatever is not item 51095 is added to the second sum, so a third kind of item in a price
    // would show up there.
    for (const auto& i : *price) (i.item_id == 51095 ? a : b) += i.count;
  }
  EXPECT_EQ(a, 313);
  EXPECT_EQ(b, 51);
}

TEST(FairySkills, DrawsByQualityWeight) {
  // One draw over the pool's 10000: 30 %, 28 %, 21 %, 14 %, 7 % for qualities 0-4.
  struct Case {
    uint64_t r;
    int32_t skill;
  };
  // The draws sit on both edges of each band. The weights add up to the bounds 3000, 5800, 7900,
  // 9300 and 10000, so 2999 still gives 25031 and 3000 already gives 25032.
  const Case cases[] = {{0, 25031}, {2999, 25031}, {3000, 25032}, {5799, 25032}, {5800, 25033},
                        {7899, 25033}, {7900, 25034}, {9299, 25034}, {9300, 25035}, {9999, 25035}};
  for (const Case& c : cases) {
    ScriptedRandom r({c.r});
    auto got = draw_fairy_skill(tables(), 26031, r);
    ASSERT_TRUE(got.ok());
    EXPECT_EQ(*got, c.skill) << c.r;
    // The scripted source records the bound of each draw, so this proves there was exactly one
    // draw, over the full 10000.
    EXPECT_EQ(r.bounds, std::vector<uint64_t>{10000});
  }
  EXPECT_EQ(fairy_skill_quality(tables(), 25034), 3);
  EXPECT_EQ(family_of_skill(25034), 26031);
  EXPECT_EQ(pool_of(tables(), 26031)->lev, 5);
  // A family has five skills, so 25036 belongs to none, and 25081 would belong to 26081, which
  // does not exist.
  EXPECT_EQ(family_of_skill(25036), std::nullopt);
  EXPECT_EQ(family_of_skill(25081), std::nullopt);
  ScriptedRandom r({});
  EXPECT_FALSE(draw_fairy_skill(tables(), 26081, r).ok());
}

TEST(FairyRing, MadeAndLevelled) {
  // Level 0 opens three families and each takes one draw, in opening order: 9999 gives the last
  // skill of 26061, 0 the first of 26051 and 3000 the second of 26011.
  ScriptedRandom r({9999, 0, 3000});
  auto ring = make_ring(tables(), r);
  ASSERT_TRUE(ring.ok()) << ring.error().message;
  EXPECT_EQ(ring->level, 0);
  EXPECT_EQ(ring->skin, 10001);
  EXPECT_EQ(ring->skills, (std::vector<FairySkill>{{26061, 25065}, {26051, 25051}, {26011, 25012}}));
  EXPECT_EQ(ring_make_price(), (Items{{51095, 1}}));

  ScriptedRandom up_r({2100});
  auto up = ring_level_up(tables(), *ring, up_r);
  ASSERT_TRUE(up.ok()) << up.error().message;
  // The cost is the price listed at the level being left, here level 0.
  EXPECT_EQ(up->cost, (Items{{51095, 3}}));
  EXPECT_EQ(up->opened, std::vector<int32_t>{26001});
  EXPECT_EQ(up->skin, 10002);
  EXPECT_EQ(up->after.level, 1);
  EXPECT_EQ(up->after.skin, 10001);  // the skin worn stays
  // The new family is added at the end with its skill already drawn; 2100 is below 3000, so it is
  // the quality-0 skill.
  EXPECT_EQ(up->after.skills.back(), (FairySkill{26001, 25001}));
  EXPECT_TRUE(check_ring(tables(), up->after).ok());

  // Levels 6 and 7 open no family but reach a skin; at 7 nothing rises.
  ScriptedRandom none({});
  auto six = ring_level_up(tables(), ring_at(5), none);
  ASSERT_TRUE(six.ok());
  EXPECT_TRUE(six->opened.empty());
  EXPECT_EQ(six->skin, 10007);
  // With no family to open, the random source must not be asked at all.
  EXPECT_TRUE(none.bounds.empty());
  FairyRefusal why{};
  EXPECT_FALSE(ring_level_up(tables(), ring_at(7), none, &why).ok());
  EXPECT_EQ(why, FairyRefusal::at_top);
}

TEST(FairyRing, Enchants) {
  struct Case {
    int level;
    int32_t family;
    uint64_t r;
    std::optional<FairyRefusal> refused;
    Items cost;
    int32_t drawn;
  };
  const Case cases[] = {
      {5, 26031, 9300, std::nullopt, {{51097, 3}}, 25035},
      {6, 26011, 0, std::nullopt, {{51097, 4}}, 25011},  // the same skill may come back
      {0, 26061, 3000, std::nullopt, {{51097, 1}}, 25062},
      {4, 26031, 0, FairyRefusal::not_offered, {}, 0},  // opens at 5
      {7, 26081, 0, FairyRefusal::not_offered, {}, 0},  // no such family
  };
  for (const Case& c : cases) {
    const RingState ring = ring_at(c.level);
    ScriptedRandom r({c.r});
    FairyRefusal why{};
    auto e = ring_enchant(tables(), ring, c.family, r, &why);
    // Stopping on a mismatch makes it certain that a refused case has a reason to compare below.
    ASSERT_EQ(e.ok(), !c.refused.has_value()) << c.level << " " << c.family;
    if (!e.ok()) {
      EXPECT_EQ(why, *c.refused);
      continue;
    }
    EXPECT_EQ(e->cost, c.cost);
    // A family's quality-0 skill is its own number less 1000, so 26031 starts with 25031.
    EXPECT_EQ(e->before, c.family - 1000);  // ring_at holds quality-0 skills
    EXPECT_EQ(e->drawn, c.drawn);
    // Only the chosen family's skill changes.
    for (size_t i = 0; i < ring.skills.size(); ++i) {
      // Comparing by index also shows that an enchant keeps the skills in their places.
      EXPECT_EQ(e->after.skills[i].skill, ring.skills[i].family == c.family ? c.drawn : ring.skills[i].skill);
    }
  }
}

TEST(FairyRing, SkinsWornAndStatesThatDoNotFit) {
  struct Case {
    int level;
    int32_t skin;
    bool worn;
  };
  // Level n reaches the skins up to 10001 + n, so 10003 needs level 2. 10009 is refused even at
  // the top because there is no such skin.
  for (const Case& c : {Case{2, 10003, true}, Case{1, 10003, false}, Case{7, 10008, true}, Case{7, 10009, false},
                        Case{0, 10001, true}}) {
    FairyRefusal why{};
    auto got = ring_wear_skin(tables(), ring_at(c.level), c.skin, &why);
    ASSERT_EQ(got.ok(), c.worn) << c.level << " " << c.skin;
    if (got.ok()) {
      EXPECT_EQ(got->skin, c.skin);
    } else {
      EXPECT_EQ(why, FairyRefusal::not_offered);
    }
  }
  // A ring must hold one skill for each open family, and level 2 has five, so dropping the last
  // one makes it invalid.
  RingState bad = ring_at(2);
  bad.skills.pop_back();
  EXPECT_FALSE(check_ring(tables(), bad).ok());
  // Level 0 has reached only skin 10001.
  bad = ring_at(0, 10002);
  EXPECT_FALSE(check_ring(tables(), bad).ok());
  bad = ring_at(0);
  bad.skills[0].skill = 25011;  // a skill of another family
  EXPECT_FALSE(check_ring(tables(), bad).ok());
  bad = ring_at(0);
  bad.level = 8;
  EXPECT_FALSE(check_ring(tables(), bad).ok());
}

TEST(FairyDrawing, ShiftAndEffect) {
  struct Case {
    int32_t hero;
    bool battle;
    FairyShift shift;
  };
  // Hero 20033 shows that the battle offsets are separate from the ordinary ones. A hero without a
  // row, such as 20050, gets the same zero shift as one whose row holds zeros, so callers cannot
  // tell the two apart.
  const Case cases[] = {
      {20033, false, {50, -170}}, {20033, true, {15, -50}}, {20042, false, {140, 0}}, {20044, true, {0, 25}},
      {20001, false, {0, 0}},     {20050, false, {0, 0}},   {0, true, {0, 0}},      {10002, false, {0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(fairy_shift(tables(), c.hero, c.battle), c.shift) << c.hero << " " << c.battle;
  EXPECT_EQ(fairy_effect(tables(), 10001), "10375_taozi");
  EXPECT_EQ(fairy_effect(tables(), 10008), "10376_jingyu");
  // An unknown skin gives no effect name at all, whereas an unknown hero still gives a usable
  // shift.
  EXPECT_EQ(fairy_effect(tables(), 10000), std::nullopt);
}

}  // namespace
}  // namespace court::modules::forge
