// The prize draws' rules over the shipped tables: the relative draw and its win
// limits, ten draws, picks and re-picks, the self-chosen draw's prices, wishes, egg
// payouts and hammers, with scripted rolls at the edges and seeded tallies.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/random.h"
#include "modules/prize_draws/draw_rules.h"
#include "modules/prize_draws/prize_fixture.h"

namespace court::modules::prize_draws {
namespace {

// Gives the rolls it is told, in turn; a roll not below its bound fails the test.
class ScriptedRandom final : public Random {
 public:
  explicit ScriptedRandom(std::deque<uint64_t> rolls) : rolls_(std::move(rolls)) {}
  // The bound is noted before the script is checked, so `bounds` also counts a roll asked for
  // after the script ran out. That case fails the test and returns 0 so that the code under test
  // can finish.
  uint64_t below(uint64_t bound) override {
    bounds.push_back(bound);
    if (rolls_.empty()) {
      ADD_FAILURE() << "more rolls asked for than scripted";
      return 0;
    }
    const uint64_t r = rolls_.front();
    rolls_.pop_front();
    EXPECT_LT(r, bound);
    return r;
  }
  // One entry for each roll asked for, in order. Comparing it checks both the weight sums used and
  // how many rolls were taken.
  std::vector<uint64_t> bounds;

