// The small festival games' rules over the shipped tables: the edges of the VIP
// amounts and brackets, both charms, the drinks' materials and rewards, the fund's
// purchase, targets and goods, the eyesight game and its token's time.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "base/random.h"
#include "data/shipped_data.h"
#include "modules/festival_games/small_games_cfg.h"
#include "modules/scripted_random.h"

namespace court::modules::festival_games {
namespace {

using rules_test::ScriptedRandom;

// Runs the small games' rule functions on tables of cases and compares the refusals, goods and
// draws that come back. The shipped config is loaded on first use and then shared read-only by the
// tests; a failed load is recorded as a test failure and leaves a default config in its place. The
// player's state, such as VIP level, goods held or claims made, goes in as plain arguments, so no
// case depends on an earlier one. Where a rule draws, a scripted source supplies the rolls and
// records the bound of each draw, which lets a case sit exactly on a threshold.
const SmallGamesCfg& cfg() {
  static const SmallGamesCfg kCfg = [] {
    auto c = SmallGamesCfg::load(data_testing::data());
    EXPECT_TRUE(c.ok()) << c.error().format();
    return c.ok() ? std::move(*c) : SmallGamesCfg{};
  }();
  return kCfg;
}

// One case table serves two rules, as the gold and the gifts both depend on the VIP level alone.
// The levels stand on both sides of a bracket edge (0 and 1, 3 and 4, 6 and 7, 15 and 16) and
// around the end of the gold table (24, 25 and 30).
TEST(SmallGamesRules, ConvertAmountsAndGiftBracketsAtTheVipEdges) {
  struct Case {
    int32_t vip;
    int64_t gold;                // 0: refused as not reached
    const char* label;
    // Item ids in the order the bracket lists them; each is expected with a count of 1.
    std::vector<int32_t> gifts;
  };
  // Level 0 is where the two rules differ: its gold is refused, yet it still has a gift, 572101.
  // Level 30 shows that a level above the table is served by its last row and not refused.
  const std::vector<Case> cases = {
      {0, 0, "vip0", {572101}},
      {1, 30, "vip1~vip3", {572102, 572103, 572104}},
      {2, 60, "vip1~vip3", {572102, 572103, 572104}},
      {3, 100, "vip1~vip3", {572102, 572103, 572104}},
      {4, 130, "vip4~vip6", {572105, 572106, 572107}},
      {6, 200, "vip4~vip6", {572105, 572106, 572107}},
      {7, 230, "vip7~vip9", {572108, 572109, 572110}},
      {15, 500, "vip13~vip15", {572114, 572115, 572116}},
      {16, 530, "vip16及以上", {572117, 572118, 572119, 572120, 572121}},
      {24, 800, "vip16及以上", {572117, 572118, 572119, 572120, 572121}},
      {25, 830, "vip16及以上", {572117, 572118, 572119, 572120, 572121}},
      // Past the table's last level: the last row's amount.
      {30, 830, "vip16及以上", {572117, 572118, 572119, 572120, 572121}},
  };
  for (const Case& c : cases) {
    // The last argument says whether the run's claim was already made. It stays false here so that
    // the level alone decides.
    const ConvertGrant g = convert_gold(cfg().change_gold, c.vip, false);
    if (c.gold == 0) {
      EXPECT_EQ(g.refused, SmallRefusal::not_reached) << "VIP " << c.vip;
    } else {
      EXPECT_FALSE(g.refused) << "VIP " << c.vip;
      EXPECT_EQ(g.gold, c.gold) << "VIP " << c.vip;
    }
    const ChristmasGrant x = christmas_claim(cfg().christmas, c.vip, false);
    // This must stop the test on a refusal, since the bracket is dereferenced on the next line and
    // a refused grant need not have one.
    ASSERT_FALSE(x.refused) << "VIP " << c.vip;
    EXPECT_EQ(x.bracket->level_description.label, c.label) << "VIP " << c.vip;
    // The comparison covers order as well as content, so a bracket that paid the right gifts in
    // another order would fail.
    Goods want;
    for (int32_t id : c.gifts) want.push_back({id, 1});
    EXPECT_EQ(x.gifts, want) << "VIP " << c.vip;
  }
  // Once a run each, and no level below 0.
  EXPECT_EQ(convert_gold(cfg().change_gold, 5, true).refused, SmallRefusal::already_claimed);
  EXPECT_EQ(christmas_claim(cfg().christmas, 5, true).refused, SmallRefusal::already_claimed);
  // A negative level is unknown_id, while level 0 is not_reached: the first is no level at all,
  // the second a real one that earns no gold yet.
  EXPECT_EQ(convert_gold(cfg().change_gold, -1, false).refused, SmallRefusal::unknown_id);
  EXPECT_EQ(christmas_claim(cfg().christmas, -1, false).refused, SmallRefusal::unknown_id);
}

// A faulty label is judged by the column of its fault, counted from 1, and not by the wording of
// the message. The column marks the start of the part that could not be read, which need not be
// the first wrong character.
TEST(SmallGamesRules, BracketLabelsReadWithTheirFaultsPlaced) {
  struct Case {
    const char* text;
    int32_t low;
    // An empty value means the bracket has no upper end, as with "vip16及以上". A single level such
    // as "vip0" has the same low and high.
    std::optional<int32_t> high;
    int error_column;  // 0: reads
  };
  // In "vip5~vip4" the second level starts at column 6, and that is where the falling range is
  // reported. In "vip16及以上x" the digits fill columns 4 and 5, so the fault is at 6, where the
  // suffix begins, and not at the stray x. "vip03" and the number too large for a level are both
  // reported at 4, where their digits begin.
  const std::vector<Case> cases = {
      {"vip0", 0, 0, 0},
      {"vip10~vip12", 10, 12, 0},
      {"vip16及以上", 16, std::nullopt, 0},
      {"", 0, 0, 1},
      {"VIP3", 0, 0, 1},
      {"vip", 0, 0, 4},
      {"vip03", 0, 0, 4},
      {"vip5~vip4", 0, 0, 6},
      {"vip5~", 0, 0, 6},
      {"vip5~5", 0, 0, 6},
      {"vip5以上", 0, 0, 5},
      {"vip16及以上x", 0, 0, 6},
      {"vip1 ", 0, 0, 5},
      {"vip99999999999", 0, 0, 4},
  };
  for (const Case& c : cases) {
    auto b = read_vip_bracket(c.text);
    // A faulty label has no bracket to compare, so the case ends once the column is checked.
    if (c.error_column) {
      ASSERT_FALSE(b.ok()) << c.text;
      EXPECT_EQ(b.error().pos.column, c.error_column) << c.text << ": " << b.error().message;
      continue;
    }
    ASSERT_TRUE(b.ok()) << c.text << ": " << b.error().format();
    EXPECT_EQ(b->low, c.low) << c.text;
    EXPECT_EQ(b->high, c.high) << c.text;
    // The label keeps the source text unchanged, which is what the gift test compares its brackets
    // with.
    EXPECT_EQ(b->label, c.text);
  }
}

// A charm succeeds when the roll is below its chance out of 10000. With 90248's chance of 4000,
// roll 3999 succeeds and 4000 fails; 90249's chance is 10000, so even the highest roll, 9999,
// succeeds.
TEST(SmallGamesRules, BothCharmsSpendTheirPriceAndSucceedByTheirChance) {
  struct Case {
    int32_t charm;
    int64_t charms_held, gold_held;
    uint64_t roll;  // of 10000
    std::optional<SmallRefusal> refused;
    // The charm comes first and the gold after it, and a charm without a gold price adds no gold
    // entry. A failed use spends the same as a successful one; a refused use spends nothing.
    Goods spend;
    bool success;
  };
  // 90249 costs 15 gold, so holding 15 is enough and 14 is short. Gold does not stand in for a
  // missing charm: with 100 gold and no 90248 the use is still refused.
  const std::vector<Case> cases = {
      {90248, 1, 0, 3999, std::nullopt, {{90248, 1}}, true},
      {90248, 1, 0, 4000, std::nullopt, {{90248, 1}}, false},
      {90249, 1, 15, 9999, std::nullopt, {{90249, 1}, {10001, 15}}, true},
      {90249, 1, 14, 0, SmallRefusal::short_of_goods, {}, false},
      {90248, 0, 100, 0, SmallRefusal::short_of_goods, {}, false},
      {90250, 1, 100, 0, SmallRefusal::unknown_id, {}, false},
  };
  for (const Case& c : cases) {
    // A new source for each case keeps the recorded bounds to that case's own draws.
    ScriptedRandom random({c.roll});
    const CharmUse u = charm_use(cfg().charms, c.charm, c.charms_held, c.gold_held, random);
    EXPECT_EQ(u.refused, c.refused) << c.charm << " roll " << c.roll;
    EXPECT_EQ(u.spend, c.spend) << c.charm;
    EXPECT_EQ(u.success, c.success) << c.charm << " roll " << c.roll;
    // A refused use draws nothing; a use draws once out of 10000 and plays the effect.
    EXPECT_EQ(random.bounds, c.refused ? std::vector<uint64_t>{} : std::vector<uint64_t>{10000}) << c.charm;
    EXPECT_EQ(u.effect, c.refused ? "" : "10512_wanshengjieshouji") << c.charm;
  }
}

// Materials run from 2 to 7 and each favours one drink, 10001 for material 2 up to 10006 for
// material 7. Materials 1 and 8 lie just outside and are refused.
TEST(SmallGamesRules, DrinksComeFromTheirMaterialAndPayByDifferentDrinksMade) {
  // Rolls of 100: the favoured drink holds 0-49, then 10 a drink in rising id order.
  struct Make {
    int32_t material;
    uint64_t roll;
    std::optional<SmallRefusal> refused;
    int32_t drink;
  };
  // For material 7 the favoured 10006 takes rolls 0 to 49, so roll 50 gives 10001 and roll 99
  // gives 10005. For material 2 the favoured drink is 10001 itself, so roll 50 passes on to 10002.
  for (const Make& m : std::vector<Make>{{7, 0, std::nullopt, 10006},
                                         {7, 49, std::nullopt, 10006},
                                         {7, 50, std::nullopt, 10001},
                                         {7, 99, std::nullopt, 10005},
                                         {2, 49, std::nullopt, 10001},
                                         {2, 50, std::nullopt, 10002},
                                         {1, 0, SmallRefusal::unknown_id, 0},
                                         {8, 0, SmallRefusal::unknown_id, 0}}) {
    ScriptedRandom random({m.roll});
    const DrinkMake d = drink_make(cfg().drink_make, m.material, random);
    EXPECT_EQ(d.refused, m.refused) << "material " << m.material;
    EXPECT_EQ(d.drink, m.drink) << "material " << m.material << " roll " << m.roll;
  }
  ASSERT_NE(drink_of(cfg().drinks, 10006), nullptr);
  EXPECT_EQ(drink_of(cfg().drinks, 10006)->name, "海蓝回响");

  struct Claim {
    int32_t type;
    // A set, so making the same drink again does not bring a reward any nearer.
    std::set<int32_t> made;
    bool claimed;
    std::optional<SmallRefusal> refused;
  };
  // Type 1 is reached with two different drinks but not with one, type 2 is still out of reach
  // with three, and type 3 is paid for all six. Type 4 is refused as unknown even with every drink
  // made.
  for (const Claim& c : std::vector<Claim>{{1, {10001, 10002}, false, std::nullopt},
                                           {1, {10001}, false, SmallRefusal::not_reached},
                                           {2, {10001, 10002, 10003}, false, SmallRefusal::not_reached},
                                           {3, {10001, 10002, 10003, 10004, 10005, 10006}, false, std::nullopt},
                                           {3, {10001, 10002, 10003, 10004, 10005, 10006}, true, SmallRefusal::already_claimed},
                                           {4, {10001, 10002, 10003, 10004, 10005, 10006}, false, SmallRefusal::unknown_id}}) {
    const DrinkClaim d = drink_claim(cfg().drink_reward, c.type, c.made, c.claimed);
    EXPECT_EQ(d.refused, c.refused) << "type " << c.type << " after " << c.made.size();
    // The reward's count equals its type, so type 3 pays three of item 51110. A refused claim pays
    // nothing.
    EXPECT_EQ(d.reward, (c.refused ? Goods{} : Goods{{51110, c.type}})) << "type " << c.type;
  }
}

// Material 4 favours 10003 with weight 50 of 100 and leaves 10 for each other drink, hence the
// expected shares of 0.5 and 0.1. Over 20000 draws the standard deviation of a share is at most
// about 0.0035, so the 0.02 allowed is more than five times that.
TEST(SmallGamesRules, SeededDrinkTalliesComeNearTheirWeightsAndRepeat) {
  constexpr int kDraws = 20000;
  // The source is created inside the lambda, so each tally starts from its seed and not from where
  // the last one stopped.
  auto tally = [](uint64_t seed) {
    SeededRandom random(seed);
    std::map<int32_t, int> out;
    for (int i = 0; i < kDraws; ++i) ++out[drink_make(cfg().drink_make, 4, random).drink];
    return out;
  };
  const auto a = tally(7);
  EXPECT_EQ(a, tally(7));  // the same seed, the same draws
  EXPECT_NE(a, tally(8));
  for (int32_t drink = 10001; drink <= 10006; ++drink) {
    // A drink that was never drawn has no entry and at() would throw; counting it as a share of 0
    // makes it fail the check below instead.
    const double share = a.count(drink) ? static_cast<double>(a.at(drink)) / kDraws : 0;
    EXPECT_NEAR(share, drink == 10003 ? 0.5 : 0.1, 0.02) << drink;
  }
}

TEST(SmallGamesRules, CattleAndCollectionTakeEachOnce) {
  EXPECT_EQ(cattle_find(cfg().cattle, 2, {}).reward, (Goods{{90825, 1}, {60225, 1}}));
  EXPECT_EQ(cattle_find(cfg().cattle, 2, {1, 2}).refused, SmallRefusal::already_claimed);
  // Finding 1 and 2 does not block 3: the claim is kept for each monster and not for the whole
  // hunt.
  EXPECT_FALSE(cattle_find(cfg().cattle, 3, {1, 2}).refused);
  EXPECT_EQ(cattle_find(cfg().cattle, 4, {}).refused, SmallRefusal::unknown_id);

  // Slot 8 holds 90786; the last empty slot filled makes the group full (it pays nothing).
  const CollectPut first = collect_put(cfg().collect, 1, 8, {}, 1);
  EXPECT_FALSE(first.refused);
  EXPECT_EQ(first.spend, (Goods{{90786, 1}}));
  EXPECT_FALSE(first.group_full);
  // The item is held here, so the filled slot alone causes the refusal; the next case empties the
  // slot and takes the item away instead.
  EXPECT_EQ(collect_put(cfg().collect, 1, 8, {8}, 1).refused, SmallRefusal::already_claimed);
  EXPECT_EQ(collect_put(cfg().collect, 1, 8, {}, 0).refused, SmallRefusal::short_of_goods);
  EXPECT_EQ(collect_put(cfg().collect, 1, 11, {}, 1).refused, SmallRefusal::unknown_id);
  // Nine slots are filled before the call, and the one being put in counts as the tenth.
  EXPECT_TRUE(collect_put(cfg().collect, 1, 10, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 1).group_full);
  ASSERT_NE(slot_of_item(cfg().collect, 90795), nullptr);
  // The lookup goes from item to slot, the reverse of a put: item 90795 belongs to slot 9.
  EXPECT_EQ(slot_of_item(cfg().collect, 90795)->base_id, 9);
  EXPECT_TRUE(is_coupon(cfg().coupons, 91137));
  EXPECT_FALSE(is_coupon(cfg().coupons, 91138));
}

TEST(SmallGamesRules, TheFundIsBoughtAfterItsTopUpAndPaysHoldersOnce) {
  const CoupleMisc& m = cfg().couple_misc;
  struct Buy {
    int64_t topped_up, gold;
    bool bought;
    std::optional<SmallRefusal> refused;
  };
  // Both limits are inclusive: a top-up of 980 and 1314 gold are just enough, and one less of
  // either is refused for its own reason. The last buyer could afford the fund again, so only the
  // earlier purchase refuses it.
  for (const Buy& b : std::vector<Buy>{{980, 1314, false, std::nullopt},
                                       {979, 5000, false, SmallRefusal::not_reached},
                                       {980, 1313, false, SmallRefusal::short_of_goods},
                                       {5000, 5000, true, SmallRefusal::already_claimed}}) {
    const FundBuy f = fund_buy(m, b.topped_up, b.gold, b.bought);
    EXPECT_EQ(f.refused, b.refused) << b.topped_up << " " << b.gold;
    EXPECT_EQ(f.spend, (b.refused ? Goods{} : Goods{{10001, 1314}}));
  }
  EXPECT_EQ(fund_targets_reached(cfg().fund_targets, 2499), std::vector<size_t>{});
  // Rows are numbered from 1 and a target counts as soon as it is equalled, so 3500 reaches 2500,
  // 3000 and 3500.
  EXPECT_EQ(fund_targets_reached(cfg().fund_targets, 3500), (std::vector<size_t>{1, 2, 3}));
  struct Claim {
    size_t row;
    int64_t topped_up;
    bool holder, claimed;
    std::optional<SmallRefusal> refused;
  };
  // Row 5 needs 5000, and 4999 falls one short. The rows run from 1 to 5, so 0 and 6 are unknown
  // whatever was topped up, and someone who does not hold the fund is refused even with the target
  // reached.
  for (const Claim& c : std::vector<Claim>{{5, 5000, true, false, std::nullopt},
                                           {5, 4999, true, false, SmallRefusal::not_reached},
                                           {5, 5000, false, false, SmallRefusal::not_owned},
                                           {1, 5000, true, true, SmallRefusal::already_claimed},
                                           {6, 9000, true, false, SmallRefusal::unknown_id},
                                           {0, 9000, true, false, SmallRefusal::unknown_id}}) {
    const FundClaim f = fund_target_claim(cfg().fund_targets, c.row, c.topped_up, c.holder, c.claimed);
    EXPECT_EQ(f.refused, c.refused) << "row " << c.row;
    if (!c.refused) {
      EXPECT_EQ(f.reward, (Goods{{10001, 1314}, {90846, 1314}}));
    }
  }
}

TEST(SmallGamesRules, ExchangeGoodsKeepTheirLimits) {
  struct Case {
    int32_t id, times;
    int64_t bought, tokens;
    std::optional<SmallRefusal> refused;
  };
  // Goods 3 have a limit of 3 and cost 1000 tokens: two bought plus one fits, while two plus two
  // makes four and is refused although 2000 tokens would pay for them.
  const std::vector<Case> cases = {
      {3, 1, 2, 1000, std::nullopt},
      {3, 1, 3, 1000, SmallRefusal::at_cap},
      {3, 2, 2, 2000, SmallRefusal::at_cap},
      {3, 1, 0, 999, SmallRefusal::short_of_goods},
      {20, 1, 999999, 60, std::nullopt},  // no practical limit
      {21, 10, 5000000, 600, std::nullopt},
      {21, 1, 0, 59, SmallRefusal::short_of_goods},
      {22, 1, 0, 100000, SmallRefusal::unknown_id},
      {20, 0, 0, 100000, SmallRefusal::bad_request},
      {20, 2000000000, 0, INT64_MAX, SmallRefusal::bad_request},  // a count past 32 bits
  };
  for (const Case& c : cases) {
    const FundExchange x = fund_exchange(cfg().fund_shop, c.id, c.times, c.bought, c.tokens);
    EXPECT_EQ(x.refused, c.refused) << "goods " << c.id << " x" << c.times << " after " << c.bought;
    if (c.refused) continue;
    const FundGoods* g = fund_goods_of(cfg().fund_shop, c.id);
    // Cost and reward both grow with the count: goods 21 taken 10 times cost 60 * 10 = 600 tokens.
    EXPECT_EQ(x.spend, (Goods{{90846, g->cost.front().count * c.times}}));
    EXPECT_EQ(x.reward, (Goods{{g->reward.front().item_id, c.times}}));
  }
}

TEST(SmallGamesRules, EyesightRoundsScoreAndTheTokensTime) {
  const EyesightRow* level = eyesight_level(cfg().eyesight, 2);
  ASSERT_NE(level, nullptr);
  // Rolls 0, 1 and 2 stand for left, mid and right. Level 2 has five rounds, so five rolls are
  // supplied and each is drawn with a bound of 3.
  ScriptedRandom random({0, 1, 2, 2, 0});
  const std::vector<EyePlace> drawn = draw_rounds(*level, random);
  EXPECT_EQ(places_text(drawn), "left,mid,right,right,left");
  EXPECT_EQ(random.bounds, std::vector<uint64_t>(5, 3));

  struct Case {
    const char* guesses;
    std::optional<SmallRefusal> refused;
    bool won;
    int64_t points;
  };
  // Winning takes every round right and pays the level's 150 points. One wrong guess loses the
  // game but still pays 75, and a list with fewer guesses than rounds is refused without points.
  for (const Case& c : std::vector<Case>{{"left,mid,right,right,left", std::nullopt, true, 150},
                                         {"left,mid,right,right,mid", std::nullopt, false, 75},
                                         {"left,mid,right,right", SmallRefusal::bad_request, false, 0}}) {
    auto guesses = read_places(c.guesses);
    ASSERT_TRUE(guesses.ok()) << c.guesses;
    const EyesightScore s = eyesight_score(*level, drawn, *guesses);
    EXPECT_EQ(s.refused, c.refused) << c.guesses;
    EXPECT_EQ(s.won, c.won) << c.guesses;
    EXPECT_EQ(s.points, c.points) << c.guesses;
  }
  // Good from the start up to `time` + 10 s (30 + 10 on every level), void from then.
  struct Time {
    int64_t now;
    bool in_time;
  };
  // With a start of 1000 the token holds through 1039 and is void at 1000 + 30 + 10 = 1040. A time
  // before the start is void too.
  for (const Time& t : std::vector<Time>{{1000, true}, {1039, true}, {1040, false}, {999, false}}) {
    EXPECT_EQ(eyesight_in_time(*level, 1000, t.now), t.in_time) << t.now;
  }
  // The column is where the unreadable place begins. In "left,,mid" the empty place starts at 6;
  // after the trailing comma of "left,mid," it starts at 10, one past the end of the text. Capital
  // letters are not accepted.
  for (const auto& [text, column] : std::vector<std::pair<const char*, int>>{{"", 1}, {"left,,mid", 6}, {"left,up", 6},
                                                                            {"Left", 1}, {"left,mid,", 10}}) {
    auto r = read_places(text);
    ASSERT_FALSE(r.ok()) << text;
    EXPECT_EQ(r.error().pos.column, column) << text;
  }
}

}  // namespace
}  // namespace court::modules::festival_games
