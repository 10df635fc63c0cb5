// The timed operations on the local service: runs and their refusals, the lucky cat
// (free-draw wait, daily reset, lucky day 10005), fixed gold by service day, the
// chest bonus, race tiers, the group buy, the top-up ranking paid once, lucky days.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "localservice/operate_store.h"
#include "localservice/wardrobe_fixture.h"
#include "platform/sqlite_db.h"

namespace court::localservice::testing {
namespace {

// Plays the timed operations as one role: run() opens an operation over a span of unix seconds,
// advance_s() moves the clock, and draws, claims and purchases go through the service's requests.
// What they grant or charge is read back with items(), often against a snapshot taken before, so
// that a refusal which moved goods would show. Operator hooks supply what the role cannot do
// itself, such as levels, task counts and other buyers. Where a test needs top-ups or a database
// fault, it writes them through a second connection from file().
constexpr int kCoin = 10000;
constexpr int kGold = 10001;
// Adding this lands on the same time of the next service day, so the day changes exactly once
// whatever the hour.
constexpr int64_t kDay = 86400;

class OperateService : public WardrobeFixture {
 protected:
  void SetUp() override {
    start();
    enter_with_role();
    now_ = clock_.unix_seconds();
  }
  // A second role on a device of its own; its session.
  std::pair<std::string, int64_t> another_role(const std::string& name) {
    auto a = quick("");
    // EXPECT rather than ASSERT: a gtest ASSERT returns without a value and does not compile in a
    // function that returns one. On failure the session is empty and the id 0.
    EXPECT_TRUE(a.ok());
    const std::string session = a.ok() ? a.value().session : "";
    EXPECT_TRUE(ask(&service::GameService::enter_zone, service::EnterZoneRequest{session, 1}).ok());
    auto made = ask(&service::GameService::create_role, service::CreateRoleRequest{session, 1, 1, 0, name});
    EXPECT_TRUE(made.ok());
    return {session, made.ok() ? made.value().id : 0};
  }
  // An ASSERT leaves only the function it stands in, so when a run cannot be started the calling
  // test is marked failed but goes on.
  void run(int type, int sub_id, int64_t from, int64_t to) {
    ASSERT_TRUE(service_->operator_start_run(type, sub_id, from, to).ok());
  }
  // Sets the wall clock in one step instead of running the scheduler through the time, so whole
  // days cost nothing.
  void advance_s(int64_t s) { clock_.set_unix_seconds(clock_.unix_seconds() + s); }
  // A second connection to the file, as the store's redemption or a test's fault uses it.
  std::unique_ptr<platform::SqliteDb> file() {
    // The caller owns the connection and closes it by letting the pointer go; a failed open gives
    // null.
    auto db = platform::SqliteDb::open(db_path_, 200);
    EXPECT_TRUE(db.ok());
    return db.ok() ? std::move(*db) : nullptr;
  }

  service::Answer<service::CatDrawReply> draw() {
    return ask(&service::GameService::cat_draw, service::CatDrawRequest{session_, 1});
  }
  // The fixed gold, chest and tier claims share one request and one answer type, so the request is
  // passed as a member pointer. The value is the points step for a chest and the tier for a race;
  // fixed gold leaves it at 0.
  service::Answer<service::OperateGrant> claim(void (service::GameService::*req)(const service::OperateClaimRequest&,
                                                                                 service::Callback<service::OperateGrant>),
                                               int sub_id, int64_t value = 0) {
    return ask(req, service::OperateClaimRequest{session_, 1, sub_id, value});
  }
  static std::string reason(service::Reason r) { return std::string(service::reason_name(r)); }
  // Success becomes "ok", so one string comparison covers both outcomes and tables can list them
  // side by side.
  template <class T>
  static std::string refusal(const service::Answer<T>& a) {
    return a.ok() ? "ok" : reason(a.reason());
  }

