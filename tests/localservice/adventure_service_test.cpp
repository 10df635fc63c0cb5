// The encounter adventure over the local service: the feature's lock, the NPCs that
// can be met, the day's count, the open adventure across a restart, the answer's
// yield with the lucky day, seeded draws, and a write that fails.
#include <gtest/gtest.h>

#include <vector>

#include "base/random.h"
#include "common/data_manager.h"
#include "localservice/wardrobe_fixture.h"
#include "modules/adventure/adventure_data.h"
#include "modules/adventure/adventure_helper.h"

namespace court::localservice::testing {
namespace {

namespace adv = modules::adventure;
using service::Reason;

// This is midnight UTC, so the service's next day begins 16 hours later.
constexpr int64_t kDayStart = 1767225600;  // 2026-01-01 08:00 in the service's zone

// Each test begins with a role at level 25, the lowest that opens the feature, on a service with a
// fixed random seed. The helpers send their requests for zone 1, and tables() gives the tests the
// same game data to work out what a draw may yield.
class AdventureService : public WardrobeFixture {
 protected:
  void SetUp() override {
    clock_.set_unix_seconds(kDayStart);
    start(seeded(7));
    enter_with_role();
    ASSERT_TRUE(service_->operator_set_level(role_id_, 25).ok());
  }
  // The seed is read from the settings at start, so a test that wants other draws has to start the
  // service again.
  LocalServiceSettings seeded(uint64_t seed) const {
    LocalServiceSettings s = settings();
    s.random_seed = seed;
    return s;
  }
  service::Answer<service::AdventureState> state() {
    return ask(&service::GameService::adventure_state, service::AdventureRequest{session_, 1});
  }
  service::Answer<service::AdventureStarted> start_with(int32_t npc) {
    return ask(&service::GameService::adventure_start, service::AdventureStartRequest{session_, 1, npc});
  }
  // There is one pick per question, in order. Fewer picks are accepted and count as a dialogue
  // left early, so an empty list also closes the open adventure.
  service::Answer<service::AdventureResult> answer(std::vector<int> picks) {
    return ask(&service::GameService::adventure_answer, service::AdventureAnswerRequest{session_, 1, std::move(picks)});
  }
  static const adv::AdventureData& tables() {
    // The tables are loaded once, on first use, and shared by the tests. If loading fails the test
    // is marked as failed and empty tables are returned.
    static const adv::AdventureData d = [] {
      common::DataManager data(common::default_data_dir(), Region::zh_cn);
      auto r = adv::AdventureData::load(data);
      EXPECT_TRUE(r.ok());
      return r.ok() ? std::move(r).value() : adv::AdventureData{};
    }();
    return d;
  }
  // The answers of the event drawn: a match.
  static std::vector<int> right_picks(int32_t eid) { return tables().event(eid)->answer.answers(); }
  // Indexing adds a zero entry for an item the role does not have, so a missing item reads as 0.
  int64_t held(int item) { return items()[item]; }
};

TEST_F(AdventureService, LockedBelowTheFeaturesLevel) {
  ASSERT_TRUE(service_->operator_set_level(role_id_, 24).ok());
  run_for(10);
  // The lock is judged before anything else: with no adventure open, answer() would otherwise give
  // not_offered.
  for (Reason r : {state().reason(), start_with(10018).reason(), answer({}).reason()}) EXPECT_EQ(r, Reason::feature_locked);
}

TEST_F(AdventureService, OnlyNpcsStandingInTheSceneOfferAdventures) {
  for (int32_t npc : {0, 10005, 99999}) {
    auto a = start_with(npc);
    ASSERT_FALSE(a.ok()) << npc;
    EXPECT_EQ(a.reason(), Reason::unknown_id) << npc;
  }
  EXPECT_EQ(state().value().left, adv::kAdventuresPerDay) << "a refusal spends nothing";
  // The refused starts left nothing open, so there is nothing to answer.
  EXPECT_EQ(answer({}).reason(), Reason::not_offered);
}

TEST_F(AdventureService, AStartWhileOneIsOpenAnswersItAndAnAnswerClosesIt) {
  auto first = start_with(10018);
  ASSERT_TRUE(first.ok()) << service::reason_name(first.reason());
  const service::OpenAdventure open = first.value().adventure;
  EXPECT_EQ(open.npc, 10018);
  // NPC 10018 draws its events from pool 10003. The draw itself is not fixed here; the test asks
  // only that the event belongs to that pool.
  const auto pool = tables().pool(10003);
  EXPECT_TRUE(std::any_of(pool.begin(), pool.end(), [&](const adv::AdventureEntry* e) { return e->eid == open.eid; }));
  EXPECT_EQ(open.talk_id, open.eid + 10000);
  EXPECT_EQ(static_cast<size_t>(open.questions), tables().event(open.eid)->answer.questions());
  // The day's count is spent when the adventure starts, not when it is answered.
  EXPECT_EQ(first.value().left, adv::kAdventuresPerDay - 1);
  EXPECT_FALSE(first.value().resumed);

  // Another NPC, or the same, while it is open: the open one, nothing spent.
  for (int32_t npc : {10012, 10018}) {
    // Asking NPC 10012 returns the adventure opened with 10018, so a role cannot leave an unwanted
    // draw by turning to someone else.
    auto again = start_with(npc);
    ASSERT_TRUE(again.ok());
    EXPECT_TRUE(again.value().resumed);
    EXPECT_EQ(again.value().adventure, open);
    EXPECT_EQ(again.value().left, adv::kAdventuresPerDay - 1);
  }
  ASSERT_TRUE(state().value().open.has_value());
  EXPECT_EQ(*state().value().open, open);

  // Picks the dialogue cannot have given are refused and change nothing.
  std::vector<int> too_many(static_cast<size_t>(open.questions) + 1, 1);
  // The first list has one pick more than there are questions, and the second holds a pick outside
  // the choices. Both must be refused before the adventure is closed, or the role would lose its
  // reward.
  for (const auto& picks : {too_many, std::vector<int>{4}}) EXPECT_EQ(answer(picks).reason(), Reason::bad_request);
  EXPECT_TRUE(state().value().open.has_value());

  auto done = answer(right_picks(open.eid));
  ASSERT_TRUE(done.ok());
  EXPECT_TRUE(done.value().matched);
  ASSERT_EQ(done.value().granted.size(), 1u);
  const service::ItemCredit g = done.value().granted[0];
  const auto kinds = tables().yield_items(10018);
  EXPECT_NE(std::find(kinds.begin(), kinds.end(), g.item_id), kinds.end());
  EXPECT_EQ(g.count, 4);
  EXPECT_EQ(held(g.item_id), 4);
  EXPECT_FALSE(state().value().open.has_value());
  EXPECT_EQ(answer({}).reason(), Reason::not_offered) << "answered twice";
  // The balance is read again to show that the second answer was not paid.
  EXPECT_EQ(held(g.item_id), 4);
}

TEST_F(AdventureService, YieldByMatchAndLuckyDayAndTheRolesLevel) {
  struct Case {
    bool match;
    std::vector<int> lucky_days;  // the runs holding now
    int level;
    int64_t count;  // 0: the start is refused
  };
  // An unmatched answer gives 2 and a match 4. Lucky day 10002 adds half to either, giving 3 and
  // 6, while 10003 leaves the 4 as it is.
  const Case cases[] = {
      {false, {}, 25, 2}, {true, {}, 25, 4}, {false, {10002}, 25, 3}, {true, {10002}, 25, 6},
      {true, {10003}, 25, 4},          // another lucky day raises nothing here
      {true, {10002, 10003}, 25, 6},   // beside another, it still holds
      {true, {10002}, 24, 0},          // below the lucky day's level the feature is locked too
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.match) + " " + std::to_string(c.lucky_days.size()) + " " + std::to_string(c.level));
    ASSERT_TRUE(service_->operator_set_level(role_id_, c.level).ok());
    // Zeros clear the runs set by the case before. Without this, 10002 would still hold in the
    // case that names 10003 alone, and it would pay 6 instead of 4.
    ASSERT_TRUE(service_->operator_set_lucky_day(0, 0, 0).ok());
    for (int day : c.lucky_days) {
      ASSERT_TRUE(service_->operator_set_lucky_day(day, clock_.unix_seconds() - 10, clock_.unix_seconds() + 3600).ok());
    }
    run_for(10);
    auto s = start_with(10012);
    if (c.count == 0) {
      EXPECT_EQ(s.reason(), Reason::feature_locked);
      continue;
    }
    ASSERT_TRUE(s.ok());
    std::vector<int> picks = right_picks(s.value().adventure.eid);
    // Dropping the last pick leaves a valid but incomplete answer, which is paid at the unmatched
    // rate.
    if (!c.match) picks.pop_back();  // skipped before the last question
    // Answering also closes the adventure, so the next case gets a new one. Six cases start one
    // and the check after the loop a seventh, which stays within the day's ten.
    auto a = answer(picks);
    ASSERT_TRUE(a.ok());
    EXPECT_EQ(a.value().matched, c.match);
    ASSERT_EQ(a.value().granted.size(), 1u);
    EXPECT_EQ(a.value().granted[0].count, c.count);
  }
  // After the lucky day's run: no bonus.
  ASSERT_TRUE(service_->operator_set_level(role_id_, 30).ok());
  // This replaces the run that the last case left open for another hour with one that ended a
  // second ago.
  ASSERT_TRUE(service_->operator_set_lucky_day(10002, clock_.unix_seconds() - 3600, clock_.unix_seconds() - 1).ok());
  run_for(10);
  auto s = start_with(10012);
  ASSERT_TRUE(s.ok());
  auto a = answer(right_picks(s.value().adventure.eid));
  ASSERT_TRUE(a.ok());
  EXPECT_EQ(a.value().granted[0].count, 4);
}

