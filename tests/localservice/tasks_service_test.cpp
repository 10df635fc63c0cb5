// The task lists on the local service: the pass (levels in one grant, advanced rewards
// of levels reached before buying, the daily extra once a service day), targets,
// packs and chests, the sign-in with its remedy, the returning event and recall
// codes, festival and cooking tasks; refusals leave the file's bytes, claims hold
// across a reopen, a failed grant moves nothing, an older file migrates.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "localservice/wardrobe_fixture.h"
#include "platform/sqlite_db.h"

namespace court::localservice::testing {
namespace {

// The item id under which gold is held, paid and granted.
constexpr int kGold = 10001;
constexpr int64_t kDay = 86400;
// 2026-01-01 00:00 UTC, 08:00 in the service's zone (UTC+8): its midnights fall at 16:00 UTC.
constexpr int64_t kStart = 1767225600;

// Run types, as passed to operator_start_run with a sub id. Requests carry the sub id alone, yet
// the service still checks the kind: signing in on 1601, a kSeven run, is refused as not_running.
constexpr int kPass = 115, kSeven = 116, kReturn = 117, kPhoenix = 118, kCooking = 121, kSign = 19;

// SetUp starts no run, so each test opens the ones it needs and can also see the answer before
// that. The helpers shorten requests for the fixture's own player; refusals are compared as text,
// and time moves when a test sets clock_.
class TasksService : public WardrobeFixture {
 protected:
  void SetUp() override {
    start();
    enter_with_role();
  }
  // The default window opens ten seconds before kStart, so the run is already going then. That is
  // 07:59:50 in the service's zone, the same service day as kStart, so kStart is in day 1 and
  // kStart + 2 * kDay in day 3.
  void run(int type, int sub_id, int64_t from = kStart - 10, int64_t to = kStart + 30 * kDay) {
    ASSERT_TRUE(service_->operator_start_run(type, sub_id, from, to).ok());
  }
  // A second connection to the service's own file, for rows and triggers that no request can
  // write. It uses EXPECT because gtest's ASSERT needs a function returning void; on failure it
  // returns null, so callers assert on the pointer before using it.
  std::unique_ptr<platform::SqliteDb> file() {
    auto db = platform::SqliteDb::open(db_path_, 200);
    EXPECT_TRUE(db.ok());
    return db.ok() ? std::move(*db) : nullptr;
  }
  template <class T>
  static std::string refusal(const service::Answer<T>& a) {
    // Text makes a failed check print the reason's name, and "ok" lets accepted and refused
    // requests be compared in the same way.
    return a.ok() ? "ok" : std::string(service::reason_name(a.reason()));
  }
  // Bound to the fixture's session and zone 1. Requests for another player or zone have to be
  // built by hand.
  service::TasksRunRequest req(int sub) const { return {session_, 1, sub}; }
  service::TasksClaimRequest claim_req(int sub, int id) const { return {session_, 1, sub, id}; }
  void count(const std::string& counter, int64_t n, int sub = 0) {
    ASSERT_TRUE(service_->operator_count_tasks(role_id_, counter, n, sub).ok()) << counter;
  }
  // Not a pure read: once the advanced track is bought, the first read on a new service day adds
  // that day's 200 experience.
  service::Answer<service::PassState> pass() { return ask(&service::GameService::pass_state, req(8994)); }
  // The track decides what id means: on track 0 it is a task's id, on tracks 1 (the base rewards)
  // and 2 (the advanced ones) it is a pass level.
  service::Answer<service::TasksChange> pass_claim(int track, int id) {
    return ask(&service::GameService::pass_claim, service::PassClaimRequest{session_, 1, 8994, track, id});
  }
  // A second player of its own account in zone 1; its session and role.
  std::pair<std::string, int64_t> other(const std::string& name) {
    auto a = quick("");
    EXPECT_TRUE(a.ok());
    const std::string s = a.value().session;
    EXPECT_TRUE(ask(&service::GameService::enter_zone, service::EnterZoneRequest{s, 1}).ok());
    auto made = ask(&service::GameService::create_role, service::CreateRoleRequest{s, 1, 1, 0, name});
    EXPECT_TRUE(made.ok());
    // If the role was not made, its id is 0 and the EXPECT above has already failed the test, so
    // value() is not read from a refused answer.
    return {s, made.ok() ? made.value().id : 0};
  }
};

TEST_F(TasksService, APassTaskAndTheTrackRaiseSeveralLevelsAtOnceAndAdvancedRewardsCoverEarlierLevels) {
  EXPECT_EQ(refusal(pass()), "not_running");
  run(kPass, 8994);
  auto s = pass();
  ASSERT_TRUE(s.ok()) << refusal(s);
  EXPECT_EQ(s.value().level, 0);
  EXPECT_EQ(s.value().day, 1);
  // The login task counts today's entry; it pays 100 pass experience.
  ASSERT_FALSE(s.value().tasks.empty());
  // The task stands at 1 of 1, reached but not yet claimed.
  EXPECT_EQ(s.value().tasks[0], (service::TaskLine{1001, 1, 1, true, false}));
  EXPECT_TRUE(pass_claim(0, 1001).ok());
  EXPECT_EQ(refusal(pass_claim(0, 1001)), "already_claimed");
  EXPECT_EQ(refusal(pass_claim(0, 1002)), "not_reached");
  EXPECT_EQ(refusal(pass_claim(0, 1006)), "not_offered");  // day 2's task
  EXPECT_EQ(refusal(pass_claim(0, 99)), "unknown_id");
  // The activity points complete task 1002, which was refused as not_reached a moment ago.
  count("activity_points", 500);
  count("intrigue", 150);  // final task 1017 pays 1000
  EXPECT_TRUE(pass_claim(0, 1002).ok());
  auto final_task = pass_claim(0, 1017);
  ASSERT_TRUE(final_task.ok());
  // 100 from 1001, 200 from 1002 and 1000 from 1017 make 1300, which is level 1. That opens the
  // base reward of level 1 and leaves level 2 closed.
  EXPECT_EQ(final_task.value().exp, 1300);
  EXPECT_EQ(final_task.value().level, 1);
  EXPECT_TRUE(pass_claim(1, 1).ok());
  EXPECT_EQ(refusal(pass_claim(1, 2)), "not_reached");
  EXPECT_EQ(refusal(pass_claim(2, 1)), "not_reached");  // no advanced track yet
  EXPECT_EQ(refusal(ask(&service::GameService::pass_buy_track, req(8994))), "short_of_goods");
  // Exactly the track's price, so the purchase leaves no gold from this sum.
  give(kGold, 1980);
  auto track = ask(&service::GameService::pass_buy_track, req(8994));
  ASSERT_TRUE(track.ok()) << refusal(track);
  // 1300 + 10000 + today's 200: eleven levels up in one grant.
  EXPECT_EQ(track.value().exp, 11500);
  EXPECT_EQ(track.value().level, 11);
  EXPECT_EQ(track.value().spent, (std::vector<service::ItemCredit>{{kGold, 1980}}));
  // Buying the track grants goods of its own besides the experience; the advanced rewards of the
  // levels are not among them and are claimed one at a time.
  EXPECT_EQ(track.value().granted, (std::vector<service::ItemCredit>{{61082, 1}, {62082, 1}, {60040, 60}, {51096, 4}, {21007, 18}}));
  EXPECT_EQ(refusal(ask(&service::GameService::pass_buy_track, req(8994))), "already_done");
  auto adv = pass_claim(2, 1);  // level 1 was reached before buying
  ASSERT_TRUE(adv.ok());
  EXPECT_EQ(adv.value().granted, (std::vector<service::ItemCredit>{{51095, 2}, {60040, 1}}));
  EXPECT_EQ(refusal(pass_claim(2, 0)), "not_reached");  // level 0 pays nothing
}

TEST_F(TasksService, TheDailyExtraComesOnceAServiceDayAcrossTheZonesMidnight) {
  run(kPass, 8994);
  give(kGold, 1980);
  ASSERT_TRUE(ask(&service::GameService::pass_buy_track, req(8994)).ok());
  // The purchase brings 10000 and the extra of the day it is made on, 200, so no second extra is
  // due before the next midnight.
  EXPECT_EQ(pass().value().exp, 10200);
  // kStart is 08:00 in the service's zone, so its midnight is 16 hours later. One second before,
  // nothing is added; at midnight the first read adds 200 and the next read adds nothing.
  clock_.set_unix_seconds(kStart + 16 * 3600 - 1);  // 23:59:59 in the service's zone
  EXPECT_EQ(pass().value().exp, 10200);
  clock_.set_unix_seconds(kStart + 16 * 3600);  // its midnight
  EXPECT_EQ(pass().value().exp, 10400);
  EXPECT_EQ(pass().value().exp, 10400);
  // Missed days are not made up: 10400 becomes 10600, where three extras would have made 11000.
  clock_.set_unix_seconds(kStart + 16 * 3600 + 3 * kDay);  // three days on: one extra, not three
  EXPECT_EQ(pass().value().exp, 10600);
}

TEST_F(TasksService, BoughtLevelsCostTheirPriceAndNeverPassTheTop) {
  run(kPass, 8994);
  auto buy = [&](int levels) {
    return ask(&service::GameService::pass_buy_level, service::PassBuyLevelRequest{session_, 1, 8994, levels});
  };
  EXPECT_EQ(refusal(buy(1)), "short_of_goods");
  EXPECT_EQ(refusal(buy(0)), "bad_request");
  // Enough for fifty levels at 600 each, so the refusals at the top below are not for want of
  // gold.
  give(kGold, 600 * 50);
  auto one = buy(2);
  ASSERT_TRUE(one.ok());
  EXPECT_EQ(one.value().level, 2);
  EXPECT_EQ(one.value().spent, (std::vector<service::ItemCredit>{{kGold, 1200}}));
  EXPECT_EQ(refusal(buy(49)), "at_top");  // 2 + 49 passes 50: none bought
  // 30000 less the 1200 for two levels is 28800, or 48 levels: the refused purchase of 49 neither
  // took gold nor bought the part that would have fitted.
  EXPECT_EQ(items()[kGold], 600 * 48);
  auto rest = buy(48);
  ASSERT_TRUE(rest.ok());
  EXPECT_EQ(rest.value().level, 50);
  // The 48 levels used up the gold, yet the answer is at_top and not short_of_goods: the top is
  // checked before the price.
  EXPECT_EQ(refusal(buy(1)), "at_top");
}

TEST_F(TasksService, RefusalsLeaveTheFileAsItWas) {
  run(kPass, 8994);
  run(kSeven, 1601);
  run(kSign, 1901);
  run(kReturn, 1701);
  run(kPhoenix, 1801);
  run(kCooking, 2101);
  pass();  // the reads that may write (none here: no track) before the bytes are taken
  // In SQLite's write-ahead mode a commit goes to the -wal file and reaches the main file later,
  // so both are compared; a write could otherwise be missed.
  auto bytes = [&] { return file_bytes(db_path_) + file_bytes(db_path_ + "-wal"); };
  const std::string before = bytes();
  // The request is kept as a function so that it is sent inside the loop below, between two looks
  // at the bytes, and not while the table is being built.
  struct Case {
    const char* what;
    std::function<std::string()> refused;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"unknown run", [&] { return refusal(ask(&service::GameService::target_state, req(4242))); }, "not_running"},
      {"run of another kind", [&] { return refusal(ask(&service::GameService::sign, req(1601))); }, "not_running"},
      {"pass task not reached", [&] { return refusal(pass_claim(0, 1002)); }, "not_reached"},
      {"track short of gold", [&] { return refusal(ask(&service::GameService::pass_buy_track, req(8994))); }, "short_of_goods"},
      {"target not reached", [&] { return refusal(ask(&service::GameService::target_claim, claim_req(1601, 1003))); }, "not_reached"},
      {"target of a later day", [&] { return refusal(ask(&service::GameService::target_claim, claim_req(1601, 1109))); }, "not_offered"},
      {"chest not reached", [&] { return refusal(ask(&service::GameService::chest_claim, claim_req(1601, 20))); }, "not_reached"},
      {"pack of another day", [&] { return refusal(ask(&service::GameService::pack_buy, claim_req(1601, 200004))); }, "not_offered"},
      {"pack short of gold", [&] { return refusal(ask(&service::GameService::pack_buy, claim_req(1601, 200002))); }, "short_of_goods"},
      {"VIP pack", [&] { return refusal(ask(&service::GameService::pack_buy, claim_req(1601, 200003))); }, "limit_not_met"},
      {"remedy of a later day", [&] { return refusal(ask(&service::GameService::sign_remedy, claim_req(1901, 20260102))); }, "not_offered"},
      {"total not reached", [&] { return refusal(ask(&service::GameService::sign_total_claim, claim_req(1901, 5))); }, "not_reached"},
      {"gift of a player not returning", [&] { return refusal(ask(&service::GameService::regress_gift, req(1701))); }, "not_returning"},
      {"sign of a player not returning", [&] { return refusal(ask(&service::GameService::regress_sign, req(1701))); }, "not_returning"},
      {"recall reward not reached",
       [&] { return refusal(ask(&service::GameService::regress_claim, service::RegressClaimRequest{session_, 1, 1701, 2, 20001})); },
       "not_reached"},
      {"phoenix task of another day", [&] { return refusal(ask(&service::GameService::festival_claim, claim_req(1801, 50002))); }, "not_offered"},
      {"cooking task not reached",
       [&] { return refusal(ask(&service::GameService::cooking_claim, service::CookingClaimRequest{session_, 1, 2101, false, 10001})); },
       "not_reached"},
      {"cooking ladder not reached",
       [&] { return refusal(ask(&service::GameService::cooking_claim, service::CookingClaimRequest{session_, 1, 2101, true, 50})); },
       "not_reached"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.refused(), c.reason) << c.what;
    // The bytes are compared after every case, so the first failure names the request that wrote.
    // Since before is never taken again, later cases would then fail too.
    EXPECT_EQ(bytes(), before) << c.what;
  }
}

TEST_F(TasksService, ClaimsHoldOnceAcrossAReopenAndAFailedGrantMovesNothing) {
  run(kSeven, 1601);
  auto first = ask(&service::GameService::target_claim, claim_req(1601, 1001));  // today's login
  ASSERT_TRUE(first.ok()) << refusal(first);
  // The 50 gold granted here stays with the role and is part of the balance checked at the end.
  EXPECT_EQ(first.value().granted, (std::vector<service::ItemCredit>{{10001, 50}, {51017, 2}}));
  restart();
  EXPECT_EQ(refusal(ask(&service::GameService::target_claim, claim_req(1601, 1001))), "already_claimed");
  give(kGold, 400);
  auto db = file();
  ASSERT_TRUE(db);
  // The trigger makes any insert into role_items fail, so the purchase breaks while its goods are
  // being stored. The gold must then come back with the same rollback. The trigger lives in the
  // file itself and has to be dropped before the second try.
  ASSERT_TRUE(db->exec("CREATE TRIGGER refuse BEFORE INSERT ON role_items BEGIN SELECT RAISE(ABORT, 'no'); END").ok());
  const auto before = items();
  EXPECT_EQ(refusal(ask(&service::GameService::pack_buy, claim_req(1601, 200002))), "service_fault");
  EXPECT_EQ(items(), before);
  ASSERT_TRUE(db->exec("DROP TRIGGER refuse").ok());
  // The same pack can be bought now, so the failed try did not use up its limit either.
  auto bought = ask(&service::GameService::pack_buy, claim_req(1601, 200002));
  ASSERT_TRUE(bought.ok()) << refusal(bought);
  EXPECT_EQ(items()[kGold], 50);  // the login target's 50, the 400 paid
  EXPECT_EQ(items()[60153], 1);
}

TEST_F(TasksService, TargetsCountTheRoleAndPacksKeepTheirDayVipAndLimit) {
  run(kSeven, 1601);
  ASSERT_TRUE(service_->operator_set_grade(role_id_, 5).ok());
  ASSERT_TRUE(service_->operator_set_vip(role_id_, 2).ok());
  run_for(100);
  auto s = ask(&service::GameService::target_state, req(1601));
  ASSERT_TRUE(s.ok());
  // Keyed by id, so the checks do not depend on the order in which the targets are listed.
  std::map<int, bool> reached;
  for (const auto& t : s.value().targets) reached[t.id] = t.reached;
  EXPECT_TRUE(reached[1009]);
  EXPECT_TRUE(reached[1010]);
  EXPECT_FALSE(reached[1011]);
  // count tells a target that is not listed from one that is listed but not reached; indexing the
  // map would give false for both.
  EXPECT_FALSE(reached.count(1109));  // day 7's tab is not open yet
  auto pack = [&](int id) { return refusal(ask(&service::GameService::pack_buy, claim_req(1601, id))); };
  EXPECT_EQ(pack(200001), "ok");  // the free pack still counts against its limit
  EXPECT_EQ(pack(200001), "sold_out");
  clock_.set_unix_seconds(kStart + 2 * kDay);  // day 3
  give(kGold, 3000);
  EXPECT_EQ(pack(200006), "not_offered");  // day 2's
  // The role is VIP 2 and holds 3000 gold, so it is the VIP level that refuses, not the price.
  EXPECT_EQ(pack(200009), "limit_not_met");  // VIP 3's
  // The pack bought on day 1 is still reported on day 3, and the refused ones left no entry.
  EXPECT_EQ(ask(&service::GameService::target_state, req(1601)).value().packs, (std::vector<int32_t>{200001}));
  // This meets target 1109 four days before its tab opens. The claim is refused now and accepted
  // on day 7 without further counting, so progress made before a tab opens is kept.
  count("orange_eqm", 30);
  EXPECT_EQ(refusal(ask(&service::GameService::target_claim, claim_req(1601, 1109))), "not_offered");
  clock_.set_unix_seconds(kStart + 6 * kDay);  // day 7
  EXPECT_EQ(refusal(ask(&service::GameService::target_claim, claim_req(1601, 1109))), "ok");
}

TEST_F(TasksService, SignInTodayFreeAMissedDayChargedOnceOtherDaysRefusedTotalsOnce) {
  clock_.set_unix_seconds(kStart + 4 * kDay);  // 2026-01-05
  // The run covers the month from its first day, so the days before the 5th count as missed and
  // can be remedied.
  run(kSign, 1901, kStart - 10, kStart + 60 * kDay);
  auto today = ask(&service::GameService::sign, req(1901));
  ASSERT_TRUE(today.ok()) << refusal(today);
  EXPECT_EQ(today.value().granted, (std::vector<service::ItemCredit>{{20023, 2}}));  // day 5, VIP 2 not met
  EXPECT_EQ(refusal(ask(&service::GameService::sign, req(1901))), "already_done");
  auto remedy = [&](int date) { return ask(&service::GameService::sign_remedy, claim_req(1901, date)); };
  EXPECT_EQ(refusal(remedy(20260103)), "short_of_goods");
  give(kGold, 100);
  auto missed = remedy(20260103);
  ASSERT_TRUE(missed.ok());
  EXPECT_EQ(missed.value().spent, (std::vector<service::ItemCredit>{{kGold, 20}}));
  EXPECT_EQ(refusal(remedy(20260103)), "already_done");
  // The 5th was signed for free today, so a remedy for it is already_done and charges nothing.
  EXPECT_EQ(refusal(remedy(20260105)), "already_done");
  EXPECT_EQ(refusal(remedy(20251231)), "not_offered");  // another month
  EXPECT_EQ(refusal(remedy(20260106)), "not_offered");  // a later day
  // A number that is no calendar date is a bad_request, unlike a real date on which no remedy is
  // offered.
  EXPECT_EQ(refusal(remedy(20260230)), "bad_request");  // no such date
  // One remedy at 20 was paid out of 100; the refusals after it cost nothing.
  EXPECT_EQ(items()[kGold], 80);
  for (int d : {20260101, 20260102}) ASSERT_TRUE(remedy(d).ok());
  // Signed so far are the 5th, 3rd, 1st and 2nd, which makes four. The remedy for the 4th brings
  // the total to five, so remedied days count like signed ones.
  EXPECT_EQ(refusal(ask(&service::GameService::sign_total_claim, claim_req(1901, 5))), "not_reached");
  ASSERT_TRUE(remedy(20260104).ok());
  auto total = ask(&service::GameService::sign_total_claim, claim_req(1901, 5));
  ASSERT_TRUE(total.ok());
  EXPECT_EQ(total.value().granted, (std::vector<service::ItemCredit>{{kGold, 100}}));
  EXPECT_EQ(refusal(ask(&service::GameService::sign_total_claim, claim_req(1901, 5))), "already_claimed");
  auto s = ask(&service::GameService::sign_state, req(1901));
  // Days of the month in ascending order, although they were signed as 5, 3, 1, 2, 4.
  EXPECT_EQ(s.value().signed_days, (std::vector<int32_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(s.value().totals, (std::vector<int32_t>{5}));
}

TEST_F(TasksService, RecallCodesAcceptOneRightCodeFromAReturningPlayerOfAnotherAccount) {
  run(kReturn, 1701);
  auto code = ask(&service::GameService::recall_code, req(1701));
  ASSERT_TRUE(code.ok());
  const std::string mine = code.value().code;
  ASSERT_EQ(mine.size(), 8u);
  // Characters that are easily mistaken for one another are kept out of a code that players pass
  // on by hand.
  EXPECT_EQ(mine.find_first_of("0O1IL"), std::string::npos);
  EXPECT_EQ(ask(&service::GameService::recall_code, req(1701)).value().code, mine);  // one a role
  std::vector<service::Notice> heard;
  // Subscribed before any code is accepted, so the notice to the code's owner cannot be missed.
  service_->subscribe_notices([&](const service::Notice& n) { heard.push_back(n); });
  auto enter = [&](const std::string& session, const std::string& c) {
    return refusal(ask(&service::GameService::recall_enter, service::RecallEnterRequest{session, 1, 1701, c}));
  };
  // This player is not returning, and that is answered whatever the code is.
  EXPECT_EQ(enter(session_, "23456789"), "not_returning");
  const auto returned = other("归来人");
  const std::string back = returned.first;
  // Eight days away make the second player a returning one; seven are the least that do.
  ASSERT_TRUE(service_->operator_set_away(returned.second, 8).ok());
  const std::string own = ask(&service::GameService::recall_code, service::TasksRunRequest{back, 1, 1701}).value().code;
  EXPECT_EQ(enter(back, own), "own_code");
  // The same account's role in another zone has a code of that account.
  ASSERT_TRUE(ask(&service::GameService::enter_zone, service::EnterZoneRequest{back, 2}).ok());
  auto twin = ask(&service::GameService::create_role, service::CreateRoleRequest{back, 2, 1, 0, "同号人"});
  ASSERT_TRUE(twin.ok());
  const std::string twin_code = ask(&service::GameService::recall_code, service::TasksRunRequest{back, 2, 1701}).value().code;
  // The role in zone 1 enters the code of the role in zone 2. Both belong to one account, so a
  // player cannot recall itself through a second role.
  EXPECT_EQ(enter(back, twin_code), "own_code");
  EXPECT_EQ(enter(back, "ABCDEFGH"), "bad_code");
  EXPECT_EQ(enter(back, mine), "ok");
  EXPECT_EQ(enter(back, mine), "already_done");  // one accepted an event
  EXPECT_EQ(ask(&service::GameService::recall_code, req(1701)).value().recalled, 1);
  run_for(100);
  const service::TasksChanged* n = nullptr;
  for (const auto& h : heard) {
    if (const auto* t = std::get_if<service::TasksChanged>(&h.body); t && t->what == "recalled") {
      EXPECT_EQ(h.role_id, role_id_);
      // n points into heard, so it has to be read before the next accepted code, whose notice may
      // make the vector grow and move its elements.
      n = t;
    }
  }
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->value, 1);
  // A second returning player counts once more; the recall reward of 1 and 2 open, 3 not.
  const auto late = other("又归人");
  ASSERT_TRUE(service_->operator_set_away(late.second, 30).ok());
  EXPECT_EQ(enter(late.first, mine), "ok");
  auto recall_claim = [&](int id) {
    // The 2 selects the recall rewards; the tasks of a returning player are claimed with 0 in the
    // same place.
    return refusal(ask(&service::GameService::regress_claim, service::RegressClaimRequest{session_, 1, 1701, 2, id}));
  };
  EXPECT_EQ(recall_claim(20002), "ok");
  EXPECT_EQ(recall_claim(20003), "not_reached");
  EXPECT_EQ(recall_claim(20002), "already_claimed");
}

TEST_F(TasksService, TheSixthWrongCodeWithinAnHourIsRefusedEvenWhenRight) {
  run(kReturn, 1701);
  const std::string mine = ask(&service::GameService::recall_code, req(1701)).value().code;
  const auto returned = other("归来人");
  const std::string back = returned.first;
  ASSERT_TRUE(service_->operator_set_away(returned.second, 7).ok());
  auto enter = [&](const std::string& c) {
    return refusal(ask(&service::GameService::recall_enter, service::RecallEnterRequest{back, 1, 1701, c}));
  };
  // Malformed entries count as tries just like well-formed wrong ones: after these five the next
  // entry is refused although its code is right.
  for (const char* wrong : {"ABCDEFGH", "short", "", "22222222", "ZZZZZZZ1"}) EXPECT_EQ(enter(wrong), "bad_code") << wrong;
  EXPECT_EQ(enter(mine), "too_many_tries");
  // An hour later the wrong tries no longer count, and the refused sixth entry has not prolonged
  // the wait.
  clock_.set_unix_seconds(clock_.unix_seconds() + 3600);
  EXPECT_EQ(enter(mine), "ok");
}

TEST_F(TasksService, AReturningPlayerSignsADayAtATimeAndCountsTasksFromItsReturn) {
  run(kReturn, 1701);
  count("arena_challenge", 3);  // before returning: not counted
  // The return is placed a minute after the first count, so the two can be told apart by time.
  clock_.set_unix_seconds(kStart + 60);
  // Six days away are not enough to be returning; seven are.
  ASSERT_TRUE(service_->operator_set_away(role_id_, 6).ok());
  EXPECT_FALSE(ask(&service::GameService::regress_state, req(1701)).value().returning);
  ASSERT_TRUE(service_->operator_set_away(role_id_, 7).ok());
  auto s = ask(&service::GameService::regress_state, req(1701));
  ASSERT_TRUE(s.ok());
  EXPECT_TRUE(s.value().returning);
  // kStart is 08:00 in the service's zone, so taking off 8 hours gives the midnight that began the
  // day of return. Fourteen days from there the period ends, at a midnight and not at the hour of
  // the return.
  EXPECT_EQ(s.value().returning_until, kStart + 14 * kDay - 8 * 3600);  // 14 service days from its return
  EXPECT_TRUE(ask(&service::GameService::regress_gift, req(1701)).ok());
  EXPECT_EQ(refusal(ask(&service::GameService::regress_gift, req(1701))), "already_claimed");
  auto day1 = ask(&service::GameService::regress_sign, req(1701));
  ASSERT_TRUE(day1.ok());
  EXPECT_EQ(day1.value().granted, (std::vector<service::ItemCredit>{{51023, 1}, {51001, 1}, {51009, 1}, {51017, 1}}));
  EXPECT_EQ(refusal(ask(&service::GameService::regress_sign, req(1701))), "already_done");
  // With the 3 counted before the return this would be 15 and task 10003 would be reached; its
  // refusal shows that the earlier ones are left out.
  count("arena_challenge", 12);
  auto task = [&](int id) {
    return refusal(ask(&service::GameService::regress_claim, service::RegressClaimRequest{session_, 1, 1701, 0, id}));
  };
  EXPECT_EQ(task(10003), "not_reached");  // 12 since the return, not 15
  EXPECT_EQ(task(10002), "ok");
  EXPECT_EQ(task(10002), "already_claimed");
  clock_.set_unix_seconds(kStart + 3 * kDay);  // days may be skipped
  auto day2 = ask(&service::GameService::regress_sign, req(1701));
  ASSERT_TRUE(day2.ok());
  // The second sign-in, on the fourth calendar day, pays the second day's reward: rewards advance
  // with each sign-in, not with the date.
  EXPECT_EQ(day2.value().granted[0], (service::ItemCredit{51023, 2}));
  // Eight hours past returning_until, so signing in is refused although the run itself goes on.
  clock_.set_unix_seconds(kStart + 14 * kDay);  // the 14 days are over
  EXPECT_EQ(refusal(ask(&service::GameService::regress_sign, req(1701))), "not_returning");
}

TEST_F(TasksService, PhoenixTasksOfTheDayAndCookingSeriesFromTheKitchensLog) {
  run(kPhoenix, 1801);
  run(kCooking, 2101);
  clock_.set_unix_seconds(kStart + 3 * kDay);  // day 4
  auto f = ask(&service::GameService::festival_tasks, req(1801));
  ASSERT_TRUE(f.ok());
  std::vector<int32_t> ids;
  for (const auto& t : f.value().tasks) ids.push_back(t.id);
  // The exact list, in id order, so a task of another day would show up as well as a missing one.
  EXPECT_EQ(ids, (std::vector<int32_t>{10003, 30003, 40001, 40002, 40003, 50002, 50003, 60003, 70001, 70002, 70007,
                                       70009, 70010, 70011}));
  auto db = file();
  ASSERT_TRUE(db);
  // Five dishes of grade 5 dated now, written straight into the kitchen's log. The recipes
  // alternate 1, 2, 1, 2, 1, which makes two distinct ones.
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(db->exec("INSERT INTO role_kitchen_log (role_id, recipe, grade, at) VALUES (?, ?, 5, ?)",
                         {role_id_, int64_t{1 + i % 2}, kStart + 3 * kDay})
                    .ok());
  }
  auto c = ask(&service::GameService::cooking_state, req(2101));
  ASSERT_TRUE(c.ok());
  ASSERT_FALSE(c.value().shown.empty());
  // The first series shows its first unfinished step, not its first unclaimed one: nothing has
  // been claimed yet.
  EXPECT_EQ(c.value().shown[0], 10004);  // five made: 1, 2 and 5 done
  auto cook = [&](bool ladder, int id) {
    return ask(&service::GameService::cooking_claim, service::CookingClaimRequest{session_, 1, 2101, ladder, id});
  };
  // Claims pay points that add up: 5 here, then 20 for the S dishes make 25, and the distinct
  // recipes bring it to the 30 that fall short of the ladder's step at 50.
  EXPECT_EQ(cook(false, 10003).value().points, 5);
  EXPECT_EQ(refusal(cook(false, 10004)), "not_reached");
  EXPECT_EQ(refusal(cook(false, 20003)), "not_reached");  // no C dish today
  EXPECT_EQ(cook(false, 11003).value().points, 25);  // three S dishes
  EXPECT_EQ(refusal(cook(false, 15001)), "ok");        // two distinct recipes
  EXPECT_EQ(refusal(cook(true, 50)), "not_reached");   // 30 points
}

TEST_F(TasksService, TheCookingRankingPaysOnceAfterTheFestivalEnds) {
  // The run lasts one day, so that its end can be passed by moving the clock.
  run(kCooking, 2101, kStart - 10, kStart + kDay);
  auto db = file();
  ASSERT_TRUE(db);
  // A hundred dishes spread over recipes 1 to 30, enough to reach every task claimed below.
  for (int i = 0; i < 100; ++i) {
    ASSERT_TRUE(db->exec("INSERT INTO role_kitchen_log (role_id, recipe, grade, at) VALUES (?, ?, 5, ?)",
                         {role_id_, int64_t{1 + i % 30}, kStart})
                    .ok());
  }
  auto cook = [&](int id) {
    return ask(&service::GameService::cooking_claim, service::CookingClaimRequest{session_, 1, 2101, false, id});
  };
  for (int id = 10001; id <= 10010; ++id) ASSERT_TRUE(cook(id).ok()) << id;    // 50
  for (int id = 11001; id <= 11011; ++id) ASSERT_TRUE(cook(id).ok()) << id;    // 220
  auto s = ask(&service::GameService::cooking_state, req(2101));
  // Ten tasks at 5 points and eleven at 20 make 50 + 220 = 270. No other role has points, so the
  // place is 1.
  EXPECT_EQ(s.value().points, 270);
  EXPECT_EQ(s.value().place, 1);
  std::vector<service::Notice> heard;
  service_->subscribe_notices([&](const service::Notice& n) { heard.push_back(n); });
  // The end of the window is exclusive: at exactly this second the run is no longer running.
  clock_.set_unix_seconds(kStart + kDay);
  EXPECT_EQ(refusal(ask(&service::GameService::cooking_state, req(2101))), "not_running");
  restart();
  // Subscribed again for the service as it runs after the restart. Both listeners add to the same
  // list, so a ranking paid once before and once after the restart would be counted as two.
  service_->subscribe_notices([&](const service::Notice& n) { heard.push_back(n); });
  EXPECT_EQ(refusal(ask(&service::GameService::cooking_state, req(2101))), "not_running");
  run_for(100);
  int paid = 0;
  for (const auto& n : heard) {
    if (const auto* p = std::get_if<service::RankingPaid>(&n.body); p && p->ranking == "cooking") {
      ++paid;
      EXPECT_EQ(p->rank, 1);
    }
  }
  EXPECT_EQ(paid, 1);
  // The goods are checked as well as the notice: one piece, so the reward was not credited twice.
  EXPECT_EQ(items()[19804], 1);
}

TEST_F(TasksService, AFileOfThePreviousSchemaGainsTheTaskTablesAndKeepsItsRoles) {
  // The service is let go before its tables are dropped, so it does not work on the file while the
  // schema changes beneath it.
  service_.reset();
  {
    auto db = file();
    ASSERT_TRUE(db);
    for (const char* t : {"task_seen", "task_login_days", "task_counts", "task_claims", "task_pass", "task_signs",
                          "task_returning", "task_recall_codes", "task_recalls", "task_recall_tries"}) {
      // Table names cannot be bound as parameters in SQL, so the name is joined into the
      // statement; the names come from the fixed list above.
      ASSERT_TRUE(db->exec(std::string("DROP TABLE ") + t).ok()) << t;
    }
    // The task lists' step is the twenty-sixth: the file as the build before it left it.
    constexpr int kBeforeTasks = 25;
    ASSERT_TRUE(db->exec("PRAGMA user_version = " + std::to_string(kBeforeTasks)).ok());
  }
  start();
  run(kReturn, 1701);
  // No new entry or role is made after start(), so this answer needs both the new tables and the
  // session and role kept from before the migration.
  auto code = ask(&service::GameService::recall_code, req(1701));
  ASSERT_TRUE(code.ok()) << refusal(code);
  EXPECT_EQ(code.value().code.size(), 8u);
}

}  // namespace
}  // namespace court::localservice::testing
