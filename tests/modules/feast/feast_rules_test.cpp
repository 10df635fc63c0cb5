// The feast's rules over the shipped tables: reward sets, hosts and guests, action
// limits, games, the quiz, messages, flowers, prizes, sugar boxes, the ladder, the
// visits of both weddings and the places around 10.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modules/feast/feast_rules.h"
#include "modules/scripted_random.h"
#include "modules/shipped_tables.h"

namespace court::modules::feast {

// shipped_tables() reads through a `load` member.
struct ShippedFeast : FeastTables {
  // Passes a load error on unchanged. On success the loaded tables are moved in as the base part
  // of the new object, so nothing is read twice.
  static Result<ShippedFeast> load(common::DataManager& data) {
    auto t = load_feast_tables(data);
    if (!t.ok()) return t.error();
    return ShippedFeast{std::move(t).value()};
  }
};

namespace {

// Hands out a reference, not a copy. The tests keep row pointers from one call and compare them
// with pointers from a later one, as with prize_at and prize_of, and that holds only while each
// call gives the same tables.
const FeastTables& shipped() { return rules_test::shipped_tables<ShippedFeast>(); }

// A missing kind is recorded with EXPECT because ASSERT cannot be used in a function that returns
// a value. The empty set returned then lets the caller go on to its own comparison without
// following a null pointer.
RewardSet set_of_kind(int32_t kind) {
  const FeastKind* k = kind_of(shipped(), kind);
  EXPECT_NE(k, nullptr) << kind;
  return k ? reward_set_of(shipped(), *k) : RewardSet{};
}

// Keeps the order of the visits, so comparing the ids also checks the order in which they come.
std::vector<int32_t> ids_of(const std::vector<FeastVisit>& visits) {
  std::vector<int32_t> out;
  for (const FeastVisit& v : visits) out.push_back(v.npcid);
  return out;
}

TEST(FeastRules, EachKindUsesItsRoundsVisitsInThresholdOrder) {
  struct Case {
    int32_t kind;
    int64_t atmosphere;
    std::vector<int32_t> npcs;
  };
  // Thresholds are inclusive: 3499 brings nobody and 3500 brings 10031. The pairs around 6000 and
  // 9000 check the same edge for kind 2. At 5000 kind 1 has had all three of its visits and kind 2
  // none, which shows that the two draw on different sets.
  const Case cases[] = {
      {1, 3499, {}},
      {1, 3500, {10031}},
      {1, 4200, {10031, 10032}},
      {1, 5000, {10031, 10032, 10033}},
      {1, 9000, {10031, 10032, 10033}},
      {2, 5000, {}},
      {2, 5999, {}},
      {2, 6000, {10007}},
      {2, 7500, {10007, 10009}},
      {2, 8999, {10007, 10009}},
      {2, 9000, {10007, 10009, 10017}},
      {3, 9000, {10007, 10009, 10017}},
      {4, 6000, {10007}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind) + " at " + std::to_string(c.atmosphere));
    EXPECT_EQ(ids_of(visits_reached(set_of_kind(c.kind), c.atmosphere)), c.npcs);
  }
  // Each visit fires once: what a rise brings is only what it crosses.
  const RewardSet luxury = set_of_kind(2);
  // The start of the range is left out and its end counts. From 5990 to 7600 the visits at 6000
  // and 7500 are crossed. From 7500 to 9000 only 10017 comes, since the visit at 7500 had already
  // been reached; counting the start would fire it a second time.
  EXPECT_EQ(ids_of(visits_between(luxury, 5990, 7600)), (std::vector<int32_t>{10007, 10009}));
  EXPECT_EQ(ids_of(visits_between(luxury, 7600, 8000)), std::vector<int32_t>{});
  EXPECT_EQ(ids_of(visits_between(luxury, 7500, 9000)), std::vector<int32_t>{10017});
}

TEST(FeastRules, KindsThreeAndFourDifferOnlyInIdAndType) {
  const FeastKind* three = kind_of(shipped(), 3);
  const FeastKind* four = kind_of(shipped(), 4);
  ASSERT_TRUE(three && four);
  // The round picks the reward set, so an equal round is what makes both kinds share visits, steps
  // and places.
  EXPECT_EQ(three->round, four->round);
  EXPECT_EQ(three->cost, four->cost);
  EXPECT_EQ(three->num, four->num);
  EXPECT_EQ(three->time, four->time);
  EXPECT_EQ(three->title, four->title);
  EXPECT_EQ(three->desc, four->desc);
  EXPECT_FALSE(is_wedding(*three) || is_wedding(*four));
  EXPECT_EQ(kind_of(shipped(), 5), nullptr);
}

TEST(FeastRules, LadderEndsAndPlacesAroundTen) {
  struct StepCase {
    int64_t contribution;
    size_t steps;
  };
  // A step is reached on its exact contribution: 99 gives none and 100 gives one. 399 gives two,
  // just short of the third at 400. 1800 completes the tenth, and 100000 still gives ten because
  // the ladder ends there. Kinds 1 and 3 belong to different rounds yet must agree.
  for (const StepCase& c : {StepCase{0, 0}, StepCase{99, 0}, StepCase{100, 1}, StepCase{399, 2},
                            StepCase{1799, 9}, StepCase{1800, 10}, StepCase{100000, 10}}) {
    SCOPED_TRACE(c.contribution);
    EXPECT_EQ(steps_reached(set_of_kind(1), c.contribution).size(), c.steps);
    EXPECT_EQ(steps_reached(set_of_kind(3), c.contribution).size(), c.steps);
  }
  // A rise of one point crosses just the last step, whose id is 2 x 10000 + 10 = 20010. Starting
  // from 1800 gives nothing, since that step was passed before.
  const auto tenth = steps_between(set_of_kind(2), 1799, 1800);
  ASSERT_EQ(tenth.size(), 1u);
  EXPECT_EQ(tenth.front().id, 20010);
  EXPECT_TRUE(steps_between(set_of_kind(2), 1800, 5000).empty());

  const RewardSet set = set_of_kind(2);
  const FeastRank* sixth = place_reward(set, 6);
  const FeastRank* tenth_place = place_reward(set, 10);
  ASSERT_TRUE(sixth && tenth_place && place_reward(set, 1));
  // Places 6 and 10 pay alike while place 5 pays differently, so a band of equal rewards begins at
  // 6. Places count from 1, and both 0 and 11 give null instead of the nearest row.
  EXPECT_EQ(sixth->reward, tenth_place->reward);
  EXPECT_NE(place_reward(set, 5)->reward, sixth->reward);
  EXPECT_EQ(place_reward(set, 11), nullptr);
  EXPECT_EQ(place_reward(set, 0), nullptr);
}

TEST(FeastRules, PlacesByContributionTiesToTheEarlierThenTheLowerRole) {
  std::vector<common::RankEntrant> entrants;
  // Roles 1-8 get 1900 down to 1200, all above the tied 1000, so they fill places 1-8 and leave
  // two for the three that tie.
  for (int64_t role = 1; role <= 8; ++role) entrants.push_back({role, 2000 - 100 * role, 0});
  // Three at 1000 for places 9 and 10: the earliest first, then the lower role id.
  entrants.push_back({20, 1000, 60});
  // Added after role 20 but due to come before it, so the order of entry cannot produce the right
  // answer. Time 50 beats 60 for place 9; roles 10 and 20 are level at 60, so the lower id takes
  // place 10 and role 20 gets none.
  entrants.push_back({30, 1000, 50});
  entrants.push_back({10, 1000, 60});
  struct Want {
    int64_t role;
    std::optional<int32_t> place;
  };
  const auto places = feast_places(entrants);
  // An entrant without a place is still listed, with an empty place, so the result is as long as
  // the input.
  ASSERT_EQ(places.size(), entrants.size());
  for (const Want& w : {Want{1, 1}, Want{8, 8}, Want{30, 9}, Want{10, 10}, Want{20, std::nullopt}}) {
    SCOPED_TRACE(w.role);
    bool found = false;
    // Looks each role up by id, so the test does not depend on the order in which the places are
    // returned.
    for (const auto& p : places) {
      if (p.role_id != w.role) continue;
      found = true;
      EXPECT_EQ(p.place, w.place);
    }
    EXPECT_TRUE(found);
  }
}

TEST(FeastRules, HoldersAndPartnersAreHostsNotGuests) {
  const FeastKind& wedding = *kind_of(shipped(), 1);
  const FeastKind& personal = *kind_of(shipped(), 3);
  // A partner id of 0 means there is none. That bars a wedding but not kind 3, which can be held
  // alone.
  EXPECT_EQ(hold_refusal(wedding, 0), FeastRefusal::no_partner);
  EXPECT_EQ(hold_refusal(wedding, 7), std::nullopt);
  EXPECT_EQ(hold_refusal(personal, 0), std::nullopt);
  const Hosts hosts{1, 2};
  struct Case {
    int64_t role;
    int32_t guests;
    std::optional<FeastRefusal> refused;
  };
  // The count is of guests already in, without the one asking: at 29 role 3 becomes the thirtieth,
  // and at 30 the feast is full. Roles 1 and 2 are turned away at 0 guests, so their refusal comes
  // from being hosts and not from lack of room.
  for (const Case& c : {Case{1, 0, FeastRefusal::not_a_guest}, Case{2, 0, FeastRefusal::not_a_guest},
                        Case{3, 0, std::nullopt}, Case{3, 29, std::nullopt}, Case{3, 30, FeastRefusal::feast_full}}) {
    SCOPED_TRACE(c.role);
    EXPECT_EQ(join_refusal(wedding, hosts, c.role, c.guests), c.refused);
  }
  EXPECT_FALSE((Hosts{1, 0}).hosts(0));  // no partner is nobody
  // A start at 1000 and an end at 2050 mean that this kind lasts 1050, in the same unit as the
  // start.
  EXPECT_EQ(feast_ends_at(wedding, 1000), 2050);
}

TEST(FeastRules, ActionsCountTowardsTheirLimitsAndKindFiveHasNone) {
  struct Case {
    int32_t type;
    int32_t used;
    bool left;
  };
  // The count is of uses already made, so the last one allowed is at the limit minus one: action 1
  // still has one left after 19 and none after 20. Action 5 stays open even after 100000.
  for (const Case& c : {Case{1, 19, true}, Case{1, 20, false}, Case{2, 10, true}, Case{2, 11, false},
                        Case{3, 2, true}, Case{3, 3, false}, Case{4, 3, false}, Case{5, 0, true},
                        Case{5, 100000, true}, Case{6, 9, true}, Case{6, 10, false}}) {
    SCOPED_TRACE("action " + std::to_string(c.type) + " after " + std::to_string(c.used));
    const FeastAction* a = action_of(shipped(), c.type);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(action_left(*a, c.used), c.left);
    // The optional is spelled out because the two branches of the conditional need a common type,
    // and nullopt with a bare FeastRefusal has none.
    EXPECT_EQ(act_refusal(*a, true, c.used), c.left ? std::nullopt : std::optional(FeastRefusal::at_cap));
    EXPECT_EQ(act_refusal(*a, false, 0), FeastRefusal::not_a_guest);
  }
  EXPECT_EQ(action_of(shipped(), 7), nullptr);
  // Robbing charges its gold and adds 50; a wrong answer is charged nothing, adds and grants nothing.
  const ActionGain rob = action_gain(*action_of(shipped(), 4));
  EXPECT_EQ(rob.contr, 50);
  EXPECT_EQ(rob.cost, (std::vector<ItemCount>{{10001, 50}}));
  EXPECT_TRUE(rob.reward.empty());
  const ActionGain right = action_gain(*action_of(shipped(), 6));
  EXPECT_EQ(right.reward, (std::vector<ItemCount>{{51008, 1}}));
  // The second argument says whether the answer was right; left out, as for the two gains above,
  // it counts as right.
  const ActionGain wrong = action_gain(*action_of(shipped(), 6), false);
  EXPECT_EQ(wrong.contr, 0);
  EXPECT_TRUE(wrong.reward.empty() && wrong.cost.empty());
}

TEST(FeastRules, RockPaperScissorsFromTheTwoHands) {
  using H = Hand;
  using O = GameOutcome;
  struct Case {
    H guest, service;
    O outcome;
  };
  // Outcomes are from the guest's side: rock against scissors is a win, and the same hands swapped
  // are a loss. All three wins and all three losses are listed, so a swapped argument cannot pass.
  for (const Case& c : {Case{H::rock, H::scissors, O::win}, Case{H::scissors, H::paper, O::win},
                        Case{H::paper, H::rock, O::win}, Case{H::rock, H::paper, O::lose},
                        Case{H::scissors, H::rock, O::lose}, Case{H::paper, H::scissors, O::lose},
                        Case{H::rock, H::rock, O::draw}, Case{H::paper, H::paper, O::draw}}) {
    EXPECT_EQ(play_game(c.guest, c.service), c.outcome) << hand_name(c.guest) << " v " << hand_name(c.service);
  }
  for (const char* word : {"rock", "scissors", "paper", "1", "2", "3"}) EXPECT_TRUE(read_hand(word).ok()) << word;
  for (const char* word : {"", "Rock", "4", "0", "stone"}) EXPECT_FALSE(read_hand(word).ok()) << word;
  // The scripted draws 0, 1 and 2 fix which number stands for which hand. The recorded bounds show
  // that each hand takes exactly one draw below 3; a second draw would shift every later result.
  rules_test::ScriptedRandom random({0, 1, 2});
  EXPECT_EQ(draw_hand(random), H::rock);
  EXPECT_EQ(draw_hand(random), H::scissors);
  EXPECT_EQ(draw_hand(random), H::paper);
  EXPECT_EQ(random.bounds, (std::vector<uint64_t>{3, 3, 3}));
  // A feast plays three games, each with its own banter row.
  EXPECT_EQ(banter_of(shipped(), 1)->id, 10001);
  EXPECT_EQ(banter_of(shipped(), 3)->id, 10003);
  // Games count from 1 and the rows repeat after three, so game 4 is back at the first row. Game 0
  // has no row.
  EXPECT_EQ(banter_of(shipped(), 4)->id, 10001);
  EXPECT_EQ(banter_of(shipped(), 0), nullptr);
}

TEST(FeastRules, TheQuizAsksInFileOrderAndEndsAfterTheLast) {
  // The number passed is how many questions have been asked: 0 gives the first, 9 the tenth, and
  // 10 null, which ends the quiz. A negative count gives null as well.
  const FeastQuestion* first = question_after(shipped(), 0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->id, 10001);
  EXPECT_TRUE(answer_right(*first, first->result));
  // Yields another number within 1-4 whatever the right one is: 2 becomes 3, and 4 wraps to 1. The
  // test therefore holds when the shipped answer changes.
  EXPECT_FALSE(answer_right(*first, first->result % 4 + 1));
  EXPECT_EQ(question_after(shipped(), 9)->id, 10010);
  EXPECT_EQ(question_after(shipped(), 10), nullptr);
  EXPECT_EQ(question_after(shipped(), -1), nullptr);
}

TEST(FeastRules, MessagesHoldOneToSixtyPlainCharacters) {
  struct Case {
    std::string text;
    bool fits;
  };
  // Length counts characters, not bytes: sixty of the three-byte "喜" take 180 bytes and still fit.
  // The lambdas build those texts because the repeating string constructor takes a single char.
  // The cut sample is the first two bytes of that same character.
  const Case cases[] = {
      {"恭喜", true},
      {std::string(60, 'a'), true},
      {std::string(61, 'a'), false},
      {[] { std::string s; for (int i = 0; i < 60; ++i) s += "喜"; return s; }(), true},
      {[] { std::string s; for (int i = 0; i < 61; ++i) s += "喜"; return s; }(), false},
      {"", false},
      {"a\nb", false},
      {"a\tb", false},
      {std::string("a\x7f"), false},
      {std::string("\xc2\x85"), false},  // a C1 control
      {std::string("\xe5\x96"), false},  // cut UTF-8
      {"{newline}{string,FF0000,x}", true},  // kept as plain text, never markup
  };
  for (const Case& c : cases) EXPECT_EQ(message_fits(c.text), c.fits) << c.text;
}

TEST(FeastRules, FlowersGiftsPrizesAndSugarBoxes) {
  const FlowerSent flower = send_flower(*flower_of(shipped(), 59301));
  EXPECT_EQ(flower.contr, 40);
  EXPECT_EQ(flower.charisma_each_host, 40);
  // No effect and no plays go together for a flower; the fireworks below have both, with three
  // plays.
  EXPECT_EQ(flower.effect_plays, 0);
  EXPECT_TRUE(flower.effect_id.empty());
  const FlowerSent fireworks = send_flower(*flower_of(shipped(), 59302));
  EXPECT_EQ(fireworks.effect_id, "10186_yanhua");
  EXPECT_EQ(fireworks.effect_plays, 3);
  EXPECT_EQ(fireworks.cost, (std::vector<ItemCount>{{10001, 80}}));
  EXPECT_EQ(flower_of(shipped(), 59304), nullptr);

  EXPECT_EQ(gift_of(shipped(), 1)->cost, (std::vector<ItemCount>{{10000, 88888}}));
  EXPECT_EQ(gift_of(shipped(), 5), nullptr);

  EXPECT_EQ(atmosphere({}), 0);
  // A plain sum of the contributions, 5 + 50 + 1800 = 1855; with nobody contributing it is 0.
  EXPECT_EQ(atmosphere({5, 50, 1800}), 1855);

  const FeastPrize* last = prize_at(shipped(), 10);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->prize, (ItemCount{52000, 5}));
  // Compares pointers, so finding a prize by its text must lead to the very row found by its
  // number. The count is part of the text: "{52000,4}" finds nothing.
  EXPECT_EQ(prize_of(shipped(), "{52000,5}"), last);
  EXPECT_EQ(prize_at(shipped(), 11), nullptr);
  EXPECT_EQ(prize_of(shipped(), "{52000,4}"), nullptr);
  // The number is how many have gone out already. With a stock of 25, one is left after 24 and
  // none after 25.
  EXPECT_EQ(prize_refusal(*last, 24), std::nullopt);
  EXPECT_EQ(prize_refusal(*last, 25), FeastRefusal::sold_out);

  const FeastKind& wedding = *kind_of(shipped(), 2);
  // The first flag is for having been a guest, the second for having claimed before. Each refusal
  // below changes one thing from this allowed case, so each has a single cause.
  EXPECT_EQ(sugar_box_refusal(wedding, true, false), std::nullopt);
  EXPECT_EQ(sugar_box_refusal(wedding, true, true), FeastRefusal::already_claimed);
  EXPECT_EQ(sugar_box_refusal(wedding, false, false), FeastRefusal::not_a_guest);
  EXPECT_EQ(sugar_box_refusal(*kind_of(shipped(), 4), true, false), FeastRefusal::not_offered);
  // Draws 0 and 21 are the two ends of the 22 rows, so an index off by one would show at one of
  // them.
  rules_test::ScriptedRandom random({0, 21});
  EXPECT_EQ(draw_sugar_box(shipped(), random).item, (ItemCount{19002, 1}));
  EXPECT_EQ(draw_sugar_box(shipped(), random).item, (ItemCount{51013, 1}));
  EXPECT_EQ(random.bounds, (std::vector<uint64_t>{22, 22}));  // evenly over the 22 rows
}

}  // namespace
}  // namespace court::modules::feast
