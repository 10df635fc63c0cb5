// Wearable growth and wearing as the local service decides them: each request, the
// lucky day, refusals that leave the file as it was, and what survives a reopen.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "localservice/wardrobe_fixture.h"

namespace court::localservice::testing {
namespace {

using service::GameService;
using service::ItemCount;
using service::ItemCredit;
using service::OwnedWearable;
using service::Reason;

// Grows and wears the pieces a new role starts with, under a clock set by hand so that a lucky
// day's start and end fall where a test puts them. Materials come from give(), a request turns
// them into experience or quality, and owned() then reads the stored piece back. An OwnedWearable
// is written as id, quality, experience, level; reinforcing moves the last two and stepping up
// moves quality alone. SetUp must set the clock before starting the service and create the role
// last.
class WardrobeGrowthTest : public WardrobeFixture {
 protected:
  void SetUp() override {
    // The tests use this same second as `now`, so a lucky day set from now - 60 is already
    // running.
    clock_ = ManualClock(0, 1700000000);
    start();
    enter_with_role("沈清秋");
  }
  service::Answer<service::WardrobeChange> reinforce(int32_t item, std::vector<ItemCount> materials) {
    return ask(&GameService::reinforce, service::ReinforceRequest{session_, 1, item, std::move(materials)});
  }
  service::Answer<service::WardrobeChange> step_up(int32_t item) {
    return ask(&GameService::step_up, service::StepUpRequest{session_, 1, item});
  }
  service::Answer<service::WardrobeChange> inherit(int32_t giver, int32_t receiver, int32_t catalyst) {
    return ask(&GameService::inherit, service::InheritRequest{session_, 1, giver, receiver, catalyst});
  }
  OwnedWearable owned(int32_t id) {
    // The loop keeps the temporary state alive until it ends, since its range is bound to a member
    // of it. Each call to owned() asks the service again, so it never shows an old value.
    for (const auto& w : state().wearables) {
      if (w.id == id) return w;
    }
    // Marks the test as failed but lets it go on with an empty piece, as a function that returns a
    // value cannot use ASSERT.
    ADD_FAILURE() << id << " is not owned";
    return {};
  }
};

TEST_F(WardrobeGrowthTest, TheStartingOutfitIsOwnedAndWornFromCreation) {
  const auto s = state();
  for (int32_t id : {10001, 10002, 10003, 10004, 10005}) {
    EXPECT_TRUE(std::any_of(s.wearables.begin(), s.wearables.end(), [&](auto& w) { return w.id == id; })) << id;
  }
  EXPECT_EQ(owned(10001), (OwnedWearable{10001, 0, 0, 0}));
  // Worn entries pair a part type with an item id; type 1 comes first.
  EXPECT_EQ(s.worn.front(), (std::pair<int, int>{1, 10001}));
  // Rules 1-5 at quality 0, level 0: hp 168 + 200, atk 72, def 60 + 50, crit 20.
  // The worn items alone: 368 x 0.2 + 72 x 0.86 + 110 x 0.86 + 20 x 1.72 = 264.52 (hitrate's
  // {105,118} makes none); the complete starting suit may add its set's bonus.
  EXPECT_GE(s.power, 264);
}

TEST_F(WardrobeGrowthTest, ReinforceSpendsTheMaterialsAndRaisesTheLevel) {
  give(11005, 10);
  give(11201, 1);
  auto r = reinforce(10001, {{11005, 3}, {11201, 1}});
  ASSERT_TRUE(r.ok()) << service::reason_name(r.reason());
  EXPECT_EQ(r.value().exp_gained, 109);
  EXPECT_EQ(r.value().lucky_bonus, 0);
  // The level follows from total experience: 109 makes level 2 here, and 500 makes level 4 in the
  // reopen test.
  EXPECT_EQ(r.value().changed, (std::vector<OwnedWearable>{{10001, 0, 109, 2}}));
  EXPECT_EQ(r.value().spent, (std::vector<ItemCredit>{{11005, 3}, {11201, 1}}));
  EXPECT_EQ(items()[11005], 7);
  EXPECT_EQ(items()[11201], 0);
  EXPECT_EQ(owned(10001).exp, 109);
  // The power in the reply must equal what a separate read works out afterwards.
  EXPECT_EQ(r.value().power, state().power);
  EXPECT_GT(r.value().power, 264);
}

TEST_F(WardrobeGrowthTest, TheLuckyDayAddsAFifthFromItsLevelWhileItRuns) {
  give(11001, 100);
  const int64_t now = 1700000000;
  ASSERT_TRUE(service_->operator_set_lucky_day(10009, now - 60, now + 3600).ok());
  // 10 of 11001 give 10 experience, one each, which keeps the fifths below easy to follow.
  auto below = reinforce(10001, {{11001, 10}});
  ASSERT_TRUE(below.ok());
  EXPECT_EQ(below.value().lucky_bonus, 0) << "a new role is below level 37";
  ASSERT_TRUE(service_->operator_set_level(role_id_, 37).ok());
  auto at = reinforce(10001, {{11001, 10}});
  ASSERT_TRUE(at.ok());
  // A fifth of 10 is 2, and exp_gained already includes it: 10 + 2 = 12.
  EXPECT_EQ(at.value().lucky_bonus, 2);
  EXPECT_EQ(at.value().exp_gained, 12);
  auto small = reinforce(10001, {{11001, 4}});
  ASSERT_TRUE(small.ok());
  // 4 / 5 is 0.8, and the fraction is dropped, not rounded up.
  EXPECT_EQ(small.value().lucky_bonus, 0) << "a fifth of 4 is below 1 point";
  EXPECT_EQ(state().lucky_day, 10009);
  // One hour, in milliseconds, brings the service to the end of the run at now + 3600.
  run_for(3600 * 1000);
  auto after = reinforce(10001, {{11001, 10}});
  ASSERT_TRUE(after.ok());
  EXPECT_EQ(after.value().lucky_bonus, 0) << "the run has ended";
  // The stored total is 36, so the bonus of 2 is really kept and not just reported.
  EXPECT_EQ(owned(10001).exp, 10 + 12 + 4 + 10);
  // The window is well formed; the id alone is refused.
  EXPECT_FALSE(service_->operator_set_lucky_day(99999, now, now + 1).ok());
}

TEST_F(WardrobeGrowthTest, AReinforceRequestCountsTheDailyTaskOnce) {
  give(11001, 5);
  give(11000, 5);
  ASSERT_TRUE(service_->operator_set_level(role_id_, 37).ok());
  // Two kinds of material and ten items in one request, which must count as neither 2 nor 10.
  ASSERT_TRUE(reinforce(10001, {{11001, 5}, {11000, 5}}).ok());
  auto day = ask(&GameService::daily_state, service::SessionRequest{session_});
  ASSERT_TRUE(day.ok());
  auto task = std::find_if(day.value().tasks.begin(), day.value().tasks.end(), [](auto& t) { return t.uid == 10002; });
  // Stops here if the task is absent, since the next line reads through the iterator.
  ASSERT_NE(task, day.value().tasks.end()) << "a batch counts as one reinforce";
  EXPECT_EQ(task->done, 1);
}

TEST_F(WardrobeGrowthTest, StepUpAndInheritChangeQualityAndExperience) {
  // Exactly the price of the step from quality 0 to 1; four are refused in the test of refusals.
  give(11050, 5);
  auto up = step_up(10002);
  ASSERT_TRUE(up.ok()) << service::reason_name(up.reason());
  // Stepping up leaves experience and level alone.
  EXPECT_EQ(up.value().changed, (std::vector<OwnedWearable>{{10002, 1, 0, 0}}));
  EXPECT_EQ(items()[11050], 0);

  give(11200, 2);
  ASSERT_TRUE(reinforce(10003, {{11200, 2}}).ok());
  give(11101, 1);
  auto in = inherit(10003, 10004, 11101);
  ASSERT_TRUE(in.ok()) << service::reason_name(in.reason());
  // Two of 11200 gave 10003 1000 experience, 500 each. With catalyst 11101, 800 of it passes on,
  // and the giver drops to 0 and does not keep the other 200.
  EXPECT_EQ(in.value().exp_gained, 800);
  EXPECT_EQ(owned(10003).exp, 0);
  EXPECT_EQ(owned(10004).exp, 800);
  EXPECT_EQ(items()[11101], 0);
}

TEST_F(WardrobeGrowthTest, ARefusalLeavesTheFileAsItWas) {
  // One short of the 3 asked for below, as the 4 stones are one short of a step up.
  give(11005, 2);
  give(11050, 4);
  give(11200, 1);
  // 10002 needs experience to pass on; without it the rows for a missing catalyst and for
  // inheriting from itself could be refused for having nothing to give.
  ASSERT_TRUE(reinforce(10002, {{11200, 1}}).ok());
  // The file and its write-ahead log: a commit, even of nothing changed, grows the log.
  const std::string before = file_bytes(db_path_) + file_bytes(db_path_ + "-wal");
  const auto items_before = items();
  struct Case {
    const char* what;
    // Holding each request as a callable lets reinforce, step_up, inherit and wear share one
    // table; nothing is sent until the loop calls it.
    std::function<service::Answer<service::WardrobeChange>()> send;
    Reason reason;
  } cases[] = {
      {"short of a material", [&] { return reinforce(10001, {{11005, 3}}); }, Reason::short_of_goods},
      {"no material", [&] { return reinforce(10001, {{11050, 1}}); }, Reason::bad_request},
      {"a count above 9999", [&] { return reinforce(10001, {{11005, 10000}}); }, Reason::bad_request},
      {"a count of 0", [&] { return reinforce(10001, {{11005, 0}}); }, Reason::bad_request},
      {"a material twice", [&] { return reinforce(10001, {{11005, 1}, {11005, 1}}); }, Reason::bad_request},
      {"not owned", [&] { return reinforce(10381, {{11005, 1}}); }, Reason::not_owned},
      {"the male twin is not owned", [&] { return step_up(10011); }, Reason::not_owned},
      {"short of stones", [&] { return step_up(10001); }, Reason::short_of_goods},
      {"nothing to pass", [&] { return inherit(10001, 10002, 0); }, Reason::bad_request},
      {"no catalyst", [&] { return inherit(10001, 10002, 11050); }, Reason::bad_request},
      {"a catalyst not held", [&] { return inherit(10002, 10001, 11102); }, Reason::short_of_goods},
      {"inheriting from itself", [&] { return inherit(10002, 10002, 0); }, Reason::bad_request},
      {"wearing a garment not owned",
       [&] { return ask(&GameService::wear, service::WearRequest{session_, 1, {10381}}); }, Reason::not_owned},
      {"wearing the other sex's",
       [&] { return ask(&GameService::wear, service::WearRequest{session_, 1, {10011}}); }, Reason::bad_request},
      {"a zone without a role",
       [&] { return ask(&GameService::reinforce, service::ReinforceRequest{session_, 2, 10001, {{11005, 1}}}); },
       Reason::no_role},
      {"an unknown session",
       [&] { return ask(&GameService::step_up, service::StepUpRequest{"nobody", 1, 10001}); },
       Reason::unknown_session},
  };
  // Some rows fix the order of checks. The male 10011 is not_owned for step_up but bad_request for
  // wear, which looks at the sex before ownership.
  for (const Case& c : cases) {
    auto a = c.send();
    // An accepted request would change the stock that later rows count on, so the test stops at
    // the first one.
    ASSERT_FALSE(a.ok()) << c.what;
    EXPECT_EQ(a.reason(), c.reason) << c.what << ": " << service::reason_name(a.reason());
  }
  EXPECT_EQ(items(), items_before);
  EXPECT_EQ(owned(10001), (OwnedWearable{10001, 0, 0, 0}));
  // The reads just above went through the service too, so this also shows that reading writes
  // nothing.
  EXPECT_EQ(file_bytes(db_path_) + file_bytes(db_path_ + "-wal"), before);
}

TEST_F(WardrobeGrowthTest, QualityFiveAndLevelFortyAreTheTop) {
  // All five kinds of stone are given up front, so no step from quality 0 to 5 can be refused for
  // goods.
  give(11050, 15);
  give(11051, 15);
  give(11052, 30);
  give(11053, 10);
  give(11054, 3);
  for (int q = 1; q <= 5; ++q) ASSERT_TRUE(step_up(10005).ok()) << q;
  auto top = step_up(10005);
  ASSERT_FALSE(top.ok());
  EXPECT_EQ(top.reason(), Reason::at_top);
  give(11200, 800);
  // 800 at 500 each is 400000 experience in one request, and the count stays within the limit of
  // 9999.
  ASSERT_TRUE(reinforce(10005, {{11200, 800}}).ok());
  EXPECT_EQ(owned(10005).level, 40);
  auto more = reinforce(10005, {{11200, 1}});
  ASSERT_FALSE(more.ok());
  // The same reason answers both limits, quality 5 and level 40.
  EXPECT_EQ(more.reason(), Reason::at_top);
}

TEST_F(WardrobeGrowthTest, WearPutsOwnedItemsOnAndTellsTheClient) {
  std::vector<service::Notice> heard;
  // Subscribed before the request, so its notice cannot be missed.
  service_->subscribe_notices([&](const service::Notice& n) { heard.push_back(n); });
  // The role's own starting pieces, worn again: the outfit keeps every other part type.
  auto w = ask(&GameService::wear, service::WearRequest{session_, 1, {10001, 10004}});
  ASSERT_TRUE(w.ok()) << service::reason_name(w.reason());
  EXPECT_EQ(w.value().worn.front(), (std::pair<int, int>{1, 10001}));
  // The request names two pieces, but the reply lists the whole outfit.
  EXPECT_EQ(w.value().worn.size(), state().worn.size());
  // The notice is looked for only after the service has run on for a moment, not at once after the
  // reply.
  run_for(100);
  ASSERT_FALSE(heard.empty());
  EXPECT_TRUE(std::holds_alternative<service::RoleWornChanged>(heard.back().body));
}

TEST_F(WardrobeGrowthTest, GrowthSurvivesAReopen) {
  give(11200, 1);
  give(11050, 5);
  ASSERT_TRUE(reinforce(10001, {{11200, 1}}).ok());
  ASSERT_TRUE(step_up(10001).ok());
  restart();
  // Experience of 500 with level 4 and quality 1 together show that both changes were kept, and
  // that the later one did not overwrite the earlier.
  EXPECT_EQ(owned(10001), (OwnedWearable{10001, 1, 500, 4}));
}

}  // namespace
}  // namespace court::localservice::testing
