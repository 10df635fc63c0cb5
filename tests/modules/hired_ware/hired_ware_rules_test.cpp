// The artifact rules over the shipped tables: a fresh artifact, steps and
// breakthroughs, the top grade, skill levels, skins and their skills, wash levels and
// openings, the wash with its locks and draws, attributes and power.
#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <vector>

#include "common/data_manager.h"
#include "modules/hired_ware/hired_ware_cfg.h"
#include "modules/hired_ware/hired_ware_rules.h"
#include "modules/scripted_random.h"
#include "modules/shipped_tables.h"

namespace court::modules::hired_ware {
namespace {

// Exercises the artifact rules as functions from one artifact value to the next, over the shipped
// tables. The terms functions check a request and return either a refusal with its reason or the
// cost and the artifact afterwards; the tests charge nothing themselves and carry the returned
// value forward. Grades unlock skills and skins, wash levels open slots, and the wash fills those
// slots, so most tests first place an artifact at a grade and wash level. Results are often passed
// to check_artifact, which must accept whatever the rules produce. Random draws come from a script
// or a fixed seed, so each run repeats.
const HiredWareTables& tables() { return rules_test::shipped_tables<HiredWareTables>(); }

using rules_test::ScriptedRandom;

using Items = std::vector<common::ItemCount>;

// EXPECT_EQ cannot take a bare braced list, since its template has no type to deduce from it. This
// gives the list one.
AttrMap attrs(std::initializer_list<AttrMap::value_type> v) { return AttrMap(v); }

// Sets the grade first and the wash level on top of it. Only for values the rules accept: a
// function that returns a value cannot use ASSERT, so the result is dereferenced even after a
// failed expectation.
Artifact at(int grade, int steps, int wash = 1) {
  auto a = artifact_at_grade(tables(), fresh_artifact(tables()), grade, steps);
  EXPECT_TRUE(a.ok()) << a.error().message;
  auto w = artifact_at_wash_level(tables(), *a, wash);
  EXPECT_TRUE(w.ok()) << w.error().message;
  return *w;
}

// ---- A fresh artifact and its grades -------------------------------------------------------

TEST(ArtifactRules, AFreshArtifactHoldsGradeOnesUnlocksAndNothingElse) {
  const Artifact a = fresh_artifact(tables());
  EXPECT_EQ(a.grade, 1);
  EXPECT_EQ(a.steps, 0);
  EXPECT_EQ(a.skins, std::vector<int32_t>{kFirstSkin});
  EXPECT_EQ(a.worn_skin, kFirstSkin);
  // Both skills of grade 1 are present at level 1 from the start, without a purchase.
  EXPECT_EQ(a.skills, (std::map<int32_t, int>{{17004, 1}, {17502, 1}}));
  EXPECT_EQ(a.wash_level, 1);
  // No slot is open below wash level 10, so there is nothing to fill yet.
  EXPECT_TRUE(a.slots.empty());
  EXPECT_TRUE(grade_attrs(tables(), 1, 0).empty());
  EXPECT_TRUE(check_artifact(tables(), a).ok());
  // The level-1 wash attributes are the only thing the fresh artifact holds.
  EXPECT_EQ(artifact_attrs(tables(), a).total, attrs({{1, 6}, {3, 3}}));
}

TEST(ArtifactRules, StepsAndBreakthroughsPayTheirGradesPricesOrAreRefused) {
  struct Case {
    const char* what;
    int grade, steps;
    bool breakthrough;
    int times;
    std::optional<ArtifactRefusal> refusal;
    Items cost;
  };
  // A request is taken whole or refused whole: at 19 of 20 steps, asking for 2 gives steps_full
  // and not one step. Prices are per step, so 20 steps at 2 each cost 40, and 3 steps at grade 6
  // cost 21, or 7 each. A breakthrough needs its grade's full count, 20 at grade 1 and 30 at grade
  // 6. Grade 30 refuses both, as no grade follows it.
  const Case cases[] = {
      {"one step at grade 1", 1, 0, false, 1, std::nullopt, {{kStepItem, 2}}},
      {"all twenty steps at once", 1, 0, false, 20, std::nullopt, {{kStepItem, 40}}},
      {"a step past the grade's twenty", 1, 19, false, 2, ArtifactRefusal::steps_full, {}},
      {"a step when all are fed", 1, 20, false, 1, ArtifactRefusal::steps_full, {}},
      {"no steps at all", 1, 0, false, 0, ArtifactRefusal::bad_request, {}},
      {"a step at grade 6", 6, 0, false, 3, std::nullopt, {{kStepItem, 21}}},
      {"a breakthrough with one step missing", 1, 19, true, 0, ArtifactRefusal::steps_short, {}},
      {"the breakthrough of grade 1", 1, 20, true, 0, std::nullopt, {{kBreakItem, 5}}},
      {"the breakthrough of grade 6", 6, 30, true, 0, std::nullopt, {{kBreakItem, 25}}},
      {"a step at grade 30", 30, 0, false, 1, ArtifactRefusal::at_top, {}},
      {"a breakthrough at grade 30", 30, 0, true, 0, ArtifactRefusal::at_top, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Artifact a = at(c.grade, c.steps);
    ArtifactRefusal why{};
    // For a breakthrough the count of steps has no meaning, and the cases leave it at 0.
    if (c.breakthrough) {
      auto r = break_terms(tables(), a, &why);
      // An empty refusal in the case means success is expected, so one comparison covers both
      // outcomes and guards the reads below.
      ASSERT_EQ(r.ok(), !c.refusal);
      if (c.refusal) {
        EXPECT_EQ(why, *c.refusal);
      }
      if (r.ok()) {
        EXPECT_EQ(r->cost, c.cost);
      }
    } else {
      auto r = step_terms(tables(), a, c.times, &why);
      ASSERT_EQ(r.ok(), !c.refusal);
      if (c.refusal) {
        EXPECT_EQ(why, *c.refusal);
      }
      if (r.ok()) {
        EXPECT_EQ(r->cost, c.cost);
        EXPECT_EQ(r->after.steps, c.steps + c.times);
      }
    }
  }
}

TEST(ArtifactRules, TwentyStepsAndTheBreakthroughLeaveGradeTwoWithItsGivenTotal) {
  Artifact a = fresh_artifact(tables());
  // Twenty single steps, each taken from the result of the one before, must add up to the full
  // grade.
  for (int i = 0; i < 20; ++i) {
    auto s = step_terms(tables(), a, 1);
    ASSERT_TRUE(s.ok()) << s.error().message;
    a = s->after;
  }
  // Attribute 1 stands at 480 after the steps. The breakthrough adds 234 more, which gives the 714
  // expected for grade 2 below.
  EXPECT_EQ(grade_attrs(tables(), a.grade, a.steps),
            attrs({{1, 480}, {2, 240}, {3, 240}, {4, 40}, {5, 60}, {6, 60}, {7, 60}, {8, 60}}));
  auto b = break_terms(tables(), a);
  ASSERT_TRUE(b.ok()) << b.error().message;
  EXPECT_EQ(b->cost, (Items{{kBreakItem, 5}}));
  EXPECT_EQ(b->after.grade, 2);
  // The steps start again at 0, and what they earned is now part of the grade's total.
  EXPECT_EQ(b->after.steps, 0);
  // The unlock list names only what this breakthrough brought, while the artifact keeps the
  // earlier skin as well.
  EXPECT_EQ(b->unlocked.skins, std::vector<int32_t>{10002});
  EXPECT_EQ(b->after.skins, (std::vector<int32_t>{10001, 10002}));
  EXPECT_EQ(grade_attrs(tables(), 2, 0),
            attrs({{1, 714}, {2, 359}, {3, 359}, {4, 57}, {5, 87}, {6, 87}, {7, 87}, {8, 87}}));
  EXPECT_TRUE(check_artifact(tables(), b->after).ok());
}

TEST(ArtifactRules, BreakthroughsUnlockTheirGradesSkillsAndSkinsAtLevelOne) {
  struct Case {
    int from;
    std::vector<int32_t> skills, skins;
  };
  // The unlocks belong to the grade being entered, not the one left: breaking out of grade 2
  // brings skill 17002, which is listed at grade 3. Grades 14 and 29 lead to a grade with no
  // unlock, and the lists must then be empty.
  const Case cases[] = {
      {2, {17002}, {}}, {3, {}, {10003}}, {6, {17504}, {}}, {7, {}, {10005}},
      {12, {17005}, {}}, {13, {}, {10008}}, {14, {}, {}}, {29, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    const GradeRow* g = tables().grade(c.from);
    ASSERT_NE(g, nullptr);
    // The row's own step count is fed, because it differs between grades and a breakthrough is
    // refused when even one step is missing.
    auto b = break_terms(tables(), at(c.from, g->exp));
    ASSERT_TRUE(b.ok()) << b.error().message;
    EXPECT_EQ(b->unlocked.skills, c.skills);
    EXPECT_EQ(b->unlocked.skins, c.skins);
    for (int32_t s : c.skills) EXPECT_EQ(b->after.skills.at(s), 1);
    EXPECT_TRUE(check_artifact(tables(), b->after).ok());
  }
}

TEST(ArtifactRules, TheTopGradeHoldsItsWholeTotalAndPreviewsNothing) {
  EXPECT_EQ(grade_attrs(tables(), 30, 0),
            attrs({{1, 45462}, {2, 23869}, {3, 23869}, {4, 3405}, {5, 5265}, {6, 5265}, {7, 5265}, {8, 5265}}));
  EXPECT_EQ(grade_preview(tables(), 30), "");
  // The line break stays in the text as the {newline} marker. Grade 1 previews the skin of grade 2
  // and then the general line, while grade 14 has only the general line.
  EXPECT_EQ(grade_preview(tables(), 1), "解锁皮肤：金清玉樽{newline}御器属性提升");
  EXPECT_EQ(grade_preview(tables(), 14), "御器属性提升");
  const Unlocks u = unlocked_at(tables(), 30);
  // Both lists follow the order in which grades bring them, which for skills is not the order of
  // ids. Skill 17505 and skins 10009 to 10011 are absent, since no grade gives them.
  EXPECT_EQ(u.skills, (std::vector<int32_t>{17004, 17502, 17002, 17501, 17504, 17001, 17503, 17005}));
  EXPECT_EQ(u.skins, (std::vector<int32_t>{10001, 10002, 10003, 10004, 10005, 10006, 10007, 10008}));
}

TEST(ArtifactRules, PlacingTheArtifactAtAGradeOwnsExactlyWhatThatGradeReached) {
  Artifact a = at(30, 0);
  // Skin 10009 comes from no grade and brings skill 17505 with it. It is added so that the move
  // down has something to preserve.
  auto event = own_skin(tables(), a, 10009);
  ASSERT_TRUE(event.ok());
  // Wears a skin that the lower grade will not have, so that the worn skin has to change too.
  auto worn = wear_skin(tables(), *event, 10008);
  ASSERT_TRUE(worn.ok());
  auto down = artifact_at_grade(tables(), *worn, 3, 5);
  ASSERT_TRUE(down.ok()) << down.error().message;
  // The skins of grades 4 and up go (the worn one with them); the event skin stays.
  EXPECT_EQ(down->skins, (std::vector<int32_t>{10001, 10002, 10009}));
  EXPECT_EQ(down->worn_skin, kFirstSkin);
  // Skills are rebuilt from two sources: 17004, 17502 and 17002 from grades 1 to 3, and 17505 from
  // the event skin that was kept.
  EXPECT_EQ(down->skills, (std::map<int32_t, int>{{17002, 1}, {17004, 1}, {17502, 1}, {17505, 1}}));
  EXPECT_TRUE(check_artifact(tables(), *down).ok());
  ArtifactRefusal why{};
  // Both ends of the range are refused: a grade above 30, and 21 steps in a grade that holds 20.
  EXPECT_FALSE(artifact_at_grade(tables(), a, 31, 0, &why).ok());
  EXPECT_EQ(why, ArtifactRefusal::bad_request);
  EXPECT_FALSE(artifact_at_grade(tables(), a, 1, 21, &why).ok());
}

// ---- Skills and skins ---------------------------------------------------------------------

TEST(ArtifactRules, SkillLevelsPayTheirTypesCurveToThirty) {
  struct Case {
    const char* what;
    int32_t skill;
    int level;
    std::optional<ArtifactRefusal> refusal;
    Items cost;
  };
  // Active and passive skills are tried at both ends of their curves, and the prices agree. The
  // refusals differ in cause: at_top is a level of 30, not_owned is a real skill still locked, and
  // not_offered is an id that the tables lack.
  const Case cases[] = {
      {"an active skill at 1", 17004, 1, std::nullopt, {{kSkillItem, 1}}},
      {"a passive skill at 1", 17502, 1, std::nullopt, {{kSkillItem, 1}}},
      {"an active skill at 29", 17004, 29, std::nullopt, {{kSkillItem, 57}}},
      {"a passive skill at 29", 17502, 29, std::nullopt, {{kSkillItem, 57}}},
      {"a skill at 30", 17004, 30, ArtifactRefusal::at_top, {}},
      {"a skill of a grade not reached", 17001, 1, ArtifactRefusal::not_owned, {}},
      {"a skin's skill without the skin", 17006, 1, ArtifactRefusal::not_owned, {}},
      {"no such skill", 17999, 1, ArtifactRefusal::not_offered, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Artifact a = fresh_artifact(tables());
    // Only a skill already held gets the case's level. Plain indexing would add the missing one,
    // and the not_owned cases would no longer test anything.
    if (a.skills.count(c.skill)) a.skills[c.skill] = c.level;
    ArtifactRefusal why{};
    auto r = skill_up_terms(tables(), a, c.skill, &why);
    ASSERT_EQ(r.ok(), !c.refusal);
    if (c.refusal) {
        EXPECT_EQ(why, *c.refusal);
      }
    if (r.ok()) {
      EXPECT_EQ(r->cost, c.cost);
      // One purchase raises the level by exactly one.
      EXPECT_EQ(r->after.skills.at(c.skill), c.level + 1);
    }
  }
  // Adds the prices of levels 1 to 29. Level 30 is left out because it has no price. With 1 at
  // level 1 and 57 at level 29, the 29 prices average 29, which gives 29 x 29 = 841.
  int64_t total = 0;
  for (int lev = 1; lev < kTopSkillLevel; ++lev) total += skill_level_cost(tables(), kActiveSkill, lev)->front().count;
  EXPECT_EQ(total, 841);
}

TEST(ArtifactRules, ASkinsSkillStaysLockedAtAnyGradeUntilTheSkinIsOwned) {
  for (const auto& [skin, skill] : {std::pair{10010, 17006}, std::pair{10011, 17007}, std::pair{10009, 17505}}) {
    SCOPED_TRACE(skin);
    // The top grade is used on purpose: every grade unlock is in place, so a skill that is still
    // locked can only be waiting for its skin.
    const Artifact top = at(30, 0);
    EXPECT_FALSE(skill_usable(tables(), top, skill));
    // The lookup from skill back to skin has to agree with the pair.
    EXPECT_EQ(skin_of_skill(tables(), skill), skin);
    auto owned = own_skin(tables(), top, skin);
    ASSERT_TRUE(owned.ok());
    EXPECT_TRUE(skill_usable(tables(), *owned, skill));
    EXPECT_EQ(owned->skills.at(skill), 1);
    // Owning it again keeps the level the skill has reached.
    owned->skills[skill] = 7;
    EXPECT_EQ(own_skin(tables(), *owned, skin)->skills.at(skill), 7);
  }
}

TEST(ArtifactRules, SkinsAreWornOnlyWhenOwnedAndCountWhileOwned) {
  Artifact a = at(2, 0);  // owns 10001 and 10002
  ArtifactRefusal why{};
  // Three different refusals: 10003 exists but belongs to a higher grade, the first skin is
  // already worn, and 10012 is not in the table.
  EXPECT_FALSE(wear_skin(tables(), a, 10003, &why).ok());
  EXPECT_EQ(why, ArtifactRefusal::not_owned);
  EXPECT_FALSE(wear_skin(tables(), a, kFirstSkin, &why).ok());
  EXPECT_EQ(why, ArtifactRefusal::in_use);
  EXPECT_FALSE(wear_skin(tables(), a, 10012, &why).ok());
  EXPECT_EQ(why, ArtifactRefusal::not_offered);
  EXPECT_FALSE(own_skin(tables(), a, 40001, &why).ok());
  EXPECT_EQ(why, ArtifactRefusal::not_offered);
  // 10002's attributes count whether it is worn or not.
  EXPECT_EQ(skin_attrs(tables(), a), attrs({{1, 20}, {3, 10}}));
  auto worn = wear_skin(tables(), a, 10002);
  ASSERT_TRUE(worn.ok());
  EXPECT_EQ(worn->worn_skin, 10002);
  EXPECT_EQ(skin_attrs(tables(), *worn), attrs({{1, 20}, {3, 10}}));
}

// ---- Wash levels ----------------------------------------------------------------------------

TEST(ArtifactWash, LevelsOpenTheirSlotsAndHoldTheirAttributes) {
  struct Case {
    int level;
    size_t open;
    std::optional<int32_t> last;
  };
  // The levels stand on both sides of an opening: 9 and 10 for the first slot, 24 and 25 for the
  // second, 1999 and 2000 for the last.
  const Case cases[] = {{1, 0, {}}, {9, 0, {}}, {10, 1, 10001}, {24, 1, 10001}, {25, 2, 10002},
                        {1999, 19, 10019}, {2000, 20, 10020}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    const std::vector<int32_t> open = open_slots(tables(), c.level);
    ASSERT_EQ(open.size(), c.open);
    // With no slot open the list is empty and back() would be undefined, so those cases carry no
    // last slot.
    if (c.last) {
      EXPECT_EQ(open.back(), *c.last);
    }
  }
  EXPECT_EQ(wash_level_attrs(tables(), 1), attrs({{1, 6}, {3, 3}}));
  // The gain is the same per level at both ends: 6 x 2000 = 12000 for attribute 1 and 3 x 2000 =
  // 6000 for attribute 3.
  EXPECT_EQ(wash_level_attrs(tables(), 2000), attrs({{1, 12000}, {3, 6000}}));
}

TEST(ArtifactWash, LevelUpsPayEachLevelsPriceAndOpenTheSlotsOnTheWay) {
  struct Case {
    const char* what;
    int from, times;
    std::optional<ArtifactRefusal> refusal;
    Items cost;
    std::vector<int32_t> opened;
  };
  // The price belongs to the level being left: 13 from level 1, 33 from level 9. Several levels at
  // once cost the sum of their prices, 205 from 1 to 10, and report each slot opened on the way.
  // Asking for 2 levels at 1999 would pass the top of 2000, so it is refused and not cut to one.
  const Case cases[] = {
      {"level 1 to 2", 1, 1, std::nullopt, {{kWashLevelItem, 13}}, {}},
      {"level 9 to 10 opens the first slot", 9, 1, std::nullopt, {{kWashLevelItem, 33}}, {10001}},
      {"levels 1 to 10", 1, 9, std::nullopt, {{kWashLevelItem, 205}}, {10001}},
      {"level 11 to 12", 11, 1, std::nullopt, {{kWashLevelItem, 36}}, {}},
      {"the last level", 1999, 1, std::nullopt, {{kWashLevelItem, 2024}}, {10020}},
      {"past the top", 1999, 2, ArtifactRefusal::at_top, {}, {}},
      {"at the top", 2000, 1, ArtifactRefusal::at_top, {}, {}},
      {"no level", 5, 0, ArtifactRefusal::bad_request, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Artifact a = at(1, 0, c.from);
    ArtifactRefusal why{};
    auto r = wash_level_terms(tables(), a, c.times, &why);
    ASSERT_EQ(r.ok(), !c.refusal);
    if (c.refusal) {
      EXPECT_EQ(why, *c.refusal);
      // A refused result holds no terms, so the checks below must be skipped.
      continue;
    }
    EXPECT_EQ(r->cost, c.cost);
    EXPECT_EQ(r->opened, c.opened);
    EXPECT_EQ(r->after.wash_level, c.from + c.times);
    // A slot opens empty: it holds no roll until a wash fills it.
    for (int32_t s : c.opened) EXPECT_FALSE(r->after.slots.at(s).filled());
    EXPECT_TRUE(check_artifact(tables(), r->after).ok());
  }
}

// ---- The wash ------------------------------------------------------------------------------

Artifact filled(int wash_level, int32_t attr = 1, int32_t value = 500) {
  // Gives every open slot the same roll, since a lock needs a filled slot. The default of 500 for
  // attribute 1 lies within the bounds that check_artifact applies, which matters for locked slots
  // that keep it.
  Artifact a = at(1, 0, wash_level);
  for (auto& [slot, roll] : a.slots) roll = {attr, value};
  return a;
}

TEST(ArtifactWash, PricesAndRefusalsFollowTheKindAndTheLocks) {
  struct Case {
    const char* what;
    int level;
    WashKind kind;
    std::vector<int32_t> locks;
    bool empty_slots;
    std::optional<ArtifactRefusal> refusal;
    Items cost;
  };
  // Level 50 has three slots open, so 10004 is closed there. The gold is a total for the number of
  // locks: 300 for one and 800 for two, not 300 and 800 together. Locks may come in any order but
  // not twice. At level 10 the only open slot cannot be locked, as nothing would be left to roll.
  // The wash item costs 30 whether one slot is open or twenty.
  const Case cases[] = {
      {"no slot open below level 10", 9, WashKind::normal, {}, false, ArtifactRefusal::not_offered, {}},
      {"a normal wash", 10, WashKind::normal, {}, true, std::nullopt, {{kWashLevelItem, 30}}},
      {"a senior wash", 10, WashKind::senior, {}, true, std::nullopt, {{kSeniorWashItem, 30}}},
      {"one lock", 50, WashKind::senior, {10002}, false, std::nullopt, {{kSeniorWashItem, 30}, {kGold, 300}}},
      {"two locks", 50, WashKind::senior, {10003, 10001}, false, std::nullopt,
       {{kSeniorWashItem, 30}, {kGold, 800}}},
      {"a lock on the normal wash", 50, WashKind::normal, {10001}, false, ArtifactRefusal::bad_request, {}},
      {"a third lock", 2000, WashKind::senior, {10001, 10002, 10003}, false, ArtifactRefusal::bad_request, {}},
      {"a lock on a closed slot", 50, WashKind::senior, {10004}, false, ArtifactRefusal::bad_request, {}},
      {"a lock on an empty slot", 50, WashKind::senior, {10001}, true, ArtifactRefusal::bad_request, {}},
      {"the same slot twice", 50, WashKind::senior, {10001, 10001}, false, ArtifactRefusal::bad_request, {}},
      {"every open slot locked", 10, WashKind::senior, {10001}, false, ArtifactRefusal::bad_request, {}},
      {"all twenty at level 2000", 2000, WashKind::normal, {}, true, std::nullopt, {{kWashLevelItem, 30}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Artifact a = c.empty_slots ? at(1, 0, c.level) : filled(c.level);
    // A new generator with the same seed for each case keeps a case's draws independent of those
    // before it.
    SeededRandom random(7);
    ArtifactRefusal why{};
    auto r = wash_terms(tables(), a, c.kind, c.locks, random, &why);
    // The error text is read only on failure, because a successful result has none.
    ASSERT_EQ(r.ok(), !c.refusal) << (r.ok() ? "" : r.error().message);
    if (c.refusal) {
      EXPECT_EQ(why, *c.refusal);
      continue;
    }
    EXPECT_EQ(r->cost, c.cost);
    // Each open slot is either locked or rolled: with one lock at level 50, 2 + 1 = 3.
    EXPECT_EQ(r->rolled.size() + c.locks.size(), a.slots.size());
    // A locked slot must come through with the same attribute and value.
    for (int32_t s : c.locks) EXPECT_EQ(r->after.slots.at(s), a.slots.at(s));
    for (int32_t s : r->rolled) EXPECT_TRUE(r->after.slots.at(s).filled());
    EXPECT_TRUE(check_artifact(tables(), r->after).ok());
  }
  ArtifactRefusal why{};
  // The price function has its own limit of two locks, tested here apart from the wash's checks on
  // slots.
  EXPECT_FALSE(wash_price(tables(), WashKind::senior, 3, &why).ok());
  EXPECT_EQ(why, ArtifactRefusal::bad_request);
}

TEST(ArtifactWash, ScriptedDrawsLandOnTheirAttributeBandAndValue) {
  struct Case {
    const char* what;
    WashKind kind;
    std::deque<uint64_t> script;  // weight pick, band, value within the band
    SlotRoll roll;
  };
  // The draws select the attribute, then one of three bands, then an offset from the band's start.
  // Normal draws 0 and 1499 both fall to attribute 1. Its second band ends at 1116, so the third
  // starts at 1117, and an offset of 371 gives 1488, under the cap of 1860. The senior top band is
  // {1860,1860}, a single value, so its only offset is 0.
  const Case cases[] = {
      {"the first weight is hp_max's, its low band's start", WashKind::normal, {0, 0, 0}, {1, 372}},
      {"the normal wash's best hp_max stays below the cap", WashKind::normal, {1499, 2, 371}, {1, 1488}},
      {"the last weight is tenacity's", WashKind::normal, {9999, 1, 0}, {8, 87}},
      {"the senior top band gives the cap exactly", WashKind::senior, {0, 2, 0}, {1, 1860}},
      {"aspd follows def in the senior weights", WashKind::senior, {2750, 0, 19}, {4, 80}},
      {"hurt_ratio is the senior wash's last", WashKind::senior, {9999, 2, 0}, {10, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedRandom random(c.script);
    auto r = roll_slot(tables(), c.kind, 10001, random);
    ASSERT_TRUE(r.ok()) << r.error().message;
    EXPECT_EQ(*r, c.roll);
    // Exactly three draws for each slot. A further one would shift the results of all later slots
    // under a fixed seed.
    ASSERT_EQ(random.bounds.size(), 3u);
    // The weights of a slot sum to 10000, so the first draw runs from 0 to 9999. The third bound
    // depends on the band and is not compared.
    EXPECT_EQ(random.bounds[0], 10000u);
    EXPECT_EQ(random.bounds[1], 3u);  // three bands, equally likely
  }
}

TEST(ArtifactWash, NormalWashesNeverRollAspdOrTheRatiosWhileSeniorWashesRollAllTen) {
  SeededRandom random(2026);
  for (WashKind kind : {WashKind::normal, WashKind::senior}) {
    std::set<int32_t> seen;
    // Level 2000 opens all twenty slots, so 40 washes give 800 rolls for each kind, enough to meet
    // every attribute under this seed.
    Artifact a = at(1, 0, 2000);
    for (int i = 0; i < 40; ++i) {
      auto r = wash_terms(tables(), a, kind, {}, random);
      ASSERT_TRUE(r.ok()) << r.error().message;
      ASSERT_EQ(r->rolled.size(), 20u);
      // The next wash starts from filled slots, so overwriting a roll is covered as well as
      // filling an empty slot.
      a = r->after;
      ASSERT_TRUE(check_artifact(tables(), a).ok());  // every value inside its bounds
      for (const auto& [slot, roll] : a.slots) seen.insert(roll.attr);
    }
    if (kind == WashKind::normal) {
      // The exact set is compared: attributes 4, 9 and 10 must be missing, and the other seven
      // must all have turned up.
      EXPECT_EQ(seen, (std::set<int32_t>{1, 2, 3, 5, 6, 7, 8}));
    } else {
      EXPECT_EQ(seen.size(), 10u);
    }
  }
}

TEST(ArtifactWash, ASeededWashRepeats) {
  const Artifact a = filled(2000);
  const int32_t locks[] = {10005, 10017};
  // Two generators with equal seeds, since a single one would have moved on before the second
  // wash.
  SeededRandom one(99), two(99);
  auto first = wash_terms(tables(), a, WashKind::senior, locks, one);
  auto second = wash_terms(tables(), a, WashKind::senior, locks, two);
  ASSERT_TRUE(first.ok() && second.ok());
  EXPECT_EQ(first->after, second->after);
  // Twenty open slots less the two locked ones.
  EXPECT_EQ(first->rolled.size(), 18u);
}

// ---- Attributes and power -----------------------------------------------------------------

TEST(ArtifactRules, TheArtifactsAttributesJoinGradeSkinsWashLevelAndSlots) {
  Artifact a = at(30, 0, 2000);
  // Slots 10001 to 10020 alternate: ten odd ones hold 1860 of attribute 1 and ten even ones hold
  // 100 of attribute 9, which sums to 18600 and 1000.
  for (auto& [slot, roll] : a.slots) roll = slot % 2 ? SlotRoll{1, 1860} : SlotRoll{9, 100};
  const ArtifactAttrs parts = artifact_attrs(tables(), a);
  EXPECT_EQ(parts.wash_level, attrs({{1, 12000}, {3, 6000}}));
  EXPECT_EQ(parts.slots, attrs({{1, 18600}, {9, 1000}}));
  // Grade 30's skins: 10002-10008.
  EXPECT_EQ(parts.skins, attrs({{1, 310}, {2, 35}, {3, 30}, {5, 5}, {6, 7}, {7, 8}, {8, 10}}));
  // Attribute 1 is the one that all four sources feed, so a source left out or counted twice
  // changes this sum. Attribute 9 comes from the slots alone.
  EXPECT_EQ(parts.total.at(1), 45462 + 310 + 12000 + 18600);
  EXPECT_EQ(parts.total.at(3), 23869 + 30 + 6000);
  EXPECT_EQ(parts.total.at(9), 1000);

  // The ratios are parsed from text so that values such as 0.2, which binary floating point cannot
  // hold, stay exact.
  const common::FightRatios ratios({{1, Decimal::parse("0.2").value()}, {2, Decimal::parse("0.86").value()},
                                    {3, Decimal::parse("0.86").value()}, {4, Decimal::parse("3.72").value()},
                                    {5, Decimal::parse("1.72").value()}, {6, Decimal::parse("1.72").value()},
                                    {7, Decimal::parse("1.72").value()}, {8, Decimal::parse("1.72").value()},
                                    {9, Decimal::parse("8.0").value()}, {10, Decimal::parse("8.0").value()}});
  auto power = artifact_power(ratios, attrs({{1, 1001}, {9, 3}}));
  ASSERT_TRUE(power.ok());
  EXPECT_EQ(power->to_string(), "224.2");  // 1001 x 0.2 + 3 x 8.0, exact
  // An attribute without a ratio makes the whole power fail. Counting it as zero would hide a gap
  // in the ratios.
  EXPECT_FALSE(artifact_power(common::FightRatios({{1, Decimal(1)}}), attrs({{2, 5}})).ok());
}

}  // namespace
}  // namespace court::modules::hired_ware