 private:
  // The front is the next roll. Rolls left over raise no failure by themselves.
  std::deque<uint64_t> rolls_;
};

const PrizeDrawsCfg& cfg() { return testing::shipped_cfg(); }

// `won` holds positions in the pool, not prize ids. They stay valid after a draw because a used-up
// prize keeps its place and merely stops being available.
std::vector<int32_t> ids_of(const Pool& pool, const std::vector<size_t>& won) {
  std::vector<int32_t> out;
  for (size_t i : won) out.push_back(pool[i].id);
  return out;
}

TEST(DrawRules, TheNationalPoolDrawsByWeightOverWhatIsLeft) {
  struct Case {
    const char* what;
    WinCounts won;
    uint64_t roll;
    int64_t sum;  // the bound the roll is drawn below
    int32_t prize;
  };
  // The weights are laid end to end in pool order: prize 1 holds roll 0, prize 2 rolls 1 to 50,
  // prize 3 starts at 51. When prize 1 reaches its limit, its weight of 1 leaves the sum (9971 to
  // 9970) and the others move down by one, so roll 0 then takes prize 2.
  const std::vector<Case> cases = {
      {"the lowest roll takes prize 1", {}, 0, 9971, 1},
      {"prize 2 holds rolls 1 to 50", {}, 1, 9971, 2},
      {"prize 2's last roll", {}, 50, 9971, 2},
      {"prize 3 begins past prize 2", {}, 51, 9971, 3},
      {"the highest roll takes prize 12", {}, 9970, 9971, 12},
      {"prize 1 after its third win is out", {{1, 3}}, 0, 9970, 2},
      {"two wins leave prize 1 in", {{1, 2}}, 0, 9971, 1},
      {"unlimited prizes stay however often won", {{9, 100000}}, 9970, 9971, 12},
  };
  for (const Case& c : cases) {
    const Pool pool = national_pool(cfg().national_reward, c.won);
    EXPECT_EQ(available_weight(pool), c.sum) << c.what;
    ScriptedRandom random({c.roll});
    auto i = draw_one(pool, random);
    ASSERT_TRUE(i.ok()) << c.what;
    EXPECT_EQ(pool[*i].id, c.prize) << c.what;
    // A draw takes exactly one roll, bounded by the weight still available and not by a fixed
    // total.
    EXPECT_EQ(random.bounds, (std::vector<uint64_t>{static_cast<uint64_t>(c.sum)})) << c.what;
  }
  const Pool all = national_pool(cfg().national_reward, {});
  // An empty optional means no limit, while 0 means the limit is used up; callers must not treat
  // the two alike.
  EXPECT_EQ(all[0].wins_left(), std::optional<int32_t>(3));
  EXPECT_EQ(all[1].wins_left(), std::nullopt);
  EXPECT_EQ(national_pool(cfg().national_reward, {{1, 3}})[0].wins_left(), std::optional<int32_t>(0));
}

TEST(DrawRules, TenDrawsAreTenSingleDrawsInTurn) {
  // Prize 1 won once before: two more wins use it up midway, so the same lowest roll
  // then takes prize 2 out of a pool of 9970.
  Pool pool = national_pool(cfg().national_reward, {{1, 1}});
  // The first two zeros give prize 1 its second and third wins. In the pool of 9970 prize 2 then
  // holds rolls 0 to 49, so the next zeros take prize 2, 60 takes prize 3, and 9969, now the
  // highest roll, takes prize 12.
  ScriptedRandom random({0, 0, 0, 0, 9969, 60, 0, 1000, 2000, 5000});
  auto won = draw_in_turn(pool, 10, random);
  ASSERT_TRUE(won.ok());
  EXPECT_EQ(ids_of(pool, *won), (std::vector<int32_t>{1, 1, 2, 2, 12, 3, 2, 3, 5, 9}));
  // The bound drops after the second draw, which shows that limits are applied between the draws
  // of a batch and not just at its start.
  EXPECT_EQ(random.bounds, (std::vector<uint64_t>{9971, 9971, 9970, 9970, 9970, 9970, 9970, 9970, 9970, 9970}));
  // The count includes the win made before this batch: 1 + 2 = 3.
  EXPECT_EQ(pool[0].won, 3);
  EXPECT_FALSE(pool[0].available());
  EXPECT_EQ(pool[1].won, 3);

  // A pool that runs out part way fails whole and keeps its wins as they were.
  Pool small = {PoolEntry{1, 0, {1, 1, 5, 0}, 1, 0}, PoolEntry{2, 0, {2, 1, 5, 0}, 1, 0}};
  // The two entries can be won once each, so the third draw has no weight left. It must fail
  // without asking for a roll, as the script holds just two.
  ScriptedRandom two({0, 0});
  EXPECT_FALSE(draw_in_turn(small, 3, two).ok());
  // The wins of the first two draws are not kept, so the caller can go on with the pool after the
  // failure.
  EXPECT_EQ(small[0].won, 0);
  EXPECT_EQ(small[1].won, 0);
  EXPECT_FALSE(draw_one(Pool{}, two).ok());
}

TEST(DrawRules, DrawKindsAndTheirPrices) {
  EXPECT_EQ(draws_of_kind(kOneDraw), 1);
  EXPECT_EQ(draws_of_kind(kTenDraws), 10);
  // An unknown kind gives zero draws instead of an error.
  EXPECT_EQ(draws_of_kind(3), 0);
  // Ten draws cost ten tickets: no discount.
  EXPECT_EQ(draw_cost_of(cfg().national_cost, kTenDraws)->cost, (std::vector<common::ItemCount>{{60143, 10}}));
  EXPECT_EQ(cfg().draw_cost(kPalaceTreasure, kTenDraws)->cost, (std::vector<common::ItemCount>{{60132, 10}}));
  // A missing price row comes back as a null pointer, which callers must check before reading the
  // cost.
  EXPECT_EQ(cfg().draw_cost(kWish, kOneDraw), nullptr);
}

// Full picks of the self-chosen draw: the first `num` candidates of every tier.
std::vector<Pick> first_picks(const std::vector<PrizeTier>& tiers) {
  // Picks come out in tier order, and the tests below rely on it: with one pick in tier 1 and two
  // in tier 2, index 0 is tier 1 and indexes 1 and 2 are tier 2. A tier needs at least `num`
  // candidates, or the index runs past its rewards.
  std::vector<Pick> out;
  for (const PrizeTier& t : tiers) {
    for (int32_t k = 0; k < t.num; ++k) out.push_back({t.quality, t.rewards[static_cast<size_t>(k)].item_id});
  }
  return out;
}

TEST(DrawRules, PicksMustFitTheirTiersAndFillThemForAPool) {
  using K = PickFault::Kind;
  const auto& tiers = cfg().optional_reward;
  struct Case {
    const char* what;
    std::vector<Pick> picks;
    // A fault means the picks are not allowed; a shortage means they are allowed but do not yet
    // fill the tiers. The two come from separate functions, so a player's half-made selection is
    // no fault.
    std::optional<K> fault;
    std::optional<K> shortage;
    int32_t tier;
  };
  std::vector<Pick> full = first_picks(tiers);
  std::vector<Pick> short_two = full;
  short_two.erase(short_two.begin() + 1);  // one of tier 2's two
  // With nothing picked, the first tier that lacks a pick is named. Item 60208 is a candidate of
  // tier 2, so it fails in tier 1; given twice in tier 2 it fits the count of two and is refused
  // as a repeat. Items 58814 and 58813 are both tier 1 candidates, but that tier takes one.
  const std::vector<Case> cases = {
      {"full picks", full, std::nullopt, std::nullopt, 0},
      {"nothing picked", {}, std::nullopt, K::short_tier, 1},
      {"a tier short", short_two, std::nullopt, K::short_tier, 2},
      {"no tier 5", {{5, 58814}}, K::unknown_tier, std::nullopt, 5},
      {"a tier-2 item in tier 1", {{1, 60208}}, K::not_candidate, std::nullopt, 1},
      {"a candidate twice", {{2, 60208}, {2, 60208}}, K::twice, std::nullopt, 2},
      {"two picks where one goes", {{1, 58814}, {1, 58813}}, K::too_many, std::nullopt, 1},
  };
  for (const Case& c : cases) {
    auto f = pick_fault(tiers, c.picks);
    EXPECT_EQ(f ? std::optional<K>(f->kind) : std::nullopt, c.fault) << c.what;
    if (c.fault) {
      EXPECT_EQ(f->tier, c.tier) << c.what;
      // Faulty picks are not checked for a shortage.
      continue;
    }
    auto s = short_tier(tiers, c.picks);
    EXPECT_EQ(s ? std::optional<K>(s->kind) : std::nullopt, c.shortage) << c.what;
    if (c.shortage) {
      EXPECT_EQ(s->tier, c.tier) << c.what;
    }
  }
  // The shortage also carries the numbers: tier 2 needs two picks and has one.
  auto s = short_tier(tiers, short_two);
  EXPECT_EQ(s->have, 1);
  EXPECT_EQ(s->need, 2);
}

TEST(DrawRules, FullPicksWeighTenThousandAndAWonPrizeLeavesTheSelfChosenPool) {
  const auto& tiers = cfg().optional_reward;
  const std::vector<Pick> picks = first_picks(tiers);
  // The last argument is the win limit given to the picks, here one win apiece.
  Pool pool = picked_pool(tiers, picks, 1);
  ASSERT_EQ(pool.size(), 12u);
  EXPECT_EQ(available_weight(pool), 10000);
  // Twelve draws win the twelve picks, each once; a thirteenth finds nothing.
  SeededRandom random(7);
  // The seed does not affect the outcome: with one win for each of twelve picks, twelve draws must
  // take them all, in whatever order.
  auto won = draw_in_turn(pool, 12, random);
  ASSERT_TRUE(won.ok());
  EXPECT_EQ(std::set<size_t>(won->begin(), won->end()).size(), 12u);
  EXPECT_EQ(available_weight(pool), 0);
  EXPECT_FALSE(draw_one(pool, random).ok());
  // The pool as it stands after a won pick.
  const Pool after = picked_pool(tiers, picks, 1, {{Pick{1, 58814}, 1}});
  EXPECT_EQ(available_weight(after), 9990);
  EXPECT_FALSE(after[0].available());
}

TEST(DrawRules, PalaceTierOneIsFixedOncePickedAndTheOthersRepick) {
  const auto& tiers = cfg().palace_reward;
  const std::vector<Pick> full = first_picks(tiers);
  // Palace picks have no win limit, unlike the self-chosen draw's single win.
  EXPECT_EQ(available_weight(picked_pool(tiers, full, kUnlimitedWins)), 10000);
  struct Case {
    const char* what;
    std::vector<Pick> current;
    std::vector<Pick> chosen;
    std::optional<PickFault::Kind> fault;
    std::vector<Pick> after;  // when taken, sorted
  };
  std::vector<Pick> tier2_changed = full;
  tier2_changed[1] = {2, 21020};
  tier2_changed[2] = {2, 80168};
  // Dropping the first element removes the one tier 1 pick.
  std::vector<Pick> without_tier1(full.begin() + 1, full.end());
  std::vector<Pick> tier1_later = without_tier1;
  tier1_later.push_back({1, 58000});
  // `chosen` names just the tiers being changed; picks of other tiers carry over from `current`.
  // Tier 1 refuses a different item once it has one, but choosing 58011 again is accepted, as is a
  // first choice while it is empty. Three picks for tier 2 exceed its two.
  const std::vector<Case> cases = {
      {"tier 1 picked anew", full, {{1, 58010}}, PickFault::Kind::fixed, {}},
      {"tier 1 picked as it was", full, {{1, 58011}}, std::nullopt, full},
      {"tier 2 picked anew", full, {{2, 21020}, {2, 80168}}, std::nullopt, tier2_changed},
      {"tier 1 not picked yet", without_tier1, {{1, 58000}}, std::nullopt, tier1_later},
      {"tier 2 over its num", full, {{2, 21020}, {2, 80168}, {2, 13201}}, PickFault::Kind::too_many, {}},
  };
  for (const Case& c : cases) {
    PickFault fault;
    auto r = repick(tiers, c.current, c.chosen, &fault);
    if (c.fault) {
      ASSERT_FALSE(r.ok()) << c.what;
      EXPECT_EQ(fault.kind, *c.fault) << c.what;
      continue;
    }
    ASSERT_TRUE(r.ok()) << c.what << ": " << r.error().message;
    // Both sides are sorted because the order of the picks is not part of the result; the tier 1
    // pick chosen later was appended at the end of the expected list.
    std::vector<Pick> got = *r, want = c.after;
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want) << c.what;
  }
}

TEST(DrawRules, TheSelfChosenDrawHasTwelvePricedDraws) {
  const auto& rows = cfg().optional_draw;
  struct Case {
    int32_t made;
    int32_t draw_num;  // 0: none
    int32_t gold;
  };
  // The row is found by draws already made: 0 made gives draw 1 for 1 gold, 11 made gives draw 12
  // for 64. From 12 made on there is no row, and the result is null.
  for (const Case& c : {Case{0, 1, 1}, Case{1, 2, 3}, Case{11, 12, 64}, Case{12, 0, 0}, Case{40, 0, 0}}) {
    const OptionalDrawRow* r = next_optional_draw(rows, c.made);
    if (c.draw_num == 0) {
      EXPECT_EQ(r, nullptr) << c.made;
      continue;
    }
    ASSERT_NE(r, nullptr) << c.made;
    EXPECT_EQ(r->draw_num, c.draw_num);
    EXPECT_EQ(r->gold_cost, c.gold);
  }
  // Sums over the twelve draws, so that a changed price in a row not checked above still shows.
  int64_t gold = 0, silver = 0;
  std::vector<int32_t> targets;
  for (const OptionalDrawRow& r : rows) {
    gold += r.gold_cost;
    silver += r.silver_cost;
    if (!r.target_reward.empty()) targets.push_back(r.draw_num);
  }
  EXPECT_EQ(gold, 292);
  EXPECT_EQ(silver, 51);
  EXPECT_EQ(targets, (std::vector<int32_t>{2, 5, 7, 9, 12}));
}

TEST(DrawRules, LaddersAreReachedAtTheirCounts) {
  struct Case {
    int64_t count;
    std::vector<size_t> national;
    std::vector<size_t> palace;
  };
  // The result lists the indexes of the steps reached so far, not just the latest. At 9 neither
  // ladder has a step; at 10 the national one has its first; at 50 it has three and the palace one
  // its first.
  for (const Case& c : {Case{0, {}, {}}, Case{9, {}, {}}, Case{10, {0}, {}}, Case{50, {0, 1, 2}, {0}},
                        Case{100, {0, 1, 2, 3, 4}, {0, 1}}, Case{600, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}}}) {
    EXPECT_EQ(steps_reached(cfg().national_rank, c.count), c.national) << c.count;
    EXPECT_EQ(steps_reached(cfg().palace_target, c.count), c.palace) << c.count;
  }
}