TEST_F(AdventureService, TenADayThenAtCapUntilTheNextServiceDay) {
  for (int k = 0; k < adv::kAdventuresPerDay; ++k) {
    auto s = start_with(10004);
    ASSERT_TRUE(s.ok()) << k;
    // The empty answer is needed to close the adventure; otherwise the next start would return the
    // same one and spend nothing.
    ASSERT_TRUE(answer({}).ok()) << k;
  }
  auto st = state();
  ASSERT_TRUE(st.ok());
  EXPECT_EQ(st.value().left, 0);
  EXPECT_EQ(start_with(10004).reason(), Reason::at_cap);
  clock_.set_unix_seconds(kDayStart + 16 * 3600 - 1);  // 23:59:59 in the service's zone
  // One second before midnight the cap still holds, and at midnight the count is full again
  // without any start in between.
  EXPECT_EQ(start_with(10004).reason(), Reason::at_cap);
  clock_.set_unix_seconds(kDayStart + 16 * 3600);  // midnight there
  EXPECT_EQ(state().value().left, adv::kAdventuresPerDay);
  EXPECT_TRUE(start_with(10004).ok());
}

TEST_F(AdventureService, TheOpenAdventureOutlivesARestart) {
  auto s = start_with(10034);
  ASSERT_TRUE(s.ok());
  service_.reset();
  // The new seed rules out a lucky redraw: the adventure can match the earlier one only if it was
  // read from the file.
  start(seeded(99));
  auto again = start_with(10012);
  ASSERT_TRUE(again.ok());
  EXPECT_TRUE(again.value().resumed);
  EXPECT_EQ(again.value().adventure, s.value().adventure);
  auto a = answer(right_picks(s.value().adventure.eid));
  ASSERT_TRUE(a.ok());
  EXPECT_EQ(a.value().npc, 10034);
  // The yield comes from NPC 10034, with whom the adventure was opened, and not from 10012, who
  // was asked after the restart.
  const auto kinds = tables().yield_items(10034);
  EXPECT_NE(std::find(kinds.begin(), kinds.end(), a.value().granted[0].item_id), kinds.end());
}