  // The moment the role entered. advance_s does not update it, so spans and expected times stay
  // fixed while the clock moves on.
  int64_t now_ = 0;
};

TEST_F(OperateService, RequestsOutsideTheirRunAreRefusedAndChangeNothing) {
  const auto before = items();
  EXPECT_EQ(refusal(draw()), "not_running");
  EXPECT_EQ(refusal(claim(&service::GameService::fixed_gold_claim, 5301)), "not_running");
  run(53, 5301, now_ + 100, now_ + 14 * kDay);  // not started yet
  EXPECT_EQ(refusal(claim(&service::GameService::fixed_gold_claim, 5301)), "not_running");
  // This run is active, so the next refusal comes from the type: a sub id alone does not open a
  // claim of another kind.
  run(21, 2101, now_ - 100, now_ + 10);  // the cat's run, about to end
  EXPECT_EQ(refusal(claim(&service::GameService::fixed_gold_claim, 2101)), "not_running");  // of another type
  advance_s(10);
  EXPECT_EQ(refusal(draw()), "not_running");  // its end is excluded
  EXPECT_EQ(items(), before);
  auto runs = ask(&service::GameService::operate_runs, service::OperateRunsRequest{session_, 1});
  ASSERT_TRUE(runs.ok());
  // At now_ + 10 the cat's run has just ended and the other starts at now_ + 100, so neither is
  // listed: the answer holds current runs, not planned or past ones.
  EXPECT_TRUE(runs.value().runs.empty());
}

TEST_F(OperateService, TheCatsFreeDrawsWaitThenPaidOnesClimbAndTheDayResetsBoth) {
  run(21, 2101, now_ - 10, now_ + 30 * kDay);
  auto first = draw();
  ASSERT_TRUE(first.ok());
  EXPECT_TRUE(first.value().free);
  // The multiplier is taken from the reply, so the check holds whichever one was drawn.
  EXPECT_EQ(first.value().coin, 2000 * first.value().multiplier);  // a level-1 role
  EXPECT_EQ(first.value().wait, 1800);
  // Five free draws a day, one of them used.
  EXPECT_EQ(first.value().free_left, 4);
  EXPECT_EQ(items()[kCoin], first.value().coin);
  // Too soon for a free one, and no gold: refused, nothing moves.
  const auto before = items();
  EXPECT_EQ(refusal(draw()), "short_of_goods");
  EXPECT_EQ(items(), before);
  give(kGold, 100);
  struct Want {
    bool free;
    int64_t price;
  };
  // The clock stands still, so the wait is not over and both draws are paid. The price climbs by 2
  // each time: 10 + 12 = 22 gold.
  for (const Want& w : {Want{false, 10}, Want{false, 12}}) {
    auto d = draw();
    ASSERT_TRUE(d.ok());
    EXPECT_EQ(d.value().free, w.free);
    EXPECT_EQ(d.value().price, w.price);
  }
  EXPECT_EQ(items()[kGold], 100 - 22);
  // Exactly the wait of 1800 seconds, so the limit itself already counts as due.
  advance_s(1800);
  auto due = draw();
  ASSERT_TRUE(due.ok());
  EXPECT_TRUE(due.value().free);
  // Two paid draws have led to 14; the free draw in between did not raise it.
  EXPECT_EQ(due.value().next_price, 14);
  // The next service day (16:00 UTC): free at once, the price back at 10.
  advance_s(kDay);
  auto fresh = draw();
  ASSERT_TRUE(fresh.ok());
  EXPECT_TRUE(fresh.value().free);
  // Three were left after the previous draw; the new day restores five, and this draw takes one.
  EXPECT_EQ(fresh.value().free_left, 4);
  EXPECT_EQ(fresh.value().next_price, 10);
}

TEST_F(OperateService, LuckyDay10005HalvesTheCatsPriceWhileItRuns) {
  run(21, 2101, now_ - 10, now_ + 30 * kDay);
  give(kGold, 100);
  // Used up first because a free draw has no price on which a discount could show.
  ASSERT_TRUE(draw().ok());  // the free one
  ASSERT_TRUE(service_->operator_set_lucky_day(10005, now_ - 10, now_ + 600).ok());
  auto halved = draw();
  ASSERT_TRUE(halved.ok());
  // Half of 10, and half of 12 for the next draw.
  EXPECT_EQ(halved.value().price, 5);
  EXPECT_EQ(halved.value().next_price, 6);
  auto days = ask(&service::GameService::lucky_days, service::OperateRunsRequest{session_, 1});
  ASSERT_TRUE(days.ok());
  EXPECT_EQ(days.value().days, (std::vector<service::LuckyDayRun>{{10005, now_ - 10, now_ + 600, true}}));
  // The lucky day is a run: it survives a restart, and `lucky 0` ends it.
  restart();
  EXPECT_EQ(draw().value().price, 6);
  ASSERT_TRUE(service_->operator_set_lucky_day(0, 0, 0).ok());
  // The full price of the third paid draw. The steps 10, 12 and 14 kept counting under the lucky
  // day, which halved what was charged and not the climb.
  EXPECT_EQ(draw().value().price, 14);
  EXPECT_EQ(state().lucky_day, 0);
}

TEST_F(OperateService, LuckyDaysHoldFromTheirLevel) {
  ASSERT_TRUE(service_->operator_set_lucky_day(10001, now_ - 10, now_ + 600).ok());
  auto low = ask(&service::GameService::lucky_days, service::OperateRunsRequest{session_, 1});
  ASSERT_TRUE(low.ok());
  ASSERT_EQ(low.value().days.size(), 1u);
  EXPECT_FALSE(low.value().days[0].bonus_holds);  // level 1, the day needs 40
  // The lucky day itself is left alone: whether its bonus holds is worked out from the role's
  // level when asked.
  ASSERT_TRUE(service_->operator_set_level(role_id_, 40).ok());
  EXPECT_TRUE(ask(&service::GameService::lucky_days, service::OperateRunsRequest{session_, 1}).value().days[0].bonus_holds);
  // The wardrobe still reports the running lucky day.
  EXPECT_EQ(state().lucky_day, 10001);
  // A lucky day is a run of type 104, and an id that is not known is refused at the start, not
  // later at a claim.
  EXPECT_FALSE(service_->operator_start_run(104, 10999, now_, now_ + 10).ok());  // no such lucky day
}

TEST_F(OperateService, FixedGoldByTheRunsServiceDayOnceEach) {
  // The run starts at 08:00 service time on its first day.
  run(53, 5301, now_, now_ + 15 * kDay);
  // The clock moves before the claim. Refused steps carry 0 gold, so the total can be summed
  // without a condition.
  struct Step {
    int64_t advance;
    const char* want;
    int64_t gold;
  };
  // The advances add up to 0, 0, 6, 7, 13 and 14 days, which are service days 1, 1, 7, 8, 14 and
  // 15. Days 1 and 7 lie in one span and both pay, so a claim is used up per day, not per span.
  // The run lasts 15 days, so the final step is still inside it and is refused as not_reached, not
  // as not_running.
  const std::vector<Step> steps = {
      {0, "ok", 1888},                 // day 1
      {0, "already_claimed", 0},       // the same day again
      {6 * kDay, "ok", 1888},          // day 7
      {kDay, "ok", 888},               // day 8
      {6 * kDay, "ok", 888},           // day 14
      {kDay, "not_reached", 0},        // day 15: outside every span
  };
  int64_t total = 0;
  for (const Step& s : steps) {
    advance_s(s.advance);
    auto a = claim(&service::GameService::fixed_gold_claim, 5301);
    EXPECT_EQ(refusal(a), s.want) << clock_.unix_seconds();
    if (a.ok()) {
      EXPECT_EQ(a.value().granted, (std::vector<service::ItemCredit>{{kGold, s.gold}}));
    }
    total += s.gold;
  }
  EXPECT_EQ(items()[kGold], total);
}

TEST_F(OperateService, TheChestBonusOnceAServiceDayFromTheDaysPoints) {
  run(101, 10101, now_ - 10, now_ + 7 * kDay);
  // 60 is a real step without the points for it, 61 is no step at all, and the two get different
  // reasons.
  EXPECT_EQ(refusal(claim(&service::GameService::chest_bonus_claim, 10101, 60)), "not_reached");
  EXPECT_EQ(refusal(claim(&service::GameService::chest_bonus_claim, 10101, 61)), "unknown_id");
  ASSERT_TRUE(service_->operator_set_level(role_id_, 40).ok());
  // Each of the eight tasks is counted once; together they give the 140 points the later checks
  // rely on.
  for (int uid = 10001; uid <= 10008; ++uid) ASSERT_TRUE(service_->operator_count_task(role_id_, uid).ok()) << uid;
  auto a = claim(&service::GameService::chest_bonus_claim, 10101, 60);
  ASSERT_TRUE(a.ok());
  EXPECT_EQ(a.value().granted, (std::vector<service::ItemCredit>{{kGold, 40}}));
  EXPECT_EQ(refusal(claim(&service::GameService::chest_bonus_claim, 10101, 60)), "already_claimed");
  EXPECT_EQ(refusal(claim(&service::GameService::chest_bonus_claim, 10101, 150)), "not_reached");  // 140 points
  advance_s(kDay);  // a new day: no points yet
  // The refusal is not_reached and not already_claimed: the points and yesterday's claim both end
  // with the service day.
  EXPECT_EQ(refusal(claim(&service::GameService::chest_bonus_claim, 10101, 60)), "not_reached");
}

TEST_F(OperateService, RaceTiersByLevelAndByTheOperatorsCounter) {
  run(8, 801, now_ - 10, now_ + kDay);
  run(13, 1301, now_ - 10, now_ + kDay);
  // Level 20 is enough for tiers 1 and 2 of run 801 but not for 3. Each tier is claimed
  // separately, so taking the second does not use up the first.
  ASSERT_TRUE(service_->operator_set_level(role_id_, 20).ok());
  EXPECT_EQ(refusal(claim(&service::GameService::tier_claim, 801, 1)), "ok");
  EXPECT_EQ(refusal(claim(&service::GameService::tier_claim, 801, 2)), "ok");
  EXPECT_EQ(refusal(claim(&service::GameService::tier_claim, 801, 1)), "already_claimed");
  EXPECT_EQ(refusal(claim(&service::GameService::tier_claim, 801, 3)), "not_reached");
  EXPECT_EQ(refusal(claim(&service::GameService::tier_claim, 801, 12)), "unknown_id");
  // The level that opened tiers in 801 counts for nothing here; this run looks at the operator's
  // counter.
  EXPECT_EQ(refusal(claim(&service::GameService::tier_claim, 1301, 1)), "not_reached");
  ASSERT_TRUE(service_->operator_set_counter(role_id_, "charm", 10).ok());
  auto charm = claim(&service::GameService::tier_claim, 1301, 1);
  ASSERT_TRUE(charm.ok());
  EXPECT_EQ(charm.value().granted, (std::vector<service::ItemCredit>{{11050, 2}, {51018, 5}, {52000, 1}}));
  // An unknown counter name is refused rather than stored as a new counter.
  EXPECT_FALSE(service_->operator_set_counter(role_id_, "beauty", 10).ok());
}

TEST_F(OperateService, GroupBuyCountsBuyersBeforeThePurchaseAndKeepsTheLimit) {
  run(103, 1031, now_ - 10, now_ + kDay);
  ASSERT_TRUE(service_->operator_set_buyers(1031, 10005, 4).ok());
  // Without gold the purchase fails and leaves no trace: the first paid one below still finds 4
  // buyers, and five more fit under the limit.
  EXPECT_EQ(refusal(ask(&service::GameService::group_buy, service::GroupBuyRequest{session_, 1, 1031, 10005})),
            "short_of_goods");
  give(kGold, 1000);
  // The price is text because it can have a fraction; the charge is whole gold, rounded down. From
  // a base of 150, 85 % is 127.5, of which 127 is taken.
  struct Want {
    int64_t buyers;
    int32_t percent;
    const char* price;
    int64_t charged;
  };
  // 4 others: 90 %; from the second purchase the role itself is a buyer (5: 85 %).
  const std::vector<Want> wants = {{4, 90, "135", 135}, {5, 85, "127.5", 127}, {5, 85, "127.5", 127}};
  int64_t spent = 0;
  for (const Want& w : wants) {
    auto a = ask(&service::GameService::group_buy, service::GroupBuyRequest{session_, 1, 1031, 10005});
    ASSERT_TRUE(a.ok());
    EXPECT_EQ(a.value().buyers, w.buyers);
    EXPECT_EQ(a.value().percent, w.percent);
    EXPECT_EQ(a.value().price, w.price);
    EXPECT_EQ(a.value().charged, w.charged);
    spent += w.charged;
  }
  // Ten others more: 75 % for the next (112.5), no refund for the earlier ones.
  ASSERT_TRUE(service_->operator_set_buyers(1031, 10005, 14).ok());
  auto cheaper = ask(&service::GameService::group_buy, service::GroupBuyRequest{session_, 1, 1031, 10005});
  ASSERT_TRUE(cheaper.ok());
  EXPECT_EQ(cheaper.value().price, "112.5");
  spent += 112;
  ASSERT_TRUE(ask(&service::GameService::group_buy, service::GroupBuyRequest{session_, 1, 1031, 10005}).ok());
  spent += 112;
  // By now 135 + 127 + 127 + 112 + 112 = 613 gold is spent and 387 remain, so the limit refuses
  // this one, not the purse.
  EXPECT_EQ(refusal(ask(&service::GameService::group_buy, service::GroupBuyRequest{session_, 1, 1031, 10005})),
            "sold_out");  // a limit of 5
  EXPECT_EQ(items()[kGold], 1000 - spent);
  EXPECT_EQ(items()[13002], 5);
  auto runs = ask(&service::GameService::operate_runs, service::OperateRunsRequest{session_, 1});
  ASSERT_TRUE(runs.ok());
  ASSERT_EQ(runs.value().runs.size(), 1u);
  // 14 others plus the role: it counts as one buyer despite five purchases, and setting the buyers
  // replaced the earlier 4 instead of adding to it.
  EXPECT_EQ(runs.value().runs[0].buyers, (std::vector<std::pair<int32_t, int64_t>>{{10005, 15}}));
}

TEST_F(OperateService, AFailedTransactionMovesNothing) {
  run(103, 1031, now_ - 10, now_ + kDay);
  // Enough for the price, so the purchase gets past that check and fails at the insert.
  give(kGold, 1000);
  auto db = file();
  // A trigger is stored in the database file, so it also stops the insert on the service's own
  // connection. The gold and goods of that purchase must then be rolled back with it.
  ASSERT_TRUE(db->exec("CREATE TRIGGER refuse BEFORE INSERT ON operate_purchases BEGIN SELECT RAISE(ABORT, 'no'); END")
                  .ok());
  const auto before = items();
  EXPECT_EQ(refusal(ask(&service::GameService::group_buy, service::GroupBuyRequest{session_, 1, 1031, 10005})),
            "service_fault");
  EXPECT_EQ(items(), before);
}

TEST_F(OperateService, TheTopUpRankingPaysOnceAfterItsEndAcrossAReopen) {
  const int64_t other_id = another_role("林婉清").second;
  run(102, 1021, now_ - 10, now_ + 3600);
  {
    // The block closes this connection before the service is asked for the ranking.
    auto db = file();
    ASSERT_TRUE(add_topup(*db, role_id_, 9880, now_).ok());
    ASSERT_TRUE(add_topup(*db, other_id, 10980, now_ + 5).ok());
    ASSERT_TRUE(add_topup(*db, role_id_, 1000, now_ + 10).ok());  // 10880: still short of 10888
    // Each top-up carries its own time, so one that lies in the future can be written now.
    // Counted, it would raise the sum to 11040.
    ASSERT_TRUE(add_topup(*db, other_id, 60, now_ + 7200).ok());  // after the end: not counted
  }
  auto during = ask(&service::GameService::ranking, service::RankingRequest{session_, 1, 1021});
  ASSERT_TRUE(during.ok());
  // A place is not simply the order of the sums: 9880 + 1000 = 10880 is second highest, but it
  // misses the 10888 for a better place and falls to 4, leaving 2 and 3 empty.
  EXPECT_EQ(during.value().places,
            (std::vector<service::RankingPlace>{{1, other_id, 10980}, {4, role_id_, 10880}}));
  EXPECT_FALSE(during.value().paid);
  // Reaches now_ + 3600, the end itself, which no longer belongs to the run.
  advance_s(3600);
  restart();
  auto after = ask(&service::GameService::ranking, service::RankingRequest{session_, 1, 1021});
  ASSERT_TRUE(after.ok());
  EXPECT_TRUE(after.value().paid);
  EXPECT_EQ(after.value().own_place, 4);
  const auto paid = items();
  EXPECT_EQ(paid.at(51144), 2);  // place 4's reward
  EXPECT_EQ(paid.at(60128), 50);
  // The payment has to be remembered in the file: after another reopen the same request must not
  // pay a second time.
  restart();
  ASSERT_TRUE(ask(&service::GameService::ranking, service::RankingRequest{session_, 1, 1021}).ok());
  EXPECT_EQ(items(), paid);
  // items() is about the fixture's role, so the winner's goods are read by id.
  auto other = service_->role_items(other_id);
  ASSERT_TRUE(other.ok());
  EXPECT_EQ(other->at(58801), 1);
  EXPECT_EQ(other->at(80112), 3);
}

TEST_F(OperateService, RunsAreReportedWithTheirSpans) {
  run(21, 2101, now_ - 10, now_ + kDay);
  run(53, 5301, now_ - 10, now_ + kDay);
  auto runs = ask(&service::GameService::operate_runs, service::OperateRunsRequest{session_, 1});
  ASSERT_TRUE(runs.ok());
  // The final empty list is for buyers, which only the group buy fills in these tests.
  EXPECT_EQ(runs.value().runs, (std::vector<service::OperateRun>{{21, 2101, now_ - 10, now_ + kDay, {}},
                                                                {53, 5301, now_ - 10, now_ + kDay, {}}}));
  // Start and end are equal here; as the end is excluded, such a run would not be active for a
  // single second.
  EXPECT_FALSE(service_->operator_start_run(21, 2102, now_, now_).ok());  // ends before it starts
}

}  // namespace
}  // namespace court::localservice::testing