TEST(DrawRules, AWishGrantsFromMinNumAndAlwaysByMaxNum) {
  const WishRow& w = *cfg().wish(1002);  // min 32, max 50, granted 4 times at most
  struct Case {
    int32_t made;
    int32_t granted;
    Chance chance;
  };
  // `made` counts wishes since the last grant. With 31 made, the next is the 32nd, the first that
  // can grant, at 1 in 50 - 31 = 19. The odds rise to 1 in 10 at 40 made and reach certainty at
  // 49. This makes wishes 32 to 50 equally likely to be the granting one. At four grants the
  // chance is zero whatever `made` is.
  for (const Case& c : {Case{0, 0, {0, 1}}, Case{30, 0, {0, 1}}, Case{31, 0, {1, 19}}, Case{40, 2, {1, 10}},
                        Case{48, 3, {1, 2}}, Case{49, 3, {1, 1}}, Case{31, 4, {0, 1}}}) {
    EXPECT_EQ(wish_chance(w, c.made, c.granted), c.chance) << c.made << " wishes, " << c.granted << " grants";
  }
  EXPECT_TRUE(wish_choosable(w, 3));
  EXPECT_FALSE(wish_choosable(w, 4));

  // Seeded rounds: each granting wish lies within the bounds, every one of them
  // occurs, and none is granted past lim_num.
  std::map<int32_t, int> at;
  for (uint64_t seed = 1; seed <= 400; ++seed) {
    SeededRandom random(seed);
    int32_t made = 0, granted = 0;
    // Four grants need at most 4 x 50 = 200 wishes, so 400 leave plenty to be tried after the
    // limit.
    for (int n = 0; n < 400; ++n) {
      if (!wish_choosable(w, granted)) {
        EXPECT_FALSE(wish_grants(w, made, granted, random));
        continue;
      }
      if (wish_grants(w, made, granted, random)) {
        // The granting wish is not yet counted in `made`, hence the + 1; the count then starts
        // again from 0.
        ++at[made + 1];
        ++granted;
        made = 0;
      } else {
        ++made;
        // Reaching max_num here would mean that the wish which must grant did not.
        ASSERT_LT(made, w.max_num) << "no grant by wish " << w.max_num;
      }
    }
    EXPECT_EQ(granted, w.lim_num);
  }
  // 400 seeds with four grants give 1600 samples over 19 possible wishes, about 84 for each, so
  // the ends and the values between should turn up. Fixed seeds keep the result repeatable.
  EXPECT_EQ(at.begin()->first, 32);
  EXPECT_EQ(at.rbegin()->first, 50);
  EXPECT_EQ(at.size(), 19u);
}