TEST_F(AdventureService, SeededServicesDrawAlikeAndAsTheHelperDoes) {
  // What a fresh service seeded 7 draws, run twice, and the draws the command prints.
  auto run = [&]() {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (int k = 0; k < 5; ++k) {
      auto s = start_with(10012);
      EXPECT_TRUE(s.ok());
      // The lambda returns a value, so it cannot use ASSERT; it stops early and the shorter list
      // then fails the comparison.
      if (!s.ok()) break;
      auto a = answer(right_picks(s.value().adventure.eid));
      EXPECT_TRUE(a.ok());
      if (!a.ok()) break;
      out.emplace_back(s.value().adventure.eid, a.value().granted[0].item_id);
    }
    return out;
  };
  const auto first = run();
  service_.reset();
  // The service must let go of the file before it is removed. A new file and the same seed put the
  // second run in the same position as the first.
  std::filesystem::remove(db_path_);
  start(seeded(7));
  enter_with_role();
  ASSERT_TRUE(service_->operator_set_level(role_id_, 25).ok());
  EXPECT_EQ(run(), first);

  SeededRandom random(7);
  const auto pool = tables().pool(10001);
  const auto items = tables().yield_items(10012);
  std::vector<std::pair<int32_t, int32_t>> helper;
  for (int k = 0; k < 5; ++k) {
    // One generator serves both draws, the event first and then the item, just as the service
    // draws at the start and at the answer. Swapping these two lines would use the random numbers
    // in another order and break the match.
    const int32_t eid = pool[adv::draw_index(pool.size(), random)]->eid;
    helper.emplace_back(eid, items[adv::draw_index(items.size(), random)]);
  }
  EXPECT_EQ(helper, first);
}