TEST(DrawRules, AnEggPaysABandByWeightAndAnAmountWithinIt) {
  const EggRow& egg1 = *cfg().egg(1);  // 358-398 x50, 399-488 x40, 489-530 x8, 531-588 x2
  struct Case {
    uint64_t band_roll;
    uint64_t amount_roll;
    size_t band;
    uint64_t width;
    int32_t amount;
  };
  // The band roll runs over the weights 50, 40, 8 and 2: rolls 0 to 49, 50 to 89, 90 to 97, and 98
  // to 99. The amount is the band's minimum plus the second roll, below max - min + 1. For the
  // first band that is 398 - 358 + 1 = 41, and roll 40 gives 398.
  for (const Case& c : {Case{0, 0, 0, 41, 358}, Case{49, 40, 0, 41, 398}, Case{50, 0, 1, 90, 399},
                        Case{89, 89, 1, 90, 488}, Case{90, 0, 2, 42, 489}, Case{98, 57, 3, 58, 588}, Case{99, 0, 3, 58, 531}}) {
    ScriptedRandom random({c.band_roll, c.amount_roll});
    auto r = egg_roll(egg1, random);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(*r, (EggRoll{c.band, c.amount})) << c.band_roll << "/" << c.amount_roll;
    // The band is rolled before the amount, as the second bound depends on the band chosen.
    EXPECT_EQ(random.bounds, (std::vector<uint64_t>{100, c.width}));
  }
  // A seeded tally of egg 3 reaches both ends and nothing outside 38-88.
  const EggRow& egg3 = *cfg().egg(3);
  SeededRandom random(11);
  // Starting values lie outside the range, so the first roll replaces both.
  int32_t least = 1000, most = 0;
  std::vector<int> bands(2, 0);
  for (int n = 0; n < 20000; ++n) {
    auto r = egg_roll(egg3, random);
    ASSERT_TRUE(r.ok());
    least = std::min(least, r->amount);
    most = std::max(most, r->amount);
    ++bands[r->band];
    // The amount is checked against its own band, which is stricter than the egg's whole range.
    const auto& b = egg3.reward_range->bands[r->band];
    ASSERT_TRUE(r->amount >= b.min && r->amount <= b.max);
  }
  EXPECT_EQ(least, 38);
  EXPECT_EQ(most, 88);
  EXPECT_GT(bands[0], bands[1] * 10);
  // An egg without a reward range is refused.
  EXPECT_FALSE(egg_roll(EggRow{}, random).ok());
}