TEST_F(AdventureService, AnAnswerWhoseWriteFailsCreditsNothingAndStaysOpen) {
  auto s = start_with(10018);
  ASSERT_TRUE(s.ok());
  {
    auto db = platform::SqliteDb::open(db_path_, 200);
    ASSERT_TRUE(db.ok());
    // Two triggers are needed because a credit may insert a new row or raise an existing one. Each
    // stops the write with an error, as a full disk might.
    ASSERT_TRUE((*db)->exec("CREATE TRIGGER no_credit BEFORE INSERT ON role_items BEGIN SELECT RAISE(ABORT, 'full'); END")
                    .ok());
    ASSERT_TRUE((*db)->exec("CREATE TRIGGER no_raise BEFORE UPDATE ON role_items BEGIN SELECT RAISE(ABORT, 'full'); END")
                    .ok());
  }
  const auto before = items();
  EXPECT_EQ(answer(right_picks(s.value().adventure.eid)).reason(), Reason::service_fault);
  EXPECT_EQ(items(), before);
  // Closing the adventure and crediting the item succeed or fail together. If the adventure were
  // closed first and kept so, the reward would be lost.
  ASSERT_TRUE(state().value().open.has_value());
  EXPECT_EQ(state().value().left, adv::kAdventuresPerDay - 1);
  {
    auto db = platform::SqliteDb::open(db_path_, 200);
    ASSERT_TRUE(db.ok());
    ASSERT_TRUE((*db)->exec("DROP TRIGGER no_credit").ok());
    ASSERT_TRUE((*db)->exec("DROP TRIGGER no_raise").ok());
  }
  // With the triggers gone the same answer is accepted, so the failed attempt left the adventure
  // fully usable.
  EXPECT_TRUE(answer(right_picks(s.value().adventure.eid)).ok());
}

}  // namespace
}  // namespace court::localservice::testing