TEST(DrawRules, HammersLimitSmashesAndMarkEveryNthCritical) {
  const HammerRow& one = *cfg().hammer_of(1);  // 50 smashes, every 5th critical
  const HammerRow& two = *cfg().hammer_of(2);  // 5 smashes, never critical
  struct Case {
    const HammerRow* hammer;
    int32_t smashed;
    int32_t left;
    std::optional<int32_t> next;
  };
  // `next` is the number of a smash still to come: after 4 it is 5, but after 5 it is 10. Past the
  // limit `left` stays at 0, so 60 smashes do not give -10. Hammer 2 has smashes left and still no
  // next critical.
  for (const Case& c : {Case{&one, 0, 50, 5}, Case{&one, 4, 46, 5}, Case{&one, 5, 45, 10}, Case{&one, 49, 1, 50},
                        Case{&one, 50, 0, std::nullopt}, Case{&one, 60, 0, std::nullopt}, Case{&two, 0, 5, std::nullopt},
                        Case{&two, 4, 1, std::nullopt}}) {
    EXPECT_EQ(smashes_left(*c.hammer, c.smashed), c.left) << c.hammer->ham_type << " after " << c.smashed;
    EXPECT_EQ(next_critical(*c.hammer, c.smashed), c.next) << c.hammer->ham_type << " after " << c.smashed;
  }
  std::vector<int32_t> criticals;
  // The count runs past the limit of 50 on purpose: 55 and 60 are multiples of five but must not
  // be critical.
  for (int32_t nth = 1; nth <= 60; ++nth) {
    if (smash_critical(one, nth)) criticals.push_back(nth);
    EXPECT_FALSE(smash_critical(two, nth)) << nth;
  }
  EXPECT_EQ(criticals, (std::vector<int32_t>{5, 10, 15, 20, 25, 30, 35, 40, 45, 50}));
}

}  // namespace
}  // namespace court::modules::prize_draws
